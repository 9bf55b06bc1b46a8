/*
 * Lets tests drive TfrmImportExcel through its handlers, with small host classes in place of the
 * main window. SetUp prepares the query, dialog host and object dialog; Open then adds a model,
 * opens its window and builds the import dialog over them. The read helpers store text in clip,
 * which the dialog fetches through ReadClipboardText, and the other helpers inspect the dialog,
 * the message log and the tables. Open must have returned a window before any helper that uses dlg
 * or the current model window.
 */
#pragma once
// The spreadsheet-cell import's dialog over a model window of its own, on
// both databases, with the clipboard filled by the test.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSqlError>
#include <QTableWidget>
#include <QSqlQuery>

#include <memory>
#include <optional>

#include "../model/modeltestsupport.h"
#include "clipboardimporthost.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formeditobject.h"
#include "formimportexcel.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "programlocale.h"
#include "testsupport.h"

namespace importexcel {

// Takes the window from the opener and the methodology and group from the fake host; both are
// references and must outlive this object.
class ImportHost : public kInterchangeImportHost {
 public:
  ImportHost(modeltest::FakeHost &model, kModelOpener &opener) : model_(model), opener_(opener) {}
  TfrmModel *CurrentModelWindow() override { return opener_.CurrentModelWindow(); }
  kModelWindowAccess *CurrentModelAccess() override { return nullptr; }
  kClassMethodology &Methodology() override { return model_.methodology; }
  QString CurrentGroupId() override { return model_.group; }
  void ZoomReset() override { ++zoomResets; }
  // Counts nested holds: true, true, false, false takes held through 1, 2, 1, 0 and leaves
  // mostHeld at 2. A held of 0 afterwards shows that each hold was released.
  void HoldTimers(bool hold) override
  {
    held += hold ? 1 : -1;
    mostHeld = std::max(mostHeld, held);
  }
  int held = 0, mostHeld = 0, zoomResets = 0;

 private:
  modeltest::FakeHost &model_;
  kModelOpener &opener_;
};

class DialogHost : public kInterchangeHost {
 public:
  explicit DialogHost(kAdoQuery &aux) : aux_(aux) {}
  // Reports that there is no current model and leaves the three arguments unset.
  bool CurrentModel(QString &, QString &, int &) override { return false; }
  void HideFloatingPalette() override {}
  bool SaveOpenModelLayout() override { return true; }
  // Both accessors return the same query, so the two cannot hold independent results.
  kAdoQuery *AuxQuery1() override { return &aux_; }
  kAdoQuery *AuxQuery2() override { return &aux_; }
  void ShowStatus(const QString &) override {}
  void UpdateActionStates() override {}
  bool HasRight(int) override { return true; }
  QString ActionHint(const QString &) override { return QStringLiteral("Importar modelo de planilha Excel"); }
  QWidget *MainWindow() override { return nullptr; }

