#pragma once
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;
class TfrmEditObject;
class TfrmModel;
class comTObj;
class kAdoQuery;
class kClipboardImportHost;
class kInterchangeHost;
class kInterchangeImportHost;

// Brings rows of spreadsheet cells copied to the clipboard into the model
// of the current model window. OBJECTS: the first row names object
// properties, every further row becomes an object (or one more occurrence
// of an existing one) of the chosen type, in a column or a row, chained or
// not. PROCESS (models of type 20 only): activities, units and systems in
// columns A to C become a chain of activities with their unit on the left
// and their system on the right. Each import run is one transaction under
// the model's claim.
class TfrmImportExcel : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxColumns = 50;
  static constexpr int kMaxRows = 80;
  static constexpr int kProcessCellLength = 219;

  TfrmImportExcel(kInterchangeHost *host, kInterchangeImportHost *importHost, kClipboardImportHost *clipHost,
                  const TfrmEditObject *objectDialog, QWidget *parent = nullptr);
  ~TfrmImportExcel() override;

  // The clipboard's plain text; none when it holds no text. Tests put their own.
  std::function<std::optional<QString>()> ReadClipboardText;

  // The object the opener hands over (its single selected object), or none.
  void SetAnchor(comTObj *anchor);
  bool HasAnchor() const { return !anchorOccId_.isEmpty(); }

  // ---- Column description of the OBJECTS tab (filled by ParseTitleRow).
  struct Column {
    QString Title, Table, Field;
    std::uint8_t Kind = 1;  // 1 text, 3 whole number, 7 decimal number
  };
  std::vector<Column> Columns;
  bool FirstLineIsData = false;

  bool ParseTitleRow(const QStringList &titles);
  bool RecognizeColumn(const QString &title, QString &table, std::uint8_t &kind, QString &field);
  int FindColumnOfField(const QString &field) const;
  bool FindFreeFieldByLabel(kAdoQuery &query, std::uint8_t objectType, const QString &title,
                            const QString &prefix, QString &field);
  QString ConvertCellValue(const QString &field, const QString &cell) const;
  QString NormalizeCell(const Column &column, const QString &cell) const;
  static QString CheckIntegerValue(const QString &value, int minimum, int maximum, int defaultValue);
  static QString CheckTimeValue(const QString &value, long long minimum, long long maximum,
                                const QString &defaultText);
  static QString ConvertColorName(const QString &value, std::int32_t defaultColor);

  // ---- Type lists (object and occurrence type of cboObject's entries).
  std::vector<std::pair<std::uint8_t, std::uint8_t>> ObjectTypes;
  std::vector<std::uint8_t> OrgTypes, SysTypes;
  std::uint8_t ActivityType = 0;
  std::uint8_t GetObjectTypeAt(int index) const;
  std::uint8_t GetOccurrenceTypeAt(int index) const;

  // ---- Texts set at creation.
  QString MsgOneBlank, MsgSeveralBlanks, MsgOneInvalid, MsgSeveralInvalid, MsgDuplicate, MsgMissingName,
      MsgRestriction, MsgLimit, MsgNoText, MsgTooManyRows, TitleName;
  // Why the last import run was taken back (empty when it was not).
  QString LastError;

  // ---- Controls.
  QTabWidget *pagImport = nullptr;
  QWidget *tabObject = nullptr, *tabProcess = nullptr;
  QTableWidget *grdObject = nullptr, *grdProcess = nullptr;
  QComboBox *cboObject = nullptr, *cboObjectOrientation = nullptr, *cboOrg = nullptr, *cboSys = nullptr;
  QCheckBox *ckbObjectConnected = nullptr;
  QRadioButton *rdbObjDefCreate = nullptr, *rdbObjOccCreate = nullptr, *rdbObjOccUpdate = nullptr,
               *rdbProcessDefCreate = nullptr, *rdbProcessOccCreate = nullptr;
  QLabel *pnlObjectClipOK = nullptr, *pnlObjectClipError = nullptr, *pnlProcessClipOK = nullptr,
         *pnlProcessClipError = nullptr;
  QAction *actObjectRead = nullptr, *actObjectImport = nullptr, *actProcessRead = nullptr,
          *actProcessImport = nullptr, *actHelp = nullptr, *actClose = nullptr;
  QToolButton *btnObjectImport = nullptr, *btnProcessImport = nullptr, *btnObjectRead = nullptr,
              *btnProcessRead = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *btnHelp = nullptr,
              *btnClose = nullptr;

  void FormShow();
  void ClearGrid(QTableWidget *grid, int rows, int columns);
  static void FitColumns(QTableWidget *grid);
  static void SetTitleCell(QTableWidget *grid, int column, const QString &text);
  void cboObjectChange();
  void cboOrgChange();
  void actObjectReadExecute();
  void actProcessReadExecute();
  void actObjectImportExecute();
  void actProcessImportExecute();
  void pagImportChange();

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void SetCaptions();
  std::optional<QString> ClipboardTextOrError();
  void WriteProcessTitles();
  QString ObjectDialogText(const QString &control, bool hint) const;
  QString Cell(QTableWidget *grid, int row, int column) const;
  comTObj *LiveAnchor(TfrmModel &window) const;
  void EndImport(TfrmModel &window, bool object);

  struct RunState;
  bool ImportObjects(RunState &run);
  bool ImportProcess(RunState &run);
  // The row's columns of the table, as the schema names them, with the
  // values they are written with.
  QList<QPair<QString, QVariant>> FieldValues(RunState &run, const QString &table, int row, bool skipNameAndType);
  bool WriteFields(RunState &run, const QString &table, const QString &id, int row, bool skipNameAndType);
  bool RunImport(const std::function<bool(RunState &)> &work, bool object);

  kInterchangeHost *host_;
  kInterchangeImportHost *importHost_;
  kClipboardImportHost *clipHost_;
  const TfrmEditObject *objectDialog_;
  // The window the dialog was shown over; null once it has gone.
  QPointer<TfrmModel> window_;
  QString anchorOccId_;
};
