/*
 * Measures the dialog's clipboard import against the least work that gives the same rows, and the
 * reading of a 10 MB clipboard against the part of it that is kept. A ClipRepo per target holds
 * the repository, the methodology and the host objects through which the dialog and the model
 * window are served. Each import follows a fixed order: NextModel creates and opens an empty
 * model, PathRun prepares, runs and closes the dialog, and Drop then removes the rows.
 * RunBesideLimit first imports twice, to build a LimitPlan from one run and learn from both which
 * columns vary, before it times anything.
 */
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "../tests/seed/methodologyseedfill.h"
#include "adoquery.h"
#include "benchapp.h"
#include "benchbeside.h"
#include "benchkept.h"
#include "benchrepository.h"
#include "clipboardcells.h"
#include "clipboardimporthost.h"
#include "formimportexcel.h"
#include "formmodel.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "messageseam.h"
#include "repositoryschema.h"

// The spreadsheet-cell import at its largest: 80 rows of 50 property
// columns copied to the clipboard, read into the dialog and imported as new
// objects of an empty process model (SQLite, and MariaDB when the test
// server's variables are set). Beside it, in the same iteration and in
// turns first and second, its limit: the same text parsed by the same cell
// reader, each cell made the value the column stores, and the same object
// and occurrence rows (the columns the model window inserts and the
// import's properties) written by two INSERTs prepared once, in one
// transaction. Layout values (positions, sizes, colours, z-order) are taken
// from an import run: they are arithmetic. The rows of both are checked
// equal once, outside the measure, column for column save those that differ
// between two import runs of their own (keys, model, stamps). And the
// dialog's "Ler" of 10 MB on the clipboard beside what it keeps of them.

