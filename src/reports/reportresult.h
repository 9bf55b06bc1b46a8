#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "zodov_functions_convert.h"

// The rows of one report or SQL Miner statement, read whole and held for the
// grid, the chart, the printout and the exports. Field kinds come from one
// classification, so the memo rule, the chart test and the spreadsheet
// typing give the same answers on every driver.
struct kReportResult {
  QStringList names;
  std::vector<TFieldType> kinds;
  QList<QVariantList> rows;
  bool active = false;
  // The row cap cut the result short.
  bool truncated = false;

  int FieldCount() const { return int(names.size()); }
  int RecordCount() const { return active ? int(rows.size()) : 0; }
  const QVariant &Value(int row, int field) const;
  // The field as a dataset field (name, kind, value) of one row.
  DatasetField Field(int row, int field) const;
  void Clear();
  // Kinds from the repository's declared column types (a column named as a
  // table column), else from the first value that is not NULL; a text
  // column with a value longer than 255 characters is a memo.
  void Classify();
};

// The kind of a field called name holding sample (the first non-NULL
// value, or an invalid QVariant when every value is NULL).
TFieldType ClassifyReportField(const QString &name, const QVariant &sample);
bool ReportFieldIsMemo(TFieldType kind);
// Text kinds shown through the grid's text rule (memo kinds excluded).
bool ReportFieldIsText(TFieldType kind);
// The value's text as the grid and the files show it: numbers without
// grouping, dates "dd/mm/yyyy hh:nn:ss" (the time left out at midnight of a
// date kind), booleans "True"/"False", NULL as "".
QString ReportValueText(const QVariant &value, TFieldType kind);
