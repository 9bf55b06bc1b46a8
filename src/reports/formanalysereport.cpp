/*
 * Builds the report viewer's window and the table model behind its grid. The model turns the cells
 * of a borrowed kReportResult into text, colours and alignment, and the grid printer is given the
 * same text function. The form's constructor first creates the actions, controls and file dialogs,
 * then fills in their Portuguese captions, and last connects the printer and the SQL stack. That
 * order is needed because the control pointers have no value before BuildControls has run.
 * Commands pass through QAction objects: menus, tool buttons and shortcuts trigger an action, and
 * its signal calls the handler method.
 */
#include "formanalysereport.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "zodov_functions_escape.h"

namespace {
// Shared by the panels and by the lower end of the chart's gradient, so the chart fades into the
// panel around it.
const QColor kPanelColor(213, 225, 239);
const QColor kFormColor(176, 187, 212);
}  // namespace

// ---------------------------------------------------------------------------
// Grid rows

void kReportGridModel::SetResult(const kReportResult *result)
{
  // The reset makes the view drop its cached counts, selection and indexes and ask again, even
  // when the pointer is the same as before. The model keeps only the pointer, so the result must
  // stay alive while it is set, and new contents need another call.
  beginResetModel();
  result_ = result;
  endResetModel();
}

int kReportGridModel::rowCount(const QModelIndex &parent) const
{
  // A valid parent means the view asks for children of a cell. A table has none, so the answer is
  // 0, as it is when no result is set.
  return parent.isValid() || !result_ ? 0 : result_->RecordCount();
}

int kReportGridModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() || !result_ ? 0 : result_->FieldCount();
}

QString kReportGridModel::GetTextFieldText(const QString &text)
{
  // Handing the same string back saves the copy and the five replacements below.
  if (text.isEmpty())
    return text;
  QString t = text;
  // The pair must go first so that a Windows line break becomes one blank: "a\r\nb" gives "a b".
  // With single characters replaced first it would give two blanks. Separate breaks are not
  // merged: "a\n\nb" keeps two blanks.
  t.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (const QChar c : {QChar('\r'), QChar('\n'), QChar('\v'), QChar('\t')})
    t.replace(c, QLatin1Char(' '));
  return t;
}

QString kReportGridModel::GetMemoFieldText(const QString &text)
{
  // Breaks are replaced before the length is measured, so a \r\n pair counts as one character
  // towards the limit.
  const QString t = GetTextFieldText(text);
  // A text of exactly 500 characters stays whole. One of 501 is cut to its first 499 plus three
  // dots, which makes 502 characters on screen.
  return t.size() > 500 ? t.left(499) + QStringLiteral("...") : t;
}

QString kReportGridModel::DisplayText(const kReportResult &result, int row, int field)
{
  // The field's kind drives both steps: how the raw value becomes text, and whether that text is
  // then flattened or also shortened.
  const TFieldType kind = result.kinds.at(std::size_t(field));
  const QString text = ReportValueText(result.Value(row, field), kind);
  // Memo is tested before text, so a kind that both tests accept is still shortened. Kinds that
  // neither accepts keep their text untouched.
  if (ReportFieldIsMemo(kind))
    return GetMemoFieldText(text);
  if (ReportFieldIsText(kind))
    return GetTextFieldText(text);
  return text;
}

QVariant kReportGridModel::data(const QModelIndex &index, int role) const
{
  if (!result_ || !index.isValid())
    return {};
  // Views ask for each aspect of a cell under its own role. The roles not handled here get an
  // empty QVariant, which leaves the view's default in place.
  switch (role) {
    case Qt::DisplayRole: return DisplayText(*result_, index.row(), index.column());
    // Column 0 is grey (245, 245, 245), column 1 bluish (240, 240, 250), column 2 grey again. The
    // column number decides, so the pattern holds however many rows there are.
    case Qt::BackgroundRole:
      // Columns alternate, not rows.
      return index.column() % 2 == 0 ? QColor(245, 245, 245) : QColor(240, 240, 250);
    case Qt::TextAlignmentRole: {
      DatasetField f = result_->Field(index.row(), index.column());
      // The alignment is read only after this call, so that whatever the display format sets in f
      // counts. An alignment other than right or centre ends up on the left.
      FieldApplyDisplayFormat(f);
      const Qt::Alignment h = f.alignment == taRightJustify ? Qt::AlignRight
                              : f.alignment == taCenter     ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
      // The flags travel as a plain int, a form the view's delegate can read back from the
      // QVariant.
      return int(h | Qt::AlignVCenter);
    }
    default: return {};
  }
}

