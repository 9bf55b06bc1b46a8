#pragma once
#include <QString>
#include <array>
#include <cstdint>

class kAdoQuery;

// The plan of a template project: its name, up to 12 groups of up to 5
// models of up to 16 placeholder objects, with names, types and options.
// It reads the methodology tables on a borrowed query and writes nothing;
// the project creator builds the rows from a copy. Whatever the methodology
// does not offer (notations not at the first level, dimensions without a
// creatable object type, object types not creatable in the model type) is
// left out.
class kClassProjTemplate {
 public:
  static constexpr int kGroups = 12;
  static constexpr int kModels = 5;
  static constexpr int kObjects = 16;
  static constexpr int kNotations = 5;

  template <typename T>
  using PerGroup = std::array<T, kGroups>;
  template <typename T>
  using PerModel = std::array<std::array<T, kModels>, kGroups>;
  template <typename T>
  using PerObject = std::array<std::array<std::array<T, kObjects>, kModels>, kGroups>;

  kClassProjTemplate();

  bool SetQuery(kAdoQuery *query);
  bool ConfigureGroupsTemplate(bool vac, bool bpmn, bool epc, bool organisation, bool systems,
                               bool information);
  bool ConfigureDimensionsTemplate(bool vac, bool bpmn, bool epc, bool eepc, bool ft, bool organisation,
                                   bool systems, bool information, bool infrastructure, bool sustainability,
                                   bool competences, bool products, bool strategy, bool control, bool risks,
                                   bool innovation);
  bool CreateGroupsTemplateProject(const QString &projectName, int groupCount, const QString &groupName,
                                   int processCount, bool processIdentifiers, bool processSubLevels,
                                   int otherCount, bool otherIdentifiers, bool otherSubLevels);
  bool CreateDimensionsTemplateProject(const QString &projectName, int processCount, bool processIdentifiers,
                                       bool processSubLevels, int otherCount, bool otherIdentifiers,
                                       bool otherSubLevels);

  // Plan steps.
  void SetProjectName(const QString &name);
  void AddGroup(int g, const QString &name, bool enabled);
  void AddModel(int g, int s, std::uint8_t modelType, bool enabled, bool numbered, const QString &name);
  void AddObjects(int g, int s, int count, std::uint8_t objectType, const QString &nameTemplate,
                  const QString &descriptionTemplate, bool withIdentifier, bool withSubLevel);

  // Texts.
  QString GetModelTypeName(std::uint8_t modelType);
  QString GetObjectTypeName(std::uint8_t objectType);
  static QString GetModelNumberPrefix(int g, int s);
  static QString FormatTwoDigits(int n);

  // Methodology tests; false when the query fails.
  bool IsModelTypeOffered(std::uint8_t modelType);
  bool IsDimensionOffered(std::uint8_t dimensionType);
  bool CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType);
  // The first candidate object type creatable in the model type; 0 for none.
  std::uint8_t PickObjectType(std::uint8_t modelType);

  std::array<bool, kNotations> NotationOn{};
  PerGroup<bool> GroupOn{};
  PerGroup<QString> GroupSuffix;
  int EnabledGroupCount = 0;
  bool GroupsMode = false;
  kAdoQuery *TemplateQuery = nullptr;  // not owned
  QString ProjectName;
  int GroupCount = 0;
  PerGroup<QString> GroupName;
  PerGroup<bool> GroupEnabled{};
  PerGroup<int> ModelCount{};
  PerModel<QString> ModelName;
  PerModel<std::uint8_t> ModelTypeCode{};
  PerModel<bool> ModelEnabled{};
  PerModel<std::uint8_t> ModelObjectType{};
  PerModel<int> ObjectCount{};
  PerObject<std::uint8_t> ObjectTypeCode{};
  PerObject<std::uint8_t> ObjectOccType{};
  PerObject<QString> ObjectName;
  PerObject<QString> ObjectDescription;
  PerObject<QString> ObjectIdentifier;
  PerObject<std::uint8_t> ObjectSubLevelType{};

 private:
  bool SlotInRange(int g, int s) const;
};
