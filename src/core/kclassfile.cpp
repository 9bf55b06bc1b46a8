/*
 * Reads and writes text files in one of three encodings through a single QFile, and dumps query
 * rows as separated text lines. Reading goes from blocks in readBuf_ to a raw line, which ReadLine
 * then decodes; writing encodes a text and appends it to the same stream. Both directions share
 * the file position, so moving it also discards the read-ahead, and reading after a write needs
 * RewindForReading first. The dump builds each row as one text from its field values and sends it
 * through WriteLine.
 */
#include "kclassfile.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstring>

#include <QElapsedTimer>
#include <QLabel>

#include "adoquery.h"
#include "kclassstream.h"
#include "repaintpump.h"
#include "textcodec1252.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"

namespace {

constexpr qsizetype kReadBlock = 1 << 16;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes)
{
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  const auto *end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int more;
    unsigned int cp;
    // C0 and C1 are refused because they could only begin overlong forms, and F5 upwards because
    // it would lie above U+10FFFF. Continuation bytes can't begin a character either.
    if (*p >= 0xC2 && *p <= 0xDF) {
      more = 1;
      cp = *p & 0x1F;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
      more = 2;
      cp = *p & 0x0F;
    } else if (*p >= 0xF0 && *p <= 0xF4) {
      more = 3;
      cp = *p & 0x07;
    } else {
      return false;
    }
    // The character takes more + 1 bytes. With E2 82 at the end of the data, more is 2 and only 2
    // bytes are left, so the cut character is refused before p[2] is touched.
    if (end - p <= more)
      return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The lead byte alone doesn't settle the range: E0 80 80 gives 0, below 0x800 and so overlong,
    // and ED A0 80 gives D800, a surrogate.
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    p += more + 1;
  }
  return true;
}

}  // namespace

kClassFile::kClassFile() = default;

kClassFile::~kClassFile() { Close(); }

bool kClassFile::FileExists(const QString &path) { return QFileInfo(path).isFile(); }

bool kClassFile::IsOpen() const { return Stream && Stream->isOpen() && Opened; }

void kClassFile::DropReadAhead()
{
  // Has to go with every move of the file position: the buffered bytes belong to the old position
  // and would otherwise be handed out as the next line.
  readBuf_.clear();
  readPos_ = 0;
  spill_.clear();
}

bool kClassFile::OpenStream(const QString &path, OpenMode mode)
{
  // Opened in a local object, so that a failure leaves the present Stream as it was.
  auto f = std::make_unique<QFile>(path);
  // Append mode: every write goes to the end, whatever was read before.
  bool ok;
  if (mode == OpenMode::CreateAppend) {
    ok = f->open(QIODevice::ReadWrite | QIODevice::Append);
  } else {
    // ExistingOnly keeps a missing file from being created. When write access is refused, the
    // second attempt still allows reading, and SwitchToWriting asks again later.
    ok = f->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::ExistingOnly) ||
         f->open(QIODevice::ReadOnly | QIODevice::ExistingOnly);
  }
  if (!ok)
    return false;
  Stream = std::move(f);
  return true;
}

bool kClassFile::Close()
{
  DropReadAhead();
  Opened = Reading = Writing = false;
  Encoding = 255;
  if (!Stream)
    return false;
  const bool wasOpen = Stream->isOpen();
  // Flushing before the close brings out a write error that was still pending in the buffer. A
  // stream open for reading alone has nothing to flush and counts as good.
  const bool flushed = !wasOpen || !Stream->isWritable() || Stream->flush();
  Stream->close();
  Stream.reset();
  // False also when nothing was open, so callers that only want a clean start ignore the result.
  return wasOpen && flushed;
}

