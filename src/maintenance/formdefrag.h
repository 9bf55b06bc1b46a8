#pragma once
#include <QString>

#include "projecttoolform.h"

class QLabel;
class QProgressBar;
class QTimer;
class kAdoQuery;

// Runs one defragmentation of a project (kClassDefrag) and shows what the
// last pass found and moved. The run is one transaction: a failure leaves
// every row as it was and the form says why in place of the counts. It
// starts by itself when shown and closes only with OK once it has ended.
class TfrmDefrag : public kProjectToolForm {
  Q_OBJECT
 public:
  explicit TfrmDefrag(kProjectToolsHost *host, QWidget *parent = nullptr);

  void SetSource(kAdoQuery *query, const QString &databaseId);
  void ApplySkinColors(const SkinDialogColors &colors);

  // The run, as the timer's tick does it.
  void Execute();
  // The defragmenter's answer: no fragment left unmoved.
  bool Completed() const { return completed_; }
  bool Failed() const { return !failure_.isEmpty(); }
  const QString &FailureText() const { return failure_; }
  int Passes() const { return passes_; }

  // For tests: what the panels show.
  QString NameText() const;
  QString ProcessedText() const;
  QString TotalText() const;
  bool ZeroPanelShown() const;
  QString ZeroText() const;
  QString MessageText() const;
  const QProgressBar *ExecutionBar() const { return barExecution; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void SetTexts();
  void FormActivate();
  void tmrExecutionTimer();

  kAdoQuery *query_ = nullptr;
  QString databaseId_;
  bool completed_ = false;
  int passes_ = 0;
  QString failure_;

  QWidget *pnlProject = nullptr;
  QLabel *pnlProjectCaption = nullptr;
  QLabel *pnlName = nullptr;
  QWidget *pnlFragments = nullptr;
  QLabel *pnlFragmentsCaption = nullptr;
  QLabel *pnlQuant_Processed = nullptr;
  QLabel *pnlQuant_Aux = nullptr;
  QLabel *pnlQuant_Total = nullptr;
  QWidget *pnlQuant_Progress = nullptr;
  QProgressBar *barExecution = nullptr;
  QLabel *pnlQuant_Zero = nullptr;
};
