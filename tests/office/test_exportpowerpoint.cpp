// The PowerPoint export dialog on SQLite and MariaDB: the model list, the
// slide sequence of each scope, footers, failures and masters from outside.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QCryptographicHash>
#include <QDateTime>
#include <QPainter>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QtEndian>

#include <csignal>
#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

#include "../reports/reporttestdb.h"
#include "clock.h"
#include "emfwriter.h"
#include "formexportpowerpoint.h"
#include "kclasscertifyuser.h"
#include "kclassmspowerpoint.h"
#include "linkopener.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "pptxread.h"
#include "exporttestsupport.h"
#include "testsupport.h"
#include "xlsxfixtures.h"
#include "zodov_functions_settings.h"

namespace {

using dlgtest::Backend;

using exporttest::Boxes;
using exporttest::FakePictures;
using exporttest::FakeSession;
using exporttest::FixedClock;

QByteArray Bytes(const QString &path)
{
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Project "Norte": group Compras with Alfa (level 1), Beta (2, FAD, under
// Alfa) and Gama (3, SIPOC, under Beta); group Sub with Delta (1); group
// Vendas with Epsilon (1, FAD variant).
class PowerpointExport : public dlgtest::FindRepository {
 protected:
  void SetUp() override
  {
    FindRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    folder = zorvtest::MakeTempDir(QStringLiteral("pptexport")) + QLatin1Char('/');
    IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder);
    zorvtest::MessageLog().clear();
    P = Id("P", "p");
    G = Id("G", "compras");
    S = Id("G", "sub");
    V = Id("G", "vendas");
    E0 = Id("G", "vazio");
    Project(P, "Norte");
    Group(G, "Compras", P);
    Group(S, "Sub", P);
    Group(V, "Vendas", P);
    Group(E0, "Vazio", P);
    A = Id("M", "a");
    B = Id("M", "b");
    C = Id("M", "c");
    D = Id("M", "d");
    E = Id("M", "e");
    Model(A, G, "Alfa", "0", 1, 20);
    Model(B, G, "Beta", A, 2, 21);
    Model(C, G, "Gama", B, 3, 238);
    Model(D, S, "Delta", "0", 1, 20);
    Model(E, V, "Epsilon", "0", 1, 237);
  }

  std::unique_ptr<TfrmExportPowerpoint> MakeForm()
  {
    return std::make_unique<TfrmExportPowerpoint>(session, &host, pictures, nullptr);
  }
  void Prepare(TfrmExportPowerpoint &form, int code, const QString &group = QString(),
               const QString &model = QString(), int level = -2)
  {
    ASSERT_TRUE(form.SetScope(P, group, model, level));
    form.FormShow();
    QRadioButton *button = code == 1   ? form.rdbDatabase
                           : code == 2 ? form.rdbGroup
                           : code == 3 ? form.rdbModelSingle
                                       : form.rdbModelList;
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(form.ScopeCode(), code);
  }
  // Each slide as its texts joined, pictures as "[name]".
  static QStringList Texts(const pptxtest::Deck &d)
  {
    QStringList out;
    for (const pptxtest::Slide &s : d.slides) {
      QString t = s.AllText();
      for (const pptxtest::Picture &p : s.pictures)
        t += QStringLiteral("[") + p.name + QStringLiteral("]");
      out.append(t);
    }
    return out;
  }
  pptxtest::Deck Created(TfrmExportPowerpoint &form)
  {
    const pptxtest::Deck d = pptxtest::Read(form.CreatedFile());
    EXPECT_TRUE(d.ok) << d.why.toStdString();
    return d;
  }
  // A master of our own, three slides in it.
  QString WriteMaster(const QString &name)
  {
    kClassMSPowerPoint ppt;
    EXPECT_TRUE(ppt.StartApplication(false));
    EXPECT_TRUE(ppt.NewPresentation());
    for (int i = 0; i < 3; ++i)
      ppt.AddTitleSlide(QStringLiteral("Antigo %1").arg(i), QStringLiteral("x"), QString(), -1);
    const QString path = folder + QStringLiteral("Template/") + name;
    QDir().mkpath(folder + QStringLiteral("Template"));
    EXPECT_TRUE(ppt.SavePresentationAs(path));
    return path;
  }
  // The master chooser answers with the file.
  void ChooseMaster(TfrmExportPowerpoint &form, const QString &path)
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *dialog = qobject_cast<QFileDialog *>(&d);
      EXPECT_NE(dialog, nullptr);
      if (dialog)
        dialog->selectFile(path);
      return int(QDialog::Accepted);
    });
    form.actDefineMasterExecute();
  }

  FixedClock clock;
  kAdoQuery aux{&repo.connection};
  FakeSession session{repo.query, aux};
  reporttest::FakeScopeHost host;
  FakePictures pictures;
  QString folder, P, G, S, V, E0, A, B, C, D, E;
};

