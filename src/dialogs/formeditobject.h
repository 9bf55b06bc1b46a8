#pragma once
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "objectdefinitionrow.h"
#include "skindialogcolors.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class kAdoQuery;
class kClassMethodology;
class comTCxn;
class comTObj;

// What the object properties dialog needs of the open model window (and,
// through it, of the main window). The model window implements it.
class kEditObjectHost {
 public:
  virtual ~kEditObjectHost() = default;
  // Probes the repository connection (reopening it when allowed).
  virtual bool CheckConnection(bool reconnect) = 0;
  // The open model: type, project, group, model id and zoom percent.
  virtual std::uint8_t ModelType() const = 0;
  virtual QString ProjectId() const = 0;
  virtual QString GroupId() const = 0;
  virtual QString ModelId() const = 0;
  virtual int ZoomPercent() const = 0;
  // The change stamp's user and computer names.
  virtual QString ChangeUserName() const = 0;
  virtual QString MachineName() const = 0;
  // The window's elements in control order.
  virtual std::vector<comTObj *> WindowObjects() const = 0;
  virtual std::vector<comTCxn *> WindowConnectors() const = 0;
  virtual void MarkModified() = 0;
  // The icon of the control's occurrence type; the status picture of the
  // index (none for 0 or less).
  virtual void AssignTypeIcon(comTObj &object) = 0;
  virtual void AssignStatusIcon(comTObj &object, int status) = 0;
  // Reads the definition of the object into the control, keeping its size;
  // false when there is no row.
  virtual bool LoadObjectDefinition(const QString &objectId, comTObj &object) = 0;
  // The main window's name rule: may add " #nn", or (after the user's Yes)
  // write another object's id into the control. False for Cancel.
  virtual bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) = 0;
  // Renames the model row, its explorer node and an open window's caption.
  virtual bool RenameModel(const QString &modelId, const QString &name) = 0;
  virtual void ShowStatus(const QString &text) = 0;
};

// The main window's name rule on the repository, for hosts to call: the
// trimmed name unchanged when it is the control's default name or the type
// has no name uniqueness; else an earlier " #" numbering dropped and, when
// another object of the type in the project has the same comparison key,
// the question (Yes: reuse that object, its id into the control; Cancel:
// false, the control's name back; No or no question: the stored name plus
// " #01", " #02" .. first free).
bool EditObjectMakeNameUnique(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                              QString &name, comTObj &object, bool ask);

// Pages and fields of one object type (a row of the visibility table).
struct kEditObjectVisibility {
  bool indicators = false, times = false, costs = false, links = false;
  bool responsible = false, bibliography = false, version = false, keywords = false;
  bool execution = false;       // frequency and volume block
  bool sizeEditable = true;     // false for free text (80)
  bool formatEditable = true;   // false for the group (142)
  bool namePosition = false;    // BPMN events and gateways
};
// The table: the methodology's four tab flags and the fixed type families.
kEditObjectVisibility EditObjectVisibilityFor(const kClassMethodology &methodology, std::uint8_t objectType);

// A value of a custom numeric property compared with a list item: both read
// as single-precision numbers, "." or "," as decimal separator. False when
// either does not convert.
bool EditObjectNumbersEqual(const QString &value, const QString &item, bool *converted = nullptr);

// A link made relative to the link folder: ".\" + the rest with
// backslashes when the file lies inside the folder (a prefix test at a
// separator boundary on cleaned absolute paths); false and the name
// unchanged otherwise.
bool EditObjectMakeLinkRelative(const QString &linkFolder, const QString &fileName, QString &result);

// The object properties dialog: definition (dbObject) and the clicked
// occurrence's look (comTObj and dbObjectOcc). Created once and reused.
// The marker picture of an object status (1 to 18; others give an empty
// picture), as the status list shows it and the canvas draws it.
QImage ObjectStatusMarker(int status);

class TfrmEditObject : public QDialog {
  Q_OBJECT
 public:
  TfrmEditObject(kAdoQuery *query, const kClassMethodology *methodology, QWidget *parent = nullptr);
  ~TfrmEditObject() override;

