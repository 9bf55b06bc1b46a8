// What an export killed while writing leaves beside the document (its hidden
// temporary and the zip library's own, the half-written document) goes at
// the first export into that folder in a run, whatever document that one
// writes and even in a folder no earlier run wrote in. A live run's
// temporaries, another machine's (the folder on a share) and a user's files
// that merely look alike stay; a second export into the folder in the same
// run does not look again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>

#include "killedexport.h"
#include "kworkbook.h"
#include "ownedtemporaries.h"
#include "pptxdocument.h"
#include "vsdxdrawing.h"
#include "workbookxlsx.h"
#include "worddocument.h"

namespace {

const char *const kChildTest = "DocumentTemporaries.DISABLED_ExportUntilKilled";
const QByteArray kOtherMachine = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

TEST(DocumentTemporaries, DISABLED_ExportUntilKilled)
{
  ASSERT_TRUE(zorvtest::ExportUntilKilled());
}

struct LaterExport {
  const char *name;
  const char *file;  // in the folder of the killed run's "Relatório.pptx"
  std::function<bool(const QString &, QString &)> save;
};

void PrintTo(const LaterExport &e, std::ostream *os) { *os << e.name; }

class KilledExport : public testing::TestWithParam<LaterExport> {};

TEST_P(KilledExport, TheNextExportIntoTheFolderRemovesItsLeftoversAndKeepsALiveRunsAndTheUsers)
{
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString temp = base.path() + QStringLiteral("/tmp");
  // A folder no run of the program has written in before.
  const QString folder = base.path() + QStringLiteral("/Pasta nova");
  ASSERT_TRUE(QDir().mkpath(temp) && QDir().mkpath(folder));

  zorvtest::CaughtExport killed =
      zorvtest::StartAndStopMidWrite(QLatin1String(kChildTest), folder + QStringLiteral("/Relatório.pptx"), temp);
  zorvtest::CaughtExport alive =
      zorvtest::StartAndStopMidWrite(QLatin1String(kChildTest), folder + QStringLiteral("/Vivo.pptx"), temp);
  // Another machine's, its process id running nowhere here.
  zorvtest::CaughtExport elsewhere = zorvtest::StartAndStopMidWrite(
      QLatin1String(kChildTest), folder + QStringLiteral("/Outra máquina.pptx"), temp, kOtherMachine);
  ASSERT_EQ(killed.temporaries.size(), 2) << "the run was not caught writing";
  ASSERT_EQ(alive.temporaries.size(), 2) << "the run was not caught writing";
  ASSERT_EQ(elsewhere.temporaries.size(), 2) << "the run was not caught writing";
  killed.Kill();
  elsewhere.Kill();

  // A user's files of like names, a folder and a link of our very names (the
  // link's file outside the folder), and ours, of this live process.
  const QString outside = base.path() + QStringLiteral("/fora.pptx");
  const QString dead = OwnedTemporaryMark(999999999) + QStringLiteral("Ab12Cd");
  const QStringList users{folder + QStringLiteral("/.Relatório.tmp.ab12cd"),
                          folder + QStringLiteral("/Relatório.pptx.tmp.ab12cd"),
                          folder + QStringLiteral("/Relatório") + dead + QStringLiteral(".tmp.ab12cd"),
                          folder + QStringLiteral("/.Relatório") + dead + QStringLiteral(".tmp.ab12cde"),
                          folder + QStringLiteral("/.Relatório") + dead + QStringLiteral(".docx"),
                          outside};
  for (const QString &p : users) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString folderOfOurName = folder + QStringLiteral("/.Pasta") + dead + QStringLiteral(".tmp");
  const QString linkOfOurName = folder + QStringLiteral("/.Elo") + dead + QStringLiteral(".tmp.ab12cd");
  ASSERT_TRUE(QDir().mkpath(folderOfOurName));
  ASSERT_TRUE(QFile::link(outside, linkOfOurName));
  QTemporaryFile ours(HiddenTemporaryTemplate(folder + QStringLiteral("/Nosso.docx")));
  ASSERT_TRUE(ours.open());

  QString why;
  const QString later = folder + QLatin1Char('/') + QString::fromUtf8(GetParam().file);
  ASSERT_TRUE(GetParam().save(later, why)) << why.toStdString();
  EXPECT_TRUE(QFileInfo(later).isFile());

  for (const QString &p : killed.temporaries)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  for (const QString &p : alive.temporaries + elsewhere.temporaries + users + QStringList{folderOfOurName, ours.fileName()})
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
  EXPECT_TRUE(QFileInfo(linkOfOurName).isSymLink());

  alive.Kill();
}

// The first export into a folder sweeps it; what a run killed after that
// left stays through the next export into the folder (a folder of many
// files is read once in a run), and goes at the next start.
TEST_P(KilledExport, ASecondExportIntoTheFolderInTheRunDoesNotSweepItAgain)
{
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString temp = base.path() + QStringLiteral("/tmp");
  const QString folder = base.path() + QStringLiteral("/Pasta");
  ASSERT_TRUE(QDir().mkpath(temp) && QDir().mkpath(folder));
  QString why;
  const QString later = folder + QLatin1Char('/') + QString::fromUtf8(GetParam().file);
  ASSERT_TRUE(GetParam().save(later, why)) << why.toStdString();

  zorvtest::CaughtExport killed =
      zorvtest::StartAndStopMidWrite(QLatin1String(kChildTest), folder + QStringLiteral("/Relatório.pptx"), temp);
  ASSERT_EQ(killed.temporaries.size(), 2) << "the run was not caught writing";
  killed.Kill();

  ASSERT_TRUE(GetParam().save(later, why)) << why.toStdString();
  for (const QString &p : killed.temporaries)
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
  // They are leftovers all the same: the sweep of a start takes them.
  RemoveOrphanedDocumentTemporaries(folder);
  for (const QString &p : killed.temporaries)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
}

bool SavePresentation(const QString &path, QString &why)
{
  kPptxPresentation p;
  p.Reset();
  return p.Save(path, why);
}

bool SaveDrawing(const QString &path, QString &why)
{
  return kVsdxDocument::NewDrawing()->Save(path, why);
}

bool SaveDocument(const QString &path, QString &why)
{
  kWordDocument d;
  return d.SaveDocx(path, why);
}

bool SaveWorkbook(const QString &path, QString &why)
{
  kWorkbook book;
  book.sheets.emplace_back(QStringLiteral("Dados"));
  return SaveXlsx(book, path, why);
}

INSTANTIATE_TEST_SUITE_P(Exports, KilledExport,
                         testing::Values(LaterExport{"TheSameFile", "Relatório.pptx", SavePresentation},
                                         LaterExport{"ADrawing", "Desenho.vsdx", SaveDrawing},
                                         LaterExport{"AWordDocument", "Documento.docx", SaveDocument},
                                         LaterExport{"AWorkbook", "Planilha.xlsx", SaveWorkbook}),
                         [](const testing::TestParamInfo<LaterExport> &i) { return std::string(i.param.name); });

}  // namespace