TEST_P(PowerpointExport, ProjectScopeGivesTheSlideSequence)
{
  auto form = MakeForm();
  Prepare(*form, 1);
  QList<int> positions;
  form->ProgressProbe = [&](const QString &text, int position) {
    if (text.contains("Escrevendo Modelo #"))
      positions.append(position);
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  const pptxtest::Deck d = Created(*form);
  EXPECT_EQ(Texts(d), (QStringList{"Norte|PROJETO COMPLETO",
                                   "Compras|Modelos de nível 1", "Alfa[Slide 0]",
                                   "Compras|Modelos de nível 2", "Beta[Slide 1]",
                                   "Compras|Modelos de nível 3", "Gama[Slide 2]",
                                   "Sub|Modelos de nível 1", "Delta[Slide 3]",
                                   "Vendas|Modelos de nível 1", "Epsilon[Slide 4]"}));
  EXPECT_EQ(positions, (QList<int>{16 + 80 / 5, 16 + 160 / 5, 16 + 240 / 5, 16 + 320 / 5, 96}));
  // The pictures went through a private folder, gone after the run.
  EXPECT_FALSE(form->LastPictureFolder().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(form->LastPictureFolder()));
  EXPECT_TRUE(pictures.files.first().startsWith(form->LastPictureFolder()));
  EXPECT_TRUE(host.asked.contains(18));
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Powerpoint"), QStringLiteral("LastPath")), folder);
}

TEST_P(PowerpointExport, ModelScopesFiltersAndEmptyGroups)
{
  auto form = MakeForm();
  // Scope 3: no level slide.
  Prepare(*form, 3, G, B, 2);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)), (QStringList{"Norte|SOMENTE MODELO SELECIONADO|Beta", "Beta[Slide 0]"}));
  // Scope 4 without FAD: Beta (21) is left out; the level slides carry the
  // scope's model name.
  host.subtree = QStringList{A, B, C};
  Prepare(*form, 4, G, A, 1);
  form->ckbModelFAD->setChecked(false);
  QString sql;
  QVariantList binds;
  ASSERT_TRUE(form->BuildModelQuery(sql, binds));
  EXPECT_LT(sql.indexOf("NOT IN (21,237)"), sql.indexOf("MOL.GroupID = GRP.GroupID"));
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)),
            (QStringList{"Norte|MODELO E TODOS SEUS SUBNÍVEIS|Alfa", "Alfa|Modelos de nível 1", "Alfa[Slide 0]",
                         "Alfa|Modelos de nível 3", "Gama[Slide 1]"}));
  form->ckbModelFAD->setChecked(true);
  form->ckbModelSIPOC->setChecked(false);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)).size(), 5);
  form->ckbModelSIPOC->setChecked(true);
  // An empty group: the opening slide alone, and success.
  zorvtest::MessageLog().clear();
  Prepare(*form, 2, E0, QString(), -1);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)), QStringList{"Norte|GRUPO E TODO SEU CONTEÚDO|Vazio"});
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
}

TEST_P(PowerpointExport, UserViewsNarrowTheProjectScope)
{
  reporttest::OnlyModels only({A, D});
  host.filter = &only;
  auto form = MakeForm();
  Prepare(*form, 1);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)), (QStringList{"Norte|PROJETO COMPLETO", "Compras|Modelos de nível 1",
                                                "Alfa[Slide 0]", "Sub|Modelos de nível 1", "Delta[Slide 1]"}));
}