bool kClassFile::CreateWithBom(const QString &path, int encoding)
{
  if (FileExists(path) && !QFile::remove(path))
    return false;
  if (!OpenStream(path, OpenMode::CreateAppend))
    return false;
  QByteArray mark;
  if (encoding == 1)
    mark = QByteArrayLiteral("\xEF\xBB\xBF");
  else if (encoding == 2)
    mark = QByteArrayLiteral("\xFF\xFE");
  const bool ok = mark.isEmpty() || Stream->write(mark) == mark.size();
  // Close stands first so that it runs even when the mark couldn't be written.
  return Close() && ok;
}

bool kClassFile::Open(const QString &path, OpenMode mode)
{
  Close();
  if (!FileExists(path) || !OpenStream(path, mode))
    return false;
  Opened = true;
  if (!DetectEncoding()) {
    Close();
    return false;
  }
  return true;
}

bool kClassFile::DetectEncoding()
{
  if (!Stream || !Stream->isOpen()) {
    Encoding = 255;
    return false;
  }
  DropReadAhead();
  if (!Stream->seek(0))
    return false;
  // Three bytes cover the longest mark. A shorter file gives a shorter head, and an empty one
  // falls through to encoding 0.
  const QByteArray head = Stream->read(3);
  if (head.size() >= 2 && head.startsWith("\xFF\xFE")) {
    Encoding = 2;
    CharSize = 2;
    BomLength = 2;
  } else if (head == QByteArrayLiteral("\xEF\xBB\xBF")) {
    Encoding = 1;
    CharSize = 1;
    BomLength = 3;
  } else {
    Encoding = 0;
    CharSize = 1;
    BomLength = 0;
  }
  // The position is left at the end, not at the first line; OpenForReading therefore rewinds
  // afterwards.
  return SeekEnd();
}

bool kClassFile::SkipBom()
{
  DropReadAhead();
  // Relies on BomLength from DetectEncoding or CreateForWriting, so the encoding must be settled
  // first.
  return Stream && Stream->seek(BomLength);
}

bool kClassFile::SeekEnd()
{
  DropReadAhead();
  return Stream && Stream->seek(Stream->size());
}

bool kClassFile::SwitchToWriting()
{
  if (!IsOpen()) {
    Writing = false;
    return false;
  }
  if (!Stream->isWritable()) {
    // Opened for reading alone: ask for write access only now.
    const QString path = Stream->fileName();
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::ExistingOnly)) {
      Writing = false;
      return false;
    }
    // Replaced only once the new opening has succeeded; after a refusal the old stream can still
    // be read. The encoding fields stay valid because it is the same file.
    Stream = std::move(f);
  }
  // Also throws away the read-ahead, so the place reached in reading is lost from here on.
  if (!SeekEnd()) {
    Writing = false;
    return false;
  }
  Writing = true;
  Reading = false;
  return true;
}

bool kClassFile::CreateForWriting(const QString &path, int encoding)
{
  Close();
  // Made with its mark and kept open: no second opening to read the mark back.
  if (FileExists(path) && !QFile::remove(path))
    return false;
  if (!OpenStream(path, OpenMode::CreateAppend))
    return false;
  // Must be set before SwitchToWriting below, which gives up unless IsOpen holds.
  Opened = true;
  QByteArray mark;
  if (encoding == 1) {
    mark = QByteArrayLiteral("\xEF\xBB\xBF");
    Encoding = 1, CharSize = 1, BomLength = 3;
  } else if (encoding == 2) {
    mark = QByteArrayLiteral("\xFF\xFE");
    Encoding = 2, CharSize = 2, BomLength = 2;
  } else {
    Encoding = 0, CharSize = 1, BomLength = 0;
  }
  if ((mark.isEmpty() || Stream->write(mark) == mark.size()) && SwitchToWriting())
    return true;
  Close();
  return false;
}

bool kClassFile::OpenForReading(const QString &path)
{
  Close();
  return Open(path, OpenMode::Update) && RewindForReading();
}

