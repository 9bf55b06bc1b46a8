#include "kzippackage.h"

#include <QFile>

#include <zip.h>

kZipPackage::~kZipPackage()
{
  Close();
}

void kZipPackage::Close()
{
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
  const QByteArray head = f.read(8);
  f.close();
  // Office's binary and encrypted documents are compound files.
  if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
    why = QStringLiteral("O arquivo é uma planilha cifrada ou uma planilha .xls antiga, que não pode ser lida.");
    return false;
  }
  if (!head.startsWith("PK")) {
    why = QStringLiteral("O arquivo não é uma planilha .xlsx (não é um contêiner zip).");
    return false;
  }
  int error = 0;
  const QByteArray name = QFile::encodeName(path);
  zip_ = zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip_) {
    why = QStringLiteral("O contêiner zip está danificado ou cortado.");
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  if (n < 0 || n > maxEntries) {
    Close();
    why = QStringLiteral("O contêiner zip tem entradas demais.");
    return false;
  }
  return true;
}

bool kZipPackage::Has(const QString &name) const
{
  return zip_ && zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

bool kZipPackage::Read(const QString &name, qint64 maxBytes, QByteArray &data, QString &why) const
{
  data.clear();
  if (!zip_) {
    why = QStringLiteral("Nenhum pacote está aberto.");
    return false;
  }
  const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
  if (index < 0) {
    why = QStringLiteral("Falta a parte: ") + name;
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0) {
    why = QStringLiteral("A parte não pode ser lida: ") + name;
    return false;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    why = QStringLiteral("A parte está cifrada: ") + name;
    return false;
  }
  if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
    why = QStringLiteral("A parte é grande demais: ") + name;
    return false;
  }
  zip_file_t *file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
  if (!file) {
    why = QStringLiteral("A parte não pode ser lida: ") + name;
    return false;
  }
  // The declared size may lie: read in chunks and stop at the bound.
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  bool ok = true;
  for (;;) {
    const zip_int64_t got = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
    if (got < 0) {
      why = QStringLiteral("A parte está danificada: ") + name;
      ok = false;
      break;
    }
    if (got == 0)
      break;
    if (data.size() + got > maxBytes) {
      why = QStringLiteral("A parte é grande demais: ") + name;
      ok = false;
      break;
    }
    data.append(chunk.constData(), qsizetype(got));
  }
  zip_fclose(file);
  if (!ok)
    data.clear();
  return ok;
}
