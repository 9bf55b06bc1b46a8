#pragma once
#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

#include "kclassprintcxn.h"
#include "kclassprintobj.h"
#include "kclassprintpreview.h"
#include "zmetafile.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class ZCanvas;
class ZPainterCanvas;
class kAdoQuery;
class kPrintPreviewHost;

// The print preview of one model of the repository: page tiles with their
// numbers, the print scale, orientation, suggestions and white mode; it
// prints all pages or a selection, and renders model pictures (files and the
// clipboard) without being shown. The model is read from the repository at
// every showing, never from an open model window.
class TfrmPrintPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPrintPreview(QWidget *parent = nullptr);
  ~TfrmPrintPreview() override;

  // The main window's print queries (not owned) and its host.
  void SetQueries(kAdoQuery *main, kAdoQuery *aux);
  void SetHost(kPrintPreviewHost *host) { host_ = host; }

  // ---- What the caller hands in and takes back.
  QString ModelID = QStringLiteral("FirstRun ModelID");
  int InitialScale = 100;
  int InitialOrientation = 0;
  bool SaveOnClose = false;
  int ScalePercent = 100;
  int Orientation = 0;

  // ---- Loading.
  // The loaders' statements (one bound id: the model's).
  static QString ObjectsQuery();
  static QString ConnectorsQuery();
  int LoadObjects(const QString &modelId);
  int LoadConnectors(const QString &modelId);
  bool LoadModelExtent(const QString &modelId, bool zeroOrigin);
  static PrintRect GetOccurrenceRect(kAdoQuery &query, const QString &occurrenceId);
  void LoadSequence();
  void LoadModelName();

  // ---- Pages and printing.
  bool PrepareLayout(const QString &modelId, int orientation, bool printerMode, bool fitToPages);
  void actPreviewExecute();
  bool DrawModel();
  void actPrintExecute();
  void SelectPage(int page);
  void UpdatePageEdges();
  QString GetCornerLabel(int corner) const;
  static QString GetColumnLetters(int column);
  void ParsePageSelection(const QString &text);
  // The file a PDF job writes when the printer is no print queue.
  static QString PdfJobFileName(const QString &folder, const QString &jobTitle);

  // ---- Pictures.
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom);
  // The same for a run's own private temporary folder: an ".EMF" is written
  // as a new file without the sync (refused when the name exists); other
  // kinds as SaveModelImage writes them.
  bool SaveModelImageForRun(const QString &modelId, const QString &fileName, int zoom);
  // The web site's JPEG: at exactly the zoom, never shrunk, no box, no EMF
  // in its place: 1 written, 0 no occurrences, -1 too large to draw (the
  // render memory limit), -2 not written.
  int SaveModelImageForWebsite(const QString &modelId, const QString &fileName, int zoom);
  // Loads and draws the model into the metafile; false without occurrences.
  bool RenderModelImage(const QString &modelId, int zoom);
  int CopyModelImageToClipboard(const QString &modelId, int zoom);
  void actPreviewVirtualExecute();

  // ---- Toolbar.
  int ReadScale();
  void SetScale(int percent);
  void SetOrientation(int orientation);
  int SuggestOrientationOnePage();
  int SuggestOrientationFewestPages();
  int ComputeFitScale(int columns, int rows, bool noEnlarge);
  void btnSugestOrientationClick();
  void btnSugestScaleClick();
  void btnSugestBestClick();
  void btnWhiteClick();
  void actSaveExecute();
  void actCloseExecute();
  void actPrinterSetupExecute();
  void pdSetupShow(QDialog &setup);
  // The closing buttons at the right edge: close 12 pixels in, save and help
  // 3 pixels apart to its left.
  void FormResize();
  int SetupShowings = 0;

  // ---- State read by callers and tests.
  PrintRect ModelExtent;
  PrintRect DrawRect;
  QPoint DrawOrigin;
  QString ModelName;
  int HeaderWidth = 0;
  int ModelType = 0;
  bool AutoHeader = false;
  bool WhiteMode = false;
  bool NeedsLayout = false;
  bool LayoutDone = false;
  int ObjectCount = 0;
  int CxnCount = 0;
  int CurrentPage = 1;
  int PageRow = 1;
  int PageColumn = 1;
  QPoint PageOrigin;
  bool EdgeLeft = false, EdgeRight = false, EdgeTop = false, EdgeBottom = false;
  std::vector<int> SelectedPages;
  std::vector<kClassPrintObj> PrintObj;
  std::vector<kClassPrintCxn> PrintCxn;
  kClassPrintPreview Preview;
  // Printed pages leave out the records that cannot reach them; tests turn
  // it off to compare the pages drawn both ways.
  bool SkipOffPageRecords = true;
  ZMetafile Metafile;
  QString TitlePrefix;
  QString MsgNoMemoryBmp, MsgNoMemoryJpg, MsgSavedAsEmf;

  // The picture of the page tiles as the panel shows it.
  QImage PageImage() const;

  // Controls.
  QFrame *pnlMenu = nullptr;
  QLabel *pnlPrintPreview = nullptr;
  QRadioButton *rdbPrintAll = nullptr;
  QRadioButton *rdbPrintPages = nullptr;
  QLineEdit *edtPage = nullptr;
  QLabel *lblScale = nullptr;
  QComboBox *cboScale = nullptr;
  QToolButton *btnSugestBest = nullptr;
  QToolButton *btnSugestScale = nullptr;
  QToolButton *btnSugestOrientation = nullptr;
  QRadioButton *rdbPortrait = nullptr;
  QRadioButton *rdbLandscape = nullptr;
  QToolButton *btnPrinterSetup = nullptr;
  QToolButton *btnWhite = nullptr;
  QToolButton *btnPrint = nullptr;
  QToolButton *btnClose = nullptr;
  QToolButton *btnSave = nullptr;
  QToolButton *btnHelp = nullptr;
  QAction *actPrint = nullptr;
  QAction *actClose = nullptr;
  QAction *actSave = nullptr;
  QAction *actHelp = nullptr;
  QAction *actPrinterSetup = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildControls();
  void SetTexts();
  void FormActivate();
  void UpdateArea();
  bool LoadOccurrenceFormat(kClassPrintObj &record, int objectType, int occurrenceType);
  void LoadTaskIcon(kClassPrintObj &record);
  void LoadStatusIcon(kClassPrintObj &record, int status);
  void AddHeaderRecord(const QString &modelId);
  void IndexConnectors();
  void DrawPass(int pass, bool &grew);
  bool DrawObject(kClassPrintObj &record);
  void DrawConnectorsOf(const QString &occurrenceId);
  // True when model bounds (captions included) lie wholly off the printed page.
  bool OffPrintedPage(long long left, long long top, long long right, long long bottom) const;
  bool OffPrintedPage(const kClassPrintObj &record) const;
  bool OffPrintedPage(const kClassPrintCxn &record) const;
  void PlaceRecord(QRect &target, int &originX, int &originY) const;
  bool PrintPages(const std::vector<int> &pages, bool titleOnFirst, const QString &jobTitle);
  void DrawPageMarks(int page, ZCanvas *canvas);
  void DrawCornerLabels(ZCanvas *canvas);
  void DrawPageFrame(int page, ZCanvas *canvas, int color);
  void DrawPageTitle(ZCanvas *canvas);
  void ShowBusy();
  void FinishDrawing();
  // A picture's extent widened to every text the last drawing put beyond
  // it; false when all of them were inside.
  bool GrowExtentToTexts();
  void ShowPicture();
  void rdbPortraitClick();
  void ApplyOrientationSuggestion(bool onePage);
  void ApplyFitScale(int columns, int rows, bool noEnlarge);
  void SetScaleText(const QString &text);
  bool WriteModelImageFile(const QString &fileName, kEmfFileWrite emfWrite = kEmfFileWrite::Replacing);

  kAdoQuery *queryMain_ = nullptr;
  kAdoQuery *queryAux_ = nullptr;
  kPrintPreviewHost *host_ = nullptr;
  std::unique_ptr<ZPainterCanvas> metafileCanvas_;
  ZCanvas *drawCanvas_ = nullptr;
  bool printing_ = false;
  bool settingOrientation_ = false;
  QWidget *closingRoom_ = nullptr;
  QHash<QString, std::vector<int>> connectorsByEnd_;
  QHash<QString, int> objectTypeOf_;
  QImage pageImage_;
};