TEST_P(PowerpointExport, FailingPicturesAndOldVersionFooters)
{
  ScopedPowerPointStartProbe probe({true, QStringLiteral("11.0"), {}});
  pictures.failing = QStringList{B};
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  form->actSaveExecute();
  const pptxtest::Deck d = Created(*form);
  // Beta left out: no slide, no level-2 slide, and its number stays used.
  QStringList texts = Texts(d);
  ASSERT_FALSE(texts.isEmpty());
  // The opening slide's footer is the date and time.
  EXPECT_TRUE(texts.first().startsWith("Norte|GRUPO E TODO SEU CONTEÚDO|Compras|")) << texts.first().toStdString();
  EXPECT_TRUE(texts.first().contains("2026")) << texts.first().toStdString();
  texts.removeFirst();
  EXPECT_EQ(texts, (QStringList{"Compras|Modelos de nível 1|Gerado por ZORV Rararad", "Alfa| [Slide 0]",
                                   "Compras|Modelos de nível 3|Gerado por ZORV Rararad",
                                   "Gama|Detalhamento de Beta[Slide 2]"}));
}

TEST_P(PowerpointExport, MastersFromOutside)
{
  auto form = MakeForm();
  Prepare(*form, 3, G, A, 1);
  const QString master = WriteMaster(QStringLiteral("empresa.pptx"));
  ChooseMaster(*form, master);
  ASSERT_TRUE(form->rdbMasterExisting->isChecked());
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "encontrar master"), 0);
  EXPECT_EQ(Texts(Created(*form)), (QStringList{"Norte|SOMENTE MODELO SELECIONADO|Alfa", "Alfa[Slide 0]"}));
  // Deleted before the run: the warning, a new presentation, the default checked.
  QFile::remove(master);
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "encontrar master do Powerpoint"), 1);
  EXPECT_TRUE(form->rdbMasterDefault->isChecked());
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  EXPECT_EQ(Created(*form).slides.size(), 2);
}

TEST_P(PowerpointExport, FailedSavesMakeTheRunFalseAndKeepTheEarlierFile)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  form->actSaveExecute();
  const QString earlier = form->CreatedFile();
  ASSERT_TRUE(QFileInfo(earlier).isFile());
  const QByteArray earlierBytes = Bytes(earlier);
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), QStringLiteral("/elsewhere/"));
  zorvtest::MessageLog().clear();
  // Each run's private picture folder is gone, whatever way the run ended.
  QStringList pictureFolders;
  const auto folderGone = [&] {
    pictureFolders.append(form->LastPictureFolder());
    return !pictureFolders.last().isEmpty() && !QFileInfo::exists(pictureFolders.last());
  };
  {
    ScopedPowerPointStartProbe probe({true, QStringLiteral("16.0"), {QStringLiteral("SaveAs")}});
    form->actSaveExecute();
    EXPECT_TRUE(folderGone());
    // Also on the stop path.
    form->ProgressProbe = [&](const QString &text, int) {
      if (text.contains("Escrevendo Modelo # 2"))
        form->actAbortExecute();
    };
    form->actSaveExecute();
    EXPECT_TRUE(folderGone());
    form->ProgressProbe = {};
  }
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  EXPECT_EQ(Boxes(MsgKind::Info, "abortada"), 1);
  EXPECT_EQ(Bytes(earlier), earlierBytes);
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Powerpoint"), QStringLiteral("LastPath")), QStringLiteral("/elsewhere/"));
  // A folder standing where the file goes.
  QFile::remove(earlier);
  ASSERT_TRUE(QDir().mkpath(earlier));
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_TRUE(folderGone());
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  // The box says why.
  EXPECT_EQ(Boxes(MsgKind::Plain, "salvar a apresentação"), 1);
  EXPECT_EQ(Boxes(MsgKind::Plain, "Uma pasta ocupa o lugar do arquivo"), 1);
  EXPECT_TRUE(QFileInfo(earlier).isDir());
  // Any other failure: the error box, false.
  QDir().rmdir(earlier);
  zorvtest::MessageLog().clear();
  {
    ScopedPowerPointStartProbe probe({true, QStringLiteral("16.0"), {QStringLiteral("Presentations.Add")}});
    form->actSaveExecute();
  }
  EXPECT_TRUE(folderGone());
  EXPECT_EQ(Boxes(MsgKind::Error, "criar uma nova apresentação"), 1);
  EXPECT_FALSE(QFileInfo::exists(earlier));
  pictureFolders.removeDuplicates();
  EXPECT_EQ(pictureFolders.size(), 4);
}

