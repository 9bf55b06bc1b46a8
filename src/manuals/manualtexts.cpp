#include "manualtexts.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "zodov_functions_files.h"
#include "zodov_functions_text.h"

const QString kManualBoxTitle = QStringLiteral(" CRIAR DOCUMENTAÇÃO MS-WORD ");
const QString kManualBoxBreak = QStringLiteral(" \r\n \r\n ");
const QString kManualNotDefined = QStringLiteral("NOT DEFINED");

QString CleanText(QString text, bool lineBreaks, bool finalPeriod)
{
  // Most texts hold nothing the passes below change, not even blanks at
  // their ends: one look tells.
  const QChar *const chars = text.constData();
  const qsizetype size = text.size();
  bool plain = size == 0 || (chars[0].unicode() > 32 && chars[size - 1].unicode() > 32);
  char16_t previous = 0;
  for (qsizetype i = 0; plain && i < size; ++i) {
    const char16_t u = chars[i].unicode();
    if (u == 11 || (u == u' ' && previous == u' ') || (lineBreaks && (u == u'\r' || u == u'\n' || u == u'\t')))
      plain = false;
    previous = u;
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
  return collator.compare(a, b);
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
