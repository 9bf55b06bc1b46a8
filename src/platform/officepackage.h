#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

#include "kzippackage.h"

class QXmlStreamReader;

// The package layer of every Office file the program writes and reads:
// parts, content types, relationships and the document properties.

inline constexpr char kRelTypeBase[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct kPackageRelation {
  QString id;
  QString type;    // full type URI
  QString target;  // as written: relative to the source part, or an external address
  bool external = false;
};

// Built-in, extended and custom properties. Empty texts are not written.
struct kPackageProperties {
  QString title, subject, creator, keywords, description, category;  // core
  QString manager, company;                                           // extended
  QList<QPair<QString, QString>> custom;                              // name, text value
};

// A part's bytes kept in a temporary file until the package is written, so
// a document holding many pictures does not hold them all in memory. The
// file goes away with the last reference.
class kSpooledFile {
 public:
  static std::shared_ptr<const kSpooledFile> Keep(const QByteArray &bytes, QString &why);
  // Takes the file itself (moved into the spool, as Keep would have written
  // it); null when it cannot be moved, the file left where it was.
  static std::shared_ptr<const kSpooledFile> Adopt(const QString &path, qint64 size);
  ~kSpooledFile();
  const QString &Path() const { return path_; }
  qint64 Size() const { return size_; }
  kSpooledFile(const kSpooledFile &) = delete;
  kSpooledFile &operator=(const kSpooledFile &) = delete;

 private:
  friend class kSpoolWriter;
  kSpooledFile() = default;
  QString path_;
  qint64 size_ = 0;
};

// A part too large to hold whole, written into a spooled file chunk by
// chunk as it is made.
class kSpoolWriter {
 public:
  kSpoolWriter();
  ~kSpoolWriter();
  // False (why set) when the temporary folder cannot be written.
  bool Open(QString &why);
  bool Append(const char *data, qint64 size);
  // What was appended so far.
  qint64 Size() const { return size_; }
  // Bytes appended earlier, read back while appending goes on; false when
  // they cannot be read.
  bool ReadBack(qint64 offset, qint64 size, QByteArray &out) const;
  // The file with all that was appended; null (why set) when a write failed.
  std::shared_ptr<const kSpooledFile> Finish(QString &why);

 private:
  std::unique_ptr<class QTemporaryFile> file_;
  qint64 size_ = 0;
  bool failed_ = false;
};

// A part made chunk by chunk while the package is written, so that the
// whole of a large generated part is never held: each read gives the next
// bytes, Restart starts it over. A produced part is never empty.
class kPartProducer {
 public:
  virtual ~kPartProducer() = default;
  virtual void Restart() = 0;
  // Up to `room` next bytes into `to`; 0 at the end.
  virtual qint64 Read(char *to, qint64 room) = 0;
};

// A package being written. Parts keep the order they were added in, and
// every entry carries one fixed time, so the same content gives the same
// bytes.
class kPackageWriter {
 public:
  void AddDefault(const QString &extension, const QString &contentType);
  void AddPart(const QString &name, const QString &contentType, const QByteArray &data);
  // A part read from its spooled file only while the package is written.
  void AddFilePart(const QString &name, const QString &contentType, std::shared_ptr<const kSpooledFile> file);
  // A part produced only while the package is written; the archive's entry
  // is the one its bytes added whole would give.
  void AddProducedPart(const QString &name, const QString &contentType, std::shared_ptr<kPartProducer> producer);
  // sourcePart empty: the package's own relationships.
  void AddRelation(const QString &sourcePart, const kPackageRelation &relation);
  kPackageProperties properties;

  // The package's bytes, parts in their fixed order: content types, the
  // package relationships, the parts, their relationships, the properties.
  QByteArray Build(QString &why) const;
  // Writes to a temporary file in the target's folder and renames it over
  // the target when complete: on failure no partial file is left and an
  // earlier file stays as it was. The package is never held whole in memory.
  bool Save(const QString &path, QString &why) const;

 private:
  struct Part {
    QString name, contentType;
    QByteArray data;
    std::shared_ptr<const kSpooledFile> file;
    std::shared_ptr<kPartProducer> producer;
  };
  struct Entry {
    QString name;
    QByteArray data;
    std::shared_ptr<const kSpooledFile> file;
    std::shared_ptr<kPartProducer> producer;
  };
  QList<Entry> Entries() const;
  static bool AddEntries(struct zip *z, const QList<Entry> &entries);
  QList<Part> parts_;
  QList<QPair<QString, QString>> defaults_;
  QList<QPair<QString, QList<kPackageRelation>>> relations_;
};

// Text as XML 1.0 can hold it: controls other than TAB, LF and CR and lone
// surrogate halves are dropped.
QString XmlSafeText(const QString &text);
// The first `length` UTF-16 units of the text, one fewer when the cut would
// split a surrogate pair.
QString CutWithoutSplitting(const QString &text, qsizetype length);

// Writes a file's bytes to a temporary name in its folder and renames it
// over the target when complete.
bool WriteFileReplacing(const QString &path, const QByteArray &bytes, QString &why);

// The hidden temporary a save writes beside its target before the rename:
// ".<name>.zorv-<machine>-<pid>-XXXXXX.tmp" (the machine and process id tell
// a leftover of a killed run from a save under way), and the part before
// ".zorv-".
QString HiddenTemporaryTemplate(const QString &targetPath);
QString HiddenTemporaryPrefix(const QString &targetPath);

// Relationship and content type parts are two levels deep; a few more
// leave room for markup-compatibility wrappers.
inline constexpr int kPackageListXmlDepth = 8;

// A package being read, with every read bounded.
class kPackageReader {
 public:
  bool Open(const QString &path, qint64 maxEntries, QString &why) { return zip_.Open(path, maxEntries, why); }
  bool Has(const QString &name) const { return zip_.Has(name); }
  bool Part(const QString &name, qint64 maxBytes, QByteArray &data, QString &why) const
  {
    return zip_.Read(name, maxBytes, data, why);
  }
  // An XML part, refused (why naming it) when the markup scan refuses it:
  // elements nested deeper than maxDepth, a tag of more attributes or
  // namespaces than a part holds, a document type, a declaration outside
  // its grammar or naming an encoding its bytes contradict or that cannot
  // be decoded. data is the text the scan saw, as UTF-8 and said to be:
  // every part a reader parses comes through here or PartStream.
  bool XmlPart(const QString &name, qint64 maxBytes, int maxDepth, QByteArray &data, QString &why) const
  {
    return zip_.Read(name, maxBytes, data, why, maxDepth);
  }
  // The part as a bounded stream (kZipStream); null, with why, when it
  // cannot be read.
  std::unique_ptr<kZipStream> PartStream(const QString &name, qint64 maxBytes, qint64 maxRun, int maxDepth,
                                         QString &why, bool anyDeclaredSize = false) const
  {
    return zip_.Stream(name, maxBytes, maxRun, maxDepth, why, anyDeclaredSize);
  }
  // The relationships of a part (sourcePart empty: of the package), keyed by
  // id, internal targets resolved to part names inside the package. A
  // missing relationship part is an error only when required. A target
  // outside the package is refused.
  bool ReadRelations(const QString &sourcePart, qint64 maxBytes, bool required,
                     QHash<QString, kPackageRelation> &out, QString &why) const;

  // A target resolved against the folder of its source part.
  static QString Resolve(const QString &sourcePart, const QString &target);
  // The relationship part of a part.
  static QString RelationsPartOf(const QString &sourcePart);

 private:
  kZipPackage zip_;
};

// Every token loop of a package reader goes through here; malformed XML
// is refused. Parts come through the markup scan (XmlPart, PartStream),
// which has refused any document type, and with it every entity
// declaration, before the reader sees it.
bool PackageXmlNext(QXmlStreamReader &x);
// True when the loop ended cleanly; otherwise false with why.
bool PackageXmlFinish(const QXmlStreamReader &x, const QString &part, QString &why);
