#pragma once
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "projecttreehost.h"
#include "skindialogcolors.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The columns a rename changes, and the node's new text ("" when the name stays).
struct kNodeUpdate {
  QList<QPair<QString, QVariant>> Columns;
  QString NewNodeText;
};

// The skeleton of the project, group and model dialogs: a name, a
// description, save and close; create or rename mode.
class kEditNodeDialog : public QDialog {
  Q_OBJECT
 public:
  kEditNodeDialog(kProjectTreeHost *host, QWidget *parent = nullptr);

  // Prepares create or rename mode; the caller shows the dialog modally
  // only when true.
  bool PrepareForNode(const kExplorerNodeRef &node, bool editable, bool create);
  void ApplySkinColors(const SkinDialogColors &colors);

  bool Created() const { return created_; }
  bool Saved() const { return saved_; }
  // The name as typed, uncleaned.
  QString TypedName() const;
  // The name as the row holds it after a create or save (quotes dropped,
  // made unique); before that, the name loaded.
  QString StoredName() const { return storedName_; }
  // The id of the row worked on (a new one after a create, "0" after a
  // failed create of a model).
  virtual QString RowId() const = 0;

  // The save command, as the button, Enter or F2 run it.
  void actSaveExecute();
  void actCloseExecute();

  QLineEdit *NameEdit() const { return edtName; }
  QPlainTextEdit *DescriptionEdit() const { return edtDescription; }

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

  virtual QString CreateTitle() const = 0;
  virtual QString EditTitle() const = 0;
  virtual int HelpTopic() const = 0;
  virtual bool PrepareCreate(const kExplorerNodeRef &node) = 0;
  virtual bool PrepareRename(const kExplorerNodeRef &node) = 0;
  // Both set the created or saved flag and answer whether the dialog closes.
  virtual bool CreateRow() = 0;
  virtual bool SaveChanges() = 0;
  virtual bool ClearsStatusOnClose() const { return false; }

  QString CleanName() const;
  QString CleanDescription() const;
  // The SET columns of a rename: the name when it changed (made unique in
  // the scope), the description when it changed. newNodeText gets the new name.
  void BuildUpdateList(const QString &scope, const QVariantList &scopeValues, kNodeUpdate &update);
  // Runs the update with the change stamps; rows changed, -1 on failure.
  int RunUpdate(const QString &table, const QString &keyColumn, const QString &id, const kNodeUpdate &update);

  kProjectTreeHost *host_;
  bool editable_ = true;
  bool loaded_ = false;
  bool create_ = false;
  bool created_ = false;
  bool saved_ = false;
  kExplorerNodeRef node_;
  QString storedName_, storedDescription_;

  QWidget *pnlMenu = nullptr;
  QToolButton *btnClose = nullptr, *btnSave = nullptr, *btnHelp = nullptr;
  QAction *actClose = nullptr, *actSave = nullptr, *actHelp = nullptr;
  QLabel *lblName = nullptr, *lblDescription = nullptr, *lblType = nullptr;
  QLineEdit *edtName = nullptr;
  QPlainTextEdit *edtDescription = nullptr;
  QComboBox *cboType = nullptr;  // the model dialog's only
  QLabel *pnlTitle = nullptr;

  void AddTypeControls();
};
