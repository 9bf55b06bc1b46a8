#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kclassmsexcel.h"
#include "kclasszorvrows.h"
#include "kclasszorvshared.h"

class QLabel;
class kClassMethodology;
class kMaintenanceExplorer;
class kMaintenanceSession;
class kProjectImportHost;

// Each record keeps the sheet row it was read from (1-based) and its name
// as the cell held it, to name the row to the user.
struct SProjectData {
  QString Name;
  QString DatabaseID = QStringLiteral("0");
  QString RepositoryGroupID = QStringLiteral("0");
  QString CellName;
};

struct SGroupData {
  QString Name;
  QString GroupID = QStringLiteral("0");
  QString ProjectName;
  QString DatabaseID = QStringLiteral("0");
  QString RepositoryGroupID = QStringLiteral("0");
  int Row = 0;  // the row of its first appearance
  QString CellName;
};

struct SModelData {
  QString Name;
  QString ModelID = QStringLiteral("0");
  std::uint8_t ModelType = 0;
  int Level = 1;
  QString ParentModelID = QStringLiteral("0");
  QString DatabaseID = QStringLiteral("0");
  QString RepositoryGroupID = QStringLiteral("0");
  QString GroupName;
  QString GroupID = QStringLiteral("0");
  int Row = 0;
  QString CellName;
  // The group row's name as read: rows are matched by what the sheets hold,
  // whatever the names become when written.
  QString GroupCellName;
};

struct SObjectData {
  QString ModelName;
  QString Name;
  int Level = 0;
  std::uint8_t ObjectType = 0;
  std::uint8_t DetailModelType = 0;
  QString Identifier;
  QString Description;
  std::uint8_t OccurrenceType = 0;
  QString RepositoryGroupID = QStringLiteral("0");
  QString GroupID = QStringLiteral("0");
  QString ModelID = QStringLiteral("0");
  std::uint8_t ModelType = 0;
  QString ObjectID = QStringLiteral("0");
  QString DetailModelID = QStringLiteral("0");
  int Row = 0;
  // The row of the model block's heading (column B); 0 before any block.
  int BlockRow = 0;
  QString CellName;
};

// Reads a formatted project workbook (a "Projeto" and a "Modelos" sheet)
// into records and checks it; then creates from them a new project with its
// groups, level-1 models, objects laid out in rows and their detail models.
// The import is one transaction with the importing user's view: all of it
// or nothing. Explorer nodes are added only after the commit.
class kClassZorvImporter : public kClassZorvShared {
 public:
  kClassZorvImporter();
  ~kClassZorvImporter();

  void BindTargets(kMaintenanceSession *session, kMaintenanceExplorer *explorer, kProjectImportHost *host,
                   QLabel *statusPanel);
  void BindReadResultControls(QLabel *projectSheet, QLabel *modelsSheet, QLabel *groups, QLabel *models,
                              QLabel *objects);
  void BindSummaryControls(QLabel *projectName, QLabel *groups, QLabel *models, QLabel *objects,
                           QLabel *occurrences, QLabel *connections);
  void BindSession(const QString &userName, const QString &machineName);

  // The last rows the two sheets' passes read.
  static constexpr int LastProjectRow = 499;
  static constexpr int LastModelsRow = 2499;

  bool ReadWorkbook(const QString &path);
  bool Import(bool normalizeNames, bool addIdentifiers);
  void ResetResults();
  void ClearImportSummary();
  void ShowImportSummary();
  void ShowStatus(const QString &text);

  bool ReadPassed() const { return readPassed_; }
  const QString &ProjectId() const { return projectId_; }
  const SProjectData &Project() const { return project_; }
  const std::vector<SGroupData> &Groups() const { return groups_; }
  const std::vector<SModelData> &Models() const { return models_; }
  const std::vector<SObjectData> &Objects() const { return objects_; }
  int ReadProjects() const { return readProjects_; }
  // Why the last import wrote nothing; empty after a success.
  const QString &LastFailure() const { return failure_; }