  // Loads the object and sets up every control; true when the dialog may be
  // shown. The host stays lent until the next preparation.
  bool PrepareForObject(comTObj *object, bool editable, kEditObjectHost *host);
  void ApplySkinColors(const SkinDialogColors &colors);
  // Whether the last save changed the occurrence.
  bool OccurrenceChanged() const { return occurrenceChanged_; }

  // Captions and hints by control name (the spreadsheet import reads them
  // as its column dictionary); "" for an unknown name.
  QString ControlCaption(const QString &controlName) const;
  QString ControlHint(const QString &controlName) const;

  // Choosers, replaceable by tests: a file name ("" for cancel), a colour
  // (the start colour for cancel).
  using FileChooser = std::function<QString(const QString &title, const QString &filter, const QString &start)>;
  using ColorChooser = std::function<std::int32_t(std::int32_t start)>;
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  void SetColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }
  // The folder relative links are relative to (the data folder's Link).
  void SetLinkFolder(const QString &folder) { linkFolder_ = folder; }

  // Read by tests.
  std::uint8_t ChosenObjectType() const { return chosenObjectType_; }
  std::uint8_t ChosenOccType() const { return chosenOccType_; }
  const std::vector<std::uint8_t> &TypeCandidates() const { return typeCandidates_; }
  bool ImageChanged() const { return imageChanged_; }
  const QImage &Picture() const { return picture_; }
  const kObjectDefinitionRow &Snapshot() const { return snapshot_; }

  static constexpr int kMaxPixels = 307200;

 public Q_SLOTS:
  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();
  void actCalcTotalTimeExecute();
  void actCalcTotalCostExecute();
  void actDefaultSizeExecute();
  void actDefaultColorExecute();
  void actDefaultBorderExecute();
  void actDefaultFontExecute();
  void actChangeColorObjectExecute();
  void actChangeColorHeadExecute();
  void actChangeColorBorderExecute();
  void actChangeColorFontExecute();
  void actImageChangeExecute();
  void actImageClearExecute();
  void cboTypeChange(int index);
  void btnLink1Click();
  void btnLink2Click();
  void btnLink3Click();

  // Steps callable by tests and the save.
 public:
  bool LoadImageFile(const QString &fileName);
  void ChooseLinkFile(QLineEdit *link);
  bool SelectComboItemByKey(QComboBox *combo, QChar key);
  static bool GetItemCode(int position, QString &code);
  static bool HasTaskSubtype(std::uint8_t objectType);
  static bool IsDefaultTypeName(const QString &name, const QString &typeName);
  QString FormatLogDate(const QVariant &value) const;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  // Creation (formeditobject.cpp).
  void FormCreate();
  void BuildMainPage(QWidget *page);
  void BuildFormatPage(QWidget *page);
  void BuildIndicatorsPage(QWidget *page);
  void BuildTimesPage(QWidget *page);
  void BuildCostsPage(QWidget *page);
  void BuildLinksPage(QWidget *page);
  void BuildCustomPages(QWidget *textPage, QWidget *valuePage);
  void BuildLogPage(QWidget *page);
  void SetCaptions();
  // Loading (formeditobject_load.cpp).
  bool LoadObjectRow();
  void FillControls();
  void FormActivate();
  void CaptureControl();
  void RestoreControl();
  // Pages and custom properties (formeditobject_pages.cpp).
  void ShowPagesForType(std::uint8_t objectType);
  void ShowFieldsForType(std::uint8_t objectType);
  void LoadCustomPropertyLabels(std::uint8_t objectType);
  void ShowCustomTextValue(const QString &value, QLineEdit *memo, QComboBox *combo);
  void ShowCustomNumberValue(const QString &value, QLineEdit *edit, QComboBox *combo);
  void edtLinkExit(QLineEdit *link);
  // Format page and picture (formeditobject_format.cpp).
  void FillBorderWidths();
  void FillFontSizes();
  void FillFontNames();
  void SetBorderLineCaptions();
  void SelectBorderLine(int code);
  void SelectBorderWidth(int width);
  void SelectFontName(const QString &name);
  void SelectFontSize(int size);
  int GetBorderLine() const;
  int GetBorderWidth() const;
  QString GetFontName() const;
  int GetFontSize() const;
  void SetSwatch(QFrame *swatch, std::int32_t color);
  std::int32_t SwatchColor(const QFrame *swatch) const;
  void ChangeSwatchColor(QFrame *swatch);
  void UpdateImageArea();
  void LoadImage(const QString &objectId);
  bool SaveImage(const QString &objectId);
  // Type, status and subtype (formeditobject_type.cpp).
  bool FillTypeCombo(comTObj &object, bool changeable);
  QString GetStatusCode() const;
  QString GetSubtypeCode() const;
  // Save (formeditobject_save.cpp).
  bool ValidateInputs(int &newWidth, int &newHeight, int &newLaneHead);
  SqlColumnValues BuildSetList();
  bool AddSetEntry(SqlColumnValues &list, const QString &column, const QString &oldText, const QString &newText,
                   bool numeric);
  bool ApplyToOccurrence(bool write);
  void UpdateOtherOccurrences();
  void CloseDialog();

  kAdoQuery *query_ = nullptr;
  const kClassMethodology *methodology_ = nullptr;
  kEditObjectHost *host_ = nullptr;
  comTObj *object_ = nullptr;
  FileChooser chooseFile_;
  ColorChooser chooseColor_;
  QString linkFolder_;

  // State of one preparation.
  bool editable_ = true;
  bool canCreateDefinition_ = false;
  bool isSwimlane_ = false;
  QString loadedObjectId_;
  kObjectDefinitionRow snapshot_;
  int namePositionAtOpen_ = 3;
  int loadedWidth_ = 0, loadedHeight_ = 0;
  std::uint8_t initialObjectType_ = 0, initialOccType_ = 0;
  std::uint8_t chosenObjectType_ = 0, chosenOccType_ = 0;
  bool imageChanged_ = false;
  bool occurrenceChanged_ = false;
  int newWidth_ = 0, newHeight_ = 0, newLaneHead_ = 0;
  bool bestPracticeArmed_ = true;
  std::vector<std::uint8_t> typeCandidates_;
  QImage picture_;
  int borderLineIndex_ = 0;
  bool fillingType_ = false;

  // The control as it was prepared, to put back after a refusal.
  struct ControlState {
    QString objectId, name, identifier, description, hint, link1, link2, link3;
    std::uint8_t objectType = 0, occType = 0;
  } controlAtOpen_;

 public:
  // Message texts (set by the captions).
  QString MsgInvalidWidth, MsgInvalidHeight, MsgInvalidLaneHead, BestPracticeTitle, BestPracticeText,
      MsgImageTooBig, MsgImageUnreadable, MsgInvalidNumber, MsgSaveFailed, MsgConnectionLost;

 private:
  // Controls (named as the form resource names them).
  QFrame *pnlForm = nullptr, *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr;
  QToolButton *btnSave = nullptr, *btnClose = nullptr, *btnHelp = nullptr;
  QAction *actSave = nullptr, *actClose = nullptr, *actHelp = nullptr;
  QTabWidget *pagEdition = nullptr, *pagFreeText = nullptr, *pagFreeValue = nullptr;
  QWidget *tasMain = nullptr, *tasFormat = nullptr, *tasIndicators = nullptr, *tasTimes = nullptr,
          *tasCosts = nullptr, *tasLinks = nullptr, *tasFreeText = nullptr, *tasFreeValue = nullptr,
          *tasLog = nullptr;
  QWidget *tabFreeText[3] = {}, *tabFreeValue[3] = {};
  std::vector<QFrame *> innerPanels_, pagePanels_;
  std::vector<QWidget *> inputs_;

  // Main page.
  QPlainTextEdit *edtName = nullptr, *edtDescription = nullptr;
  QLineEdit *edtIdentifier = nullptr, *edtPersonResponsible = nullptr, *edtZOrder = nullptr;
  QComboBox *cboType = nullptr, *cboStatus = nullptr, *cboSubtype = nullptr;
  QLabel *lblName = nullptr, *lblObjType = nullptr, *lblObjStatus = nullptr, *lblSubtype = nullptr,
         *lblIdentifier = nullptr, *lblDescription = nullptr, *lblResponsible = nullptr;
  QCheckBox *ckbDisplayName = nullptr;
  QFrame *pnlNamePosition = nullptr;
  QRadioButton *rdbLeft = nullptr, *rdbRight = nullptr, *rdbTop = nullptr, *rdbBottom = nullptr;
  QFrame *pnlImage = nullptr;
  QLabel *imgBlob = nullptr, *txtImgWidth = nullptr, *txtImgHeight = nullptr;
  QToolButton *btnChangeImage = nullptr, *btnClearImage = nullptr;
  QAction *actImageChange = nullptr, *actImageClear = nullptr;

  // Format page.
  QFrame *pnlEdition_Format = nullptr;
  QLabel *lblOccSize = nullptr, *lblOccColor = nullptr, *lblOccBorder = nullptr, *lblOccFont = nullptr;
  QLineEdit *edtWidth = nullptr, *edtHeight = nullptr, *edtLaneHead = nullptr;
  QLabel *imgHorzLaneHead = nullptr, *imgVertLaneHead = nullptr;
  QFrame *shpColorObject = nullptr, *shpColorHead = nullptr, *shpColorBorder = nullptr, *shpColorFont = nullptr;
  QToolButton *btnDefaultSize = nullptr, *btnDefaultColor = nullptr, *btnDefaultBorder = nullptr,
              *btnDefaultFont = nullptr, *btnChangeColorObject = nullptr, *btnChangeColorHead = nullptr,
              *btnChangeColorBorder = nullptr, *btnChangeColorFont = nullptr;
  QAction *actDefaultSize = nullptr, *actDefaultColor = nullptr, *actDefaultBorder = nullptr,
          *actDefaultFont = nullptr, *actChangeColorObject = nullptr, *actChangeColorHead = nullptr,
          *actChangeColorBorder = nullptr, *actChangeColorFont = nullptr;
  QComboBox *cboBorderLine = nullptr, *cboBorderWidth = nullptr, *cboFontName = nullptr, *cboFontSize = nullptr;
  QCheckBox *ckbBorderShadow = nullptr, *ckbBorderFuzzy = nullptr, *ckbFontBold = nullptr, *ckbFontItalic = nullptr;

  // Indicators, times, costs.
  QFrame *pnlAux_IndExecution = nullptr;
  QLabel *lblFrequency = nullptr, *lblVolume = nullptr;
  QLineEdit *edtFrequencyMonthly = nullptr, *edtVolumeValue = nullptr;
  std::array<QLineEdit *, 4> edtBenchValue{}, edtBenchUnit{};
  std::array<QPlainTextEdit *, 4> edtBenchDesc{};
  QLineEdit *edtTimeWait = nullptr, *edtTimeOrientation = nullptr, *edtTimeProcessing = nullptr;
  QLabel *txtTimeThroughput = nullptr, *txtCostTotal = nullptr;
  std::array<QLineEdit *, 8> edtCosts{};

  // Links.
  std::array<QLineEdit *, 3> edtLinkString{}, edtLinkTitle{}, edtLinkParameter{};
  std::array<QToolButton *, 3> btnLink{};
  QLineEdit *edtExternSystem = nullptr, *edtLNCTitle = nullptr, *edtRelease = nullptr, *edtKeyword = nullptr;
  QLabel *lblSystemName = nullptr, *lblSystemTitle = nullptr, *lblSystemRelease = nullptr, *lblKeywords = nullptr;
  QFrame *pnlAux_Links_Bottom = nullptr;

  // Custom properties, in column order (01-10, 21-40).
  QStringList customTextColumns_, customValueColumns_;
  std::array<QLabel *, 30> lblFreeText{}, lblFreeValue{};
  std::array<QLineEdit *, 30> customTextMemos_{}, customValueEdits_{};
  std::array<QComboBox *, 30> customTextCombos_{}, customValueCombos_{};

  // Log page.
  QHash<QString, QLineEdit *> logFields_;

  // Column -> control of the plain text and number fields.
  QHash<QString, QWidget *> columnControls_;
  QString ControlText(const QString &column) const;
  void SetControlText(const QString &column, const QString &text);
};
