#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class kAdoQuery;

// The risk cross-reference report of one project: each risk of the
// project's risk maps crossed with its events (and their categories), its
// impacts, and its controls (and their tests), one row per combination and
// one cell per column format. Every statement runs on the query handed in
// by SetContext, which the engine does not own.
class kClassRisk {
 public:
  // Model type of risk maps; object and connector types the links follow.
  static constexpr int kRiskMapModelType = 80;
  static constexpr int kRiskType = 61;
  static constexpr int kCategoryType = 60;
  static constexpr int kImpactType = 65;
  static constexpr int kControlType = 62;
  static constexpr int kPartOfCategory = 163;
  static constexpr int kAudits = 162;
  static constexpr int kMitigates = 159;
  static constexpr int kEvaluates = 164;
  // Caps that users are told about; the tables themselves grow.
  static constexpr int kMaxRisks = 600;
  static constexpr int kMaxListEntries = 2000;
  static constexpr int kColumnTotal = 50;

  struct sRiskParent {
    QString categoryId, eventId;
  };
  struct sRiskChild {
    QString controlId, testId;
  };
  struct sObjRisk {
    QString riskId;
    QStringList impactIds;
    QVector<sRiskParent> events;
    QVector<sRiskChild> controls;
  };
  // One report row: category, event, risk, impact, control and test ids.
  struct sRowGuids {
    QString ids[6];
  };
  struct sColFormat {
    int group = 0;
    QString columnName;
    int textSize = 0;
    QString sourceField;
    int width = 10;
    QString caption;
    int fillColor = 0;  // 0x00BBGGRR
    int textColor = 0xFFFFFF;
  };
  struct sReportSelect {
    int group = 0;
    QString fieldList;
    int fieldCount = 0;
  };

  kClassRisk();

  bool SetContext(kAdoQuery *query, const QString &projectId, const QString &projectName, const QString &owner);
  // False when the project has no risk: the report is then empty, so an
  // earlier project's rows are never written again.
  bool Build();

  int ColumnCount() const { return int(columns_.size()); }
  int RowCount() const { return int(rows_.size()); }
  int RiskCount() const { return int(risks_.size()); }
  bool GetColumnFormat(int column, int &width, int &textColor, int &fillColor, QString &caption) const;
  const sColFormat &Column(int column) const { return columns_.at(column); }
  bool GetCellText(int column, int row, QString &text) const;
  QString CellText(int column, int row) const;
  const sRowGuids &Row(int row) const { return rows_.at(row); }
  const QVector<sObjRisk> &Risks() const { return risks_; }
  const QVector<sReportSelect> &GroupSelects() const { return selects_; }

  // "0" and empty values are "-"; line breaks and runs of blanks fold.
  static QString FormatCellValue(const QString &value);

  // The work table dbReportRisk (messages through the plain dialog).
  bool CreateReportTable();
  bool DropReportTable();
  // All rows of the last build in one transaction; false, with the reason
  // in LastError, when any row is refused (none is then kept).
  bool InsertReportRows();
  bool BuildTableFields(QString &fields) const;
  const QString &LastError() const { return lastError_; }
  // The "dd/mm/yyyy hh:nn:ss" stamp of the last export.
  const QString &LastExportStamp() const { return lastStamp_; }

 private:
  // Ids read for many keys by one statement: each key's list in the order
  // read, cut at kMaxListEntries.
  struct sKeyedList {
    QStringList ids, seconds;
    bool overflow = false;
  };
  using KeyedLists = QHash<QString, sKeyedList>;

  bool LoadRisks();
  void LoadLinks();
  void DefineColumns();
  void BuildGroupSelects();
  void ExpandRows();
  void FillGrid();
  void AddColumn(int group, const char *name, const char *field, const QString &caption, int width, int size,
                 int fill);
  bool QueryKeyedLists(const QString &sql, const QString &keyColumn, const QStringList &keys,
                       const QVariantList &values, bool pairs, KeyedLists &lists);
  bool LinkedObjects(const QStringList &ids, const char *givenEnd, const char *otherEnd, int connectorType,
                     int objectType, KeyedLists &lists);
  // The list read for key (empty when none), its cap told as each list was.
  const sKeyedList &Take(const KeyedLists &lists, const QString &key) const;
  QString ListKey(const QString &id) const;
  const QStringList *ObjectRow(const QString &objectId);

  kAdoQuery *query_ = nullptr;
  QString projectId_, projectName_, owner_;
  QVector<sObjRisk> risks_;
  QVector<sRowGuids> rows_;
  QVector<sColFormat> columns_;
  QVector<sReportSelect> selects_;
  // Column after column: the cell of column c and row r is c * rows + r.
  QStringList cells_;
  // dbObject rows by id for one build, their values already as cells: a
  // row read once serves every cell.
  QHash<QString, QStringList> objectRows_;
  QStringList objectFields_;
  // Per group, each of its columns with the index of its field.
  QVector<QVector<QPair<int, int>>> groupColumns_;
  // MariaDB's binary collation compares ids without their trailing blanks
  // (case still counts).
  bool foldKeys_ = false;
  QString lastError_, lastStamp_;
};
