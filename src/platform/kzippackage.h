#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

// The attributes of the XML tag being read, fed byte by byte. An XML reader
// compares each attribute of a tag with those before it, so a tag of
// thousands of them costs seconds in a few kilobytes: past kMax the bytes
// are refused.
struct kTagAttributeCount {
  static constexpr int kMax = 256;
  bool inTag = false;
  char quote = 0;  // inside a quoted value
  int attributes = 0;
  // False once the tag holds more than kMax attributes.
  bool Feed(char c)
  {
    if (c == '<') {
      inTag = true;
      quote = 0;
      attributes = 0;
      return true;
    }
    if (!inTag)
      return true;
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      return true;
    }
    if (c == '"' || c == '\'')
      quote = c;
    else if (c == '>')
      inTag = false;
    else if (c == '=')
      return ++attributes <= kMax;
    return true;
  }
};

// One entry of an open zip container read as a stream, with the bounds of
// kZipPackage::Read, so that a large entry is never held whole. With
// maxRun > 0 it also ends at a run of more than maxRun bytes without a '<':
// an XML reader then never gathers one huge text or tag, nor a tag of more
// attributes than kTagAttributeCount takes. The stream ends early (as a truncated
// entry) at any fault; Fault says which.
class kZipStream : public QIODevice {
 public:
  enum class Fault { None, TooLarge, RunTooLong, TooManyAttributes, Damaged };
  kZipStream(struct zip_file *file, qint64 maxBytes, qint64 maxRun);
  ~kZipStream() override;
  bool isSequential() const override { return true; }
  bool atEnd() const override { return ended_; }
  qint64 bytesAvailable() const override { return QIODevice::bytesAvailable(); }
  Fault LastFault() const { return fault_; }
  // Decompressed bytes given to the reader so far.
  qint64 BytesRead() const { return read_; }

 protected:
  qint64 readData(char *data, qint64 maxSize) override;
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  struct zip_file *file_;
  qint64 maxBytes_, maxRun_;
  qint64 read_ = 0, run_ = 0;
  kTagAttributeCount tag_;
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
  // larger than maxBytes once decompressed.
  bool Read(const QString &name, qint64 maxBytes, QByteArray &data, QString &why) const;
  // The entry as a stream (see kZipStream); null, with why, when it is
  // missing, encrypted or declared larger than maxBytes. A reader that may
  // stop early asks for the bound on what is read only (anyDeclaredSize).
  std::unique_ptr<kZipStream> Stream(const QString &name, qint64 maxBytes, qint64 maxRun, QString &why,
                                     bool anyDeclaredSize = false) const;

 private:
  // The entry opened for reading after the checks both readers make.
  struct zip_file *OpenPart(const QString &name, qint64 maxBytes, QString &why) const;
  struct zip *zip_ = nullptr;
};