 private:
  kAdoQuery &aux_;
};

class ClipHost : public kClipboardImportHost {
 public:
  // Ignores the type it is asked about and returns whatever the test put in activity.
  std::uint8_t DefaultActivityType(std::uint8_t) override { return activity; }
  int HorzSpacingPixels() override { return spacing; }
  int VertSpacingPixels() override { return spacing; }
  void ReapplyLaneFormat() override { ++laneFormats; }
  std::uint8_t activity = 11;
  // Serves both directions; Open overwrites it according to the zoom.
  int spacing = 48;
  int laneFormats = 0;
};

class ImportExcelTest : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("importexcel"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    // The base may have skipped or failed, in which case repo cannot be relied on below.
    if (IsSkipped() || HasFatalFailure())
      return;
    // Fixes the locale so that results do not depend on the machine's settings.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    host.methodology.LoadModelObjectRules(repo->query);
    aux = std::make_unique<kAdoQuery>(&repo->connection);
    dialogHost = std::make_unique<DialogHost>(*aux);
    objectDialog = std::make_unique<TfrmEditObject>(&repo->query, &host.methodology);
    // Cleared last, so that Messages returns nothing logged during the setup.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The dialog goes first because it was given raw pointers to the hosts and the object dialog.
    // aux follows dialogHost, which refers to it, and precedes the base teardown, as it works on
    // the repository's connection.
    dlg.reset();
    importHost.reset();
    objectDialog.reset();
    dialogHost.reset();
    aux.reset();
    ModelRepoTest::TearDown();
  }
  // Opens a new model of the type and shows the dialog over it.
  TfrmModel *Open(unsigned char modelType, int zoom = 100, const std::function<void()> &before = {})
  {
    // Drops an earlier dialog before its window and import host are replaced, so Open can be
    // called repeatedly in one test.
    dlg.reset();
    model = AddModel(QStringLiteral("Planilha"), modelType);
    // Runs when the model exists but is not yet open, so rows it adds are there when the window
    // loads.
    if (before)
      before();
    EXPECT_TRUE(opener->OpenModel(model, false));
    TfrmModel *w = opener->CurrentModelWindow();
    if (!w)
      return nullptr;
    // An empty window takes the percent as it is; one with objects rescales them.
    if (!w->ApplyZoom(zoom))
      w->SetZoom(zoom);
    w->ScrollTo(0, 0);
    // The spacing step is scaled by the zoom, as the main window's is.
    clipHost.spacing = 48 * zoom / 100;
    importHost = std::make_unique<ImportHost>(host, *opener);
    dlg = std::make_unique<TfrmImportExcel>(dialogHost.get(), importHost.get(), &clipHost, objectDialog.get());
    // Reads clip at the time of the call, so text set after Open is seen.
    dlg->ReadClipboardText = [this] { return clip; };
    return w;
  }
  void Show()
  {
    // Processing the events delivers the pending show and layout work before the test goes on.
    dlg->show();
    QCoreApplication::processEvents();
  }
  void ReadObjects(const QString &text)
  {
    clip = text;
    dlg->actObjectReadExecute();
  }
  void ReadProcess(const QString &text)
  {
    clip = text;
    dlg->actProcessReadExecute();
  }
  // Selects the entry of the object type in cboObject; false when absent.
  bool ChooseType(std::uint8_t type)
  {
    for (int i = 0; i < int(dlg->ObjectTypes.size()); ++i)
      if (dlg->ObjectTypes[std::size_t(i)].first == type) {
        // Relies on cboObject listing its entries in the same order as ObjectTypes.
        dlg->cboObject->setCurrentIndex(i);
        // Called explicitly because setCurrentIndex emits no change signal when the index is
        // already the current one.
        dlg->cboObjectChange();
        return true;
      }
    return false;
  }
  // The first offered type that the model may create, named freely or not,
  // and (when asked) chained by a connector type of its own.
  int FindType(bool uniqueNames, bool connectable, bool creatable = true)
  {
    const std::uint8_t mt = opener->CurrentModelWindow()->ModelType;
    for (const auto &[t, o] : dlg->ObjectTypes) {
      if (host.methodology.GetObjectTypeNameUniqueness(t) != uniqueNames)
        continue;
      if (host.methodology.CanCreateObjectDef(mt, t) != creatable)
        continue;
      // Connectable means that the model type has a default connector from the type to itself; a
      // result of 0 means none.
      if (connectable != (host.methodology.GetDefaultConnectorType(mt, t, t) != 0))
        continue;
      if (t == 80 || kClassMethodology::IsSwimlaneType(t))
        continue;
      return t;
    }
    // Tests must check for -1, since it is no object type.
    return -1;
  }
  // Returns the first column only, with values bound by position. A failed query is recorded as a
  // test failure and gives an empty list.
  QStringList Column(const QString &sql, const QVariantList &bound)
  {
    QSqlQuery q(repo->connection.Database());
    q.prepare(sql);
    for (const QVariant &v : bound)
      q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList out;
    while (q.next())
      out << q.value(0).toString();
    return out;
  }
  // Table and column are joined into the text because identifiers cannot be bound; only the id is.
  // When the query fails, value(0) is an empty string and the count becomes 0.
  int Rows(const QString &table, const QString &column, const QString &id)
  {
    return Column(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + column +
                      QStringLiteral(" = ?"),
                  {id})
        .value(0)
        .toInt();
  }
  // Counts object and connector occurrences together for the model that Open added last.
  int ModelRows()
  {
    return Rows(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model) +
           Rows(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model);
  }
  // A negative level returns the whole log; level 9 also takes in requests of the Plain kind,
  // whatever their level.
  QStringList Messages(int level = -1) const
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      if (level < 0 || r.level == level || (level == 9 && r.kind == MsgKind::Plain))
        out << r.text;
    return out;
  }
  // Integer halves round down: Left 10 with Width 5 gives x = 12.
  static QPoint Centre(const comTObj *o) { return QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2); }
  QString GridCell(QTableWidget *g, int r, int c) const
  {
    // QTableWidget returns null for a cell that was never given an item; that reads as an empty
    // text here.
    const QTableWidgetItem *i = g->item(r, c);
    return i ? i->text() : QString();
  }

  std::unique_ptr<kAdoQuery> aux;
  std::unique_ptr<DialogHost> dialogHost;
  std::unique_ptr<ImportHost> importHost;
  ClipHost clipHost;
  std::unique_ptr<TfrmEditObject> objectDialog;
  // Declared after the objects it points to, so it is also destroyed before them.
  std::unique_ptr<TfrmImportExcel> dlg;
  std::optional<QString> clip;
  QString model;
};

}  // namespace importexcel
