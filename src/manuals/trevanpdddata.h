#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

#include "processspec.h"

// The rows of the Trevan process definition document's tables, read before
// Word starts: indicators, activities with their descriptions, master data,
// GAPs, integration, configuration rationals and impacts.

// The row number zero-padded to the width the total asks for: 2 digits
// below 100, 3 below 1000, else 4 (7 of 150 is "007").
QString TrevanItemNumber(int number, int total);

// One activity of the description section: its numbered title and text.
struct kTrevanActivityText {
  QString title;        // "07. Name"
  QString description;  // as read; "Descrição não informada." when empty
};

struct kTrevanActivityTexts {
  bool found = false;  // the model has activity occurrences
  std::vector<kTrevanActivityText> items;  // the named ones, numbered
};

const std::vector<kSpecColumn> &TrevanIndicatorColumns();
const std::vector<kSpecColumn> &TrevanActivityColumns();
const std::vector<kSpecColumn> &TrevanMasterDataColumns();
const std::vector<kSpecColumn> &TrevanGapColumns();
const std::vector<kSpecColumn> &TrevanIntegrationColumns();
const std::vector<kSpecColumn> &TrevanRationalColumns();
const std::vector<kSpecColumn> &TrevanImpactColumns();
const std::vector<kSpecColumn> &TrevanSignOffColumns();

// A sign-off table of empty rows (Nome, Data, Assinatura), level 1.
kSpecTable TrevanSignOffTable(int rows);

// Every table the document shows of one process.
struct kTrevanPddSections {
  kSpecTable Indicators, Activities, MasterData, Gaps, Integration, Rationals, Impacts;
  kTrevanActivityTexts ActivityTexts;
};

// The codes and columns the tables read; the columns are fixed names, the
// only ones put into a statement.
struct kTrevanPddParameters {
  int IndicatorObjectType = 111;
  QString IndicatorColumn1 = QStringLiteral("FreeText05");
  QString IndicatorColumn2 = QStringLiteral("FreeText04");
  int MasterDataObjectType = 55;
  QString MasterDataColumn = QStringLiteral("FreeText01");
  int GapObjectType = 70;
  QString RationalColumn = QStringLiteral("FreeText06");
  QString RationalMarker = QStringLiteral("Racional de configuração");
  int ImpactObjectType = 12;
  QString ImpactColumn = QStringLiteral("FreeText01");
};

// Reads every table on queries of its own, every id and text bound; never
// throws. Each table routine sets the table's columns (level 1) and leaves
// three rows of "-" when its key is missing, nothing is found or the query
// fails; the integration table is left with its header row only instead.
class kTrevanPddLoader {
 public:
  explicit kTrevanPddLoader(kAdoConnection *connection, kTrevanPddParameters parameters = {});

  bool QueryIndicators(const QString &modelId, kSpecTable &t);
  // One row per occurrence, left to right; systems, transactions and
  // executing roles are those of each activity's allocation model.
  bool QueryActivities(const QString &modelId, kSpecTable &t);
  bool QueryActivityTexts(const QString &modelId, kTrevanActivityTexts &texts);
  bool QueryMasterData(const QString &processAllocModel, kSpecTable &t);
  bool QueryGaps(const QString &processModel, kSpecTable &t);
  bool QueryIntegration(const QString &processModel, const QString &scenarioModel, const QString &processObject,
                        kSpecTable &t);
  bool QueryRationals(const QString &processModel, const QString &processAllocModel, kSpecTable &t);
  bool QueryImpacts(const QString &processAllocModel, kSpecTable &t);

  // Every table, from the process model, its scenario model, the process
  // object detailing it and that object's allocation model.
  void LoadSections(const QString &processModel, const QString &scenarioModel, const QString &processObject,
                    const QString &processAllocModel, kTrevanPddSections &s);

  kProcessSpecReader &Reader() { return reader_; }
  int StatementCount() const { return reader_.StatementCount(); }

