// What killed export runs leave behind goes at the next start: the hidden
// temporaries beside the documents and the private folders in the temporary
// area, of processes that ended. A live run's, our own and anyone else's
// stay. The killed run is a real process of this test program, killed.
// A run killed in the middle of writing its document is found in the folder
// it wrote in, even one no setting names.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <sys/time.h>

#include "../platform/killedexport.h"
#include "formexportpowerpoint.h"
#include "formexportword.h"
#include "officepackage.h"
#include "ownedtemporaries.h"
#include "testsupport.h"
#include "zodov_functions_settings.h"

namespace {

const char *const kChildTest = "ExportLeftovers.DISABLED_ChildHoldsAnExportsTemporaries";

// Started by the test below in a process of its own: it makes what an
// export run holds while it writes (the pictures' folder, the package's
// parts folder, the hidden temporary beside the document), says so in a
// file and waits to be killed.
TEST(ExportLeftovers, DISABLED_ChildHoldsAnExportsTemporaries)
{
  const QString target = qEnvironmentVariable("ZORV_LEFTOVER_TARGET");
  const QString ready = qEnvironmentVariable("ZORV_LEFTOVER_READY");
  ASSERT_FALSE(target.isEmpty());
  QStringList made;
  for (const char *prefix : {kWordTemporaryPrefix, kPresentationTemporaryPrefix, kPartsTemporaryPrefix}) {
    QTemporaryDir dir(OwnedTemporaryTemplate(QDir::tempPath(), QLatin1String(prefix)));
    ASSERT_TRUE(dir.isValid());
    dir.setAutoRemove(false);
    QFile picture(dir.path() + QStringLiteral("/{GUID}.EMF"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    made << dir.path();
  }
  QTemporaryFile hidden(HiddenTemporaryTemplate(target));
  ASSERT_TRUE(hidden.open());
  hidden.setAutoRemove(false);
  made << hidden.fileName();
  {
    QFile mark(ready + QStringLiteral(".part"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write(made.join(QLatin1Char('\n')).toUtf8());
  }
  QFile::rename(ready + QStringLiteral(".part"), ready);
  // Killed long before; a minute at most if nobody does.
  QThread::sleep(60);
}

struct Child {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QStringList made;
};

// A child run holding its temporaries, once it said so (at most 30 s).
Child StartChild(const QString &base, const QString &target, const QString &name)
{
  Child c;
  const QString ready = base + QLatin1Char('/') + name + QStringLiteral(".ready");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZORV_LEFTOVER_TARGET"), target);
  env.insert(QStringLiteral("ZORV_LEFTOVER_READY"), ready);
  c.process->setProcessEnvironment(env);
  c.process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=") + QLatin1String(kChildTest)});
  QElapsedTimer waited;
  waited.start();
  while (!QFileInfo::exists(ready) && waited.elapsed() < 30000 && c.process->state() != QProcess::NotRunning)
    c.process->waitForFinished(50);
  QFile f(ready);
  if (f.open(QIODevice::ReadOnly))
    c.made = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  return c;
}

// A file or folder changed last at that time.
void Touch(const QString &path, bool folder, const QDateTime &when)
{
  if (folder) {
    QDir().mkpath(path);
  } else {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
  }
  const timeval times[2] = {{time_t(when.toSecsSinceEpoch()), 0}, {time_t(when.toSecsSinceEpoch()), 0}};
  ::utimes(QFile::encodeName(path).constData(), times);
}

// A test's own temporary area (TMPDIR while it lives) and a folder of
// documents beside it.
struct TestArea {
  QTemporaryDir base;
  const QString temp = base.path() + QStringLiteral("/tmp");
  const QString folder;
  const QByteArray oldTemp = qgetenv("TMPDIR");
  explicit TestArea(const QString &name) : folder(base.path() + QLatin1Char('/') + name)
  {
    QDir().mkpath(temp);
    QDir().mkpath(folder);
    qputenv("TMPDIR", temp.toUtf8());
  }
  ~TestArea()
  {
    qputenv("TMPDIR", oldTemp);
    if (oldTemp.isEmpty())
      qunsetenv("TMPDIR");
  }
  bool Made() const { return base.isValid() && QFileInfo(temp).isDir() && QFileInfo(folder).isDir(); }
};

TEST(ExportLeftovers, AKilledRunsTemporariesGoAtTheNextStartAndALiveRunsStay)
{
  const TestArea area(QStringLiteral("Documentos com espaço"));
  ASSERT_TRUE(area.Made());
  const QString &temp = area.temp, &docs = area.folder;
  IniWriteLastPath(QStringLiteral("Export.Word"), docs + QLatin1Char('/'));

  Child killed = StartChild(area.base.path(), docs + QStringLiteral("/Relatório & <x>.docx"), QStringLiteral("killed"));
  Child alive = StartChild(area.base.path(), docs + QStringLiteral("/Vivo.docx"), QStringLiteral("alive"));
  ASSERT_EQ(killed.made.size(), 4) << "the child run did not start";
  ASSERT_EQ(alive.made.size(), 4) << "the child run did not start";
  killed.process->kill();
  ASSERT_TRUE(killed.process->waitForFinished(10000));
  for (const QString &p : killed.made + alive.made)
    ASSERT_TRUE(QFileInfo::exists(p)) << p.toStdString();

  // Ours, of this live process; names without our mark, fresh or left two
  // days alone (earlier versions' names among them: a user's file may look
  // the same).
  QTemporaryFile ours(HiddenTemporaryTemplate(docs + QStringLiteral("/Nosso.docx")));
  ASSERT_TRUE(ours.open());
  const QDateTime now = QDateTime::currentDateTime(), old = now.addDays(-2);
  const QStringList keptFresh{docs + QStringLiteral("/.Relatório-abc123.tmp"), temp + QStringLiteral("/zorv-word-Fresh1")};
  const QStringList keptOld{docs + QStringLiteral("/.anotacoes.tmp"), docs + QStringLiteral("/Relatório.zorv-1-abcdef.tmp"),
                            temp + QStringLiteral("/zorv-wordy.zorv-1-abcdef"), temp + QStringLiteral("/outro-abcdef"),
                            temp + QStringLiteral("/zorv-word.zorv-1-abcdef"), docs + QStringLiteral("/.Velho-Ab12Cd.tmp"),
                            temp + QStringLiteral("/zorv-pptx-Old123")};
  for (const QString &p : keptFresh)
    Touch(p, p.startsWith(temp), now);
  for (const QString &p : keptOld)
    Touch(p, p.startsWith(temp), old);
  // A name of the pattern left two days alone, but a folder beside the
  // documents: not ours.
  const QString folderBeside = docs + QStringLiteral("/.Pasta-Ab12Cd.tmp");
  Touch(folderBeside, true, old);
  const QStringList kept = keptFresh + keptOld + QStringList{folderBeside};

  const int removed = RemoveExportLeftovers({TfrmExportWord::WordKind(), TfrmExportPowerpoint::PowerpointKind()});
  EXPECT_EQ(removed, 4);
  for (const QString &p : killed.made)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  for (const QString &p : alive.made)
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
  for (const QString &p : kept)
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
  EXPECT_TRUE(QFileInfo::exists(ours.fileName()));

  alive.process->kill();
  alive.process->waitForFinished(10000);
  // The live run ended too: its leftovers go at the next start.
  EXPECT_EQ(RemoveExportLeftovers({TfrmExportWord::WordKind()}), 4);
  for (const QString &p : alive.made)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
}

const char *const kExportChildTest = "ExportLeftovers.DISABLED_ExportUntilKilled";

TEST(ExportLeftovers, DISABLED_ExportUntilKilled)
{
  ASSERT_TRUE(zorvtest::ExportUntilKilled());
}

// Whether the export's folder is the one the settings remember.
class KilledWhileWriting : public testing::TestWithParam<bool> {};

TEST_P(KilledWhileWriting, TheNextStartRemovesWhatTheRunLeftAndKeepsALiveRuns)
{
  const TestArea area(QStringLiteral("Apresentações"));
  ASSERT_TRUE(area.Made());
  const QString &temp = area.temp, &folder = area.folder;
  if (GetParam())
    IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder + QLatin1Char('/'));

  zorvtest::CaughtExport killed =
      zorvtest::StartAndStopMidWrite(QLatin1String(kExportChildTest), folder + QStringLiteral("/Relatório.pptx"), temp);
  zorvtest::CaughtExport alive =
      zorvtest::StartAndStopMidWrite(QLatin1String(kExportChildTest), folder + QStringLiteral("/Vivo.pptx"), temp);
  ASSERT_EQ(killed.temporaries.size(), 2) << "the run was not caught writing";
  ASSERT_EQ(alive.temporaries.size(), 2) << "the run was not caught writing";
  killed.Kill();

  RemoveExportLeftovers({TfrmExportWord::WordKind(), TfrmExportPowerpoint::PowerpointKind()});
  for (const QString &p : killed.temporaries)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  for (const QString &p : alive.temporaries)
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();

  // The live run ended too: its leftovers go at the next start.
  alive.Kill();
  RemoveExportLeftovers({TfrmExportWord::WordKind(), TfrmExportPowerpoint::PowerpointKind()});
  for (const QString &p : alive.temporaries)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

// The names of this program's temporaries in this machine's processes, in
// the data folder's notes of the folders a run wrote in.
QStringList NotesOf(qint64 pid)
{
  const QString notes = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QStringList names;
  for (const QString &n : QDir(notes).entryList({QStringLiteral("zorv-folders.zorv-*")}, QDir::Files))
    if (n.contains(QStringLiteral("-%1-").arg(pid)))
      names << notes + QLatin1Char('/') + n;
  return names;
}

// What the start leaves in a remembered folder: a user's hidden file named as
// an earlier version's temporary, a day old; an earlier version's own
// temporaries and note, which named the process alone (another machine's
// live save, for all a name tells); and the temporaries and note of a
// process of another machine (a folder on a share, a shared home), whose id
// runs nowhere here.
TEST(ExportLeftovers, TheStartLeavesUsersFilesEarlierVersionsAndAnotherMachines)
{
  const TestArea area(QStringLiteral("Compartilhada"));
  ASSERT_TRUE(area.Made());
  const QString &temp = area.temp, &folder = area.folder;
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder + QLatin1Char('/'));

  zorvtest::CaughtExport elsewhere = zorvtest::StartAndStopMidWrite(
      QLatin1String(kExportChildTest), folder + QStringLiteral("/Relatório.pptx"), temp,
      QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
  ASSERT_EQ(elsewhere.temporaries.size(), 2) << "the run was not caught writing";
  const qint64 elsewherePid = elsewhere.process->processId();
  elsewhere.Kill();
  const QStringList elsewhereNotes = NotesOf(elsewherePid);
  ASSERT_EQ(elsewhereNotes.size(), 1);

  const QDateTime dayOld = QDateTime::currentDateTime().addDays(-1).addSecs(-60);
  const QString earlier = QStringLiteral(".zorv-999999999-Ab12Cd");
  const QString notes = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  ASSERT_TRUE(QDir().mkpath(notes));
  const QStringList files{folder + QStringLiteral("/.notas-abc123.tmp"),
                          folder + QStringLiteral("/.Relatório") + earlier + QStringLiteral(".tmp"),
                          folder + QStringLiteral("/.Relatório") + earlier + QStringLiteral(".tmp.Xy12Zz"),
                          notes + QStringLiteral("/zorv-folders") + earlier};
  for (const QString &p : files)
    Touch(p, false, dayOld);
  {
    QFile note(files.last());
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(QFile::encodeName(folder) + '\n');
  }
  const QString folderInTemp = temp + QStringLiteral("/zorv-word-abc123");
  Touch(folderInTemp, true, dayOld.addDays(-1));

  RemoveExportLeftovers({TfrmExportWord::WordKind(), TfrmExportPowerpoint::PowerpointKind()});
  for (const QString &p : files + elsewhere.temporaries + elsewhereNotes + QStringList{folderInTemp})
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
  QFile::remove(files.last());
  for (const QString &p : elsewhereNotes)
    QFile::remove(p);
}

// The start's sweep of a remembered folder is the one of the run: a save into
// it afterwards does not read the folder again, so what a run killed after
// the start left stays until the next start.
TEST(ExportLeftovers, AFolderSweptAtTheStartIsNotSweptAgainByASave)
{
  const TestArea area(QStringLiteral("Apresentações"));
  ASSERT_TRUE(area.Made());
  const QString &temp = area.temp, &folder = area.folder;
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder + QLatin1Char('/'));
  RemoveExportLeftovers({TfrmExportPowerpoint::PowerpointKind()});

  zorvtest::CaughtExport killed =
      zorvtest::StartAndStopMidWrite(QLatin1String(kExportChildTest), folder + QStringLiteral("/Relatório.pptx"), temp);
  ASSERT_EQ(killed.temporaries.size(), 2) << "the run was not caught writing";
  killed.Kill();

  kPptxPresentation later;
  later.Reset();
  QString why;
  ASSERT_TRUE(later.Save(folder + QStringLiteral("/Outra.pptx"), why)) << why.toStdString();
  for (const QString &p : killed.temporaries)
    EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
  RemoveExportLeftovers({TfrmExportPowerpoint::PowerpointKind()});
  for (const QString &p : killed.temporaries)
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, KilledWhileWriting, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "Remembered" : "NeverSeen");
                         });

}  // namespace
