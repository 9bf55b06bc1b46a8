#pragma once
#include <QList>
#include <QLocale>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <vector>

class QLineEdit;
class kAdoQuery;
class kFindResultModel;

// A statement of the search: the SQL text with "?" for every id and the ids
// in their order. Nothing typed ever reaches the text: the search text is
// compared in memory.
struct kFindStatement {
  QString Sql;
  QVariantList Values;
};

// One occurrence read from the search statement.
struct kFindRow {
  QString Name, Type, ModelName, ModelId, OccurrenceId, MatchText;
};

// Which models the signed-in user sees in the explorer; rows of other
// models are left out of the results and of the type list.
class kFindModelFilter {
 public:
  virtual ~kFindModelFilter() = default;
  // True when the user sees every model (nothing to filter).
  virtual bool ListsEveryModel() const = 0;
  virtual bool IsModelListed(const QString &databaseId, const QString &groupId, const QString &modelId) const = 0;
};

// The search logic behind the find dialog: the scope's statements, the
// filters, the text test on search keys and the id tables of the result
// rows. It does not own the query, the text box or the result grid.
class kClassEditFind {
 public:
  enum ScopeKind { ScopeNone = 0, ScopeProject, ScopeGroup, ScopeModel, ScopeModelList };
  enum TextPosition { TextBegins = 0, TextContains, TextEnds, TextInDescription };
  // More hits than this are not shown.
  static constexpr int kResultLimit = 3000;

  bool Attach(kAdoQuery *query, QLineEdit *filterText, kFindResultModel *grid);
  bool InitResultGrid();
  bool ClearResultRows(int firstRow);

  // Kinds 1 to 3 take one id (project, group, model); kind 4 the model and
  // the models below it. An empty id leaves no scope (kind 0); true for
  // kinds 1 to 4, false for any other.
  bool SetScope(int kind, const QString &id);
  bool SetScope(int kind, const QStringList &modelIds);
  // Reads the search text from the filter text box.
  bool SetFilters(int textPosition, int objectType, int status);
  bool SetFilters(const QString &text, int textPosition, int objectType, int status);

  // False, with an empty statement, without a scope.
  bool BuildSearchSql(int sortColumn, bool ascending, kFindStatement &statement) const;
  // With model ids, every row also carries the ModelID of an occurrence (for
  // filtering by user views); the project's definitions without any
  // occurrence are then not listed.
  bool BuildTypeListSql(kFindStatement &statement, bool withModelIds = false) const;

  bool ReadCurrentRow();
  bool MatchesText() const;
  // Writes the current row into grid row `row` (1 to 3000) and the id tables.
  bool WriteResultRow(int row);

  const kFindRow &CurrentRow() const { return row_; }
  void SetCurrentRow(const kFindRow &row) { row_ = row; }
  int ScopeKind() const { return scopeKind_; }
  const QString &SearchKey() const { return searchKey_; }
  bool TextFilterOn() const { return textFilterOn_; }
  bool MatchDescription() const { return matchDescription_; }
  QString ModelIdAt(int row) const;
  QString OccurrenceIdAt(int row) const;

 private:
  void ScopeTables(bool forTypeList, QString &tables, QString &condition, QVariantList &values) const;

  kAdoQuery *query_ = nullptr;
  QLineEdit *filterText_ = nullptr;
  kFindResultModel *grid_ = nullptr;
  int scopeKind_ = ScopeNone;
  QString projectId_, groupId_, modelId_;
  QStringList modelIdList_;
  QString searchKey_;
  bool textFilterOn_ = false;
  int textPosition_ = 0;
  int objectType_ = 0;
  int status_ = 0;
  bool matchDescription_ = false;
  kFindRow row_;
  std::vector<QString> modelIds_, occurrenceIds_;  // index = grid row
};

// The text test on search keys: 0 the key begins the row's key, 2 ends it,
// any other position: occurs anywhere in it. An empty search key matches.
bool FindKeyMatches(const QString &rowKey, const QString &searchKey, int textPosition);

// Sorts rows for the user with the locale's collator: the sort column (1
// name, 2 type, 3 model) in the direction given, then the other two
// ascending; rows equal on all three keep their order.
void SortFindRows(std::vector<kFindRow> &rows, int sortColumn, bool ascending, const QLocale &locale);

// The type list's order: by the search key of the description in the
// locale's order with case ignored, equal keys by code, and a description
// that continues a shorter one with a blank before it. The codes, all kept.
std::vector<std::uint8_t> SortObjectTypeList(const QList<QPair<int, QString>> &codesAndDescriptions,
                                             const QLocale &locale);

// The ids of the models the filter lists, read from every model of the
// repository with its group and project; false when they cannot be read.
bool ReadListedModelIds(kAdoQuery &query, const kFindModelFilter &filter, QSet<QString> &listed);
