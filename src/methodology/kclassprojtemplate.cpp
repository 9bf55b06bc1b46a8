/*
 * Builds a template project's plan in two phases on one object: a Configure method tests the
 * caller's choices against the methodology tables and keeps the outcome in NotationOn and GroupOn,
 * then the matching Create method turns those flags into groups, models and numbered placeholder
 * objects. SetQuery has to come first, because without a query no notation or dimension counts as
 * offered. Inside a Create method the order is SetProjectName, AddGroup, AddModel, AddObjects,
 * since each step resets or supplies what the next one relies on. The results lie in fixed arrays
 * indexed by group, model slot and object.
 */
#include "kclassprojtemplate.h"

#include <QVariant>
#include <algorithm>
#include <exception>
#include <vector>

#include "adoquery.h"
#include "kdbmidas_functions.h"

namespace {

// Marker rather than a text to show: AddObjects, and AddModel outside GroupsMode, replace it with
// the type's Description from the database. An empty name has the same effect there.
const QString kNameFromType = QStringLiteral("OBJECT_NAMEX");
// Marker for the description template of AddObjects: the description becomes the object's finished
// name, number included.
const QString kDescriptionIsName = QStringLiteral("OBJECT_NAMEY");

// Row i belongs to NotationOn[i], so the order of the table must match the flag order in both
// Configure methods. The texts are decoded with QString::fromUtf8 and must stay UTF-8.
struct Notation {
  std::uint8_t modelType;
  const char *modelName;
  const char *objectName;
  const char *description;
};

// VAC, BPMN, EPC, eEPC, FT.
const Notation kNotationTable[kClassProjTemplate::kNotations] = {
    {10, "Processos com padrão VAC", "Processo VAC", "Descrição do processo VAC"},
    {150, "Processos com padrão BPMN", "Processo BPMN", "Descrição do processo BPMN"},
    {233, "Processos com padrão EPC", "Processo EPC", "Descrição do processo EPC"},
    {20, "Processos com padrão eEPC", "Processo eEPC", "Descrição do processo eEPC"},
    {30, "Processos com padrão FT", "Processo FT", "Descrição do processo FT"},
};

// Entry i describes group i + 1, as group 0 holds the process notations. There must be kGroups - 1
// entries, in the order of the wanted array in ConfigureDimensionsTemplate, and at most kModels
// model types in each, because AddModel drops slots beyond that.
struct DimensionGroup {
  const char *name;
  std::uint8_t dimension;
  std::vector<std::uint8_t> modelTypes;
};

// Groups 1 to 11 of the dimensions template.
const DimensionGroup kDimensionGroups[] = {
    {"Dimensão 02: Organização e Pessoas", 20, {40}},
    {"Dimensão 03: Sistemas", 30, {50}},
    {"Dimensão 04: Informações", 40, {60}},
    {"Dimensão 05: Infraestrutura", 90, {112}},
    {"Dimensão 06: Sustentabilidade", 62, {111}},
    {"Dimensão 07: Competências", 21, {42}},
    {"Dimensão 08: Produtos e Serviços", 50, {70}},
    {"Dimensão 09: Estratégia", 80, {160, 120, 170}},
    {"Dimensão 10: Controle operacional", 61, {100, 90}},
    {"Dimensão 11: Riscos e Auditoria", 60, {80}},
    {"Dimensão 12: Inovação e Melhoria", 70, {110}},
};

// Object types to try for a model type, in order of preference. A model type added to
// kNotationTable or kDimensionGroups needs a case here too; otherwise PickObjectType finds nothing
// and returns 0.
std::vector<std::uint8_t> CandidatesOf(std::uint8_t modelType)
{
  switch (modelType) {
  case 10: case 231: return {5, 10, 7};
  case 20: case 30: case 233: return {11, 16, 17};
  case 40: return {20, 21, 220, 22};
  case 42: return {27, 28, 29, 227};
  case 50: return {30, 31, 32, 33};
  case 60: return {59, 50, 58, 52};
  case 70: return {40, 41};
  case 80: return {60, 61, 62, 63};
  case 90: return {12, 110};
  case 100: return {111};
  case 110: return {72, 73, 71, 70};
  case 111: return {100, 102, 104, 101};
  case 112: return {121, 122, 123, 124};
  case 120: return {202, 203};
  case 150: return {190, 191, 195, 192};
  case 160: return {46};
  case 170: return {47, 48};
  default: return {};
  }
}

// An integer column read as a flag: not 0 (NULL reads 0).
bool FlagOf(const QVariant &value) { return !value.isNull() && value.toLongLong() != 0; }

// The fallback covers a null query, a failed open, an empty result and an exception. A row whose
// text is NULL or empty still counts as found and gives an empty string.
QString FirstTextOr(kAdoQuery *query, const QString &sql, std::uint8_t code, const QString &fallback)
{
  try {
    if (query && SqlOpenQuery(*query, sql, {int(code)}) && !query->Eof())
      return query->Field(0).toString();
  } catch (...) {
  }
  return fallback;
}

// Turns an exception into false so that none reaches the caller. Nothing is rolled back: fields
// the body had already set keep their new values, so after a false from a Create method the plan
// may be half filled.
template <typename F>
bool Guarded(F body)
{
  try {
    return body();
  } catch (...) {
    return false;
  }
}

}  // namespace

