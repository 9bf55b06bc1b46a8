#include "manualtexts.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "programlocale.h"
#include "zodov_functions_files.h"
#include "zodov_functions_text.h"

const QString kManualBoxTitle = QStringLiteral(" CRIAR DOCUMENTAÇÃO MS-WORD ");
const QString kManualBoxBreak = QStringLiteral(" \r\n \r\n ");
const QString kManualNotDefined = QStringLiteral("NOT DEFINED");

QString CleanText(QString text, bool lineBreaks, bool finalPeriod)
{
  // Most texts hold nothing the passes below change, not even blanks at
  // their ends: one look tells.
  const char16_t *const chars = reinterpret_cast<const char16_t *>(text.constData());
  const qsizetype size = text.size();
  bool plain = size == 0 || (chars[0] > 32 && chars[size - 1] > 32);
  if (plain) {
    // No early exit: the compiler takes the characters several at a time.
    // The last one is not a blank (above), so each pair is looked at once.
    std::uint16_t special = 0;
    const std::uint16_t breaks = lineBreaks ? 1 : 0;
    for (qsizetype i = 0; i + 1 < size; ++i) {
      const std::uint16_t u = chars[i], next = chars[i + 1];
      special |= std::uint16_t(u == 11) | (std::uint16_t(u == u' ') & std::uint16_t(next == u' ')) |
                 (breaks & (std::uint16_t(u == u'\r') | std::uint16_t(u == u'\n') | std::uint16_t(u == u'\t')));
    }
    plain = special == 0;
  }
  QString out = plain ? std::move(text) : StrTrim(text);
  if (!plain) {
    if (lineBreaks) {
      out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      out.replace(u'\r', u' ');
      out.replace(u'\n', u' ');
      out.replace(u'\t', u' ');
    }
    out.replace(QChar(11), u' ');
    for (int run = 9; run >= 2; --run) {
      const QString blanks(run, u' ');
      out.replace(blanks, QStringLiteral(" "));
    }
    // A run the passes above left longer than one blank is folded too.
    while (out.contains(QStringLiteral("  ")))
      out.replace(QStringLiteral("  "), QStringLiteral(" "));
    out = StrTrim(out);
  }
  if (finalPeriod && !out.isEmpty()) {
    const QChar last = out.back();
    if (last != u'.' && last != u'?' && last != u'!')
      out += u'.';
  }
  return out;
}

int CollatedCompare(const QCollator &collator, const QString &a, const QString &b)
{
  const QChar *x = a.constData(), *y = b.constData();
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  while (i < n && x[i] == y[i] && x[i].unicode() < 0x80)
    ++i;
  // Plain ASCII before and after the digits: no contraction or combining
  // mark can reach them, so the digits' own order decides.
  auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
  auto plainAfter = [i](const QString &s) { return i + 1 >= s.size() || s.at(i + 1).unicode() < 0x80; };
  if (i < n && digit(x[i]) && digit(y[i]) && x[i] != y[i] && plainAfter(a) && plainAfter(b))
    return x[i].unicode() < y[i].unicode() ? -1 : 1;
  // One is the other and more: a letter or digit after it puts it after.
  auto alnum = [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
  };
  if (i == n && a.size() != b.size() && alnum((a.size() > n ? x : y)[n]) &&
      (a.size() > n ? plainAfter(a) : plainAfter(b)))
    return a.size() < b.size() ? -1 : 1;
  return collator.compare(a, b);
}

const QCollator &ProgramCollator()
{
  thread_local QLocale locale;
  thread_local std::optional<QCollator> collator;
  if (!collator || locale != ProgramLocale()) {
    locale = ProgramLocale();
    collator.emplace(locale);
  }
  return *collator;
}

QString SafeFileNamePart(const QString &text)
{
  QString out = FileNameSanitize(text);
  for (QChar &c : out) {
    const char16_t u = c.unicode();
    if (u < 32 || (u >= 0x7f && u <= 0x9f) || c.isSurrogate())
      c = u'-';
  }
  for (QChar &c : out) {
    if (c != u'.')
      break;
    c = u'-';
  }
  return out.isEmpty() ? QStringLiteral("filename") : out;
}

QString FitFileName(const QString &base, const QString &suffix)
{
  const qsizetype room = 255 - suffix.toUtf8().size();
  QString out = base;
  while (!out.isEmpty() && out.toUtf8().size() > room) {
    out.chop(1);
    if (!out.isEmpty() && out.back().isHighSurrogate())
      out.chop(1);
  }
  return out + suffix;
}

bool FileStaysInFolder(const QString &folder, const QString &fileName)
{
  const QString name = QFileInfo(fileName).fileName();
  if (name.isEmpty() || name == u"." || name == u"..")
    return false;
  return QDir::cleanPath(QFileInfo(fileName).absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath());
}
