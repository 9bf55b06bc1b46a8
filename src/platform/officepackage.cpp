#include "officepackage.h"
#include "ownedtemporaries.h"
#include "systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

// 1980-01-01 00:00, the first time a zip entry can carry, as its MS-DOS
// date and time: libzip would turn a time_t into local time, and the
// bytes would change with the machine's time zone.
constexpr zip_uint16_t kFixedDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kFixedDosTime = 0;

QByteArray ContentTypesXml(const QList<QPair<QString, QString>> &defaults,
                           const QList<QPair<QString, QString>> &overrides)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Types"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
  for (const auto &[ext, type] : defaults) {
    w.writeEmptyElement(QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("Extension"), ext);
    w.writeAttribute(QStringLiteral("ContentType"), type);
  }
  for (const auto &[name, type] : overrides) {
    w.writeEmptyElement(QStringLiteral("Override"));
    w.writeAttribute(QStringLiteral("PartName"), QLatin1Char('/') + name);
    w.writeAttribute(QStringLiteral("ContentType"), type);
  }
  w.writeEndDocument();
  return out;
}

QByteArray RelationsXml(const QList<kPackageRelation> &relations)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Relationships"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
  for (const kPackageRelation &r : relations) {
    w.writeEmptyElement(QStringLiteral("Relationship"));
    w.writeAttribute(QStringLiteral("Id"), r.id);
    w.writeAttribute(QStringLiteral("Type"), r.type);
    w.writeAttribute(QStringLiteral("Target"), XmlSafeText(r.target));
    if (r.external)
      w.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
  }
  w.writeEndDocument();
  return out;
}

void TextElement(QXmlStreamWriter &w, const QString &name, const QString &text)
{
  if (!text.isEmpty())
    w.writeTextElement(name, XmlSafeText(text));
}

QByteArray CoreXml(const kPackageProperties &p)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"),
                   QStringLiteral("cp"));
  w.writeNamespace(QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
  w.writeNamespace(QStringLiteral("http://purl.org/dc/terms/"), QStringLiteral("dcterms"));
  w.writeStartElement(QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"),
                      QStringLiteral("coreProperties"));
  TextElement(w, QStringLiteral("dc:title"), p.title);
  TextElement(w, QStringLiteral("dc:subject"), p.subject);
  TextElement(w, QStringLiteral("dc:creator"), p.creator);
  TextElement(w, QStringLiteral("cp:keywords"), p.keywords);
  TextElement(w, QStringLiteral("dc:description"), p.description);
  TextElement(w, QStringLiteral("cp:category"), p.category);
  w.writeEndDocument();
  return out;
}

QByteArray AppXml(const kPackageProperties &p)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Properties"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
  w.writeTextElement(QStringLiteral("Application"), QStringLiteral("ZORV"));
  TextElement(w, QStringLiteral("Manager"), p.manager);
  TextElement(w, QStringLiteral("Company"), p.company);
  w.writeEndDocument();
  return out;
}

QByteArray CustomXml(const kPackageProperties &p)
{
  const QString vt = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Properties"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"));
  w.writeNamespace(vt, QStringLiteral("vt"));
  int pid = 2;
  for (const auto &[name, value] : p.custom) {
    w.writeStartElement(QStringLiteral("property"));
    w.writeAttribute(QStringLiteral("fmtid"), QStringLiteral("{D5CDD505-2E9C-101B-9397-08002B2CF9AE}"));
    w.writeAttribute(QStringLiteral("pid"), QString::number(pid++));
    w.writeAttribute(QStringLiteral("name"), XmlSafeText(name));
    w.writeTextElement(vt, QStringLiteral("lpwstr"), XmlSafeText(value));
    w.writeEndElement();
  }
  w.writeEndDocument();
  return out;
}

}  // namespace

QString XmlSafeText(const QString &text)
{
  // Most texts hold nothing to leave out: shared, not copied.
  {
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
      const char16_t u = d[i].unicode();
      if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || (u >= 0xD800 && (u <= 0xDFFF || u >= 0xFFFE)))
        break;
    }
    if (i == n)
      return text;
  }
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const ushort u = c.unicode();
    if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
      continue;
    if (u == 0xFFFE || u == 0xFFFF)
      continue;
    if (c.isHighSurrogate()) {
      if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        out += c;
        out += text.at(++i);
      }
      continue;
    }
    if (c.isLowSurrogate())
      continue;
    out += c;
  }
  return out;
}

