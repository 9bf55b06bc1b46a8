#pragma once
#include <QDateTime>
#include <QString>

// One report's definition as text parts, assembled into one SELECT on
// demand (built at most once until a part changes).
class kClassBIQuery {
 public:
  kClassBIQuery();
  void Reset();
  void SetSelect(const QString &text);
  void SetFrom(const QString &text);
  void SetWhere(const QString &text);
  void SetGroupBy(const QString &text);
  void SetOrderBy(const QString &text);
  bool Build();
  QString GetSql();

  QString Title;
  QString Select;
  QString AlternativeSelect;
  QString From;
  QString Condition1;
  QString Condition2;
  QString Condition3;
  QString DateColumn;
  QString Having;
  QString GroupBy;
  QString OrderBy;
  QDateTime RangeEnd;
  QDateTime RangeStart;
  QString Statement;
  bool UseAlternative = false;
  bool Built = false;
  // Counts the assemblies, for tests of the build-once rule.
  int Builds = 0;
};