kClassProjTemplate::kClassProjTemplate() = default;

// Borrows the query, which must outlive its use here. Null is accepted: the methodology tests then
// answer false and the type names fall back to "Modelo" and "Objeto".
bool kClassProjTemplate::SetQuery(kAdoQuery *query)
{
  TemplateQuery = query;
  return true;
}

bool kClassProjTemplate::SlotInRange(int g, int s) const
{
  return g >= 0 && g < kGroups && s >= 0 && s < kModels;
}

// Pads to two digits: 7 gives "07", 12 gives "12".
QString kClassProjTemplate::FormatTwoDigits(int n)
{
  return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

// Takes zero-based indexes and shows them one-based, with only the group padded: group 0, slot 2
// gives "01.3 ".
QString kClassProjTemplate::GetModelNumberPrefix(int g, int s)
{
  return FormatTwoDigits(g + 1) + QStringLiteral(".") + QString::number(s + 1) + QStringLiteral(" ");
}

QString kClassProjTemplate::GetModelTypeName(std::uint8_t modelType)
{
  return FirstTextOr(TemplateQuery, QStringLiteral("SELECT Description FROM dbModelType WHERE ModelType = ?"),
                     modelType, QStringLiteral("Modelo"));
}

QString kClassProjTemplate::GetObjectTypeName(std::uint8_t objectType)
{
  return FirstTextOr(TemplateQuery, QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = ?"),
                     objectType, QStringLiteral("Objeto"));
}

// A type without a row fails the RecordCount test and so counts as not offered.
bool kClassProjTemplate::IsModelTypeOffered(std::uint8_t modelType)
{
  return Guarded([&] {
    return TemplateQuery &&
           SqlOpenQuery(*TemplateQuery,
                        QStringLiteral("SELECT AvailableSinceLevelOne FROM dbModelType WHERE ModelType = ?"),
                        {int(modelType)}) &&
           TemplateQuery->RecordCount() == 1 && FlagOf(TemplateQuery->Field(0));
  });
}

// A dimension is offered when at least one of its object types can be created in some model type
// that is available at the first level. The object type and the model type are thus tested
// together, through their rule row.
bool kClassProjTemplate::IsDimensionOffered(std::uint8_t dimensionType)
{
  return Guarded([&] {
    return TemplateQuery &&
           SqlOpenQuery(*TemplateQuery,
                        QStringLiteral("SELECT COUNT(*) FROM dbModelObject WHERE CanCreateObjectDef = 1 AND "
                                       "ModelType IN (SELECT ModelType FROM dbModelType WHERE "
                                       "AvailableSinceLevelOne = 1) AND ObjectType IN (SELECT ObjectType FROM "
                                       "dbObjectType WHERE DimensionType = ?)"),
                        {int(dimensionType)}) &&
           !TemplateQuery->Eof() && TemplateQuery->Field(0).toLongLong() > 0;
  });
}

bool kClassProjTemplate::CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType)
{
  // A pair with more than one rule row is not taken.
  return Guarded([&] {
    return TemplateQuery &&
           SqlOpenQuery(*TemplateQuery,
                        QStringLiteral("SELECT CanCreateObjectDef FROM dbModelObject WHERE ModelType = ? AND "
                                       "ObjectType = ?"),
                        {int(modelType), int(objectType)}) &&
           TemplateQuery->RecordCount() == 1 && FlagOf(TemplateQuery->Field(0));
  });
}

// Runs one query per candidate and stops at the first that passes. For model type 20 it tries 11,
// then 16, then 17. A result of 0 also stands for a model type without candidates.
std::uint8_t kClassProjTemplate::PickObjectType(std::uint8_t modelType)
{
  for (std::uint8_t t : CandidatesOf(modelType))
    if (CanCreateObjectDef(modelType, t))
      return t;
  return 0;
}

