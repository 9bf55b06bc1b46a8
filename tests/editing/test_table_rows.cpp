// Every table of the repository before and after what users do to a model:
// opening and saving change no row but the save's stamps, at any zoom; a
// paste, its undo and its redo leave the rows pinned here; models with
// repeated occurrence ids, connectors without ends and captions of
// thousands of characters open, save and paste as pinned, without a crash.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "kobjecttypestylesource.h"
#include "kclassundostack.h"
#include "kclipboard.h"
#include "kmodelwindowadapter.h"
#include "kpaste.h"
#include "pastetesthost.h"
#include "tablerows.h"
#include "tablerowsgolden.h"
#include "zcanvas.h"

using namespace modeltest;

namespace {

const QDateTime kMade(QDate(2026, 3, 2), QTime(9, 15, 30));
const QDateTime kLater(QDate(2026, 3, 3), QTime(17, 45, 10));


QByteArray SmallPng()
{
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 90));
  image.setPixelColor(1, 2, QColor(10, 220, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString ManyLines(const QString &first, int lines)
{
  QStringList out{first};
  for (int i = 2; i <= lines; ++i)
    out << QStringLiteral("linha %1 – ação \"%2\" c:\\pasta\\%1").arg(i).arg(QString(QChar(0x00E9)));
  return out.join(QStringLiteral("\r\n"));
}

class TableRows : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("tablerows"); }
  void SetUp() override
  {
    SetClockSource([] { return kMade; });
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_GT(host.methodology.LoadModelObjectRules(repo->query), 0);
    labels.known.insert(host.project, QStringLiteral("PROJECT"));
    labels.known.insert(host.group, QStringLiteral("GROUP"));
    labels.known.insert(modelId, QStringLiteral("SOURCE"));
  }

  // An object with one occurrence, labelled for the dumps.
  QString Obj(const QString &label, const QString &model, unsigned char type, int x, int y, int w, int h,
              const QString &name, int occType = -1)
  {
    const QString occ = AddObject(model, type, x, y, w, h, 0, name, occType);
    labels.known.insert(ObjectIdOf(occ), label);
    labels.known.insert(occ, label + QStringLiteral("/occ"));
    return occ;
  }
  QString Occ(const QString &label, const QString &model, const QString &ofOcc, int x, int y)
  {
    const QString occ = NewId("S");
    const QString type = Value(QStringLiteral("ObjectOccType"), QStringLiteral("dbObjectOcc"),
                               QStringLiteral("ObjectOccID"), ofOcc)
                             .toString();
    EXPECT_TRUE(DbCreateObjectOccRow(repo->query, occ, static_cast<unsigned char>(type.toInt()), ObjectIdOf(ofOcc),
                                     model, x, y, 192, 112, 0, -1, -1, -1, host.user, host.machine, 0, 0));
    labels.known.insert(occ, label);
    return occ;
  }
  QString Cxn(const QString &label, const QString &model, const QString &from, const QString &to, unsigned char type,
              int sideFrom, int sideTo, const QString &name)
  {
    const QString occ = AddConnector(model, from, to, type, sideFrom, sideTo, name);
    labels.known.insert(occ, label + QStringLiteral("/occ"));
    labels.known.insert(Value(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"),
                              QStringLiteral("ConnectorOccID"), occ)
                            .toString(),
                        label);
    return occ;
  }
  QString Model(const QString &label, const QString &name, unsigned char type, int level, const QString &parent)
  {
    const QString id = NewId("M");
    EXPECT_TRUE(DbCreateModelRow(repo->query, id, host.group, parent, name, type, level, QString(), host.user,
                                 host.machine));
    labels.known.insert(id, label);
    return id;
  }
  void SetObject(const QString &occ, const QString &column, const QVariant &value)
  {
    Exec(QStringLiteral("UPDATE dbObject SET ") + column + QStringLiteral(" = ? WHERE ObjectID = ?"),
         {value, ObjectIdOf(occ)});
  }

  // A lane, events, activities, a decision, a text and a shape; a second
  // occurrence; connectors routed round corners; a child model, an
  // allocation model with its own objects and connector, and an image.
  void MakeRichModel(int zoom)
  {
    Exec(QStringLiteral("UPDATE dbModel SET Bench1Value = ?, Bench2Value = 0, Bench3Value = 0 WHERE ModelID = ?"),
         {zoom, modelId});
    lane = Obj(QStringLiteral("LANE"), modelId, 20, 40, 40, 1400, 700, QStringLiteral("Vendas \"Sul\""), 146);
    e1 = Obj(QStringLiteral("E1"), modelId, 13, 120, 120, 192, 112,
             QString::fromUtf8("Pedido\r\nrecebido às 9h"));
    a1 = Obj(QStringLiteral("A1"), modelId, 11, 420, 120, 192, 112,
             QString::fromUtf8("Conferir \"pedido\" d'O\\Brien – ação"));
    d1 = Obj(QStringLiteral("D1"), modelId, 15, 420, 400, 96, 96, QStringLiteral("Aprovado?"));
    e2 = Obj(QStringLiteral("E2"), modelId, 13, 760, 404, 192, 112, QStringLiteral("Pedido\\faturado"));
    a2 = Obj(QStringLiteral("A2"), modelId, 11, 1000, 120, 192, 112, QStringLiteral("Alocar 'equipe'"));
    t1 = Obj(QStringLiteral("T1"), modelId, 80, 1000, 500, 192, 80, ManyLines(QStringLiteral("Nota"), 6));
    s1 = Obj(QStringLiteral("S1"), modelId, 86, 120, 520, 192, 112, QStringLiteral("Triângulo"));
    a1twin = Occ(QStringLiteral("A1/occ2"), modelId, a1, 760, 120);
    Cxn(QStringLiteral("C1"), modelId, e1, a1, 3, 4, 3, QStringLiteral("ativa \"já\""));
    Cxn(QStringLiteral("C2"), modelId, a1, d1, 51, 4, 3, QString());
    Cxn(QStringLiteral("C3"), modelId, d1, e2, 52, 6, 3, QStringLiteral("sim\\não"));
    Cxn(QStringLiteral("C4"), modelId, a1twin, e2, 13, 6, 4, QString());
    Cxn(QStringLiteral("C5"), modelId, t1, a2, 153, 3, 4, QString());
    SetObject(a1, QStringLiteral("Description"), ManyLines(QStringLiteral("Confere o pedido"), 12));
    SetObject(a1, QStringLiteral("Identifier"), QStringLiteral("ID-1 'x'"));
    SetObject(a1, QStringLiteral("FreeValue01"), 12.5);
    SetObject(a1, QStringLiteral("BlobImage"), SmallPng());
    child = Model(QStringLiteral("CHILD"), QStringLiteral("Detalhe de A1"), 233, 2, modelId);
    SetObject(a1, QStringLiteral("ModelIDChild"), child);
    Obj(QStringLiteral("CHILD-A"), child, 11, 100, 100, 192, 112, QStringLiteral("Passo interno"));
    fad = Model(QStringLiteral("FAD"), QStringLiteral("Alocação de A2"), 21, 2, modelId);
    SetObject(a2, QStringLiteral("ModelIDAlloc"), fad);
    const QString fa = Obj(QStringLiteral("FAD-A"), fad, 11, 300, 100, 192, 112, QStringLiteral("Alocar 'equipe'"));
    const QString fs = Obj(QStringLiteral("FAD-S"), fad, 51, 600, 100, 192, 112, QStringLiteral("Sistema é"));
    Cxn(QStringLiteral("FAD-C"), fad, fa, fs, 5, 6, 5, QStringLiteral("usa"));
  }

  // The window over the model as the opener leaves it.
  TfrmModel *Open(const QString &model)
  {
    EXPECT_TRUE(opener->OpenModel(model, false));
    TfrmModel *w = opener->CurrentModelWindow();
    if (w)
      w->Render();  // routes are made while drawing
    return w;
  }
  // Every element marked, so the save writes every row it can.
  static void MarkAll(TfrmModel &w)
  {
    for (comTObj *o : w.Objects())
      o->cPositionChanged = true;
    for (comTCxn *c : w.Connectors())
      c->cPositionChanged = true;
    w.Modified = true;
  }
  // Open, optionally mark everything, save and close as leaving the model does.
  void OpenSaveClose(const QString &model, bool markAll)
  {
    TfrmModel *w = Open(model);
    ASSERT_TRUE(w);
    if (markAll)
      MarkAll(*w);
    ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
  }
  tablerows::Dump DumpAll() { return tablerows::DumpAll(repo->connection.Database()); }
  static QString Text(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

  // The pinned text for the key, the same on both databases; the text found
  // is left beside the test program, to compare and to pin anew.
  void ExpectGolden(const QString &key, const QString &found)
  {
    const QString name = Backend() + QLatin1Char('_') + key;
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/tablerows");
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (f.open(QIODevice::WriteOnly))
      f.write(found.toUtf8());
    QString pinned;
    if (!tablerowsgolden::Pinned(key, &pinned)) {
      ADD_FAILURE() << "nothing pinned for " << key.toStdString();
      return;
    }
    const QStringList a = pinned.split(QLatin1Char('\n')), b = found.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
      const QString x = a.value(i), y = b.value(i);
      if (x != y) {
        ADD_FAILURE() << key.toStdString() << " line " << i + 1 << "\n pinned: " << x.toStdString()
                      << "\n  found: " << y.toStdString() << "\n(all found in " << f.fileName().toStdString() << ")";
        return;
      }
    }
  }
  QString Backend() const { return Sqlite() ? QStringLiteral("Sqlite") : QStringLiteral("MariaDb"); }

  tablerows::IdLabels labels;
  QString lane, e1, a1, d1, e2, a2, t1, s1, a1twin, child, fad;
};

