#pragma once
// A model window on a default repository (SQLite and MariaDB), a main-window
// double, and helpers that write model rows as the program stores them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QUuid>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QStringList>

#include "../seed/defaultrepositoryfixture.h"
#include "adoquery.h"
#include "clock.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "testsupport.h"

inline void PrintTo(const QPoint &p, std::ostream *os) { *os << "(" << p.x() << ", " << p.y() << ")"; }

namespace modeltest {

// The main window as the model window sees it.
class FakeHost : public kModelHost {
 public:
  kClassMethodology methodology;
  QString user = QStringLiteral("ana");
  QString machine = QStringLiteral("pc-ana");
  QString project = QStringLiteral("D-project");
  QString group;
  bool right41 = true;
  bool mayEdit = true;
  bool frozenLanes = true;
  bool pageBreaks = false;
  bool showFte = true;
  QStringList statuses;
  int undoClears = 0;
  int zoomIns = 0, zoomOuts = 0;
  QStringList undoSteps;
  QList<int> zoomEntries{25, 50, 75, 100, 125, 150, 175, 200};

  const kClassMethodology &Methodology() const override { return methodology; }
  QString ChangeUserName() const override { return user; }
  QString ComputerName() const override { return machine; }
  QString CurrentProjectID() const override { return project; }
  QString CurrentGroupID() const override { return group; }
  bool CanModifyContents() const override { return right41; }
  bool MayEditModel(const QString &) override { return mayEdit; }
  void ShowStatus(const QString &text) override { statuses << text; }
  bool FrozenLanes() const override { return frozenLanes; }
  bool PageBreaks() const override { return pageBreaks; }
  bool ShowFTE() const override { return showFte; }
  void PushBeforeEdit(const QString &d) override { undoSteps << d; }
  // Snapshots after an edit, and the main window's edit-mode calls.
  int undoAfters = 0;
  int editModeReturns = 0;
  void PushAfterEdit() override { ++undoAfters; }
  bool suggestConnection = false;
  bool SuggestConnection() const override { return suggestConnection; }
  void ReturnToEditMode() override { ++editModeReturns; }
  int creationReturns = 0;
  void ReturnToEditModeAfterCreation() override { ++creationReturns; }
  // The lane commands asked for after an edit; when one is enabled it runs
  // and takes its own snapshot after the edit.
  int laneFormats = 0;
  bool laneCommandEnabled = false;
  bool ReapplyLaneFormat() override
  {
    ++laneFormats;
    if (laneCommandEnabled)
      ++undoAfters;
    return laneCommandEnabled;
  }
  void ClearUndoStack() override { ++undoClears; }
  bool SelectZoomEntry(int percent) override { return zoomEntries.contains(percent); }
  void ZoomIn() override { ++zoomIns; }
  void ZoomOut() override { ++zoomOuts; }
  void PlaceModelWindow(TfrmModel &window) override { window.resize(900, 600); }
  // Canvas popups asked for, at their client points; the answer given.
  QList<QPoint> canvasPopups;
  bool canvasPopupShown = true;
  bool ShowCanvasPopup(TfrmModel &, const QPoint &clientPoint) override
  {
    canvasPopups << clientPoint;
    return canvasPopupShown;
  }
  bool Said(const QString &part) const
  {
    for (const QString &s : statuses)
      if (s.contains(part))
        return true;
    return false;
  }
};

inline QString NewId(const char *kind) { return QLatin1String(kind) + QUuid::createUuid().toString().toUpper(); }

// One project, group and model; objects and connectors are added by the tests.
class ModelRepoTest : public testing::TestWithParam<defaultrepo::Backend> {
 protected:
  void SetUp() override
  {
    repo = std::make_unique<defaultrepo::DefaultRepository>(RepositoryName());
    if (!repo->Open(GetParam())) {
      if (GetParam() == defaultrepo::Backend::MariaDb)
        GTEST_SKIP() << repo->Error.toStdString();
      FAIL() << repo->Error.toStdString();
    }
    kAdoQuery &q = repo->query;
    ASSERT_EQ(host.methodology.LoadModelTypes(q), 1);
    ASSERT_EQ(host.methodology.LoadObjectTypes(q), 1);
    ASSERT_EQ(host.methodology.LoadConnectorTypes(q), 1);
    host.methodology.LoadModelConnectorRules(q);
    host.project = NewId("D");
    host.group = NewId("G");
    ASSERT_TRUE(DbCreateDatabaseRow(q, host.project, QStringLiteral("Projeto ") + host.project, QString(),
                                    host.user, host.machine));
    ASSERT_TRUE(DbCreateGroupRow(q, host.group, QStringLiteral("Grupo"), host.project, QStringLiteral("Desc"),
                                 host.user, host.machine));
    modelId = AddModel(QStringLiteral("Modelo de teste"), 233);
    opener = std::make_unique<kModelOpener>(&repo->connection, host);
  }
  void TearDown() override
  {
    opener.reset();
    SetClockSource({});
  }