// Starts a new plan by resetting the group count alone. Older group and model data stay in the
// arrays until AddGroup and AddModel overwrite them, so a reader should go no further than
// GroupCount.
void kClassProjTemplate::SetProjectName(const QString &name)
{
  ProjectName = name;
  GroupCount = 0;
}

// GroupCount counts calls, not the highest index, so groups are to be added once each, upwards
// from 0. Clearing the ModelEnabled row keeps models of an earlier plan from showing up as enabled
// in slots that are not written again.
void kClassProjTemplate::AddGroup(int g, const QString &name, bool enabled)
{
  if (g < 0 || g >= kGroups)
    return;
  GroupName[g] = name;
  GroupEnabled[g] = enabled;
  ModelCount[g] = 0;
  ModelEnabled[g].fill(false);
  if (GroupCount < kGroups)
    ++GroupCount;
}

// Needs AddGroup for the same group first, as it reads that group's enabled flag and, in
// GroupsMode, its name. In GroupsMode the name is used as given: neither the type-name marker nor
// the numbered option applies.
void kClassProjTemplate::AddModel(int g, int s, std::uint8_t modelType, bool enabled, bool numbered,
                                  const QString &name)
{
  if (!SlotInRange(g, s))
    return;
  // A slot written again still counts, but never past the slots there are.
  if (ModelCount[g] < kModels)
    ++ModelCount[g];
  ModelTypeCode[g][s] = modelType;
  // A model in a disabled group is disabled whatever the caller asks for.
  ModelEnabled[g][s] = GroupEnabled[g] && enabled;
  ModelObjectType[g][s] = PickObjectType(modelType);
  QString text = name;
  if (GroupsMode) {
    // Dropping four characters removes the number from the group name: "01. Grupo A" leaves "Grupo
    // A", so the model becomes "01.1 Processos (Grupo A)".
    text += QStringLiteral(" (") + GroupName[g].mid(4) + QStringLiteral(")");
  } else {
    if (text.isEmpty() || text == kNameFromType)
      text = GetModelTypeName(modelType);
    if (numbered)
      text = GetModelNumberPrefix(g, s) + text;
  }
  ModelName[g][s] = text;
  // A slot that is written again starts without objects, which is why AddObjects must follow
  // AddModel.
  ObjectCount[g][s] = 0;
}

// Appends up to count objects to a model; AddModel must have filled the slot, because the
// sub-level type derives from its ModelTypeCode. Numbers restart at 01 on each call, even when the
// entries continue after existing ones.
void kClassProjTemplate::AddObjects(int g, int s, int count, std::uint8_t objectType, const QString &nameTemplate,
                                    const QString &descriptionTemplate, bool withIdentifier, bool withSubLevel)
{
  if (!SlotInRange(g, s))
    return;
  // The entries follow the model's existing ones and stop at the last slot.
  const int first = ObjectCount[g][s];
  // A negative count becomes 0 and a large one is cut to the free slots: with 10 objects present,
  // a count of 20 adds 6.
  count = qBound(0, count, kObjects - first);
  ObjectCount[g][s] = first + count;
  QString name = nameTemplate;
  // Type 5 exists only as an occurrence type here: the definition is stored as type 10 while
  // ObjectOccType keeps 5.
  const std::uint8_t definitionType = objectType == 5 ? 10 : objectType;
  for (int n = 1; n <= count; ++n) {
    const int k = first + n - 1;
    const QString number = FormatTwoDigits(n);
    ObjectTypeCode[g][s][k] = definitionType;
    ObjectOccType[g][s][k] = objectType;
    // The name found is kept for the following passes, so a non-empty type name is queried once
    // per call. Only a name taken from the type gets the group suffix here; callers passing their
    // own text add it themselves.
    if (name.isEmpty() || name == kNameFromType) {
      name = GetObjectTypeName(definitionType);
      if (GroupsMode)
        name += GroupSuffix[g];
    }
    ObjectName[g][s][k] = name + QStringLiteral(" ") + number;
    // Templates shorter than two characters mean no description, so an empty template does not
    // produce a bare number.
    if (descriptionTemplate.size() < 2)
      ObjectDescription[g][s][k].clear();
    else if (descriptionTemplate == kDescriptionIsName)
      ObjectDescription[g][s][k] = ObjectName[g][s][k];
    else
      ObjectDescription[g][s][k] = descriptionTemplate + QStringLiteral(" ") + number;
    // Objects lead to a sub-level model of the same type as their own, except that type 10 leads
    // to 231.
    if (withSubLevel)
      ObjectSubLevelType[g][s][k] = ModelTypeCode[g][s] == 10 ? 231 : ModelTypeCode[g][s];
    else
      ObjectSubLevelType[g][s][k] = 0;
    ObjectIdentifier[g][s][k] = withIdentifier ? number : QString();
  }
}

