#pragma once
// Zip packages for the benchmarks, part by part: the benchmarks build their
// hostile files from valid ones without the tests' support library.
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zip.h>

namespace benchzip {

using Parts = QList<QPair<QString, QByteArray>>;

// The parts stay alive until the archive is closed, so libzip reads them
// in place.
inline bool WriteZip(const QString &path, const Parts &parts)
{
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  bool added = z != nullptr;
  for (qsizetype i = 0; added && i < parts.size(); ++i) {
    zip_source_t *src = zip_source_buffer(z, parts[i].second.constData(), zip_uint64_t(parts[i].second.size()), 0);
    added = src && zip_file_add(z, parts[i].first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0;
    if (src && !added)
      zip_source_free(src);
  }
  if (!added && z)
    zip_discard(z);
  return added && zip_close(z) == 0;
}

// Every entry of a package in its order; empty when it cannot be read.
inline Parts ReadZip(const QString &path)
{
  Parts parts;
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_file_t *f = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
    if (!f) {
      parts.clear();
      break;
    }
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got != zip_int64_t(st.size)) {
      parts.clear();
      break;
    }
    parts.append({QString::fromUtf8(st.name), data});
  }
  zip_discard(z);
  return parts;
}

// The part of that name, or null.
inline QByteArray *PartOf(Parts &parts, const QString &name)
{
  for (auto &p : parts)
    if (p.first == name)
      return &p.second;
  return nullptr;
}

}  // namespace benchzip
