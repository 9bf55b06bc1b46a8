// The preview reading models of a repository, on SQLite and MariaDB: the
// loaders, the pictures and printing to a PDF file.
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QToolButton>

#include "../model/modeltestsupport.h"
#include "formprintpreview.h"
#include "previewtestsupport.h"
#include "programlocale.h"
#include "reportshost.h"
#include "zodov_functions_pictures.h"

namespace {

// Gives the preview what it asks of its host: the methodology, which is borrowed and null until
// SetUp sets it, and plain icons that need no image files.
class FakePrintHost : public kPrintPreviewHost {
 public:
  const kClassMethodology *methodology = nullptr;
  // Off, a connector shows its text; on, its stored value. The preview reads it while loading, so
  // a test that changes it must call LoadConnectors again.
  bool values = false;
  const kClassMethodology *Methodology() const override { return methodology; }
  QImage TaskIcon(int) const override
  {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::darkBlue);
    return icon;
  }
  int StatusImageCount() const override { return 3; }
  QImage StatusImage(int) const override { return TaskIcon(0); }
  bool ShowConnectorValues() const override { return values; }
  QString PrintCommandCaption() const override { return QStringLiteral("Imprimir\r\nmodelo"); }
};

// Each test gets a fresh form over the repository of its backend. The form takes the two queries
// and the host as plain pointers, and they are declared before it so that they outlive it.
class PrintModelTest : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("reports"); }
  void SetUp() override
  {
    modeltest::ModelRepoTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be asked for here before repo is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The expected texts depend on it: the value 1.5 must read "1,5".
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    printHost.methodology = &host.methodology;
    queryMain = std::make_unique<kAdoQuery>(&repo->connection);
    queryAux = std::make_unique<kAdoQuery>(&repo->connection);
    form = std::make_unique<TfrmPrintPreview>();
    form->SetQueries(queryMain.get(), queryAux.get());
    form->SetHost(&printHost);
  }
  void TearDown() override
  {
    // The form goes first, while the queries and the host it points to still exist.
    form.reset();
    // The MariaDB schema is shared by the tests of this binary.
    for (int type : headerTypes)
      if (repo)
        SqlExecute(repo->query, QStringLiteral("UPDATE dbModelType SET AutoHeader = 0 WHERE ModelType = ?"), {type});
    modeltest::ModelRepoTest::TearDown();
  }
  // A small process: two objects and a connector between them.
  void SmallModel()
  {
    // The tests below build on these numbers: the upper box spans 100..228 by 60..124 and the
    // lower one 100..228 by 220..300. The connector runs straight down from the middle of one
    // bottom edge (164, 124) to the middle of the next top edge (164, 220). Only two points are in
    // use, so the third is zero.
    a = AddObject(modelId, 13, 100, 60, 128, 64, 0, QStringLiteral("Pedido recebido"));
    b = AddObject(modelId, 10, 100, 220, 128, 80, 0, QStringLiteral("Analisar pedido"));
    c = AddConnector(modelId, a, b, 1, 4, 3, QStringLiteral("Relacionamento"));
    Exec(QStringLiteral("UPDATE dbConnectorOcc SET QuantPoints = 2, Point1X = 164, Point1Y = 124, Point2X = 164, "
                        "Point2Y = 220, Point3X = 0, Point3Y = 0 WHERE ConnectorOccID = ?"),
         {c});
  }
  void EnableAutoHeader(int modelType)
  {
    // Noted before the update, so that TearDown switches the flag off again even when the
    // assertion below fails. The model types are then read again, because the methodology was
    // loaded before the flag changed.
    headerTypes.push_back(modelType);
    Exec(QStringLiteral("UPDATE dbModelType SET AutoHeader = 1 WHERE ModelType = ?"), {modelType});
    ASSERT_EQ(host.methodology.LoadModelTypes(repo->query), 1);
  }

  std::vector<int> headerTypes;
  FakePrintHost printHost;
  std::unique_ptr<kAdoQuery> queryMain, queryAux;
  std::unique_ptr<TfrmPrintPreview> form;
  QString a, b, c;
};

