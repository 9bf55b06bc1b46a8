/*
 * Builds a cross-reference sheet of connected objects: one object type across the top, one or more
 * down the side, and the connector type names in the cells where they meet. A change of scope
 * refills the column types, which in turn refills the row types. A position in either list is also
 * the index into columnTypes_ or rowTypes_, so list and vector have to change together. Publishing
 * reads objects and links with one query form, sorts them, and then writes headings, rows and
 * cells in turn.
 */
#include "formreportraci.h"

#include <QCollator>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <algorithm>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "programlocale.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// The base form works from these values: the section keeps the last folder, and the right is what
// actPublishExecute asks the host about before a run.
TfrmReportFrame::Texts RaciTexts()
{
  TfrmReportFrame::Texts t;
  t.caption = StrLetterSpaceTitle(QStringLiteral("Criar relatório RACI++"), true);
  t.iniSection = QStringLiteral("Report.Raci");
  t.helpTopic = 192;
  t.right = 38;
  t.publishCaption = QStringLiteral("Gerar relatório RACI++");
  t.messageTitle = QStringLiteral(" CRIAR RELATÓRIO DE REFERÊNCIA CRUZADA ");
  t.successText = QStringLiteral("\r\n \r\n O relatório de referência cruzada \r\n \r\n foi gerado com sucesso ");
  t.finishedText = QStringLiteral(" Geração de Relatório de referência cruzada finalizada ");
  return t;
}

const QString kNoRowType =
    QStringLiteral("CRIAR RELATÓRIO RACI++\r\n \r\nPor favor selecione pelo menos um tipo de objeto para as linhas");
const QString kArial = QStringLiteral("Arial");

// Placeholders for a list of bound values.
QString Marks(qsizetype count)
{
  // Three values give "?, ?, ?". Zero would give an empty IN list, which is why BuildReport turns
  // away an empty selection before it builds any SQL.
  QStringList marks;
  for (qsizetype i = 0; i < count; ++i)
    marks.append(QStringLiteral("?"));
  return marks.join(QStringLiteral(", "));
}

// The type lists of the scope: code and description, sorted by the
// description as the program locale orders names, each code once.
bool ReadTypeList(kAdoQuery &query, std::vector<std::uint8_t> &codes, QStringList &names)
{
  // Appends to codes and names, so callers clear them first. Both grow in step, which keeps a list
  // position valid as an index into the codes.
  if (!query.Open())
    return false;
  std::vector<std::pair<QString, std::uint8_t>> rows;
  for (; !query.Eof(); query.Next())
    rows.emplace_back(StrNormalizeBlanks(query.Field(1).toString()), std::uint8_t(query.Field(0).toInt()));
  query.Close();
  QCollator collator(ProgramLocale());
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
  // A code that has two descriptions keeps the one that sorts first. The linear search stays
  // short, as an eight-bit code has at most 256 values.
  for (const auto &[name, code] : rows) {
    if (std::find(codes.begin(), codes.end(), code) != codes.end())
      continue;
    codes.push_back(code);
    names.append(name);
  }
  return true;
}

// The names of one end of a connector, forward or reverse: the column end
// and the row end.
struct Ends {
  QString colObj, colOcc, colSide, rowObj, rowOcc, rowSide;
};

// Swapping the two ends here lets one SQL text serve both directions. The aliases must match those
// in the FROM clause, which BuildReport builds from the same strings.
Ends EndsFor(bool forward)
{
  if (forward)
    return {"ORIG_OBJ", "ORIG_OCC", "ObjectOccIDOrigin", "DEST_OBJ", "DEST_OCC", "ObjectOccIDDestiny"};
  return {"DEST_OBJ", "DEST_OCC", "ObjectOccIDDestiny", "ORIG_OBJ", "ORIG_OCC", "ObjectOccIDOrigin"};
}

