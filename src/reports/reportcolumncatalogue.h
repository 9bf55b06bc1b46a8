#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// One column the report assistant offers: the caption the user sees (and the
// alias it becomes) and its expression over the report's table aliases.
struct kReportColumn {
  QString Caption;
  QString Expression;
};

// The fixed column catalogues of the report assistant.
namespace reportcatalogue {

inline constexpr int kFirstCustomObjectColumn = 52;
inline constexpr int kCustomObjectColumnCount = 60;

// 134 object columns over GRP, MOL, MOLTYPE, OBJ, TYP, OCC; the release
// column's name follows the dialect.
std::vector<kReportColumn> ObjectColumns(unsigned char dialect = 255);
// 19 relationship columns over GRP, MOL, MOL_TYPE, CXN, TYP, ORIGIN, DESTINY,
// ORIG_TYPE, DEST_TYPE.
std::vector<kReportColumn> RelationshipColumns();

// The entries ticked by default.
std::vector<int> DefaultObjectColumns();
std::vector<int> DefaultRelationshipColumns();

// The label columns of dbObjectType behind the 60 custom object columns, in
// catalogue order (FreeText01Label ... FreeValue40Label).
QStringList CustomLabelColumns();

// The caption of a custom column given the type's label: the label itself, or
// "==== " + the default caption for a field the type does not use.
QString CustomCaption(const QString &label, const QString &defaultCaption);

}  // namespace reportcatalogue