  // Test executables running side by side each need a repository of their own.
  virtual QString RepositoryName() const { return QStringLiteral("model"); }
  QString AddModel(const QString &name, unsigned char type)
  {
    const QString id = NewId("M");
    EXPECT_TRUE(DbCreateModelRow(repo->query, id, host.group, QStringLiteral("0"), name, type, 1, QString(),
                                 host.user, host.machine));
    return id;
  }
  // An object with one occurrence; returns the occurrence id. The
  // occurrence type is the object type unless given (0 is stored as 0).
  QString AddObject(const QString &model, unsigned char type, int x, int y, int w, int h, int z = 0,
                    const QString &name = QString(), int occType = -1, int lane = 0)
  {
    if (occType < 0)
      occType = type;
    const QString obj = NewId("O"), occ = NewId("S");
    kAdoQuery &q = repo->query;
    EXPECT_TRUE(DbCreateObjectRow(q, obj, host.group, name.isEmpty() ? QStringLiteral("") : name, type,
                                  QString(), QString(), host.user, host.machine, 0));
    EXPECT_TRUE(DbCreateObjectOccRow(q, occ, static_cast<unsigned char>(occType), obj, model, x, y, w, h, lane, -1, -1, -1, host.user,
                                     host.machine, z, 0));
    return occ;
  }
  QString ObjectIdOf(const QString &occ)
  {
    return SqlSelectValue(repo->query, QStringLiteral("ObjectID"), QStringLiteral("dbObjectOcc"),
                          {QStringLiteral("ObjectOccID = ?"), {occ}});
  }
  // The ends are given by side (3 top, 4 bottom, 5 left, 6 right) and
  // stored as that side's middle dock.
  static int MiddleDock(int side) { return side == 3 ? 4 : side == 4 ? 7 : side == 5 ? 10 : side == 6 ? 13 : 2; }
  QString AddConnector(const QString &model, const QString &fromOcc, const QString &toOcc, unsigned char type,
                       int sideFrom = 6, int sideTo = 5, const QString &name = QString())
  {
    const int dockFrom = MiddleDock(sideFrom), dockTo = MiddleDock(sideTo);
    const QString cxn = NewId("C"), occ = NewId("D");
    kAdoQuery &q = repo->query;
    EXPECT_TRUE(DbCreateConnectorRow(q, cxn, host.group, name.isEmpty() ? QStringLiteral("") : name, type,
                                     ObjectIdOf(fromOcc), ObjectIdOf(toOcc), host.user, host.machine));
    EXPECT_TRUE(DbCreateConnectorOccRow(q, occ, cxn, model, fromOcc, toOcc, 50, static_cast<signed char>(dockFrom),
                                        static_cast<signed char>(dockTo)));
    return occ;
  }
  void Exec(const QString &sql, const QVariantList &values = {})
  {
    ASSERT_GE(SqlExecute(repo->query, sql, values), 0) << sql.toStdString() << repo->query.LastError().toStdString();
  }
  QVariant Value(const QString &column, const QString &table, const QString &idColumn, const QString &id)
  {
    kAdoQuery q(&repo->connection);
    if (!SqlOpenQuery(q, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                             QStringLiteral(" WHERE ") + idColumn + QStringLiteral(" = ?"),
                      {id}) ||
        q.Eof())
      return QVariant();
    return q.Field(0);
  }
  bool Sqlite() const { return GetParam() == defaultrepo::Backend::Sqlite; }
  // The model opened for editing at zoom 100, scrolled to the canvas'
  // origin; shown where the test sends it mouse events.
  TfrmModel *OpenAtOrigin(bool shown = false)
  {
    EXPECT_TRUE(opener->OpenModel(modelId, false));
    TfrmModel *w = opener->CurrentModelWindow();
    if (w) {
      w->ApplyZoom(100);
      w->ScrollTo(0, 0);
      if (shown)
        w->show();
    }
    return w;
  }
  // Mouse and key events as the window system delivers them.
  static void Send(TfrmModel &w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers mods = {})
  {
    QMouseEvent e(type, QPointF(p), w.viewport()->mapToGlobal(QPointF(p)), button, buttons, mods);
    QCoreApplication::sendEvent(w.viewport(), &e);
  }
  static void Hover(TfrmModel &w, QPoint p) { Send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  static void Key(TfrmModel &w, int key, Qt::KeyboardModifiers mods = {})
  {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(&w, &e);
  }
  static QPoint Centre(const comTObj *o) { return QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2); }

  FakeHost host;
  std::unique_ptr<defaultrepo::DefaultRepository> repo;
  std::unique_ptr<kModelOpener> opener;
  QString modelId;
};

inline QString ScreenshotDir()
{
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  return dir;
}

// The window's view at one pixel per unit of the model's client
// coordinates, whatever the display scale: what tests find at a client
// point, and the reference pictures, are in those units.
inline QImage ViewAtRatioOne(TfrmModel &w) { return zorvtest::GrabAtRatioOne(*w.viewport()); }

inline void SaveScreenshot(const QImage &image, const QString &name)
{
  image.save(ScreenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace modeltest