// The six conditions of the report's join.
QString SharedConditions(const Ends &e, qsizetype rowTypes)
{
  // The text opens with AND, so a condition must stand before it. Its marks come in the order
  // column type, then row types, and the bound values must follow that order.
  return QStringLiteral(" AND CXNOCC.") + e.colSide + " = " + e.colOcc + ".ObjectOccID AND " + e.colOcc +
         ".ObjectID = " + e.colObj + ".ObjectID AND " + e.colObj + ".ObjectType = ? AND CXNOCC." + e.rowSide +
         " = " + e.rowOcc + ".ObjectOccID AND " + e.rowOcc + ".ObjectID = " + e.rowObj + ".ObjectID AND " +
         e.rowObj + ".ObjectType IN (" + Marks(rowTypes) + ")";
}

// An object of a column or a row. For rows, type and description are those of the object type;
// columns leave them at 0 and empty, since they share one type.
struct NamedObject {
  QString name;
  QString id;
  int type = 0;
  QString description;
};

// With byDescription the type description decides first and the name second. The sort is stable,
// so entries the locale holds equal stay in the order the caller put them in.
void SortByName(std::vector<NamedObject> &objects, bool byDescription)
{
  QCollator collator(ProgramLocale());
  std::stable_sort(objects.begin(), objects.end(), [&](const NamedObject &a, const NamedObject &b) {
    if (byDescription) {
      const int d = collator.compare(a.description, b.description);
      if (d != 0)
        return d < 0;
    }
    return collator.compare(a.name, b.name) < 0;
  });
}

}  // namespace

// Both lists start empty; they are filled when the first show selects a scope and ScopeChanged is
// called.
TfrmReportRACI::TfrmReportRACI(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, const kClassMethodology *methodology,
                               kReportScopeHost *host, QWidget *parent)
    : TfrmReportFrame(reportQuery, lookupQuery, methodology, host, RaciTexts(), parent)
{
  setObjectName(QStringLiteral("frmReportRACI"));
  auto *txtMaster = new QLabel(QStringLiteral("OBJETO DAS COLUNAS"), pnlMaster);
  txtMaster->setObjectName(QStringLiteral("txtMaster"));
  txtMaster->setGeometry(10, 36, 208, 20);
  lstColObjects = new QListWidget(pnlMaster);
  lstColObjects->setObjectName(QStringLiteral("lstColObjects"));
  lstColObjects->setGeometry(10, 58, 208, 150);
  lstColObjects->setSelectionMode(QAbstractItemView::SingleSelection);
  auto *txtRows = new QLabel(QStringLiteral("OBJETO DAS LINHAS"), pnlMaster);
  txtRows->setObjectName(QStringLiteral("txtRows"));
  txtRows->setGeometry(10, 216, 208, 20);
  lstRowObjects = new QListWidget(pnlMaster);
  lstRowObjects->setObjectName(QStringLiteral("lstRowObjects"));
  lstRowObjects->setGeometry(10, 238, 208, 180);
  // Each click switches one row type on or off, so several can be chosen without a modifier key.
  lstRowObjects->setSelectionMode(QAbstractItemView::MultiSelection);
  // itemClicked answers to the user alone. FillColumnTypes sets the current row in code and
  // therefore calls FillRowTypes itself.
  connect(lstColObjects, &QListWidget::itemClicked, this, &TfrmReportRACI::lstColObjectsClick);
}

void TfrmReportRACI::ScopeChanged()
{
  FillColumnTypes();
}

void TfrmReportRACI::lstColObjectsClick()
{
  if (lstColObjects->currentRow() >= 0)
    FillRowTypes(lstColObjects->currentRow());
}

