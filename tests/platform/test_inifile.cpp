/*
 * Runs IniFile on real files in temporary folders and checks what it parses as well as the exact
 * bytes and access rights it leaves on disk. Input goes in as raw bytes through WriteRaw, passes
 * through Load, Write and Save, and is compared through ReadAll or Read. In the tests that save,
 * Load comes first, because Save writes the loaded lines back together with the changed ones.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "inifile.h"
#include "testsupport.h"

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteRaw(const QString &path, const QByteArray &bytes)
{
  // The QFile closes and flushes when it goes out of scope, so the bytes are on disk before the
  // caller loads them.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QString Read(const IniFile &ini, const QString &section, const QString &key)
{
  // The marker survives when the key is not found, which keeps a missing key apart from an empty
  // value.
  QString v = QStringLiteral("<none>");
  ini.Read(section, key, &v);
  return v;
}

}  // namespace

TEST(IniFile, ReadsProfileFilesWrittenByOthers)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("ini")) + "/other.ini";
  WriteRaw(path, "\xEF\xBB\xBF[First]\r\nA=1\r\n  b  =  two words  \r\nQ=\"  padded \"\r\n"
                 "Eq=x=y\r\n[ second ]\r\nA=s\r\n[First]\r\nLate=yes\r\nA=ignored\r\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(Read(ini, "First", "A"), QStringLiteral("1"));
  EXPECT_EQ(Read(ini, "FIRST", "B"), QStringLiteral("two words"));
  // Quotes protect outer blanks and are removed on reading; the unquoted value of b is trimmed.
  EXPECT_EQ(Read(ini, "First", "Q"), QStringLiteral("  padded "));
  // Only the first equals sign splits the line.
  EXPECT_EQ(Read(ini, "First", "Eq"), QStringLiteral("x=y"));
  EXPECT_EQ(Read(ini, "second", "A"), QStringLiteral("s"));
  // A section that appears twice is searched in order: the first key wins.
  EXPECT_EQ(Read(ini, "First", "Late"), QStringLiteral("yes"));
  EXPECT_EQ(Read(ini, "Missing", "A"), QStringLiteral("<none>"));
  // There is one name per header line, in file order and trimmed, so First is listed twice.
  EXPECT_EQ(ini.SectionNames(), (QList<QString>{"First", "second", "First"}));
}

TEST(IniFile, WritingChangesOnlyTheLineItMustAndKeepsTheRest)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("ini")) + "/keep.ini";
  // The byte C3 starts a two-byte UTF-8 sequence that "(" cannot continue. Decoding and
  // re-encoding this line would alter it, so it must be kept as raw bytes.
  const QByteArray before("; comment\n[A]\nx=1\ny=2\n\n[B]\nz=3\n\xC3(bad utf-8 line\n");
  WriteRaw(path, before);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
  IniFile ini(path);
  ASSERT_TRUE(ini.Load());
  // Names match without regard to case: x=1 becomes X=10 in the caller's spelling, while the
  // header stays [A].
  ASSERT_TRUE(ini.Write("a", "X", "10"));
  // A new key goes after the section's last key, y=2, and before the blank line that separates the
  // sections.
  ASSERT_TRUE(ini.Write("A", "new", "n"));
  ASSERT_TRUE(ini.Write("C", "w", "4"));
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(ReadAll(path), QByteArray("; comment\n[A]\nX=10\ny=2\nnew=n\n\n[B]\nz=3\n"
                                      "\xC3(bad utf-8 line\n\n[C]\nw=4\n"));
  // The file holds secrets: an existing file with wider rights ends owner only.
  EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(IniFile, AFileOpenToOthersIsNarrowedWhenReadAndWhenWritten)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("ini")) + "/wide.ini";
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // The round without a save shows that Load alone narrows the rights. The rights must be widened
  // again in each round, since the one before narrowed them.
  for (const bool save : {false, true}) {
    WriteRaw(path, "[Repository]\nTypeCode=11\n");
    ASSERT_TRUE(QFile::setPermissions(path, owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther));
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    if (save) {
      ASSERT_TRUE(ini.Write("Repository", "TypeCode", "51"));
      ASSERT_TRUE(ini.Save());
    }
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner) << save;
    EXPECT_EQ(Read(ini, "Repository", "TypeCode"), QLatin1String(save ? "51" : "11"));
  }
}

TEST(IniFile, NewFileIsForItsOwnerOnly)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("ini")) + "/sub/dir/new.ini";
  IniFile ini(path);
  // A missing file loads as an empty one. Nothing here creates sub/dir, so Save has to.
  ASSERT_TRUE(ini.Load());
  ASSERT_TRUE(ini.AddSection("Xpdl\\"));
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(QFile::permissions(path),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser);
  EXPECT_EQ(ReadAll(path), QByteArray("[Xpdl\\]\n"));
}

TEST(IniFile, EveryStorableValueRoundTrips)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("ini")) + "/values.ini";
  // Written bare, a single blank would be trimmed away and a pair of quotes would read back as
  // empty, so such values need quoting of their own.
  const QStringList values = {QString(),        QStringLiteral(" "),     QStringLiteral("\"\""),
                              QStringLiteral("\"a"), QStringLiteral("a\""), QStringLiteral(" \"x\" "),
                              QStringLiteral("[x]"), QStringLiteral(";x"),  QStringLiteral("ção€\t1")};
  for (const QString &v : values) {
    IniFile w(path);
    ASSERT_TRUE(w.Load());
    ASSERT_TRUE(w.Write("S", "K", v));
    ASSERT_TRUE(w.Save());
    // A second object makes sure the value comes from the disk and not from the writer's memory.
    IniFile r(path);
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(Read(r, "S", "K"), v) << v.toStdString();
  }
}

TEST(IniFile, NamesThatCannotBeStoredAreRefused)
{
  IniFile ini(zorvtest::MakeTempDir(QStringLiteral("ini")) + "/names.ini");
  // Each of these would read back as something else: a=b with value v, for example, would become
  // key a with value b=v.
  for (const QString &key : {QString(), QStringLiteral("  "), QStringLiteral("a=b"),
                             QStringLiteral("[k"), QStringLiteral(";k"), QStringLiteral("#k"),
                             QStringLiteral("a\nb")})
    EXPECT_FALSE(ini.Write("S", key, "v")) << key.toStdString();
  for (const QString &section : {QString(), QStringLiteral("a]b"), QStringLiteral("a\rb")})
    EXPECT_FALSE(ini.Write(section, "k", "v")) << section.toStdString();
  // A refused key must not leave its section S behind either.
  EXPECT_TRUE(ini.SectionNames().isEmpty());
}

TEST(IniFile, UnreadableFileFailsToLoad)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("ini"));
  IniFile folder(dir);
  EXPECT_FALSE(folder.Load());
  IniFile missing(dir + "/missing.ini");
  EXPECT_TRUE(missing.Load());
  // Loading a missing file must not create it.
  EXPECT_FALSE(QFile::exists(dir + "/missing.ini"));
}
