#pragma once
#include "formreportframe.h"
#include "kclassrisk.h"

class QPushButton;
class kRiskReportHost;

// The risk cross-reference workbook of the current project, and the work
// table dbReportRisk for the administrator profile. Shares the FAD form's
// folder and help topic.
class TfrmReportRiscs : public TfrmReportFrame {
  Q_OBJECT
 public:
  TfrmReportRiscs(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, const kClassMethodology *methodology,
                  kRiskReportHost *host, QWidget *parent = nullptr);

  // False, with nothing stored, for an empty project id.
  bool SetProject(const QString &projectId);
  void FormActivate();
  // "Create table", "Drop table", "Export".
  void Button1Click();
  void Button2Click();
  void Button3Click();

  const kClassRisk &Engine() const { return risk_; }

  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *Button3 = nullptr;

  // Builds the report and writes its workbook.
  bool BuildReport() override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  // The work-table buttons act only for the administrator profile.
  bool MayUseTable();

  kRiskReportHost *riskHost_;
  kClassRisk risk_;
};
