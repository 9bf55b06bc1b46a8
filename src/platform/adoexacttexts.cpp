#include <QSqlDriver>
#include <QSqlQuery>
#include <QSet>
#include <QStringDecoder>

#include "adoquery.h"

namespace {

const QChar kByteOrderMark(0xFEFF);
const QChar kSwappedByteOrderMark(0xFFFE);
// Bound before such a text and taken off again in the statement: it is no
// mark, and the text after it starts with one, so only it is taken off.
const QChar kBoundLead(u'.');
const QLatin1String kTakeLeadOpen("ltrim(");
const QLatin1String kTakeLeadClose(", '.')");

// A text SQLite would take a mark of when bound as UTF-16.
bool StartsWithMark(const QVariant &value)
{
  if (value.metaType().id() != QMetaType::QString)
    return false;
  const QString &text = *static_cast<const QString *>(value.constData());
  return !text.isEmpty() && (text.front() == kByteOrderMark || text.front() == kSwappedByteOrderMark);
}

bool NameChar(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Where a quoted part, a bracketed name or a comment that starts at i
// ends (one past it); i itself when nothing of the kind starts there.
qsizetype SkipQuoted(const QString &text, qsizetype i)
{
  const qsizetype n = text.size();
  const QChar c = text.at(i);
  if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
    const QChar close = c == u'[' ? QChar(u']') : c;
    const qsizetype end = text.indexOf(close, i + 1);
    return end < 0 ? n : end + 1;  // a doubled quote reads as two quoted parts
  }
  if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
    const qsizetype end = text.indexOf(u'\n', i + 2);
    return end < 0 ? n : end + 1;
  }
  if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
    const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
    return end < 0 ? n : end + 2;
  }
  return i;
}

}  // namespace

QString AdoTextFromUtf8(QByteArrayView bytes)
{
  QString text = QString::fromUtf8(bytes);
  // fromUtf8 takes one leading U+FEFF for a byte-order mark and drops it.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    text.prepend(kByteOrderMark);
  return text;
}

bool AdoTextFromUtf8(QByteArrayView bytes, QString &text)
{
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  text = utf8(bytes);
  if (utf8.hasError())
    return false;
  if (text.isNull())
    text = QStringLiteral("");
  return true;
}

QString AdoExactTexts(const QSqlDriver *driver, const QString &text, QVariantList &positional,
                      QList<QPair<QString, QVariant>> &named)
{
  if (!driver || driver->dbmsType() != QSqlDriver::SQLite)
    return text;
  std::vector<bool> wrapAt(size_t(positional.size()), false);
  bool any = false;
  for (qsizetype i = 0; i < positional.size(); ++i)
    if (StartsWithMark(positional.at(i)))
      wrapAt[size_t(i)] = any = true;
  QSet<QString> wrapNamed;
  for (const auto &nv : std::as_const(named))
    if (StartsWithMark(nv.second)) {
      wrapNamed.insert(nv.first);
      any = true;
    }
  if (!any)
    return text;

  QString out;
  out.reserve(text.size() + 16 * (positional.size() + named.size()));
  const qsizetype n = text.size();
  size_t mark = 0;  // the next "?" in the text
  for (qsizetype i = 0; i < n;) {
    const qsizetype past = SkipQuoted(text, i);
    if (past > i) {
      out += QStringView(text).mid(i, past - i);
      i = past;
      continue;
    }
    const QChar c = text.at(i);
    if (c == u'?') {
      const bool wrap = mark < wrapAt.size() && wrapAt[mark];
      ++mark;
      if (wrap)
        out += kTakeLeadOpen + QLatin1Char('?') + kTakeLeadClose;
      else
        out += c;
      ++i;
      continue;
    }
    if ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && NameChar(text.at(i + 1)) &&
        (i == 0 || text.at(i - 1) != u':')) {
      qsizetype end = i + 2;
      while (end < n && NameChar(text.at(end)))
        ++end;
      const QStringView name = QStringView(text).mid(i, end - i);
      if (wrapNamed.contains(name.toString()))
        out += kTakeLeadOpen + name + kTakeLeadClose;
      else
        out += name;
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  for (qsizetype i = 0; i < positional.size(); ++i)
    if (wrapAt[size_t(i)])
      positional[i] = QString(kBoundLead + positional.at(i).toString());
  for (auto &nv : named)
    if (wrapNamed.contains(nv.first))
      nv.second = QString(kBoundLead + nv.second.toString());
  return out;
}

bool AdoPrepareExact(QSqlQuery &query, const QString &text, const QVariantList &values, QString *prepared)
{
  QVariantList bound = values;
  QList<QPair<QString, QVariant>> none;
  const QString run = AdoExactTexts(query.driver(), text, bound, none);
  if (!prepared || *prepared != run) {
    if (prepared)
      prepared->clear();
    if (!query.prepare(run))
      return false;
    if (prepared)
      *prepared = run;
  }
  for (qsizetype i = 0; i < bound.size(); ++i)
    query.bindValue(int(i), bound.at(i));
  return true;
}