bool kClassFile::RewindForReading()
{
  if (!IsOpen() || !SkipBom()) {
    Reading = false;
    return false;
  }
  // With Writing cleared, the next Write goes through SwitchToWriting and so back to the end of
  // the file.
  Writing = false;
  Reading = true;
  LineTooLong = false;
  return true;
}

bool kClassFile::Refill()
{
  // Keep what is left unread (at most one byte of a UTF-16 unit).
  const qsizetype left = readBuf_.size() - readPos_;
  if (left > 0 && readPos_ > 0)
    std::memmove(readBuf_.data(), readBuf_.constData() + readPos_, left);
  readBuf_.resize(left + kReadBlock);
  readPos_ = 0;
  // The new bytes go behind the kept ones: with 1 byte left over, the block starts at offset 1 and
  // joins the two halves of a split UTF-16 unit.
  const qint64 n = Stream->read(readBuf_.data() + left, kReadBlock);
  // The end of the file and a read error both count as no more data; the kept bytes remain in the
  // buffer.
  readBuf_.resize(left + (n > 0 ? n : 0));
  return n > 0;
}

// A line ends after its line feed. (Reading in fixed pieces would join a
// line to the next when a piece ended in a lone line feed; reading whole
// blocks cannot.) NUL bytes are kept.
bool kClassFile::ReadLineNarrow(QByteArrayView &raw)
{
  // The view handed back points into readBuf_ or spill_ and holds only until the next read or
  // DropReadAhead, so ReadLine converts it at once.
  spill_.clear();
  for (;;) {
    if (readPos_ >= readBuf_.size() && !Refill())
      break;
    const char *begin = readBuf_.constData() + readPos_;
    const qsizetype avail = readBuf_.size() - readPos_;
    const void *lf = std::memchr(begin, '\n', avail);
    if (lf) {
      const qsizetype len = static_cast<const char *>(lf) - begin + 1;
      readPos_ += len;
      // The limit counts the line ending and the part from earlier blocks: with a limit of 10, 8
      // bytes in spill_ and 3 more make 11 and are refused. Dropping the read-ahead gives up the
      // place in the file, so rewind before reading on; that also clears LineTooLong.
      if (MaxLineBytes > 0 && spill_.size() + len > MaxLineBytes) {
        LineTooLong = true;
        DropReadAhead();
        return false;
      }
      // A line lying within one block is handed out without a copy.
      if (spill_.isEmpty()) {
        raw = QByteArrayView(begin, len);
      } else {
        spill_.append(begin, len);
        raw = spill_;
      }
      return true;
    }
    // No line feed in the rest of the block: keep it and let the next turn refill. Testing the
    // limit here too stops a file without line feeds from being gathered whole in memory.
    spill_.append(begin, avail);
    readPos_ += avail;
    if (MaxLineBytes > 0 && spill_.size() > MaxLineBytes) {
      LineTooLong = true;
      DropReadAhead();
      return false;
    }
  }
  raw = spill_;
  // A last line without a line feed is still a line; false only if nothing at all was left.
  return !spill_.isEmpty();
}

// The same on 2-byte units: a line ends after the unit 000A.
bool kClassFile::ReadLineWide(QByteArrayView &raw)
{
  spill_.clear();
  for (;;) {
    // A single unread byte also leads to a refill, which puts it in front of the next block so
    // that its unit becomes whole.
    if (readBuf_.size() - readPos_ < 2 && !Refill())
      break;
    const char *begin = readBuf_.constData() + readPos_;
    const qsizetype units = (readBuf_.size() - readPos_) / 2;
    qsizetype i = 0;
    // Both bytes are compared, and only at unit boundaries: U+010A is stored as 0A 01 and must not
    // end the line.
    while (i < units && !(begin[2 * i] == '\n' && begin[2 * i + 1] == '\0'))
      ++i;
    if (i < units) {
      const qsizetype len = 2 * (i + 1);
      readPos_ += len;
      if (MaxLineBytes > 0 && spill_.size() + len > MaxLineBytes) {
        LineTooLong = true;
        DropReadAhead();
        return false;
      }
      if (spill_.isEmpty()) {
        raw = QByteArrayView(begin, len);
      } else {
        spill_.append(begin, len);
        raw = spill_;
      }
      return true;
    }
    // Only whole units are taken. Of 5 unread bytes, 4 go to spill_ and the fifth waits for
    // Refill.
    spill_.append(begin, 2 * units);
    readPos_ += 2 * units;
    if (MaxLineBytes > 0 && spill_.size() > MaxLineBytes) {
      LineTooLong = true;
      DropReadAhead();
      return false;
    }
  }
  // A lone last byte cannot be a unit: a truncated file loses it.
  readPos_ = readBuf_.size();
  raw = spill_;
  return !spill_.isEmpty();
}