// The columns the save stamps with its user, machine and time.
const QSet<QString> kStamps{QStringLiteral("dbModel.LastChangeDate"), QStringLiteral("dbModel.LastChangeUser"),
                            QStringLiteral("dbModel.LastChangeMachine"),
                            QStringLiteral("dbObjectOcc.LastChangeDate"),
                            QStringLiteral("dbObjectOcc.LastChangeUser"),
                            QStringLiteral("dbObjectOcc.LastChangeMachine")};

// ---- Open and save

TEST_P(TableRows, OpenAndSaveLeaveEveryRowAsItWasAtAnyZoom)
{
  for (const int zoom : {100, 75, 133}) {
    SCOPED_TRACE(zoom);
    if (zoom != 100) {
      // A fresh model of the same content at the stored zoom.
      modelId = Model(QStringLiteral("SOURCE%1").arg(zoom), QStringLiteral("Modelo %1").arg(zoom), 233, 1,
                      QStringLiteral("0"));
    }
    MakeRichModel(zoom);
    // The first save writes what the fixture left out (routes, z-orders).
    SetClockSource([] { return kMade; });
    OpenSaveClose(modelId, true);
    SetClockSource([] { return kLater; });
    const tablerows::Dump settled = DumpAll();
    // Nothing changed: the stamps at most.
    OpenSaveClose(modelId, false);
    EXPECT_EQ(Text(tablerows::Diff(settled, DumpAll(), kStamps)), QString());
    // Everything written again: the same values.
    OpenSaveClose(modelId, true);
    EXPECT_EQ(Text(tablerows::Diff(settled, DumpAll(), kStamps)), QString());
    // And the stamps are the save's.
    const QStringList stamped = tablerows::Diff(settled, DumpAll());
    EXPECT_FALSE(stamped.isEmpty());
    for (const QString &line : stamped)
      EXPECT_TRUE(line.startsWith(QStringLiteral("~ dbModel ")) || line.startsWith(QStringLiteral("~ dbObjectOcc ")))
          << line.toStdString();
  }
}