// A new user: the dialog makes neither "MS Powerpoint" nor a "Template"
// folder in it; the first run makes the folder and names the file. Every
// caption of the dialog's buttons shows whole.
TEST_P(PowerpointExport, FirstRunMakesItsFolderAndTheCaptionsShowWhole)
{
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), QString());
  const QString defaults = DataKindFolder(QStringLiteral("MS Powerpoint\\"));
  QDir(defaults).removeRecursively();
  auto form = MakeForm();
  EXPECT_FALSE(QFileInfo::exists(defaults));
  Prepare(*form, 3, G, A, 0);
  zorvtest::ShowForTest(*form);
  for (QToolButton *b : form->findChildren<QToolButton *>()) {
    if (b->toolButtonStyle() == Qt::ToolButtonIconOnly)
      continue;
    EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString();
  }
  EXPECT_EQ(form->btnMaster->text(), QStringLiteral("Selecionar apresentação existente"));
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-first-run"));
  EXPECT_FALSE(QFileInfo::exists(defaults));
  form->actSaveExecute();
  ASSERT_TRUE(QFileInfo(form->CreatedFile()).isFile());
  EXPECT_EQ(QFileInfo(form->CreatedFile()).absolutePath() + QLatin1Char('/'), defaults);
  EXPECT_EQ(Boxes(MsgKind::Info, QStringLiteral("foi criada com sucesso \r\n \r\n ") +
                                     QDir::toNativeSeparators(form->CreatedFile())),
            1);
  EXPECT_FALSE(QFileInfo::exists(defaults + QStringLiteral("Template")));
  // The view with nothing on this machine to open it says so.
  ScopedLinkOpener none([](const QUrl &) { return false; });
  zorvtest::MessageLog().clear();
  form->actOpenExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "Nenhum programa deste sistema abriu o arquivo"), 1);
  form->hide();
}

// "Visualizar apresentação" when the desktop's opener starts but then gives
// up: the window comes back at once and the user is told afterwards.
TEST_P(PowerpointExport, TheViewSaysSoWhenTheDesktopOpenerEndsWithAnError)
{
  auto form = MakeForm();
  Prepare(*form, 1);
  form->actSaveExecute();
  ASSERT_TRUE(QFileInfo(form->CreatedFile()).isFile());
  zorvtest::ScopedFailingDesktopOpener opener;
  zorvtest::MessageLog().clear();
  form->actOpen->trigger();
  ASSERT_TRUE(zorvtest::WaitUntil([&] { return opener.Runs() == 1; }));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());  // the opener is still at work
  opener.Release();
  const QString box = QStringLiteral("abrir arquivo Powerpoint \r\n \r\n ") +
                      QDir::toNativeSeparators(form->CreatedFile()) +
                      QStringLiteral("\r\n \r\n Nenhum programa deste sistema abriu o arquivo ");
  EXPECT_TRUE(zorvtest::WaitUntil([&] { return Boxes(MsgKind::Warning, box) == 1; }));
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
}

TEST_P(PowerpointExport, BeforeDuringAndAfterARunAndTheView)
{
  auto form = MakeForm();
  Prepare(*form, 1);
  zorvtest::ShowForTest(*form);
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-before"));
  bool onlyStop = false;
  form->ProgressProbe = [&](const QString &text, int) {
    if (!text.contains("Escrevendo Modelo # 2"))
      return;
    onlyStop = form->actAbort->isEnabled() && !form->actSave->isEnabled() && form->btnAbortBig->isVisible();
    zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-running"));
  };
  form->actSaveExecute();
  EXPECT_TRUE(onlyStop);
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-after"));
  QList<QUrl> opened;
  ScopedLinkOpener opener([&opened](const QUrl &u) {
    opened.append(u);
    return true;
  });
  form->actOpenExecute();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(form->CreatedFile())});
  form->hide();
}

// Pictures of fixed bytes, whatever fonts the machine has: an EMF header
// with the model's frame (hundredths of a millimetre) and the end record.
class FramePictures : public FakePictures {
 public:
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    calls.append(modelId);
    if (!frames.contains(modelId) || zoom != 100)
      return false;
    QByteArray b(108, '\0');
    const auto put = [&b](int at, qint32 v) { qToLittleEndian(v, b.data() + at); };
    const QSize f = frames.value(modelId);
    put(0, 1);
    put(4, 88);
    put(16, f.width() / 26);
    put(20, f.height() / 26);
    put(32, f.width());
    put(36, f.height());
    put(40, 0x464D4520);
    put(44, 0x10000);
    put(48, 108);
    put(52, 2);
    put(72, 1920);
    put(76, 1080);
    put(80, 508);
    put(84, 286);
    put(88, 14);
    put(92, 20);
    put(100, 16);
    put(104, 20);
    QSaveFile out(fileName);
    return out.open(QIODevice::WriteOnly) && out.write(b) == b.size() && out.commit();
  }
  QHash<QString, QSize> frames;
};

