#pragma once
#include <cstdint>

#include "formreportframe.h"

class QComboBox;
class QRadioButton;

// The consolidated FAD report: one row per activity occurrence of the
// scope's process models, the objects the scope's allocation diagrams join
// to it (one column per connector type), and the activity model's place in
// the repository tree.
class TfrmReportFADs : public TfrmReportFrame {
  Q_OBJECT
 public:
  TfrmReportFADs(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, kAdoQuery *ruleQuery,
                 const kClassMethodology *methodology, kReportScopeHost *host, QWidget *parent = nullptr);

  // 11, 16, 17 and 130 to 135: the BPMN tasks do not count.
  static bool IsActivityType(std::uint8_t objectType);
  // The heading colour of a connector-type column (0x00BBGGRR).
  int GetConnectorColumnColor(kAdoQuery &query, int connectorType) const;
  // Tests make the row cap small.
  void SetRowCapForTest(int rows) { rowCap_ = rows; }

  QRadioButton *ckbAutofitNo = nullptr;
  QRadioButton *ckbAutofitSimple = nullptr;
  QRadioButton *ckbAutofitLimited = nullptr;
  QComboBox *cboMinColSize = nullptr;
  QComboBox *cboMaxColSize = nullptr;

  // Generates the workbook for the scope and the width options.
  bool BuildReport() override;

 private:
  kAdoQuery *ruleQuery_;
  int rowCap_ = 48000;
};
