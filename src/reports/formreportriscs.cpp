/*
 * Turns the risk cross-reference of one project into an Excel workbook and lets administrators
 * create, drop or fill the work table that goes with it. SetProject chooses the scope, and
 * FormActivate hands the engine risk_ the query, project and user; it runs on show, before each
 * build and before each table action, so the engine follows the form's scope. BuildReport lets the
 * engine gather its rows first and only then drives the Excel object.
 */
#include "formreportriscs.h"

#include <QProgressBar>
#include <algorithm>
#include <QPushButton>
#include <QRadioButton>

#include "messageseam.h"
#include "riskreporthost.h"
#include "zodov_functions_messages.h"
#include "reportcolors_p.h"

namespace {

TfrmReportFrame::Texts RiskTexts()
{
  TfrmReportFrame::Texts t;
  t.caption = QStringLiteral(" C R I A R   R E L A T Ó R I O   D E   A G R A V A N T E S");
  // One folder and one help topic with the FAD report.
  t.iniSection = QStringLiteral("Report.Fad");
  t.helpTopic = 193;
  t.right = 0;
  t.publishCaption = QStringLiteral("Exportar agravantes");
  t.messageTitle = QStringLiteral(" CRIAR RELATÓRIO DE AGRAVANTES ");
  t.successText = QStringLiteral("\r\n \r\n O relatório de agravantes \r\n \r\n foi gerado com sucesso ");
  t.finishedText = QStringLiteral(" Geração de Relatório de agravantes finalizada ");
  return t;
}

using reportcolors::kWhite;

}  // namespace

TfrmReportRiscs::TfrmReportRiscs(kAdoQuery *reportQuery, kAdoQuery *lookupQuery,
                                 const kClassMethodology *methodology, kRiskReportHost *host, QWidget *parent)
    : TfrmReportFrame(reportQuery, lookupQuery, methodology, host, RiskTexts(), parent), riskHost_(host)
{
  setObjectName(QStringLiteral("frmReportRiscs"));
  // Buttons start hidden, and FormActivate shows them only to a user with full access.
  const auto button = [this](const char *name, const QString &caption, int x) {
    auto *b = new QPushButton(caption, pnlMenu);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 6, 90, 28);
    b->hide();
    return b;
  };
  Button1 = button("Button1", QStringLiteral("Create table"), 4);
  Button2 = button("Button2", QStringLiteral("Drop table"), 98);
  Button3 = button("Button3", QStringLiteral("Export"), 192);
  connect(Button1, &QPushButton::clicked, this, &TfrmReportRiscs::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmReportRiscs::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmReportRiscs::Button3Click);
  // The report is always the whole project.
  for (QRadioButton *rb : {rdbGroup, rdbModelList, rdbModelSingle})
    rb->hide();
}

bool TfrmReportRiscs::SetProject(const QString &projectId)
{
  if (projectId.isEmpty())
    return false;
  return SetScope(projectId, QString(), QString(), -2);
}

void TfrmReportRiscs::showEvent(QShowEvent *event)
{
  TfrmReportFrame::showEvent(event);
  FormActivate();
}

// Without a host the engine gets an empty user id and the table buttons stay hidden. It can run
// repeatedly; each call passes the current scope again.
void TfrmReportRiscs::FormActivate()
{
  risk_.SetContext(reportQuery_, Scope().projectId, ProjectName(),
                   riskHost_ ? riskHost_->CurrentUserId() : QString());
  const bool admin = riskHost_ && riskHost_->HasFullAccess();
  for (QPushButton *b : {Button1, Button2, Button3})
    b->setVisible(admin);
}

// Gate for the three button handlers, which are public and can be called without a click. On
// success it also refreshes the engine's context, so the table action that follows works on the
// current project and user.
bool TfrmReportRiscs::MayUseTable()
{
  // Read again: a hidden button is not the only way in.
  if (!riskHost_ || !riskHost_->HasFullAccess())
    return false;
  FormActivate();
  return true;
}

void TfrmReportRiscs::Button1Click()
{
  if (MayUseTable())
    risk_.CreateReportTable();
}

void TfrmReportRiscs::Button2Click()
{
  if (MayUseTable() && MsgAskYesNo(QStringLiteral("Drop table dbReportRisk and every report row it holds?")))
    risk_.DropReportTable();
}

void TfrmReportRiscs::Button3Click()
{
  if (!MayUseTable())
    return;
  if (risk_.InsertReportRows())
    ShowPlainMessage(QStringLiteral("Concluído"));
  else
    ShowPlainMessage(QStringLiteral("Export failed: ") + risk_.LastError());
}

bool TfrmReportRiscs::BuildReport()
{
  FormActivate();
  // Built before the workbook layer starts: a project without risks gets
  // its message and no workbook.
  if (!risk_.Build())
    return false;
  if (!StartRun())
    return false;
  int rows = risk_.RowCount();
  // The extra row is the caption row. With a limit of 65536 and 70000 risks, 65536 < 70001 holds,
  // so rows becomes 65535 and the captions fill the last free row.
  if (Excel.VersionCode() < 5 && Excel.GetMaxRows() < rows + 1) {
    rows = Excel.GetMaxRows() - 1;
    MsgShowWarning(QStringLiteral("Quantidade de linhas excessiva - Assumindo limite de ") + QString::number(rows));
    MsgShowInfo(QStringLiteral("Para ampliar limite atualize sua versão para Excel 2007 ou superior"));
  }
  Excel.NewWorkbook();
  // A range of 0 to 0 would put QProgressBar into its busy mode, so an empty run still gets a
  // maximum of 1.
  barExecution->setRange(0, std::max(rows, 1));
  barExecution->setValue(0);
  barExecution->show();
  QString address;
  const auto cell = [&](int column, int row) { return kClassMSExcel::GetCellAddress(column, row, address); };
  for (int c = 0; c < risk_.ColumnCount(); ++c) {
    int width = 0, textColor = 0, fill = 0;
    QString caption;
    risk_.GetColumnFormat(c, width, textColor, fill, caption);
    // The engine counts columns from 0 and the sheet from 1. Row 1 holds the captions, so risk row
    // 0 lands in sheet row 2.
    Excel.SetColumnWidth(c + 1, width);
    Excel.SetCellText(cell(c + 1, 1), caption);
    Excel.SetCellFillColor(cell(c + 1, 1), fill);
  }
  // Each row's texts, then its fill in one range: the cells end as they
  // would cell by cell, without an address per cell.
  const int columns = risk_.ColumnCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      Excel.SetCellTextAt(c + 1, r + 2, risk_.CellText(c, r));
    if (columns > 0)
      Excel.SetCellFillColor(kClassMSExcel::GetRangeAddress(1, r + 2, columns, r + 2, address), kWhite);
    barExecution->setValue(r);
  }
  // The loop ends at rows - 1; this completes the bar, also when there were no rows.
  barExecution->setValue(barExecution->maximum());
  const QString target = TargetFile();
  // A refused save is a failed run.
  if (Excel.SaveWorkbookAs(target) != 1)
    return RunFailed(Excel.LastError());
  Excel.QuitApplication();
  barExecution->hide();
  WorkbookWritten(target);
  return true;
}
