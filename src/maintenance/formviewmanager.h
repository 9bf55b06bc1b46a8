/*
 * Declares a dialog whose two action handlers, one creating a view and one dropping a view, share
 * a single kClassView held by value. Configure takes the SELECT text and the three rights. The
 * view list and the drop field belong to the second half of the form, with lstViewListClick and
 * SelectAfterDrop working on the selection there.
 */
#pragma once
#include <QDialog>
#include <QString>

#include "kclassview.h"
#include "skindialogcolors.h"

// These widgets appear below only as pointers, so their names suffice; a user of the test
// accessors must include the matching Qt header before calling anything on the pointer returned.
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class kAdminToolsHost;

// The administrator's form that turns a SELECT statement into a named view
// of the repository database, or drops a view, through kClassView. Views
// run on the repository's own connection, of the kind actually open.
class TfrmViewManager : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmViewManager(kAdminToolsHost *host, QWidget *parent = nullptr);

  void Configure(const QString &select, bool mayEditSelect, bool mayCreate, bool mayDrop);
  void ApplySkinColors(const SkinDialogColors &colors);

  void actViewCreateExecute();
  void actViewDropExecute();
  void actCloseExecute();
  void lstViewListClick();

  // For tests.
  QLineEdit *ViewToCreate() const { return edtViewToCreate; }
  QPlainTextEdit *ViewSelect() const { return edtViewSelect; }
  QLineEdit *ViewToDrop() const { return edtViewToDrop; }
  QListWidget *ViewList() const { return lstViewList; }
  const kClassView &ViewLogic() const { return view_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void SetTexts();
  void FormActivate();
  void FormShow();
  bool CheckNameGiven(QLineEdit *edit);
  void SelectAfterDrop();
  bool Allowed();

  kAdminToolsHost *host_ = nullptr;
  // Held by value, which is why kclassview.h is included in full above while the host class is
  // only named.
  kClassView view_;
  QString select_;
  // Until other code sets them, all three rights stand as granted and the list as unavailable.
  bool mayCreate_ = true, mayEditSelect_ = true, listAvailable_ = false, mayDrop_ = true;
  int selectedIndex_ = 0;

  QWidget *pnlForm = nullptr;
  QLabel *lblFormTitle = nullptr;
  QWidget *pnlBlock_1 = nullptr;
  QLabel *pnlTitle_1 = nullptr;
  QLabel *txtPanel_11 = nullptr;
  QLineEdit *edtViewToCreate = nullptr;
  QLabel *txtPanel_12 = nullptr;
  QPlainTextEdit *edtViewSelect = nullptr;
  QWidget *pnlBlock_2 = nullptr;
  QLabel *pnlTitle_2 = nullptr;
  QLabel *txtPanel_21 = nullptr;
  QLineEdit *edtViewToDrop = nullptr;
  QLabel *txtPanel_22 = nullptr;
  QListWidget *lstViewList = nullptr;
  QAction *actViewCreate = nullptr;
  QAction *actViewDrop = nullptr;
  QAction *actClose = nullptr;
  QToolButton *btnCreatePanel = nullptr;
  QToolButton *btnDropPanel = nullptr;
  QToolButton *btnClose = nullptr;
};