  struct Counters {
    int groups = 0, models = 0, objects = 0, occurrences = 0, detailModels = 0, connections = 0;
  };
  const Counters &Created() const { return created_; }
  // What the last import left out: models without their group, objects
  // without a repository group (their model was not created).
  int ModelsLeftOut() const { return groupless_.count; }
  int ObjectsLeftOut() const { return unplaced_.count; }
  // The rows of the last read's sheets that were not read (below the end
  // of their data, or past the last row a sheet reads): one line per
  // sheet; empty when there are none.
  const QStringList &UnreadRows() const { return unreadRows_; }
  // Every row of the workbook that the last read or import named to the
  // user instead of putting it where the workbook puts it: rows not read,
  // rows left out of their model or whose detail model the methodology
  // refuses, rows whose text was cut or changed. The
  // end box names them (as many as it shows, the rest counted); an import
  // ends "com sucesso" only when this list is empty.
  enum class NamedSheet { Project, Models };
  enum class NamedKind { NotRead, LeftOut, Changed };
  struct SNamedRow {
    NamedSheet sheet = NamedSheet::Models;
    int row = 0;       // the sheet's row, 1-based
    NamedKind kind = NamedKind::LeftOut;
    QString text;      // the cell's name as read
  };
  const std::vector<SNamedRow> &NamedRows() const { return namedRows_; }
  // The rows whose texts the last import stored cut or changed, for the
  // user; "" when there are none. As many as the message box shows below
  // the text above them, the rest counted.
  QString ShortenedNamesNote(const QString &above) const;
  // The end of an import that named rows: its title ("... parcialmente",
  // "... com nomes encurtados" or "... com nomes alterados") and the whole
  // text of its box, each line whole and the box within its lines; both ""
  // when no row was named.
  QString EndTitle() const;
  QString EndText() const;
  // What the box's details hold: every row of each line of the text, every
  // changed name; "" when no row was named.
  QString EndDetails() const;

  // Heading texts, English and Portuguese.
  struct Heading {
    const char *english;
    const char *portuguese;
  };

  // Called after each object row is written, with the count so far (tests
  // stop a run there).
  static void SetObjectWrittenHookForTests(std::function<void(int)> hook);

 private:
  static std::function<void(int)> &ObjectWrittenHook();

 private:
  // Reading.
  bool OpenWorkbook(const QString &path);
  static struct kXlsxReadScope ReadScope();
  void CloseWorkbook();
  bool FindWorksheet(const QString &name, int &index);
  QString ReadCell(int column, int row);
  bool ReadNameCell(int column, int row, QString &name);
  static bool ParseTypeCode(const QString &text, std::uint8_t &code, bool shortResult);
  static bool IsValidTypeCode(int code);
  void AddGroup(const QString &projectName, const QString &groupName, int row);
  void AddModel(const QString &groupName, const QString &modelName, const QString &typeText, int row);
  static bool IsValidLevelStep(int level, int lastLevel);
  enum class RowKind { Group, Model, Object, Neither };
  RowKind ProjectRowKind(int row, QString &group, QString &model);
  RowKind ModelsRowKind(int row, QString &name, int &level);
  // Why a row is named, for the lines of the end.
  enum class NamedWhy {
    BelowTheEnd, PastTheLimit, NoGroup, NoType, NoModel, NotAllowed, Cut, Renamed, NoDetail, Cleaned
  };
  // Why the last row a row class wrote is named as changed.
  static NamedWhy WhyChanged(const kClassZorvShared &row);
  void NameRow(NamedSheet sheet, int row, NamedKind kind, const QString &text, NamedWhy why);
  // Names the rows from row on that hold what the sheet's pass reads.
  void NameUnreadRows(NamedSheet sheet, int row, bool pastTheLimit);
  // The named rows of a kind, by sheet and reason: the line's lead and the
  // rows.
  QList<QPair<QString, QList<int>>> RowsOfKind(NamedKind kind) const;
  // The changed rows' lines, in sheet order.
  QStringList ChangedItems() const;
  // "lead: linhas 20 e 21." with as many rows as keep it within that many
  // lines of the message box (every row for 0), the rest counted.
  static QString RowsLine(const QString &lead, QList<int> rows, int lines);
  bool CheckHeading(int column, const Heading &heading, const QString &sheet);
  bool ReadProjectSheet();
  bool ReadModelsSheet();
  void ShowProjectSheetResult(bool passed);
  void ShowModelsSheetResult(bool passed);
  void ClearReadResult();
  void ClearRecords();