QString kClassFile::WidePieceToText(QByteArrayView raw)
{
  const qsizetype n = raw.size() / 2;
  QString out(n, Qt::Uninitialized);
  char16_t *dst = reinterpret_cast<char16_t *>(out.data());
  // Put together from bytes, so the result doesn't depend on the byte order of the machine.
  for (qsizetype i = 0; i < n; ++i)
    dst[i] = qFromLittleEndian<quint16>(raw.data() + 2 * i);
  return out;
}

QString kClassFile::Utf8ToAnsi(QByteArrayView raw)
{
  // Decided for each line as a whole. fromUtf8 alone would put replacement characters for bad
  // bytes, and the original bytes could no longer be told.
  if (IsValidUtf8(raw))
    return QString::fromUtf8(raw);
  return Cp1252ToUnicode(raw);
}

bool kClassFile::ReadLine(QString &line)
{
  if (!IsOpen())
    return false;
  QByteArrayView raw;
  if (Encoding == 2) {
    if (!ReadLineWide(raw))
      return false;
    line = WidePieceToText(raw);
  } else {
    if (!ReadLineNarrow(raw))
      return false;
    line = Encoding == 1 ? Utf8ToAnsi(raw) : Cp1252ToUnicode(raw);
  }
  return true;
}

bool kClassFile::WriteBytes(const QByteArray &bytes)
{
  // A short write counts as a failure. Stream must exist, which Write makes sure of before it gets
  // here.
  return Stream->write(bytes) == bytes.size();
}

bool kClassFile::WriteAnsi(const QString &text) { return WriteBytes(UnicodeToCp1252(text)); }

bool kClassFile::WriteUtf8(const QString &text) { return WriteBytes(text.toUtf8()); }

bool kClassFile::WriteUtf16(const QString &text)
{
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
  return WriteBytes(bytes);
}

bool kClassFile::Write(const QString &text)
{
  // Done at the first write after opening or rewinding; later writes skip the seek. An empty text
  // switches to writing as well.
  if (!Writing && !SwitchToWriting())
    return false;
  if (text.isEmpty())
    return true;
  switch (Encoding) {
    case 1:
      return WriteUtf8(text);
    case 2:
      return WriteUtf16(text);
    default:
      return WriteAnsi(text);
  }
}

bool kClassFile::WriteLine(const QString &text) { return Write(text + QStringLiteral("\r\n")); }

// --- Table dumps ------------------------------------------------------------

const QChar kClassFile::DumpSeparator = QChar(0x00A4);

namespace {

kDumpRole RoleOfValue(const QVariant &value)
{
  switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
      return kDumpRole::Text;
    case QMetaType::QByteArray:
      return kDumpRole::Blob;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
      return kDumpRole::Date;
    // Integers and booleans end here, and so does a value without a type, which then leaves just
    // the separator.
    default:
      return kDumpRole::Number;
  }
}

