#pragma once
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class kAdoQuery;

// The methodology in memory: the seven type and rule tables of the
// repository, loaded once and then asked many times per user action (palette,
// new connectors, dialogs, exports) without touching the database. Every
// question has a fixed answer for a code the loaded tables do not hold.
//
// Type codes are passed as bytes. The tables grow with the repository: no
// row is ever left out for lack of room.
class kClassMethodology {
 public:
  kClassMethodology();

  // ---- Loading. Each loader reads its own table (through the caller's
  // query, left open on its result) and replaces what was held before: 1 on
  // success; 0, with the table empty, on any failure. The main window calls
  // them in this order.
  int LoadDimensionTypes(kAdoQuery &query);
  int LoadModelTypes(kAdoQuery &query);
  int LoadObjectTypes(kAdoQuery &query);
  int LoadObjectTypeAlternatives(kAdoQuery &query);
  int LoadConnectorTypes(kAdoQuery &query);
  int LoadModelObjectRules(kAdoQuery &query);
  int LoadModelConnectorRules(kAdoQuery &query);

  int DimensionCount() const { return int(dimensions_.size()); }
  int ModelTypeCount() const { return int(modelTypes_.size()); }
  int ObjectTypeCount() const { return int(objectTypes_.size()); }
  int AlternativeCount() const { return int(alternatives_.size()); }
  int ConnectorTypeCount() const { return int(connectorTypes_.size()); }
  int ModelObjectRuleCount() const { return int(modelObjectRules_.size()); }
  int ModelConnectorRuleCount() const { return int(modelConnectorRules_.size()); }