QString CutWithoutSplitting(const QString &text, qsizetype length)
{
  if (text.size() <= length)
    return text;
  qsizetype n = length;
  if (n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
    --n;
  return text.left(n);
}

void kPackageWriter::AddDefault(const QString &extension, const QString &contentType)
{
  for (const auto &d : defaults_)
    if (d.first == extension)
      return;
  defaults_.append({extension, contentType});
}

void kPackageWriter::AddPart(const QString &name, const QString &contentType, const QByteArray &data)
{
  parts_.append(Part{name, contentType, data, nullptr, nullptr});
}

void kPackageWriter::AddFilePart(const QString &name, const QString &contentType,
                                 std::shared_ptr<const kSpooledFile> file)
{
  parts_.append(Part{name, contentType, QByteArray(), std::move(file), nullptr});
}

void kPackageWriter::AddProducedPart(const QString &name, const QString &contentType,
                                     std::shared_ptr<kPartProducer> producer)
{
  parts_.append(Part{name, contentType, QByteArray(), nullptr, std::move(producer)});
}

void kPackageWriter::AddRelation(const QString &sourcePart, const kPackageRelation &relation)
{
  for (auto &entry : relations_)
    if (entry.first == sourcePart) {
      entry.second.append(relation);
      return;
    }
  relations_.append({sourcePart, {relation}});
}

QList<kPackageWriter::Entry> kPackageWriter::Entries() const
{
  QList<Entry> entries;
  QList<QPair<QString, QString>> overrides;
  QList<QPair<QString, QString>> defaults = {
      {QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")},
      {QStringLiteral("xml"), QStringLiteral("application/xml")}};
  defaults.append(defaults_);
  for (const Part &p : parts_)
    if (!p.contentType.isEmpty())
      overrides.append({p.name, p.contentType});

  QList<kPackageRelation> packageRels;
  for (const auto &entry : relations_)
    if (entry.first.isEmpty())
      packageRels = entry.second;
  const kPackageProperties &pr = properties;
  const bool hasCore = !(pr.title.isEmpty() && pr.subject.isEmpty() && pr.creator.isEmpty() &&
                         pr.keywords.isEmpty() && pr.description.isEmpty() && pr.category.isEmpty());
  const QString rt = QString::fromLatin1(kRelTypeBase);
  int next = packageRels.size() + 1;
  const auto packageRel = [&](const QString &type, const QString &target) {
    packageRels.append({QStringLiteral("rId%1").arg(next++), type, target, false});
  };
  if (hasCore) {
    packageRel(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
               QStringLiteral("docProps/core.xml"));
    overrides.append({QStringLiteral("docProps/core.xml"),
                      QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")});
  }
  packageRel(rt + QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml"));
  overrides.append({QStringLiteral("docProps/app.xml"),
                    QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml")});
  if (!pr.custom.isEmpty()) {
    packageRel(rt + QStringLiteral("custom-properties"), QStringLiteral("docProps/custom.xml"));
    overrides.append({QStringLiteral("docProps/custom.xml"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.custom-properties+xml")});
  }

  entries.append({QStringLiteral("[Content_Types].xml"), ContentTypesXml(defaults, overrides), nullptr, nullptr});
  entries.append({QStringLiteral("_rels/.rels"), RelationsXml(packageRels), nullptr, nullptr});
  for (const Part &p : parts_)
    entries.append({p.name, p.data, p.file, p.producer});
  for (const auto &entry : relations_)
    if (!entry.first.isEmpty())
      entries.append({kPackageReader::RelationsPartOf(entry.first), RelationsXml(entry.second), nullptr, nullptr});
  if (hasCore)
    entries.append({QStringLiteral("docProps/core.xml"), CoreXml(pr), nullptr, nullptr});
  entries.append({QStringLiteral("docProps/app.xml"), AppXml(pr), nullptr, nullptr});
  if (!pr.custom.isEmpty())
    entries.append({QStringLiteral("docProps/custom.xml"), CustomXml(pr), nullptr, nullptr});

  return entries;
}

namespace {

// One deflate stream for every entry of a package. Left to itself, libzip
// sets up a compressor of about 300 KB for each entry and frees it after;
// handing that memory back to the system and taking it again (with the page
// faults and TLB flushes that come with it) cost more than the compression
// in packages of many small parts. The stream is the one libzip makes (raw
// deflate, level 6, its memory level), so every entry's bytes and header
// are as libzip alone would write them.
class kSharedDeflate {
 public:
  kSharedDeflate()
  {
    std::memset(&z_, 0, sizeof z_);
    ok_ = deflateInit2(&z_, 6, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~kSharedDeflate()
  {
    if (ok_)
      deflateEnd(&z_);
  }
  kSharedDeflate(const kSharedDeflate &) = delete;
  kSharedDeflate &operator=(const kSharedDeflate &) = delete;
  bool Ok() const { return ok_; }
  z_stream &Stream() { return z_; }
  // Input of the entry being read; entries are read one after another.
  unsigned char input[65536];

 private:
  z_stream z_;
  bool ok_ = false;
};

// A part's plain bytes (a buffer or a file, as libzip's own sources read
// them) handed to the archive already deflated, with the size, checksum and
// attributes the compressing source would report.
struct DeflatedPart {
  std::shared_ptr<kSharedDeflate> deflate;
  zip_source_t *plain = nullptr;
  zip_error_t error;
  uLong crc = 0;
  zip_uint64_t read = 0, compressed = 0;
  bool inputEnd = false, streamEnd = false, finished = false;
};

zip_int64_t DeflatedRead(DeflatedPart &d, void *data, zip_uint64_t length)
{
  if (d.streamEnd || length == 0)
    return 0;
  z_stream &z = d.deflate->Stream();
  z.next_out = static_cast<Bytef *>(data);
  z.avail_out = uInt(std::min<zip_uint64_t>(length, 1u << 30));
  const uInt asked = z.avail_out;
  while (z.avail_out > 0 && !d.streamEnd) {
    if (z.avail_in == 0 && !d.inputEnd) {
      const zip_int64_t got = zip_source_read(d.plain, d.deflate->input, sizeof d.deflate->input);
      if (got < 0) {
        zip_error_set(&d.error, ZIP_ER_READ, 0);
        return -1;
      }
      if (got == 0) {
        d.inputEnd = true;
      } else {
        d.crc = crc32(d.crc, d.deflate->input, uInt(got));
        d.read += zip_uint64_t(got);
        z.next_in = d.deflate->input;
        z.avail_in = uInt(got);
      }
    }
    const int r = deflate(&z, d.inputEnd ? Z_FINISH : Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      d.streamEnd = true;
    } else if (r != Z_OK && r != Z_BUF_ERROR) {
      zip_error_set(&d.error, ZIP_ER_ZLIB, r);
      return -1;
    }
  }
  return zip_int64_t(asked - z.avail_out);
}

zip_int64_t DeflatedSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
  auto &d = *static_cast<DeflatedPart *>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: {
      if (zip_source_open(d.plain) < 0) {
        zip_error_set(&d.error, ZIP_ER_OPEN, 0);
        return -1;
      }
      z_stream &z = d.deflate->Stream();
      deflateReset(&z);
      z.next_in = nullptr;
      z.avail_in = 0;
      d.crc = crc32(0L, Z_NULL, 0);
      d.read = 0;
      d.inputEnd = d.streamEnd = d.finished = false;
      return 0;
    }
    case ZIP_SOURCE_READ:
      return DeflatedRead(d, data, length);
    case ZIP_SOURCE_CLOSE:
      if (d.streamEnd) {
        d.compressed = d.deflate->Stream().total_out;
        d.finished = true;
      }
      zip_source_close(d.plain);
      return 0;
    case ZIP_SOURCE_STAT: {
      zip_stat_t plain;
      if (zip_source_stat(d.plain, &plain) < 0 || !(plain.valid & ZIP_STAT_SIZE)) {
        zip_error_set(&d.error, ZIP_ER_READ, 0);
        return -1;
      }
      auto *st = static_cast<zip_stat_t *>(data);
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      st->size = plain.size;
      st->comp_method = ZIP_CM_DEFLATE;
      st->encryption_method = ZIP_EM_NONE;
      // Once read, the bytes actually read, as libzip's checksum layer counts them.
      if (d.finished) {
        st->size = d.read;
        st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
        st->crc = zip_uint32_t(d.crc);
        st->comp_size = d.compressed;
      }
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      if (length < sizeof(zip_file_attributes_t)) {
        zip_error_set(&d.error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto *a = static_cast<zip_file_attributes_t *>(data);
      if (zip_source_get_file_attributes(d.plain, a) < 0) {
        zip_error_set(&d.error, ZIP_ER_READ, 0);
        return -1;
      }
      // What the deflating layer adds over the plain source's attributes.
      a->version_needed =
          (a->valid & ZIP_FILE_ATTRIBUTES_VERSION_NEEDED) ? std::max<zip_uint8_t>(a->version_needed, 20) : 20;
      const bool plainFlags = a->valid & ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
      a->general_purpose_bit_flags =
          plainFlags ? zip_uint16_t(a->general_purpose_bit_flags & a->general_purpose_bit_mask & ~0x0836u) : 0;
      a->general_purpose_bit_mask = zip_uint16_t(0x0836u | (plainFlags ? a->general_purpose_bit_mask : 0));
      a->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
      return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&d.error, data, length);
    case ZIP_SOURCE_FREE:
      zip_source_free(d.plain);
      zip_error_fini(&d.error);
      delete &d;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
      zip_error_set(&d.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// A produced part as a plain source, read from its producer. Its size is
// unknown until it has been read to its end (the deflating layer then tells
// the archive the bytes actually read); libzip takes the size given before
// only for the provisional local header and the choice of ZIP64, so a fixed
// one far below ZIP64's sizes stands in.
struct ProducedPart {
  std::shared_ptr<kPartProducer> producer;
  zip_error_t error;
};
constexpr zip_uint64_t kProducedProvisionalSize = zip_uint64_t(1) << 20;

zip_int64_t ProducedSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
  auto &p = *static_cast<ProducedPart *>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      p.producer->Restart();
      return 0;
    case ZIP_SOURCE_READ: {
      const qint64 got = p.producer->Read(static_cast<char *>(data), qint64(std::min<zip_uint64_t>(length, 1u << 30)));
      if (got < 0) {
        zip_error_set(&p.error, ZIP_ER_READ, 0);
        return -1;
      }
      return zip_int64_t(got);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto *st = static_cast<zip_stat_t *>(data);
      zip_stat_init(st);
      st->valid |= ZIP_STAT_SIZE;
      st->size = kProducedProvisionalSize;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&p.error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&p.error);
      delete &p;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&p.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

zip_source_t *Produced(zip_t *z, const std::shared_ptr<kPartProducer> &producer)
{
  auto *p = new ProducedPart;
  p->producer = producer;
  zip_error_init(&p->error);
  zip_source_t *src = zip_source_function(z, ProducedSource, p);
  if (!src) {
    zip_error_fini(&p->error);
    delete p;
  }
  return src;
}

// The plain source deflated through the shared stream; null (the plain
// source freed) when it cannot be made.
zip_source_t *Deflated(const std::shared_ptr<kSharedDeflate> &deflate, zip_source_t *plain)
{
  auto *d = new DeflatedPart;
  d->deflate = deflate;
  d->plain = plain;
  zip_error_init(&d->error);
  zip_source_t *src = zip_source_function_create(DeflatedSource, d, nullptr);
  if (!src) {
    zip_source_free(plain);
    zip_error_fini(&d->error);
    delete d;
  }
  return src;
}

}  // namespace

bool kPackageWriter::AddEntries(zip_t *z, const QList<Entry> &entries)
{
  auto deflate = std::make_shared<kSharedDeflate>();
  if (!deflate->Ok())
    return false;
  for (const Entry &e : entries) {
    const qint64 size = e.producer ? 0 : e.file ? e.file->Size() : e.data.size();
    zip_source_t *src = nullptr;
    if (e.producer) {
      src = Produced(z, e.producer);
    } else if (e.file) {
      // Read only when the archive is written.
      src = size > 0 ? zip_source_file_create(QFile::encodeName(e.file->Path()).constData(), 0, -1, nullptr)
                     : zip_source_file(z, QFile::encodeName(e.file->Path()).constData(), 0, -1);
    } else {
      // Read in place: the entries outlive the archive's closing.
      src = size > 0 ? zip_source_buffer_create(e.data.constData(), zip_uint64_t(size), 0, nullptr)
                     : zip_source_buffer(z, e.data.constData(), zip_uint64_t(size), 0);
    }
    // An empty part is left to libzip, as it always was (a produced part
    // is never empty).
    if (src && (e.producer || size > 0))
      src = Deflated(deflate, src);
    if (!src)
      return false;
    const zip_int64_t index = zip_file_add(z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      return false;
    }
    zip_file_set_dostime(z, zip_uint64_t(index), kFixedDosTime, kFixedDosDate, 0);
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
  }
  return true;
}

QByteArray kPackageWriter::Build(QString &why) const
{
  const QList<Entry> entries = Entries();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t *z = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  if (!z) {
    if (buffer)
      zip_source_free(buffer);
    zip_error_fini(&error);
    why = QStringLiteral("O pacote não pôde ser montado.");
    return QByteArray();
  }
  zip_source_keep(buffer);
  if (!AddEntries(z, entries) || zip_close(z) != 0) {
    zip_discard(z);
    zip_source_free(buffer);
    zip_error_fini(&error);
    why = QStringLiteral("O pacote não pôde ser montado.");
    return QByteArray();
  }
  QByteArray out;
  if (zip_source_open(buffer) == 0) {
    char chunk[65536];
    for (;;) {
      const zip_int64_t got = zip_source_read(buffer, chunk, sizeof chunk);
      if (got <= 0)
        break;
      out.append(chunk, qsizetype(got));
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  if (out.isEmpty())
    why = QStringLiteral("O pacote não pôde ser montado.");
  return out;
}

QString HiddenTemporaryPrefix(const QString &targetPath)
{
  // A long name is cut: the temporary's own name must fit where the target's does.
  return QLatin1Char('.') + QFileInfo(targetPath).completeBaseName().left(96);
}

QString HiddenTemporaryTemplate(const QString &targetPath)
{
  return OwnedTemporaryTemplate(QFileInfo(targetPath).absolutePath(), HiddenTemporaryPrefix(targetPath),
                                QStringLiteral(".tmp"));
}

namespace {

// " (reason)" for a system error number, or nothing without one.
QString Reason(int errnum)
{
  return errnum ? QStringLiteral(" (") + SystemErrorText(errnum) + QLatin1Char(')') : QString();
}

// The hidden temporary beside a target: its name carries our machine and
// process id, and so does the zip library's own, named after it. What a
// killed run of this machine left is known for a leftover and removed, here
// at the first save into the folder in a run (whatever document it was for),
// and at start, the folder being noted before anything is made in it.
bool OpenBesideTarget(const QFileInfo &target, QTemporaryFile &temp, QString &why)
{
  const QString folder = target.absolutePath();
  if (!QFileInfo(folder).isDir()) {
    why = QStringLiteral("A pasta não existe: ") + folder;
    return false;
  }
  if (target.isDir()) {
    why = QStringLiteral("Uma pasta ocupa o lugar do arquivo: ") + target.filePath();
    return false;
  }
  PrepareDocumentTemporaryFolder(folder);
  temp.setFileTemplate(HiddenTemporaryTemplate(target.filePath()));
  temp.setAutoRemove(true);
  errno = 0;
  if (!temp.open()) {
    int e = errno;
    if (e == 0 && ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
      e = errno;
    why = QStringLiteral("A pasta não pode ser gravada: ") + folder + Reason(e);
    return false;
  }
  return true;
}

// The system error of a failed libzip call, 0 when it was not the system's.
int ZipSystemError(zip_t *z)
{
  zip_error_t *e = z ? zip_get_error(z) : nullptr;
  return e && zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
}

}  // namespace

bool kPackageWriter::Save(const QString &path, QString &why) const
{
  const QFileInfo target(path);
  // The archive is written straight into a temporary file of the target's
  // folder (libzip writes its own temporary and renames it over ours), then
  // renamed over the target.
  QTemporaryFile temp;
  if (!OpenBesideTarget(target, temp, why))
    return false;
  const QList<Entry> entries = Entries();
  temp.close();
  const QByteArray tempName = QFile::encodeName(temp.fileName());
  int error = 0;
  zip_t *z = zip_open(tempName.constData(), ZIP_TRUNCATE, &error);
  if (!z) {
    zip_error_t opened;
    zip_error_init_with_code(&opened, error);
    const int e = zip_error_system_type(&opened) == ZIP_ET_SYS ? zip_error_code_system(&opened) : 0;
    zip_error_fini(&opened);
    why = QStringLiteral("O arquivo não pôde ser gravado: ") + path + Reason(e);
    return false;
  }
  if (!AddEntries(z, entries)) {
    zip_discard(z);
    why = QStringLiteral("O pacote não pôde ser montado.");
    return false;
  }
  if (zip_close(z) != 0) {
    const int e = ZipSystemError(z);
    zip_discard(z);
    why = QStringLiteral("O arquivo não pôde ser gravado: ") + path + Reason(e);
    return false;
  }
  QFile::setPermissions(temp.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // rename() replaces the target in one step: an earlier file stays until then.
  if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    why = QStringLiteral("O arquivo não pôde ser substituído: ") + path + Reason(errno);
    return false;
  }
  temp.setAutoRemove(false);
  return true;
}

namespace {

// One folder of ours per temporary folder: a file dialog watching the
// temporary folder would otherwise rescan it for every picture kept.
QString SpoolFolder()
{
  struct Folder {
    QString base;
    std::unique_ptr<QTemporaryDir> dir;
  };
  static std::vector<Folder> folders;
  const QString base = QDir::tempPath();
  for (const Folder &f : folders)
    if (f.base == base)
      return f.dir->path();
  auto dir = std::make_unique<QTemporaryDir>(OwnedTemporaryTemplate(base, QLatin1String(kPartsTemporaryPrefix)));
  if (!dir->isValid())
    return QString();
  folders.push_back({base, std::move(dir)});
  return folders.back().dir->path();
}

}  // namespace

std::shared_ptr<const kSpooledFile> kSpooledFile::Keep(const QByteArray &bytes, QString &why)
{
  const QString folder = SpoolFolder();
  if (folder.isEmpty()) {
    why = QStringLiteral("A pasta temporária não pode ser gravada: ") + QDir::tempPath();
    return nullptr;
  }
  QTemporaryFile file(folder + QStringLiteral("/part-XXXXXX"));
  file.setAutoRemove(true);
  if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
    why = QStringLiteral("A pasta temporária não pode ser gravada: ") + QDir::tempPath();
    return nullptr;
  }
  file.close();
  std::shared_ptr<kSpooledFile> kept(new kSpooledFile);
  kept->path_ = file.fileName();
  kept->size_ = bytes.size();
  file.setAutoRemove(false);  // ours from here on
  return kept;
}

std::shared_ptr<const kSpooledFile> kSpooledFile::Adopt(const QString &path, qint64 size)
{
  const QString folder = SpoolFolder();
  if (folder.isEmpty())
    return nullptr;
  // The move takes a fresh name of the private spool folder itself: a name
  // that exists is refused, never replaced, so no file is made just to hold
  // the name (each new file costs an inode, which on a busy ext4 cost more
  // than the rest of the move). Where the folder's file system cannot refuse
  // that way, a reserved temporary file's name is taken in one step.
  static std::atomic<quint64> next{0};
  const QByteArray from = QFile::encodeName(path);
  QString moved;
  for (int attempt = 0; attempt < 64 && moved.isEmpty(); ++attempt) {
    const QString name = folder + QStringLiteral("/moved-%1").arg(next++);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(name).constData(), RENAME_NOREPLACE) == 0)
      moved = name;
    else if (errno != EEXIST)
      break;
  }
  if (moved.isEmpty() && errno != EINVAL && errno != ENOSYS)
    return nullptr;
  if (moved.isEmpty()) {
    QTemporaryFile place(folder + QStringLiteral("/part-XXXXXX"));
    if (!place.open())
      return nullptr;
    place.close();
    if (std::rename(from.constData(), QFile::encodeName(place.fileName()).constData()) != 0)
      return nullptr;
    place.setAutoRemove(false);
    moved = place.fileName();
  }
  // The mode Keep's files have: the package's entry stays the same.
  QFile::setPermissions(moved, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  std::shared_ptr<kSpooledFile> kept(new kSpooledFile);
  kept->path_ = moved;
  kept->size_ = size;
  return kept;
}

kSpoolWriter::kSpoolWriter() = default;
kSpoolWriter::~kSpoolWriter() = default;

bool kSpoolWriter::Open(QString &why)
{
  const QString folder = SpoolFolder();
  file_ = folder.isEmpty() ? nullptr : std::make_unique<QTemporaryFile>(folder + QStringLiteral("/part-XXXXXX"));
  if (!file_ || !file_->open()) {
    file_.reset();
    why = QStringLiteral("A pasta temporária não pode ser gravada: ") + QDir::tempPath();
    return false;
  }
  file_->setAutoRemove(true);
  size_ = 0;
  failed_ = false;
  return true;
}

bool kSpoolWriter::Append(const char *data, qint64 size)
{
  if (!file_ || failed_)
    return false;
  if (size > 0 && file_->write(data, size) != size)
    failed_ = true;
  size_ += size;
  return !failed_;
}

bool kSpoolWriter::ReadBack(qint64 offset, qint64 size, QByteArray &out) const
{
  if (!file_ || offset < 0 || size < 0 || offset + size > size_ || !file_->flush())
    return false;
  const qint64 end = file_->pos();
  out.resize(qsizetype(size));
  const bool read = file_->seek(offset) && file_->read(out.data(), size) == size;
  // Appending goes on at the end.
  return file_->seek(end) && read;
}

std::shared_ptr<const kSpooledFile> kSpoolWriter::Finish(QString &why)
{
  if (!file_ || failed_ || !file_->flush()) {
    file_.reset();
    why = QStringLiteral("A pasta temporária não pode ser gravada: ") + QDir::tempPath();
    return nullptr;
  }
  file_->close();
  // The entry takes its file's mode: that of a part held in memory (libzip's
  // default), so the package is the same either way. The spool folder is
  // private to us.
  file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
  std::shared_ptr<kSpooledFile> kept(new kSpooledFile);
  kept->path_ = file_->fileName();
  kept->size_ = size_;
  file_->setAutoRemove(false);  // the spooled file's from here on
  file_.reset();
  return kept;
}

kSpooledFile::~kSpooledFile()
{
  if (!path_.isEmpty())
    QFile::remove(path_);
}

bool WriteFileReplacing(const QString &path, const QByteArray &bytes, QString &why)
{
  const QFileInfo target(path);
  QTemporaryFile temp;
  if (!OpenBesideTarget(target, temp, why))
    return false;
  errno = 0;
  if (temp.write(bytes) != bytes.size() || !temp.flush()) {
    why = QStringLiteral("O arquivo não pôde ser gravado: ") + path + Reason(errno);
    return false;
  }
  temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  temp.close();
  // rename() replaces the target in one step: an earlier file stays until then.
  if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    why = QStringLiteral("O arquivo não pôde ser substituído: ") + path + Reason(errno);
    return false;
  }
  temp.setAutoRemove(false);
  return true;
}

QString kPackageReader::Resolve(const QString &sourcePart, const QString &target)
{
  const QString t = target;
  if (t.startsWith(QLatin1Char('/')))
    return QDir::cleanPath(t.mid(1));
  const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
  const QString dir = slash < 0 ? QString() : sourcePart.left(slash + 1);
  return QDir::cleanPath(dir + t);
}

QString kPackageReader::RelationsPartOf(const QString &sourcePart)
{
  if (sourcePart.isEmpty())
    return QStringLiteral("_rels/.rels");
  const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
  return sourcePart.left(slash + 1) + QStringLiteral("_rels/") + sourcePart.mid(slash + 1) + QStringLiteral(".rels");
}

bool kPackageReader::ReadRelations(const QString &sourcePart, qint64 maxBytes, bool required,
                                   QHash<QString, kPackageRelation> &out, QString &why) const
{
  const QString relsPart = RelationsPartOf(sourcePart);
  if (!zip_.Has(relsPart)) {
    if (required) {
      why = QStringLiteral("Falta a parte de relações do pacote: ") + relsPart;
      return false;
    }
    return true;
  }
  QByteArray data;
  if (!XmlPart(relsPart, maxBytes, kPackageListXmlDepth, data, why))
    return false;
  QXmlStreamReader x(data);
  while (PackageXmlNext(x)) {
    if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
      const auto a = x.attributes();
      kPackageRelation r;
      r.id = a.value(QLatin1String("Id")).toString();
      r.type = a.value(QLatin1String("Type")).toString();
      r.target = a.value(QLatin1String("Target")).toString();
      if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) {
        r.external = true;
      } else {
        r.target = Resolve(sourcePart, r.target);
        if (r.target.startsWith(QLatin1String("..")) || r.target.isEmpty()) {
          why = QStringLiteral("Uma relação aponta para fora do pacote: ") + relsPart;
          return false;
        }
      }
      out.insert(r.id, r);
    }
  }
  return PackageXmlFinish(x, relsPart, why);
}

bool PackageXmlNext(QXmlStreamReader &x)
{
  if (x.atEnd())
    return false;
  x.readNext();
  return !x.atEnd();
}

bool PackageXmlFinish(const QXmlStreamReader &x, const QString &part, QString &why)
{
  if (!x.hasError())
    return true;
  why = QStringLiteral("A parte não é XML bem formado: ") + part;
  return false;
}