// Returns whether at least one group is on. A choice the methodology does not offer is switched
// off silently, not reported.
bool kClassProjTemplate::ConfigureDimensionsTemplate(bool vac, bool bpmn, bool epc, bool eepc, bool ft,
                                                     bool organisation, bool systems, bool information,
                                                     bool infrastructure, bool sustainability, bool competences,
                                                     bool products, bool strategy, bool control, bool risks,
                                                     bool innovation)
{
  return Guarded([&] {
    const bool chosen[kNotations] = {vac, bpmn, epc, eepc, ft};
    for (int i = 0; i < kNotations; ++i)
      NotationOn[i] = chosen[i] && IsModelTypeOffered(kNotationTable[i].modelType);
    // The process group follows the choice, offered or not.
    GroupOn[0] = vac || bpmn || epc || eepc || ft;
    const bool wanted[kGroups - 1] = {organisation, systems, information, infrastructure, sustainability,
                                      competences,  products, strategy,    control,        risks,
                                      innovation};
    for (int g = 1; g < kGroups; ++g)
      GroupOn[g] = wanted[g - 1] && IsDimensionOffered(kDimensionGroups[g - 1].dimension);
    // Cleared here and not in CreateDimensionsTemplateProject, so this method must run before it
    // when the object has built a groups template; otherwise models would get group suffixes
    // instead of numbers.
    GroupsMode = false;
    EnabledGroupCount = int(std::count(GroupOn.begin(), GroupOn.end(), true));
    return EnabledGroupCount > 0;
  });
}

// GroupOn has another meaning in this template: indexes 0 to 3 are the kinds of model repeated in
// every group (process, organisation, systems, information), not groups of the plan. The process
// kind is on regardless of the notations.
bool kClassProjTemplate::ConfigureGroupsTemplate(bool vac, bool bpmn, bool epc, bool organisation, bool systems,
                                                 bool information)
{
  return Guarded([&] {
    NotationOn[0] = vac && IsModelTypeOffered(10);
    NotationOn[1] = bpmn && IsModelTypeOffered(150);
    NotationOn[2] = epc && IsModelTypeOffered(233);
    NotationOn[3] = false;
    NotationOn[4] = false;
    GroupOn.fill(false);
    GroupOn[0] = true;
    GroupOn[1] = organisation && IsDimensionOffered(20);
    GroupOn[2] = systems && IsDimensionOffered(30);
    GroupOn[3] = information && IsDimensionOffered(40);
    // Gives " A" for group 0 up to " L" for group 11. CreateGroupsTemplateProject builds its group
    // and process names from these, so it depends on this method having run.
    for (int g = 0; g < kGroups; ++g)
      GroupSuffix[g] = QStringLiteral(" ") + QChar(u'A' + g);
    EnabledGroupCount = int(std::count(GroupOn.begin(), GroupOn.end(), true));
    return true;
  });
}