// The records of a zip file but the compressed bytes and what follows from
// them (compressed sizes, offsets), which depend on the deflate library's
// version: every local and central header field, name, extra field and
// comment, and the end record; "broken" when the local headers do not follow
// one another up to the central directory, each with its data, as the
// central directory says.
QByteArray PackageLayout(const QByteArray &file)
{
  const auto u16 = [&](qsizetype at) {
    return at + 2 <= file.size() ? int(qFromLittleEndian<quint16>(file.constData() + at)) : -1;
  };
  const auto u32 = [&](qsizetype at) {
    return at + 4 <= file.size() ? qint64(qFromLittleEndian<quint32>(file.constData() + at)) : qint64(-1);
  };
  const qsizetype end = file.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (end < 0 || end + 22 + u16(end + 20) != file.size())
    return "broken";
  QByteArray layout = "end " + file.mid(end + 4, 8).toHex() + ' ' + QByteArray::number(u32(end + 12)) + ' ' +
                      file.mid(end + 22).toHex() + '\n';
  const qint64 centralAt = u32(end + 16);
  qint64 at = centralAt, local = 0;
  for (int i = 0; i < u16(end + 10); ++i) {
    if (u32(at) != 0x02014b50)
      return "broken";
    const int name = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    const qint64 offset = u32(at + 42), compressed = u32(at + 20);
    // The fields but the compressed size and the local header's offset.
    layout += "central " + file.mid(at + 4, 16).toHex() + ' ' + file.mid(at + 24, 4).toHex() + ' ' +
              file.mid(at + 34, 8).toHex() + ' ' + file.mid(at + 46, name + extra + comment).toHex() + '\n';
    if (offset != local || u32(local) != 0x04034b50 || u16(local + 26) != name)
      return "broken";
    const int localExtra = u16(local + 28);
    const bool descriptor = u16(local + 6) & 0x8;  // sizes and CRC after the data
    layout += "local " + file.mid(local + 4, 14).toHex() + ' ' + file.mid(local + 22, 4).toHex() + ' ' +
              file.mid(local + 30, name + localExtra).toHex() + '\n';
    local += 30 + name + localExtra + compressed;
    if (descriptor)
      local += u32(local) == 0x08074b50 ? 16 : 12;
    at += 46 + name + extra + comment;
  }
  if (local != centralAt || at != end)
    return "broken";
  return layout;
}

