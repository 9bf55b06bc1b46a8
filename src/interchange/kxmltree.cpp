#include "kxmltree.h"

#include <QBuffer>

#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <memory>

#include "xmlmarkupscan.h"
#include "xmlreaderreason.h"

namespace {

// Element names met in a file, each kept once: the tree stores an index, and
// the reader's coder runs once per distinct name.
class NameTable {
 public:
  struct Entry {
    QString ns;
    QString local;
    int code = 0;
  };

  explicit NameTable(const kXmlTree::NameCoder &coder) : coder_(coder) { slots_.assign(64, -1); }

  // A short name's own hash: names are few and short, a seeded string hash
  // per element cost more than the rest of the element's bookkeeping.
  static size_t Hash(QStringView ns, QStringView local)
  {
    size_t h = 14695981039346656037u ^ size_t(ns.size());
    for (const QChar c : local)
      h = (h ^ c.unicode()) * 1099511628211u;
    if (!ns.isEmpty())
      h = (h ^ ns.back().unicode()) * 1099511628211u;
    return h ^ (h >> 29);
  }

  // Index of the pair, adding it when new.
  int Find(QStringView ns, QStringView local)
  {
    const size_t mask = slots_.size() - 1;
    const size_t h = Hash(ns, local);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const int e = slots_[i];
      if (e < 0) {
        entries_.push_back({ns.toString(), local.toString(), coder_(ns, local)});
        slots_[i] = int(entries_.size()) - 1;
        const int index = slots_[i];
        if (entries_.size() * 2 > slots_.size())
          Grow();
        return index;
      }
      const Entry &entry = entries_[size_t(e)];
      if (SameText(entry.local, local) && SameText(entry.ns, ns))
        return e;
    }
  }

  const std::vector<Entry> &Entries() const { return entries_; }
  // Compared in place: a call per element into the library cost more than the names' bytes.
  static bool SameText(QStringView a, QStringView b)
  {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0);
  }
  // The entries handed over whole: their texts keep their storage, so views
  // taken into them stay valid.
  std::vector<Entry> Take() { return std::move(entries_); }

 private:
  void Grow()
  {
    slots_.assign(slots_.size() * 2, -1);
    const size_t mask = slots_.size() - 1;
    for (size_t e = 0; e < entries_.size(); ++e) {
      size_t i = Hash(entries_[e].ns, entries_[e].local) & mask;
      while (slots_[i] >= 0)
        i = (i + 1) & mask;
      slots_[i] = int(e);
    }
  }

  const kXmlTree::NameCoder &coder_;
  std::vector<int> slots_;
  std::vector<Entry> entries_;
};

// The length of the valid UTF-8 sequence at i, or 0 when the bytes there
// are none (a stray byte of an 8-bit code page, a cut or overlong sequence,
// a surrogate, a value past U+10FFFF).
int Utf8SequenceAt(const QByteArray &bytes, qsizetype i)
{
  const auto b = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : 0u; };
  const uint c = b(i);
  if (c < 0x80)
    return 1;
  int length = 0;
  uint low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    low = c == 0xE0 ? 0xA0 : 0x80;
    high = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    low = c == 0xF0 ? 0x90 : 0x80;
    high = c == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (i + length > bytes.size() || b(i + 1) < low || b(i + 1) > high)
    return 0;
  for (int k = 2; k < length; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF)
      return 0;
  return length;
}

// Each byte that is no part of valid UTF-8 becomes U+FFFD; the lines where
// that happened go to lines. False, with nothing changed, for valid text.
bool RepairUtf8(const QByteArray &bytes, QByteArray &repaired, std::vector<qint64> &lines)
{
  if (QByteArrayView(bytes).isValidUtf8())
    return false;
  repaired.clear();
  repaired.reserve(bytes.size() + 64);
  qint64 line = 1;
  for (qsizetype i = 0; i < bytes.size();) {
    const int n = Utf8SequenceAt(bytes, i);
    if (n == 0) {
      repaired.append("\xEF\xBF\xBD");
      if (lines.empty() || lines.back() != line)
        lines.push_back(line);
      ++i;
      continue;
    }
    if (bytes[i] == '\n')
      ++line;
    repaired.append(bytes.constData() + i, n);
    i += n;
  }
  return true;
}

}  // namespace

bool AsciiContainsNoCase(QStringView text, QStringView word)
{
  if (word.isEmpty())
    return true;
  const qsizetype last = text.size() - word.size();
  for (qsizetype i = 0; i <= last; ++i)
    if (AsciiEqualsNoCase(text.mid(i, word.size()), word))
      return true;
  return false;
}

