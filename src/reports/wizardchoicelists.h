#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

class kAdoQuery;

// The scope the report assistant lists its choices from, with its values
// kept apart from the SQL text so that they are bound.
struct kWizardScope {
  enum Kind { Project, Group, ModelSingle, ModelList };
  Kind kind = Project;
  QString ProjectID;
  QString GroupID;
  QString ModelID;
  QStringList ModelSubtreeIds;
  // Set when the signed-in user's views do not list every model.
  std::optional<QStringList> ViewableModelIds;
};

struct kWizardChoice {
  int Code = 0;
  QString Text;
};

struct kWizardObjectChoice {
  QString ObjectID;
  QString Name;
};

namespace wizardchoices {

// The condition on MOL for the scope (S, plus the view restriction) and its
// bound values, appended to values.
QString ScopeCondition(const kWizardScope &scope, QVariantList &values);

// Each loader fills out in the program locale's order of the texts and
// returns true; on a failed query out holds what was read before (nothing
// when the query did not open) and the result is false.
bool LoadModelTypes(kAdoQuery &query, const kWizardScope &scope, std::vector<kWizardChoice> &out);
bool LoadObjectTypes(kAdoQuery &query, const kWizardScope &scope, const std::vector<int> &modelTypes,
                     std::vector<kWizardChoice> &out);
bool LoadRelationshipTypes(kAdoQuery &query, const kWizardScope &scope, const std::vector<int> &modelTypes,
                           std::vector<kWizardChoice> &out);
bool LoadObjectsOfType(kAdoQuery &query, const kWizardScope &scope, const std::vector<int> &modelTypes,
                       int objectType, std::vector<kWizardObjectChoice> &out);

// The hint of every relationship type of the repository, from one query:
// "  Origem:\r\n   - X   \r\n\r\n  Destino:\r\n   - Y   \r\n". A type
// without connectors gets the headings alone.
std::map<int, QString> LoadRelationshipTypeHints(kAdoQuery &query);
QString EmptyRelationshipTypeHint();

// Sorts by the program locale's collator (accents and case as users expect).
void SortForUser(std::vector<kWizardChoice> &choices);

}  // namespace wizardchoices
