#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A zip container opened for reading (Office documents are zip packages),
// with every read bounded: entries are decompressed only up to a limit,
// whatever their headers declare, and encrypted entries are refused.
class kZipPackage {
 public:
  kZipPackage() = default;
  ~kZipPackage();
  kZipPackage(const kZipPackage &) = delete;
  kZipPackage &operator=(const kZipPackage &) = delete;

  // False, with one line saying why, when the file is no zip container
  // (or holds more than maxEntries entries).
  bool Open(const QString &path, qint64 maxEntries, QString &why);
  void Close();

  // Part names are found ignoring case, as the package format says.
  bool Has(const QString &name) const;
  // False, with why, when the entry is missing, encrypted, damaged or
  // larger than maxBytes once decompressed.
  bool Read(const QString &name, qint64 maxBytes, QByteArray &data, QString &why) const;

 private:
  struct zip *zip_ = nullptr;
};
