#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kconnectortypechooser.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QToolButton;
class comTObj;
class kClassMethodology;
class kDialogConnection;

// The relationship-type chooser: the types the methodology allows between
// two objects, one to pick. Created once by the main window and kept for the
// program's life, so that its repeat memory and its history of the last
// three choices survive between connectors and model windows.
class TfrmInsertConnection : public QDialog, public kConnectorTypeChooser {
  Q_OBJECT
 public:
  TfrmInsertConnection(const kClassMethodology &methodology, kDialogConnection *connection,
                       QWidget *parent = nullptr);

  // ---- kConnectorTypeChooser
  std::uint8_t GetRepeatedConnectorType(const comTObj &origin, const comTObj &destiny) const override;
  bool PrepareForObjects(const comTObj &origin, const comTObj &destiny, std::uint8_t modelType) override;
  void AddConnectorType(std::uint8_t connectorType, bool selected) override;
  void ApplySkinColors(const std::array<QColor, 10> &colors) override;
  std::optional<std::uint8_t> ShowAndChoose() override;
  void ClearRepeat() override { repeat_ = false; }
  bool RepeatOn() const override { return repeat_; }

  // After the dialog closed: the chosen type, none when closed without one.
  std::optional<std::uint8_t> ChosenType() const { return chosen_; }
  // The offered types, in list order.
  const std::vector<std::uint8_t> &OfferedTypes() const { return offered_; }
  int PreselectedIndex() const { return preselected_; }

  // The list's height for a number of entries: it grows up to nine and
  // scrolls from ten on.
  static int ListHeightFor(int entries);
  // Places the panels below the list and sizes the form to it.
  void FitToList();
  // Each showing: centred over the parent, repeat ended, the preselected
  // entry selected, the form fitted.
  void FormActivate();

  QFrame *pnlForm = nullptr;
  QFrame *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr;
  QToolButton *btnSave = nullptr;
  QToolButton *btnClose = nullptr;
  QToolButton *btnHelp = nullptr;
  QFrame *pnlMain = nullptr;
  QFrame *pnlType = nullptr;
  QLabel *lblOrigin = nullptr;
  QLabel *lblType = nullptr;
  QLabel *lblDestiny = nullptr;
  QLabel *pnlNameOrigin = nullptr;
  QLabel *pnlNameDestiny = nullptr;
  QListWidget *lboCxnType = nullptr;
  QFrame *pnlRepeat = nullptr;
  QLabel *lblRepeat = nullptr;
  QCheckBox *ckbRepeat = nullptr;
  QLabel *txtRepeat = nullptr;
  QAction *actSave = nullptr;
  QAction *actClose = nullptr;
  QAction *actHelp = nullptr;

 public Q_SLOTS:
  void actSaveExecute();
  void actCloseExecute();
  void btnHelpClick();
  void txtRepeatClick();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormCreate();
  void SetCaptions();
  void ColorNamePanel(QLabel *panel, const comTObj &object);
  bool IsChoiceRepeated() const;

  const kClassMethodology &methodology_;
  kDialogConnection *connection_ = nullptr;
  std::optional<std::uint8_t> chosen_;
  std::vector<std::uint8_t> offered_;
  int preselected_ = 0;
  bool repeat_ = false;
  std::uint8_t modelType_ = 0;
  QString contextModelId_;
  std::uint8_t contextOrigin_ = 0;
  std::uint8_t contextDestiny_ = 0;
  std::uint8_t repeatedType_ = 0;
  struct Choice {
    QString modelId;
    std::uint8_t origin = 0;
    std::uint8_t destiny = 0;
    std::uint8_t type = 0;
  };
  // Newest first; the three distinct model ids keep the test from matching
  // before three real choices were made.
  std::array<Choice, 3> history_{{{QStringLiteral("XXX")}, {QStringLiteral("YYY")}, {QStringLiteral("ZZZ")}}};
  QString itemPrefix_ = QStringLiteral("  ");
};
