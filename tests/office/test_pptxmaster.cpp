// Masters from outside: damaged, hostile and foreign files fall back to our
// design with the warning and one line saying why; nothing past the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>

#include "../reports/reporttestdb.h"
#include "formexportpowerpoint.h"
#include "hostilexml.h"
#include "kclasscertifyuser.h"
#include "kclassmspowerpoint.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "officeconvert.h"
#include "pptxdocument.h"
#include "pptxmastersession.h"
#include "pptxread.h"
#include "testsupport.h"
#include "xlsxfixtures.h"
#include "zodov_functions_settings.h"

namespace {

using dlgtest::Backend;
using xlsxfixture::Parts;

// Hands back the whole file in memory, so that mutants can be cut from the bytes of a master as
// saved. A file that cannot be opened comes back as an empty array and records no failure here.
QByteArray FileBytes(const QString &path)
{
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Replaces the file whole: a mutant shorter than the one written before it at the same path leaves
// no tail of the older bytes behind. ASSERT_TRUE needs a function returning void, and its failure
// leaves only this helper; the calling test goes on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Builds the master with the application's own writer instead of a stored fixture, so it follows
// whatever that writer produces now. The folder must end in a slash, as the file name is joined to
// it directly. The function returns a value, so its checks are EXPECT and a failed step still
// reaches the return.
QString GoodMaster(const QString &folder)
{
  kClassMSPowerPoint ppt;
  EXPECT_TRUE(ppt.StartApplication(false));
  EXPECT_TRUE(ppt.NewPresentation());
  // The slides are titled "Antigo 0" and "Antigo 1"; the LibreOffice test later looks for "Antigo"
  // to tell whether old slides came along with the master.
  for (int i = 0; i < 2; ++i)
    ppt.AddTitleSlide(QStringLiteral("Antigo %1").arg(i), QStringLiteral("x"), QString(), -1);
  const QString path = folder + QStringLiteral("good.pptx");
  EXPECT_TRUE(ppt.SavePresentationAs(path));
  return path;
}

// Gives a reference into the list itself, so edits through it change the package to be written.
// Use it before anything is appended to the list, which may move the parts. When a name occurs
// twice the first one is given.
QByteArray &PartOf(Parts &parts, const QString &name)
{
  for (auto &p : parts)
    if (p.first == name)
      return p.second;
  // A missing part is recorded as a failure, yet the caller still gets something it can edit. It
  // is static because the reference has to outlive this call.
  static QByteArray none;
  ADD_FAILURE() << "no part " << name.toStdString();
  return none;
}

TEST(PptxMaster, HostileAndForeignFilesAreRefusedWithAReason)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("pptxmaster")) + QLatin1Char('/');
  const QString good = GoodMaster(folder);
  const Parts base = xlsxfixture::ReadZip(good);
  // With no parts to start from, the changes below would have nothing to act on, and an empty
  // package would be refused for the wrong reason.
  ASSERT_FALSE(base.isEmpty());
  const QString main = QStringLiteral("ppt/presentation.xml");
  const QString layoutRels = QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels");
  const QString ct = QStringLiteral("[Content_Types].xml");
  // Each case either changes a copy of the good package or, when its change is null, gives the raw
  // bytes of the file. The changes capture the part names by reference, so they can run only
  // inside this test.
  const struct {
    const char *name;
    std::function<void(Parts &)> change;
    QByteArray raw;  // the file's bytes instead of a package
  } cases[] = {
      {"text renamed", nullptr, QByteArray("apenas um texto\n")},
      {"ppt", nullptr, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')},
      {"dtd", [&](Parts &p) { PartOf(p, main).replace("<p:presentation", "<!DOCTYPE p [<!ENTITY x \"y\">]><p:presentation"); }, {}},
      {"layout missing",
       [&](Parts &p) { PartOf(p, layoutRels).replace("slideLayout2.xml", "slideLayout9.xml"); }, {}},
      {"outside", [&](Parts &p) { PartOf(p, layoutRels).replace("../slideLayouts/slideLayout2.xml", "../../../etc/x.xml"); }, {}},
      {"macro enabled",
       [&](Parts &p) {
         // Only the declared type changes. The parts and the .pptx ending stay as they were, so
         // the refusal has to come from reading the content types.
         PartOf(p, ct).replace("presentationml.presentation.main+xml", "ms-powerpoint.presentation.macroEnabled.main+xml");
       }, {}},
      {"inflates past bound",
       [&](Parts &p) { PartOf(p, QStringLiteral("ppt/theme/theme1.xml")) = QByteArray(20 * 1024 * 1024, ' '); }, {}},
      {"thousands of entries",
       [&](Parts &p) {
         // Five thousand entries of one byte hold only 5,000 bytes of content, so this case leans
         // on the number of entries and not on their size.
         for (int i = 0; i < 5000; ++i)
           p.append({QStringLiteral("extra/e%1.bin").arg(i), QByteArray("x")});
       }, {}},
      {"no master", [&](Parts &p) { PartOf(p, QStringLiteral("ppt/_rels/presentation.xml.rels")).replace("slideMaster", "slideMasterX"); }, {}},
      {"repeated part", [&](Parts &p) { p.append(p.at(3)); }, {}},
  };
  for (const auto &c : cases) {
    const QString path = folder + QString::fromLatin1(c.name).replace(' ', '-') + QStringLiteral(".pptx");
    if (c.change) {
      // A fresh copy for each case keeps one case's damage out of the next.
      Parts parts = base;
      c.change(parts);
      // Only the repeated part may fail to be written, and the case is then passed over if no file
      // was left. For the others a failed write ends the test, since a missing file would be
      // refused too and look like a pass.
      ASSERT_TRUE(xlsxfixture::WriteZip(path, parts) || QString::fromLatin1(c.name) == "repeated part") << c.name;
      if (!QFileInfo::exists(path))
        continue;  // the zip library refuses the same name twice
    } else {
      WriteBytes(path, c.raw);
    }
    // A new document for each file, so FromMaster cannot answer from an earlier load. The reason
    // must be a single line because the export warning shows it as its last line.
    kPptxPresentation doc;
    QString why;
    EXPECT_FALSE(doc.LoadMaster(path, why)) << c.name;
    EXPECT_FALSE(why.isEmpty()) << c.name;
    EXPECT_FALSE(why.contains('\n')) << c.name;
    EXPECT_FALSE(doc.FromMaster()) << c.name;
  }
  // The untouched package is taken.
  kPptxPresentation doc;
  // The counterpart of the refusals: a loader that turned everything away would pass all the cases
  // above and fail here.
  QString why;
  EXPECT_TRUE(doc.LoadMaster(good, why)) << why.toStdString();
}

// Gives these tests a suite name of their own, which the instantiation at the end of the file
// fills with its backend.
class PptxMasterRuns : public pptxmastertest::MasterRuns {};

// Truncated, byte-flipped, repeated and dropped spans through the command:
// every run ends with a readable presentation, with the master or with the
// warning and our design, never a crash.
TEST_P(PptxMasterRuns, MutatedMastersThroughTheWholeCommand)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("pptxmut")) + QLatin1Char('/');
  const QByteArray good = FileBytes(GoodMaster(folder));
  const QString master = folder + QStringLiteral("mut.pptx");
  // The form is opened once, on an intact master. After that only the file under the same path
  // changes, so each run of the command has to read it anew.
  WriteBytes(master, good);
  TfrmExportPowerpoint &form = ShownWithMaster(folder, master);
  QList<QByteArray> mutants;
  const int n = int(good.size());
  // Sixteen cuts at even steps that never reach the full length: a file of 17,000 bytes gives
  // lengths from 1,000 to 16,000.
  for (int i = 1; i <= 16; ++i)
    mutants.append(good.left(n * i / 17));
  // Twenty-four places from the first byte (i = 0) to the last (i = 23 gives n - 1). The XOR mask
  // is not zero, so the byte is sure to change.
  for (int i = 0; i < 24; ++i) {
    QByteArray m = good;
    const int at = (n - 1) * i / 23;
    m[at] = char(m[at] ^ 0x5A);
    mutants.append(m);
  }
  // Six places from the start to five sixths of the file, each giving two mutants: 200 bytes
  // repeated on the spot, and 200 bytes taken out.
  for (int i = 0; i < 6; ++i) {
    const int at = n * i / 6;
    QByteArray rep = good;
    rep.insert(at, good.mid(at, 200));
    mutants.append(rep);
    QByteArray drop = good;
    drop.remove(at, 200);
    mutants.append(drop);
  }
  int warned = 0, used = 0;
  for (int i = 0; i < mutants.size(); ++i) {
    WriteBytes(master, mutants[i]);
    // A run that fell back leaves the default choice checked, so the existing master has to be
    // chosen again or the next mutant would not be tried at all. The log is emptied so that the
    // counts belong to this run alone.
    form.rdbMasterExisting->setChecked(true);
    zorvtest::MessageLog().clear();
    form.actSaveExecute();
    int warnings = 0, successes = 0;
    for (const MsgRequest &r : zorvtest::MessageLog()) {
      warnings += r.kind == MsgKind::Warning && r.text.contains("encontrar master do Powerpoint");
      successes += r.kind == MsgKind::Info && r.text.contains("foi criada com sucesso");
    }
    // A damaged master must not cost the user the presentation: success is told exactly once, with
    // or without the warning. The counts are asserted because the sums below take a warning count
    // of 0 or 1.
    ASSERT_EQ(successes, 1) << i;
    ASSERT_LE(warnings, 1) << i;
    warned += warnings;
    used += 1 - warnings;
    // The form's choice must agree with what was told: it moves to the default master exactly when
    // the warning was given.
    EXPECT_EQ(form.rdbMasterDefault->isChecked(), warnings == 1) << i;
    const pptxtest::Deck d = pptxtest::Read(form.CreatedFile());
    ASSERT_TRUE(d.ok) << i << d.why.toStdString();
    EXPECT_EQ(d.slides.size(), 1) << i;
    // The text is the same whichever master was used, so one expectation serves both outcomes.
    EXPECT_EQ(d.slides.first().AllText(), QStringLiteral("Norte|SOMENTE MODELO SELECIONADO|Alfa")) << i;
  }
  // Every truncation at least is refused.
  EXPECT_GE(warned, 16);
  // Sixteen cuts, 24 flipped bytes and 12 repeated or dropped spans make 52 mutants, each adding
  // one to either count.
  EXPECT_EQ(warned + used, int(mutants.size()));
}