// Returns the number of types, or -1 when the scope condition or the query fails. Either way the
// old entries are gone, and publishing stays off unless FillRowTypes turns it on.
int TfrmReportRACI::FillColumnTypes()
{
  actPublish->setEnabled(false);
  lstRowObjects->setEnabled(false);
  lstRowObjects->clear();
  lstColObjects->clear();
  columnTypes_.clear();
  rowTypes_.clear();
  QString scope;
  QVariantList binds;
  if (!ScopeCondition(QStringLiteral("dbConnectorOcc.ModelID"), scope, binds))
    return -1;
  // One select per connector end; UNION SELECT without parentheses, which
  // every repository dialect takes.
  const auto select = [&](const char *end) -> QString {
    return QStringLiteral("SELECT DISTINCT dbObject.ObjectType AS OBJTYPE, dbObjectType.Description AS DESCRIPT"
                          " FROM dbConnectorOcc, dbConnector, dbObject, dbObjectType WHERE ") +
           scope +
           " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND dbConnector." + QLatin1String(end) +
           " = dbObject.ObjectID AND dbObject.ObjectType = dbObjectType.ObjectType";
  };
  // A type qualifies whether its objects sit at the origin or the destination of a connector.
  // UNION also drops the types found at both ends.
  reportQuery_->SetSql(select("ObjectIDOrigin") + " UNION " + select("ObjectIDDestiny"));
  // The scope condition occurs in both selects, so its values are bound twice.
  reportQuery_->SetBindValues(binds + binds);
  QStringList names;
  if (!ReadTypeList(*reportQuery_, columnTypes_, names))
    return -1;
  lstColObjects->addItems(names);
  if (!columnTypes_.empty()) {
    lstColObjects->setCurrentRow(0);
    FillRowTypes(0);
  }
  return int(columnTypes_.size());
}

// Lists the types found at the other end of connectors that touch the chosen column type, in
// either direction. A position outside columnTypes_ gives -1 with the list emptied.
int TfrmReportRACI::FillRowTypes(int position)
{
  lstRowObjects->clear();
  rowTypes_.clear();
  if (position < 0 || position >= int(columnTypes_.size()))
    return -1;
  const int columnType = columnTypes_[size_t(position)];
  QString scope;
  QVariantList binds;
  if (!ScopeCondition(QStringLiteral("dbConnectorOcc.ModelID"), scope, binds))
    return -1;
  const auto select = [&](const char *columnEnd, const char *rowEnd) -> QString {
    return QStringLiteral("SELECT DISTINCT OBJ.ObjectType AS OBJTYPE, dbObjectType.Description AS DESCRIPT"
                          " FROM dbConnectorOcc, dbConnector, dbObject, dbObject OBJ, dbObjectType WHERE ") +
           scope + " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND dbConnector." +
           QLatin1String(columnEnd) + " = dbObject.ObjectID AND dbObject.ObjectType = ? AND dbConnector." +
           QLatin1String(rowEnd) + " = OBJ.ObjectID AND OBJ.ObjectType = dbObjectType.ObjectType";
  };
  reportQuery_->SetSql(select("ObjectIDOrigin", "ObjectIDDestiny") + " UNION " +
                       select("ObjectIDDestiny", "ObjectIDOrigin"));
  // Each select needs the scope values followed by the column type: with one scope value s and
  // type t the full list is s, t, s, t.
  reportQuery_->SetBindValues(binds + QVariantList{columnType} + binds + QVariantList{columnType});
  QStringList names;
  if (!ReadTypeList(*reportQuery_, rowTypes_, names))
    return -1;
  lstRowObjects->addItems(names);
  const bool any = !rowTypes_.empty();
  lstRowObjects->setEnabled(any);
  if (any) {
    lstRowObjects->setCurrentRow(0);
    // Whether setCurrentRow also selects depends on the selection mode, so the first row is
    // selected explicitly. The report can then be published without another click.
    lstRowObjects->item(0)->setSelected(true);
  }
  // Publishing needs a row type to choose from as well as a spreadsheet layer that started when
  // the form was shown.
  actPublish->setEnabled(any && ExcelAvailable());
  return int(rowTypes_.size());
}

// Entry point for the base form: takes the column type from the current list row and passes it to
// the overload that does the work. With no valid row it fails without a box.
bool TfrmReportRACI::BuildReport()
{
  const int row = lstColObjects->currentRow();
  if (row < 0 || row >= int(columnTypes_.size()))
    return false;
  return BuildReport(columnTypes_[size_t(row)]);
}

// Moves the bar but, unlike ShowProgress, leaves the status text alone and does not process
// events.
void TfrmReportRACI::Progress(int position)
{
  barExecution->setValue(position);
  if (ProgressProbe)
    ProgressProbe(QString(), position);
}

