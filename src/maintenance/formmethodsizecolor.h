#pragma once
#include <QDialog>
#include <functional>
#include <optional>

#include "methodologytree.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The characteristics of one object type: default name, size (snapped to
// 16, 10 to 9999), colours (the header colour for pools and lanes only),
// the name and drawing flags, the object dialog's tabs and the Visio
// stencil names. Save writes straight into the record it was prepared with;
// the methodology form writes the repository later.
class TfrmMethodSizeColor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMethodSizeColor(QWidget *parent = nullptr);

  // Loads the record. True; false without a record.
  bool PrepareForObjectType(_ObjTypeData *record);
  bool Saved() const { return saved_; }
  bool ColorsChanged() const { return colorsChanged_; }
  bool HasHeader() const { return hasHeader_; }

  // The colour picker: the colour preset, the chosen one or empty when
  // cancelled. Tests replace it; none restores the dialogs.
  using ColorPicker = std::function<std::optional<int>(int preset, QWidget *parent)>;
  static void SetColorPicker(ColorPicker picker);
  // The installed picker, for the methodology form's other colour choices.
  static std::optional<int> PickColor(int preset, QWidget *parent);

  // Handlers (public for the methodology form's tests).
  bool ValidateInput();
  void actSaveExecute();
  void actCloseExecute();
  void PickObjectColor();
  void PickBorderColor();
  void PickHeaderColor();

  QPlainTextEdit *edtName = nullptr;
  QLineEdit *edtWidth = nullptr;
  QLineEdit *edtHeight = nullptr;
  QPushButton *pnlObjectColor = nullptr;
  QPushButton *pnlBorderColor = nullptr;
  QPushButton *pnlHeaderColor = nullptr;
  std::array<QCheckBox *, 8> Flags{};  // in the record's order
  QLineEdit *edtVisioStencil = nullptr;
  QLineEdit *edtVisioAlternative = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool ValidateSize(QLineEdit *edit, const QString &invalid, const QString &minimum, const QString &maximum);
  void ShowColor(QPushButton *panel, int color);
  bool Refuse(QWidget *field, const QString &text);

  _ObjTypeData *record_ = nullptr;
  bool hasHeader_ = false;
  int objectColor_ = 0, headerColor_ = 0, borderColor_ = 0;
  bool saved_ = false;
  bool colorsChanged_ = false;
  bool validating_ = false;
};

// Flag labels in the record's order (also the tree's).
extern const std::array<const char *, 8> kMethodFlagLabels;