TEST_P(TableRows, ObjectsStayWhereTheyAreWhateverTheStoredZoom)
{
  MakeRichModel(100);
  OpenSaveClose(modelId, true);
  const tablerows::Dump at100 = DumpAll();
  for (const int zoom : {75, 133, 100}) {
    SCOPED_TRACE(zoom);
    Exec(QStringLiteral("UPDATE dbModel SET Bench1Value = ? WHERE ModelID = ?"), {zoom, modelId});
    OpenSaveClose(modelId, true);
    QSet<QString> skip = kStamps;
    skip << QStringLiteral("dbModel.Bench1Value");
    // Connector routes are stored in model units: the same rows at any zoom.
    QStringList objectRows;
    QStringList lines = tablerows::Diff(at100, DumpAll(), skip);
    for (const QString &line : lines)
      if (!line.startsWith(QStringLiteral("~ dbConnectorOcc ")))
        objectRows << line;
    EXPECT_EQ(Text(objectRows), QString());
    ExpectGolden(QStringLiteral("routes-at-zoom-%1").arg(zoom), Text(labels.Apply(lines)));
  }
}

// ---- Paste, undo, redo

class PasteRows : public TableRows {
 protected:
  // Copies the whole source model, opens the target (closing the source)
  // and pastes at the cursor; then undo, redo and closing the target.
  void Run(const QString &key, int mode)
  {
    MakeRichModel(100);
    target = Model(QStringLiteral("TARGET"), QStringLiteral("Destino"), 233, 1, QStringLiteral("0"));
    // A name the paste must make unique (organisational units are unique).
    Obj(QStringLiteral("OTHER-LANE"), target, 20, 40, 900, 1400, 300, QStringLiteral("Vendas \"Sul\""), 146);
    OpenSaveClose(modelId, true);
    const tablerows::Dump start = DumpAll();
    SetClockSource([] { return kLater; });
    RunFrom(key, mode, start);
  }
  void RunFrom(const QString &key, int mode, const tablerows::Dump &start)
  {

    TfrmModel *source = Open(modelId);
    ASSERT_TRUE(source);
    for (comTObj *o : source->Objects())
      o->FSetcSelected(true);
    for (comTCxn *c : source->Connectors())
      c->SetcSelected(true);
    kClassCopyBuffer buffer;
    {
      kModelWindowAdapter access(*source, opener.get());
      buffer.CopySelection(access, host.project);
    }
    TfrmModel *w = Open(target);
    ASSERT_TRUE(w);
    kModelWindowAdapter access(*w, opener.get());
    PasteHost pasteHost(host);
    kClassUndoStack undo;
    const bool undoable = mode != ePasteWithFad;
    QStringList steps;
    // What each step changed in the rows the step before left.
    tablerows::Dump last = start;
    auto pin = [&](const QString &step) {
      QStringList ties;
      tablerows::Dump now = DumpAll();
      const QStringList lines = labels.Apply(tablerows::Diff(last, now), &ties);
      EXPECT_EQ(ties.join(QLatin1Char('\n')), QString()) << step.toStdString();
      steps << QStringLiteral("== ") + step << lines;
      last = std::move(now);
    };
    {
      kClassPaste paste(buffer, access, pasteHost);
      const kPasteResult r = paste.PasteCopiedElements(mode, QPoint(500, 400), &undo);
      ASSERT_EQ(r.Result, kPasteResult::Pasted);
      steps << QStringLiteral("== pasted %1 objects, %2 connectors, %3 refused")
                   .arg(r.Objects)
                   .arg(r.Connectors)
                   .arg(r.Refused);
    }
    w->Modified = true;
    w->RestackObjects();
    pin(QStringLiteral("paste"));
    if (undoable) {
      ASSERT_EQ(undo.Undo(&access), kClassUndoStack::StepResult::Restored);
      w->RestackObjects();
      w->Modified = true;
      pin(QStringLiteral("undo"));
      ASSERT_EQ(undo.Redo(&access), kClassUndoStack::StepResult::Restored);
      w->RestackObjects();
      w->Modified = true;
      pin(QStringLiteral("redo"));
    } else {
      EXPECT_FALSE(undo.CanUndo());
    }
    ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
    pin(QStringLiteral("saved and closed"));
    ExpectGolden(key, Text(steps));
  }
  QString target;
};