QVariant kReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  // Row headers, and headers asked for without a result or outside the field range, go to the base
  // class. It numbers sections from 1, so row 0 shows 1 at the left edge.
  if (!result_ || orientation != Qt::Horizontal || section < 0 || section >= result_->FieldCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole)
    return result_->names.at(section);
  if (role == Qt::TextAlignmentRole)
    return int(Qt::AlignCenter);
  return {};
}

// ---------------------------------------------------------------------------
// Form

TfrmAnalyseReport::TfrmAnalyseReport(kAnalyseReportHost *host, TfrmWizardProcess *wizard, kAdoQuery *nameQuery,
                                     QWidget *parent)
    : QDialog(parent), host_(host), wizard_(wizard), nameQuery_(nameQuery)
{
  setObjectName(QStringLiteral("frmAnalyseReport"));
  // CustomizeWindowHint switches off the default title bar buttons and WindowTitleHint brings back
  // the bare title. The window therefore offers no close button of its own, and leaving goes
  // through actSystemClose, on Escape or btnClose.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(1020, 610);
  // Must come before the rest of the constructor, which uses the file dialogs, the captions'
  // targets, the SQL editor and the counter label created here.
  BuildControls();
  // The dialogs and the spreadsheet exports start in the home folder.
  ExportFolder = QDir::homePath();
  // The dialogs are already built at this point. ExportFolder keeps the same path separately for
  // exports that do not ask through a dialog.
  for (QFileDialog *d : {SaveDialog1, OpenDialogSQL, SaveDialogSQL, SavePictureDialog1})
    d->setDirectory(ExportFolder);
  SetTexts();
  // The printer gets the address of the form's own Result, which does not change during the form's
  // life, so later reports have to fill that object in place. Passing DisplayText lets it print
  // cells as the grid shows them, with memos shortened and breaks as blanks.
  GridPrinter.SetGrid(&Result, &kReportGridModel::DisplayText);
  // The stack runs statements through this callback, which reports by its bool whether the
  // statement opened on the grid. It captures the form itself, so the stack must not call it after
  // the form is gone; being a member, it is destroyed along with the form.
  Stack.Attach([this](const QString &statement) { return OpenOnGrid(statement); }, edtMinerSQL,
               pnlMinerCounter);
}

// Qt deletes the controls, actions and dialogs as children of the form. The host, assistant and
// name query were handed in from outside and are not deleted here.
TfrmAnalyseReport::~TfrmAnalyseReport() = default;

QAction *TfrmAnalyseReport::NewAction(const char *name, const QKeySequence &key)
{
  // Parented to the form, which frees it. The object name is the member's name, so the action can
  // be found with findChild or in a debugger.
  auto *action = new QAction(this);
  action->setObjectName(QString::fromLatin1(name));
  // The default key is an empty sequence, which leaves the action without a shortcut.
  if (!key.isEmpty()) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  // A shortcut works only for an action that is attached to a widget. Without this call F3 would
  // do nothing, because actProcessWizardRepeat sits in no menu and on no button here.
  addAction(action);
  return action;
}

