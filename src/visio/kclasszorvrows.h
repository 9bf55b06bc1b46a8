#pragma once
#include <QString>
#include <cstdint>

#include "kclasszorvshared.h"

class kClassMethodology;

// The five row classes of the workbook import, one per table it writes.
// Each keeps the values of the last row it wrote; a failed create leaves it
// reset (id "0"). Ids are the table's prefix letter and a new GUID text.

// dbDatabase, with the project's "ZORV_Objects_Repository" group.
class kClassZorvProject : public kClassZorvShared {
 public:
  void Reset();
  bool Create(const QString &name, const QString &description);
  bool CreateRepositoryGroup();
  QString RepositoryGroupId = QStringLiteral("0");
};

// dbGroup: a group of the preset project.
class kClassZorvGroup : public kClassZorvShared {
 public:
  void Reset();
  bool Create(const QString &name, const QString &description);
  QString DatabaseID = QStringLiteral("0");
};

// dbModel.
class kClassZorvModel : public kClassZorvShared {
 public:
  void Reset();
  bool Create(const QString &name, const QString &description, const QString &databaseId, const QString &groupId,
              const QString &parentModelId, int level, std::uint8_t modelType);
  std::uint8_t ModelType = 0;
  int Level = -1;
  QString DatabaseID;
  QString GroupID = QStringLiteral("0");
  QString ParentModelID = QStringLiteral("0");
};

// dbObject, and the detail model below an object.
class kClassZorvObject : public kClassZorvShared {
 public:
  // The size of the Name column.
  static constexpr int kNameSize = 250;
  void Reset();
  bool Create(const QString &name, const QString &description, const QString &identifier, int status,
              std::uint8_t objectType, std::uint8_t subtype, std::uint8_t namePosition, bool identifierPrefix);
  void MakeUniqueName(QString &name, std::uint8_t objectType, const QString &groupId, bool *changed = nullptr);
  bool Exists(const QString &objectId);
  bool GetName(const QString &objectId, QString &name);
  bool GetSubLevelModelId(const QString &objectId, bool child, QString &modelId);
  bool CreateSubLevelModel(QString objectId, bool child, const QString &groupId, const QString &parentModelId,
                           std::uint8_t modelType, int level, QString &modelId);

  const kClassMethodology *Methodology = nullptr;
  QString GroupID = QStringLiteral("0");
  QString Identifier = QStringLiteral("0");
  int Status = -1;
  std::uint8_t ObjectType = 0;
  std::uint8_t Subtype = 0;
  std::uint8_t NamePosition = 0;

 private:
  // A detail model was written for the row Id names.
  bool detailWritten_ = false;
};

// dbObjectOcc.
class kClassZorvObjOcc : public kClassZorvShared {
 public:
  void Reset();
  bool Create(const QString &modelId, const QString &objectId, std::uint8_t occurrenceType, int x, int y, int width,
              int height, int laneSize, int color, int laneHeadColor, int borderColor, int zOrder, int hideName);
  QString ModelID = QStringLiteral("0");
  QString ObjectID;
  std::uint8_t OccurrenceType = 0;
  int PositionX = -1, PositionY = -1, Width = -1, Height = -1, LaneSize = -1, Color = -1, LaneHeadColor = -1,
      BorderColor = -1, ZOrder = -1, HideName = -1;
};
