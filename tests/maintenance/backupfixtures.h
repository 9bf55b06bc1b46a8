#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>

#include "textcodec1252.h"

// Hand-made project backup files, built from the byte layout the writer
// follows, for the reader's tests.
namespace backupfixture {

inline const QString kSep = QString(QChar(0x00A4));

struct BackupLayout {
  QString version = QStringLiteral("4.93");  // empty: no version line
  QString separator = kSep;
  // Rows per section: project, groups (all rows), models, objects,
  // occurrences, connectors, connector occurrences, improvement projects;
  // -1 leaves the section out.
  std::array<int, 8> rows{1, 2, 1, 1, 1, 1, 1, 0};
  bool endLine = true;
  QString lineEnd = QStringLiteral("\r\n");
  // Lines put before the project section.
  int leadingLines = 0;
  bool groupFirst = false;
};

inline const std::array<const char *, 8> kMarkers{
    "<<HEADER_DATABASE>>",  "<<HEADER_GROUP>>",     "<<HEADER_MODEL>>",      "<<HEADER_OBJECT>>",
    "<<HEADER_OBJECTOCC>>", "<<HEADER_CONNECTOR>>", "<<HEADER_CONNECTOROCC>>", "<<HEADER_PROJECT>>"};
inline const std::array<const char *, 8> kKeys{"DatabaseID", "GroupID",     "ModelID",        "ObjectID",
                                               "ObjectOccID", "ConnectorID", "ConnectorOccID", "ProjectID"};

inline QString Text(const BackupLayout &layout)
{
  const QString &s = layout.separator;
  const QString &e = layout.lineEnd;
  QString out;
  if (!layout.version.isEmpty())
    out += QStringLiteral("<<BACKUP FILE FOR ZORV VERSION ") + layout.version + QStringLiteral(">>") + e + e;
  for (int i = 0; i < layout.leadingLines; ++i)
    out += QStringLiteral("filler line %1").arg(i) + e;
  const auto section = [&](int k) {
    if (layout.rows[size_t(k)] < 0)
      return;
    if (k == 4)
      out += QStringLiteral("\n") + e;
    out += QLatin1String(kMarkers[size_t(k)]) + e;
    out += QLatin1String(kKeys[size_t(k)]) + s + QStringLiteral("Name") + s +
           QStringLiteral("CreationDate") + s + QStringLiteral("SizeX") + s + e;
    for (int r = 0; r < layout.rows[size_t(k)]; ++r)
      out += QStringLiteral("'%1{%2}'").arg(QLatin1Char("DGMOSCDP"[k])).arg(r) + s +
             QStringLiteral("'Nome %1'").arg(r) + s + QStringLiteral("'25/12/2019 10:30:00'") + s +
             QStringLiteral("1,5") + s + e;
    out += QStringLiteral(" ") + e;
  };
  if (layout.groupFirst)
    section(1);
  for (int k = 0; k < 8; ++k)
    if (!(layout.groupFirst && k == 1))
      section(k);
  if (layout.endLine) {
    out += QStringLiteral("\n") + e;
    out += QStringLiteral("<<END_OF_FILE>>\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n") + e;
  }
  return out;
}

// 1 UTF-8 with its mark, 0 code page 1252, 2 UTF-16LE with its mark.
inline QByteArray Bytes(const QString &text, int encoding = 1)
{
  if (encoding == 0)
    return UnicodeToCp1252(text);
  if (encoding == 2) {
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
      out.append(char(c.unicode() & 0xFF));
      out.append(char(c.unicode() >> 8));
    }
    return out;
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

inline bool Save(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Texts a table dump cannot hold as they are: double quotes, tabs, line
// ends of every kind, every control character, runs of blanks, "¤", the
// line markers typed as text, blanks at the ends, the empty text, 4-byte
// characters (and the quotes and commas that always travelled).
inline QStringList LostTexts()
{
  QString controls;
  for (char16_t c = 1; c <= 31; ++c)
    controls += QChar(c);
  return {QString::fromUtf8("Disse \"sim\"\tno  meio   fim"),
          QStringLiteral("\""),
          QStringLiteral("a\tb\vc\fd"),
          QStringLiteral("cr\rfim"),
          QStringLiteral("lf\nfim"),
          QStringLiteral("crlf\r\nfim"),
          QStringLiteral("lfcr\n\rfim"),
          controls,
          QStringLiteral("a  b"),
          QStringLiteral("a   b"),
          QStringLiteral("a    b"),
          QStringLiteral("a     b"),
          QStringLiteral("a      b"),
          QString::fromUtf8("¤"),
          QString::fromUtf8("x ¤ y"),
          QStringLiteral("<<CL>>"),
          QStringLiteral("<<CR>>"),
          QStringLiteral("<<LF>>"),
          QStringLiteral("a<<LF>>b<<CR>>c<<CL>>d"),
          QStringLiteral("  antes"),
          QStringLiteral("depois  "),
          QStringLiteral(" um "),
          QStringLiteral("  "),
          QStringLiteral(""),
          QString::fromUtf8("🚀 𝄞 😀"),
          QString::fromUtf8("O'Brien 1,5 ção")};
}

// Texts that begin with U+FEFF, as a cell pasted from a file with a
// byte-order mark gives them: SQLite once took that character for a mark
// and dropped it, and a decoder of the dump's exact texts did too. Every
// text the dump loses, once behind one mark and once behind two.
inline QStringList MarkedTexts()
{
  const QChar mark(0xFEFF);
  QStringList out{mark + QString::fromUtf8("Marca no início"), QString(mark),
                  QString(mark) + mark + QStringLiteral("dupla")};
  for (const QString &prefix : QStringList{QString(mark), QString(mark) + mark})
    for (const QString &text : LostTexts())
      if (!out.contains(prefix + text))
        out << prefix + text;
  return out;
}

}  // namespace backupfixture