// Masters within every byte bound whose markup would hold the reader
// (levels, a tag of many attributes, namespaces in force past the bound, a
// document type, a declaration naming UTF-16 in ASCII), or whose slide
// master changed after it was written, through the command:
// the warning's last line says why and the presentation takes our design.
// A master whose comments, instructions and CDATA sections hold what a tag
// may not, and whose slide master nests as deep as the reader takes, is
// used as it is.
TEST_P(PptxMasterRuns, DeepOrWideMarkupFallsBackToOurDesignWithTheReason)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("pptxbounds")) + QLatin1Char('/');
  const QString slideMaster = QStringLiteral("ppt/slideMasters/slideMaster1.xml");
  // The master's own slide master is known in what is written by a mark.
  Parts base = xlsxfixture::ReadZip(GoodMaster(folder));
  ASSERT_FALSE(base.isEmpty());
  PartOf(base, slideMaster).replace("</p:sldMaster>", "<!-- marca do master --></p:sldMaster>");
  const QString master = folder + QStringLiteral("limites.pptx");
  ASSERT_TRUE(xlsxfixture::WriteZip(master, base));
  TfrmExportPowerpoint &form = ShownWithMaster(folder, master);
  const QString deep = QStringLiteral("A parte tem elementos aninhados em mais de %1 níveis: ");
  const QString wide = QStringLiteral("A parte tem uma marcação com atributos demais: ");
  // Makes a change that puts the payload before the first occurrence of a text, such as just
  // inside the closing tag of the root. The captures are copies because the change runs long after
  // the arguments of this call are gone.
  const auto insert = [](const QString &part, const QByteArray &before, const QByteArray &payload) {
    return [=](Parts &p) {
      QByteArray &bytes = PartOf(p, part);
      bytes.insert(bytes.indexOf(before), payload);
    };
  };
  const struct {
    const char *what;
    std::function<void(Parts &)> change;  // null: the slide master changed under its old checksum
    QString reason;                       // empty: the master is used
  } cases[] = {
      {"256,000 levels in the slide master, each declaring a prefix",
       insert(slideMaster, "</p:sldMaster>", hostilexml::PrefixedLevels(256'000)), deep.arg(kPptxMaxXmlDepth) + slideMaster},
      {"one tag of 100,000 attributes in the slide master",
       insert(slideMaster, "</p:sldMaster>", hostilexml::Attributes(100'000)), wide + slideMaster},
      {"levels in the presentation part",
       insert(QStringLiteral("ppt/presentation.xml"), "</p:presentation>", hostilexml::PlainLevels(1000)),
       deep.arg(kPptxMaxXmlDepth) + QStringLiteral("ppt/presentation.xml")},
      {"levels in the content types",
       insert(QStringLiteral("[Content_Types].xml"), "</Types>", hostilexml::PlainLevels(10)),
       deep.arg(kPackageListXmlDepth) + QStringLiteral("[Content_Types].xml")},
      {"the slide master declared UTF-16 in ASCII, 200 levels in it read from twice the declaration on",
       [&](Parts &p) {
         // The levels go in while the part is still plain UTF-8 text; the conversion then takes
         // the whole part and its result replaces the bytes.
         QByteArray &bytes = PartOf(p, slideMaster);
         bytes.replace("</p:sldMaster>", QByteArray(hostilexml::PlainLevels(200) + "</p:sldMaster>"));
         bytes = hostilexml::DeclaredUtf16(QString::fromUtf8(bytes));
       },
       QStringLiteral("A parte declara a codificação \"UTF-16\", que não é a dos seus bytes: ") + slideMaster},
      {"257 namespace declarations in force in the slide master",
       insert(slideMaster, "</p:sldMaster>", hostilexml::NamespaceLevels(2, 128, "<e xmlns:m=\"urn:m\"/>")),
       QStringLiteral("A parte tem mais de 256 declarações de espaço de nomes em vigor num elemento: ") + slideMaster},
      {"an internal entity cited in the slide master",
       [&](Parts &p) {
         // A document type has to stand before the root element, hence the insertion at the
         // opening tag. The entity is then cited in an attribute, but the expected reason names
         // the declaration, not the citation.
         QByteArray &bytes = PartOf(p, slideMaster);
         bytes.insert(bytes.indexOf("<p:sldMaster"), "<!DOCTYPE p:sldMaster [<!ENTITY e \"Mestre\">]>");
         bytes.replace("<p:cSld>", "<p:cSld name=\"&e;\">");
       },
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: ") + slideMaster},
      {"the slide master typed without \"+xml\", with a document type",
       [&](Parts &p) {
         // With "+xml" gone from the declared type the same reason is still expected, so the check
         // for a document type cannot depend on that ending.
         PartOf(p, QStringLiteral("[Content_Types].xml"))
             .replace("presentationml.slideMaster+xml", "presentationml.slideMaster");
         QByteArray &bytes = PartOf(p, slideMaster);
         bytes.insert(bytes.indexOf("<p:sldMaster"), "<!DOCTYPE p:sldMaster [<!ENTITY e \"Mestre\">]>");
         bytes.replace("<p:cSld>", "<p:cSld name=\"&e;\">");
       },
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: ") + slideMaster},
      {"the slide master changed under its old checksum", nullptr,
       QStringLiteral("A parte está danificada: ") + slideMaster},
      {"comments, instructions and CDATA, and levels as deep as the reader takes",
       [&](Parts &p) {
         // 1,800 characters that look like 300 attributes, followed by loose delimiters. They hold
         // neither "--" nor "?>", so they end neither the comment nor the instruction they are put
         // in.
         const QByteArray equals = QByteArray("a=\"b\" ").repeated(300) + "> ' \" =";
         const QByteArray markup = "<!-- " + equals + " --><?outra " + equals + " ?>";
         // The markup goes before the last closing tag, inside the root, in the relationship parts
         // and content types too. It adds no nesting, so the lower depth bound of the content
         // types is not touched.
         for (auto &[name, bytes] : p)
           if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")))
             bytes.insert(bytes.lastIndexOf("</"), markup);
         // Below the slide master's root, as deep as the reader takes.
         insert(slideMaster, "</p:sldMaster>", hostilexml::PrefixedLevels(kPptxMaxXmlDepth - 1))(p);
       },
       {}},
  };
  // Owns its text, because the generated cases below come from a list that is gone once its loop
  // ends.
  struct Case {
    std::string what;
    std::function<void(Parts &)> change;
    QString reason;
  };
  std::vector<Case> all;
  for (const auto &c : cases)
    all.push_back({c.what, c.change, c.reason});
  // Declarations the XML reader would read otherwise than their grammar,
  // each before the slide master and levels in the encoding it would take.
  QByteArray levels = PartOf(base, slideMaster);
  // The 1,000 levels of the presentation part case already pass the same depth bound, so 3,000
  // would too. The reason expected is still the declaration, which must therefore be judged before
  // the depth.
  levels.replace("</p:sldMaster>", QByteArray(hostilexml::PlainLevels(3000) + "</p:sldMaster>"));
  for (const hostilexml::Misdeclared &m : hostilexml::MisdeclaredVariants(QString::fromUtf8(levels)))
    all.push_back({m.what, [&, bytes = m.bytes](Parts &p) { PartOf(p, slideMaster) = bytes; },
                   QStringLiteral("A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, "
                                  "nessa ordem, cada um uma vez e sem referências): ") +
                       slideMaster});
  for (const auto &c : all) {
    SCOPED_TRACE(c.what);
    Parts parts = base;
    if (c.change) {
      c.change(parts);
      ASSERT_TRUE(xlsxfixture::WriteZip(master, parts));
    } else {
      // The original bytes must be taken before the edit below, since GiveStaleChecksum needs them
      // after the changed package has been written.
      const QByteArray original = PartOf(parts, slideMaster);
      PartOf(parts, slideMaster).replace("<p:cSld>", "<p:cSld name=\"Mudado\">");
      ASSERT_TRUE(xlsxfixture::WriteZip(master, parts));
      ASSERT_TRUE(xlsxfixture::GiveStaleChecksum(master, slideMaster, original));
    }
    // The refused cases leave the default master checked, so the choice is made again before each
    // run.
    form.rdbMasterExisting->setChecked(true);
    zorvtest::MessageLog().clear();
    form.actSaveExecute();
    QStringList warnings;
    for (const MsgRequest &r : zorvtest::MessageLog())
      if (r.kind == MsgKind::Warning)
        warnings << r.text;
    const pptxtest::Deck d = pptxtest::Read(form.CreatedFile());
    ASSERT_TRUE(d.ok) << d.why.toStdString();
    EXPECT_EQ(d.slides.size(), 1);
    // The mark is looked for in all the parts written, so the test does not depend on the name the
    // slide master gets in the new file.
    const Parts written = xlsxfixture::ReadZip(form.CreatedFile());
    const bool fromMaster = std::any_of(written.cbegin(), written.cend(), [](const auto &p) {
      return p.second.contains("<!-- marca do master -->");
    });
    // An empty reason means the master must be used: no warning at all, and the mark present in
    // what was written.
    if (c.reason.isEmpty()) {
      EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
      EXPECT_TRUE(fromMaster);
      continue;
    }
    // These checks do not stop the test, so value(0) is used: it gives an empty string when there
    // was no warning, where indexing would go past the end.
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.value(0).contains(QStringLiteral("encontrar master do Powerpoint")));
    // The warning's lines are parted by CR LF, and the last one is a space followed by the reason
    // with the name of the part.
    EXPECT_EQ(warnings.value(0).split(QStringLiteral("\r\n")).last(), QStringLiteral(" ") + c.reason);
    EXPECT_TRUE(form.rdbMasterDefault->isChecked());
    EXPECT_FALSE(fromMaster);
  }
}

// A master made by LibreOffice from an .odp keeps its layouts and theme.
TEST_P(PptxMasterRuns, AMasterConvertedByLibreOffice)
{
  // The master goes from pptx to odp and back to pptx, then the presentation built on it goes to
  // pdf. Each conversion has a folder of its own, so the two pptx files of the same base name
  // cannot meet.
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("pptxlo")) + QLatin1Char('/');
  const QString good = GoodMaster(folder);
  QStringList outputs;
  QString message;
  const auto result = officetest::ConvertWithSoffice({good}, QStringLiteral("odp"),
                                                     zorvtest::MakeTempDir(QStringLiteral("pptxodp")), outputs, message);
  // Only the first conversion may skip the test. Once it has worked LibreOffice is known to be
  // there, and a later one that does not convert is a failure.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  QStringList back;
  ASSERT_EQ(officetest::ConvertWithSoffice(outputs, QStringLiteral("pptx"), zorvtest::MakeTempDir(QStringLiteral("pptxback")),
                                           back, message),
            officetest::ConvertResult::Converted)
      << message.toStdString();
  kClassMSPowerPoint ppt;
  ASSERT_TRUE(ppt.StartApplication(false));
  ASSERT_TRUE(ppt.OpenMasterPresentation(back.first())) << ppt.LastMasterError().toStdString();
  EXPECT_GE(ppt.PresentationObject->doc.MasterSlideCount(), 2);
  ppt.AddTitleSlide(QStringLiteral("Título novo"), QStringLiteral("sub"), QString(), 1);
  ppt.AddPictureSlide(QStringLiteral("Modelo novo"), QString(), -1);
  const QString out = folder + QStringLiteral("on-lo-master.pptx");
  ASSERT_TRUE(ppt.SavePresentationAs(out));
  const pptxtest::Deck d = pptxtest::Read(out);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  // Just the two slides added above: the two that GoodMaster saved must not be carried over, or
  // there would be four.
  ASSERT_EQ(d.slides.size(), 2);
  EXPECT_TRUE(d.slides[0].AllText().contains("Título novo"));
  // LibreOffice reads it back: two pages, the new titles, none of the old.
  QStringList pdf;
  ASSERT_EQ(officetest::ConvertWithSoffice({out}, QStringLiteral("pdf"), zorvtest::MakeTempDir(QStringLiteral("pptxlopdf")),
                                           pdf, message),
            officetest::ConvertResult::Converted)
      << message.toStdString();
  EXPECT_EQ(officetest::PdfPageCount(pdf.first()), 2);
  const QString text = officetest::PdfText(pdf.first());
  EXPECT_TRUE(text.contains("Título novo"));
  EXPECT_TRUE(text.contains("Modelo novo"));
  EXPECT_FALSE(text.contains("Antigo"));
}

// The name given is fixed, which works for a single backend. A second value would need a name of
// its own, as GoogleTest refuses two parameters with the same name.
INSTANTIATE_TEST_SUITE_P(Backends, PptxMasterRuns, testing::Values(Backend::Sqlite),
                         [](const testing::TestParamInfo<Backend> &) { return std::string("Sqlite"); });

}  // namespace