TEST_P(PrintModelTest, ObjectsTakeTheirOccurrenceOrObjectTypeAndNamePosition)
{
  // Three ways to store the type: an occurrence type of 0 or NULL falls back to the object's own
  // type (10 and 13), while 12 is taken as it stands. The name position works alike: NULL takes
  // the object's 3, and the occurrence's own 1 is kept.
  const QString zero = AddObject(modelId, 10, 10, 10, 100, 60, 0, QStringLiteral("Zero"), 0);
  const QString nul = AddObject(modelId, 13, 200, 10, 100, 60, 1, QStringLiteral("Nulo"));
  const QString twelve = AddObject(modelId, 10, 400, 10, 100, 60, 2, QStringLiteral("Doze"), 12);
  Exec(QStringLiteral("UPDATE dbObjectOcc SET ObjectOccType = NULL, NamePosition = NULL WHERE ObjectOccID = ?"), {nul});
  Exec(QStringLiteral("UPDATE dbObject SET NamePosition = 3 WHERE ObjectID = ?"), {ObjectIdOf(nul)});
  Exec(QStringLiteral("UPDATE dbObjectOcc SET NamePosition = 1 WHERE ObjectOccID = ?"), {twelve});
  ASSERT_EQ(form->LoadObjects(modelId), 3);
  std::map<QString, const kClassPrintObj *> byId;
  for (int i = 0; i < form->ObjectCount; ++i)
    byId[form->PrintObj[i].ObjectOccID] = &form->PrintObj[i];
  EXPECT_EQ(byId[zero]->OccType, 10);
  EXPECT_EQ(byId[nul]->OccType, 13);
  EXPECT_EQ(byId[nul]->NamePosition, 3);
  EXPECT_EQ(byId[twelve]->OccType, 12);
  EXPECT_EQ(byId[twelve]->NamePosition, 1);
  EXPECT_EQ(byId[zero]->TypeName, host.methodology.GetObjectTypeName(10, false));
  // The rightmost edge, 400 + 100, plus 35.
  EXPECT_EQ(form->HeaderWidth, 500 + 35);
  EXPECT_FALSE(form->AutoHeader);
}

TEST_P(PrintModelTest, ConnectorsTakeEndsLabelsAndValues)
{
  SmallModel();
  // The values are tried in order. Here 0 and -1 both count as not given, so the third is shown,
  // as a percentage: "25%". Once the second becomes 1.5 it goes before the third and is shown
  // without a percent sign.
  Exec(QStringLiteral("UPDATE dbConnector SET FreeValue01 = 0, FreeValue02 = -1, FreeValue03 = 25 WHERE "
                      "ConnectorID = (SELECT ConnectorID FROM dbConnectorOcc WHERE ConnectorOccID = ?)"),
       {c});
  ASSERT_EQ(form->LoadObjects(modelId), 2);
  ASSERT_EQ(form->LoadConnectors(modelId), 1);
  const kClassPrintCxn &x = form->PrintCxn[0];
  // The corners are given as left + width and top + height, so 100 + 128 = 228. QRect counts its
  // last pixel as inside, hence width() of this rectangle would answer 129, not 128.
  EXPECT_EQ(x.OriginRect, QRect(QPoint(100, 60), QPoint(228, 124)));
  EXPECT_EQ(x.DestinyRect, QRect(QPoint(100, 220), QPoint(228, 300)));
  EXPECT_EQ(x.PointCount, 2);
  EXPECT_EQ(x.StoredPoints[1], QPoint(164, 220));
  EXPECT_EQ(x.Caption, QStringLiteral("Relacionamento"));
  EXPECT_EQ(x.LineColor, host.methodology.GetConnectorLineColor(13, 10));
  printHost.values = true;
  form->LoadConnectors(modelId);
  EXPECT_EQ(form->PrintCxn[0].Caption, QStringLiteral("25%"));
  Exec(QStringLiteral("UPDATE dbConnector SET FreeValue02 = 1.5"));
  form->LoadConnectors(modelId);
  EXPECT_EQ(form->PrintCxn[0].Caption, QStringLiteral("1,5"));
  // An end whose occurrence is gone.
  Exec(QStringLiteral("UPDATE dbConnectorOcc SET ObjectOccIDDestiny = 'S-gone' WHERE ConnectorOccID = ?"), {c});
  form->LoadConnectors(modelId);
  EXPECT_EQ(form->PrintCxn[0].DestinyRect, QRect(QPoint(0, 0), QPoint(0, 0)));
}

