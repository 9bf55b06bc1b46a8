#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "reportcolumncatalogue.h"

// The choices of the report assistant that its report texts are built from.
struct kWizardChoices {
  int ScopeCode = 1;  // 1 project, 2 group, 3 single model, 4 model and below
  QString ProjectID;
  QString GroupID;
  QString ModelID;
  QString ProjectName;
  QString GroupName;
  QString ModelName;
  QStringList ModelSubtreeIds;  // the model and every model below it
  std::vector<kReportColumn> Columns;  // the ticked columns, in list order
  bool Distinct = false;
  std::vector<int> TickedModelTypes;
  int ModelTypeCount = 0;
  std::vector<int> TickedTypes;  // object or relationship types
  int TypeCount = 0;
  QString SingleObjectID;  // object reports only; empty for none
  // The models the signed-in user may see, when the views do not list every
  // model; unset with full access.
  std::optional<QStringList> ViewableModelIds;
  unsigned char Dialect = 5;
};

// The five texts the report viewer composes its statement from.
struct kWizardReportTexts {
  QString Title;
  QString Columns;
  QString Tables;
  QString Condition;
  QString Order;
};

namespace wizardreport {

// The quoted, comma-separated ids for an IN list; never an empty list.
QString QuotedIdList(const QStringList &ids);
// The columns and order of the ticked columns: aliases reduced to letters,
// digits and "_", unique within the list and quoted for the dialect.
void BuildColumnsAndOrder(const kWizardChoices &choices, QString &columns, QString &order);

kWizardReportTexts BuildObjectReport(const kWizardChoices &choices);
kWizardReportTexts BuildRelationshipReport(const kWizardChoices &choices);

// "SELECT ... FROM ... WHERE (...) ORDER BY ...", as the viewer composes it.
QString ComposeStatement(const kWizardReportTexts &texts);

}  // namespace wizardreport
