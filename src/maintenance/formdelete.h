#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

#include "skindialogcolors.h"

class QLabel;
class QProgressBar;
class QTimer;
class kAdoQuery;

// Deletes a project, a group, or a model with its sub-levels, with
// everything that belongs to them. A run marks the rows that go, then
// deletes the marked rows table by table in batches of 40 keys, showing a
// counter and a bar per table. Marking and deleting are one transaction: a
// failure anywhere rolls everything back, so no row is lost or left marked.
// Definitions still used outside the scope stay; nothing of another
// project is deleted. The form has no button: it runs when shown and
// closes itself; the caller reads Succeeded().
class TfrmDelete : public QDialog {
  Q_OBJECT
 public:
  // The six tables, in the order of the counter rows.
  enum Table { TblGroup = 0, TblModel, TblObjDef, TblObjOcc, TblCxnDef, TblCxnOcc, TableCount };

  explicit TfrmDelete(QWidget *parent = nullptr);

  // first: marking, selections and single deletes; second: batch deletes.
  // Both on the same connection; not owned.
  void SetQueries(kAdoQuery *first, kAdoQuery *second);
  bool PrepareProject(const QString &databaseId);
  bool PrepareGroup(const QString &groupId);
  // The model chosen in the explorer and the ids of its sub-levels.
  bool PrepareModel(const QString &modelId, const QStringList &subLevelIds);
  // An object's detail or allocation model: the ids hold the model itself
  // and its sub-levels.
  bool PrepareObjectModel(const QString &modelId, const QStringList &modelIds);
  void ApplySkinColors(const SkinDialogColors &colors);

  bool Ready() const { return ready_; }
  bool Succeeded() const { return succeeded_; }
  // Why the last run failed; empty after a success.
  const QString &FailureText() const { return failure_; }

  // The whole run, as the timer's tick does it (the form is closed after).
  void Execute();

  // For tests: what the counters show, the bars, the title and step line.
  QString CounterText(Table table) const;
  const QProgressBar *TableBar(Table table) const { return bars_[size_t(table)]; }
  const QProgressBar *ExecutionBar() const { return barExecution; }
  QString TitleText() const;
  QString StepText() const;
  // Keys per delete statement.
  static constexpr int kBatchSize = 40;

 protected:
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  struct Failure {
    QString text;
  };

  void SetTexts();
  void FormActivate();
  void tmrExecutionTimer();
  bool RunMode();
  void DeleteProject();
  void DeleteGroup();
  void DeleteModels();

  // Marking (formdelete_marking.cpp); each throws Failure when a
  // statement fails.
  void MakeMarker();
  void MarkProject();
  void MarkGroup();
  void MarkModels();
  int MarkModelContents(bool projectForm, bool keepShared);
  int MarkGroupRows(bool projectForm);
  int MarkModelRows(bool projectForm);
  int MarkObjectOccRows();
  int MarkConnectorOccRows();
  int MarkObjectRows(bool projectForm);
  int MarkConnectorRows(bool projectForm);
  void KeepSharedDefinitions();
  void UnlinkDetailModels();
  QString ScopeProjectId();

  void DeleteUserViews();
  void DeleteMarkedRows(const QString &table, const QString &key, const QString &markCondition,
                        const QVariantList &markValues, Table bar);
  int DeleteRows(const QString &table, const QString &where, const QVariantList &values);
  int UpdateRows(const QString &sql, const QVariantList &values);
  void ShowStep(const QString &text);
  void ShowCount(Table table, qint64 number);
  void ShowTitle(const QString &title);

  QString GuidMark() const { return QStringLiteral("CreationGUID = ?"); }
  QString PointsMark() const { return QStringLiteral("QuantPoints = ?"); }

  kAdoQuery *first_ = nullptr;
  kAdoQuery *second_ = nullptr;
  QString databaseId_, groupId_, modelId_;
  QStringList modelIds_;
  QString scopeProject_;
  int mode_ = 0;
  bool ready_ = false;
  bool succeeded_ = false;
  QString failure_;

 public:
  // The marker of the current run.
  QString MarkerGuid;
  int MarkerNumber = 0;

 private:
  QString titleProject_, titleGroup_, titleModelTree_, titleModelSingle_;

  QWidget *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QWidget *pnlBottom = nullptr;
  QLabel *pnlMessage = nullptr;
  QWidget *pnlContents = nullptr;
  QWidget *pnlExecution = nullptr;
  QProgressBar *barExecution = nullptr;
  QTimer *tmrExecution = nullptr;
  std::array<QLabel *, TableCount> titles_{};
  std::array<QWidget *, TableCount> valuePanels_{};
  std::array<QLabel *, TableCount> values_{};
  std::array<QWidget *, TableCount> progressPanels_{};
  std::array<QProgressBar *, TableCount> bars_{};
};