TEST_P(PrintModelTest, ExtentIncludesConnectorPointsAndMargins)
{
  SmallModel();
  // The middle point lies right of and below both objects, so the right and bottom of the extent
  // can only come from the connector.
  Exec(QStringLiteral("UPDATE dbConnectorOcc SET QuantPoints = 3, Point2X = 500, Point2Y = 400, Point3X = 164, "
                      "Point3Y = 220 WHERE ConnectorOccID = ?"),
       {c});
  form->LoadObjects(modelId);
  ASSERT_TRUE(form->LoadModelExtent(modelId, false));
  // The margin is 30 on three sides and 42 on the right: 70, 30, 542, 430. The second argument,
  // for a model with an automatic header, moves only the left and top, to 0.
  EXPECT_EQ(form->ModelExtent, (PrintRect{100 - 30, 60 - 30, 500 + 42, 400 + 30}));
  ASSERT_TRUE(form->LoadModelExtent(modelId, true));
  EXPECT_EQ(form->ModelExtent, (PrintRect{0, 0, 500 + 42, 400 + 30}));
  // A model without occurrences.
  const QString empty = AddModel(QStringLiteral("Vazio"), 233);
  EXPECT_EQ(form->LoadObjects(empty), 0);
  EXPECT_EQ(form->HeaderWidth, 35);
  // Without anything to measure the answer is false, but the extent is still set, to a small
  // default, so no extent of the model before is left in it.
  EXPECT_FALSE(form->LoadModelExtent(empty, false));
  EXPECT_EQ(form->ModelExtent, (PrintRect{0, 0, 100, 35}));
  // Ids are bound, never pasted.
  EXPECT_EQ(form->LoadObjects(QStringLiteral("x' OR '1'='1")), 0);
}

TEST_P(PrintModelTest, AutomaticHeaderComesFromTheOwnerOrTheGroup)
{
  EnableAutoHeader(233);
  EnableAutoHeader(21);
  SmallModel();
  // The header is an extra print object put after the stored ones: two objects load as three, and
  // the header is at index 2.
  ASSERT_EQ(form->LoadObjects(modelId), 3);
  EXPECT_TRUE(form->AutoHeader);
  const kClassPrintObj &header = form->PrintObj[2];
  EXPECT_EQ(header.OccType, 81);
  EXPECT_EQ(header.Name, QStringLiteral("Grupo"));
  // As wide as the model at least: right edge 228 plus the same 35 as in HeaderWidth.
  EXPECT_EQ(header.MinWidth, 228 + 35);
  // An object that details the model names it.
  const QString owner = AddObject(AddModel(QStringLiteral("Acima"), 233), 10, 0, 0, 100, 60, 0,
                                  QStringLiteral("Dono do modelo"));
  // The owner is found through ModelIDChild. Until this update no object points to the model,
  // which is why the header above carried the group's name.
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ?, Description = 'Detalhe' WHERE ObjectID = ?"),
       {modelId, ObjectIdOf(owner)});
  form->LoadObjects(modelId);
  EXPECT_EQ(form->PrintObj[2].Name, QStringLiteral("Dono do modelo"));
  EXPECT_EQ(form->PrintObj[2].Description, QStringLiteral("Detalhe"));
  // An allocation model takes the object that allocates it.
  const QString fad = AddModel(QStringLiteral("Alocação"), 21);
  AddObject(fad, 10, 10, 10, 100, 60);
  // Allocation models are reached through ModelIDAlloc instead. The same owner now points to both
  // models, each through its own column.
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDAlloc = ? WHERE ObjectID = ?"), {fad, ObjectIdOf(owner)});
  form->LoadObjects(fad);
  EXPECT_EQ(form->PrintObj[1].Name, QStringLiteral("Dono do modelo"));
  form->LoadModelExtent(fad, form->AutoHeader);
  // The only object lies at 10, so the 30 of margin do not set this edge; the header does, by
  // starting the extent at 0.
  EXPECT_EQ(form->ModelExtent.l, 0);
}

