#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QVariant>

#include <xlsxwriter.h>

#include "../repository/sqlhelperfixture.h"
#include "adotransaction.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kclassmsexcel.h"
#include "kclasszorvdatabase.h"
#include "kclasszorvimporter.h"
#include "kdbmidas_functions.h"
#include "maintenancehost.h"
#include "programlocale.h"
#include "projectimporthost.h"
#include "restoredefaultmethodology.h"
#include "testsupport.h"
#include "xlsxfixtures.h"

namespace projectbook {

// The heading rows of the two sheets as inline texts, for workbooks
// written part by part.
inline const QByteArray kProjectSheetHeadings =
    "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>PROJECT NAME</t></is></c>"
    "<c r=\"C2\" t=\"inlineStr\"><is><t>GROUP NAME</t></is></c><c r=\"D2\" t=\"inlineStr\"><is><t>"
    "MODEL NAME (LEVEL 1)</t></is></c><c r=\"E2\" t=\"inlineStr\"><is><t>MODEL TYPE</t></is></c>"
    "</row>";
inline const QByteArray kModelsSheetHeadings =
    "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>MODEL NAME (LEVEL 1)</t></is></c>"
    "<c r=\"C2\" t=\"inlineStr\"><is><t>OBJECT NAME AND LEVEL</t></is></c>"
    "<c r=\"H2\" t=\"inlineStr\"><is><t>OBJECT TYPE</t></is></c><c r=\"I2\" t=\"inlineStr\"><is><t>"
    "DESCRIPTION</t></is></c><c r=\"J2\" t=\"inlineStr\"><is><t>IDENTIFIER</t></is></c>"
    "<c r=\"K2\" t=\"inlineStr\"><is><t>OBJECT SUBLEVEL</t></is></c></row>";

// Cells by A1 address; numbers are written as numbers, everything else as
// text.
using Cells = QMap<QString, QVariant>;
struct Sheet {
  QString name;
  Cells cells;
};

// Texts one to a block, for a failure's message.
inline std::string Lines(const QStringList &list) { return list.join("\n--\n").toStdString(); }

inline QString Address(int column, int row)
{
  QString a;
  kClassMSExcel::GetCellAddress(column, row, a);
  return a;
}

// A workbook written by libxlsxwriter.
inline bool WriteBook(const QString &path, const QList<Sheet> &sheets)
{
  lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
  if (!book)
    return false;
  for (const Sheet &s : sheets) {
    lxw_worksheet *ws = workbook_add_worksheet(book, s.name.toUtf8().constData());
    if (!ws) {
      workbook_close(book);
      return false;
    }
    for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
      const QByteArray a = it.key().toUtf8();
      const lxw_row_t row = lxw_name_to_row(a.constData());
      const lxw_col_t col = lxw_name_to_col(a.constData());
      if (it.value().typeId() == QMetaType::Int || it.value().typeId() == QMetaType::Double)
        worksheet_write_number(ws, row, col, it.value().toDouble(), nullptr);
      else
        worksheet_write_string(ws, row, col, it.value().toString().toUtf8().constData(), nullptr);
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

// The project sheet: headings, the project name in B3 and rows of C, D, E
// from row 3.
inline Sheet ProjectSheet(const QString &project, const QList<QStringList> &rows,
                          const QString &name = QStringLiteral("Projeto"))
{
  Sheet s{name, {}};
  const char *headings[] = {"PROJECT NAME", "GROUP NAME", "MODEL NAME (LEVEL 1)", "MODEL TYPE"};
  for (int i = 0; i < 4; ++i)
    s.cells[Address(2 + i, 2)] = QString::fromUtf8(headings[i]);
  if (!project.isEmpty())
    s.cells["B3"] = project;
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size() && c < 3; ++c)
      if (!rows[r][c].isEmpty())
        s.cells[Address(3 + c, 3 + r)] = rows[r][c];
  return s;
}

// The models sheet: headings and rows of B to K from row 3.
inline Sheet ModelsSheet(const QList<QStringList> &rows, const QString &name = QStringLiteral("Modelos"))
{
  Sheet s{name, {}};
  const char *headings[] = {"MODEL NAME (LEVEL 1)", "OBJECT NAME AND LEVEL", "", "", "", "", "OBJECT TYPE",
                            "DESCRIPTION", "IDENTIFIER", "OBJECT SUBLEVEL"};
  for (int i = 0; i < 10; ++i)
    if (*headings[i])
      s.cells[Address(2 + i, 2)] = QString::fromUtf8(headings[i]);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size() && c < 10; ++c)
      if (!rows[r][c].isEmpty())
        s.cells[Address(2 + c, 3 + r)] = rows[r][c];
  return s;
}

// An object row: the name in the column of its level, then H to K.
inline QStringList Obj(int level, const QString &name, const QString &type = QString(),
                       const QString &detail = QString(), const QString &identifier = QString(),
                       const QString &description = QString())
{
  QStringList row(10);
  row[level] = name;
  row[6] = type;
  row[7] = description;
  row[8] = identifier;
  row[9] = detail;
  return row;
}
inline QStringList ModelRow(const QString &name)
{
  QStringList row(10);
  row[0] = name;
  return row;
}

// The rows the last read and import named, as "sheet|row|text", in the
// importer's order.
inline QStringList NamedRowTexts(const kClassZorvImporter &importer)
{
  QStringList named;
  for (const kClassZorvImporter::SNamedRow &r : importer.NamedRows())
    named << QStringLiteral("%1|%2|%3")
                 .arg(r.sheet == kClassZorvImporter::NamedSheet::Models ? "Modelos" : "Projeto")
                 .arg(r.row)
                 .arg(r.text);
  return named;
}

// The main window as the import sees it.
class FakeHost : public kMaintenanceSession, public kMaintenanceExplorer, public kProjectImportHost {
 public:
  explicit FakeHost(kAdoQuery &query) : query_(query) {}
  kAdoQuery &MainQuery() override { return query_; }
  kAdoQuery &AuxQuery() override { return query_; }
  kClassMethodology *Methodology() override { return &methodology; }
  const kClassCertifyUser &User() override { return user; }
  QString CurrentProjectId() override { return QString(); }
  void AddProjectNode(const QString &name, const QString &projectId) override
  {
    projectNodes << name + u'|' + projectId;
  }
  void ReloadRights() override { ++reloads; }
  void OpenHelpTopic(int topic) override { helpTopic = topic; }
  QString UserName() override { return QStringLiteral("ana"); }
  QString MachineName() override { return QStringLiteral("estacao"); }
  bool IsMasterUser() override { return master; }
  void AddGroupNode(const QString &projectId, const QString &groupId, const QString &name) override
  {
    groupNodes << projectId + u'|' + name;
  }

