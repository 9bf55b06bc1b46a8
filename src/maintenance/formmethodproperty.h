#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidgetItem;

// One custom property of an object type: its name and, optionally, the
// values users may pick (at most 40, unique; numbers compared as numbers
// and kept in the program locale's format). It edits nothing but its own
// outputs: the methodology form copies them into its record and its tree.
class TfrmMethodProperty : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMethodProperty(QWidget *parent = nullptr);

  // Remembers the slot node; numeric when its group node is the numeric one.
  void PrepareForProperty(QTreeWidgetItem *slot);

  // Outputs. ResultNodeText is always set; the other two only mean
  // something when Saved().
  QString ResultNodeText;
  QString PropertyName;
  QString ValueListText;
  bool Saved() const { return saved_; }
  bool Numeric() const { return numeric_; }

  // Handlers (public for the methodology form's tests).
  void FormActivate();
  void actListAddExecute();
  void actListDelExecute();
  void actListUpExecute();
  void actListDownExecute();
  void actListSortExecute();
  void actListInvertExecute();
  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();

  QLineEdit *edtName = nullptr;
  QLineEdit *edtAdd = nullptr;
  QListWidget *lstList = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void SetTexts();
  bool ListHasText(const QString &text) const;
  bool ListHasNumber(qint64 raw) const;
  void SortTextList();
  void SortNumberList();
  void InvertList();
  void Message(const QString &text);

  QTreeWidgetItem *slot_ = nullptr;
  QString openingText_;
  QString definition_;
  bool numeric_ = false;
  bool saved_ = false;
  QAction *actSave_ = nullptr;
  QAction *actClose_ = nullptr;
};
