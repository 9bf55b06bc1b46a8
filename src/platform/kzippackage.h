#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

#include "xmlmarkupscan.h"

// One entry of an open zip container read as a stream, with the bounds of
// kZipPackage::Read, so that a large entry is never held whole. With
// maxRun > 0 it also ends at a run of more than maxRun bytes without a '<':
// an XML reader then never gathers one huge text or tag. With maxDepth > 0
// the bytes are XML, scanned (kXmlMarkupScan) before the reader sees them:
// the stream ends at what the scan refuses (an element nested deeper than
// maxDepth, a tag of more attributes or namespaces than a part holds, a
// document type, a declaration outside its grammar or naming an encoding
// its bytes contradict or we cannot decode). The reader is then handed the
// text the scan saw, as UTF-8 (kXmlMarkupScan::KeepText): no declaration
// changes what it reads. The stream ends early (as a truncated entry) at
// any fault; Fault says which.
class kZipStream : public QIODevice {
 public:
  enum class Fault { None, TooLarge, RunTooLong, Markup, Damaged };
  kZipStream(struct zip_file *file, qint64 maxBytes, qint64 maxRun, int maxDepth);
  ~kZipStream() override;
  bool isSequential() const override { return true; }
  bool atEnd() const override { return ended_ && at_ >= text_.size(); }
  qint64 bytesAvailable() const override { return QIODevice::bytesAvailable(); }
  Fault LastFault() const { return fault_; }
  // Decompressed bytes given to the reader (or read past) so far.
  qint64 BytesRead() const { return read_; }
  // Reads what is left of the entry without handing it on, within the
  // bound (or, when maxBytes > 0, within maxBytes for the whole entry:
  // what is passed over is never kept): the zip library checks an entry
  // against its checksum only once it is read to its end, so a reader that
  // stops early calls this before it uses what it read. False (Damaged,
  // TooLarge) when it does not pass.
  bool ReadRest(qint64 maxBytes = 0);
  // Why an XML fault refused the part, naming it.
  QString MarkupReason(const QString &part) const { return scan_ ? scan_->PartReason(part) : QString(); }

 protected:
  qint64 readData(char *data, qint64 maxSize) override;
  // The next decompressed bytes, within the bounds; how many (0 at the end).
  qint64 Inflate(char *data, qint64 maxSize);
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  struct zip_file *file_;
  qint64 maxBytes_, maxRun_;
  qint64 read_ = 0, run_ = 0;
  std::unique_ptr<kXmlMarkupScan> scan_;
  QByteArray text_;  // for the reader, from at_ on
  qsizetype at_ = 0;
  bool ended_ = false;
  Fault fault_ = Fault::None;
};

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
  // larger than maxBytes once decompressed; with maxDepth > 0, also when
  // the scan refuses its XML (kZipStream), and data is then the text the
  // scan saw, as the XML reader is to read it (UTF-8).
  bool Read(const QString &name, qint64 maxBytes, QByteArray &data, QString &why, int maxDepth = 0) const;
  // The entry as a stream (see kZipStream); null, with why, when it is
  // missing, encrypted or declared larger than maxBytes. A reader that
  // refuses what it reads before the bound with a better reason asks for
  // the bound on what is read only (anyDeclaredSize).
  std::unique_ptr<kZipStream> Stream(const QString &name, qint64 maxBytes, qint64 maxRun, int maxDepth,
                                     QString &why, bool anyDeclaredSize = false) const;

 private:
  // The entry opened for reading after the checks both readers make.
  struct zip_file *OpenPart(const QString &name, qint64 maxBytes, QString &why) const;
  struct zip *zip_ = nullptr;
};
