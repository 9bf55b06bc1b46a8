// The report viewer's running of reports and SQL Miner statements, its grid,
// chart, exports and printouts.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "analysereporthost.h"
#include "formanalysereport.h"
#include "formwizardprocess.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "linkopener.h"
#include "messageseam.h"
#include "reportexports.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_files.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"
#include "kzorv_functions.h"
#include "zprinter.h"

namespace {
// Runs reports put together in the wizard and statements typed in the SQL Miner, and hands the
// shared Result to the grid, the chart and the exports. Wizard answers go through Report and then
// Splitter, typed text through Splitter alone; MinerResult remembers which of the two ran, so that
// a click on a column title sorts the right one. Showing the form resets this state and starts a
// timer that opens the wizard. The handlers that print, export or run typed SQL ask the host for
// the right again before acting. Button states follow what is visible, so panels are shown or
// hidden first.
constexpr int kRightPrint = 23, kRightExport = 24, kRightMiner = 25;

// Sets the hourglass for a scope.
class WaitCursor {
 public:
  // Qt stacks override cursors, so scopes may nest, as when RunReport calls FitGridColumns,
  // provided each push is matched by the pop in the destructor.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

// Stores the rights for later use by the button logic; the print and export buttons themselves
// change at the next actSystemEvaluateButtonsExecute or ShowChartPanel.
void TfrmAnalyseReport::SetRights(bool mayPrint, bool mayExport, bool mayUseMiner)
{
  MayPrint = mayPrint;
  MayExport = mayExport;
  MayUseMiner = mayUseMiner;
  MayUseAssistant = true;
  // The action is unchecked before its state is read for the panel, otherwise a user without the
  // right would keep an open Miner panel.
  if (!MayUseMiner)
    actDisplayMiner->setChecked(false);
  pnlMiner->setVisible(actDisplayMiner->isChecked());
  actDisplayMiner->setEnabled(MayUseMiner);
  actProcessWizardOpen->setEnabled(true);
  actProcessWizardOpen->setVisible(true);
  actProcessWizardRepeat->setEnabled(true);
}

// Keeps an id only if the level reaches it: the project at any level, the group from -1, the model
// from 0. With all three ids and level -1, project and group stay and ModelID becomes empty.
void TfrmAnalyseReport::SetScope(const QString &projectId, const QString &groupId, const QString &modelId,
                                 int level)
{
  const bool project = !projectId.isEmpty();
  const bool group = !groupId.isEmpty() && level >= -1;
  const bool model = !modelId.isEmpty() && level >= 0;
  ProjectID = project ? projectId : QString();
  GroupID = group ? groupId : QString();
  ModelID = model ? modelId : QString();
  // An empty id or a null nameQuery_ gives the fallback text, so no lookup runs without a query
  // object.
  ProjectName = project && nameQuery_ ? SqlGetDatabaseName(*nameQuery_, projectId)
                                      : QStringLiteral("Database not defined");
  GroupName = group && nameQuery_ ? SqlGetGroupName(*nameQuery_, groupId) : QStringLiteral("Group not defined");
  ModelName = model && nameQuery_ ? SqlGetModelName(*nameQuery_, modelId) : QStringLiteral("Model not defined");
  if (wizard_)
    wizard_->SetScope(ProjectID, GroupID, ModelID, ProjectName, GroupName, ModelName);
}

// Opens the connection on first need and reuses it until FormShow closes it. A failure is shown to
// the user here, so callers just stop.
bool TfrmAnalyseReport::EnsureConnection()
{
  if (Connection.IsOpen())
    return true;
  QString error;
  if (host_ && Connection.OpenFrom(host_->RepositoryDatabase(), error))
    return true;
  MsgShowError(QStringLiteral(" EXCEÇÃO SQL \r\n \r\n Erro ao abrir query:\r\n \r\n") + error);
  return false;
}

// The order of the tests matters: the cheap rights come first, and MinerAllowed is asked last
// because it needs the open connection. A true EnsureConnection may have opened that connection as
// a side effect.
bool TfrmAnalyseReport::MinerPermitted()
{
  return MayUseMiner && host_ && host_->HasRight(kRightMiner) && EnsureConnection() && Connection.MinerAllowed();
}

void TfrmAnalyseReport::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
}

// Puts the form back to its empty state at a showing, so titles, SQL text and stack entries of an
// earlier session don't carry over.
void TfrmAnalyseReport::FormShow()
{
  WaitCursor wait;
  // While this is true the grid panel stays hidden; the first run that shows the panel sets it to
  // false.
  FirstResult = true;
  pnlGrid->hide();
  pnlGridTitle->clear();
  pnlRecordCount->setText(QStringLiteral("0"));
  GridPrinter.SetTitle(QString());
  GridPrinter.SetSubtitle(QString());
  staMessage->clear();
  Chart.Attach(grfBI);
  Chart.Set3D(true);
  Chart.SetTitle(QString());
  Chart.SetLeftAxisTitle(QStringLiteral("Left Axis"));
  Chart.SetBottomAxisTitle(QStringLiteral("Bottom Axis"));
  // Cleared before ShowChartPanel is called below, which looks at HasData to decide on the panel
  // and its buttons.
  Chart.SetHasData(false);
  cboChartColors->setCurrentIndex(1);
  actChartTypeBar->trigger();
  actChartViewDimensions->setText(QStringLiteral("3 Dim"));
  actDisplayChart->setChecked(true);
  ShowChartPanel(false);
  actPrintGridToPrinter->setEnabled(false);
  actExportToCSV->setEnabled(false);
  mnuExportToCSV->setEnabled(false);
  mnuExportToExcel->setEnabled(false);
  for (QAction *a : {actPrintGridToExcel_1, actPrintGridToExcel_2, actPrintGridToExcel_3})
    a->setEnabled(false);
  actDisplayMiner->setChecked(false);
  pnlMiner->hide();
  btnSQL->setToolTip(actDisplayMiner->text());
  edtMinerSQL->clear();
  Stack.Clear();
  // Only a user with full access may turn the statement into a view.
  btnViews->setVisible(host_ && host_->HasFullAccess());
  // A fresh twin each showing: the repository may have been reopened.
  Connection.Close();
  // The wizard is opened from the timer rather than here, because a modal dialog started inside
  // the show event would hold up the showing of this form.
  tmrLoading->start();
}

void TfrmAnalyseReport::tmrLoadingTimer()
{
  // Stopped at once so that one showing opens the wizard one time; a form closed before the tick
  // does nothing more.
  tmrLoading->stop();
  if (!isVisible())
    return;
  BringApplicationToFront();
  raise();
  actProcessWizardOpen->trigger();
}

void TfrmAnalyseReport::actSystemCloseExecute() { reject(); }

void TfrmAnalyseReport::actSystemHelpExecute() { OpenHelpTopic(191); }

void TfrmAnalyseReport::actProcessWizardOpenExecute()
{
  if (!actProcessWizardOpen->isEnabled() || !wizard_)
    return;
  // Cleared before the dialog runs, so that an acceptance left from an earlier round can't start a
  // report after a cancel.
  wizard_->ReportAccepted = false;
  ExecModal(*wizard_);
  if (wizard_->ReportAccepted)
    actProcessWizardRepeat->trigger();
  else
    actSystemEvaluateButtonsExecute();
}

// Rebuilds Report from the answers the wizard still holds, which is why it can run again without
// opening the wizard. Reset comes first so that nothing of the previous report, such as a sort
// order set by a title click, is mixed in.
void TfrmAnalyseReport::actProcessWizardRepeatExecute()
{
  if (!wizard_)
    return;
  Report.Reset();
  Report.Title = wizard_->ReportTitle;
  Report.SetSelect(wizard_->ReportColumns);
  Report.SetFrom(wizard_->ReportTables);
  Report.SetWhere(wizard_->ReportCondition);
  Report.SetOrderBy(wizard_->ReportOrder);
  RunReport();
}

// Returns true only if the statement was built and opened. The widths, buttons and limit message
// are handled on failure too, since the grid may then hold an earlier result.
bool TfrmAnalyseReport::RunReport()
{
  bool opened = false;
  {
    // The inner block ends the hourglass before ShowCapMessage can put up its message.
    WaitCursor wait;
    dbgBI->hide();
    if (Report.Build()) {
      const QString sql = Report.GetSql();
      if (OpenReportStatement(sql)) {
        opened = true;
        pnlGridTitle->setText(Report.Title);
        Chart.SetTitle(Report.Title);
        if (FirstResult) {
          pnlGrid->show();
          FirstResult = false;
        }
      }
    }
    FitGridColumns();
    dbgBI->show();
  }
  // Must follow the show of dbgBI: the grid buttons are enabled only while the grid is visible.
  actSystemEvaluateButtonsExecute();
  ShowCapMessage();
  return opened;
}

// Works from the clauses in Report, not from the text passed in. On failure the stack's current
// entry, if there is one, is run again to refill the grid.
bool TfrmAnalyseReport::OpenReportStatement(const QString &statement)
{
  Q_UNUSED(statement);
  // The order of these arguments gives the clause numbers, counted from 0, so the sort order is
  // Clause(5) in dbgBITitleClick.
  Splitter.SetClauses(Report.Select, Report.From, Report.Condition1, Report.GroupBy, Report.Having, Report.OrderBy);
  if (!EnsureConnection() || !Splitter.Reopen(Connection, Result)) {
    if (Stack.GetCount() > 0)
      Stack.ExecuteCurrent(false);
    return false;
  }
  SetupGridColumns();
  pnlRecordCount->setText(QString::number(Result.RecordCount()));
  ChartAfterResult();
  edtMinerSQL->setPlainText(Splitter.GetStatement());
  // Read back from the editor rather than taken from Splitter, because the editor normalizes line
  // ends and later comparisons need the same form.
  Stack.LastGood = edtMinerSQL->toPlainText();
  MinerResult = false;
  return true;
}

// Splits, logs and runs the editor's text. With push the statement also becomes a new stack entry;
// a sort by title passes false, so re-sorting doesn't add entries.
bool TfrmAnalyseReport::RunMinerStatement(bool push)
{
  // The right is read again: a disabled button is not the only way in.
  if (!MinerPermitted())
    return false;
  const QString typed = edtMinerSQL->toPlainText();
  // Text that Splitter can't take apart is refused here, before it is logged or sent to the
  // database.
  if (!Splitter.SplitStatement(typed, true))
    return false;
  edtMinerSQL->setPlainText(Splitter.GetStatement());
  const QString statement = edtMinerSQL->toPlainText();
  // Logged before it runs, so statements that the database then rejects are on record as well.
  if (host_)
    host_->LogMinerStatement(statement);
  if (!Splitter.Reopen(Connection, Result)) {
    // The grid shows the current stack entry again; the failed text stays
    // in the editor to be corrected.
    if (Stack.GetCount() > 0)
      Stack.ExecuteCurrent(false);
    edtMinerSQL->setPlainText(statement);
    return false;
  }
  Stack.LastGood = statement;
  SetupGridColumns();
  pnlRecordCount->setText(QString::number(Result.RecordCount()));
  pnlGridTitle->setText(UserReportTitle);
  ChartAfterResult();
  if (push)
    Stack.Push(statement);
  MinerResult = true;
  ShowCapMessage();
  return true;
}

// Fills the grid and chart from a finished statement without touching Splitter, the editor, the
// stack or MinerResult. Those keep describing the earlier statement unless the caller updates
// them.
bool TfrmAnalyseReport::OpenOnGrid(const QString &statement)
{
  if (!EnsureConnection())
    return false;
  QString error;
  if (!Connection.Run(statement, Result, error))
    return false;
  SetupGridColumns();
  pnlRecordCount->setText(QString::number(Result.RecordCount()));
  ChartAfterResult();
  return true;
}

bool TfrmAnalyseReport::ShowCapMessage()
{
  if (!Result.truncated)
    return false;
  // The flag is cleared before the message, so one limited result is reported once even if this is
  // called again.
  Result.truncated = false;
  MsgShowInfo(QStringLiteral(" LIMITE DE REGISTROS \r\n \r\n O resultado foi limitado \r\n \r\n a ") +
              QString::number(kReportConnection::kRowCap) + QStringLiteral(" registros "));
  return true;
}

// The grid model gets the address of the member Result, not a result of its own, so this is called
// after each refill to let it take up the new columns and rows.
void TfrmAnalyseReport::SetupGridColumns()
{
  dsBI->SetResult(&Result);
}

// Sizes each column by its title and its first 48 rows, between 120 and 360 pixels. A title 70
// pixels wide gives 110, raised to 120; a sampled cell of 200 makes it 230, and one of 400 makes
// 430, cut to 360.
void TfrmAnalyseReport::FitGridColumns()
{
  WaitCursor wait;
  const QFontMetrics fm(dbgBI->font());
  const QFontMetrics title(dbgBI->horizontalHeader()->font());
  const int columns = Result.FieldCount();
  widths_.assign(std::size_t(columns), 0);
  for (int c = 0; c < columns; ++c)
    widths_[std::size_t(c)] = std::max(title.horizontalAdvance(Result.names.at(c)) + 40, 120);
  // Measuring text is slow, so a large result is judged by its first rows; a longer value further
  // down doesn't widen the column.
  const int sampled = std::min(Result.RecordCount(), 48);
  for (int r = 0; r < sampled; ++r)
    for (int c = 0; c < columns; ++c)
      widths_[std::size_t(c)] = std::max(widths_[std::size_t(c)],
                                         fm.horizontalAdvance(kReportGridModel::DisplayText(Result, r, c)) + 30);
  for (int c = 0; c < columns; ++c) {
    widths_[std::size_t(c)] = std::min(widths_[std::size_t(c)], 360);
    dbgBI->setColumnWidth(c, widths_[std::size_t(c)]);
  }
}

void TfrmAnalyseReport::ChartAfterResult()
{
  if (Chart.Fill(Result)) {
    // Selects the current series again so that the chosen chart type is applied to the new data.
    Chart.SelectSeries(Chart.ActiveSeries());
    ShowChartPanel(true);
  } else {
    ShowChartPanel(false);
  }
}

// Asking for the panel isn't enough: the display action must be checked and the chart must hold
// data. The two chart buttons follow the same outcome plus their own right.
void TfrmAnalyseReport::ShowChartPanel(bool wanted)
{
  const bool show = wanted && actDisplayChart->isChecked() && Chart.HasData();
  pnlChart->setVisible(show);
  actPrintChartToPrinter->setEnabled(show && MayPrint);
  actPrintChartToFile->setEnabled(show && MayExport);
}

void TfrmAnalyseReport::actSystemEvaluateButtonsExecute()
{
  const bool rows = Result.active && Result.RecordCount() > 0;
  // isVisibleTo leaves the form's own visibility out of account, so the answer is right even while
  // the form itself isn't on screen.
  const bool grid = dbgBI->isVisibleTo(this) && pnlGrid->isVisibleTo(this);
  actPrintGridToPrinter->setEnabled(rows && MayPrint && grid);
  for (QAction *a : {actPrintGridToExcel_1, actPrintGridToExcel_2, actPrintGridToExcel_3, actExportToCSV,
                     mnuExportToCSV})
    a->setEnabled(rows && MayExport && grid);
  mnuExportToExcel->setEnabled(rows && MayExport && grid);
  actDisplayChart->setEnabled(rows);
  actPrintChartToPrinter->setEnabled(rows && MayPrint && pnlChart->isVisibleTo(this));
  actPrintChartToFile->setEnabled(rows && MayExport && pnlChart->isVisibleTo(this));
}

// Callers pass false before a long job and true after it. Enabling doesn't switch everything on:
// the rights and the current result decide again.
void TfrmAnalyseReport::EnableActions(bool enable)
{
  if (!enable) {
    for (QAction *a : {actSystemHelp, actProcessWizardOpen, actDisplayMiner, actPrintGridToPrinter, actSystemClose,
                       actPrintGridToExcel_1, actPrintGridToExcel_2, actPrintGridToExcel_3, actExportToCSV,
                       mnuExportToCSV, actDisplayChart, actPrintChartToPrinter, actPrintChartToFile})
      a->setEnabled(false);
    mnuExportToExcel->setEnabled(false);
    return;
  }
  actSystemHelp->setEnabled(true);
  actSystemClose->setEnabled(true);
  actProcessWizardOpen->setEnabled(MayUseAssistant);
  actDisplayMiner->setEnabled(MayUseMiner);
  actSystemEvaluateButtonsExecute();
}

// Re-sorts by running the query again, either the typed statement or the report, according to
// MinerResult.
void TfrmAnalyseReport::dbgBITitleClick(int column)
{
  // Header columns count from 0 and the sort position from 1, so a click on the first column
  // passes 1.
  Splitter.SortByColumn(column + 1);
  if (MinerResult) {
    edtMinerSQL->setPlainText(Splitter.GetStatement());
    dbgBI->hide();
    RunMinerStatement(false);
    dbgBI->show();
    return;
  }
  // A sort order holding a SELECT is not given to Report; the user is told and the grid stays as
  // it was.
  if (Splitter.Clause(5).contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
    MsgShowInfo(QStringLiteral(" LIMITAÇÃO DO SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n reordenar baseado na "
                               "coluna \r\n \r\n "));
    return;
  }
  Report.SetOrderBy(Splitter.Clause(5));
  RunReport();
}

// Entry 0 asks for one colour of the user's own; from entry 1 on, the index itself is the number
// of colours.
void TfrmAnalyseReport::cboChartColorsSelect(int index)
{
  if (index >= 1) {
    Chart.SetColorCount(index);
  } else {
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (ExecModal(dialog) == QDialog::Accepted) {
      const QColor c = dialog.selectedColor();
      // Packs red into the lowest byte, then green, then blue: 255, 128, 0 becomes 255 + 128 * 256
      // = 33023.
      Chart.SetSingleColor(c.red() | c.green() << 8 | c.blue() << 16);
    }
  }
  Chart.ApplyView();
  if (dbgBI->isVisible())
    dbgBI->setFocus();
}

void TfrmAnalyseReport::actDisplayChartExecute() { ShowChartPanel(actDisplayChart->isChecked()); }

void TfrmAnalyseReport::actChartTypeExecute(int series)
{
  // The order of this array defines the series numbers: 0 line, 1 area, 2 bar, 3 pie.
  QAction *actions[] = {actChartTypeLine, actChartTypeArea, actChartTypeBar, actChartTypePie};
  for (int i = 0; i < 4; ++i)
    actions[i]->setChecked(i == series);
  Chart.SelectSeries(series);
}

void TfrmAnalyseReport::actChartViewValuesExecute() { Chart.SetMarksVisible(!Chart.AreMarksVisible()); }

void TfrmAnalyseReport::actChartViewDimensionsExecute()
{
  Chart.Set3D(!Chart.Is3D());
  actChartViewDimensions->setText(Chart.Is3D() ? QStringLiteral("3 Dim") : QStringLiteral("2 Dim"));
}

// ---------------------------------------------------------------------------
// Exports and printouts

namespace {

// A printout's file name: the day and the title shown above the grid.
QString PrintJobTitle(const QString &shown)
{
  // Line breaks and runs of blanks in the title shrink to single blanks before the sanitizing. If
  // nothing is left, a fixed word keeps the name from being just the prefix.
  const QString title = FileNameSanitizeNoDots(shown.simplified());
  return DateTimeFormatFilePrefix() + (title.isEmpty() ? QStringLiteral("Relatório") : title);
}

}  // namespace

// Returns 1 once the workbook is written and 0 otherwise. A zero from the writer with an empty
// error text ends without a message.
int TfrmAnalyseReport::ExportGridToExcel(const QString &sheetName, bool autoFit, bool keepInText, bool keepInMemo)
{
  Q_UNUSED(autoFit);
  WaitCursor wait;
  const QString path = ReportWorkbookPath(ExportFolder, QDateTime::currentDateTime());
  // The upper end is at least 1, because a QProgressBar with the range 0 to 0 shows a busy
  // animation instead of progress.
  barExecution->setRange(0, std::max(Result.RecordCount(), 1));
  barExecution->setValue(0);
  barExecution->show();
  QString error;
  const int written = WriteReportWorkbook(Result, sheetName, keepInText, keepInMemo, path, error,
                                          [this](int done) { barExecution->setValue(done); });
  barExecution->hide();
  if (!written) {
    if (!error.isEmpty())
      MsgShowError(QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Sistema não pôde \r\n \r\n salvar a planilha "
                                  "\r\n \r\n ") +
                   path + QStringLiteral("\r\n \r\n ") + error);
    return 0;
  }
  // Named to the user: the desktop may have no program that opens it.
  MsgShowInfo(QStringLiteral(" EXPORTAÇÃO PARA PLANILHA \r\n \r\n A planilha foi salva no arquivo \r\n \r\n ") +
              QDir::toNativeSeparators(path) + u' ');
  OpenLinkThroughDesktop(QUrl::fromLocalFile(path));
  return 1;
}