 private:
  // An activity occurrence of the process model.
  struct Activity {
    QString name, description, allocation;
    double x = 0, y = 0;
    QString cleanName;  // SpecCleanName(name), made once for both tables
  };
  // The process model's objects: its activity occurrences in the document's
  // order and the allocation models of all its objects, each once.
  struct ProcessObjects {
    std::vector<Activity> activities;
    QStringList allocations;
  };
  // The systems, transactions and GAP-type objects of some allocation
  // models, with the GAPs' rational column, and the objects of the
  // systems' dimension (systems and modules) the GAPs' table shows.
  struct AllocationObjects {
    // Names in the order read; most models hold one of a kind, kept
    // without a list of its own.
    struct NameList {
      QString one;       // the first name
      QStringList more;  // all of them, from the second on
      int count = 0;
      void Add(const QString &name);
      QStringList List() const { return count == 1 ? QStringList{one} : more; }
    };
    struct Names {
      NameList systems, transactions, dimension, roles;
    };
    std::vector<Names> names;   // of the models with rows
    QHash<QString, int> index;  // a model's place in names
    QStringList models;         // every model read
    bool rolesRead = false;     // the roles too, where the models were read at once
    struct Row {
      QString model, objectId, name, marker;
      int type = 0;
      // For a GAP: how often it is drawn in other models, and the type of
      // this model (-1: not read).
      int elsewhere = -1, modelType = -1;
      int names = -1;  // the model's place in names
    };
    std::vector<Row> gaps;
    // The names of the model's objects; none when it has no rows.
    const Names &Of(const QString &model) const;
  };
  // One statement for the model's objects; false when it fails.
  bool ReadProcessObjects(const QString &modelId, ProcessObjects &out);
  bool ReadActivities(const QString &modelId, std::vector<Activity> &out);
  // The tables' rows as read, sorted and numbered into t.
  bool FillIndicators(std::vector<QStringList> rows, kSpecTable &t) const;
  bool FillMasterData(std::vector<QStringList> rows, kSpecTable &t) const;
  bool FillImpacts(std::vector<QStringList> rows, kSpecTable &t) const;
  // The indicators, master data and impacts of the process allocation
  // model in one statement into s; false, nothing read, when their types
  // are not distinct or a column is not one of the fixed series.
  bool ReadOwnTables(const QString &processAllocModel, kTrevanPddSections &s);
  // The allocation models the activities name (2 characters or more), each once.
  static QStringList ActivityAllocations(const std::vector<Activity> &rows);
  // One statement per few hundred models, each entering by the model. When
  // ofModel is given, models are exactly the allocation models of its
  // objects, after first when first is given (SQLite then reads them
  // through the objects instead of a list of keys; MariaDB through a table
  // of them, in one statement that also reads the executing roles of those
  // models when withRoles asks for them).
  bool ReadAllocationObjects(const QStringList &models, AllocationObjects &out, const QString &ofModel = QString(),
                             const QString &first = QString(), bool withRoles = false);
  // ofModel as above: the model whose objects the rows are.
  bool FillActivities(const std::vector<Activity> &rows, const AllocationObjects &objects, kSpecTable &t,
                      const QString &ofModel = QString());
  bool FillActivityTexts(const std::vector<Activity> &rows, kTrevanActivityTexts &texts) const;
  // The GAPs of the process's allocation models; the rows of skip (a model
  // read besides them) are left out.
  bool FillGaps(const ProcessObjects &process, const AllocationObjects &objects, kSpecTable &t,
                const QString &skip = QString());
  bool FillRationals(const QStringList &models, const AllocationObjects &objects, kSpecTable &t);
  // The models the rationals are searched in: the process's own allocation
  // model (an id longer than 3 characters), then the objects' ones.
  QStringList RationalModels(const ProcessObjects &process, const QString &processAllocModel) const;
  void Empty(kSpecTable &t) const;
  QString OrEmpty(const QString &text) const;
  // The object types of the systems' dimension, read once per loader.
  const QList<int> &SystemTypes();

  kProcessSpecReader reader_;
  kTrevanPddParameters p_;
  QList<int> systemTypes_;
  bool systemTypesRead_ = false;
};