TEST_P(PasteRows, Definitions) { Run(QStringLiteral("paste-definition"), ePasteDefinition); }
TEST_P(PasteRows, Occurrences) { Run(QStringLiteral("paste-occurrence"), ePasteOccurrence); }
TEST_P(PasteRows, Structure) { Run(QStringLiteral("paste-structure"), ePasteStructure); }
TEST_P(PasteRows, WithAllocationModels) { Run(QStringLiteral("paste-with-allocation"), ePasteWithFad); }

// The window's new rows written one at a time (as where rows go one to a
// statement) leave the same rows as when they wait in the paste's queue.
struct RowsWrittenAtOnce {
  RowsWrittenAtOnce() { kClassPaste::SetRowsQueued(false); }
  ~RowsWrittenAtOnce() { kClassPaste::SetRowsQueued(true); }
};
TEST_P(PasteRows, DefinitionsWrittenAtOnce)
{
  RowsWrittenAtOnce atOnce;
  Run(QStringLiteral("paste-definition"), ePasteDefinition);
}
TEST_P(PasteRows, StructureWrittenAtOnce)
{
  RowsWrittenAtOnce atOnce;
  Run(QStringLiteral("paste-structure"), ePasteStructure);
}

// ---- Bad rows

// Rows no save of the program writes: occurrence ids repeated (a table
// without its primary key, as in repositories older than it), connectors
// whose ends are gone or in another model, free texts of thousands of
// characters. They open, save and paste as pinned, without a crash.
class BadRows : public PasteRows {
 protected:
  QString RepositoryName() const override { return QStringLiteral("tablerowsbad"); }
  // dbObjectOcc without its primary key; on the server the schema is this
  // fixture's own, so the key stays dropped for the next test.
  void DropOccurrenceKey()
  {
    QSqlDatabase db = repo->connection.Database();
    if (db.primaryIndex(QStringLiteral("dbObjectOcc")).isEmpty())
      return;
    if (!Sqlite()) {
      Exec(QStringLiteral("ALTER TABLE dbObjectOcc DROP PRIMARY KEY"));
      return;
    }
    QSqlQuery read(db);
    ASSERT_TRUE(read.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'dbObjectOcc'")) && read.next());
    QString sql = read.value(0).toString();
    read.finish();
    ASSERT_TRUE(sql.contains(QStringLiteral(",PRIMARY KEY (ObjectOccID)")));
    sql.remove(QStringLiteral(",PRIMARY KEY (ObjectOccID)"));
    Exec(QStringLiteral("ALTER TABLE dbObjectOcc RENAME TO dbObjectOccKeyed"));
    Exec(sql);
    Exec(QStringLiteral("INSERT INTO dbObjectOcc SELECT * FROM dbObjectOccKeyed"));
    Exec(QStringLiteral("DROP TABLE dbObjectOccKeyed"));
  }
  // A model title fits its name and description at every drawing, by the
  // fonts of the machine: the size it takes drawn alone on a canvas of its
  // own, with the window's font and right edge, at the model's zoom.
  static QSize TitleFit(const comTObj &shown)
  {
    struct Zoom : kZoomSource {
      int ZoomTag() const override { return 100; }
    } zoom;
    ZImageCanvas canvas(64, 64);
    EXPECT_TRUE(canvas.Begin());
    comTObj title;
    title.SetParent(&zoom);
    title.cCanvas = &canvas;
    title.FSetcObjectType(81);
    title.cObjOccType = shown.cObjOccType;
    title.cName = shown.cName;
    title.cDescription = shown.cDescription;
    title.cFontName = shown.cFontName;
    title.cFontSize = shown.cFontSize;
    title.cFontBold = shown.cFontBold;
    title.cFontItalic = shown.cFontItalic;
    title.cModObjMaxRight = shown.cModObjMaxRight;
    title.cDraw();
    canvas.End();
    return QSize(title.Width, title.Height);
  }
  void MakeBadModel()
  {
    Exec(QStringLiteral("UPDATE dbModel SET Bench1Value = 100 WHERE ModelID = ?"), {modelId});
    const QString e = Obj(QStringLiteral("E"), modelId, 13, 120, 120, 192, 112, QStringLiteral("Início"));
    const QString a = Obj(QStringLiteral("A"), modelId, 11, 420, 120, 192, 112, QStringLiteral("Fazer"));
    const QString b = Obj(QStringLiteral("B"), modelId, 11, 720, 120, 192, 112, QStringLiteral("Depois"));
    // B's occurrence id again, on another object, elsewhere.
    DropOccurrenceKey();
    const QString twinObject = NewId("O");
    labels.known.insert(twinObject, QStringLiteral("TWIN"));
    ASSERT_TRUE(DbCreateObjectRow(repo->query, twinObject, host.group, QStringLiteral("Gêmeo"), 11, QString(),
                                  QString(), host.user, host.machine, 0));
    ASSERT_TRUE(DbCreateObjectOccRow(repo->query, b, 11, twinObject, modelId, 720, 420, 192, 112, 0, -1, -1, -1,
                                     host.user, host.machine, 0, 0));
    Cxn(QStringLiteral("C-EA"), modelId, e, a, 3, 6, 5, QStringLiteral("liga"));
    Cxn(QStringLiteral("C-AB"), modelId, a, b, 13, 6, 5, QStringLiteral("para o repetido"));
    // Ends gone: an occurrence that does not exist, and one in another model.
    const QString gone = Cxn(QStringLiteral("C-GONE"), modelId, e, a, 3, 4, 3, QStringLiteral("sem fim"));
    Exec(QStringLiteral("UPDATE dbConnectorOcc SET ObjectOccIDDestiny = 'S-gone' WHERE ConnectorOccID = ?"), {gone});
    const QString elsewhere = Model(QStringLiteral("ELSEWHERE"), QStringLiteral("Outro"), 233, 1, QStringLiteral("0"));
    const QString far = Obj(QStringLiteral("FAR"), elsewhere, 11, 100, 100, 192, 112, QStringLiteral("Longe"));
    const QString cross = Cxn(QStringLiteral("C-CROSS"), modelId, a, e, 13, 4, 4, QStringLiteral("cruzado"));
    Exec(QStringLiteral("UPDATE dbConnectorOcc SET ObjectOccIDOrigin = ? WHERE ConnectorOccID = ?"), {far, cross});
    // Free texts of thousands of characters, and a name at its limit.
    QString longText;
    for (int i = 0; longText.size() < 6000; ++i)
      longText += QStringLiteral("palavra%1 'ç' \\ \"x\" ").arg(i) + (i % 7 == 6 ? QStringLiteral("\r\n") : QString());
    const QString text = Obj(QStringLiteral("TEXT"), modelId, 80, 120, 420, 384, 240, QStringLiteral("Nota longa"));
    SetObject(text, QStringLiteral("Description"), longText);
    const QString text81 = Obj(QStringLiteral("TEXT81"), modelId, 81, 520, 600, 384, 240, QString(250, QChar(0x00E3)), 81);
    SetObject(text81, QStringLiteral("Description"), QString(longText + longText));
  }
};

TEST_P(BadRows, OpenSaveAndPasteAsPinned)
{
  MakeBadModel();
  target = Model(QStringLiteral("TARGET"), QStringLiteral("Destino"), 233, 1, QStringLiteral("0"));
  const tablerows::Dump made = DumpAll();
  {
    TfrmModel *w = Open(modelId);
    ASSERT_TRUE(w);
    QStringList shown;
    for (comTObj *o : w->Objects())
      shown << labels.known.value(o->cObjectID, QStringLiteral("?")) + QLatin1Char('@') +
                   labels.known.value(o->cObjectOccID, QStringLiteral("?"));
    // Connectors come in the order the database gives.
    QStringList connectors;
    for (comTCxn *c : w->Connectors())
      connectors << labels.known.value(c->cConnectorOccID, QStringLiteral("?")) + QStringLiteral(": ") +
                        labels.known.value(c->cOrigin()->cObjectID) + QStringLiteral(" -> ") +
                        labels.known.value(c->cDestiny()->cObjectID);
    connectors.sort();
    shown << connectors;
    shown << QStringLiteral("skipped %1").arg(opener->SkippedConnectors);
    // The title's size follows from the machine's fonts: the pinned text
    // names it instead of one machine's numbers.
    QSize fit;
    for (comTObj *o : w->Objects())
      if (o->cObjOccType == 81)
        fit = TitleFit(*o);
    ASSERT_TRUE(fit.isValid());
    MarkAll(*w);
    ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
    QStringList saved = labels.Apply(tablerows::Diff(made, DumpAll()));
    for (QString &line : saved)
      if (line.contains(QStringLiteral(" ObjectOccType=81 ")))
        line.replace(QStringLiteral(" SizeX=%1 SizeY=%2 ").arg(fit.width()).arg(fit.height()),
                     QStringLiteral(" SizeX=<fit to its text> SizeY=<fit to its text> "));
    shown << QStringLiteral("== saved") << saved;
    ExpectGolden(QStringLiteral("bad-rows-open-save"), Text(shown));
  }
  SetClockSource([] { return kLater; });
  RunFrom(QStringLiteral("bad-rows-paste"), ePasteDefinition, DumpAll());
}

INSTANTIATE_TEST_SUITE_P(Repos, BadRows,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);
INSTANTIATE_TEST_SUITE_P(Repos, TableRows,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);
INSTANTIATE_TEST_SUITE_P(Repos, PasteRows,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
