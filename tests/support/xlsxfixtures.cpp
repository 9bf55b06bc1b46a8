#include "xlsxfixtures.h"

#include <QFile>

#include <tuple>

#include <zip.h>

namespace xlsxfixture {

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
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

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
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (f) {
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    parts.append(qMakePair(QString::fromUtf8(st.name), data));
  }
  zip_discard(z);
  return parts;
}

namespace {

quint32 Crc32(const QByteArray &bytes)
{
  quint32 c = 0xFFFFFFFF;
  for (const char ch : bytes) {
    c ^= quint8(ch);
    for (int k = 0; k < 8; ++k)
      c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

quint32 Le(const QByteArray &b, qsizetype at, int size)
{
  quint32 v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | quint8(b.at(at + i));
  return v;
}

}  // namespace

bool GiveStaleChecksum(const QString &path, const QString &name, const QByteArray &original)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  QByteArray zip = f.readAll();
  f.close();
  const QByteArray wanted = name.toUtf8();
  const quint32 crc = Crc32(original);
  int patched = 0;
  // The local header and the central directory's entry both carry it.
  for (const auto &[signature, crcAt, nameLengthAt, nameAt] :
       {std::tuple{QByteArray("PK\x03\x04"), 14, 26, 30}, std::tuple{QByteArray("PK\x01\x02"), 16, 28, 46}}) {
    for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
      if (at + nameAt > zip.size())
        break;
      const qsizetype length = Le(zip, at + nameLengthAt, 2);
      if (zip.mid(at + nameAt, length) != wanted)
        continue;
      for (int i = 0; i < 4; ++i)
        zip[at + crcAt + i] = char((crc >> (8 * i)) & 0xFF);
      ++patched;
    }
  }
  return patched == 2 && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(zip) == zip.size();
}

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
    const QByteArray n = QByteArray::number(i + 1);
    list += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rS" + n + "\"/>";
    rels += "<Relationship Id=\"rS" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/s" + n +
            ".xml\"/>";
    add("xl/worksheets/s" + QString::number(i + 1) + ".xml",
                  "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheets[i].second +
                      "</sheetData></worksheet>");
  }
  if (!sharedStrings.isNull()) {
    rels += "<Relationship Id=\"rSS\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    add("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>");
  }
  if (!styles.isNull()) {
    rels += "<Relationship Id=\"rST\" Type=\"" + relType + "styles\" Target=\"/xl/styles.xml\"/>";
    add("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles + "</styleSheet>");
  }
  add("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + "><sheets>" + list +
                                       "</sheets></workbook>");
  add("xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\">" +
                    rels + "</Relationships>");
  return parts;
}

}  // namespace xlsxfixture
