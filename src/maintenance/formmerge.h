#pragma once
#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

#include "kclassfileimport.h"
#include "skindialogcolors.h"

class QAction;
class QLabel;
class QProgressBar;
class QToolButton;
class kAdoQuery;
class kClassFile;
class kMergeHost;
struct kBackupSelection;

// Copies a project, a group or a model into another project, or moves a
// model to another group or under another parent model of its project, as
// a drop in the explorer asks. The form shows source and target, waits for
// "CONFIRMAR" (F2) or "CANCELAR" (Esc), runs with two bars and closes.
//
// Copies write the source rows to a private temporary backup file outside
// the program's folder and restore it into the target project in merge
// mode (one transaction); the file goes whatever happens. Each move is one
// transaction. A failure of any kind leaves the repository as it was, says
// why and reports false. The right to merge and the right to change the
// project written are checked again before anything is written.
class TfrmMerge : public QDialog {
  Q_OBJECT
 public:
  enum Mode : unsigned char {
    kNone = 0,
    kCopyProject = 11,
    kCopyGroup = 12,
    kCopyModel = 13,
    kMoveToGroup = 21,
    kMoveUnderParent = 22
  };

  explicit TfrmMerge(kMergeHost &host, QWidget *parent = nullptr);

  bool PrepareCopyProject(const QString &sourceDatabaseId, const QString &targetDatabaseId);
  bool PrepareCopyGroup(const QString &groupId, const QString &targetDatabaseId);
  bool PrepareCopyModel(const QString &modelId, const QString &targetDatabaseId);
  bool PrepareMoveModelToGroup(const QString &modelId, const QString &targetGroupId);
  bool PrepareMoveModelUnderParent(const QString &modelId, const QString &targetGroupId,
                                   const QString &parentModelId, const QString &ownerObjectId,
                                   unsigned char ownerObjectType);
  void ApplySkinColors(const SkinDialogColors &colors);

  void actYesExecute();
  void actNoExecute();

  // Written by the caller before the form is shown.
  QString SourceName;
  QString TargetName;
  // Read by the caller after the form closed: the done flag and what it
  // changed. MovedAllocModelID is the owner's allocation model that a move
  // under a parent brought along ("" when none).
  bool Succeeded = false;
  QString MovedAllocModelID;
  // After a copy that was written but differs from its source: what did
  // not arrive as read (the form showed it); "" after a whole copy.
  QString Differences;
  unsigned char MergeMode() const { return mode_; }
  const QString &TargetDatabaseID() const { return targetDatabaseId_; }
  const QString &ModelID() const { return modelId_; }
  const QString &TargetGroupID() const { return targetGroupId_; }
  const QString &ParentModelID() const { return parentModelId_; }
  // Why the last run failed; "" after a success or a cancel.
  const QString &FailureText() const { return failure_; }

  // For tests and the main window: forces a mode (an invalid one included).
  void SetModeForTests(unsigned char mode) { mode_ = mode; }
  // Which rows a copy of the group or the model takes.
  bool CollectGroupCopy(kAdoQuery &query, const QString &groupId, kBackupSelection &selection,
                        QString &databaseId);
  bool CollectModelCopy(kAdoQuery &query, const QString &modelId, kBackupSelection &selection,
                        QString &databaseId);
  // The folder the last copy wrote its temporary file in ("" before one).
  const QString &LastTemporaryFolder() const { return lastTemporaryFolder_; }

  QLabel *pnlTop = nullptr;
  QLabel *pnlSource_Title = nullptr;
  QLabel *pnlSource_Name = nullptr;
  QLabel *pnlSource_Reading = nullptr;
  QWidget *pnlSource_Progress = nullptr;
  QProgressBar *barSource = nullptr;
  QLabel *pnlTarget_Title = nullptr;
  QLabel *pnlTarget_Name = nullptr;
  QLabel *pnlTarget_Writing = nullptr;
  QWidget *pnlTarget_Progress = nullptr;
  QProgressBar *barTarget = nullptr;
  QWidget *pnlBottom_Confirm = nullptr;
  QWidget *pnlBottom_Message = nullptr;
  QAction *actYes = nullptr;
  QAction *actNo = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void SetTexts();
  void FormActivate();
  void ShowRunningLayout();
  bool Execute();
  bool Fail(const QString &text);
  bool CheckRights(const QString &projectId);
  bool CopyIntoProject();
  bool WriteGroupBackup(kClassFile &file, kAdoQuery &query, const QString &path, const QString &groupId,
                        kBackupTexts *texts);
  bool WriteModelBackup(kClassFile &file, kAdoQuery &query, const QString &path, const QString &modelId,
                        kBackupTexts *texts);
  bool CollectModelContents(kAdoQuery &query, const QStringList &modelIds, kBackupSelection &selection);
  bool CollectAncestorModels(kAdoQuery &query, const QString &modelId, kBackupSelection &selection);
  bool CheckProjectTree(kAdoQuery &query, const QString &databaseId);
  bool TreeFault(const QString &text);
  bool CollectOwnerAllocModel(kAdoQuery &query, const QString &modelId, QStringList &models);
  bool MoveModelToGroup(kAdoQuery &query);
  bool MoveModelUnderParent(kAdoQuery &query);
  bool CheckMoveScope(kAdoQuery &query, QString &projectId);
  void Step(QProgressBar *bar, int percent);

  kMergeHost &host_;
  kClassFileImport reader_;
  unsigned char mode_ = kNone;
  QString sourceDatabaseId_, sourceGroupId_, modelId_;
  QString targetDatabaseId_, targetGroupId_, parentModelId_, ownerObjectId_;
  unsigned char ownerObjectType_ = 0;
  QString failure_;
  // The source's model tree has a missing parent or a loop: nothing copied.
  bool treeFault_ = false;
  QString lastTemporaryFolder_;
  // Definitions a copy already takes.
  QSet<QString> seenObjects_, seenConnectors_;
  // Title, source title, target title, reading and writing text per mode.
  std::array<std::array<QString, 5>, 5> texts_{};

  QWidget *pnlForm = nullptr;
  QWidget *pnlSource_Main = nullptr;
  QWidget *pnlTarget_Main = nullptr;
  QLabel *pnlConfirm = nullptr;
  QLabel *pnlMessage = nullptr;
  QToolButton *btnYes = nullptr;
  QToolButton *btnNo = nullptr;
};
