/*
 * Checks a zip container and serves its entries as bounded streams of decompressed bytes. Open
 * vets the entry names once, then OpenPart checks one entry's header and opens it for a
 * kZipStream, which Stream returns and Read drains into memory. Inside the stream, readData pulls
 * from Inflate, which applies the byte and run limits, and passes the bytes through the scan if
 * there is one. A fault looks like a plain end of data to the reader, so LastFault must be asked
 * once reading stops.
 */
#include "kzippackage.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>

#include <zip.h>

kZipPackage::~kZipPackage()
{
  Close();
}

void kZipPackage::Close()
{
  // Discarding closes the archive without writing anything back. The null left behind makes a
  // second Close, or the destructor after it, do nothing.
  if (zip_)
    zip_discard(zip_);
  zip_ = nullptr;
}

bool kZipPackage::Open(const QString &path, qint64 maxEntries, QString &why)
{
  Close();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("O arquivo não pode ser lido.");
    return false;
  }
  // Eight bytes hold the whole compound file signature. A shorter or empty file matches neither
  // test and is refused as no zip.
  const QByteArray head = f.read(8);
  f.close();
  // Office's binary and encrypted documents are compound files.
  if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
    why = QStringLiteral("O arquivo é um documento cifrado ou do formato antigo do Office, que não pode ser lido.");
    return false;
  }
  if (!head.startsWith("PK")) {
    why = QStringLiteral("O arquivo não é um pacote do Office (não é um arquivo zip).");
    return false;
  }
  int error = 0;
  const QByteArray name = QFile::encodeName(path);
  // ZIP_CHECKCONS makes the library compare the archive's headers with each other and fail on a
  // mismatch.
  zip_ = zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip_) {
    why = QStringLiteral("O arquivo zip está danificado ou truncado.");
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  // Comes before the name loop, so that maxEntries also bounds the names gathered in seen.
  if (n < 0 || n > maxEntries) {
    Close();
    why = QStringLiteral("O arquivo zip tem entradas demais.");
    return false;
  }
  // Part names must stay inside the package and name one entry each.
  QSet<QString> seen;
  for (zip_int64_t i = 0; i < n; ++i) {
    const char *raw = zip_get_name(zip_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    const QString entry = raw ? QString::fromUtf8(raw) : QString();
    // A name the library cannot give becomes empty and is refused too. Only a whole ".." segment
    // counts: "a/../b" is refused, "a..b" passes.
    if (entry.isEmpty() || entry.startsWith(QLatin1Char('/')) || entry.contains(QLatin1Char('\\')) ||
        entry == QLatin1String("..") || entry.startsWith(QLatin1String("../")) ||
        entry.contains(QLatin1String("/../")) || entry.endsWith(QLatin1String("/.."))) {
      Close();
      why = QStringLiteral("O arquivo zip tem uma entrada fora do pacote: ") + entry;
      return false;
    }
    // Lookups use ZIP_FL_NOCASE, so "Doc/a.xml" and "doc/A.xml" would answer to the same name; the
    // lower-case key makes them duplicates.
    const QString key = entry.toLower();
    if (seen.contains(key)) {
      Close();
      why = QStringLiteral("O arquivo zip repete a entrada: ") + entry;
      return false;
    }
    seen.insert(key);
  }
  return true;
}

bool kZipPackage::Has(const QString &name) const
{
  return zip_ && zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

kZipStream::kZipStream(struct zip_file *file, qint64 maxBytes, qint64 maxRun, int maxDepth)
    : file_(file), maxBytes_(maxBytes), maxRun_(maxRun),
      scan_(maxDepth > 0 ? std::make_unique<kXmlMarkupScan>(maxDepth) : nullptr)
{
  if (scan_)
    scan_->KeepText();
  // Unbuffered, so QIODevice does not read ahead of what the reader asks for.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

kZipStream::~kZipStream()
{
  if (file_)
    zip_fclose(file_);
}

qint64 kZipStream::Inflate(char *data, qint64 maxSize)
{
  if (ended_ || maxSize <= 0)
    return 0;
  const zip_int64_t got = zip_fread(file_, data, zip_uint64_t(std::min<qint64>(maxSize, 64 * 1024)));
  if (got <= 0) {
    ended_ = true;
    if (got < 0)
      fault_ = Fault::Damaged;
    return 0;
  }
  // The piece that crosses the bound is dropped whole and not counted: with maxBytes 100000 and an
  // entry of 100001 bytes read in full pieces, 65536 are delivered and the last 34465 are not.
  if (read_ + got > maxBytes_) {
    ended_ = true;
    fault_ = Fault::TooLarge;
    return 0;
  }
  read_ += got;
  // What comes before a fault still goes to the reader.
  if (maxRun_ > 0) {
    // run_ lives across calls, so a run split between two pieces is still counted whole. With
    // maxRun 4, "<abcdef" stops at 'e' and delivers the five bytes "<abcd".
    for (zip_int64_t i = 0; i < got; ++i) {
      if (data[i] == '<') {
        run_ = 0;
      } else if (++run_ > maxRun_) {
        ended_ = true;
        fault_ = Fault::RunTooLong;
        return qint64(i);
      }
    }
  }
  return qint64(got);
}

qint64 kZipStream::readData(char *data, qint64 maxSize)
{
  if (maxSize <= 0)
    return 0;
  if (!scan_) {
    const qint64 got = Inflate(data, maxSize);
    return got > 0 ? got : -1;
  }
  // The reader reads the text the scan saw.
  char chunk[64 * 1024];
  // Loops because the scan may yield no text for a piece. End is asked only at a faultless end, so
  // an earlier fault is not replaced by Markup.
  while (at_ >= text_.size() && !ended_) {
    text_.clear();
    at_ = 0;
    // As much as the reader asks for: the bytes stay in cache from the scan to it.
    const qint64 got = Inflate(chunk, std::min<qint64>(maxSize, sizeof chunk));
    if (got > 0 && !scan_->Feed(chunk, qsizetype(got))) {
      ended_ = true;
      fault_ = Fault::Markup;
    } else if (ended_ && fault_ == Fault::None && !scan_->End()) {
      fault_ = Fault::Markup;
    }
    text_ = scan_->TakeText();
  }
  if (at_ >= text_.size())
    return -1;
  const qint64 n = std::min<qint64>(maxSize, text_.size() - at_);
  std::memcpy(data, text_.constData() + at_, size_t(n));
  at_ += n;
  return n;
}

bool kZipStream::ReadRest(qint64 maxBytes)
{
  // Either bound is compared with read_, which already includes what the reader took. The rest
  // bypasses the scan and the run limit.
  const qint64 bound = maxBytes > 0 ? maxBytes : maxBytes_;
  char chunk[64 * 1024];
  while (!ended_) {
    const zip_int64_t got = zip_fread(file_, chunk, sizeof chunk);
    if (got <= 0) {
      ended_ = true;
      if (got < 0)
        fault_ = Fault::Damaged;
    } else if (read_ + got > bound) {
      ended_ = true;
      fault_ = Fault::TooLarge;
    } else {
      read_ += got;
    }
  }
  return fault_ == Fault::None;
}

zip_file_t *kZipPackage::OpenPart(const QString &name, qint64 maxBytes, QString &why) const
{
  if (!zip_) {
    why = QStringLiteral("Nenhum pacote está aberto.");
    return nullptr;
  }
  const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
  if (index < 0) {
    why = QStringLiteral("Falta a parte: ") + name;
    return nullptr;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0) {
    why = QStringLiteral("A parte não pode ser lida: ") + name;
    return nullptr;
  }
  // The valid bits tell which fields the library filled in; a field without its bit refuses
  // nothing.
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    why = QStringLiteral("A parte está cifrada: ") + name;
    return nullptr;
  }
  if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
    why = QStringLiteral("A parte é grande demais: ") + name;
    return nullptr;
  }
  zip_file_t *file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
  if (!file) {
    why = QStringLiteral("A parte não pode ser lida: ") + name;
    return nullptr;
  }
  return file;
}

std::unique_ptr<kZipStream> kZipPackage::Stream(const QString &name, qint64 maxBytes, qint64 maxRun, int maxDepth,
                                                QString &why, bool anyDeclaredSize) const
{
  // The largest qint64 switches off only the check of the declared size; the stream still stops at
  // maxBytes.
  zip_file_t *file = OpenPart(name, anyDeclaredSize ? std::numeric_limits<qint64>::max() : maxBytes, why);
  if (!file)
    return nullptr;
  return std::make_unique<kZipStream>(file, maxBytes, maxRun, maxDepth);
}

bool kZipPackage::Read(const QString &name, qint64 maxBytes, QByteArray &data, QString &why, int maxDepth) const
{
  data.clear();
  // The declared size may lie: the stream stops at the bound.
  const std::unique_ptr<kZipStream> stream = Stream(name, maxBytes, 0, maxDepth, why);
  if (!stream)
    return false;
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  for (qint64 got; (got = stream->read(chunk.data(), chunk.size())) > 0;)
    data.append(chunk.constData(), qsizetype(got));
  // The loop ends alike for a full read and a fault, so only the fault tells them apart.
  // RunTooLong cannot occur with maxRun 0, which leaves Damaged for the default. Data is emptied
  // on failure, so no partial part gets out.
  switch (stream->LastFault()) {
    case kZipStream::Fault::None: return true;
    case kZipStream::Fault::TooLarge: why = QStringLiteral("A parte é grande demais: ") + name; break;
    case kZipStream::Fault::Markup: why = stream->MarkupReason(name); break;
    default: why = QStringLiteral("A parte está danificada: ") + name; break;
  }
  data.clear();
  return false;
}
