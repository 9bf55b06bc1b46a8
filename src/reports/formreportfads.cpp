/*
 * Builds an Excel workbook with one row for each activity occurrence in the process models of the
 * chosen scope. A row holds the activity's type, name and description, then one column for each
 * connector type with the related objects, then the chain of models from the group down to the
 * activity's own model. The form adds its column width choices to a common report frame, and the
 * build reads them before it queries anything. Activities are read and sorted first, then the
 * connector types, since their number fixes where the model levels start. One query object serves
 * these reads in turn and is closed between them, while the walk up the models and the column
 * colours use two others.
 */
#include "formreportfads.h"

#include <QCollator>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>
#include <map>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "programlocale.h"
#include "zodov_functions_messages.h"
#include "reportcolors_p.h"

namespace {

// A free function, because the base class constructor needs the texts before this object's own
// members exist.
TfrmReportFrame::Texts FadTexts()
{
  TfrmReportFrame::Texts t;
  t.caption = QStringLiteral(" C R I A R   R E L A T Ó R I O   C O N S O L I D A D O   D E   F A D S");
  t.iniSection = QStringLiteral("Report.Fad");
  t.helpTopic = 193;
  t.right = 37;
  t.publishCaption = QStringLiteral("Gerar relatório FAD");
  t.messageTitle = QStringLiteral(" CRIAR RELATÓRIO CONSOLIDADO DE FAD ");
  t.successText = QStringLiteral("\r\n \r\n O relatório consolidado de FAD \r\n \r\n foi gerado com sucesso ");
  t.finishedText = QStringLiteral(" Geração de Relatório consolidado de FAD finalizada ");
  return t;
}

const QString kVerdana = QStringLiteral("Verdana");
constexpr int kBlack = 0x000000;
using reportcolors::kGrey;
using reportcolors::kSilver;
using reportcolors::kWhite;
constexpr int kLightGrey = 0xE6E6E6;
// A walk up the model tree stops here; a loop gives the own model only.
constexpr int kMaxLevels = 333;

// One activity occurrence. BuildReport fills it by position from a braced list, so the order of
// the fields must match that list.
struct ActivityRow {
  QString modelName, modelId, name, description, objectId;
  int type = 0;
};

}  // namespace

// Places the width controls on the frame's panel, which owns them as their Qt parent. ruleQuery is
// kept apart from the frame's two queries and must still be valid when a report is built.
TfrmReportFADs::TfrmReportFADs(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, kAdoQuery *ruleQuery,
                               const kClassMethodology *methodology, kReportScopeHost *host, QWidget *parent)
    : TfrmReportFrame(reportQuery, lookupQuery, methodology, host, FadTexts(), parent), ruleQuery_(ruleQuery)
{
  setObjectName(QStringLiteral("frmReportFADs"));
  auto *txtColumnWidth = new QLabel(QStringLiteral("LARGURA DAS COLUNAS"), pnlMaster);
  txtColumnWidth->setObjectName(QStringLiteral("txtColumnWidth"));
  txtColumnWidth->setGeometry(10, 40, 208, 20);
  ckbAutofitNo = new QRadioButton(QStringLiteral("Largura padrão do Excel"), pnlMaster);
  ckbAutofitSimple = new QRadioButton(QStringLiteral("Autofit sem limites"), pnlMaster);
  ckbAutofitLimited = new QRadioButton(QStringLiteral("Autofit com largura limitada"), pnlMaster);
  // The buttons are stacked 28 pixels apart, with tops at 66, 94 and 122. Sharing a parent makes
  // them exclude each other.
  int y = 66;
  for (QRadioButton *rb : {ckbAutofitNo, ckbAutofitSimple, ckbAutofitLimited}) {
    rb->setGeometry(14, y, 204, 24);
    y += 28;
  }
  ckbAutofitNo->setObjectName(QStringLiteral("ckbAutofitNo"));
  ckbAutofitSimple->setObjectName(QStringLiteral("ckbAutofitSimple"));
  ckbAutofitLimited->setObjectName(QStringLiteral("ckbAutofitLimited"));
  ckbAutofitLimited->setChecked(true);
  // Builds a label and an editable list in steps of 5. The user may type any text, so the value
  // has to be checked when it is read.
  const auto combo = [this](const char *name, const QString &caption, int first, int last, const QString &text,
                            int top) {
    auto *l = new QLabel(caption, pnlMaster);
    l->setGeometry(34, top, 70, 24);
    auto *c = new QComboBox(pnlMaster);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(110, top, 80, 24);
    c->setEditable(true);
    for (int v = first; v <= last; v += 5)
      c->addItem(QString::number(v));
    c->setEditText(text);
    return c;
  };
  // The minimum offers 5 to 90 and starts at 20; the maximum offers 10 to 100 and starts at 80.
  cboMinColSize = combo("cboMinColSize", QStringLiteral("Mínima"), 5, 90, QStringLiteral("20"), 160);
  cboMaxColSize = combo("cboMaxColSize", QStringLiteral("Máxima"), 10, 100, QStringLiteral("80"), 190);
}