// Works from the flags left by ConfigureDimensionsTemplate. Groups that are off are still added,
// as disabled, so each dimension keeps its group index and its number.
bool kClassProjTemplate::CreateDimensionsTemplateProject(const QString &projectName, int processCount,
                                                         bool processIdentifiers, bool processSubLevels,
                                                         int otherCount, bool otherIdentifiers,
                                                         bool otherSubLevels)
{
  return Guarded([&] {
    // A project name of fewer than two characters is replaced by the default.
    SetProjectName(projectName.size() > 1 ? projectName : QStringLiteral("_Template Dimensões"));
    AddGroup(0, QStringLiteral("Dimensão 01: Processos de Negócio"), GroupOn[0]);
    for (int g = 1; g < kGroups; ++g)
      AddGroup(g, QString::fromUtf8(kDimensionGroups[g - 1].name), GroupOn[g]);
    // Kept notations fill slots 0, 1, 2 ... in order; one that is off
    // leaves a disabled model in the next free slot.
    int s = 0;
    // With only BPMN on, VAC is written to slot 0 as disabled, BPMN overwrites it, and EPC, eEPC
    // and FT follow one another in slot 1, each disabled. ModelCount still reaches 5, so
    // ModelEnabled, not the count, tells which models are in use.
    for (int i = 0; i < kNotations; ++i) {
      AddModel(0, s, kNotationTable[i].modelType, NotationOn[i], true,
               QString::fromUtf8(kNotationTable[i].modelName));
      if (NotationOn[i])
        ++s;
    }
    for (int g = 1; g < kGroups; ++g) {
      int slot = 0;
      for (std::uint8_t m : kDimensionGroups[g - 1].modelTypes)
        AddModel(g, slot++, m, true, true, kNameFromType);
    }
    // Walks the slots again by the same rule as above, so that s meets the slot where each kept
    // notation ended up. The two loops must change together.
    s = 0;
    for (int i = 0; i < kNotations; ++i) {
      if (!NotationOn[i])
        continue;
      AddObjects(0, s, processCount, ModelObjectType[0][s], QString::fromUtf8(kNotationTable[i].objectName),
                 QString::fromUtf8(kNotationTable[i].description), processIdentifiers, processSubLevels);
      ++s;
    }
    for (int g = 1; g < kGroups; ++g) {
      if (!GroupOn[g])
        continue;
      // Organisation, systems and information objects repeat their name as description; the
      // remaining dimensions leave it empty.
      const QString description = g <= 3 ? kDescriptionIsName : QString();
      const int models = int(kDimensionGroups[g - 1].modelTypes.size());
      for (int slot = 0; slot < models; ++slot)
        AddObjects(g, slot, otherCount, ModelObjectType[g][slot], kNameFromType, description, otherIdentifiers,
                   otherSubLevels);
    }
    return true;
  });
}

// Repeats the same four model slots in each group, using the flags and suffixes from
// ConfigureGroupsTemplate. The group count is brought into 1 to kGroups, so 0 still yields one
// group.
bool kClassProjTemplate::CreateGroupsTemplateProject(const QString &projectName, int groupCount,
                                                     const QString &groupName, int processCount,
                                                     bool processIdentifiers, bool processSubLevels, int otherCount,
                                                     bool otherIdentifiers, bool otherSubLevels)
{
  return Guarded([&] {
    // Must be set before the first AddModel and AddObjects, which choose their naming by it.
    GroupsMode = true;
    groupCount = qBound(1, groupCount, kGroups);
    const QString project = projectName.size() > 1 ? projectName : QStringLiteral("_Template Grupos");
    const QString base = groupName.size() > 1 ? groupName : QStringLiteral("Grupo");
    // Process, organisation, systems, information: kept kinds are numbered
    // from 1, the others marked X.
    QString marks[4];
    int kept = 0;
    // With organisation off and the rest on, the marks are ".1 ", ".X ", ".2 " and ".3 ", giving
    // "01.1 Processos", "01.X Organização" and "01.2 Sistemas" in the first group.
    for (int k = 0; k < 4; ++k)
      marks[k] = GroupOn[k] ? QStringLiteral(".") + QString::number(++kept) + QStringLiteral(" ")
                            : QStringLiteral(".X ");
    SetProjectName(project);
    for (int g = 0; g < groupCount; ++g) {
      const QString m = FormatTwoDigits(g + 1);
      AddGroup(g, m + QStringLiteral(". ") + base + GroupSuffix[g], true);
      // A group has a single process model, so one notation must win: BPMN (150) before EPC (233),
      // and 10 whenever neither is on.
      const std::uint8_t processType = NotationOn[1] ? 150 : NotationOn[2] ? 233 : 10;
      AddModel(g, 0, processType, true, false, m + marks[0] + QStringLiteral("Processos"));
      AddModel(g, 1, 40, GroupOn[1], false, m + marks[1] + QStringLiteral("Organização"));
      AddModel(g, 2, 50, GroupOn[2], false, m + marks[2] + QStringLiteral("Sistemas"));
      AddModel(g, 3, 60, GroupOn[3], false, m + marks[3] + QStringLiteral("Informações"));
      AddObjects(g, 0, processCount, ModelObjectType[g][0], QStringLiteral("Processo") + GroupSuffix[g],
                 QStringLiteral("Descrição do processo") + GroupSuffix[g], processIdentifiers, processSubLevels);
      // Kinds that are off keep their disabled model but get no objects.
      for (int s = 1; s <= 3; ++s)
        if (GroupOn[s])
          AddObjects(g, s, otherCount, ModelObjectType[g][s], kNameFromType, kDescriptionIsName, otherIdentifiers,
                     otherSubLevels);
    }
    return true;
  });
}
