/*
 * Keeps one locale, built on first use; references already handed out see later replacements.
 */
#include "programlocale.h"

namespace {
QLocale &Holder()
{
  static QLocale locale(QLocale::Portuguese, QLocale::Brazil);
  return locale;
}
}  // namespace

const QLocale &ProgramLocale() { return Holder(); }

void SetProgramLocale(const QLocale &locale) { Holder() = locale; }