TEST_P(PrintModelTest, PicturesByTheNameEnding)
{
  SmallModel();
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("pictures"));
  // The ending picks the format whatever its case, and the file keeps the spelling it was given.
  // An ending that is not known, such as png, is replaced by ".EMF" and the picture is written in
  // that format.
  struct Case {
    QString name, written;
  } cases[] = {{QStringLiteral("a.bmp"), QStringLiteral("a.bmp")},
               {QStringLiteral("b.Jpeg"), QStringLiteral("b.Jpeg")},
               {QStringLiteral("c.JPG"), QStringLiteral("c.JPG")},
               {QStringLiteral("d.emf"), QStringLiteral("d.emf")},
               {QStringLiteral("e.png"), QStringLiteral("e.EMF")}};
  for (const auto &k : cases) {
    ASSERT_TRUE(form->SaveModelImage(modelId, dir + QLatin1Char('/') + k.name, 100)) << k.name.toStdString();
    EXPECT_TRUE(QFile::exists(dir + QLatin1Char('/') + k.written)) << k.written.toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/e.png")));
  // The picture starts 30 units above and left of the model.
  EXPECT_EQ(form->DrawOrigin, QPoint(70, 30));
  // From 70 to 270, the right edge 228 plus 42, makes a picture 200 wide at 100 %.
  EXPECT_EQ(form->Metafile.Width(), 228 + 42 - 70);
  // The near-white dot at the corner, the model on white.
  const QImage bmp(dir + QStringLiteral("/a.bmp"));
  ASSERT_FALSE(bmp.isNull());
  EXPECT_EQ(bmp.pixel(0, 0) & 0xFFFFFF, qRgb(0xFE, 0xFF, 0xFF) & 0xFFFFFFu);  // 0xFFFFFE read as BGR
  EXPECT_EQ(bmp.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  // The EMF holds a header and records to its end.
  QFile emf(dir + QStringLiteral("/d.emf"));
  ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
  const QByteArray bytes = emf.readAll();
  ASSERT_GE(bytes.size(), 108);
  EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
  // Zoom is clamped to 15 .. 300.
  ASSERT_TRUE(form->SaveModelImage(modelId, dir + QStringLiteral("/z.emf"), 500));
  // ReadScale takes its number from the scale box, so the clamped zoom is left there by
  // SaveModelImage. The origin grows with it: 70 and 30 times 3 are 210 and 90.
  EXPECT_EQ(form->ReadScale(), 300);
  EXPECT_EQ(form->DrawOrigin, QPoint(210, 90));
  ASSERT_TRUE(form->SaveModelImage(modelId, dir + QStringLiteral("/z.emf"), 10));
  EXPECT_EQ(form->ReadScale(), 15);
  // With an automatic header the picture starts at the model's origin.
  EnableAutoHeader(233);
  ASSERT_TRUE(form->SaveModelImage(modelId, dir + QStringLiteral("/h.emf"), 100));
  EXPECT_EQ(form->DrawOrigin, QPoint(0, 0));
}

TEST_P(PrintModelTest, PicturesHoldEveryCaptionBesideOrBelowItsShape)
{
  // Captions left of and below events, a long name of many lines at the
  // bottom, a hostile name: each whole inside the picture.
  const QString left = AddObject(modelId, 163, 40, 200, 48, 48, 0, QStringLiteral("<A&B> \"x\" evento à esquerda"));
  const QString below = AddObject(modelId, 163, 400, 300, 48, 48, 0,
                                  QStringLiteral("Um nome longo de evento que se quebra em muitas linhas abaixo da "
                                                 "forma até passar da borda de baixo do desenho 😀"));
  AddObject(modelId, 10, 200, 100, 160, 96, 0, QStringLiteral("Processo"));
  // Position 0 writes the name left of the shape and 3 below it, the two sides where a caption can
  // leave the box of the objects.
  Exec(QStringLiteral("UPDATE dbObjectOcc SET NamePosition = 0 WHERE ObjectOccID = ?"), {left});
  Exec(QStringLiteral("UPDATE dbObjectOcc SET NamePosition = 3 WHERE ObjectOccID = ?"), {below});
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("captions"));
  ASSERT_TRUE(form->SaveModelImage(modelId, dir + QStringLiteral("/c.bmp"), 100));
  const QRect picture(0, 0, form->Metafile.Width(), form->Metafile.Height());
  int texts = 0;
  for (int i = 0; i < form->ObjectCount; ++i) {
    const kClassPrintObj &o = form->PrintObj[std::size_t(i)];
    SCOPED_TRACE(o.Name.toStdString());
    // An object without a text area is passed over here, but the count of 3 after the loop fails
    // if a caption did not record its area.
    if (o.TextReach.isEmpty())
      continue;
    ++texts;
    EXPECT_TRUE(picture.contains(o.TextReach)) << o.TextReach.x() << "," << o.TextReach.y() << " "
                                               << o.TextReach.width() << "x" << o.TextReach.height();
  }
  EXPECT_EQ(texts, 3);
  // The picture starts left of the 30 units of margin: the caption reaches there.
  EXPECT_LT(form->DrawOrigin.x(), 10);
  const QImage bmp(dir + QStringLiteral("/c.bmp"));
  ASSERT_FALSE(bmp.isNull());
  bmp.save(zorvtest::ScreenshotFolder() + QStringLiteral("/picture-captions-left-and-below-") +
           (Sqlite() ? QStringLiteral("sqlite") : QStringLiteral("mariadb")) + QStringLiteral(".png"));
  // The edges stay white: nothing is cut there.
  for (int y = 2; y < bmp.height(); ++y)
    EXPECT_EQ(bmp.pixel(0, y) & 0xFFFFFF, 0xFFFFFFu) << y;
  for (int x = 0; x < bmp.width(); ++x)
    EXPECT_EQ(bmp.pixel(x, bmp.height() - 1) & 0xFFFFFF, 0xFFFFFFu) << x;
}