void TfrmAnalyseReport::BuildControls()
{
  // A plain child widget does not paint its own background, so changing the palette alone would
  // show nothing without autoFillBackground. Child widgets inherit the colour unless they set
  // their own.
  auto palette = [](QWidget *w, const QColor &c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
  };
  palette(this, kFormColor);
  // As a shortcut, Escape reaches this action before QDialog's own key handling, which would
  // simply reject the dialog, so leaving by key and by button runs the same handler.
  actSystemClose = NewAction("actSystemClose", Qt::Key_Escape);
  actSystemHelp = NewAction("actSystemHelp", Qt::Key_F1);
  actProcessWizardOpen = NewAction("actProcessWizardOpen", Qt::Key_F2);
  actProcessWizardRepeat = NewAction("actProcessWizardRepeat", Qt::Key_F3);
  actDisplayChart = NewAction("actDisplayChart");
  // A click flips the check mark before triggered is emitted, so the handler sees the new state.
  // Calling setChecked from code changes the mark without emitting triggered, so it does not run
  // the handler.
  actDisplayChart->setCheckable(true);
  actSystemEvaluateButtons = NewAction("actSystemEvaluateButtons");
  actChartTypeLine = NewAction("actChartTypeLine");
  actChartTypeArea = NewAction("actChartTypeArea");
  actChartTypeBar = NewAction("actChartTypeBar");
  actChartTypePie = NewAction("actChartTypePie");
  actChartViewValues = NewAction("actChartViewValues");
  actChartViewDimensions = NewAction("actChartViewDimensions");
  actChartViewColors = NewAction("actChartViewColors");
  actPrintGridToExcel_1 = NewAction("actPrintGridToExcel_1", QKeySequence(Qt::CTRL | Qt::Key_E));
  actPrintGridToExcel_2 = NewAction("actPrintGridToExcel_2", QKeySequence(Qt::CTRL | Qt::Key_F));
  actPrintGridToExcel_3 = NewAction("actPrintGridToExcel_3", QKeySequence(Qt::CTRL | Qt::Key_G));
  actExportToCSV = NewAction("actExportToCSV", QKeySequence(Qt::CTRL | Qt::Key_Q));
  actPrintGridToPrinter = NewAction("actPrintGridToPrinter", QKeySequence(Qt::CTRL | Qt::Key_P));
  actPrintChartToPrinter = NewAction("actPrintChartToPrinter", QKeySequence(Qt::CTRL | Qt::Key_R));
  actPrintChartToFile = NewAction("actPrintChartToFile", QKeySequence(Qt::CTRL | Qt::Key_S));
  actDisplayMiner = NewAction("actDisplayMiner");
  actDisplayMiner->setCheckable(true);
  actMinerStackExecute = NewAction("actMinerStackExecute");
  actMinerStackPrevious = NewAction("actMinerStackPrevious");
  actMinerStackNext = NewAction("actMinerStackNext");
  actMinerStackClear = NewAction("actMinerStackClear");
  actMinerStackExport = NewAction("actMinerStackExport");
  actMinerStackImport = NewAction("actMinerStackImport");

  connect(actSystemClose, &QAction::triggered, this, &TfrmAnalyseReport::actSystemCloseExecute);
  connect(actSystemHelp, &QAction::triggered, this, &TfrmAnalyseReport::actSystemHelpExecute);
  connect(actProcessWizardOpen, &QAction::triggered, this, &TfrmAnalyseReport::actProcessWizardOpenExecute);
  connect(actProcessWizardRepeat, &QAction::triggered, this, &TfrmAnalyseReport::actProcessWizardRepeatExecute);
  connect(actDisplayChart, &QAction::triggered, this, &TfrmAnalyseReport::actDisplayChartExecute);
  connect(actSystemEvaluateButtons, &QAction::triggered, this,
          &TfrmAnalyseReport::actSystemEvaluateButtonsExecute);
  // The four chart types share one handler and differ by number: 0 line, 1 area, 2 bar, 3 pie.
  // Keep the numbers in step with what actChartTypeExecute expects.
  connect(actChartTypeLine, &QAction::triggered, this, [this] { actChartTypeExecute(0); });
  connect(actChartTypeArea, &QAction::triggered, this, [this] { actChartTypeExecute(1); });
  connect(actChartTypeBar, &QAction::triggered, this, [this] { actChartTypeExecute(2); });
  connect(actChartTypePie, &QAction::triggered, this, [this] { actChartTypeExecute(3); });
  connect(actChartViewValues, &QAction::triggered, this, &TfrmAnalyseReport::actChartViewValuesExecute);
  connect(actChartViewDimensions, &QAction::triggered, this, &TfrmAnalyseReport::actChartViewDimensionsExecute);
  // The variant number selects the treatment of line breaks: 1 without them, 2 with them, 3 only
  // in the description. SetTexts captions the actions in this same order.
  connect(actPrintGridToExcel_1, &QAction::triggered, this, [this] { actPrintGridToExcelExecute(1); });
  connect(actPrintGridToExcel_2, &QAction::triggered, this, [this] { actPrintGridToExcelExecute(2); });
  connect(actPrintGridToExcel_3, &QAction::triggered, this, [this] { actPrintGridToExcelExecute(3); });
  connect(actExportToCSV, &QAction::triggered, this, &TfrmAnalyseReport::actExportToCSVExecute);
  connect(actPrintGridToPrinter, &QAction::triggered, this, &TfrmAnalyseReport::actPrintGridToPrinterExecute);
  connect(actPrintChartToPrinter, &QAction::triggered, this, &TfrmAnalyseReport::actPrintChartToPrinterExecute);
  connect(actPrintChartToFile, &QAction::triggered, this, &TfrmAnalyseReport::actPrintChartToFileExecute);
  connect(actDisplayMiner, &QAction::triggered, this, &TfrmAnalyseReport::actDisplayMinerExecute);
  connect(actMinerStackExecute, &QAction::triggered, this, &TfrmAnalyseReport::actMinerStackExecuteExecute);
  connect(actMinerStackPrevious, &QAction::triggered, this, &TfrmAnalyseReport::actMinerStackPreviousExecute);
  connect(actMinerStackNext, &QAction::triggered, this, &TfrmAnalyseReport::actMinerStackNextExecute);
  connect(actMinerStackClear, &QAction::triggered, this, &TfrmAnalyseReport::actMinerStackClearExecute);
  connect(actMinerStackExport, &QAction::triggered, this, &TfrmAnalyseReport::actMinerStackExportExecute);
  connect(actMinerStackImport, &QAction::triggered, this, &TfrmAnalyseReport::actMinerStackImportExecute);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  mnuMain = new QMenuBar(this);
  // Menus and the CSV entry are created without text here; SetTexts names them later through the
  // saved pointers.
  mnuFile = mnuMain->addMenu(QString());
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuFile->addAction(actProcessWizardOpen);
  mnuFile->addSeparator();
  mnuFile->addAction(actPrintGridToPrinter);
  // An action of its own rather than actExportToCSV itself, so it carries its own caption.
  // Triggering it only passes the command on, and both ways end in the same handler.
  mnuExportToCSV = mnuFile->addAction(QString());
  mnuExportToCSV->setObjectName(QStringLiteral("mnuExportToCSV"));
  connect(mnuExportToCSV, &QAction::triggered, actExportToCSV, &QAction::trigger);
  mnuExportToExcel = mnuFile->addMenu(QString());
  mnuExportToExcel->setObjectName(QStringLiteral("mnuExportToExcel"));
  mnuExportToExcel->addActions({actPrintGridToExcel_1, actPrintGridToExcel_2, actPrintGridToExcel_3});
  mnuFile->addSeparator();
  mnuFile->addAction(actPrintChartToPrinter);
  mnuFile->addAction(actPrintChartToFile);
  mnuFile->addSeparator();
  mnuTools = mnuFile->addMenu(QString());
  mnuTools->setObjectName(QStringLiteral("mnuTools"));
  mnuTools->addActions({actDisplayMiner, actDisplayChart, actChartViewValues, actChartViewDimensions});
  // The layout keeps the menu bar above all its rows and includes the bar's height in the form's
  // size.
  outer->setMenuBar(mnuMain);

  auto tool = [](QWidget *parent, const char *name, QAction *action) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // With a default action the button takes over its text, tooltip, check mark and enabled state
    // and follows later changes. That is why SetTexts can caption most buttons through their
    // actions. btnViews passes null and gets its text and click handler by hand.
    if (action)
      b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  pnlHeader = new QFrame(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(48);
  palette(pnlHeader, kPanelColor);
  auto *header = new QHBoxLayout(pnlHeader);
  btnClose = tool(pnlHeader, "btnClose", actSystemClose);
  btnExecute = tool(pnlHeader, "btnExecute", actProcessWizardOpen);
  btnHelp = tool(pnlHeader, "btnHelp", actSystemHelp);
  btnDataPrint = tool(pnlHeader, "btnDataPrint", actPrintGridToPrinter);
  // The button covers only the first Excel variant, without line breaks; the other two are reached
  // by the menu or by Ctrl+F and Ctrl+G.
  btnDataExport = tool(pnlHeader, "btnDataExport", actPrintGridToExcel_1);
  btnChartExport = tool(pnlHeader, "btnChartExport", actPrintChartToFile);
  btnSQL = tool(pnlHeader, "btnSQL", actDisplayMiner);
  barExecution = new QProgressBar(pnlHeader);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->hide();
  for (QWidget *w : {static_cast<QWidget *>(btnClose), static_cast<QWidget *>(btnExecute),
                     static_cast<QWidget *>(btnHelp), static_cast<QWidget *>(btnDataPrint),
                     static_cast<QWidget *>(btnDataExport), static_cast<QWidget *>(btnChartExport),
                     static_cast<QWidget *>(btnSQL)})
    header->addWidget(w);
  // While the bar is hidden the stretch after it takes the spare width and keeps the buttons on
  // the left. Once shown, the bar takes that width, because its stretch factor is 1 against 0.
  header->addWidget(barExecution, 1);
  header->addStretch();
  outer->addWidget(pnlHeader);

  auto *middle = new QHBoxLayout;
  middle->setContentsMargins(4, 4, 4, 4);
  pnlGrid = new QFrame(this);
  pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
  palette(pnlGrid, kPanelColor);
  auto *grid = new QVBoxLayout(pnlGrid);
  auto *titles = new QHBoxLayout;
  pnlRecordCount = new QLabel(pnlGrid);
  pnlRecordCount->setObjectName(QStringLiteral("pnlRecordCount"));
  pnlRecordCount->setFixedSize(65, 22);
  pnlRecordCount->setAlignment(Qt::AlignCenter);
  pnlRecordCount->setFrameShape(QFrame::Panel);
  pnlGridTitle = new QLabel(pnlGrid);
  pnlGridTitle->setObjectName(QStringLiteral("pnlGridTitle"));
  QFont bold = pnlGridTitle->font();
  bold.setBold(true);
  pnlGridTitle->setFont(bold);
  titles->addWidget(pnlRecordCount);
  titles->addWidget(pnlGridTitle, 1);
  grid->addLayout(titles);
  dbgBI = new QTableView(pnlGrid);
  dbgBI->setObjectName(QStringLiteral("dbgBI"));
  dsBI = new kReportGridModel(this);
  // The model has no result yet, so the grid starts with zero rows and columns until SetResult is
  // called.
  dbgBI->setModel(dsBI);
  dbgBI->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgBI->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgBI->verticalHeader()->setDefaultSectionSize(20);
  // The header emits sectionClicked only while its sections are clickable; dbgBITitleClick depends
  // on it.
  dbgBI->horizontalHeader()->setSectionsClickable(true);
  connect(dbgBI->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmAnalyseReport::dbgBITitleClick);
  // Factor 1 against 0 for the stretch below gives the visible grid all the spare height.
  grid->addWidget(dbgBI, 1);
  // The titles stay at the top while the grid is hidden.
  grid->addStretch(0);
  middle->addWidget(pnlGrid, 1);

  pnlChart = new QFrame(this);
  pnlChart->setObjectName(QStringLiteral("pnlChart"));
  // The chart panel keeps its width and the grid panel has the only stretch factor in this row, so
  // widening the form, or hiding the chart, gives the room to the grid.
  pnlChart->setFixedWidth(511);
  palette(pnlChart, kPanelColor);
  auto *chart = new QVBoxLayout(pnlChart);
  pnlChartTitle = new QLabel(pnlChart);
  pnlChartTitle->setObjectName(QStringLiteral("pnlChartTitle"));
  pnlChartTitle->setAlignment(Qt::AlignCenter);
  chart->addWidget(pnlChartTitle);
  grfBI = new QChartView(pnlChart);
  grfBI->setObjectName(QStringLiteral("grfBI"));
  grfBI->setRenderHint(QPainter::Antialiasing);
  // The chart is for viewing only: clicks, moves and the wheel go past it to the panel beneath.
  grfBI->setAttribute(Qt::WA_TransparentForMouseEvents);
  {
    QLinearGradient gradient(0, 0, 0, 1);
    // In object mode the coordinates run from 0 to 1 over the painted area, so the gradient always
    // spans the chart from top to bottom, whatever its size. With the default mode it would be one
    // pixel high.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(234, 234, 234));
    gradient.setColorAt(1, kPanelColor);
    grfBI->chart()->setBackgroundBrush(gradient);
    grfBI->chart()->setPlotAreaBackgroundBrush(Qt::white);
    // QChart leaves the plot area background hidden by default, so the white brush needs this
    // switch to appear.
    grfBI->chart()->setPlotAreaBackgroundVisible(true);
  }
  chart->addWidget(grfBI, 1);
  pnlChartOptions = new QFrame(pnlChart);
  pnlChartOptions->setObjectName(QStringLiteral("pnlChartOptions"));
  auto *options = new QHBoxLayout(pnlChartOptions);
  btnChartLine = tool(pnlChartOptions, "btnChartLine", actChartTypeLine);
  btnChartArea = tool(pnlChartOptions, "btnChartArea", actChartTypeArea);
  btnChartBar = tool(pnlChartOptions, "btnChartBar", actChartTypeBar);
  btnChartPie = tool(pnlChartOptions, "btnChartPie", actChartTypePie);
  for (QToolButton *b : {btnChartLine, btnChartArea, btnChartBar, btnChartPie}) {
    // The check mark shows which type is in use. The actions are in no QActionGroup, so Qt does
    // not clear the other three when one is checked; the form's own code has to set them.
    b->defaultAction()->setCheckable(true);
    options->addWidget(b);
  }
  btnChartValues = tool(pnlChartOptions, "btnChartValues", actChartViewValues);
  btnChartDimensions = tool(pnlChartOptions, "btnChartDimensions", actChartViewDimensions);
  options->addWidget(btnChartValues);
  options->addWidget(btnChartDimensions);
  lblChartColors = new QLabel(pnlChartOptions);
  lblChartColors->setObjectName(QStringLiteral("lblChartColors"));
  options->addWidget(lblChartColors);
  cboChartColors = new QComboBox(pnlChartOptions);
  cboChartColors->setObjectName(QStringLiteral("cboChartColors"));
  // The activated signal comes only from a choice by the user, also when the same entry is picked
  // again. The setCurrentIndex call in SetTexts therefore does not reach the handler.
  connect(cboChartColors, &QComboBox::activated, this, &TfrmAnalyseReport::cboChartColorsSelect);
  options->addWidget(cboChartColors);
  chart->addWidget(pnlChartOptions);
  middle->addWidget(pnlChart);
  outer->addLayout(middle, 1);

  pnlMiner = new QFrame(this);
  pnlMiner->setObjectName(QStringLiteral("pnlMiner"));
  pnlMiner->setFixedHeight(107);
  palette(pnlMiner, kPanelColor);
  auto *miner = new QHBoxLayout(pnlMiner);
  auto *left = new QVBoxLayout;
  auto *arrows = new QHBoxLayout;
  btnMinerPrevious = tool(pnlMiner, "btnMinerPrevious", actMinerStackPrevious);
  btnMinerExecute = tool(pnlMiner, "btnMinerExecute", actMinerStackExecute);
  btnMinerNext = tool(pnlMiner, "btnMinerNext", actMinerStackNext);
  // These short captions are set here, while SetTexts adds only the tooltips. The buttons made
  // just before pick them up because they follow their actions.
  actMinerStackPrevious->setText(QStringLiteral("<"));
  actMinerStackExecute->setText(QStringLiteral("Executar"));
  actMinerStackNext->setText(QStringLiteral(">"));
  arrows->addWidget(btnMinerPrevious);
  arrows->addWidget(btnMinerExecute);
  arrows->addWidget(btnMinerNext);
  left->addLayout(arrows);
  pnlMinerCounter = new QLabel(QStringLiteral("0 / 0"), pnlMiner);
  pnlMinerCounter->setObjectName(QStringLiteral("pnlMinerCounter"));
  pnlMinerCounter->setAlignment(Qt::AlignCenter);
  pnlMinerCounter->setFrameShape(QFrame::Panel);
  left->addWidget(pnlMinerCounter);
  btnMinerDelete = new QToolButton(pnlMiner);
  btnMinerDelete->setObjectName(QStringLiteral("btnMinerDelete"));
  btnMinerDelete->setStyleSheet(
      QStringLiteral("QToolButton { background: rgb(112,146,190); color: white; font-weight: bold; border: 0; }"));
  btnMinerDelete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // This button has its own style and is not bound to the action, so it does not turn grey with
  // it. The test keeps a click from clearing the stack while the action is disabled.
  connect(btnMinerDelete, &QToolButton::clicked, this, [this] {
    if (actMinerStackClear->isEnabled())
      actMinerStackClear->trigger();
  });
  left->addWidget(btnMinerDelete);
  miner->addLayout(left);
  edtMinerSQL = new QPlainTextEdit(pnlMiner);
  edtMinerSQL->setObjectName(QStringLiteral("edtMinerSQL"));
  // From here on the editor's events pass through the form's eventFilter first, which can act on a
  // key press before the editor does.
  edtMinerSQL->installEventFilter(this);
  miner->addWidget(edtMinerSQL, 1);
  auto *right = new QVBoxLayout;
  btnMinerExport = tool(pnlMiner, "btnMinerExport", actMinerStackExport);
  btnMinerImport = tool(pnlMiner, "btnMinerImport", actMinerStackImport);
  actMinerStackExport->setText(QStringLiteral("Exportar"));
  actMinerStackImport->setText(QStringLiteral("Importar"));
  btnViews = tool(pnlMiner, "btnViews", nullptr);
  btnViews->setText(QStringLiteral("Views"));
  connect(btnViews, &QToolButton::clicked, this, &TfrmAnalyseReport::btnViewsClick);
  right->addWidget(btnMinerExport);
  right->addWidget(btnMinerImport);
  right->addWidget(btnViews);
  miner->addLayout(right);
  outer->addWidget(pnlMiner);
  // The SQL panel starts hidden, matching the unchecked state of actDisplayMiner.
  pnlMiner->hide();

  staMessage = new QLabel(this);
  staMessage->setObjectName(QStringLiteral("staMessage"));
  palette(staMessage, kPanelColor);
  outer->addWidget(staMessage);

  auto dialog = [this](const char *name, QFileDialog::AcceptMode mode) {
    auto *d = new QFileDialog(this);
    d->setObjectName(QString::fromLatin1(name));
    // Qt asks for this option to be set before the dialog's other properties, so it stays ahead of
    // the modes below.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    // Opening accepts only a file that exists; saving must also accept a name that does not exist
    // yet.
    d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return d;
  };
  SaveDialog1 = dialog("SaveDialog1", QFileDialog::AcceptSave);
  OpenDialogSQL = dialog("OpenDialogSQL", QFileDialog::AcceptOpen);
  SaveDialogSQL = dialog("SaveDialogSQL", QFileDialog::AcceptSave);
  SavePictureDialog1 = dialog("SavePictureDialog1", QFileDialog::AcceptSave);
  // The suffix is added only to a name typed without one: "pilha" becomes "pilha.ssf", while
  // "pilha.sql" stays as it is.
  OpenDialogSQL->setDefaultSuffix(QStringLiteral("ssf"));
  SaveDialogSQL->setDefaultSuffix(QStringLiteral("ssf"));
  SavePictureDialog1->setDefaultSuffix(QStringLiteral("bmp"));
  SaveDialog1->setDefaultSuffix(QStringLiteral("csv"));

  tmrLoading = new QTimer(this);
  tmrLoading->setObjectName(QStringLiteral("tmrLoading"));
  tmrLoading->setInterval(500);
  // One start gives a single call of tmrLoadingTimer, half a second later. Nothing is started
  // here.
  tmrLoading->setSingleShot(true);
  connect(tmrLoading, &QTimer::timeout, this, &TfrmAnalyseReport::tmrLoadingTimer);
}

void TfrmAnalyseReport::SetTexts()
{
  setWindowTitle(StrLetterSpaceTitle(QStringLiteral("Analisar relatório de processos"), true));
  mnuFile->setTitle(QStringLiteral("Arquivo"));
  mnuTools->setTitle(QStringLiteral("Opções"));
  // Buttons bound to the action show the new caption and hint at once, so they need no lines of
  // their own.
  auto both = [](QAction *a, const QString &caption, const QString &hint) {
    a->setText(caption);
    a->setToolTip(hint);
    a->setStatusTip(hint);
  };
  both(actSystemHelp, QStringLiteral("Ajuda"), QStringLiteral("Ajuda"));
  both(actSystemClose, QStringLiteral("Retornar"), QStringLiteral("Retornar"));
  both(actProcessWizardOpen, QStringLiteral("Mostrar Assistente de relatórios"),
       QStringLiteral("Mostrar Assistente de relatórios"));
  both(actDisplayChart, QStringLiteral("Habilitar gráfico automático"),
       QStringLiteral("Habilitar gráfico automático"));
  both(actProcessWizardRepeat, QStringLiteral("Repetir último relatório"),
       QStringLiteral("Repetir último relatório"));
  pnlChartTitle->setText(QStringLiteral("Representação gráfica do relatório"));
  both(actChartTypeLine, QStringLiteral("Linha"), QStringLiteral("Gráfico de linhas"));
  both(actChartTypeArea, QStringLiteral("Área"), QStringLiteral("Gráfico de área"));
  both(actChartTypeBar, QStringLiteral("Barra"), QStringLiteral("Gráfico de barras"));
  both(actChartTypePie, QStringLiteral("Pizza"), QStringLiteral("Gráfico de pizza"));
  both(actChartViewValues, QStringLiteral("Valores"), QStringLiteral("Mostrar ou ocultar valores"));
  both(actChartViewDimensions, QStringLiteral("3 Dim"), QStringLiteral("2 ou 3 dimensões"));
  lblChartColors->setText(QStringLiteral("Opções de cores"));
  cboChartColors->setToolTip(QStringLiteral("Ciclo de cores do gráfico"));
  // Clearing first keeps a second call of SetTexts from doubling the entries. It also drops the
  // user's choice, which goes back to "1 cor" below.
  cboChartColors->clear();
  cboChartColors->addItem(QStringLiteral("Selecionar uma cor"));
  cboChartColors->addItem(QStringLiteral("1 cor"));
  // The position equals the number of colours: the prompt takes 0 and "1 cor" takes 1, so "4
  // cores" lands on 4 and the last entry, "10 cores", on 10.
  for (int i = 2; i <= 10; ++i)
    cboChartColors->addItem(QString::number(i) + QStringLiteral(" cores"));
  cboChartColors->setCurrentIndex(1);
  pnlRecordCount->setToolTip(QStringLiteral("Contador de registros"));
  pnlGridTitle->setToolTip(QStringLiteral("Título do relatório"));
  pnlChartOptions->setToolTip(QStringLiteral("Tipo de gráfico"));
  dbgBI->setToolTip(QStringLiteral("Dados do relatório"));
  grfBI->setToolTip(QStringLiteral("Representação gráfica do relatório"));
  both(actPrintGridToPrinter, QStringLiteral("Imprimir dados"), QStringLiteral("Imprimir dados"));
  mnuExportToExcel->setTitle(QStringLiteral("Exportar dados para MS-Excel"));
  mnuExportToExcel->setToolTip(QStringLiteral("Exportar dados para MS-Excel"));
  actPrintGridToExcel_1->setText(QStringLiteral("Sem quebras de linha"));
  actPrintGridToExcel_1->setToolTip(QStringLiteral("Exportar dados para MS-Excel"));
  actPrintGridToExcel_2->setText(QStringLiteral("Com quebras de linha"));
  actPrintGridToExcel_3->setText(QStringLiteral("Com quebras de linha só na Descrição"));
  actExportToCSV->setText(QStringLiteral("Exportar dados para arquivo CSV"));
  mnuExportToCSV->setText(QStringLiteral("Exportar dados para arquivo CSV"));
  mnuExportToCSV->setToolTip(QStringLiteral("Exportar dados para arquivo CSV"));
  both(actPrintChartToPrinter, QStringLiteral("Imprimir gráfico"), QStringLiteral("Imprimir gráfico"));
  both(actPrintChartToFile, QStringLiteral("Exportar gráfico"), QStringLiteral("Exportar gráfico"));
  SaveDialog1->setWindowTitle(QStringLiteral("Salvar dados do relatório"));
  SaveDialog1->setNameFilters({QStringLiteral("Arquivos Excel CSV (*.csv)"), QStringLiteral("Arquivos texto (*.txt)")});
  SavePictureDialog1->setWindowTitle(QStringLiteral("Salvar imagem do gráfico"));
  SavePictureDialog1->setNameFilters({QStringLiteral("Arquivos bitmap (*.BMP *.bmp)")});
  // The stack's own files first, so saved stacks show when loading.
  const QStringList sqlFilters{QStringLiteral("Pilha SQL (*.ssf)"), QStringLiteral("Arquivos SQL (*.sql)"),
                               QStringLiteral("Arquivos texto (*.txt)")};
  OpenDialogSQL->setWindowTitle(QStringLiteral("Carregar pesquisas SQL"));
  // Loading and saving share one filter list, so a stack saved under a filter can be found again
  // under the same one.
  OpenDialogSQL->setNameFilters(sqlFilters);
  SaveDialogSQL->setWindowTitle(QStringLiteral("Salvar pesquisas SQL"));
  SaveDialogSQL->setNameFilters(sqlFilters);
  both(actDisplayMiner, QStringLiteral("Mostrar Assistente SQL"), QStringLiteral("Mostrar Assistente SQL"));
  actMinerStackExecute->setToolTip(QStringLiteral("Executar comando SQL atual"));
  actMinerStackPrevious->setToolTip(QStringLiteral("Ir para comando SQL anterior"));
  actMinerStackNext->setToolTip(QStringLiteral("Ir para comando SQL posterior"));
  both(actMinerStackClear, QStringLiteral("L I M P A R"), QStringLiteral("Limpar pilha SQL"));
  // Needs its own text and tooltip, because this button is not bound to actMinerStackClear.
  btnMinerDelete->setText(QStringLiteral("L I M P A R"));
  btnMinerDelete->setToolTip(QStringLiteral("Limpar pilha SQL"));
  actMinerStackExport->setToolTip(QStringLiteral("Exportar pilha SQL para arquivo"));
  actMinerStackImport->setToolTip(QStringLiteral("Importar pilha SQL de arquivo"));
  pnlMinerCounter->setToolTip(QStringLiteral("Indicador da pilha"));
  edtMinerSQL->setToolTip(QStringLiteral("Comando SQL"));
  btnViews->setToolTip(QStringLiteral("Gerenciador de views ZORV"));
}