// Every entry of a package in its order (name, size, method, time, mode and
// a digest of its bytes), then the digest of the whole file's records but
// its compressed bytes, which follow from the deflate library's version (the
// bytes are read back through libzip, which checks each entry's CRC).
// Without a fixed order (a master's parts come in the order its
// relationships were hashed) the entries are sorted, and the content types
// and the file's records, which follow that order, are left out.
QString PackageDigest(const QString &path, bool fixedOrder)
{
  const QByteArray file = Bytes(path);
  QStringList lines;
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z)
    return QStringLiteral("not a package");
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    QByteArray data(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    const bool read = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
    if (f)
      zip_fclose(f);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &system, &attributes);
    lines << QStringLiteral("%1 %2 %3 %4 %5:%6 %7")
                 .arg(QString::fromUtf8(st.name))
                 .arg(st.size)
                 .arg(st.comp_method)
                 // libzip reads the entry's MS-DOS time as local time:
                 // shown again in local time, it is the time written.
                 .arg(QDateTime::fromSecsSinceEpoch(qint64(st.mtime)).toString(Qt::ISODate))
                 .arg(system)
                 .arg(attributes, 0, 8)
                 .arg(read ? QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex())
                           : QStringLiteral("unreadable"));
  }
  zip_close(z);
  if (!fixedOrder) {
    lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("[Content_Types].xml ")); });
    lines.sort();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  }
  const QByteArray records = QCryptographicHash::hash(PackageLayout(file), QCryptographicHash::Sha256).toHex();
  lines << QStringLiteral("package records %1").arg(QString::fromLatin1(records));
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The whole written file, byte for byte but its compressed bytes, for each
// way of running the export (pictures wide, tall and failing, titles with
// markup characters, line breaks and characters beyond 16 bits, footers of
// an old version, a master from outside), on both databases against one
// golden list. With ZORV_REGENERATE_TEST_GOLDENS=1 the golden list is
// written instead.
TEST_P(PowerpointExport, WholePackagesByteForByte)
{
  // Written in a time zone far from UTC: a zip entry's time must not
  // follow the machine's zone (no tz database needed for this form).
  struct FarTimeZone {
    const bool had = qEnvironmentVariableIsSet("TZ");
    const QByteArray saved = qgetenv("TZ");
    FarTimeZone()
    {
      qputenv("TZ", "<+1345>-13:45");
      tzset();
    }
    ~FarTimeZone()
    {
      if (had)
        qputenv("TZ", saved);
      else
        qunsetenv("TZ");
      tzset();
    }
  } farZone;
  FramePictures framed;
  framed.frames = {{A, QSize(70556, 35278)},   // wide: scaled to fit
                   {B, QSize(21167, 84667)},   // tall: turned when allowed
                   {C, QSize(14111, 7056)},    // small: half its size
                   {D, QSize(35278, 35278)}};  // Epsilon has none
  const QString hostile = QStringLiteral("Del\"ta <b>&amp; 'x'\r\nsegunda linha \U0001D11E fim");
  kAdoQuery q(&repo.connection);
  ASSERT_EQ(SqlExecute(q, QStringLiteral("UPDATE dbModel SET Name = ? WHERE ModelID = ?"), {hostile, D}), 1);
  ASSERT_EQ(SqlExecute(q, QStringLiteral("UPDATE dbModel SET ModelIDParent = ? WHERE ModelID = ?"), {C, D}), 1);
  const QString golden =
      zorvtest::TestsPath(QStringLiteral("office/data/powerpoint_packages.txt"));
  const struct {
    const char *name;
    int scope;
    bool rotate;
    const char *version;
    bool master;
  } cases[] = {{"project, turned", 1, true, "16.0", false},
               {"project, not turned", 1, false, "16.0", false},
               {"group, old version footers", 2, true, "11.0", false},
               {"project, master from outside", 1, true, "16.0", true}};
  QString all;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ScopedPowerPointStartProbe probe({true, QString::fromLatin1(c.version), {}});
    auto form = std::make_unique<TfrmExportPowerpoint>(session, &host, framed, nullptr);
    Prepare(*form, c.scope, c.scope == 2 ? G : QString(), QString(), c.scope == 2 ? -1 : -2);
    form->ckbModelRotate->setChecked(c.rotate);
    if (c.master)
      ChooseMaster(*form, WriteMaster(QStringLiteral("golden.pptx")));
    form->actSaveExecute();
    ASSERT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
    zorvtest::MessageLog().clear();
    all += QStringLiteral("# ") + QLatin1String(c.name) + QLatin1Char('\n') + PackageDigest(form->CreatedFile(), !c.master);
  }
  if (qEnvironmentVariableIntValue("ZORV_REGENERATE_TEST_GOLDENS") == 1) {
    QDir().mkpath(QFileInfo(golden).absolutePath());
    QSaveFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(all.toUtf8()) == all.toUtf8().size() && f.commit());
    return;
  }
  QFile f(golden);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing golden " << golden.toStdString();
  const QString expected = QString::fromUtf8(f.readAll());
  if (all != expected) {
    QSaveFile actual(QStringLiteral("powerpoint_packages.txt_actual"));
    if (actual.open(QIODevice::WriteOnly) && actual.write(all.toUtf8()) >= 0)
      actual.commit();
  }
  EXPECT_TRUE(all == expected) << "see powerpoint_packages.txt_actual in the test's working folder";
}

// Keeps the file-size limit of the process for one step: the disk is full
// for anything larger.
struct FileSizeLimit {
  rlimit saved{};
  void (*handler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes)
  {
    handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit l = saved;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
  }
};

// The real picture service, counting which write the export asks for; with
// syncRun, a run's pictures take the synced write every other file gets.
class CountingPreviewPictures : public exporttest::PreviewPictures {
 public:
  using PreviewPictures::PreviewPictures;
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    ++synced;
    return PreviewPictures::SaveModelImage(modelId, fileName, zoom);
  }
  bool SaveRunModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    ++run;
    return syncRun ? SaveModelImage(modelId, fileName, zoom)
                   : PreviewPictures::SaveRunModelImage(modelId, fileName, zoom);
  }
  bool syncRun = false;
  int synced = 0, run = 0;
};