// Does all reading and sorting before StartRun, so a failed query or an empty result never starts
// the spreadsheet layer. From StartRun on, each way out has to quit it.
bool TfrmReportRACI::BuildReport(std::uint8_t columnType)
{
  QVariantList rowTypes;
  // The list and rowTypes_ are walked together; the double bound keeps the index valid in both.
  for (int i = 0; i < lstRowObjects->count() && i < int(rowTypes_.size()); ++i)
    if (lstRowObjects->item(i)->isSelected())
      rowTypes.append(int(rowTypes_[size_t(i)]));
  if (rowTypes.isEmpty()) {
    MsgShowInfo(kNoRowType);
    return false;
  }
  // Number of leading sheet columns. One row type needs just the name; several need a type column
  // before it. Object columns therefore start at h + 1: B for one type, C for several.
  const int h = rowTypes.size() == 1 ? 1 : 2;
  QString scope;
  QVariantList scopeBinds;
  if (!ScopeCondition(QStringLiteral("CXNOCC.ModelID"), scope, scopeBinds))
    return RunFailed(lookupQuery_->LastError());
  // Same order as the marks in the query: scope, column type, row types. Both directions use this
  // list unchanged.
  const QVariantList binds = scopeBinds + QVariantList{int(columnType)} + rowTypes;

  // Direction: forward when the column objects sit at the origin end of
  // some connector; the reverse only when none does. One join gives the
  // columns, the rows and the cells: a connector whose definition is gone
  // names a column and a row but no cell, and a row object whose type has no
  // row of its own gives no row.
  struct Link {
    QString columnId, rowId;
    QVariant connectorType;
  };
  std::vector<NamedObject> columns, rows;
  std::vector<Link> links;
  bool forward = true;
  for (const bool f : {true, false}) {
    const Ends e = EndsFor(f);
    // The outer joins keep records whose connector definition or type row is absent; fields 5 and
    // 8 tell these cases apart later. The ORDER BY matters too: it puts records of one column and
    // row object next to each other, which the duplicate test and the cell loop rely on.
    reportQuery_->SetSql(
        QStringLiteral("SELECT DISTINCT ") + e.colObj + ".ObjectID, " + e.colObj + ".Name, " + e.rowObj +
        ".ObjectID, " + e.rowObj + ".Name, " + e.rowObj +
        ".ObjectType, OBJ_TYPE.ObjectType, OBJ_TYPE.Description, CXNDEF.ConnectorType, "
        "CASE WHEN CXNDEF.ConnectorID IS NULL THEN 0 ELSE 1 END "
        "FROM dbConnectorOcc CXNOCC LEFT JOIN dbConnector CXNDEF ON CXNOCC.ConnectorID = CXNDEF.ConnectorID, "
        "dbObjectOcc " + e.colOcc + ", dbObject " + e.colObj + ", dbObjectOcc " + e.rowOcc + ", dbObject " +
        e.rowObj + " LEFT JOIN dbObjectType OBJ_TYPE ON " + e.rowObj + ".ObjectType = OBJ_TYPE.ObjectType WHERE " +
        scope + SharedConditions(e, rowTypes.size()) + " ORDER BY " + e.colObj + ".ObjectID ASC, " + e.rowObj +
        ".ObjectID ASC, CXNDEF.ConnectorType ASC");
    reportQuery_->SetBindValues(binds);
    if (!reportQuery_->Open())
      return RunFailed(reportQuery_->LastError());
    // Made anew for each direction. An object turns up once per link, and these sets reduce it to
    // one heading or row.
    QSet<QString> seenColumns;
    QSet<QPair<QString, QString>> seenRows;
    for (; !reportQuery_->Eof(); reportQuery_->Next()) {
      const QString columnId = reportQuery_->Field(0).toString(), rowId = reportQuery_->Field(2).toString();
      if (!seenColumns.contains(columnId)) {
        seenColumns.insert(columnId);
        columns.push_back({reportQuery_->Field(1).toString(), columnId, 0, QString()});
      }
      if (!reportQuery_->Field(5).isNull()) {
        const QString description = StrNormalizeBlanks(reportQuery_->Field(6).toString());
        // The key includes the description, so an object whose type has two descriptions gets a
        // row under each.
        const QPair<QString, QString> key(rowId, reportQuery_->Field(6).toString());
        if (!seenRows.contains(key)) {
          seenRows.insert(key);
          rows.push_back({reportQuery_->Field(3).toString(), rowId, reportQuery_->Field(4).toInt(), description});
        }
      }
      // Two type rows of one type repeat a cell's record: it counts once.
      const QVariant type = reportQuery_->Field(7);
      // Comparing with the last link is enough, because the query's ordering makes equal records
      // neighbours.
      if (reportQuery_->Field(8).toInt() == 1 &&
          (links.empty() || links.back().columnId != columnId || links.back().rowId != rowId ||
           links.back().connectorType != type))
        links.push_back({columnId, rowId, type});
    }
    reportQuery_->Close();
    forward = f;
    if (!columns.empty())
      break;
  }
  // Neither direction found anything. The user gets an information box, and the false result keeps
  // the base form from reporting success.
  if (columns.empty()) {
    MsgShowInfo(QStringLiteral("Não há relacionamento entre os objetos no escopo selecionado"));
    return false;
  }
  // Equal names keep the order of their ids, whatever order the rows came in.
  const auto byNameAndId = [](const NamedObject &a, const NamedObject &b) {
    return a.description != b.description ? a.description < b.description
                                          : a.name != b.name ? a.name < b.name : a.id < b.id;
  };
  // These plain comparisons settle the order down to the id. The locale-aware stable sorts that
  // follow rearrange by language rules and leave ties as they are here.
  std::sort(columns.begin(), columns.end(), byNameAndId);
  std::sort(rows.begin(), rows.end(), byNameAndId);
  SortByName(columns, false);
  SortByName(rows, true);

  if (!StartRun())
    return false;
  // Columns past the limit are dropped from the end of the sorted list. Their links stay in
  // memory, but flush finds no index for them and writes nothing.
  int w = int(columns.size());
  if (Excel.VersionCode() >= 5) {
    if (w > columnCap_) {
      MsgShowWarning(QStringLiteral("Quantidade de colunas excessiva - Assumindo limite de ") +
                     QString::number(columnCap_));
      w = columnCap_;
    }
  } else if (Excel.GetMaxColumns() < w) {
    w = Excel.GetMaxColumns();
    MsgShowWarning(QStringLiteral("Quantidade de colunas excessiva - Assumindo limite de ") + QString::number(w));
    MsgShowInfo(QStringLiteral("Para ampliar limite atualize sua versão para Excel 2007 ou superior"));
  }
  Excel.NewWorkbook();
  Excel.SetWorksheetName(1, ScopeCaption());

  QString address;
  QHash<QString, int> columnIndex;
  for (int i = 0; i < w; ++i) {
    // Maps an object id to its position, so that a link can find its sheet column later.
    columnIndex.insert(columns[size_t(i)].id, i);
    Excel.SetCellText(kClassMSExcel::GetCellAddress(h + 1 + i, 1, address), CleanCellText(columns[size_t(i)].name));
    // Headings fill the first fifth of the bar: with four columns it moves to 50, 100, 150 and
    // 200.
    Progress(int(1000 * 0.2 * (i + 1) / w));
  }
  const QString columnTypeName = methodology_->GetObjectTypeName(columnType, false);
  // The range starts one cell before the first object heading, so it also covers the last corner
  // cell. The corner is formatted afterwards in white on black, which must stay after this step.
  Excel.GetRangeAddress(h, 1, h + w, 1, address);
  Excel.SetCellFont(address, kArial, 10, 0, true, false);
  Excel.SetCellFillColor(address, methodology_->GetObjectTypeColor(columnType));
  if (h == 1) {
    Excel.SetCellText(QStringLiteral("A1"),
                      CleanCellText(methodology_->GetObjectTypeName(std::uint8_t(rowTypes.constFirst().toInt()), false) +
                                    QStringLiteral(" x ") + columnTypeName));
    address = QStringLiteral("A1");
  } else {
    Excel.SetCellText(QStringLiteral("A1"), QStringLiteral("Tipo de objeto"));
    Excel.SetCellText(QStringLiteral("B1"), CleanCellText(QStringLiteral("Nome do objeto x ") + columnTypeName));
    address = QStringLiteral("A1:B1");
  }
  Excel.SetCellFont(address, kArial, 11, 16777215, true, false);
  Excel.SetCellFillColor(address, 0);

  // Rows, grouped by type description and ordered by name within a type.
  int n = int(rows.size());
  // Rows past the cap are dropped like surplus columns, and their links are skipped in the same
  // way.
  if (n > rowCap_) {
    n = rowCap_;
    MsgShowWarning(QStringLiteral("Quantidade de linhas excessiva - Assumindo limite de ") + QString::number(n));
  }
  QHash<QString, int> rowIndex;
  for (int j = 0; j < n; ++j) {
    const NamedObject &r = rows[size_t(j)];
    rowIndex.insert(r.id, j);
    const int color = methodology_->GetObjectTypeColor(std::uint8_t(r.type));
    // Row j goes to sheet row j + 2, below the heading. With h of 1 the range is a single cell, so
    // the same address serves for the text and the fill.
    Excel.GetRangeAddress(1, j + 2, h, j + 2, address);
    if (h == 1) {
      Excel.SetCellText(address, CleanCellText(r.name));
    } else {
      Excel.SetCellText(kClassMSExcel::GetCellAddress(1, j + 2, address), r.description);
      Excel.SetCellText(kClassMSExcel::GetCellAddress(2, j + 2, address), CleanCellText(r.name));
      // The two cell writes above reused address, so the range has to be built again before the
      // fill.
      Excel.GetRangeAddress(1, j + 2, h, j + 2, address);
    }
    Excel.SetCellFillColor(address, color);
    // Rows take the second fifth: with two rows the bar moves to 300 and 400.
    Progress(int(1000 * 0.2 + 1000 * 0.2 * (j + 1) / n));
  }
  // One font call covers the whole block. Without rows the range would end above its own start,
  // hence the test.
  if (n > 0) {
    Excel.GetRangeAddress(1, 2, h, n + 1, address);
    Excel.SetCellFont(address, kArial, 10, 0, true, false);
  }

  // Cells: one record per (column object, row object, connector type).
  const int m = int(links.size());
  QString previousColumn, previousRow, text;
  // Writes the collected text to the cell of the previous column and row object. It does nothing
  // for empty text, or when either object has no place on the sheet because of a cap or because
  // its type has no row.
  const auto flush = [&] {
    const auto c = columnIndex.constFind(previousColumn);
    const auto r = rowIndex.constFind(previousRow);
    if (text.isEmpty() || c == columnIndex.constEnd() || r == rowIndex.constEnd())
      return;
    kClassMSExcel::GetCellAddress(h + 1 + c.value(), 2 + r.value(), address);
    Excel.SetCellText(address, text);
    Excel.SetCellFont(address, kArial, 10, 0, false, false);
  };
  // Links of one pair are neighbours, so their names gather in text until the pair changes. Two
  // links from A to X and one from A to Y give a two-line cell for X and a one-line cell for Y.
  for (int k = 0; k < m; ++k) {
    const QString &columnId = links[size_t(k)].columnId;
    const QString &rowId = links[size_t(k)].rowId;
    const QString name = methodology_->GetConnectorTypeName(std::uint8_t(links[size_t(k)].connectorType.toInt()));
    if (k == 0 || columnId != previousColumn || rowId != previousRow) {
      flush();
      text = name;
    } else {
      text += QLatin1Char('\n') + name;
    }
    previousColumn = columnId;
    previousRow = rowId;
    // Cells take the remaining three fifths, from 400 up to 1000.
    Progress(int(1000 * 0.4 + 1000 * 0.6 * (k + 1) / m));
  }
  // The last pair has no successor to trigger its write. Without links text is empty and this does
  // nothing.
  flush();

  // Comes after the last text, since the widths depend on the contents.
  Excel.AutoFitColumns();
  // Read before WorkbookWritten, which replaces the target with the next proposed name.
  const QString target = TargetFile();
  if (Excel.SaveWorkbookAs(target) != 1)
    return RunFailed(Excel.LastError());
  Excel.QuitApplication();
  WorkbookWritten(target);
  barExecution->hide();
  return true;
}
