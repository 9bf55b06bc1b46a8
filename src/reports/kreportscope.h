#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class kAdoQuery;
class kFindModelFilter;

// The models a cross-reference report reads: the whole project, the models
// of one group, a model with the models below it, or one model. The scope
// is a value (kind and ids), never an SQL text, so every id reaches SQL as
// a bound value.
struct kReportScope {
  enum Kind { Project, Group, ModelList, ModelSingle };
  Kind kind = Project;
  QString projectId;
  QString groupId;
  QString modelId;
  QStringList subtree;  // ModelList: the model and the models below it
  // When set and it does not list every model, only the models it lists
  // count.
  const kFindModelFilter *filter = nullptr;
};

// The condition "<column> IN (…)" for the scope's models, with its values
// appended to binds in order. Under a view filter the scope's models are
// read first (on the lookup query) and only the listed ones are named.
// False when the lookup failed.
bool ReportScopeCondition(kAdoQuery &lookup, const kReportScope &scope, const QString &column, QString &sql,
                          QVariantList &binds);