  kClassMethodology methodology;
  kClassCertifyUser user;
  bool master = false;
  QStringList projectNodes, groupNodes;
  int reloads = 0;
  int helpTopic = 0;

 private:
  kAdoQuery &query_;
};

// A repository with the few methodology rows the import asks about: model
// type 40 holds objects of type 20 with detail models of type 10, and
// lanes as the shipped methodology holds them (object type 20 in
// occurrence type 146, a later rule); model type 10 holds types 10 and 20
// (occurrence 5 too); type 20 names are unique within a group, type 10
// names are not. A fixture may ask for the methodology the program ships
// instead.
class ImportRepoTest : public sqlhelpertest::RepositoryTest {
 protected:
  void SetUp() override
  {
    RepositoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dir = zorvtest::MakeTempDir(QStringLiteral("projbook"));
    zorvtest::MessageLog().clear();
    if (ShippedMethodology()) {
      // As the first start writes it: the default methodology and theme Neo.
      kClassZorvDatabase db;
      db.SetDialectWords(dialect);
      ASSERT_TRUE(db.AttachConnection(&connection, &query));
      ASSERT_TRUE(RestoreDefaultMethodology(db, 0, nullptr)) << db.LastError.toStdString();
      ASSERT_TRUE(db.ApplyThemeZorvNeo(nullptr, false, false));
    } else {
      WriteFewRules();
    }
    if (HasFatalFailure())
      return;
    SqlColumnValues profile{{"UserProfile", "Guest"}, {"Description", "Convidado"}};
    for (int n = 1; n <= 45; ++n)
      profile.append({QStringLiteral("Right%1").arg(n, 2, 10, QLatin1Char('0')), 0});
    ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbUserProfile"), profile), 1) << query.LastError().toStdString();
    host = std::make_unique<FakeHost>(query);
    ASSERT_EQ(host->methodology.LoadObjectTypes(query), 1);
    ASSERT_EQ(host->methodology.LoadModelObjectRules(query), 1);
    host->user.UserID = QStringLiteral("ana");
    importer = std::make_unique<kClassZorvImporter>();
    importer->BindTargets(host.get(), host.get(), host.get(), nullptr);
    importer->BindSession(host->UserName(), host->MachineName());
  }
  // The methodology of the import tests: the shipped one, or the few rows
  // below.
  virtual bool ShippedMethodology() const { return false; }
  void WriteFewRules()
  {
    const auto type = [this](int code, bool unique) {
      ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbObjectType"),
                             {{QStringLiteral("ObjectType"), code},
                              {QStringLiteral("Description"), QStringLiteral("T%1").arg(code)},
                              {QStringLiteral("SizeX"), 160},
                              {QStringLiteral("SizeY"), 96},
                              {QStringLiteral("Color"), 0x00FFEE},
                              {QStringLiteral("BorderColor"), 0x112233},
                              {QStringLiteral("ColorLaneHead"), 0x445566},
                              {QStringLiteral("NameUniqueness"), unique ? 1 : 0}}),
                1)
          << query.LastError().toStdString();
    };
    type(5, false);
    type(10, false);
    type(20, true);
    type(146, false);
    const auto rule = [this](int model, int object, int occurrence, int sub, int position = 1) {
      ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbModelObject"),
                             {{QStringLiteral("ModelType"), model},
                              {QStringLiteral("ObjectType"), object},
                              {QStringLiteral("ObjOccType"), occurrence},
                              {QStringLiteral("SubLevelType1"), sub},
                              {QStringLiteral("ListPosition"), position}}),
                1)
          << query.LastError().toStdString();
    };
    rule(40, 20, 20, 10);
    rule(40, 20, 146, 0, 2);
    rule(10, 10, 10, 0);
    rule(10, 20, 20, 0);
    rule(10, 5, 5, 0);
  }

  void TearDown() override
  {
    kClassZorvImporter::SetObjectWrittenHookForTests(nullptr);
    if (!trigger.isEmpty())
      SqlExecute(query, QStringLiteral("DROP TRIGGER ") + trigger);
    trigger.clear();
  }

  // The rows of the query, columns joined by "|", in the query's order.
  QStringList Rows(const QString &sql, const QVariantList &values = {})
  {
    QStringList out;
    EXPECT_TRUE(SqlOpenQuery(query, sql, values)) << query.LastError().toStdString();
    for (; !query.Eof(); query.Next()) {
      QStringList row;
      for (int i = 0; i < query.FieldCount(); ++i)
        row << query.Field(i).toString();
      out << row.join(u'|');
    }
    return out;
  }
  int Count(const char *table)
  {
    const QStringList r = Rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    return r.isEmpty() ? -1 : r[0].toInt();
  }
  int AllRows()
  {
    int n = 0;
    for (const char *t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbUserDatabase"})
      n += Count(t);
    return n;
  }
  // A trigger that refuses every row of the statement (dropped at the end).
  void Trigger(const QString &table)
  {
    trigger = QStringLiteral("zorv_refuse_rows");
    const QString body = GetParam() == repotest::Backend::Sqlite
                             ? QStringLiteral("BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             : QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ASSERT_GE(SqlExecute(query, QStringLiteral("CREATE TRIGGER ") + trigger + QStringLiteral(" BEFORE INSERT ON ") +
                                    table + QStringLiteral(" FOR EACH ROW ") + body),
              0)
        << query.LastError().toStdString();
  }
  QString Book(const QString &name, const QList<Sheet> &sheets)
  {
    const QString path = dir + u'/' + name;
    EXPECT_TRUE(WriteBook(path, sheets));
    return path;
  }

  QString dir;
  std::unique_ptr<FakeHost> host;
  std::unique_ptr<kClassZorvImporter> importer;
  QString trigger;
};

}  // namespace projectbook