int Digits(QStringView text, qsizetype at, int count)
{
  // The caller makes sure that the text reaches to at + count. -1 stands for a character that is
  // no digit, since 0 is a proper result: "07" gives 7, "0x" gives -1.
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const char16_t c = text[at + i].unicode();
    if (c < u'0' || c > u'9')
      return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// The stored text 'yyyy-mm-dd hh:nn:ss' (SQLite), also with "T", a fraction
// of seconds, or the date alone. Read by hand: building a local QDateTime
// for every value would ask the time-zone files each time.
bool ReadStoredDate(QStringView text, QDate &date, QTime &time)
{
  // The length is tested first, because the fixed positions below are read without further checks.
  if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
    return false;
  const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
  if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
    return false;
  date = QDate(y, m, d);
  if (text.size() == 10) {
    time = QTime(0, 0, 0);
    return true;
  }
  if (text.size() < 19 || (text[10] != u' ' && text[10] != u'T') || text[13] != u':' ||
      text[16] != u':')
    return false;
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), sec = Digits(text, 17, 2);
  if (h < 0 || mi < 0 || sec < 0 || !QTime::isValid(h, mi, sec))
    return false;
  // The fraction is dropped: "2024-03-05 07:08:09.250" gives 07:08:09. Anything else behind the
  // seconds, such as a "Z", makes the text fail.
  if (text.size() > 19 && (text[19] != u'.' || Digits(text, 20, int(text.size() - 20)) < 0))
    return false;
  time = QTime(h, mi, sec);
  return true;
}

// A date-time value as the databases give it: a date-time (MariaDB) or the
// stored text (SQLite); written "dd/mm/yyyy hh:nn:ss" with these separators
// whatever the locale.
bool AppendDumpDate(const QVariant &value, QString &out)
{
  QDate date;
  QTime time(0, 0, 0);
  switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      if (!dt.isValid())
        return false;
      date = dt.date();
      time = dt.time();
      break;
    }
    case QMetaType::QDate:
      date = value.toDate();
      if (!date.isValid())
        return false;
      break;
    default: {
      const QString text = value.toString().trimmed();
      if (!ReadStoredDate(text, date, time)) {
        // Second attempt, for a text that already stands in the order the dump itself uses.
        const QDateTime dt =
            QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid())
          return false;
        date = dt.date();
        time = dt.time();
      }
    }
  }
  // The year is written as exactly four digits. This is the last check before anything is
  // appended, so a refused value leaves out untouched.
  if (date.year() < 1 || date.year() > 9999)
    return false;
  // Holds for 0 to 99 only, so the year goes out in two halves: 1987 as 19 and 87, the year 800 as
  // 08 and 00.
  const auto two = [&out](int v) {
    out += QChar(u'0' + v / 10);
    out += QChar(u'0' + v % 10);
  };
  out += QLatin1Char('\'');
  two(date.day());
  out += QLatin1Char('/');
  two(date.month());
  out += QLatin1Char('/');
  two(date.year() / 100);
  two(date.year() % 100);
  out += QLatin1Char(' ');
  two(time.hour());
  out += QLatin1Char(':');
  two(time.minute());
  out += QLatin1Char(':');
  two(time.second());
  out += QLatin1Char('\'');
  return true;
}

// True when the text needs the line-marker encoding at all.
bool NeedsEncoding(const QString &text)
{
  // One blank is harmless but two in a row are not: "a b" stays as it is, "a  b" is encoded. The
  // separator character is tested too, since inside a value it would look like the end of a
  // column.
  char16_t previous = 0;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c < 32 || c == u'"' || c == 0x00A4 || (c == u' ' && previous == u' '))
      return true;
    previous = c;
  }
  return false;
}

}  // namespace

QString kClassFile::BlobFieldToHex(const QVariant &value)
{
  if (!value.isValid() || value.isNull())
    return QStringLiteral("0");
  return kClassStream::BytesToHex(value.toByteArray());
}