bool DecodeInterchangeText(const QByteArray &bytes, QByteArray &text, std::vector<qint64> &replacedLines,
                           QString &error, qint64 *errorLine)
{
  text.clear();
  replacedLines.clear();
  error.clear();
  if (errorLine)
    *errorLine = 0;
  // The bytes are decoded once, by the scan: the reader reads the text it
  // saw (as UTF-8, the declaration naming UTF-8), so no declaration can
  // make it read anything else. The scan also refuses what would cost the
  // reader far more than its bytes: it reports an element only once it has
  // read its whole tag, and each level of namespace declarations costs it
  // more.
  bool utf8 = true;
  {
    kXmlMarkupScan scan(kInterchangeMaxXmlDepth);
    scan.KeepText(false);
    if (!scan.Feed(bytes) || !scan.End()) {
      if (errorLine)
        *errorLine = scan.Line();
      error = scan.FileReason();
      return false;
    }
    utf8 = scan.Unchanged();
    text = scan.TakeText();
  }
  // Bytes the scan hands on unchanged are UTF-8 by their first bytes and
  // their declaration, with nothing but blanks before the first markup, so
  // the reader reads them as the scan did. A stray 8-bit letter in them
  // does not refuse the whole file: only bytes no UTF-8 holds are replaced.
  if (utf8) {
    QByteArray repaired;
    text = RepairUtf8(bytes, repaired, replacedLines) ? std::move(repaired) : bytes;
  }
  return true;
}

QString XmlAttribute(const kXmlNode &node, QStringView name, bool *found)
{
  const kXmlAttr *a = XmlFindAttribute(node, name);
  if (found)
    *found = a != nullptr;
  return a ? a->value.toString() : QString();
}

int kXmlTree::FirstChildOf(int i, int code) const
{
  for (int c = FirstChild(i); c >= 0; c = NextSibling(i, c))
    if (nodes_[size_t(c)].code == code)
      return c;
  return -1;
}

int kXmlTree::FirstOf(int code) const
{
  for (int i = 0; i < Size(); ++i)
    if (nodes_[size_t(i)].code == code)
      return i;
  return -1;
}

