#pragma once
#include <cstdint>
#include <span>

// The rows of the default (system) methodology, in the order the seed writers
// send them. Texts are UTF-8 (convert with QString::fromUtf8); a CR LF inside a
// description is part of the stored text. Codes are the byte codes of the
// methodology tables. In the rule rows a 0 in ObjOccType or in a sub-level
// type means "none" and is written to the database as NULL.

struct kSeedDimensionType {
  std::uint8_t DimensionType;
  const char *Description;
  std::uint8_t ListPosition;
};

struct kSeedModelType {
  std::uint8_t ModelType;
  const char *Description;
  std::uint8_t AvailableSinceLevelOne;
  std::uint8_t AutoHeader;
  std::uint8_t ListPosition;
};

struct kSeedConnectorType {
  std::uint8_t ConnectorType;
  const char *Description;
  std::uint8_t LineStyle;
  std::uint8_t ArrowOrigin;
  std::uint8_t ArrowDestiny;
};

// Members in the column order of the writer's INSERT.
struct kSeedObjectType {
  std::uint8_t ObjectType;
  const char *Description;
  std::int32_t SizeX;
  std::int32_t SizeY;
  std::uint8_t ColorR;
  std::uint8_t ColorG;
  std::uint8_t ColorB;
  std::uint8_t NameUniqueness;
  std::uint8_t NameAutobreak;
  std::uint8_t DrawShadow;
  std::uint8_t Draw3D;
  std::uint8_t DimensionType;
  std::uint8_t ListPosition;
  const char *VisioStencilName;
  const char *VisioStencilAlternative;
  std::uint8_t TabExecution;
  std::uint8_t TabTimes;
  std::uint8_t TabCosts;
  std::uint8_t TabLinks;
};

struct kSeedObjectTypeAlternative {
  std::uint8_t ObjectType;
  std::uint8_t ObjectTypeAlternative;
  std::uint8_t ListPosition;
};

// One sub-level slot N: SubLevelTypeN (0 = none) and SublevelWithOccN.
struct kSeedSubLevel {
  std::uint8_t SubLevelType;
  std::uint8_t SublevelWithOcc;
};

// Members in the column order of the writer's UPDATE, keys first.
struct kSeedModelObject {
  std::uint8_t ModelType;
  std::uint8_t ListPosition;
  std::uint8_t ObjectType;
  std::uint8_t ObjOccType;  // 0 = none
  std::uint8_t AvailableOnToolbar;
  std::uint8_t CanCreateObjectDef;
  kSeedSubLevel SubLevels[5];
};

struct kSeedModelConnector {
  std::uint8_t ModelType;
  std::uint8_t ObjectTypeOrigin;
  std::uint8_t ObjectTypeDestiny;
  std::uint8_t ConnectorType;
  std::uint8_t ComboPosition;
};

std::span<const kSeedDimensionType> SeedDimensionTypeRows();
std::span<const kSeedModelType> SeedModelTypeRows();
std::span<const kSeedConnectorType> SeedConnectorTypeRows();
std::span<const kSeedObjectType> SeedObjectTypeRows();
std::span<const kSeedObjectTypeAlternative> SeedObjectTypeAlternativeRows();
std::span<const kSeedModelObject> SeedModelObjectRows();
std::span<const kSeedModelConnector> SeedModelConnectorRows();
