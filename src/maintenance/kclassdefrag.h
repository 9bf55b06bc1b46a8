#pragma once
#include <QString>
#include <QStringList>

class QProgressBar;
class kAdoQuery;

// Gathers into one project what belongs to it: sub-level, detail and
// allocation models of the project kept in other projects' groups, and the
// definitions its models show but other projects own, move into it; the
// definitions it owns but only other projects show move to those projects'
// repository groups. Only GroupID (and a moved sub-level model's level)
// changes. Each step moves at most kStepCapacity rows per pass; passes
// repeat, at most kMaxPasses, until one moves everything it found.
class kClassDefrag {
 public:
  static constexpr int kStepCapacity = 2000;
  static constexpr int kMaxPasses = 10;
  // Rows moved by one statement.
  static constexpr int kBatch = 200;

  kClassDefrag() = default;
  ~kClassDefrag() = default;

  bool Init(kAdoQuery *query, QProgressBar *progress);
  // True when the project ends without unmoved fragments. The caller holds
  // the transaction: a statement that fails ends the run (Failed() and
  // FailureText() tell), and the caller rolls back.
  bool Run(const QString &databaseId);

  int FragmentsFound = 0;
  int FragmentsMoved = 0;
  int Passes() const { return passes_; }
  // A statement failed, or the project cannot be defragmented.
  bool Failed() const { return !failure_.isEmpty(); }
  const QString &FailureText() const { return failure_; }

 private:
  struct Failure {
    QString text;
  };

  void MoveChildModels();
  void MoveForeignObjects();
  void MoveLinkedModels(const QString &column);
  void MoveSharedObjects();
  void MoveForeignConnectors();
  void MoveForeignObjectsByModel();
  void MoveForeignConnectorsByModel();
  void MoveSharedConnectors();
  // The rows the selection finds go to the project's repository group, or
  // to the repository group of another project that shows them.
  void MoveIntoRepository(const QString &sql, bool connectors);
  void MoveToOtherProject(const QString &sql, bool connectors);

  // 0 none, 1 found, 2 or more: several repository groups.
  int FindRepositoryGroup(const QString &databaseId, QString &groupId);
  bool FindModelTargetGroup(const QString &databaseId, const QString &modelId, QString &groupId);
  bool FindOtherProject(const QString &table, const QString &key, const QString &id, QString &databaseId);

  bool SetModelGroup(const QString &modelId, const QString &groupId);
  bool SetModelGroupAndLevel(const QString &modelId, const QString &groupId, int level);
  bool SetObjectGroup(const QString &objectId, const QString &groupId);
  bool SetConnectorGroup(const QString &connectorId, const QString &groupId);

  // The rows of a selection (all counted as found, the first kStepCapacity
  // kept); a failure throws.
  QList<QStringList> Select(const QString &sql, const QVariantList &values, int columns);
  // Every row's first column; a failure throws.
  QStringList SelectColumn(const QString &sql, const QVariantList &values);
  int ExecSql(const QString &sql, const QVariantList &values);
  // The rows an update changed; counts a change of the table.
  static int Counted(int changedRows, quint64 &changes);
  void Progress(int position);
  QVariantList Project(int times) const;

  // The ids a selection of foreign rows found beyond what its moves took.
  // The same selection, run again, answers them while no model and no other
  // row of the table changed meanwhile; the counters tell.
  struct Leftover {
    bool valid = false;
    QStringList ids;
    quint64 models = 0, rows = 0;
  };
  Leftover foreignObjects_, foreignConnectors_;
  quint64 modelChanges_ = 0, objectChanges_ = 0, connectorChanges_ = 0;

  kAdoQuery *Query = nullptr;
  QString DatabaseID;
  QString RepositoryGroupID;
  QProgressBar *Progress_ = nullptr;
  int passes_ = 0;
  QString failure_;
};