  // Creation.
  bool ImportRows(bool normalizeNames, bool addIdentifiers, QString &failure);
  void ClearImportOutcome();
  void NormalizeNames();
  void AddIdentifiersToNames();
  bool CreateProjects(QString &failure);
  bool CreateGroups(QString &failure);
  bool CreateModels(QString &failure);
  void AttachObjectsToModels();
  int AttachObjectsToParents(int level);
  bool CreateObjectsOfLevel(int level, QString &failure);
  bool GrantView(bool &granted, QString &failure);
  // The methodology allows the row's occurrence in a model of that type.
  static bool IsAllowedInModel(const kClassMethodology &methodology, std::uint8_t modelType, const SObjectData &o);
  static std::uint8_t GetDefaultObjectType(std::uint8_t modelType, std::uint8_t &occurrenceType);
  void GetObjectTypeStyle(std::uint8_t occurrenceType, int &width, int &height, int &laneSize, int &color,
                          int &laneHeadColor, int &borderColor) const;
  void Pump();

  SProjectData project_;
  std::vector<SGroupData> groups_;
  std::vector<SModelData> models_;
  std::vector<SObjectData> objects_;
  int readProjects_ = 0;
  Counters created_;

  std::array<QLabel *, 5> readControls_{};
  std::array<QLabel *, 6> summaryControls_{};
  QLabel *statusPanel_ = nullptr;
  kMaintenanceSession *session_ = nullptr;
  kMaintenanceExplorer *explorer_ = nullptr;
  kProjectImportHost *host_ = nullptr;

  kClassZorvProject zProject_;
  kClassZorvGroup zGroup_;
  kClassZorvModel zModel_;
  kClassZorvObject zObject_;
  kClassZorvObjOcc zObjOcc_;
  kZorvNameScopes names_;
  kClassMSExcel excel_;

  bool readPassed_ = false;
  QString projectId_ = QStringLiteral("0");
  bool excelStarted_ = false;
  bool identifierPrefix_ = false;
  bool namesNormalized_ = false;
  // Rows left out of an import: the first's name and how many.
  struct LeftOut {
    QString first;
    int count = 0;
    void Add(const QString &name)
    {
      if (count++ == 0)
        first = name;
    }
  };
  LeftOut groupless_;  // models without group data
  LeftOut unplaced_;   // objects without repository group
  // The model blocks of the objects without repository group.
  QStringList unplacedBlocks_;
  QStringList unreadRows_;
  std::vector<SNamedRow> namedRows_;
  std::vector<NamedWhy> namedWhy_;  // one for each named row
  size_t namedByTheRead_ = 0;
  // The sheets as the workbook names them.
  QString sheetNames_[2];
  // The models sheet's blocks, each from its heading row on, and the model
  // the import puts it in (an index of the models; -1: none).
  struct SBlockData {
    int Row = 0;
    QString Name;
    QString CellName;
    int Model = -1;
    // A name too short to start a block: the rows under it have no model.
    bool TooShort = false;
  };
  std::vector<SBlockData> blocks_;
  // Model rows of the project sheet without a valid type: row and name.
  std::vector<std::pair<int, QString>> typelessModels_;
  qint64 lastPump_ = 0;
  QString failure_;
  // The groups created, for their explorer nodes after the commit.
  std::vector<std::pair<QString, QString>> groupNodes_;
};