  // ---- Object types.
  QString GetObjectTypeName(std::uint8_t objectType, bool singleLine) const;
  QSize GetObjectTypeSize(std::uint8_t objectType) const;
  std::int32_t GetObjectTypeColor(std::uint8_t objectType) const;
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t objectType) const;
  std::int32_t GetObjectTypeBorderColor(std::uint8_t objectType) const;
  bool GetObjectTypeNameUniqueness(std::uint8_t objectType) const;
  bool GetObjectTypeNameAutobreak(std::uint8_t objectType) const;
  bool GetObjectTypeDrawShadow(std::uint8_t objectType) const;
  bool GetObjectTypeDraw3D(std::uint8_t objectType) const;
  void GetObjectTypeTabs(std::uint8_t objectType, bool &execution, bool &times, bool &costs,
                         bool &links) const;
  QString GetObjectTypeVisioStencilName(std::uint8_t objectType) const;
  QString GetObjectTypeVisioStencilAlternative(std::uint8_t objectType) const;
  std::int32_t GetObjectLineColor(std::uint8_t objectType) const;
  std::int32_t GetConnectorLineColor(std::uint8_t originType, std::uint8_t destinyType) const;
  // Labels of custom properties 1-10 and 21-40; "FreeText#n" / "FreeValue#n"
  // when there is none.
  QString GetFreeTextLabel(std::uint8_t objectType, int number) const;
  QString GetFreeValueLabel(std::uint8_t objectType, int number) const;
  // The label of a column "FreeText01".."FreeValue40" (case counts) as stored;
  // any other name comes back unchanged, "FreeField" for an empty one.
  QString GetFreeFieldLabel(std::uint8_t objectType, const QString &columnName) const;
  bool GetDefaultBorderFormat(std::uint8_t objectType, int &borderLine, int &borderSize,
                              std::int32_t &borderColor, bool &shadow, bool &fuzzy) const;
  bool GetDefaultFontFormat(std::uint8_t objectType, QString &fontName, int &fontSize,
                            std::int32_t &fontColor, bool &bold, bool &italic) const;
  // The code at a position of the object-type table (ordered by code); 0
  // outside 0 .. ObjectTypeCount() - 1.
  int GetObjectTypeCodeAt(int position) const;
  // The object types of a dimension by list position, then code; true.
  bool GetObjectTypesOfDimension(std::uint8_t dimensionType,
                                 std::vector<std::uint8_t> &objectTypes) const;

  // ---- Model types.
  QString GetModelTypeName(std::uint8_t modelType) const;
  bool GetModelTypeAvailableSinceLevelOne(std::uint8_t modelType) const;
  bool GetModelTypeAutoHeader(std::uint8_t modelType) const;
  bool IsModelTypeDefined(std::uint8_t modelType) const;
  // In table order (list position, then code); true when there is any.
  bool GetModelTypes(std::vector<std::uint8_t> &modelTypes) const;
  bool GetLevelOneModelTypes(std::vector<std::uint8_t> &modelTypes) const;

  // ---- Connector types.
  QString GetConnectorTypeName(std::uint8_t connectorType) const;
  bool GetConnectorTypeArrowOrigin(std::uint8_t connectorType) const;
  bool GetConnectorTypeArrowDestiny(std::uint8_t connectorType) const;
  // 2 for a drawn line style, 0 otherwise.
  int GetConnectorTypeLineStyle(std::uint8_t connectorType) const;

  // ---- Built-in answers for codes the tables do not hold.
  static QString GetBuiltInModelTypeName(std::uint8_t modelType);
  static QString GetBuiltInObjectTypeName(std::uint8_t objectType);
  static QSize GetBuiltInObjectTypeSize(std::uint8_t objectType);
  static std::int32_t GetBuiltInObjectTypeColor(std::uint8_t objectType);
  static QString GetBuiltInConnectorTypeName(std::uint8_t connectorType);

  // ---- Connector rules of a (model type, origin, destiny) triple. In model
  // type 150 (BPMN collaboration) origin and destiny are first reduced to
  // their base types. FindConnectorRules sets the search state that
  // GetFirstConnectorType / GetNextConnectorType walk: the triple's connector
  // types in combo order, 0 once the triple's rules are used up.
  bool FindConnectorRules(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny);
  int FoundRuleCount() const { return foundRuleCount_; }
  int FoundRuleIndex() const { return foundRuleIndex_; }
  int RuleCursor() const { return ruleCursor_; }
  int GetFirstConnectorType();
  int GetNextConnectorType();
  bool IsConnectorAllowed(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny,
                          std::uint8_t connectorType);
  // Reduces origin and destiny to their base types in every model type.
  bool IsConnectorAllowedForBaseTypes(std::uint8_t modelType, std::uint8_t origin,
                                      std::uint8_t destiny, std::uint8_t connectorType);
  bool CanConnectObjectTypes(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny);
  // The preselected connector type (first in combo order); 0 when none.
  int GetDefaultConnectorType(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny);
  // Note the order: connector type before origin and destiny.
  bool IsConnectorRuleDefined(std::uint8_t modelType, std::uint8_t connectorType,
                              std::uint8_t origin, std::uint8_t destiny) const;
  bool HasConnectorRules(std::uint8_t modelType) const;
  // Never for pools and lanes.
  bool CanObjectTypeHaveConnectors(std::uint8_t modelType, std::uint8_t objectType) const;

  // ---- Model/object rules. Answers come from the model type's first rule
  // of the object type (lowest list position), except where "any" is said.
  bool IsObjectAllowedInModel(std::uint8_t modelType, std::uint8_t objectType) const;  // any
  bool IsAvailableOnToolbar(std::uint8_t modelType, std::uint8_t objectType) const;
  bool CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType) const;
  bool IsOccurrenceTypeAllowed(std::uint8_t modelType, std::uint8_t objectType,
                               std::uint8_t occurrenceType) const;  // any
  // What the model type's palette offers, object and occurrence type at the
  // same index. False with the single free-text entry (80, 80) when nothing.
  bool GetModelObjectTypes(std::uint8_t modelType, std::vector<std::uint8_t> &objectTypes,
                           std::vector<std::uint8_t> &occurrenceTypes, bool toolbarOnly,
                           bool skipSwimlanes) const;
  bool GetSubLevelModelTypes(std::uint8_t modelType, std::uint8_t objectType,
                             std::vector<std::uint8_t> &modelTypes) const;
  bool IsSubLevelAllowed(std::uint8_t modelType, std::uint8_t objectType,
                         std::uint8_t subLevelModelType) const;
  bool IsSubLevelWithOccurrence(std::uint8_t modelType, std::uint8_t objectType,
                                std::uint8_t subLevelModelType) const;
  bool IsSubLevelAllowedForObjectType(std::uint8_t objectType,
                                      std::uint8_t subLevelModelType) const;  // any
  // Note the order: sub-level model type first.
  bool IsSubLevelAllowedInModelType(std::uint8_t subLevelModelType,
                                    std::uint8_t modelType) const;  // any

  // ---- Alternatives, in list position order; true when there is any.
  bool GetObjectTypeAlternatives(std::uint8_t objectType,
                                 std::vector<std::uint8_t> &alternatives) const;

  // ---- Pools, lanes and captions (fixed codes, not the tables).
  static bool IsSwimlaneType(std::uint8_t objectType);
  static bool IsPoolType(std::uint8_t objectType);
  static bool IsLaneType(std::uint8_t objectType);
  static bool IsHorizontalSwimlaneType(std::uint8_t objectType);
  static bool IsVerticalSwimlaneType(std::uint8_t objectType);
  static bool IsOutsideCaptionType(std::uint8_t objectType);

 private:
  struct DimensionRow {
    int DimensionType = 0;
    QString Description;
    int ListPosition = 0;
  };
  struct ModelTypeRow {
    int ModelType = 0;
    QString Description;
    bool AvailableSinceLevelOne = false;
    bool AutoHeader = false;
  };
  struct ObjectTypeRow {
    int ObjectType = 0;
    QString Description;
    int SizeX = 0;
    int SizeY = 0;
    std::int32_t Color = 0;
    std::int32_t ColorLaneHead = 0;
    std::int32_t BorderColor = 0;
    bool NameUniqueness = false;
    bool NameAutobreak = false;
    bool DrawShadow = false;
    bool Draw3D = false;
    int DimensionType = 0;
    int ListPosition = 0;
    QString VisioStencilName;
    QString VisioStencilAlternative;
    bool TabExecution = false;
    bool TabTimes = false;
    bool TabCosts = false;
    bool TabLinks = false;
    // Properties 1-10 at 0-9, 21-40 at 10-29.
    std::array<QString, 30> FreeTextLabel;
    std::array<QString, 30> FreeValueLabel;
  };
  struct AlternativeRow {
    int ObjectType = 0;
    int ObjectTypeAlternative = 0;
  };
  struct ConnectorTypeRow {
    int ConnectorType = 0;
    QString Description;
    int LineStyle = 0;
    bool ArrowOrigin = false;
    bool ArrowDestiny = false;
  };
  struct ModelObjectRule {
    int ModelType = 0;
    int ObjectType = 0;
    int ObjOccType = 0;
    std::array<int, 5> SubLevelType{};
    std::array<bool, 5> SublevelWithOcc{};
    bool AvailableOnToolbar = false;
    bool CanCreateObjectDef = false;
  };
  struct ModelConnectorRule {
    std::uint8_t ModelType = 0;
    std::uint8_t ObjectTypeOrigin = 0;
    std::uint8_t ObjectTypeDestiny = 0;
    int ConnectorType = 0;
  };
  // Rows [begin, end) of one model type in a rule table.
  struct Range {
    int begin = 0;
    int end = 0;
  };

  const ObjectTypeRow *FindObjectType(std::uint8_t code) const;
  const ModelTypeRow *FindModelType(std::uint8_t code) const;
  const ConnectorTypeRow *FindConnectorType(std::uint8_t code) const;
  const ModelObjectRule *FirstModelObjectRule(std::uint8_t modelType, std::uint8_t objectType) const;
  Range ModelObjectRange(std::uint8_t modelType) const;
  Range ModelConnectorRange(std::uint8_t modelType) const;
  Range TripleRange(std::uint8_t modelType, std::uint8_t origin, std::uint8_t destiny) const;
  static int SlotOfProperty(int number);

  std::vector<DimensionRow> dimensions_;
  std::vector<ModelTypeRow> modelTypes_;
  std::vector<ObjectTypeRow> objectTypes_;
  std::vector<AlternativeRow> alternatives_;
  std::vector<ConnectorTypeRow> connectorTypes_;
  std::vector<ModelObjectRule> modelObjectRules_;
  std::vector<ModelConnectorRule> modelConnectorRules_;

  // First row of each byte code (-1: none), rebuilt by each load.
  std::array<int, 256> objectTypeIndex_;
  std::array<int, 256> modelTypeIndex_;
  std::array<int, 256> connectorTypeIndex_;
  std::array<Range, 256> modelObjectRanges_;
  std::array<Range, 256> modelConnectorRanges_;

  int foundRuleCount_ = 0;
  int foundRuleIndex_ = -1;
  int ruleCursor_ = -1;
};