bool kClassFile::FieldToDumpText(const kAdoQuery &query, int field, kDumpRole role, QString &out)
{
  // A column that doesn't exist still gets its separator, so the columns behind it keep their
  // places.
  if (field < 0 || field >= query.FieldCount()) {
    out += DumpSeparator;
    return true;
  }
  return ValueToDumpText(query.Field(field), role, out);
}

bool kClassFile::ValueToDumpText(const QVariant &value, kDumpRole role, QString &out)
{
  // Settled before the switch. RoleOfValue never answers Auto, so the Auto label below only
  // completes the list.
  if (role == kDumpRole::Auto)
    role = RoleOfValue(value);
  const bool isNull = !value.isValid() || value.isNull();
  switch (role) {
    case kDumpRole::Text:
      if (isNull)
        out += QLatin1String("''");
      else {
        const QString text = VariantToText(value);
        out += QLatin1Char('\'');
        out += NeedsEncoding(text) ? StrEncodeLineMarkers(text) : text;
        out += QLatin1Char('\'');
      }
      break;
    case kDumpRole::Date:
      if (isNull) {
        out += QLatin1String("''");
      } else {
        // Always the same form, so that a dump reads back the same under any locale.
        if (!AppendDumpDate(value, out))
          return false;
      }
      break;
    case kDumpRole::Blob:
      out += BlobFieldToHex(value);
      break;
    case kDumpRole::Number:
    case kDumpRole::Auto:
      if (!isNull)
        out += VariantToText(value);
      break;
  }
  out += DumpSeparator;
  return true;
}

bool kClassFile::WriteDataSetHeader(const kAdoQuery &query)
{
  QString line;
  // The separator follows the last name too, as it does in the rows: columns "id" and "name" give
  // "id¤name¤".
  for (int i = 0; i < query.FieldCount(); ++i)
    line += query.FieldName(i) + DumpSeparator;
  return WriteLine(line);
}

bool kClassFile::WriteDataSetRecord(const kAdoQuery &query, const kDumpRoles &roles)
{
  QString line;
  line.reserve(256);
  const int n = query.FieldCount();
  for (int i = 0; i < n; ++i) {
    const kDumpRole role = i < int(roles.size()) ? roles[size_t(i)] : kDumpRole::Auto;
    // On failure the line may hold the fields before this one; it is thrown away, so no part of
    // the row reaches the file.
    if (!FieldToDumpText(query, i, role, line))
      return false;
  }
  return WriteLine(line);
}

int kClassFile::WriteDataSet(kAdoQuery &query, QLabel *counter, int counterOffset,
                             const kDumpRoles &roles)
{
  if (!query.Active() || !WriteDataSetHeader(query))
    return -1;
  int written = 0;
  int pump = 0;
  QElapsedTimer sincePaint;
  sincePaint.start();
  // Moves the query's own cursor, and the caller's current row isn't restored afterwards.
  query.First();
  for (int i = 0; i < query.RecordCount(); ++i) {
    if (!WriteDataSetRecord(query, roles))
      return -1;
    ++written;
    if (counter) {
      counter->setText(StrFormatThousands(qint64(counterOffset) + i + 1));
      // The text is always current; painting it for every row would cost
      // more than writing the row.
      if (sincePaint.elapsed() >= 40 || i + 1 == query.RecordCount()) {
        counter->repaint();
        sincePaint.restart();
      }
    }
    // Repaints only: a click or a timer handled here would run a command in
    // the middle of this write.
    if (pump++ > 50) {
      // The count is compared before it grows: rows 1 to 51 see 0 to 50, and row 52 sees 51 and
      // comes here.
      PumpRepaints();
      pump = 0;
    }
    query.Next();
  }
  // Written only after every row has succeeded, so this line tells a complete dump from a broken
  // one.
  if (!WriteLine(QStringLiteral(" ")))
    return -1;
  // Bytes still in the buffer could fail to reach the file; flushing now lets that failure show in
  // the result.
  if (!Stream || !Stream->flush())
    return -1;
  return written;
}