// Used to tell which end of a connector rule is the activity and which the related object.
bool TfrmReportFADs::IsActivityType(std::uint8_t objectType)
{
  return objectType == 11 || objectType == 16 || objectType == 17 || (objectType >= 130 && objectType <= 135);
}

// Colours a connector column like the objects it lists. A rule from type 11 to a type that is not
// an activity gives the colour of that second type. Silver is used when there is no rule, when the
// query fails, or when both ends or neither are activities.
int TfrmReportFADs::GetConnectorColumnColor(kAdoQuery &query, int connectorType) const
{
  // A fixed order, so that the first rule is the same on every database.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ObjectTypeOrigin, ObjectTypeDestiny FROM dbModelConnector"
                                   " WHERE ModelType IN (21, 237, 238) AND ConnectorType = ?"
                                   " ORDER BY ModelType, ObjectTypeOrigin, ObjectTypeDestiny"),
                    {connectorType}) ||
      query.Eof()) {
    query.Close();
    return kSilver;
  }
  // Both values are copied before the query is closed; only the first rule counts.
  const auto origin = std::uint8_t(query.Field(0).toInt());
  const auto destiny = std::uint8_t(query.Field(1).toInt());
  query.Close();
  if (IsActivityType(origin) && !IsActivityType(destiny))
    return methodology_->GetObjectTypeColor(destiny);
  if (IsActivityType(destiny) && !IsActivityType(origin))
    return methodology_->GetObjectTypeColor(origin);
  return kSilver;
}

