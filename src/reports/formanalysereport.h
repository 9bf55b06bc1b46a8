/*
 * Declares the report viewer and the table model of its grid, which work on one shared
 * kReportResult. The form owns that result, along with the query, chart, printer, stack and
 * connection objects, as plain members. The model only points to a result and exposes its cell
 * formatting as static functions, so other code can format a cell without a model. The host, the
 * assistant and the name query come from the caller and are held as bare pointers.
 */
#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <vector>

#include "kclassbichart.h"
#include "kclassbiquery.h"
#include "kclassbistack.h"
#include "kclassprintdbgrid.h"
#include "kclasssqlquery.h"
#include "reportresult.h"
#include "reportsqlgate.h"

// Forward declarations are enough because these types appear here only as pointers, so users of
// this header need not include the widget headers.
class QAction;
class QChartView;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QTableView;
class QTimer;
class QToolButton;
class TfrmWizardProcess;
class kAdoQuery;
class kAnalyseReportHost;

// The grid's rows: display texts with line breaks as blanks, memos cut at
// 500 characters, columns in alternating colours.
class kReportGridModel : public QAbstractTableModel {
 public:
  explicit kReportGridModel(QObject *parent) : QAbstractTableModel(parent) {}
  // Null is allowed and empties the grid.
  void SetResult(const kReportResult *result);
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Expects the full text; the memo version calls this one first and then cuts.
  static QString GetTextFieldText(const QString &text);
  static QString GetMemoFieldText(const QString &text);
  // What the grid shows in a cell.
  static QString DisplayText(const kReportResult &result, int row, int field);

 private:
  // Borrowed, not owned. While it is null the model reports no rows and no columns.
  const kReportResult *result_ = nullptr;
};

// The report viewer: runs the assistant's reports and the user's own
// read-only SELECT statements (the SQL Miner) into a grid with an automatic
// chart, and prints or exports the result.
class TfrmAnalyseReport : public QDialog {
  Q_OBJECT
 public:
  // Stores the three pointers without taking ownership, so the objects must live as long as the
  // form uses them. Only parent has the usual Qt meaning of owner.
  TfrmAnalyseReport(kAnalyseReportHost *host, TfrmWizardProcess *wizard, kAdoQuery *nameQuery,
                    QWidget *parent = nullptr);
  ~TfrmAnalyseReport() override;