TEST_P(PrintModelTest, PicturesOfEmptyModelsAndFailedWrites)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("pictures"));
  const QString empty = AddModel(QStringLiteral("Vazio"), 233);
  // An empty model and an id that does not exist end alike: false, and no file, not even an empty
  // one.
  EXPECT_FALSE(form->SaveModelImage(empty, dir + QStringLiteral("/v.jpg"), 100));
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(form->SaveModelImage(QStringLiteral("M-gone"), dir + QStringLiteral("/v.jpg"), 100));

  SmallModel();
  // A JPEG that cannot be written falls back to an EMF beside it.
  zorvtest::MessageLog().clear();
  const qint64 limit = MetafileRenderMemoryLimit();
  // Far too little for this picture's bitmap, so the JPEG cannot be made. The limit is put back
  // before the result is checked, because later tests in the same process need it.
  MetafileSetRenderMemoryLimit(100);
  const bool ok = form->SaveModelImage(modelId, dir + QStringLiteral("/x.jpeg"), 100);
  MetafileSetRenderMemoryLimit(limit);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/x.jpeg")));
  // The last four characters give way to ".EMF": "x.jpeg" loses "jpeg" but keeps its dot, while
  // "e.png" in the test above loses the dot too.
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/x..EMF")));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().text,
            QStringLiteral("Memória insuficiente para salvar arquivo no formato JPG.\r\n\r\nArquivo salvo no "
                           "formato EMF.\r\n\r\n ") +
                dir + QStringLiteral("/x..EMF"));
  // A folder that does not exist: false and nothing written.
  EXPECT_FALSE(form->SaveModelImage(modelId, dir + QStringLiteral("/none/y.emf"), 100));
}

// On a 1366 x 768 screen every caption of the bar shows whole, "Configurar
// impressora" too, and nothing lies under the closing buttons.
TEST_P(PrintModelTest, TheBarShowsEveryCaptionWholeAt1366)
{
  SmallModel();
  form->ModelID = modelId;
  form->InitialScale = 100;
  form->InitialOrientation = 0;
  form->resize(1366, 768);
  form->show();
  // Set again after showing, and the pending events run, so that the layout has its final width
  // before anything is measured.
  form->resize(1366, 768);
  QCoreApplication::processEvents();
  zorvtest::SaveScreenshot(*form, QStringLiteral("print-preview-1366"));
  EXPECT_EQ(form->pnlMenu->width(), 1366);
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(*form->pnlMenu).isEmpty())
      << zorvtest::TextsThatDoNotFit(*form->pnlMenu).join(u'\n').toStdString();
  for (QToolButton *b : {form->btnPrinterSetup, form->btnSugestOrientation, form->btnSugestBest,
                         form->btnSugestScale, form->btnWhite}) {
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_GE(b->width(), b->sizeHint().width());
    // The right end is mapped into the bar, since x() counts from a button's direct parent, which
    // need not be the bar.
    EXPECT_LE(b->mapTo(form->pnlMenu, QPoint(b->width(), 0)).x(), form->btnHelp->x());
  }
  form->hide();
}

