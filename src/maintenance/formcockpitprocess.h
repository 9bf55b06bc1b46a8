#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "kclasszorvdatabase.h"

class QAction;
class QCheckBox;
class QFrame;
class kAdoConnection;
class kAdoQuery;

// The methodology cockpit: one screen of check boxes that switch parts of
// the methodology off (process model types, BPMN and EPC options, additional
// dimensions, object types of three dimensions) and set, per dimension,
// whether its objects may be created inside process models. Each box stands
// for a fixed set of codes; its state is read from the rule tables when the
// form is shown, and saving turns every switched-off box into deletions or
// updates of rule rows, all in one transaction. A box that reads off is
// disabled: nothing switched off comes back here, except the forced-creation
// boxes, which work both ways. The methodology in memory is left to the
// opener.
class TfrmCockpitProcess : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCockpitProcess(QWidget *parent = nullptr);
  ~TfrmCockpitProcess() override;

  // The repository connection and the query every statement runs on.
  bool AttachConnection(kAdoConnection *connection, kAdoQuery *query);

  // True once a save succeeded during the showing; read by the opener.
  bool ChangesSaved = false;
  // The checked state of the 99 boxes as last loaded, in box order.
  std::vector<bool> LoadedStates;

  void SetTexts();
  void FormShow();
  void LoadState();
  void TakeSnapshot();
  bool HasChanges() const;
  bool CanCreateDimensionObjects(int dimensionType);
  // One transaction: false (told, every rule row as before) when a
  // statement failed.
  bool ApplyChanges();
  bool ApplyForcedCreation();

  void ckbModelVACClick();
  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();

  // Opens a help topic; tests replace it.
  std::function<void(int)> HelpOpener;

  // A box or panel by its name; null when there is none.
  QCheckBox *Box(const QString &name) const;
  QFrame *Panel(const QString &name) const;
  int BoxCount() const { return int(boxes_.size()); }

  kClassZorvDatabase Database;
  QAction *actSave = nullptr;
  QAction *actClose = nullptr;
  QAction *actHelp = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void BuildControls();
  // Sets a box without firing its click handler.
  void SetChecked(QCheckBox *box, bool checked);
  bool Checked(const char *name) const;
  bool Enabled(const char *name) const;

  std::vector<QCheckBox *> boxes_;  // in the order of LoadedStates
  std::vector<QFrame *> panels_;
};
