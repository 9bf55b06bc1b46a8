/*
 * Keeps exact copies of texts that the dump's line encoding would change and carries them as
 * hexadecimal lines after the dump's end. A writer asks DumpLoses, passes the losing texts to Note
 * and finally calls Write. A reader calls ReadAfterEnd, which fills rows_ by section and row key,
 * then uses Find with RowHolds for its rows and UnusedRows afterwards. Both directions share
 * count_, and Clear empties either state.
 */
#include "kexacttexts.h"

#include "adoquery.h"
#include "kclassfile.h"
#include "kclassstream.h"
#include "zodov_functions_escape.h"

namespace {

// Column names are the schema's: letters, digits and underscores.
bool IsColumnName(QStringView name)
{
  if (name.isEmpty() || name.size() > 64)
    return false;
  // isDigit also accepts digits of other scripts, so the test against 127 is what keeps the name
  // ASCII.
  for (const QChar c : name)
    if (!(c.isDigit() || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_') || c.unicode() > 127)
      return false;
  return true;
}

// Upper-case hexadecimal of UTF-8 bytes, and back; false for anything that
// is not an even run of hexadecimal digits of valid UTF-8.
bool FromHex(QStringView hex, QString &text)
{
  if (hex.size() % 2 != 0)
    return false;
  for (const QChar c : hex)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
      return false;
  bool ok = false;
  const QByteArray bytes = kClassStream::HexToBytes(hex, &ok);
  if (!ok)
    return false;
  // Never NULL: an empty text is a text; a leading U+FEFF is the text's.
  return AdoTextFromUtf8(bytes, text);
}

}  // namespace

bool kExactTexts::DumpLoses(const QString &text)
{
  if (text.isEmpty())
    return true;
  // The scan is a cheap filter: a text with none of these characters skips the encoding. In "a  b"
  // the second blank follows a blank and makes the text a candidate; the round trip at the end
  // decides.
  bool suspect = false;
  char16_t previous = 0;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c < 32 || c == u'"' || c == 0x00A4 || c == u'<' || (c == u' ' && previous == u' ')) {
      suspect = true;
      break;
    }
    previous = c;
  }
  return suspect && StrDecodeLineMarkers(StrEncodeLineMarkers(text)) != text;
}

bool kExactTexts::RowHolds(const QString &rowValue, const QString &text)
{
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (rowValue.size() < 2 || !rowValue.startsWith(u'\'') || !rowValue.endsWith(u'\''))
    return false;
  return QStringView(rowValue).mid(1, rowValue.size() - 2) == StrEncodeLineMarkers(text);
}

// Without the separator, section 1 with key 12 and section 11 with key 2 would both give 112.
QString kExactTexts::RowKey(int section, const QString &key)
{
  return QString::number(section) + u'\x1f' + key;
}

// Hexadecimal holds no blanks, so a line splits back into four parts; an empty text leaves the
// fourth part empty. The caller tests DumpLoses first.
void kExactTexts::Note(int section, const QString &key, const QString &column, const QString &text)
{
  lines_ << QString::number(section) + u' ' + kClassStream::BytesToHex(key.toUtf8()) + u' ' + column + u' ' +
                kClassStream::BytesToHex(text.toUtf8());
  ++count_;
}

bool kExactTexts::Write(kClassFile &file) const
{
  if (lines_.isEmpty())
    return true;
  if (!file.WriteLine(QLatin1String(kMarker)))
    return false;
  for (const QString &line : lines_)
    if (!file.WriteLine(line))
      return false;
  return file.WriteLine(QLatin1String(kEndMarker));
}

void kExactTexts::Clear()
{
  rows_.clear();
  lines_.clear();
  used_.clear();
  count_ = 0;
}

bool kExactTexts::ReadAfterEnd(const std::function<bool(QString &)> &readLine, QString &why)
{
  Clear();
  const QLatin1String end("<<END_OF_FILE>>");
  QString line;
  bool inSection = false, seen = false;
  qsizetype bytes = 0;
  const auto bad = [&why](const QString &text) {
    why = text;
    return false;
  };
  const QString cut =
      QStringLiteral("O arquivo termina antes do fim da seção de textos exatos: está incompleto (cortado).");
  while (readLine(line)) {
    const bool ended = line.endsWith(u'\n');
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
      line.chop(1);
    // A last line without its line end was cut.
    if (inSection && !ended)
      return bad(cut);
    if (!inSection) {
      if (line.trimmed().isEmpty() || line.startsWith(end))
        continue;
      if (line == QLatin1String(kMarker) && !seen) {
        inSection = seen = true;
        continue;
      }
      return bad(seen ? QStringLiteral("Há dados depois da seção de textos exatos.")
                      : QStringLiteral("Há dados desconhecidos depois do marcador de fim."));
    }
    if (line == QLatin1String(kEndMarker)) {
      inSection = false;
      continue;
    }
    const QStringList parts = line.split(u' ');
    bool ok = false;
    // ok stays false unless there are four parts. Comparing with the number written back refuses
    // forms that toInt accepts, such as 03 or +3.
    const int section = parts.size() == 4 ? parts[0].toInt(&ok) : 0;
    QString key, text;
    if (!ok || section < 1 || section > 8 || parts[0] != QString::number(section) || !FromHex(parts[1], key) ||
        key.isEmpty() || !IsColumnName(parts[2]) || !FromHex(parts[3], text))
      return bad(QStringLiteral("A seção de textos exatos tem uma linha inválida."));
    // Counted as two bytes per UTF-16 unit and tested before the entry is stored.
    bytes += text.size() * 2 + key.size() * 2;
    if (count_ >= kMaxEntries || bytes > kMaxTextBytes)
      return bad(QStringLiteral("A seção de textos exatos é grande demais."));
    QList<Entry> &entries = rows_[RowKey(section, key)];
    for (const Entry &e : entries)
      if (e.column.compare(parts[2], Qt::CaseInsensitive) == 0)
        return bad(QStringLiteral("A seção de textos exatos repete um texto."));
    entries.append({parts[2], text});
    ++count_;
  }
  if (inSection)
    return bad(cut);
  return true;
}

// The pointer leads into rows_ and holds until the next Clear or ReadAfterEnd. A hit marks the row
// as used for UnusedRows, even if the caller then rejects its entries.
const QList<kExactTexts::Entry> *kExactTexts::Find(int section, const QString &key) const
{
  if (rows_.isEmpty())
    return nullptr;
  const QString k = RowKey(section, key);
  const auto found = rows_.constFind(k);
  if (found == rows_.constEnd())
    return nullptr;
  used_.insert(k);
  return &*found;
}

int kExactTexts::UnusedRows() const
{
  int n = 0;
  for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
    if (!used_.contains(it.key()))
      ++n;
  return n;
}
