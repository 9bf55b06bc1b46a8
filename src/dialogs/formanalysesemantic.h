#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "ksemanticrules.h"
#include "skindialogcolors.h"

class QAction;
class QFrame;
class QLabel;
class QToolButton;
class comTObj;
class kClassMethodology;

// What the dialog needs of the main window: its current model (none when
// no model window is open) and its methodology.
class kSemanticHost {
 public:
  virtual ~kSemanticHost() = default;
  virtual kSemanticModel *CurrentModel() = 0;
  virtual const kClassMethodology *Methodology() = 0;
};

// The semantic analysis of the open model: one row per applicable rule with
// its state, the offenders' names on the message line. Every showing
// prepares the rows for the model and runs the analysis; F9 runs it again.
// Offenders stay selected in the model after the dialog closes.
class TfrmAnalyseSemantic : public QDialog {
  Q_OBJECT
 public:
  // One rule's row and how it reports.
  struct kSemanticRule {
    bool Enabled = false;
    QLabel *NumberPanel = nullptr;
    QLabel *DescriptionPanel = nullptr;
    QLabel *ResultPanel = nullptr;
    QToolButton *InfoButton = nullptr;
    int Count = 0;
    QString Names;
    bool IsAlert = false;
    bool ShowCount = true;
  };
  enum ResultState { StateNotVerified = 0, StateApproved, StateErrors, StateAlert };

  explicit TfrmAnalyseSemantic(kSemanticHost *host, QWidget *parent = nullptr);

  void ApplySkinColors(const SkinDialogColors &colors);

  // Preparation and the run, as an activation does them.
  void FormActivate();
  bool RunAnalysis();

  // The rows as shown (rule index 0 for R1).
  const kSemanticRule &Rule(int index) const { return rules_[size_t(index)]; }
  QString MessageText() const;
  ResultState RowState(int index) const { return states_[size_t(index)]; }
  static QColor StateBackground(ResultState state);
  static QColor StateText(ResultState state);

  QFrame *pnlForm = nullptr;
  QFrame *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr;
  QToolButton *btnClose = nullptr;
  QFrame *pnlBlock_1 = nullptr;
  QLabel *pnlMessage = nullptr;
  QAction *actAnalyse = nullptr;
  QAction *actClose = nullptr;

 public Q_SLOTS:
  void actAnalyseExecute();
  void actCloseExecute();
  void btnInfo_1Click();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void FormCreate();
  void LoadTexts();
  bool PrepareRules(const kSemanticFlags &flags);
  QString BuildObjectLimitHint() const;
  void SetObjectLimit();
  QString GetCountedObjectWord() const;

  bool CheckObjectsWithoutRelationship();
  bool CheckRelationshipsPerObject();
  bool CheckPathStartEnd();
  bool CheckRelationshipsPerRule();
  bool CheckRuleOpening();
  bool CheckObjectsAroundRule();
  bool CheckDefaultNames();
  bool CheckObjectCount();

  bool AddOffender(kSemanticRule &rule, comTObj *object);
  bool ShowRuleResult(const kSemanticRule &rule);
  bool ReportOffenders(int index, const std::vector<comTObj *> &offenders);
  void SetResultState(QLabel *panel, ResultState state);

  kSemanticHost *host_ = nullptr;
  kSemanticModel *model_ = nullptr;
  kSemanticElements elements_;
  std::uint8_t modelType_ = 0;
  int modelLevel_ = 0;
  std::array<QString, kSemanticRuleCount> descriptions_;
  std::array<kSemanticRule, kSemanticRuleCount> rules_;
  std::array<ResultState, kSemanticRuleCount> states_{};
  int objectLimit_ = 90;
  // Texts of the form.
  QString txtPrefix, txtNotApplicable, txtNotVerified, txtApproved, txtError, txtErrors, txtAlert, txtAlerts,
      txtAllApproved, txtHintOne, txtHintMany, txtR4Epc, txtR5Epc, txtR3InfoEpc, txtR5InfoEpc, txtR4Other,
      txtR5Other, txtR3InfoOther, txtR5InfoOther;
};