void TfrmAnalyseReport::actPrintGridToExcelExecute(int variant)
{
  if (!MayExport || !host_ || !host_->HasRight(kRightExport) || !Result.active)
    return;
  EnableActions(false);
  // The name has 7 + 15 = 22 characters, within Excel's limit of 31, and the time is written
  // without colons, which sheet names may not contain.
  const QString sheet =
      QStringLiteral("ZORV - ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hhmmss"));
  // Variant 1 turns both keep flags off, variant 2 turns both on, and variant 3 sets only the memo
  // flag.
  ExportGridToExcel(sheet, true, variant == 2, variant != 1);
  EnableActions(true);
}

int TfrmAnalyseReport::ExportGridToCsv(const QString &title)
{
  if (ExecModal(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
    return 0;
  const QString path = SaveDialog1->selectedFiles().constFirst();
  // Set after the save dialog has closed, so the hourglass covers the writing and not the user's
  // choice of file.
  WaitCursor wait;
  if (!WriteReportCsv(Result, title, QDateTime::currentDateTime(), path)) {
    MsgShowError(QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Erro ao abrir arquivo \r\n \r\n ") + path);
    return 0;
  }
  return 1;
}

void TfrmAnalyseReport::actExportToCSVExecute()
{
  if (!MayExport || !host_ || !host_->HasRight(kRightExport) || !Result.active)
    return;
  EnableActions(false);
  ExportGridToCsv(Report.Title);
  EnableActions(true);
}

void TfrmAnalyseReport::actPrintGridToPrinterExecute()
{
  if (!MayPrint || !host_ || !host_->HasRight(kRightPrint) || !Result.active || !PrinterIsInstalled(true))
    return;
  // The grid's own file, never the last printout's.
  PrinterNamePdfJob(PrintJobTitle(pnlGridTitle->text()));
  QPrintDialog dialog(Printer().Device(), this);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  if (ExecModal(dialog) != QDialog::Accepted)
    return;
  // Disabled only after the dialog was accepted, so the early return on cancel has nothing to
  // restore.
  EnableActions(false);
  GridPrinter.SetTitle(pnlGridTitle->text());
  const bool printed = GridPrinter.Print();
  EnableActions(true);
  if (printed)
    PrinterTellPdfJob();
}

// Follows the steps of the grid printout, but depends on chart data instead of an active result
// and takes its name from the chart's title.
void TfrmAnalyseReport::actPrintChartToPrinterExecute()
{
  if (!MayPrint || !host_ || !host_->HasRight(kRightPrint) || !Chart.HasData() || !PrinterIsInstalled(true))
    return;
  PrinterNamePdfJob(PrintJobTitle(pnlChartTitle->text()));
  QPrintDialog dialog(Printer().Device(), this);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  if (ExecModal(dialog) != QDialog::Accepted)
    return;
  EnableActions(false);
  const bool printed = Chart.Print();
  EnableActions(true);
  if (printed)
    PrinterTellPdfJob();
}

void TfrmAnalyseReport::actPrintChartToFileExecute()
{
  if (!MayExport || !host_ || !host_->HasRight(kRightExport) || !Chart.HasData())
    return;
  EnableActions(false);
  if (ExecModal(*SavePictureDialog1) == QDialog::Accepted && !SavePictureDialog1->selectedFiles().isEmpty())
    Chart.SaveToFile(SavePictureDialog1->selectedFiles().constFirst());
  // Reached after a cancel as well, since the actions were disabled before the dialog opened.
  EnableActions(true);
}

// ---------------------------------------------------------------------------
// SQL Miner panel

void TfrmAnalyseReport::actDisplayMinerExecute()
{
  if (!MayUseMiner)
    actDisplayMiner->setChecked(false);
  pnlMiner->setVisible(actDisplayMiner->isChecked());
  btnSQL->setToolTip(pnlMiner->isVisible() ? QStringLiteral("Ocultar Assistente SQL") : actDisplayMiner->text());
}

// Empties the display first, so that a refused statement doesn't leave old titles and counts
// standing as if they were its result.
void TfrmAnalyseReport::actMinerStackExecuteExecute()
{
  if (!MinerPermitted())
    return;
  dbgBI->hide();
  pnlChart->hide();
  pnlRecordCount->clear();
  pnlGridTitle->clear();
  pnlChartTitle->clear();
  // A typed statement can be the first run after showing, so the grid panel may have to be
  // revealed here instead of in RunReport.
  if (FirstResult) {
    pnlGrid->show();
    FirstResult = false;
  }
  if (RunMinerStatement(true)) {
    dbgBI->show();
    FitGridColumns();
  }
  actSystemEvaluateButtonsExecute();
}

// Moving through the stack needs the full Miner permission as well, which may open the connection
// or show its error.
void TfrmAnalyseReport::actMinerStackPreviousExecute()
{
  if (MinerPermitted())
    Stack.GoBack();
}

void TfrmAnalyseReport::actMinerStackNextExecute()
{
  if (MinerPermitted())
    Stack.GoForward();
}

void TfrmAnalyseReport::actMinerStackClearExecute()
{
  if (MinerPermitted())
    Stack.DeleteCurrent();
}

void TfrmAnalyseReport::actMinerStackExportExecute()
{
  if (!MinerPermitted())
    return;
  if (Stack.GetCount() < 1) {
    MsgShowError(QStringLiteral(" EXCESSÃO DE SQL MINER \r\n \r\n Não há dados SQL para exportar "));
    return;
  }
  if (ExecModal(*SaveDialogSQL) == QDialog::Accepted && !SaveDialogSQL->selectedFiles().isEmpty())
    Stack.ExportFile(SaveDialogSQL->selectedFiles().constFirst());
}

void TfrmAnalyseReport::actMinerStackImportExecute()
{
  if (!MinerPermitted())
    return;
  if (ExecModal(*OpenDialogSQL) == QDialog::Accepted && !OpenDialogSQL->selectedFiles().isEmpty())
    Stack.ImportFile(OpenDialogSQL->selectedFiles().constFirst());
}

void TfrmAnalyseReport::btnViewsClick()
{
  // The right is asked at the click too, although FormShow already hides the button from users
  // without it.
  if (!host_ || !host_->HasFullAccess())
    return;
  host_->OpenViewManager(edtMinerSQL->toPlainText());
}

// Replaces copy and paste in the SQL editor. Returning true consumes the key, so the editor's own
// handling doesn't run a second time.
bool TfrmAnalyseReport::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == edtMinerSQL && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & Qt::ControlModifier) {
      if (key->key() == Qt::Key_C) {
        // Ctrl+C takes the whole statement, not the selection, and leaves all of it selected. A
        // paste straight afterwards therefore replaces the full text.
        edtMinerSQL->selectAll();
        QApplication::clipboard()->setText(edtMinerSQL->toPlainText());
        return true;
      }
      if (key->key() == Qt::Key_V) {
        edtMinerSQL->insertPlainText(QApplication::clipboard()->text());
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
