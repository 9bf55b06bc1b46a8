#pragma once
#include <QDialog>

#include "explorerbuilder.h"
#include "skindialogcolors.h"

class QLabel;
class QProgressBar;
class QFrame;

// "Please wait" window of the explorer builder: two progress bars (rows
// read, models placed) and the group and model counts while a project's
// models load. It is shown beside the load, not modally: the load runs on
// the window's thread and pumps the window's paint events.
class TfrmProjectTree : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmProjectTree(QWidget *parent = nullptr);

  // The builder with its progress reported on this form.
  kExplorerBuilder &Builder() { return builder_; }
  void Prepare(kAdoQuery *query, QTreeWidget *tree, const QString &userId, QTreeWidgetItem *projectNode);
  // Loads ProjectNode's groups and models with the form shown meanwhile.
  bool RunLoadProjectNode();
  void ApplySkinColors(const SkinDialogColors &colors);

  QFrame *pnlForm = nullptr;
  QFrame *pnlContents = nullptr;
  QFrame *pnlBottom = nullptr;
  QLabel *pnlTop = nullptr;
  QLabel *pnlMessage = nullptr;
  QLabel *pnlReading_Title = nullptr;
  QProgressBar *barReading = nullptr;
  QLabel *pnlWriting_Title = nullptr;
  QProgressBar *barWriting = nullptr;
  QLabel *pnlGroups_Text = nullptr;
  QLabel *valGroups = nullptr;
  QLabel *pnlModels_Text = nullptr;
  QLabel *valModels = nullptr;

 private:
  kExplorerBuilder builder_;
};
