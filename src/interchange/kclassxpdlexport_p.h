#pragma once
// Small helpers shared by the XPDL writer's source files.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <algorithm>

namespace xpdlwrite {

// That many blanks (at most 64), without a string of their own.
inline QLatin1String Ind(int blanks)
{
  static constexpr char kBlanks[] = "                                                                ";
  return QLatin1String(kBlanks, qsizetype(std::clamp(blanks, 0, int(sizeof kBlanks) - 1)));
}
// One attribute: a blank, the name, "=" and the value in double quotes.
QString Attr(const char *name, const QString &value);
QString Attr(const char *name, int value);
// The pool marker, in our namespace declared on the Package.
QString MisteryAttr();
// "&", "<", ">" and both quotes as character references.
QString EscapeMarkup(const QString &text);
// value x factor, formed exactly in extended precision, truncated toward zero.
int TruncMul(int value, double factor);
// A stored date as the program locale shows it; "" for NULL.
QString StoredDateText(const QVariant &value);

}  // namespace xpdlwrite