// The clipboard holds the picture as an image and as the enhanced metafile
// a ".EMF" file of the same model gets, under both names programs read.
TEST_P(PrintModelTest, ClipboardHoldsThePictureAndItsMetafile)
{
  SmallModel();
  // Emptied first, so that what is found later was put there by this copy.
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(form->CopyModelImageToClipboard(modelId, 100), 1);
  const QImage image = QGuiApplication::clipboard()->image();
  // The bitmap is one pixel wider than the metafile's width.
  EXPECT_EQ(image.width(), form->Metafile.Width() + 1);
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  const QStringList formats = data->formats();
  EXPECT_TRUE(formats.contains(QStringLiteral("image/emf"))) << formats.join(u' ').toStdString();
  EXPECT_TRUE(formats.contains(QStringLiteral("image/x-emf"))) << formats.join(u' ').toStdString();
  const QByteArray emf = data->data(QStringLiteral("image/emf"));
  EXPECT_EQ(data->data(QStringLiteral("image/x-emf")), emf);

  const QString file = zorvtest::MakeTempDir(QStringLiteral("clip")) + QStringLiteral("/m.emf");
  // Same model and same zoom as the copy, so the file must match the clipboard byte for byte.
  ASSERT_TRUE(form->SaveModelImage(modelId, file, 100));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  ASSERT_GT(bytes.size(), 88);
  EXPECT_EQ(emf, bytes);
  // An enhanced metafile: the header record, then " EMF" at offset 40.
  EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
}

// Runs a PDF tool and returns what it prints. pdftotext writes to a file unless its output is
// named "-", while pdfinfo prints by itself. A tool that does not start or takes over 20 seconds
// gives an empty string, so a check that looks for some text then fails.
QString PdfText(const QString &path, const QString &tool)
{
  QProcess p;
  QStringList args{path};
  if (tool == QStringLiteral("pdftotext"))
    args << QStringLiteral("-");
  p.start(tool, args);
  if (!p.waitForFinished(20000))
    return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_P(PrintModelTest, PrintsEveryPageOrASelectionToPdf)
{
  SmallModel();
  // A second object far to the right: two pages across at 100 %.
  AddObject(modelId, 10, 1000, 100, 128, 80, 0, QStringLiteral("Longe"));
  printtest::ScopedTestPrinter printer;
  // The id, scale and orientation must be set before show(), since showing the form is what loads
  // the model and divides it into pages.
  form->ModelID = modelId;
  form->InitialScale = 100;
  form->InitialOrientation = 0;
  form->show();
  ASSERT_EQ(form->Preview.PageCount, 2);
  const QString name = SqlGetModelName(repo->query, modelId);
  EXPECT_EQ(form->ModelName, name);
  zorvtest::SaveScreenshot(*form, QStringLiteral("print-preview"));
  form->btnWhiteClick();
  zorvtest::SaveScreenshot(*form, QStringLiteral("print-preview-white"));
  form->btnWhiteClick();

  zorvtest::MessageLog().clear();
  form->actPrintExecute();
  // The form names the job itself, so the path is read back from the printer after each print.
  const QString pdf = printer.printer.outputFileName();
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  // Without a print queue the user is told where the file went.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Info);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(QDir::toNativeSeparators(pdf)))
      << zorvtest::MessageLog().first().text.toStdString();
  EXPECT_TRUE(pdf.endsWith(DateTimeFormatFilePrefix() + name + QStringLiteral(".pdf")));
  const QString info = PdfText(pdf, QStringLiteral("pdfinfo"));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
  const QString text = PdfText(pdf, QStringLiteral("pdftotext"));
  EXPECT_TRUE(text.contains(name)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Longe")));

  // A selection of page 2 only: no title.
  form->rdbPrintPages->setChecked(true);
  // Page 7 is beyond the two pages and is dropped, leaving page 2 alone. The box is emptied after
  // the job, so the next selection has to be typed anew.
  form->edtPage->setText(QStringLiteral("2 7"));
  zorvtest::MessageLog().clear();
  form->actPrintExecute();
  EXPECT_TRUE(form->edtPage->text().isEmpty());
  const QString second = printer.printer.outputFileName();
  // The first file still exists, so the second job must get another name and not write over it.
  EXPECT_NE(second, pdf);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(QDir::toNativeSeparators(second)));
  // A selection of no page prints nothing and tells nothing.
  form->edtPage->setText(QStringLiteral("0"));
  zorvtest::MessageLog().clear();
  form->actPrintExecute();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(PdfText(second, QStringLiteral("pdfinfo")).contains(QRegularExpression(QStringLiteral("Pages:\\s+1"))));
  EXPECT_FALSE(PdfText(second, QStringLiteral("pdftotext")).contains(name));

  // A busy printer prints nothing and says so.
  zorvtest::MessageLog().clear();
  // An open document keeps the printer busy. It is ended right after the attempt, before the
  // assertions, so that a failure cannot leave it open.
  ASSERT_TRUE(Printer().BeginDoc());
  form->rdbPrintAll->setChecked(true);
  form->actPrintExecute();
  Printer().EndDoc();
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(QStringLiteral("a impressora está")));
  form->hide();
}

