/*
 * Builds, reads and alters the zip packages that spreadsheet tests feed on, using libzip for the
 * container and zlib for one very large part. Workbook assembles a list of XML parts, and either
 * WriteZip turns such a list into a file. The overload with a repeated part has Compress build the
 * deflate data and checksum, which CompressedSource then hands to libzip. ChecksumOf runs the same
 * Compress, so its value matches what that overload stores. GiveStaleChecksum patches the bytes of
 * a finished file, so it has to come after the writing.
 */
#include "xlsxfixtures.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

#include <zip.h>
#include <zlib.h>

namespace xlsxfixture {

// libzip writes the file only in zip_close, so success is known from the close alone; the earlier
// failure exit discards the archive.
bool WriteZip(const QString &path, const Parts &parts)
{
  QFile::remove(path);
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z)
    return false;
  for (const auto &[name, data] : parts) {
    // The source copies nothing: keep the bytes alive until the close.
    auto *copy = static_cast<char *>(malloc(size_t(std::max<qsizetype>(1, data.size()))));
    // An empty part still gets a one-byte allocation, but both this copy and the source below use
    // the real length of 0.
    memcpy(copy, data.constData(), size_t(data.size()));
    // The final 1 passes ownership of the buffer to libzip, which releases it with free; that is
    // why it comes from malloc and not new.
    zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

// Parts come back in the archive's index order, and entries sharing a name stay separate because
// the result is a list.
Parts ReadZip(const QString &path)
{
  Parts parts;
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return parts;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    // st.size is the inflated size, so a single read can ask for the whole entry.
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (f) {
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    parts.append(qMakePair(QString::fromUtf8(st.name), data));
  }
  // The archive was opened read-only, so it is closed without any attempt to write.
  zip_discard(z);
  return parts;
}

namespace {

// The CRC-32 that zip uses, worked out bit by bit. Empty input gives 0, as the starting value is
// simply inverted.
quint32 Crc32(const QByteArray &bytes)
{
  quint32 c = 0xFFFFFFFF;
  for (const char ch : bytes) {
    c ^= quint8(ch);
    // The term 0 - (c & 1) is 0xFFFFFFFF when the bit shifted out is 1 and 0 otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k)
      c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

// Reads a little-endian number by starting at its highest byte: 34 12 with size 2 gives 0x12, then
// 0x1234. The caller makes sure that at + size lies within b.
quint32 Le(const QByteArray &b, qsizetype at, int size)
{
  quint32 v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | quint8(b.at(at + i));
  return v;
}

// A repeated part compressed: raw deflate data, its inflated size and
// checksum, and how far libzip has read it.
struct CompressedPart {
  QByteArray bytes;
  zip_uint64_t size = 0;
  zip_uint32_t crc = 0;
  // An offset into the compressed bytes, not into the inflated size.
  zip_uint64_t at = 0;
  // Initialised as the last step of Compress; ZIP_SOURCE_FREE and ChecksumOf finalise it.
  zip_error_t error;
};

// The piece deflated and flushed so that what follows refers to nothing
// before it: a flushed block can be repeated as it is.
QByteArray DeflatePiece(z_stream &z, const QByteArray &piece, int flush)
{
  QByteArray out;
  char buffer[64 * 1024];
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
  z.avail_in = uInt(piece.size());
  // A completely filled buffer may mean that more output is pending, so deflate is called again
  // with the same flush until it leaves room.
  do {
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    z.avail_out = sizeof buffer;
    deflate(&z, flush);
    out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
  } while (z.avail_out == 0);
  return out;
}

// Blocks of about 1 MiB of copies, each the same compressed bytes.
std::unique_ptr<CompressedPart> Compress(const xlsxfixture::RepeatedPart &part)
{
  // A unit of 100 bytes gives 1048576 / 100 = 10485 copies to a block; a count of 25000 then makes
  // 2 blocks and 4030 copies in last. The inner max prevents division by zero for an empty unit,
  // the outer one keeps a unit above 1 MiB at one copy per block.
  const qint64 perBlock = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, part.unit.size()));
  const QByteArray block = part.unit.repeated(qsizetype(std::min(perBlock, part.count)));
  const qint64 blocks = part.count / perBlock;
  const QByteArray last = part.unit.repeated(qsizetype(part.count % perBlock)) + part.tail;
  z_stream z{};
  // Negative window bits select raw deflate without the zlib header and trailer, which is the form
  // a zip entry holds.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return nullptr;
  auto c = std::make_unique<CompressedPart>();
  c->bytes = DeflatePiece(z, part.head, Z_FULL_FLUSH);
  const QByteArray blockBytes = blocks > 0 ? DeflatePiece(z, block, Z_FULL_FLUSH) : QByteArray();
  c->bytes.reserve(c->bytes.size() + blockBytes.size() * blocks + 1024);
  for (qint64 b = 0; b < blocks; ++b)
    c->bytes += blockBytes;
  // Z_FINISH closes the deflate stream, so this call is needed even when last is empty.
  c->bytes += DeflatePiece(z, last, Z_FINISH);
  deflateEnd(&z);
  const auto crcOf = [](const QByteArray &bytes) {
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
  };
  uLong crc = crcOf(part.head);
  const uLong blockCrc = crcOf(block);
  // crc32_combine derives the checksum of joined data from the two checksums and the second
  // length, so the inflated part never has to exist in memory.
  for (qint64 b = 0; b < blocks; ++b)
    crc = crc32_combine(crc, blockCrc, z_off_t(block.size()));
  crc = crc32_combine(crc, crcOf(last), z_off_t(last.size()));
  c->crc = zip_uint32_t(crc);
  c->size = zip_uint64_t(part.head.size() + block.size() * blocks + last.size());
  zip_error_init(&c->error);
  return c;
}

// The compressed bytes as they are, told to libzip as deflated.
zip_int64_t CompressedSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
  auto &c = *static_cast<CompressedPart *>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // Rewinding here lets libzip open and read the source more than once.
      c.at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Clamped to what is left, so a read at the end returns 0, which libzip takes as the end of
      // the data.
      const zip_uint64_t n = std::min<zip_uint64_t>(length, zip_uint64_t(c.bytes.size()) - c.at);
      memcpy(data, c.bytes.constData() + c.at, size_t(n));
      c.at += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto *st = static_cast<zip_stat_t *>(data);
      zip_stat_init(st);
      // size and crc describe the inflated data, comp_size the deflated bytes that READ delivers.
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
      st->size = c.size;
      st->comp_size = zip_uint64_t(c.bytes.size());
      st->comp_method = ZIP_CM_DEFLATE;
      st->crc = c.crc;
      st->encryption_method = ZIP_EM_NONE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&c.error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&c.error);
      // Ends the ownership that WriteZip gave up with release(); c must not be touched after this.
      delete &c;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The list ends with -1. Seeking is not among the commands, so reading runs from front to
      // back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&c.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

bool WriteZip(const QString &path, const Parts &parts, const RepeatedPart &repeated)
{
  QFile::remove(path);
  std::unique_ptr<CompressedPart> compressed = Compress(repeated);
  int error = 0;
  zip_t *z = compressed ? zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
  if (!z)
    return false;
  for (const auto &[name, data] : parts) {
    // The final 0 means libzip only borrows the bytes; the caller's parts outlive the zip_close
    // below, so no copy is needed.
    zip_source_t *src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes the source over only when it succeeds, so after a failure it is still
      // ours to free; a null source is ignored.
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
  }
  zip_source_t *src = zip_source_function(z, CompressedSource, compressed.get());
  if (src)
    compressed.release();  // the source frees it
  if (!src || zip_file_add(z, repeated.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
    // Once the source exists, freeing it also deletes the compressed part through ZIP_SOURCE_FREE.
    zip_source_free(src);
    zip_discard(z);
    return false;
  }
  return zip_close(z) == 0;
}

quint32 ChecksumOf(const RepeatedPart &part)
{
  const std::unique_ptr<CompressedPart> compressed = Compress(part);
  if (!compressed)
    return 0;
  // No source takes the part over here, so its error is finalised by hand before the unique_ptr
  // deletes it.
  zip_error_fini(&compressed->error);
  return compressed->crc;
}

bool GiveStaleChecksum(const QString &path, const QString &name, const QByteArray &original)
{
  return GiveStaleChecksum(path, name, Crc32(original));
}

// Exactly two matches are required, one in each kind of header. A name that is absent or occurs
// more often returns false with the file untouched, because patching happens in memory first.
bool GiveStaleChecksum(const QString &path, const QString &name, quint32 crc)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  QByteArray zip = f.readAll();
  f.close();
  const QByteArray wanted = name.toUtf8();
  int patched = 0;
  // The local header and the central directory's entry both carry it.
  for (const auto &[signature, crcAt, nameLengthAt, nameAt] :
       {std::tuple{QByteArray("PK\x03\x04"), 14, 26, 30}, std::tuple{QByteArray("PK\x01\x02"), 16, 28, 46}}) {
    for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
      // The name starts after the checksum and length fields, so this one check covers those
      // accesses too.
      if (at + nameAt > zip.size())
        break;
      const qsizetype length = Le(zip, at + nameLengthAt, 2);
      if (zip.mid(at + nameAt, length) != wanted)
        continue;
      // Stored low byte first: 0x12345678 becomes 78 56 34 12.
      for (int i = 0; i < 4; ++i)
        zip[at + crcAt + i] = char((crc >> (8 * i)) & 0xFF);
      ++patched;
    }
  }
  // The order matters: the file is truncated only after the count has proved right.
  return patched == 2 && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(zip) == zip.size();
}

// Sheet names and bodies are inserted as they are, so callers pass text already fit for XML.
Parts Workbook(const QList<QPair<QString, QByteArray>> &sheets, const QByteArray &sharedStrings,
               const QByteArray &styles)
{
  const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  Parts parts;
  const auto add = [&](const QString &name, const QByteArray &data) { parts.append(qMakePair(name, data)); };
  add("[Content_Types].xml",
                "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "content-types\"/>");
  add("_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                               "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                                   relType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  QByteArray list;
  QByteArray rels;
  for (int i = 0; i < sheets.size(); ++i) {
    // One number ties a sheet together: the first has sheetId 1, relationship rS1 and part s1.xml.
    const QByteArray n = QByteArray::number(i + 1);
    list += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rS" + n + "\"/>";
    rels += "<Relationship Id=\"rS" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/s" + n +
            ".xml\"/>";
    add("xl/worksheets/s" + QString::number(i + 1) + ".xml",
                  "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheets[i].second +
                      "</sheetData></worksheet>");
  }
  // Tests for null, not empty: an empty but non-null array still writes a table without entries,
  // while the default argument leaves the part out.
  if (!sharedStrings.isNull()) {
    rels += "<Relationship Id=\"rSS\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    add("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>");
  }
  if (!styles.isNull()) {
    // This target is absolute from the package root, whereas the other targets are relative to
    // xl/.
    rels += "<Relationship Id=\"rST\" Type=\"" + relType + "styles\" Target=\"/xl/styles.xml\"/>";
    add("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles + "</styleSheet>");
  }
  // Added after the loop and the optional parts, since list and rels are complete only now.
  add("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + "><sheets>" + list +
                                       "</sheets></workbook>");
  add("xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\">" +
                    rels + "</Relationships>");
  return parts;
}

}  // namespace xlsxfixture