// Runs the whole report and returns true once the workbook is saved. Invalid widths, an empty
// scope and a failed query or save each end it with false.
bool TfrmReportFADs::BuildReport()
{
  // The width boxes are checked before anything runs.
  int minimum = 0;
  int maximum = 0;
  // The other two width choices ignore the limits, so the boxes may then hold anything. An empty
  // box or "20,5" is refused here.
  if (ckbAutofitLimited->isChecked()) {
    bool minOk = false, maxOk = false;
    minimum = cboMinColSize->currentText().trimmed().toInt(&minOk);
    maximum = cboMaxColSize->currentText().trimmed().toInt(&maxOk);
    if (!minOk || !maxOk)
      return RunFailed(QStringLiteral("A largura mínima e a máxima das colunas devem ser números inteiros "));
  }
  // The condition and its values are used again by the later queries. Each of them must therefore
  // name the model table MOL, and must pass the values once for every time the condition appears.
  QString scope;
  QVariantList binds;
  if (!ScopeCondition(QStringLiteral("MOL.ModelID"), scope, binds))
    return RunFailed(lookupQuery_->LastError());

  // Activity occurrences of the scope's process models, by model name and
  // then by activity name.
  reportQuery_->SetSql(QStringLiteral("SELECT MOL.ModelType, MOL.Name, MOL.ModelID, OBJ.ObjectType, OBJ.Name,"
                                      " OBJ.Description, OCC.ObjectID, OCC.ObjectOccID"
                                      " FROM dbObjectOcc OCC, dbObject OBJ, dbModel MOL WHERE ") +
                       scope +
                       " AND MOL.ModelType IN (150, 20, 233, 234, 235, 236) AND MOL.ModelID = OCC.ModelID"
                       " AND OCC.ObjectID = OBJ.ObjectID AND OBJ.ObjectType IN (11, 16, 17, 130, 131, 132, 133,"
                       " 134, 135, 190, 191, 192, 193, 194, 195, 196, 197)");
  reportQuery_->SetBindValues(binds);
  if (!reportQuery_->Open())
    return RunFailed(reportQuery_->LastError());
  // The fields are read by their place in the SELECT list, so a change there must be followed
  // here.
  std::vector<ActivityRow> activities;
  for (; !reportQuery_->Eof(); reportQuery_->Next())
    activities.push_back({reportQuery_->Field(1).toString(), reportQuery_->Field(2).toString(),
                          reportQuery_->Field(4).toString(), reportQuery_->Field(5).toString(),
                          reportQuery_->Field(6).toString(), reportQuery_->Field(3).toInt()});
  reportQuery_->Close();
  // Checked before StartRun, so an empty scope does not begin a run.
  if (activities.empty()) {
    MsgShowInfo(QStringLiteral("Não há dados para geração do relatório no escopo selecionado"));
    return false;
  }
  // Names are compared by the rules of the program's language, so the order does not depend on the
  // database. Equal names keep the order in which they were read.
  QCollator collator(ProgramLocale());
  std::stable_sort(activities.begin(), activities.end(), [&](const ActivityRow &a, const ActivityRow &b) {
    const int m = collator.compare(a.modelName, b.modelName);
    return m != 0 ? m < 0 : collator.compare(a.name, b.name) < 0;
  });

  if (!StartRun())
    return false;
  // Rows over the limit are cut after sorting, so those left out are the last by model and
  // activity name.
  int rows = int(activities.size());
  if (Excel.VersionCode() >= 5) {
    if (rows > rowCap_) {
      rows = rowCap_;
      MsgShowWarning(QStringLiteral("Quantidade de linhas excessiva - Assumindo limite de ") + QString::number(rows));
    }
  } else if (Excel.GetMaxRows() < rows) {
    rows = Excel.GetMaxRows();
    MsgShowWarning(QStringLiteral("Quantidade de linhas excessiva - Assumindo limite de ") + QString::number(rows));
    MsgShowInfo(QStringLiteral("Para ampliar limite atualize sua versão para Excel 2007 ou superior"));
  }
  Excel.NewWorkbook();
  // One step for each row written.
  barExecution->setRange(0, rows);

  QString address;
  // The address is also left in the shared variable, where the model level loop below picks it up
  // again. Each further call overwrites it.
  const auto cell = [&](int column, int row) { return kClassMSExcel::GetCellAddress(column, row, address); };
  const int activityColour = methodology_->GetObjectTypeColor(11);
  const QString headings[3] = {QStringLiteral("Tipo de Atividade"), QStringLiteral("Atividade"),
                               QStringLiteral("Descrição da atividade")};
  for (int c = 1; c <= 3; ++c) {
    Excel.SetCellText(cell(c, 2), headings[c - 1]);
    Excel.SetCellFillColor(cell(c, 2), activityColour);
    Excel.SetCellFillColor(cell(c, 1), kBlack);
  }
  // The first column after the fixed three is painted in advance; its colour is replaced below
  // when connector types or model levels fill it.
  Excel.SetCellFillColor(cell(4, 1), kBlack);

  // Connector-type columns: the types occurring in the scope's allocation
  // diagrams, by description.
  reportQuery_->SetSql(QStringLiteral("SELECT DISTINCT CTYPE.ConnectorType, CTYPE.Description"
                                      " FROM dbConnectorOcc OCC, dbConnector CXN, dbModel MOL, dbConnectorType CTYPE"
                                      " WHERE ") +
                       scope +
                       " AND MOL.ModelType IN (21, 237, 238) AND MOL.ModelID = OCC.ModelID"
                       " AND OCC.ConnectorID = CXN.ConnectorID AND CXN.ConnectorType = CTYPE.ConnectorType");
  reportQuery_->SetBindValues(binds);
  if (!reportQuery_->Open())
    return RunFailed(reportQuery_->LastError());
  std::vector<std::pair<int, QString>> types;
  for (; !reportQuery_->Eof(); reportQuery_->Next())
    types.emplace_back(reportQuery_->Field(0).toInt(), reportQuery_->Field(1).toString());
  reportQuery_->Close();
  std::stable_sort(types.begin(), types.end(),
                   [&](const auto &a, const auto &b) { return collator.compare(a.second, b.second) < 0; });
  // Leads from a connector type to its column: sorted by description, the first type gets column
  // 4, the next 5.
  QHash<int, int> typeColumn;
  const int connectorCount = int(types.size());
  for (int i = 0; i < connectorCount; ++i) {
    const int column = 4 + i;
    typeColumn.insert(types[size_t(i)].first, column);
    // The type's number stands in the first row, its description in the second.
    Excel.SetCellText(cell(column, 1), QString::number(types[size_t(i)].first));
    Excel.SetCellText(cell(column, 2), types[size_t(i)].second);
    // Uses its own query object, so the lookup does not disturb the report's.
    Excel.SetCellFillColor(cell(column, 2), GetConnectorColumnColor(*ruleQuery_, types[size_t(i)].first));
  }
  // Without connector types the range would run backwards, from column 4 to column 3.
  if (connectorCount > 0)
    Excel.SetCellFillColor(Excel.GetRangeAddress(4, 1, 3 + connectorCount, 1, address), kGrey);

  // Related objects and ancestor chains are read once per object and model.
  QHash<QString, std::map<int, QStringList>> relatedOf;
  QHash<QString, QStringList> levelsOf;
  // The marks stand for the scope condition, the connector end that must be the activity, and the
  // opposite end, whose object is listed. All are filled in one call, so a percent sign inside the
  // condition is not taken for a mark.
  const QString related = QStringLiteral(
      "SELECT DISTINCT CXNDEF.ConnectorType, OBJDEF.Name FROM dbConnectorOcc CXNOCC, dbConnector CXNDEF,"
      " dbObject OBJDEF, dbObjectOcc OBJOCC, dbModel MOL WHERE %1 AND MOL.ModelType IN (21, 237, 238)"
      " AND MOL.ModelID = CXNOCC.ModelID AND CXNOCC.ConnectorID = CXNDEF.ConnectorID AND CXNDEF.%2 = ?"
      " AND CXNOCC.%3 = OBJOCC.ObjectOccID AND OBJOCC.ObjectID = OBJDEF.ObjectID");
  // The activity can be at either end of a connector, so the halves look in both directions. UNION
  // also drops rows found by both.
  const QString relatedSql = related.arg(scope, QStringLiteral("ObjectIDOrigin"), QStringLiteral("ObjectOccIDDestiny")) +
                             QStringLiteral(" UNION ") +
                             related.arg(scope, QStringLiteral("ObjectIDDestiny"), QStringLiteral("ObjectOccIDOrigin"));
  int levelCount = 0;
  // With 3 connector types in columns 4 to 6, the levels start at column 7.
  const int firstLevelColumn = 4 + connectorCount;
  for (int i = 0; i < rows; ++i) {
    const ActivityRow &a = activities[size_t(i)];
    const int r = 3 + i;
    Excel.SetCellText(cell(1, r), methodology_->GetObjectTypeName(std::uint8_t(a.type), false)
                                       .replace(QLatin1String("\r\n"), QLatin1String(" "))
                                       .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    Excel.SetCellText(cell(2, r), CleanCellText(a.name));
    Excel.SetCellText(cell(3, r), CleanCellText(a.description));

    // An object can occur in many models; its related names are looked up at its first row and
    // reused after that.
    auto rel = relatedOf.find(a.objectId);
    if (rel == relatedOf.end()) {
      reportQuery_->SetSql(relatedSql);
      // The values follow the order of the question marks: scope and object for the first half,
      // then both again for the second.
      reportQuery_->SetBindValues(binds + QVariantList{a.objectId} + binds + QVariantList{a.objectId});
      if (!reportQuery_->Open())
        return RunFailed(reportQuery_->LastError());
      std::map<int, QStringList> byType;
      for (; !reportQuery_->Eof(); reportQuery_->Next()) {
        QStringList &names = byType[reportQuery_->Field(0).toInt()];
        const QString name = CleanCellText(reportQuery_->Field(1).toString());
        // Compared after cleaning, since two different stored names can become the same cell text.
        if (!names.contains(name))
          names.append(name);
      }
      reportQuery_->Close();
      for (auto &[type, names] : byType)
        std::stable_sort(names.begin(), names.end(),
                         [&](const QString &x, const QString &y) { return collator.compare(x, y) < 0; });
      // Stored even when nothing was found, so the query is not repeated for an object without
      // relations.
      rel = relatedOf.insert(a.objectId, byType);
    }
    for (const auto &[type, names] : rel.value()) {
      // The columns came from an earlier query, so a type without a column is passed over.
      const auto column = typeColumn.constFind(type);
      if (column != typeColumn.constEnd())
        Excel.SetCellText(cell(column.value(), r), names.join(QLatin1Char('\n')));
    }

    // Many activities share a model, so the walk is made once for each model.
    auto levels = levelsOf.find(a.modelId);
    if (levels == levelsOf.end()) {
      // Up the tree: own model, parents, then the topmost model's group.
      QStringList ids{a.modelId};
      QStringList names{a.modelName};
      // Stays 0 when the walk meets a loop or the level limit. The names gathered so far are then
      // ignored, except the first.
      int top = 0;
      for (int j = 1; j < kMaxLevels; ++j) {
        const QString parent = SqlGetParentModelId(*lookupQuery_, ids.back());
        if (ids.contains(parent))
          break;  // a loop: the own model only
        if (parent.isEmpty()) {
          // The group takes the place after the topmost model. For model M with parent P, step 1
          // adds P and step 2 adds the group, so top is 2.
          names.append(SqlGetGroupName(*lookupQuery_, SqlGetModelGroupId(*lookupQuery_, ids.back())));
          top = j;
          break;
        }
        ids.append(parent);
        names.append(SqlGetModelName(*lookupQuery_, parent));
      }
      QStringList columns;
      // Turns the chain round, so the example above is written as group, P, M.
      for (int k = top; k >= 0; --k)
        columns.append(names[k]);
      levels = levelsOf.insert(a.modelId, columns);
    }
    const QStringList &chain = levels.value();
    for (int k = 0; k < chain.size(); ++k) {
      Excel.SetCellText(cell(firstLevelColumn + k, r), chain[k]);
      // Fills the cell just written, whose address the call above left behind. The last one, the
      // activity's own model, is light grey.
      Excel.SetCellFillColor(address, k + 1 == chain.size() ? kLightGrey : kWhite);
    }
    // Chains differ in length; the longest decides how many level columns get a heading and
    // format.
    levelCount = std::max(levelCount, int(chain.size()));
    ShowProgress(QStringLiteral("Exportando registro %1 de %2").arg(i).arg(rows), i + 1);
  }

  // With 3 connector types and 3 levels the last column is 9. Data starts in row 3, so 10 rows end
  // in row 12.
  const int lastColumn = 3 + connectorCount + levelCount;
  const int lastRow = 2 + rows;
  for (int k = 0; k < levelCount; ++k)
    Excel.SetCellText(cell(firstLevelColumn + k, 2),
                      k == 0 ? QStringLiteral("Grupo") : QStringLiteral("Modelo Nível %1").arg(k));
  if (levelCount > 0) {
    Excel.SetCellFillColor(Excel.GetRangeAddress(firstLevelColumn, 2, lastColumn, 2, address), kSilver);
    Excel.SetCellFillColor(Excel.GetRangeAddress(firstLevelColumn, 1, lastColumn, 1, address), kBlack);
  }
  // Kept as a copy, because the shared address is overwritten by the next call.
  const QString headingRows = Excel.GetRangeAddress(1, 1, lastColumn, 2, address);
  Excel.SetCellFont(headingRows, kVerdana, 9, kBlack, true, false);
  Excel.CenterCellHorizontally(headingRows);
  Excel.CenterCellVertically(headingRows);
  Excel.SetCellWrapText(headingRows, true);
  const QString dataRows = Excel.GetRangeAddress(1, 3, lastColumn, lastRow, address);
  Excel.CenterCellVertically(dataRows);
  // Wrapping makes the line breaks between related names show as separate lines.
  Excel.SetCellWrapText(dataRows, true);
  Excel.SetCellFont(dataRows, kVerdana, 8, kBlack, false, false);
  // Stops before the level columns, which would otherwise lose the white and grey set row by row.
  Excel.SetCellFillColor(Excel.GetRangeAddress(1, 3, 3 + connectorCount, lastRow, address), kWhite);
  Excel.SetCellBorders(dataRows, kGrey, 2);
  Excel.SetCellBorders(headingRows, kBlack, 4);
  // Widths are fitted last, when texts, fonts and wrapping are in place, as the needed width
  // depends on them. With the default width choice neither branch runs.
  if (ckbAutofitSimple->isChecked())
    Excel.AutoFitColumns();
  else if (ckbAutofitLimited->isChecked())
    Excel.AutoFitColumnsClamped(1, lastColumn + 1, minimum, maximum);

  const QString target = TargetFile();
  // Any result but 1 is a failure; Excel is closed and the file reported only after a successful
  // save.
  if (Excel.SaveWorkbookAs(target) != 1)
    return RunFailed(Excel.LastError());
  Excel.QuitApplication();
  barExecution->setRange(0, 1000);
  WorkbookWritten(target);
  barExecution->hide();
  return true;
}
