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
class kMaintenanceExplorer;
class kMaintenanceSession;
class kProjectImportHost;

struct SProjectData {
  QString Name;
  QString DatabaseID = QStringLiteral("0");
  QString RepositoryGroupID = QStringLiteral("0");
};

struct SGroupData {
  QString Name;
  QString GroupID = QStringLiteral("0");
  QString ProjectName;
  QString DatabaseID = QStringLiteral("0");
  QString RepositoryGroupID = QStringLiteral("0");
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
  // The rows of the last read's sheets below the end of their data, which
  // were not read: one line per sheet; empty when there are none.
  const QStringList &UnreadRows() const { return unreadRows_; }
  // Every row of the workbook that the last read or import named to the
  // user instead of putting it where the workbook puts it: rows not read,
  // rows left out of their model, rows whose text was cut or changed. The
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
  // The names the last import cut to fit their column, as written, for the
  // user; "" when none was cut. As many as the message box shows below the
  // text above them, the rest counted.
  QString ShortenedNamesNote(const QString &above) const;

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
  void CloseWorkbook();
  bool FindWorksheet(const QString &name, int &index);
  QString ReadCell(int column, int row);
  bool ReadNameCell(int column, int row, QString &name);
  static bool ParseTypeCode(const QString &text, std::uint8_t &code, bool shortResult);
  static bool IsValidTypeCode(int code);
  void AddGroup(const QString &projectName, const QString &groupName);
  void AddModel(const QString &groupName, const QString &modelName, const QString &typeText);
  static bool IsValidLevelStep(int level, int lastLevel);
  enum class RowKind { Group, Model, Object, Neither };
  RowKind ProjectRowKind(int row, QString &group, QString &model);
  RowKind ModelsRowKind(int row, QString &name, int &level);
  void NoteRowsBelowTheEnd(const QString &sheet, const QList<int> &rows, const QString &without);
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
  void NoteShortened(const kClassZorvShared &row, const char *kind);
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
  // Names cut to fit their column: "projeto", "grupo"... and the name.
  QList<QPair<const char *, QString>> shortened_;
  qint64 lastPump_ = 0;
  QString failure_;
  // The groups created, for their explorer nodes after the commit.
  std::vector<std::pair<QString, QString>> groupNodes_;
};