namespace {

using benchrepo::Target;

// Both sizes come from the dialog, so the benchmark follows its limits. Titles, which starts from
// 43 fixed names, and the row checks below depend on them.
constexpr int kRows = TfrmImportExcel::kMaxRows;
constexpr int kColumns = TfrmImportExcel::kMaxColumns;

// The 50 titles: the property columns by their own names.
const QStringList &Titles()
{
  // Fixed names give 7 + 12 + 11 + 9 + 4 = 43 titles, and FreeText01 to FreeText07 fill up to 50.
  // Name has to stay first, because RunLimit takes cell 0 as the object's name.
  static const QStringList titles = [] {
    QStringList t = {"Name", "Identifier", "Description", "PersonResponsible", "Status", "FrequencyMonthly",
                     "VolumeValue"};
    for (const char *part : {"Value", "Unit", "Desc"})
      for (int i = 1; i <= 4; ++i)
        t << QStringLiteral("Bench%1").arg(i) + QLatin1String(part);
    t << QStringList{"TimeWait", "TimeOrientation", "TimeProcessing", "CostMaterial", "CostPersonnel",
                     "CostOperating", "CostEnergy", "CostOverhead", "CostMaintenance", "CostFinancial", "CostOthers"};
    for (int i = 1; i <= 3; ++i)
      t << QStringLiteral("Link%1").arg(i) << QStringLiteral("Link%1Title").arg(i)
        << QStringLiteral("Link%1Parameter").arg(i);
    t << QStringList{"ExternSystem", "LNCTitle", "Release", "Keyword"};
    for (int i = 1; t.size() < kColumns; ++i)
      t << QStringLiteral("FreeText%1").arg(i, 2, 10, QLatin1Char('0'));
    return t;
  }();
  return titles;
}

// How a column's cells are written and converted. ClipboardText and RunLimit both go by it, so the
// text made for a column and its conversion in the limit cannot drift apart.
enum class Kind { Text, Whole, Decimal, Time, Status };

// Decides by the spelling of the title: Bench1Value is decimal, while Bench1Unit and Bench1Desc
// fall through to text. A new title beginning with Time or Cost is taken as a number without
// further change.
Kind KindOf(const QString &field)
{
  if (field == QLatin1String("Status"))
    return Kind::Status;
  if (field.startsWith(QLatin1String("Time")))
    return Kind::Time;
  if (field == QLatin1String("FrequencyMonthly") || field == QLatin1String("VolumeValue"))
    return Kind::Whole;
  if (field.startsWith(QLatin1String("Cost")) || (field.startsWith(QLatin1String("Bench")) && field.endsWith(QLatin1String("Value"))))
    return Kind::Decimal;
  return Kind::Text;
}

// Builds the title line and kRows data lines, with a line end after the last one too. The content
// depends only on the row number, so each call gives the same text and runs can be compared.
QString ClipboardText()
{
  QStringList lines{Titles().join(QLatin1Char('\t'))};
  for (int r = 1; r <= kRows; ++r) {
    QStringList cells;
    for (const QString &f : Titles()) {
      switch (KindOf(f)) {
        // The values run from 0 to 17, within the bounds of 0 and 18 that RunLimit passes for this
        // column.
        case Kind::Status: cells << QString::number(r % 18); break;
        // Written with a decimal comma: row 7 gives 7,25 here and 21,5 in a decimal column. Both
        // sides therefore have to normalise the text before they can make a number of it.
        case Kind::Time: cells << QStringLiteral("%1,25").arg(r); break;
        case Kind::Whole: cells << QString::number(r * 7); break;
        case Kind::Decimal: cells << QStringLiteral("%1,5").arg(r * 3); break;
        case Kind::Text:
          cells << (f == QLatin1String("Name") ? QStringLiteral("Objeto importado %1").arg(r)
                                                : QStringLiteral("%1 da linha %2, ç").arg(f).arg(r));
          break;
      }
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Answers the model window from two fields that NextModel sets. User "u" and machine "m" are the
// same texts RunLimit writes, so columns holding them agree between the import and the limit.
class ModelHost : public kModelHost {
 public:
  kClassMethodology methodology;
  QString project, group;
  const kClassMethodology &Methodology() const override { return methodology; }
  QString ChangeUserName() const override { return QStringLiteral("u"); }
  QString ComputerName() const override { return QStringLiteral("m"); }
  QString CurrentProjectID() const override { return project; }
  QString CurrentGroupID() const override { return group; }
  bool CanModifyContents() const override { return true; }
  bool MayEditModel(const QString &) override { return true; }
  void ShowStatus(const QString &) override {}
};

// Leads the dialog to whichever model window the opener has current, so the right model must have
// been opened last. It keeps references only; ClipRepo owns both objects and outlives it.
class ImportHost : public kInterchangeImportHost {
 public:
  ImportHost(ModelHost &model, kModelOpener &opener) : model_(model), opener_(opener) {}
  TfrmModel *CurrentModelWindow() override { return opener_.CurrentModelWindow(); }
  kModelWindowAccess *CurrentModelAccess() override { return nullptr; }
  kClassMethodology &Methodology() override { return model_.methodology; }
  QString CurrentGroupId() override { return model_.group; }
  void ZoomReset() override {}
  void HoldTimers(bool) override {}

 private:
  ModelHost &model_;
  kModelOpener &opener_;
};

// Offers the dialog no current model and no main window. Both auxiliary queries are one and the
// same object, so a result open in the first ends when the second is used.
class DialogHost : public kInterchangeHost {
 public:
  explicit DialogHost(kAdoQuery &aux) : aux_(aux) {}
  bool CurrentModel(QString &, QString &, int &) override { return false; }
  void HideFloatingPalette() override {}
  bool SaveOpenModelLayout() override { return true; }
  kAdoQuery *AuxQuery1() override { return &aux_; }
  kAdoQuery *AuxQuery2() override { return &aux_; }
  void ShowStatus(const QString &) override {}
  void UpdateActionStates() override {}
  bool HasRight(int) override { return true; }
  QString ActionHint(const QString &) override { return QString(); }
  QWidget *MainWindow() override { return nullptr; }

 private:
  kAdoQuery &aux_;
};

// Fixed answers make each import lay out its objects in the same way. The limit relies on it, as
// it reuses the positions of one earlier run.
class ClipHost : public kClipboardImportHost {
 public:
  std::uint8_t DefaultActivityType(std::uint8_t) override { return 11; }
  int HorzSpacingPixels() override { return 48; }
  int VertSpacingPixels() override { return 48; }
  void ReapplyLaneFormat() override {}
};

using Row = std::map<QString, QVariant>;
// Read sorts both lists by the occurrence's position, so with one occurrence per object the same
// index means the same pair. RunLimit takes its row r from both lists on that ground.
struct ModelRows {
  std::vector<Row> objects, occurrences;  // in layout order
};

// The order of the members matters: they are destroyed from the last to the first, so hosts, query
// and opener go before the connection they use, and the directory with the SQLite file goes last.
struct ClipRepo {
  QTemporaryDir dir;
  benchrepo::Repo repo;
  ModelHost host;
  std::unique_ptr<kModelOpener> opener;
  std::unique_ptr<kAdoQuery> aux;
  std::unique_ptr<DialogHost> dialogHost;
  std::unique_ptr<ImportHost> importHost;
  ClipHost clipHost;
  QString error;
  int runs = 0;
  int messages = 0;

  // On failure the text in error is set and the opener and hosts stay null, so callers must look
  // at error before using anything else.
  explicit ClipRepo(Target target)
      : repo(target == Target::Sqlite ? QStringLiteral("clip_sqlite") : QStringLiteral("clip_mariadb"))
  {
    benchapp::EnsureGuiApp();
    // Message boxes are counted and answered at once with 0, since nobody is there to close one
    // and it would stop the run.
    SetMsgAnswerer([this](const MsgRequest &) {
      ++messages;
      return 0;
    });
    const QString tag = target == Target::Sqlite ? QStringLiteral("clip_s") : QStringLiteral("clip_m");
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("clip.sqlite")), tag);
    if (!error.isEmpty())
      return;
    QString seedError;
    if (!seedfill::FillDefaultMethodology(repo.connection.Database(), &seedError)) {
      error = QStringLiteral("methodology: ") + seedError;
      return;
    }
    kAdoQuery &q = repo.query;
    // The rules have to be loaded before a dialog is prepared: Prepare asks the methodology which
    // object types the model may create and fails when it finds none.
    host.methodology.LoadModelTypes(q);
    host.methodology.LoadObjectTypes(q);
    host.methodology.LoadConnectorTypes(q);
    host.methodology.LoadModelObjectRules(q);
    host.methodology.LoadModelConnectorRules(q);
    opener = std::make_unique<kModelOpener>(&repo.connection, host);
    aux = std::make_unique<kAdoQuery>(&repo.connection);
    dialogHost = std::make_unique<DialogHost>(*aux);
    importHost = std::make_unique<ImportHost>(host, *opener);
  }

  // The three keys of one run, as NextModel creates them and as Drop needs them to find the run's
  // rows again.
  struct Run {
    QString project, group, model;
  };
  // A new project, group and empty process model: names made unique across
  // a project meet none of another run's. Opened when asked (the import
  // runs in the model's window).
  bool NextModel(Run &run, bool open)
  {
    // Counted up even when a later step fails, so a key is not used twice. The third run gets
    // D{CLIP3}, G{CLIP3} and M{CLIP3}.
    ++runs;
    run.project = QStringLiteral("D{CLIP%1}").arg(runs);
    run.group = QStringLiteral("G{CLIP%1}").arg(runs);
    run.model = QStringLiteral("M{CLIP%1}").arg(runs);
    // The model window asks the host for the current project and group, so both must be set before
    // it opens. They stay those of the latest call, whichever run that was.
    host.project = run.project;
    host.group = run.group;
    kAdoQuery &q = repo.query;
    // The chain stops at the first step that fails. At its end it also checks that the current
    // window shows this very model, as an import into another one would go unnoticed.
    return DbCreateDatabaseRow(q, run.project, QStringLiteral("Planilhas %1").arg(runs), QString(),
                               QStringLiteral("u"), QStringLiteral("m")) &&
           DbCreateGroupRow(q, run.group, run.group, run.project, QString(), QStringLiteral("u"),
                            QStringLiteral("m")) &&
           DbCreateModelRow(q, run.model, run.group, QStringLiteral("0"), run.model, 20, 1, QString(),
                            QStringLiteral("u"), QStringLiteral("m")) &&
           (!open || (opener->OpenModel(run.model, false) && opener->CurrentModelWindow() &&
                      opener->CurrentModelWindow()->ModelID() == run.model));
  }
  // What a run wrote, taken away, so that every run meets the same tables.
  bool Drop(const Run &run)
  {
    QSqlDatabase db = repo.connection.Database();
    // The letter beside each statement tells which key it binds: model, group or project.
    // Occurrences go first and the project last, and objects and connectors are found through the
    // group, which each run has to itself.
    static const char *const statements[][2] = {
        {"DELETE FROM dbConnectorOcc WHERE ModelID = ?", "m"}, {"DELETE FROM dbObjectOcc WHERE ModelID = ?", "m"},
        {"DELETE FROM dbConnector WHERE GroupID = ?", "g"},    {"DELETE FROM dbObject WHERE GroupID = ?", "g"},
        {"DELETE FROM dbModel WHERE ModelID = ?", "m"},        {"DELETE FROM dbGroup WHERE GroupID = ?", "g"},
        {"DELETE FROM dbDatabase WHERE DatabaseID = ?", "p"},
    };
    if (!db.transaction())
      return false;
    for (const auto &[sql, key] : statements) {
      QSqlQuery q(db);
      q.prepare(QLatin1String(sql));
      q.addBindValue(*key == 'm' ? run.model : *key == 'g' ? run.group : run.project);
      if (!q.exec()) {
        // Either all of the run's rows go or none, so a failure does not leave objects without
        // their model.
        db.rollback();
        return false;
      }
    }
    return db.commit();
  }
  // Returns the model's rows keyed by column name, so later comparisons do not depend on the order
  // of columns. A failed query gives empty lists, which the row counts checked by the callers
  // bring to light.
  ModelRows Read(const QString &model)
  {
    ModelRows out;
    QSqlDatabase db = repo.connection.Database();
    const auto read = [&](const QString &sql, std::vector<Row> &rows) {
      QSqlQuery q(db);
      q.prepare(sql);
      q.addBindValue(model);
      q.exec();
      while (q.next()) {
        Row row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
          row[r.fieldName(i)] = q.value(i);
        rows.push_back(std::move(row));
      }
    };
    // Sorted from top to bottom and left to right. The objects are ordered by the position of
    // their occurrence in this model, as that is where the position is stored.
    read(QStringLiteral("SELECT O.* FROM dbObject O, dbObjectOcc S WHERE S.ObjectID = O.ObjectID AND "
                        "S.ModelID = ? ORDER BY S.PositionY, S.PositionX"),
         out.objects);
    read(QStringLiteral("SELECT * FROM dbObjectOcc WHERE ModelID = ? ORDER BY PositionY, PositionX"), out.occurrences);
    return out;
  }
};

// Creates a target's repository at first use and keeps it for the later benchmarks, also when its
// setup failed.
ClipRepo &RepoFor(Target target)
{
  static auto *repos = new std::map<Target, std::unique_ptr<ClipRepo>>();
  auto &slot = (*repos)[target];
  if (!slot) {
    slot = std::make_unique<ClipRepo>(target);
    // The callback keeps a reference to the slot. That works because std::map does not move its
    // elements when the second target is added, and because the map itself is not destroyed at
    // exit.
    benchkept::UntilEnd([&slot] { slot.reset(); });
  }
  return *slot;
}

// The import as the user runs it: the dialog over the model's window, the
// clipboard read into its grid, the objects imported. The dialog is made
// and shown outside the measure.
struct PathRun {
  std::unique_ptr<TfrmImportExcel> dialog;
  // Needs a current model window, so NextModel must have been called with open set. Returns false
  // when the model allows no suitable object type.
  bool Prepare(ClipRepo &r, const QString &text)
  {
    dialog = std::make_unique<TfrmImportExcel>(r.dialogHost.get(), r.importHost.get(), &r.clipHost, nullptr);
    // Replaces the read of the system clipboard with the prepared text, so the benchmark neither
    // needs nor disturbs the real one.
    dialog->ReadClipboardText = [text] { return std::optional<QString>(text); };
    dialog->show();
    // Lets the window be shown and painted now, so that this work does not fall into the measured
    // part.
    QCoreApplication::processEvents();
    // A type the process model may create, not free text or a lane.
    const std::uint8_t mt = r.opener->CurrentModelWindow()->ModelType;
    for (int i = 0; i < int(dialog->ObjectTypes.size()); ++i) {
      const std::uint8_t t = dialog->ObjectTypes[size_t(i)].first;
      if (r.host.methodology.CanCreateObjectDef(mt, t) && t != 80 && !kClassMethodology::IsSwimlaneType(t)) {
        dialog->cboObject->setCurrentIndex(i);
        // Qt signals no change when index i was already current, so the handler is called directly
        // to make sure the choice takes effect.
        dialog->cboObjectChange();
        dialog->rdbObjDefCreate->setChecked(true);
        return true;
      }
    }
    return false;
  }
  void Run()
  {
    // The order is fixed: the first action fills the grid from the clipboard, and the second makes
    // objects from what the grid holds.
    dialog->actObjectReadExecute();
    dialog->actObjectImportExecute();
  }
  void Finish(ClipRepo &r)
  {
    // The dialog reaches the model window through its hosts, so it is closed before that window is
    // destroyed. Without a current window only the dialog goes.
    dialog.reset();
    if (TfrmModel *w = r.opener->CurrentModelWindow())
      r.opener->DestroyModelWindow(w);
  }
};

// The limit's fixed part: which property goes to which column, and the
// layout values of each row, from an import run.
struct LimitPlan {
  // The first three lists run in parallel by clipboard column, while the two column lists give the
  // order of the placeholders in the statements. All of it is worked out before the measuring
  // starts.
  std::vector<QString> fields;  // by clipboard column: the stored column
  std::vector<Kind> kinds;
  std::vector<int> sizes;  // text columns' lengths, 0 unbounded
  ModelRows layout;
  std::uint8_t objectType = 0;
  QString statementObject, statementOccurrence;
  QStringList objectColumns, occurrenceColumns;
};

bool MakePlan(ClipRepo &r, std::uint8_t objectType, const ModelRows &imported, LimitPlan &plan)
{
  const unsigned char dialect = SqlDialectOf(r.repo.query);
  plan.objectType = objectType;
  plan.layout = imported;
  for (const QString &title : Titles()) {
    // The Release title is stored under a name that depends on the SQL dialect, so it is
    // translated before the schema is searched. A title the schema does not know ends the plan.
    const QString name = title == QLatin1String("Release") ? ReleaseColumnNameFor(dialect) : title;
    const std::optional<kSchemaColumn> c = SchemaFindColumn(QStringLiteral("dbObject"), name, dialect);
    if (!c)
      return false;
    plan.fields.push_back(name);
    plan.kinds.push_back(KindOf(title));
    plan.sizes.push_back(c->size > 0 ? c->size : 0);
  }
  // The columns the window inserts, and the properties.
  for (const auto &[column, value] :
       DbNewObjectRow(QStringLiteral("O"), QStringLiteral("G"), QStringLiteral("n"), objectType, QString(), QString(),
                      QStringLiteral("u"), QStringLiteral("m"), 0))
    plan.objectColumns << column;
  // Columns the row function already supplies, such as Name, must not appear twice in the INSERT;
  // only the missing properties are added.
  for (const QString &f : plan.fields)
    if (!plan.objectColumns.contains(f))
      plan.objectColumns << f;
  // Called with dummy values just for the column names and their order. RunLimit binds the result
  // of the same function by position, so both calls have to give the same columns in the same
  // order.
  for (const auto &[column, value] :
       DbNewObjectOccRow(QStringLiteral("S"), 1, QStringLiteral("O"), QStringLiteral("M"), 0, 0, 1, 1, 0, 0, 0, 0,
                         QStringLiteral("u"), QStringLiteral("m"), 0, 0))
    plan.occurrenceColumns << column;
  const auto insert = [](const QString &table, const QStringList &columns) -> QString {
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
           QLatin1Char(')');
  };
  plan.statementObject = insert(QStringLiteral("dbObject"), plan.objectColumns);
  plan.statementOccurrence = insert(QStringLiteral("dbObjectOcc"), plan.occurrenceColumns);
  // The layout is usable only if the import made one object and one occurrence for each of the
  // kRows data lines.
  return int(imported.objects.size()) == kRows && int(imported.occurrences.size()) == kRows;
}

// The limit: parse, make the values, insert the rows in one transaction.
bool RunLimit(QSqlDatabase db, const LimitPlan &plan, const QString &text, const QString &group,
              const QString &model)
{
  kClipboardCellReader reader(text, kColumns);
  QStringList cells;
  // The first row holds the titles. It is read and dropped, because the plan already knows which
  // column is which.
  if (!reader.NextRow(cells))
    return false;
  if (!db.transaction())
    return false;
  QSqlQuery object(db), occurrence(db);
  bool ok = object.prepare(plan.statementObject) && occurrence.prepare(plan.statementOccurrence);
  const QString user = QStringLiteral("u"), machine = QStringLiteral("m");
  for (int r = 0; ok && reader.NextRow(cells); ++r) {
    // Empty rows, and rows beyond the known layout, are left out, but r still moves on, so a row
    // keeps the layout entry of its own number.
    if (kClipboardCellReader::IsEmptyRow(cells) || r >= int(plan.layout.occurrences.size()))
      continue;
    // Position, size and colours come from the earlier import, so the limit does not pay for
    // working them out.
    const Row &at = plan.layout.occurrences[size_t(r)];
    const QString objectId = QLatin1Char('O') + QUuid::createUuid().toString().toUpper();
    const QString occId = QLatin1Char('S') + QUuid::createUuid().toString().toUpper();
    SqlColumnValues values = DbNewObjectRow(objectId, group, cells.value(0), plan.objectType, QString(), QString(),
                                            user, machine, static_cast<signed char>(plan.layout.objects[size_t(r)].at(
                                                                              QStringLiteral("NamePosition")).toInt()));
    QHash<QString, QVariant> byColumn;
    for (const auto &[column, value] : values)
      byColumn.insert(column, value);
    // The cells overwrite what DbNewObjectRow set: the name is entered once from there and again
    // from its cell, cut to the column's length.
    for (size_t c = 0; c < plan.fields.size(); ++c) {
      const QString cell = cells.value(int(c));
      QVariant v;
      // The conversions go through the same normalising and checking functions the program offers,
      // so that the stored values can equal the import's. In row 7 the text 21,5 has to become the
      // number 21.5.
      switch (plan.kinds[c]) {
        case Kind::Text: v = plan.sizes[c] > 0 ? SqlLeftCharacters(cell, plan.sizes[c]) : cell; break;
        case Kind::Whole: v = StrNormalizeWholeNumberText(cell).toLongLong(); break;
        case Kind::Status: v = TfrmImportExcel::CheckIntegerValue(StrNormalizeWholeNumberText(cell), 0, 18, 0).toLongLong(); break;
        case Kind::Decimal: v = StrNormalizeDecimalText(cell).toDouble(); break;
        case Kind::Time:
          v = TfrmImportExcel::CheckTimeValue(StrNormalizeDecimalText(cell), 0, 9999999, QStringLiteral("0.00")).toDouble();
          break;
      }
      byColumn.insert(plan.fields[c], v);
    }
    // Binds by the plan's order of columns, not by the order in which the values were made. A
    // column without a value would be bound as NULL.
    for (const QString &column : plan.objectColumns)
      object.addBindValue(byColumn.value(column));
    ok = object.exec();
    const auto number = [&at](const char *column) { return at.at(QLatin1String(column)).toInt(); };
    const SqlColumnValues occ = DbNewObjectOccRow(
        occId, std::uint8_t(number("ObjectOccType")), objectId, model, number("PositionX"), number("PositionY"),
        number("SizeX"), number("SizeY"), number("SizeLane"), number("Color"), number("ColorLaneHead"),
        number("BorderColor"), user, machine, number("ZOrder"), number("FlagHideName"));
    for (const auto &[column, value] : occ)
      occurrence.addBindValue(value);
    // The occurrence is written only after its object went in, and the first failure ends the loop
    // and leads to the rollback.
    ok = ok && occurrence.exec();
  }
  if (!ok) {
    db.rollback();
    return false;
  }
  return db.commit();
}

// The columns whose values differ between two imports of the same text.
std::set<QString> RunOwnColumns(const std::vector<Row> &a, const std::vector<Row> &b)
{
  // Compares two imports of the same text row by row. What differs here, such as keys and model
  // ids, cannot be expected to match the limit's rows either, so the result serves as the skip
  // list for SameRows.
  std::set<QString> own;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    for (const auto &[column, value] : a[i])
      if (b[i].count(column) == 0 || b[i].at(column) != value)
        own.insert(column);
  return own;
}

// Stamps may agree between two runs within one second: they are the runs' own anyway.
bool Stamp(const QString &column)
{
  return column.endsWith(QLatin1String("Date")) || column.contains(QLatin1String("GUID"));
}

// Only the columns found in a are looked at, and each must exist in b. Values are compared as
// text, so a number counts as equal whether a driver returns it as int or as a longer type.
bool SameRows(const std::vector<Row> &a, const std::vector<Row> &b, const std::set<QString> &skip)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (const auto &[column, value] : a[i])
      if (!skip.count(column) && !Stamp(column) &&
          (b[i].count(column) == 0 || b[i].at(column).toString() != value.toString()))
        return false;
  return true;
}

double ThreadCpuMs()
{
  // Counts the processor time of this thread alone. Waiting for the disk or the MariaDB server is
  // not in it, which is why wall time is measured beside it.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two, so 1, 2, 3 and 10
// give 2.5; an empty list gives 0.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void RunBesideLimit(benchmark::State &state, Target target)
{
  ClipRepo &r = RepoFor(target);
  if (!r.error.isEmpty()) {
    static std::string message;
    message = r.error.toStdString();
    state.SkipWithError(message.c_str());
    return;
  }
  const QString text = ClipboardText();
  // Two imports and the limit once, outside the measure: the plan, and the
  // check that the limit writes the import's rows.
  ClipRepo::Run a, b, l;
  PathRun path;
  std::uint8_t objectType = 0;
  for (ClipRepo::Run *run : {&a, &b}) {
    if (!r.NextModel(*run, true) || !path.Prepare(r, text)) {
      state.SkipWithError("no model or no object type to import");
      return;
    }
    // Asked for while the dialog still exists, since Finish destroys it. Both runs choose by the
    // same rule, so the type of the second holds for the first as well.
    objectType = path.dialog->GetObjectTypeAt(path.dialog->cboObject->currentIndex());
    path.Run();
    path.Finish(r);
  }
  const ModelRows rowsA = r.Read(a.model), rowsB = r.Read(b.model);
  LimitPlan plan;
  if (!MakePlan(r, objectType, rowsA, plan)) {
    state.SkipWithError("the import did not make one object per row");
    return;
  }
  // The limit writes directly to the tables, so its model is created but not opened in a window.
  if (!r.NextModel(l, false) || !RunLimit(r.repo.connection.Database(), plan, text, l.group, l.model)) {
    state.SkipWithError("the limit failed");
    return;
  }
  const ModelRows rowsL = r.Read(l.model);
  // Only columns in which the two imports agree are compared. If the limit left out a property or
  // converted it differently, its time would mean nothing, so the benchmark stops here.
  if (!SameRows(rowsA.objects, rowsL.objects, RunOwnColumns(rowsA.objects, rowsB.objects)) ||
      !SameRows(rowsA.occurrences, rowsL.occurrences, RunOwnColumns(rowsA.occurrences, rowsB.occurrences))) {
    state.SkipWithError("the limit did not write the import's rows");
    return;
  }
  for (const ClipRepo::Run *run : {&a, &b, &l})
    r.Drop(*run);

  std::vector<double> importCpu, limitCpu, ratio, wallRatio;
  bool importFirst = true, failed = false;
  const int messagesBefore = r.messages;
  for (auto _ : state) {
    state.PauseTiming();
    ClipRepo::Run pathModel, limitModel;
    // The limit's model is created first: NextModel leaves its project and group in the host, and
    // the import needs those of its own model there. With failed placed last, the setup is still
    // done but an earlier failure is not forgotten.
    failed = !r.NextModel(limitModel, false) || !r.NextModel(pathModel, true) || !path.Prepare(r, text) || failed;
    state.ResumeTiming();
    double cpu[2] = {}, wall[2] = {};
    for (int turn = 0; turn < 2 && !failed; ++turn) {
      // With importFirst set, turn 0 imports and turn 1 runs the limit; otherwise it is the other
      // way round. Switching after each iteration keeps warm caches from favouring one side.
      const bool importing = (turn == 0) == importFirst;
      QElapsedTimer clock;
      clock.start();
      const double c0 = ThreadCpuMs();
      if (importing)
        path.Run();
      else
        failed = !RunLimit(r.repo.connection.Database(), plan, text, limitModel.group, limitModel.model);
      // Index 0 belongs to the import and 1 to the limit, whichever came first.
      cpu[importing ? 0 : 1] = ThreadCpuMs() - c0;
      wall[importing ? 0 : 1] = double(clock.nsecsElapsed()) / 1e6;
    }
    state.PauseTiming();
    // Run returns nothing, so success is judged by the rows in the table: one occurrence for each
    // data line. This is read with the timer paused.
    failed = int(r.Read(pathModel.model).occurrences.size()) != kRows || failed;
    path.Finish(r);
    r.Drop(pathModel);
    r.Drop(limitModel);
    state.ResumeTiming();
    importFirst = !importFirst;
    importCpu.push_back(cpu[0]);
    limitCpu.push_back(cpu[1]);
    // The ratio is formed within one iteration, where both sides met the same conditions, and its
    // median is reported. The lower bound of a microsecond avoids a division by zero.
    ratio.push_back(cpu[0] / std::max(cpu[1], 1e-3));
    wallRatio.push_back(wall[0] / std::max(wall[1], 1e-3));
  }
  if (failed)
    state.SkipWithError("a run failed");
  state.counters["rows"] = kRows;
  state.counters["columns"] = kColumns;
  state.counters["messages"] = r.messages - messagesBefore;
  state.counters["import_cpu_ms"] = Median(importCpu);
  state.counters["limit_cpu_ms"] = Median(limitCpu);
  state.counters["cpu_ratio"] = Median(ratio);
  state.counters["wall_ratio"] = Median(wallRatio);
}

void BM_ClipboardImportBesideLimitSqlite(benchmark::State &s) { RunBesideLimit(s, Target::Sqlite); }
void BM_ClipboardImportBesideLimitMariaDb(benchmark::State &s) { RunBesideLimit(s, Target::MariaDb); }

// What a tab's grid shows.
QList<QStringList> GridTexts(const QTableWidget &grid)
{
  QList<QStringList> rows;
  for (int r = 0; r < grid.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c)
      cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
    rows << cells;
  }
  return rows;
}

// "Ler" of 10 MB on the clipboard, as the dialog reads it (SQLite: the read
// touches no table). Objects: a title row and rows of 98 characters, of
// which the tab takes 80; beside it the same dialog reading the same text
// cut after the row that tells more follow, so the same grid and the same
// message. Process: one cell of 10 MB in a quote never closed; beside it the
// closing quote looked for to the end of the text (the reader must) and the
// same dialog reading the cell's kept length alone. Both sides must fill
// the same grid.
void RunTenMegabytesRead(benchmark::State &state, bool process)
{
  ClipRepo &r = RepoFor(Target::Sqlite);
  ClipRepo::Run run;
  PathRun path;
  if (!r.error.isEmpty() || !r.NextModel(run, true) || !path.Prepare(r, QString())) {
    state.SkipWithError("no model to read into");
    return;
  }
  QString text, shortText;
  if (process) {
    text = QStringLiteral("\"") + QString(10'000'000, QLatin1Char('a'));
    // The one extra character is the opening quote, so the short text still holds the full length
    // of the cell that the dialog keeps.
    shortText = text.left(1 + TfrmImportExcel::kProcessCellLength);
  } else {
    text = QStringLiteral("Name\tDescription\n");
    text.reserve(10'500'000);
    const QString row = QStringLiteral("Objeto\t") + QString(90, QLatin1Char('x')) + QStringLiteral("\n");
    while (text.size() < 10'000'000)
      text += row;
    // The title line has 17 characters and a row 98. With 80 rows taken, the cut comes after row
    // 81, at 17 + 81 × 98 = 7,955 characters; that one surplus row still makes the dialog find
    // more than it takes.
    shortText = text.left(text.indexOf(row) + row.size() * (kRows + 1));
  }
  TfrmImportExcel &dialog = *path.dialog;
  QTableWidget &grid = process ? *dialog.grdProcess : *dialog.grdObject;
  // Puts a text in place of the clipboard, runs the tab's read action and returns the grid. Both
  // sides go through it, so they differ only in the text they are given.
  const auto read = [&](const QString &clip) {
    dialog.ReadClipboardText = [clip] { return std::optional<QString>(clip); };
    if (process)
      dialog.actProcessReadExecute();
    else
      dialog.actObjectReadExecute();
    return GridTexts(grid);
  };
  QList<QStringList> pathGrid, limitGrid;
  // Each side's box of rows left unread is counted, not shown.
  SetMsgAnswerer([&r](const MsgRequest &) {
    // Counted on this repository, because the answerer in place may belong to the ClipRepo
    // constructed last, which counts on itself.
    ++r.messages;
    return 0;
  });
  const int messagesBefore = r.messages;
  benchbeside::Run(
      state,
      [&]() -> std::string {
        pathGrid = read(text);
        // The process tab must show 2 rows, the object tab one row more than the kRows it takes
        // from the data.
        return pathGrid.size() == (process ? 2 : kRows + 1) ? std::string() : "the dialog read other rows";
      },
      [&]() -> std::string {
        // Starts behind the opening quote. As no second quote exists, the search runs through all
        // 10 million characters, which is the very work the limit has to include.
        if (process && text.indexOf(QLatin1Char('"'), 1) >= 0)
          return "the cell is closed";
        limitGrid = read(shortText);
        return limitGrid == pathGrid ? std::string() : "the limit fills another grid";
      });
  state.counters["characters"] = double(text.size());
  state.counters["messages"] = r.messages - messagesBefore;
  // The window is closed before its model's rows are deleted, as in the import benchmark.
  path.Finish(r);
  r.Drop(run);
}

void BM_ClipboardTenMegabytesOfObjectsBesideTheRowsRead(benchmark::State &s) { RunTenMegabytesRead(s, false); }
void BM_ClipboardTenMegabytesInOneProcessCellBesideLimit(benchmark::State &s) { RunTenMegabytesRead(s, true); }

}  // namespace

// An odd number of iterations makes each median a value that was really measured; of 7 runs the
// import goes first in four.
BENCHMARK(BM_ClipboardImportBesideLimitSqlite)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ClipboardImportBesideLimitMariaDb)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClipboardTenMegabytesOfObjectsBesideTheRowsRead)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ClipboardTenMegabytesInOneProcessCellBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(7);