bool kXmlTree::Parse(const QByteArray &bytes, const NameCoder &coder, const TextKeeper &keepText,
                     const Progress &progress)
{
  nodes_.clear();
  attrs_.clear();
  names_.clear();
  texts_.clear();
  attrNames_.clear();
  values_.Clear();
  error_.clear();
  // Room for the elements and attributes the text holds, counted from its
  // marks ("<" not followed by "/", "?" or "!"; "="): what is reserved and
  // never filled is never touched. Markup inside texts only counts too many;
  // the caps keep a text full of such marks from reserving more than about
  // twice its size (a file of tiny elements grows the vectors as it goes).
  qsizetype starts = 0, equals = 0;
  {
    // Without branches, so that the compiler counts many bytes at a time.
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    unsigned s = 0, e = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
      const uchar c = p[i], next = p[i + 1];
      s += unsigned(c == '<') & unsigned(next != '/') & unsigned(next != '?') & unsigned(next != '!');
      e += unsigned(c == '=');
    }
    if (n > 0) {
      s += unsigned(p[n - 1] == '<');
      e += unsigned(p[n - 1] == '=');
    }
    starts = s;
    equals = e;
  }
  nodes_.reserve(size_t(std::min(starts, bytes.size() / 32 + 1)));
  errorLine_ = errorColumn_ = 0;
  replacedLines_.clear();

  QByteArray read;
  qint64 line = 0;
  if (!DecodeInterchangeText(bytes, read, replacedLines_, error_, &line)) {
    errorLine_ = line;
    return false;
  }
  const bool wasRepaired = !replacedLines_.empty();
  // The reader reads the text from a buffer, decoding it a block at a
  // time: given the whole array it decodes it at once into a copy of twice
  // its size, and more (265 MB over a 69 MB file, against nothing through
  // the buffer, which reads as fast). Fed through addData it would treat
  // the input as a stream still growing and read several times slower.
  const qint64 total = read.size();
  QBuffer source;
  source.setData(read);
  source.open(QIODevice::ReadOnly);
  auto owner = std::make_unique<QXmlStreamReader>(&source);
  QXmlStreamReader &reader = *owner;
  // Internal entities expand within Qt's limit; external ones are never fetched.
  reader.setEntityExpansionLimit(4096);

  NameTable table(coder);
  const kXmlTree::NameCoder noCode = [](QStringView, QStringView) { return 0; };
  NameTable attributeNames(noCode);
  std::vector<int> open;      // the nodes whose end tag is still to come
  std::vector<int> textSink;  // the innermost element that keeps its text, per open node
  std::vector<char> keeps;    // per distinct name: keeps its text
  attrs_.reserve(size_t(std::min(equals, bytes.size() / 16 + 1)));
  // An empty value reads as empty, not null, as long as the file has any
  // value.
  bool anyValue = false;
  auto keepValue = [&](QStringView value) -> QStringView {
    anyValue = anyValue || !value.isEmpty();
    return values_.Keep(value);
  };
  int tokens = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const int nameIndex = table.Find(reader.namespaceUri(), reader.name());
      if (size_t(nameIndex) >= keeps.size()) {
        const int code = table.Entries()[size_t(nameIndex)].code;
        keeps.resize(size_t(nameIndex) + 1, 0);
        keeps[size_t(nameIndex)] = (code != 0 && keepText && keepText(code)) ? 1 : 0;
      }
      kXmlNode node;
      node.code = table.Entries()[size_t(nameIndex)].code;
      node.nameIndex = nameIndex;
      node.parent = open.empty() ? -1 : open.back();
      // Attributes are copied out: holding the reader's own list would make
      // it copy its buffers at every later element.
      const QXmlStreamAttributes attributes = reader.attributes();
      node.attrBegin = int(attrs_.size());
      node.attrCount = int(attributes.size());
      for (const QXmlStreamAttribute &a : attributes) {
        const int name = attributeNames.Find(QStringView(), a.name());
        attrs_.push_back({attributeNames.Entries()[size_t(name)].local, keepValue(a.value())});
      }
      if (keeps[size_t(nameIndex)]) {
        node.textIndex = int(texts_.size());
        texts_.emplace_back();
      }
      const int index = int(nodes_.size());
      nodes_.push_back(std::move(node));
      const int sink = keeps[size_t(nameIndex)] ? index : (textSink.empty() ? -1 : textSink.back());
      open.push_back(index);
      textSink.push_back(sink);
    } else if (token == QXmlStreamReader::EndElement) {
      if (!open.empty()) {
        nodes_[size_t(open.back())].end = int(nodes_.size());
        open.pop_back();
        textSink.pop_back();
      }
    } else if (token == QXmlStreamReader::Characters) {
      if (!textSink.empty() && textSink.back() >= 0)
        texts_[size_t(nodes_[size_t(textSink.back())].textIndex)] += reader.text();
    }
    if (progress && (++tokens & 4095) == 0 && total > 0)
      progress(int(std::min<qint64>(100, reader.characterOffset() * 100 / total)));
  }
  if (reader.hasError()) {
    errorLine_ = reader.lineNumber();
    errorColumn_ = reader.columnNumber();
    error_ = bytes.trimmed().isEmpty()
                 ? QStringLiteral("O arquivo está vazio.")
                 : QStringLiteral("O arquivo não é um XML bem formado (linha %1, coluna %2): %3.")
                       .arg(errorLine_)
                       .arg(errorColumn_)
                       .arg(XmlReaderReason(reader));
    nodes_.clear();
    return false;
  }
  for (auto &e : attributeNames.Take())
    attrNames_.push_back(std::move(e.local));
  // A file without any attribute value reads every value as null, as one
  // text holding all values would.
  if (!anyValue)
    for (kXmlAttr &a : attrs_)
      a.value = QStringView();
  if (wasRepaired) {
    const QChar replaced(0xFFFD);
    for (kXmlAttr &a : attrs_)
      if (a.value.contains(replaced))
        a.value = QStringView();
    for (QString &t : texts_)
      if (t.contains(replaced))
        t.clear();
  }
  for (const auto &e : table.Entries())
    names_.push_back(e.local);
  for (kXmlNode &n : nodes_)
    n.attrs = attrs_.data() + n.attrBegin;
  if (progress)
    progress(100);
  return true;
}

bool ReadInterchangeFile(const QString &path, QByteArray &bytes, QString &error)
{
  bytes.clear();
  QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || !info.isFile()) {
    error = QStringLiteral("Arquivo não encontrado: ") + path;
    return false;
  }
  if (info.size() > kInterchangeMaxFileBytes) {
    error = QStringLiteral("O arquivo %1 excede o limite de %2 MB e não será lido.")
                .arg(path)
                .arg(kInterchangeMaxFileBytes / (1024 * 1024));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Não foi possível abrir o arquivo ") + path;
    return false;
  }
  // Read one byte past the limit: a file that grew since the check is still refused.
  bytes = file.read(kInterchangeMaxFileBytes + 1);
  if (bytes.size() > kInterchangeMaxFileBytes) {
    bytes.clear();
    error = QStringLiteral("O arquivo %1 excede o limite de %2 MB e não será lido.")
                .arg(path)
                .arg(kInterchangeMaxFileBytes / (1024 * 1024));
    return false;
  }
  if (file.error() != QFileDevice::NoError) {
    bytes.clear();
    error = QStringLiteral("Não foi possível ler o arquivo ") + path;
    return false;
  }
  return true;
}

bool XmlPlainInteger(QStringView text, int &value, bool leadingZeros)
{
  const qsizetype sign = !text.isEmpty() && text.front() == u'-' ? 1 : 0;
  const qsizetype digits = text.size() - sign;
  if (digits < 1 || digits > 9 || (!leadingZeros && text[sign] == u'0' && (digits != 1 || sign != 0)))
    return false;
  int v = 0;
  for (qsizetype i = sign; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9')
      return false;
    v = v * 10 + (c - u'0');
  }
  value = sign ? -v : v;
  return true;
}