  // Covers printing, exporting and the miner; MayUseAssistant has no parameter here.
  void SetRights(bool mayPrint, bool mayExport, bool mayUseMiner);
  // The explorer's selection: three ids and the node's level; the group id
  // counts from level -1 up, the model id from level 0 up.
  void SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level);
  bool RunReport();
  bool OpenReportStatement(const QString &statement);
  bool RunMinerStatement(bool push);
  void SetupGridColumns();
  void FitGridColumns();
  void ShowChartPanel(bool wanted);
  void EnableActions(bool enable);
  void SetTexts();
  int ExportGridToExcel(const QString &sheetName, bool autoFit, bool keepInText, bool keepInMemo);
  int ExportGridToCsv(const QString &title);

  // ---- Handlers.
  void FormShow();
  void tmrLoadingTimer();
  // Receives the header's logical index, which stays the model's column, and so the field number,
  // even if columns are moved on screen.
  void dbgBITitleClick(int column);
  // Receives the position in the list: 0 is the prompt, 1 to 10 are the number of colours.
  void cboChartColorsSelect(int index);
  void actSystemCloseExecute();
  void actSystemHelpExecute();
  void actProcessWizardOpenExecute();
  void actProcessWizardRepeatExecute();
  void actDisplayChartExecute();
  void actSystemEvaluateButtonsExecute();
  // Takes 0 for line, 1 for area, 2 for bar and 3 for pie, as wired in BuildControls.
  void actChartTypeExecute(int series);
  void actChartViewValuesExecute();
  void actChartViewDimensionsExecute();
  // Takes 1, 2 or 3, not a number from zero, unlike the chart types above.
  void actPrintGridToExcelExecute(int variant);
  void actExportToCSVExecute();
  void actPrintGridToPrinterExecute();
  void actPrintChartToPrinterExecute();
  void actPrintChartToFileExecute();
  void actDisplayMinerExecute();
  void actMinerStackExecuteExecute();
  void actMinerStackPreviousExecute();
  void actMinerStackNextExecute();
  void actMinerStackClearExecute();
  void actMinerStackExportExecute();
  void actMinerStackImportExecute();
  void btnViewsClick();

  // ---- State.
  QString ProjectID, GroupID, ModelID, ProjectName, GroupName, ModelName;
  // Everything starts refused, so a right must be granted explicitly before it counts.
  bool MayPrint = false, MayExport = false, MayUseMiner = false, MayUseAssistant = false;
  bool FirstResult = true;
  bool MinerResult = false;
  // Where spreadsheet exports are saved.
  QString ExportFolder;
  const QString UserReportTitle = QStringLiteral("Relatório definido pelo usuário");

  kClassBIQuery Report;
  kClassBIChart Chart;
  kClassPrintDBGrid GridPrinter;
  kClassBIStack Stack;
  kClassSQLQuery Splitter;
  // The printer holds this object's address from the constructor on, so a new report must refill
  // it in place rather than replace it with another object.
  kReportResult Result;
  kReportConnection Connection;

  // ---- Controls.
  QMenuBar *mnuMain;
  // This and the control pointers that follow have no initial value; they may be used only after
  // BuildControls, which the constructor calls early. The form owns the objects through Qt's
  // parent chain, so do not delete them by hand.
  QMenu *mnuFile, *mnuExportToExcel, *mnuTools;
  // A single menu entry, not a menu, that passes its click on to actExportToCSV.
  QAction *mnuExportToCSV;
  QFrame *pnlHeader, *pnlGrid, *pnlChart, *pnlMiner, *pnlChartOptions;
  QToolButton *btnClose, *btnExecute, *btnHelp, *btnChartExport, *btnDataExport, *btnDataPrint, *btnSQL;
  QProgressBar *barExecution;
  QLabel *pnlRecordCount, *pnlGridTitle, *pnlChartTitle, *lblChartColors, *staMessage;
  QTableView *dbgBI;
  kReportGridModel *dsBI;
  QChartView *grfBI;
  QToolButton *btnChartLine, *btnChartArea, *btnChartBar, *btnChartPie, *btnChartValues, *btnChartDimensions;
  QComboBox *cboChartColors;
  QToolButton *btnMinerPrevious, *btnMinerExecute, *btnMinerNext, *btnMinerDelete, *btnMinerExport,
      *btnMinerImport, *btnViews;
  QLabel *pnlMinerCounter;
  QPlainTextEdit *edtMinerSQL;
  QFileDialog *SaveDialog1, *OpenDialogSQL, *SaveDialogSQL, *SavePictureDialog1;
  QTimer *tmrLoading;
  QAction *actSystemClose, *actSystemHelp, *actProcessWizardOpen, *actProcessWizardRepeat, *actDisplayChart,
      *actSystemEvaluateButtons, *actChartTypeLine, *actChartTypeArea, *actChartTypeBar, *actChartTypePie,
      *actChartViewValues, *actChartViewDimensions, *actChartViewColors, *actPrintGridToExcel_1,
      *actPrintGridToExcel_2, *actPrintGridToExcel_3, *actExportToCSV, *actPrintGridToPrinter,
      *actPrintChartToPrinter, *actPrintChartToFile, *actDisplayMiner, *actMinerStackExecute,
      *actMinerStackPrevious, *actMinerStackNext, *actMinerStackClear, *actMinerStackExport,
      *actMinerStackImport;

 protected:
  void showEvent(QShowEvent *event) override;
  // Installed on edtMinerSQL. Returning true keeps an event from the editor; false lets it
  // through.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildControls();
  // The name becomes the action's object name; an empty key means no shortcut.
  QAction *NewAction(const char *name, const QKeySequence &key = QKeySequence());
  bool EnsureConnection();
  bool MinerPermitted();
  // Opens a statement on the grid (the stack's re-runs); true when it opened.
  bool OpenOnGrid(const QString &statement);
  void ShowResult();
  void ChartAfterResult();
  bool ShowCapMessage();

  // The three pointers below belong to the caller and are not deleted by the form.
  kAnalyseReportHost *host_;
  TfrmWizardProcess *wizard_;
  kAdoQuery *nameQuery_;
  std::vector<int> widths_;
};
