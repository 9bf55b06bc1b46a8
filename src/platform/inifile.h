#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A small ini (profile) file: "[section]" lines open sections, "key=value"
// lines hold values. Section and key names are kept byte for byte as given
// (no escaping of "\", "/", "<" or "."), and compared without regard to
// letter case. The file is UTF-8; lines this class does not understand are
// kept untouched when it writes the file back.
class IniFile {
 public:
  explicit IniFile(QString path);

  // Reads the file. A missing file is an empty store (true); false when the
  // file exists but cannot be read.
  bool Load();
  // Writes the whole file atomically. A new file is created readable and
  // writable by its owner only.
  bool Save() const;

  const QString &Path() const { return path_; }

  // True and the value when the key exists in the section.
  bool Read(const QString &section, const QString &key, QString *value) const;
  // Replaces or adds the value; false (and nothing changed) when the
  // section, key or value cannot be stored in the format.
  bool Write(const QString &section, const QString &key, const QString &value);
  // True when the file was read as Save writes it and the key's line is
  // already what Write makes of the value: saving would change no byte.
  bool Holds(const QString &section, const QString &key, const QString &value) const;
  bool HasSection(const QString &section) const;
  // Adds an empty section unless it exists; false when the name cannot be stored.
  bool AddSection(const QString &section);
  QList<QString> SectionNames() const;

  static bool IsStorableSection(const QString &section);
  static bool IsStorableKey(const QString &key);
  static bool IsStorableValue(const QString &value);

 private:
  struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;   // section or key name, trimmed
    QString value;  // key lines only
  };
  static Parsed ParseLine(const QByteArray &line);
  // Index of the line holding the key in the first section of that name
  // that has it, or -1.
  qsizetype FindKeyLine(const QString &section, const QString &key) const;
  qsizetype FindSectionLine(const QString &section) const;

  QString path_;
  QList<QByteArray> lines_;  // without their line endings
  bool asSaved_ = false;     // the file read holds exactly what Save writes
};
