#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "currency.h"
#include "kdbmidas_functions_properties.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class comTCxn;
class kAdoQuery;
class kClassMethodology;
class kDialogConnection;

// The relationship properties dialog: text, identifier, description, the one
// value the end types call for (quantity, FTE or probability), text position
// and the break of the line. It reads the rows at preparation, writes only
// the changed columns of the definition and the occurrence in one
// transaction, and updates the connector control. Created once by the main
// window; the caller reads VisibleChange() after it closes.
class TfrmEditConnector : public QDialog {
  Q_OBJECT
 public:
  TfrmEditConnector(kAdoQuery &query, const kClassMethodology &methodology, kDialogConnection *connection,
                    QWidget *parent = nullptr);

  // Reads the connector's rows and fills the dialog; false (the dialog is
  // not shown) when the connection check fails or the definition is not
  // exactly one row.
  bool PrepareForConnector(comTCxn &connector, bool editable);
  void ApplySkinColors(const std::array<QColor, 10> &colors);
  // True after a save that changed the text, its position, the break or
  // the description (what the model shows).
  bool VisibleChange() const { return visibleChange_; }
  bool Prepared() const { return prepared_; }
  // Index of the value the end types call for: 0 quantity, 1 FTE,
  // 2 probability; -1 none.
  int AdditionalIndex() const { return additional_; }
  int BreakMaximum() const { return breakMaximum_; }

  // Each showing: centred, the text field emptied for a default name or
  // selected, the break edit following the path type.
  void FormActivate();

  QFrame *pnlForm = nullptr;
  QFrame *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr;
  QToolButton *btnClose = nullptr;
  QToolButton *btnSave = nullptr;
  QToolButton *btnHelp = nullptr;
  QFrame *pnlMain = nullptr;
  QFrame *pnlReadOnly = nullptr;
  QLabel *lblOrigin = nullptr;
  QLabel *lblType = nullptr;
  QLabel *lblDestiny = nullptr;
  QLabel *pnlNameOrigin = nullptr;
  QLabel *pnlNameCxn = nullptr;
  QLabel *pnlNameDestiny = nullptr;
  QFrame *pnlInput = nullptr;
  QLabel *lblName = nullptr;
  QPlainTextEdit *edtName = nullptr;
  QLabel *lblNamePosition = nullptr;
  QComboBox *cboNamePosition = nullptr;
  QToolButton *btnPasteType = nullptr;
  QLabel *lblBreakPath = nullptr;
  QLineEdit *edtBreakPath = nullptr;
  QLabel *lblIdentifier = nullptr;
  QLineEdit *edtIdentifier = nullptr;
  QLabel *lblDescription = nullptr;
  QPlainTextEdit *edtDescription = nullptr;
  QLabel *lblAdditional = nullptr;
  std::array<QLineEdit *, 3> edtFreeValue{};
  QAction *actSave = nullptr;
  QAction *actClose = nullptr;
  QAction *actHelp = nullptr;
  QAction *actPasteType = nullptr;

 public Q_SLOTS:
  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();
  void actPasteTypeExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormCreate();
  void SetCaptions();
  void ShowValues();
  void ColorNamePanel(QLabel *panel, std::int32_t color);
  // Reads the visible value edit; false when the value is refused (the
  // message was shown, the edit emptied and focused).
  bool ReadAdditionalValue(std::array<Currency, 3> &values);
  QString CleanedName() const;

  kAdoQuery &query_;
  const kClassMethodology &methodology_;
  kDialogConnection *connection_ = nullptr;
  comTCxn *connector_ = nullptr;
  bool editable_ = true;
  bool prepared_ = false;
  bool visibleChange_ = false;
  int additional_ = -1;
  int breakMaximum_ = 100;
  QString connectorId_;
  SqlConnectorProperties loaded_;
  QString itemPrefix_ = QStringLiteral("  ");
};
