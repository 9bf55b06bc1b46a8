#pragma once
#include <cstdint>
#include <vector>

#include "formreportframe.h"

class QListWidget;

// The RACI (cross-reference) report: the objects of one type as columns,
// the objects of the chosen row types connected with them as rows, and in
// each cell the connector types that join the two in the scope's models.
class TfrmReportRACI : public TfrmReportFrame {
  Q_OBJECT
 public:
  TfrmReportRACI(kAdoQuery *reportQuery, kAdoQuery *lookupQuery, const kClassMethodology *methodology,
                 kReportScopeHost *host, QWidget *parent = nullptr);

  // The column types of the scope; -1 when the query failed.
  int FillColumnTypes();
  // The row types for the column type at the position; -1 on failure.
  int FillRowTypes(int position);
  void lstColObjectsClick();
  // Generates the workbook for the column type and the selected row types.
  bool BuildReport(std::uint8_t columnType);

  const std::vector<std::uint8_t> &ColumnTypeCodes() const { return columnTypes_; }
  const std::vector<std::uint8_t> &RowTypeCodes() const { return rowTypes_; }
  // Tests make the caps small.
  void SetCapsForTest(int columns, int rows) { columnCap_ = columns; rowCap_ = rows; }

  QListWidget *lstColObjects = nullptr;
  QListWidget *lstRowObjects = nullptr;

 protected:
  bool BuildReport() override;
  void ScopeChanged() override;

 private:
  void Progress(int position);

  std::vector<std::uint8_t> columnTypes_;
  std::vector<std::uint8_t> rowTypes_;
  int columnCap_ = 16000;
  int rowCap_ = 48000;
};