// A run's own pictures drawn by the real picture service: a new file with
// the very bytes of the synced write, owner-only; refused where the name is
// taken, a folder stands in its place, the disk is full or the folder is
// missing, with nothing left behind. A presentation drawn that way is the
// same file as one drawn with synced pictures, and its folder is gone.
TEST_P(PowerpointExport, RunPicturesAreNewFilesWithTheSyncedBytes)
{
  Object(Id("O", "1"), G, "Tarefa de compra", 11);
  Occurrence(Id("S", "1"), Id("O", "1"), A);
  Object(Id("O", "2"), S, "Tarefa de apoio", 11);
  Occurrence(Id("S", "2"), Id("O", "2"), D);
  kAdoQuery printMain(&repo.connection), printAux(&repo.connection);
  exporttest::PrintHost printHost;
  TfrmPrintPreview preview;
  preview.SetQueries(&printMain, &printAux);
  preview.SetHost(&printHost);
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("runpictures"));
  ASSERT_TRUE(preview.SaveModelImage(A, dir + QStringLiteral("/synced.EMF"), 100));
  const QByteArray bytes = Bytes(dir + QStringLiteral("/synced.EMF"));
  ASSERT_GT(bytes.size(), 512);

  enum Before { Nothing, EarlierFile, FolderInPlace, DiskFull };
  const struct {
    const char *name;
    const char *file;
    bool withOccurrences;
    Before before;
    bool written;
  } cases[] = {{"new name", "novo.EMF", true, Nothing, true},
               {"name taken", "tomado.EMF", true, EarlierFile, false},
               {"a folder in its place", "pasta.EMF", true, FolderInPlace, false},
               {"disk full", "cheio.EMF", true, DiskFull, false},
               {"folder missing", "falta/novo.EMF", true, Nothing, false},
               {"model without occurrences", "vazio.EMF", false, Nothing, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir + QLatin1Char('/') + QLatin1String(c.file);
    if (c.before == EarlierFile) {
      QFile earlier(path);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    }
    if (c.before == FolderInPlace)
      ASSERT_TRUE(QDir().mkpath(path));
    bool written = false;
    {
      std::optional<FileSizeLimit> limit;
      if (c.before == DiskFull)
        limit.emplace(256);
      written = preview.SaveModelImageForRun(c.withOccurrences ? A : B, path, 100);
    }
    EXPECT_EQ(written, c.written);
    if (c.written) {
      EXPECT_TRUE(Bytes(path) == bytes);
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    } else if (c.before == EarlierFile) {
      EXPECT_EQ(Bytes(path), QByteArray("earlier"));
    } else if (c.before == FolderInPlace) {
      EXPECT_TRUE(QFileInfo(path).isDir());
    } else {
      EXPECT_FALSE(QFileInfo::exists(path));
    }
  }
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            (QStringList{QStringLiteral("novo.EMF"), QStringLiteral("pasta.EMF"), QStringLiteral("synced.EMF"),
                         QStringLiteral("tomado.EMF")}));

  QByteArray presentation[2];
  for (int syncRun = 0; syncRun < 2; ++syncRun) {
    SCOPED_TRACE(syncRun ? "synced pictures" : "run pictures");
    CountingPreviewPictures pictures(preview);
    pictures.syncRun = syncRun;
    auto form = std::make_unique<TfrmExportPowerpoint>(session, &host, pictures, nullptr);
    Prepare(*form, 1);
    form->actSaveExecute();
    ASSERT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
    zorvtest::MessageLog().clear();
    EXPECT_EQ(pictures.run, 5);
    EXPECT_EQ(pictures.synced, syncRun ? 5 : 0);
    EXPECT_FALSE(QFileInfo::exists(form->LastPictureFolder()));
    const pptxtest::Deck d = Created(*form);
    int placed = 0;
    for (const pptxtest::Slide &slide : d.slides)
      placed += int(slide.pictures.size());
    EXPECT_EQ(placed, 2);
    presentation[syncRun] = Bytes(form->CreatedFile());
  }
  EXPECT_FALSE(presentation[0].isEmpty());
  EXPECT_TRUE(presentation[0] == presentation[1]);
}

INSTANTIATE_TEST_SUITE_P(Backends, PowerpointExport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         [](const testing::TestParamInfo<Backend> &info) {
                           return info.param == Backend::Sqlite ? std::string("Sqlite") : std::string("MariaDb");
                         });

}  // namespace