// Each page of a PDF as pdftoppm rasterises it.
std::vector<QImage> PdfPages(const QString &pdf)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("ppm"));
  QProcess p;
  // 40 dots per inch keeps the pictures small. pdftoppm pads page numbers with zeros to equal
  // length, so sorting by name gives page order.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf,
                                       dir + QStringLiteral("/p")});
  std::vector<QImage> pages;
  // No pages on failure or after a minute; the caller notices, as it compares the number with the
  // preview's page count.
  if (!p.waitForFinished(60000))
    return pages;
  QStringList files = QDir(dir).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
  for (const QString &f : files)
    pages.push_back(QImage(dir + u'/' + f).convertToFormat(QImage::Format_RGB32));
  return pages;
}

// A printed page leaves out the records that cannot reach it: every page
// looks as it did with all records drawn, and the file is smaller.
TEST_P(PrintModelTest, PagesLeaveOutWhatCannotReachThemAndLookTheSame)
{
  std::vector<QString> occs;
  // A grid of six columns and four rows, 330 and 340 units apart: step 7 lies in column 1, row 1,
  // at 390, 400. That spreads the model over several pages.
  for (int i = 0; i < 24; ++i)
    occs.push_back(AddObject(modelId, i % 3 == 0 ? 13 : 10, 60 + (i % 6) * 330, 60 + (i / 6) * 340, 128, 80, 0,
                             QStringLiteral("Passo %1").arg(i)));
  for (int i = 0; i + 1 < 24; ++i) {
    const QString c = AddConnector(modelId, occs[std::size_t(i)], occs[std::size_t(i + 1)], 1, 4, 3,
                                   QStringLiteral("Segue %1").arg(i));
    // Each connector runs from the middle of one bottom edge to the middle of the next top edge.
    // From step 5 to step 6 it goes from 1774, 140 by way of 1774, 270 to 124, 400, back across
    // the whole width, so it touches pages where neither of its objects lies.
    const int x1 = 60 + (i % 6) * 330 + 64, y1 = 60 + (i / 6) * 340 + 80;
    const int x2 = 60 + ((i + 1) % 6) * 330 + 64, y2 = 60 + ((i + 1) / 6) * 340;
    Exec(QStringLiteral("UPDATE dbConnectorOcc SET QuantPoints = 3, Point1X = ?, Point1Y = ?, Point2X = ?, "
                        "Point2Y = ?, Point3X = ?, Point3Y = ? WHERE ConnectorOccID = ?"),
         {x1, y1, x1, (y1 + y2) / 2, x2, y2, c});
  }
  printtest::ScopedTestPrinter printer;
  form->ModelID = modelId;
  form->InitialScale = 100;
  form->InitialOrientation = 0;
  form->show();
  ASSERT_GE(form->Preview.PageCount, 4);
  // The same job twice, first with all records and then without those off the page, with nothing
  // else changed between them.
  form->SkipOffPageRecords = false;
  form->actPrintExecute();
  const QString whole = printer.printer.outputFileName();
  form->SkipOffPageRecords = true;
  form->actPrintExecute();
  const QString skipped = printer.printer.outputFileName();
  form->hide();
  ASSERT_NE(whole, skipped);
  // The smaller file shows that records were really left out; equal pictures alone would also pass
  // if the switch did nothing.
  EXPECT_LT(QFileInfo(skipped).size(), QFileInfo(whole).size());
  const std::vector<QImage> a = PdfPages(whole), b = PdfPages(skipped);
  ASSERT_EQ(int(a.size()), form->Preview.PageCount);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(a[i] == b[i]) << "page " << i + 1;
}

// A job that cannot begin (its PDF folder is gone, as a printer removed
// after the setup) gives the busy box and writes nothing, for all pages and
// for a selection alike; the model deleted meanwhile shows an empty preview.
TEST_P(PrintModelTest, AJobThatCannotBeginPrintsNothingAndSaysSo)
{
  SmallModel();
  printtest::ScopedTestPrinter printer;
  form->ModelID = modelId;
  form->show();
  // Only the parent folder is made, so a file below "missing" cannot be opened.
  const QString gone = zorvtest::MakeTempDir(QStringLiteral("gone")) + QStringLiteral("/missing");
  for (bool selection : {false, true}) {
    SCOPED_TRACE(selection);
    printer.printer.setOutputFileName(gone + QStringLiteral("/job.pdf"));
    form->rdbPrintPages->setChecked(selection);
    form->rdbPrintAll->setChecked(!selection);
    form->edtPage->setText(selection ? QStringLiteral("1") : QString());
    zorvtest::MessageLog().clear();
    form->actPrintExecute();
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(QStringLiteral("a impressora está")));
    // The job must not create the folder to help itself along.
    EXPECT_FALSE(QDir(gone).exists());
  }
  form->hide();

  // The occurrences go before the model they belong to. ModelID in the form still names the
  // deleted model, so the next show() has to cope with finding nothing.
  Exec(QStringLiteral("DELETE FROM dbObjectOcc WHERE ModelID = ?"), {modelId});
  Exec(QStringLiteral("DELETE FROM dbConnectorOcc WHERE ModelID = ?"), {modelId});
  Exec(QStringLiteral("DELETE FROM dbModel WHERE ModelID = ?"), {modelId});
  form->show();
  EXPECT_EQ(form->ObjectCount, 0);
  EXPECT_EQ(form->CxnCount, 0);
  EXPECT_TRUE(form->ModelName.isEmpty());
  form->hide();
}

TEST_P(PrintModelTest, SaveAndExitHandsScaleAndOrientationBack)
{
  SmallModel();
  printtest::ScopedTestPrinter printer;
  form->ModelID = modelId;
  form->InitialScale = 75;
  // Orientation 1 is landscape and 0 portrait; show() carries it over to the radio button and to
  // the printer.
  form->InitialOrientation = 1;
  form->show();
  EXPECT_TRUE(form->rdbLandscape->isChecked());
  EXPECT_EQ(form->ScalePercent, 75);
  EXPECT_EQ(printer.printer.pageLayout().orientation(), QPageLayout::Landscape);
  form->btnWhiteClick();
  EXPECT_TRUE(form->WhiteMode);
  form->actSaveExecute();
  // Tells the caller that scale and orientation are to be kept. The white mode is only for viewing
  // and is switched off on leaving.
  EXPECT_TRUE(form->SaveOnClose);
  EXPECT_FALSE(form->WhiteMode);
  // The printer keeps the orientation after closing.
  EXPECT_EQ(printer.printer.pageLayout().orientation(), QPageLayout::Landscape);
  // Opened a second time to show that the flag does not linger: leaving by the close action
  // answers false although the last visit was saved.
  form->show();
  form->actCloseExecute();
  EXPECT_FALSE(form->SaveOnClose);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintModelTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
