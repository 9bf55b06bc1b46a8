/*
 * Keeps the modelling method's tables in memory and answers from them which objects, connectors
 * and sub-levels a model type allows and how they look. Each loader replaces one table and returns
 * 1, or 0 with the table left empty. Types are found by byte code through index arrays where -1
 * means no row, and rules through one index range per model type, which relies on the rules being
 * sorted by model type. Names, sizes and colours fall back to built-in values when a code has no
 * row. FindConnectorRules stores the triple it found, and GetFirstConnectorType and
 * GetNextConnectorType walk it, so any other non-const connector query in between replaces that
 * walk.
 */
#include "kclassmethodology.h"

#include <algorithm>
#include <tuple>
#include <type_traits>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "kzorv_methodology_fonts.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_text.h"

namespace {

// Both ends are included: In(10, 1, 10) is true.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

int WholeAt(const kAdoQuery &q, int column) { return VariantToInt(q.Field(column)); }

QString TextAt(const kAdoQuery &q, int column) { return VariantToText(q.Field(column)); }

// Integer kinds are true when not 0, booleans as stored, NULL and every
// other kind false.
bool TruthAt(const kAdoQuery &q, int column)
{
  // The value is wrapped in a temporary DatasetField so that FieldGetBool decides its truth; only
  // the field type has to be worked out here.
  const QVariant v = q.Field(column);
  DatasetField field;
  field.value = v;
  switch (v.typeId()) {
    case QMetaType::Bool: field.dataType = ftBoolean; break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort: field.dataType = ftSmallint; break;
    case QMetaType::Int:
    case QMetaType::UInt: field.dataType = ftInteger; break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: field.dataType = ftLargeint; break;
    // Texts and floating-point numbers end up here, so a flag stored as the text "1" reads as
    // false.
    default: field.dataType = ftUnknown; break;
  }
  return FieldGetBool(field);
}

// Opens the loader's statement; false when it cannot be opened or gives
// fewer columns than the loader reads.
bool OpenTable(kAdoQuery &query, const QString &sql, int columns)
{
  if (!SqlOpenQuery(query, sql))
    return false;
  // The loaders cast this count to an unsigned size for reserve(), where a negative number would
  // become a huge one.
  return query.RecordCount() >= 0 && query.FieldCount() >= columns;
}

// Pads with a zero to match the column names: 7 gives "07".
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The label columns in the order the object-type table keeps them.
QString ObjectTypeSelect()
{
  // LoadObjectTypes reads these columns by position, so a column added or moved here must be
  // followed there and in kObjectTypeColumns. The 22 columns of this part take positions 0 to 21.
  QString sql = QStringLiteral(
      "SELECT ObjectType, Description, SizeX, SizeY, ColorR, ColorG, ColorB, Color,ColorLaneHead,"
      "BorderColor, NameUniqueness, NameAutobreak, DrawShadow, Draw3D, DimensionType, ListPosition"
      ", VisioStencilName, VisioStencilAlternative, TabExecution, TabTimes, TabCosts, TabLinks");
  for (const char *family : {"FreeText", "FreeValue"}) {
    for (int n = 1; n <= 40; ++n) {
      // The label numbers run from 1 to 10 and from 21 to 40. The jump leaves out 11 to 20, which
      // gives 30 labels per family.
      if (n == 11)
        n = 21;
      sql += QStringLiteral(" , ") + QLatin1String(family) + TwoDigits(n) + QStringLiteral("Label");
    }
  }
  sql += QStringLiteral(
      " FROM dbObjectType WHERE ObjectType > 0 AND  ( ObjectType IN (SELECT DISTINCT ObjectType "
      "FROM dbModelObject) OR ObjectType IN (SELECT DISTINCT ObjOccType FROM dbModelObject) ) "
      "ORDER BY ObjectType ASC");
  return sql;
}

// 22 fixed columns plus 30 text labels and 30 value labels.
constexpr int kObjectTypeColumns = 82;

// Maps a code to the position of its row. Walking backwards lets the first row of a duplicated
// code win, since it is written last. Rows with a code outside 0 to 255 stay in the list but
// cannot be found through the index.
template <typename Row, typename Member>
void BuildFirstIndex(const std::vector<Row> &rows, Member member, std::array<int, 256> &index)
{
  index.fill(-1);
  for (int i = int(rows.size()) - 1; i >= 0; --i) {
    const int code = rows[std::size_t(i)].*member;
    if (In(code, 0, 255))
      index[std::size_t(code)] = i;
  }
}

// The position in the array is the connector type code, so an entry inserted in the middle would
// rename all codes after it. A nullptr marks a code without a name and is answered like a code
// past the end.
const char *const kBuiltInConnectorNames[] = {
    /* 0 */ "tipo não definido", nullptr, "acessa", "ativa", nullptr, "Arquiva",
    "pode ser usuário", "inclui", "suporta", "pode utilizar",
    /* 10 */ "altera", "contribui com", "corresponde a", "cria", "cria", "cria saída para",
    "decide sobre", "apaga", "distribui", "executa",
    /* 20 */ "tem papel consultivo em", "tem saída de", "estabelece", "é verificado por",
    "é comparado com", "é composto de", "é disciplinarmente superior a",
    "é responsável pelo TI de", "é avaliado por", nullptr,
    /* 30 */ "é aprovado por", "é entrada para", nullptr, nullptr, "é proprietário de", nullptr,
    nullptr, "é predecessor de", "é responsável por", "é responsável pelo desenvolvimento de",
    /* 40 */ "é responsável pelo desenvolvimento de", nullptr, "é superior a",
    "é tecnicamente responsável por", "é tecnicamente responsável por",
    "é tecnicamente responsável por", "é tecnicamente superior a", "é usado por",
    "é consumido por", "é usado por",
    /* 50 */ "é usuário de", "leva a", "leva a", "faz parte de", "liga",
    "deve ser informado sobre", nullptr, nullptr, "ocupa", "produz",
    /* 60 */ "provê entrada para", "provê", nullptr, nullptr, "é substituto de", "suporta",
    "suporta após tempo limite", nullptr, "pertence a"};

}  // namespace

kClassMethodology::kClassMethodology()
{
  // Before any loading each code must read as absent; a 0 would point at the first row of an empty
  // list.
  objectTypeIndex_.fill(-1);
  modelTypeIndex_.fill(-1);
  connectorTypeIndex_.fill(-1);
}

// ---------------------------------------------------------------------------
// Loading

int kClassMethodology::LoadDimensionTypes(kAdoQuery &query)
{
  // The old rows go before the statement is opened, so a failed load leaves no outdated answers. A
  // statement that opens but gives no rows still counts as loaded and returns 1.
  dimensions_.clear();
  if (!OpenTable(query,
                 QStringLiteral("SELECT DimensionType, Description, ListPosition FROM dbDimensionType "
                                "WHERE DimensionType > 0 ORDER BY DimensionType ASC"),
                 3))
    return 0;
  dimensions_.reserve(std::size_t(query.RecordCount()));
  for (query.First(); !query.Eof(); query.Next())
    dimensions_.push_back({WholeAt(query, 0), TextAt(query, 1), WholeAt(query, 2)});
  return 1;
}

int kClassMethodology::LoadModelTypes(kAdoQuery &query)
{
  modelTypes_.clear();
  // The index is emptied together with the rows; old positions would otherwise point past the end
  // of the cleared list.
  modelTypeIndex_.fill(-1);
  // Only model types with at least one object rule are loaded. The ListPosition order is the order
  // in which GetModelTypes and GetLevelOneModelTypes return them.
  if (!OpenTable(query,
                 QStringLiteral("SELECT ModelType, Description, AvailableSinceLevelOne, AutoHeader "
                                "FROM dbModelType WHERE ModelType > 0 AND  ModelType IN (SELECT "
                                "DISTINCT ModelType FROM dbModelObject) ORDER BY ListPosition ASC, "
                                "ModelType ASC"),
                 4))
    return 0;
  modelTypes_.reserve(std::size_t(query.RecordCount()));
  for (query.First(); !query.Eof(); query.Next())
    modelTypes_.push_back(
        {WholeAt(query, 0), TextAt(query, 1), TruthAt(query, 2), TruthAt(query, 3)});
  // Built after the last row is added, from positions and not pointers, so growth of the vector
  // during loading does no harm.
  BuildFirstIndex(modelTypes_, &ModelTypeRow::ModelType, modelTypeIndex_);
  return 1;
}

int kClassMethodology::LoadObjectTypes(kAdoQuery &query)
{
  objectTypes_.clear();
  objectTypeIndex_.fill(-1);
  // The statement admits an object type that some rule uses either as object or as occurrence
  // type, so both kinds can be looked up.
  if (!OpenTable(query, ObjectTypeSelect(), kObjectTypeColumns))
    return 0;
  objectTypes_.reserve(std::size_t(query.RecordCount()));
  for (query.First(); !query.Eof(); query.Next()) {
    ObjectTypeRow r;
    r.ObjectType = WholeAt(query, 0);
    r.Description = TextAt(query, 1);
    r.SizeX = WholeAt(query, 2);
    r.SizeY = WholeAt(query, 3);
    // ColorR, ColorG and ColorB (4-6) are the older schema's fill colour;
    // Color alone sets it now.
    r.Color = WholeAt(query, 7);
    r.ColorLaneHead = WholeAt(query, 8);
    r.BorderColor = WholeAt(query, 9);
    r.NameUniqueness = TruthAt(query, 10);
    r.NameAutobreak = TruthAt(query, 11);
    r.DrawShadow = TruthAt(query, 12);
    r.Draw3D = TruthAt(query, 13);
    r.DimensionType = WholeAt(query, 14);
    r.ListPosition = WholeAt(query, 15);
    r.VisioStencilName = TextAt(query, 16);
    r.VisioStencilAlternative = TextAt(query, 17);
    r.TabExecution = TruthAt(query, 18);
    r.TabTimes = TruthAt(query, 19);
    r.TabCosts = TruthAt(query, 20);
    r.TabLinks = TruthAt(query, 21);
    // One pass fills both label families. Slot 10 holds number 21: its text label is column 32 and
    // its value label column 62. SlotOfProperty gives the same slots to the readers.
    for (int i = 0; i < 30; ++i) {
      r.FreeTextLabel[std::size_t(i)] = TextAt(query, 22 + i);
      r.FreeValueLabel[std::size_t(i)] = TextAt(query, 52 + i);
    }
    objectTypes_.push_back(std::move(r));
  }
  BuildFirstIndex(objectTypes_, &ObjectTypeRow::ObjectType, objectTypeIndex_);
  return 1;
}

int kClassMethodology::LoadObjectTypeAlternatives(kAdoQuery &query)
{
  alternatives_.clear();
  // The order by ObjectType keeps the alternatives of one type next to each other, which
  // GetObjectTypeAlternatives needs, because it stops at the first row of another type.
  if (!OpenTable(query,
                 QStringLiteral("SELECT ObjectType, ObjectTypeAlternative FROM "
                                "dbObjectTypeAlternative WHERE ObjectType IN (SELECT DISTINCT "
                                "ObjectType FROM dbModelObject) AND  ObjectTypeAlternative IN "
                                "(SELECT DISTINCT ObjectType FROM dbModelObject) ORDER BY "
                                "ObjectType ASC, ListPosition ASC"),
                 2))
    return 0;
  alternatives_.reserve(std::size_t(query.RecordCount()));
  for (query.First(); !query.Eof(); query.Next())
    alternatives_.push_back({WholeAt(query, 0), WholeAt(query, 1)});
  return 1;
}

int kClassMethodology::LoadConnectorTypes(kAdoQuery &query)
{
  connectorTypes_.clear();
  connectorTypeIndex_.fill(-1);
  // Unlike model and object types, connector types are loaded whether or not a rule uses them.
  if (!OpenTable(query,
                 QStringLiteral("SELECT ConnectorType, Description, LineStyle, ArrowOrigin, "
                                "ArrowDestiny FROM dbConnectorType WHERE ConnectorType > 0 ORDER "
                                "BY ConnectorType ASC"),
                 5))
    return 0;
  connectorTypes_.reserve(std::size_t(query.RecordCount()));
  for (query.First(); !query.Eof(); query.Next())
    connectorTypes_.push_back({WholeAt(query, 0), TextAt(query, 1), WholeAt(query, 2),
                               TruthAt(query, 3), TruthAt(query, 4)});
  BuildFirstIndex(connectorTypes_, &ConnectorTypeRow::ConnectorType, connectorTypeIndex_);
  return 1;
}

int kClassMethodology::LoadModelObjectRules(kAdoQuery &query)
{
  modelObjectRules_.clear();
  // The ranges hold positions in the rule list, so they must be emptied with it.
  modelObjectRanges_.fill(Range{});
  // ModelType must stay the first sort key, because the ranges below assume the rules of one model
  // type are adjacent. ListPosition then decides which of several rules for the same object
  // FirstModelObjectRule returns.
  if (!OpenTable(query,
                 QStringLiteral("SELECT ModelType, ObjectType, ObjOccType, SubLevelType1, "
                                "SubLevelType2, SubLevelType3, SubLevelType4, SubLevelType5, "
                                "SublevelWithOcc1, SublevelWithOcc2, SublevelWithOcc3, "
                                "SublevelWithOcc4, SublevelWithOcc5, AvailableOnToolbar, "
                                "CanCreateObjectDef FROM dbModelObject ORDER BY ModelType ASC, "
                                "ListPosition ASC, ObjectType ASC"),
                 15))
    return 0;
  modelObjectRules_.reserve(std::size_t(query.RecordCount()));
  for (query.First(); !query.Eof(); query.Next()) {
    ModelObjectRule r;
    r.ModelType = WholeAt(query, 0);
    r.ObjectType = WholeAt(query, 1);
    r.ObjOccType = WholeAt(query, 2);
    // A rule without an occurrence type of its own shows its object type.
    if (r.ObjOccType <= 0)
      r.ObjOccType = r.ObjectType;
    // Slot s joins a sub-level model type from columns 3 to 7 with its flag from columns 8 to 12;
    // IsSubLevelWithOccurrence depends on that pairing.
    for (int s = 0; s < 5; ++s) {
      r.SubLevelType[std::size_t(s)] = WholeAt(query, 3 + s);
      r.SublevelWithOcc[std::size_t(s)] = TruthAt(query, 8 + s);
    }
    r.AvailableOnToolbar = TruthAt(query, 13);
    r.CanCreateObjectDef = TruthAt(query, 14);
    modelObjectRules_.push_back(r);
  }
  // Ranges are half open, and begin == end means no rule seen yet. If model type 20 has its rules
  // at positions 4, 5 and 6, begin is set to 4 once and end moves to 5, 6 and 7.
  for (int i = 0; i < int(modelObjectRules_.size()); ++i) {
    const int m = modelObjectRules_[std::size_t(i)].ModelType;
    // Such a rule gets no range, so queries by model type do not see it;
    // IsSubLevelAllowedForObjectType, which reads the whole list, still does.
    if (!In(m, 0, 255))
      continue;
    Range &r = modelObjectRanges_[std::size_t(m)];
    if (r.begin == r.end)
      r.begin = i;
    r.end = i + 1;
  }
  return 1;
}

int kClassMethodology::LoadModelConnectorRules(kAdoQuery &query)
{
  modelConnectorRules_.clear();
  modelConnectorRanges_.fill(Range{});
  // A reload invalidates an earlier search.
  foundRuleIndex_ = -1;
  foundRuleCount_ = 0;
  ruleCursor_ = -1;
  // Rules sharing one combo position come in connector type order, so that
  // every database preselects the same one. "+ 0" keeps the key out of the
  // search: through it SQLite probes every model type x object type x object
  // type of the three lists; the table read once is several times faster.
  if (!OpenTable(query,
                 QStringLiteral("SELECT ModelType, ObjectTypeOrigin, ObjectTypeDestiny, "
                                "ConnectorType FROM dbModelConnector WHERE ModelType + 0 IN (SELECT "
                                "DISTINCT ModelType FROM dbModelObject) AND  ObjectTypeOrigin IN  "
                                "(SELECT DISTINCT ObjectType FROM dbModelObject) AND  "
                                "ObjectTypeDestiny IN (SELECT DISTINCT ObjectType FROM "
                                "dbModelObject) ORDER BY ModelType ASC, ObjectTypeOrigin ASC, "
                                "ObjectTypeDestiny ASC, ComboPosition ASC, ConnectorType ASC"),
                 4))
    return 0;
  modelConnectorRules_.reserve(std::size_t(query.RecordCount()));
  // The three key codes are cut to a byte, so 266 is stored as 10, while ConnectorType keeps its
  // full value.
  for (query.First(); !query.Eof(); query.Next())
    modelConnectorRules_.push_back({std::uint8_t(WholeAt(query, 0)), std::uint8_t(WholeAt(query, 1)),
                                    std::uint8_t(WholeAt(query, 2)), WholeAt(query, 3)});
  // The searches need the triples in byte order; a code above 255 in the
  // database would otherwise break it. Stable: combo order stays.
  std::stable_sort(modelConnectorRules_.begin(), modelConnectorRules_.end(),
                   [](const ModelConnectorRule &a, const ModelConnectorRule &b) {
                     // Only the triple is compared. Adding the connector type here would undo the
                     // combo order that GetDefaultConnectorType and the first/next walk rely on.
                     return std::tie(a.ModelType, a.ObjectTypeOrigin, a.ObjectTypeDestiny) <
                            std::tie(b.ModelType, b.ObjectTypeOrigin, b.ObjectTypeDestiny);
                   });
  // Built after the sort, since sorting moves the rows. No range check is needed, as the model
  // type is already a byte.
  for (int i = 0; i < int(modelConnectorRules_.size()); ++i) {
    Range &r = modelConnectorRanges_[modelConnectorRules_[std::size_t(i)].ModelType];
    if (r.begin == r.end)
      r.begin = i;
    r.end = i + 1;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Lookups

const kClassMethodology::ObjectTypeRow *kClassMethodology::FindObjectType(std::uint8_t code) const
{
  // The pointer leads into objectTypes_ and is valid only until the next LoadObjectTypes.
  const int i = objectTypeIndex_[code];
  return i < 0 ? nullptr : &objectTypes_[std::size_t(i)];
}

const kClassMethodology::ModelTypeRow *kClassMethodology::FindModelType(std::uint8_t code) const
{
  const int i = modelTypeIndex_[code];
  return i < 0 ? nullptr : &modelTypes_[std::size_t(i)];
}

const kClassMethodology::ConnectorTypeRow *kClassMethodology::FindConnectorType(
    std::uint8_t code) const
{
  const int i = connectorTypeIndex_[code];
  return i < 0 ? nullptr : &connectorTypes_[std::size_t(i)];
}

kClassMethodology::Range kClassMethodology::ModelObjectRange(std::uint8_t modelType) const
{
  // A model type without rules gives an empty range, so the callers' loops simply do not run.
  return modelObjectRanges_[modelType];
}

kClassMethodology::Range kClassMethodology::ModelConnectorRange(std::uint8_t modelType) const
{
  return modelConnectorRanges_[modelType];
}

const kClassMethodology::ModelObjectRule *kClassMethodology::FirstModelObjectRule(
    std::uint8_t modelType, std::uint8_t objectType) const
{
  // The first match in list order speaks for the pair. An object type may have several rules in
  // one model type, for example with different occurrence types, and flags and sub-levels are then
  // taken from the first one alone.
  const Range r = ModelObjectRange(modelType);
  for (int i = r.begin; i < r.end; ++i) {
    const ModelObjectRule &rule = modelObjectRules_[std::size_t(i)];
    if (rule.ModelType == modelType && rule.ObjectType == objectType)
      return &rule;
  }
  return nullptr;
}

// Finds the rules of one model type, origin and destiny by binary search within the model type's
// range. It is correct only while that range is sorted by origin and then destiny, which the
// loader's sort guarantees.
kClassMethodology::Range kClassMethodology::TripleRange(std::uint8_t modelType, std::uint8_t origin,
                                                        std::uint8_t destiny) const
{
  const Range r = ModelConnectorRange(modelType);
  const auto first = modelConnectorRules_.begin() + r.begin;
  const auto last = modelConnectorRules_.begin() + r.end;
  const auto key = std::make_pair(origin, destiny);
  const auto [lo, hi] = std::equal_range(
      first, last, key,
      [](const auto &a, const auto &b) {
        using Key = std::pair<std::uint8_t, std::uint8_t>;
        // equal_range calls the comparison with the key on the left as well as on the right, so
        // the types decide at compile time which side is the rule.
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Key>)
          return a < std::make_pair(b.ObjectTypeOrigin, b.ObjectTypeDestiny);
        else
          return std::make_pair(a.ObjectTypeOrigin, a.ObjectTypeDestiny) < b;
      });
  // Positions count from the start of the whole list, not of the model's range, so callers can
  // index modelConnectorRules_ directly. Without a match both ends are equal.
  return {int(lo - modelConnectorRules_.begin()), int(hi - modelConnectorRules_.begin())};
}

int kClassMethodology::SlotOfProperty(int number)
{
  // Numbers 1 to 10 become slots 0 to 9 and 21 to 40 become 10 to 29. Anything else, such as 15,
  // gives -1, which callers must test before indexing.
  if (In(number, 1, 10))
    return number - 1;
  if (In(number, 21, 40))
    return number - 11;
  return -1;
}

// ---------------------------------------------------------------------------
// Object types

QString kClassMethodology::GetObjectTypeName(std::uint8_t objectType, bool singleLine) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  if (!row)
    return GetBuiltInObjectTypeName(objectType);
  // Only the stored description is normalised; the built-in name above is returned as it is.
  return singleLine ? StrNormalizeBlanks(row->Description) : row->Description;
}

QSize kClassMethodology::GetObjectTypeSize(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // Both sides must be larger than 8, otherwise the whole stored size is dropped: 200 by 0 gives
  // the built-in size and not a mix of the two.
  if (row && row->SizeX > 8 && row->SizeY > 8)
    return QSize(row->SizeX, row->SizeY);
  return GetBuiltInObjectTypeSize(objectType);
}

std::int32_t kClassMethodology::GetObjectTypeColor(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // A stored colour is used whatever its value, 0 included; only a missing row leads to the
  // built-in colour.
  return row ? row->Color : GetBuiltInObjectTypeColor(objectType);
}

std::int32_t kClassMethodology::GetObjectTypeColorLaneHead(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // There is no built-in table for lane heads; an unknown type gets white.
  return row ? row->ColorLaneHead : 0xFFFFFF;
}

std::int32_t kClassMethodology::GetObjectTypeBorderColor(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  return row ? row->BorderColor : 255;
}

bool kClassMethodology::GetObjectTypeNameUniqueness(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  return row && row->NameUniqueness;
}

bool kClassMethodology::GetObjectTypeNameAutobreak(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  return row && row->NameAutobreak;
}

bool kClassMethodology::GetObjectTypeDrawShadow(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // An unknown type is drawn with shadow and 3D effect, whereas the name flags above are false for
  // it.
  return row ? row->DrawShadow : true;
}

bool kClassMethodology::GetObjectTypeDraw3D(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  return row ? row->Draw3D : true;
}

void kClassMethodology::GetObjectTypeTabs(std::uint8_t objectType, bool &execution, bool &times,
                                          bool &costs, bool &links) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // All four outputs are set even for an unknown type, so the caller need not initialise them.
  execution = row && row->TabExecution;
  times = row && row->TabTimes;
  costs = row && row->TabCosts;
  links = row && row->TabLinks;
}

QString kClassMethodology::GetObjectTypeVisioStencilName(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // A name shorter than two characters counts as not set and also gives the plain rectangle.
  if (!row || row->VisioStencilName.size() < 2)
    return QStringLiteral("Rectangle");
  return row->VisioStencilName;
}

QString kClassMethodology::GetObjectTypeVisioStencilAlternative(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  if (!row || row->VisioStencilAlternative.size() < 2)
    return QStringLiteral("Rectangle");
  return row->VisioStencilAlternative;
}

std::int32_t kClassMethodology::GetObjectLineColor(std::uint8_t objectType) const
{
  const ObjectTypeRow *row = FindObjectType(objectType);
  // Black for object types of dimension 10 or 11, dark grey for the others and for unknown types.
  return row && (row->DimensionType == 10 || row->DimensionType == 11) ? 0 : 0x404040;
}

std::int32_t kClassMethodology::GetConnectorLineColor(std::uint8_t originType,
                                                      std::uint8_t destinyType) const
{
  const ObjectTypeRow *origin = FindObjectType(originType);
  // A known origin outside dimensions 10 and 11 settles the colour at once. An unknown origin does
  // not: the destiny then decides alone, so an unknown origin joined to a type of dimension 10
  // still gives black.
  if (origin && origin->DimensionType != 10 && origin->DimensionType != 11)
    return 0x404040;
  const ObjectTypeRow *destiny = FindObjectType(destinyType);
  return destiny && (destiny->DimensionType == 10 || destiny->DimensionType == 11) ? 0 : 0x404040;
}

QString kClassMethodology::GetFreeTextLabel(std::uint8_t objectType, int number) const
{
  QString label;
  const int slot = SlotOfProperty(number);
  if (const ObjectTypeRow *row = FindObjectType(objectType); row && slot >= 0)
    label = row->FreeTextLabel[std::size_t(slot)];
  // Covers an unknown type, a number without a slot and a label left empty. Number 7 then gives
  // "FreeText#7", without a leading zero.
  return label.isEmpty() ? QStringLiteral("FreeText#") + QString::number(number) : label;
}

QString kClassMethodology::GetFreeValueLabel(std::uint8_t objectType, int number) const
{
  QString label;
  const int slot = SlotOfProperty(number);
  if (const ObjectTypeRow *row = FindObjectType(objectType); row && slot >= 0)
    label = row->FreeValueLabel[std::size_t(slot)];
  return label.isEmpty() ? QStringLiteral("FreeValue#") + QString::number(number) : label;
}

QString kClassMethodology::GetFreeFieldLabel(std::uint8_t objectType,
                                             const QString &columnName) const
{
  // Works from a column name where the two methods above take a number. A name that is not a label
  // column comes back unchanged.
  if (columnName.isEmpty())
    return QStringLiteral("FreeField");
  const ObjectTypeRow *row = FindObjectType(objectType);
  if (!row)
    return columnName;
  const std::array<QString, 30> *labels = nullptr;
  QStringView digits;
  // The length is checked with the prefix, since exactly two digits must follow: "FreeText07" has
  // 8 + 2 characters and "FreeValue07" 9 + 2.
  if (columnName.size() == 10 && columnName.startsWith(QLatin1String("FreeText"))) {
    labels = &row->FreeTextLabel;
    digits = QStringView(columnName).mid(8);
  } else if (columnName.size() == 11 && columnName.startsWith(QLatin1String("FreeValue"))) {
    labels = &row->FreeValueLabel;
    digits = QStringView(columnName).mid(9);
  }
  const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  // The null test must come first: without a matching prefix the digits view is empty and must not
  // be indexed.
  if (!labels || !isDigit(digits[0]) || !isDigit(digits[1]))
    return columnName;
  // For "FreeText21" this gives 2 * 10 + 1 = 21, which is slot 10.
  const int number = (digits[0].unicode() - u'0') * 10 + (digits[1].unicode() - u'0');
  const int slot = SlotOfProperty(number);
  // A label that is empty in the table is returned empty here, unlike in GetFreeTextLabel and
  // GetFreeValueLabel, which build a numbered name.
  return slot < 0 ? columnName : (*labels)[std::size_t(slot)];
}

bool kClassMethodology::GetDefaultBorderFormat(std::uint8_t objectType, int &borderLine,
                                               int &borderSize, std::int32_t &borderColor,
                                               bool &shadow, bool &fuzzy) const
{
  // Line and size are the same for all types. Colour, shadow and fuzzy come from the type's row,
  // fuzzy from its 3D flag, with the defaults of those getters for unknown types.
  borderLine = 0;
  borderSize = 2;
  borderColor = GetObjectTypeBorderColor(objectType);
  shadow = GetObjectTypeDrawShadow(objectType);
  fuzzy = GetObjectTypeDraw3D(objectType);
  return true;
}

bool kClassMethodology::GetDefaultFontFormat(std::uint8_t objectType, QString &fontName,
                                             int &fontSize, std::int32_t &fontColor, bool &bold,
                                             bool &italic) const
{
  fontName = QStringLiteral("Verdana");
  // Only size and colour depend on the object type; they come from the notation functions and not
  // from the loaded table.
  fontSize = NotationDefaultFontSize(objectType);
  fontColor = NotationDefaultFontColor(objectType);
  bold = true;
  italic = false;
  return true;
}

int kClassMethodology::GetObjectTypeCodeAt(int position) const
{
  // Positions follow the load order, ascending by code. 0 can mark a bad position because the
  // statement loads only codes above 0.
  if (position < 0 || position >= ObjectTypeCount())
    return 0;
  return objectTypes_[std::size_t(position)].ObjectType;
}

bool kClassMethodology::GetObjectTypesOfDimension(std::uint8_t dimensionType,
                                                  std::vector<std::uint8_t> &objectTypes) const
{
  // The pairs sort by list position and then by code. With (2,30), (1,40) and (2,20) the result is
  // 40, 20, 30.
  std::vector<std::pair<int, int>> found;
  for (const ObjectTypeRow &row : objectTypes_)
    if (row.DimensionType == dimensionType)
      found.emplace_back(row.ListPosition, row.ObjectType);
  std::sort(found.begin(), found.end());
  objectTypes.clear();
  objectTypes.reserve(found.size());
  for (const auto &[position, code] : found)
    objectTypes.push_back(std::uint8_t(code));
  // True even when the dimension has no object types; callers have to look at the list itself.
  return true;
}

// ---------------------------------------------------------------------------
// Model types

QString kClassMethodology::GetModelTypeName(std::uint8_t modelType) const
{
  const ModelTypeRow *row = FindModelType(modelType);
  return row ? row->Description : GetBuiltInModelTypeName(modelType);
}

bool kClassMethodology::GetModelTypeAvailableSinceLevelOne(std::uint8_t modelType) const
{
  const ModelTypeRow *row = FindModelType(modelType);
  return row && row->AvailableSinceLevelOne;
}

bool kClassMethodology::GetModelTypeAutoHeader(std::uint8_t modelType) const
{
  const ModelTypeRow *row = FindModelType(modelType);
  return row && row->AutoHeader;
}

bool kClassMethodology::IsModelTypeDefined(std::uint8_t modelType) const
{
  // Built-in names do not count: code 10 has one, yet it is undefined while no row with that code
  // is loaded.
  return FindModelType(modelType) != nullptr;
}

bool kClassMethodology::GetModelTypes(std::vector<std::uint8_t> &modelTypes) const
{
  modelTypes.clear();
  for (const ModelTypeRow &row : modelTypes_)
    modelTypes.push_back(std::uint8_t(row.ModelType));
  // False tells the caller that no model type is loaded.
  return !modelTypes.empty();
}

bool kClassMethodology::GetLevelOneModelTypes(std::vector<std::uint8_t> &modelTypes) const
{
  modelTypes.clear();
  for (const ModelTypeRow &row : modelTypes_)
    if (row.AvailableSinceLevelOne)
      modelTypes.push_back(std::uint8_t(row.ModelType));
  return !modelTypes.empty();
}

// ---------------------------------------------------------------------------
// Connector types

QString kClassMethodology::GetConnectorTypeName(std::uint8_t connectorType) const
{
  const ConnectorTypeRow *row = FindConnectorType(connectorType);
  // A row with an empty description gives an empty name; the built-in name is used only when the
  // row is missing.
  return row ? row->Description : GetBuiltInConnectorTypeName(connectorType);
}

bool kClassMethodology::GetConnectorTypeArrowOrigin(std::uint8_t connectorType) const
{
  const ConnectorTypeRow *row = FindConnectorType(connectorType);
  return row && row->ArrowOrigin;
}

bool kClassMethodology::GetConnectorTypeArrowDestiny(std::uint8_t connectorType) const
{
  const ConnectorTypeRow *row = FindConnectorType(connectorType);
  return row && row->ArrowDestiny;
}

int kClassMethodology::GetConnectorTypeLineStyle(std::uint8_t connectorType) const
{
  const ConnectorTypeRow *row = FindConnectorType(connectorType);
  // The stored style is reduced to two results: 0 stays 0 and any other value becomes 2.
  return row && row->LineStyle != 0 ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Built-in answers

QString kClassMethodology::GetBuiltInModelTypeName(std::uint8_t modelType)
{
  // Used by GetModelTypeName when the code has no row; unlisted codes share the default text.
  switch (modelType) {
    case 10: return QStringLiteral("Macro-processo");
    case 20: return QStringLiteral("Processo detalhado");
    case 30: return QStringLiteral("Árvore funcional");
    case 40: return QStringLiteral("Estrutura organizacional");
    case 50: return QStringLiteral("Diagrama de sistema");
    default: return QStringLiteral("Diagrama não definido");
  }
}

QString kClassMethodology::GetBuiltInObjectTypeName(std::uint8_t)
{
  return QStringLiteral("Objeto");
}

QSize kClassMethodology::GetBuiltInObjectTypeSize(std::uint8_t t)
{
  // The tests run from the top and the first match returns. Code 175 falls in 170 to 189 and gives
  // 48 by 48, while 25 matches nothing and gets the common 160 by 96.
  if (t == 10)
    return {256, 96};
  if (t == 80)
    return {64, 48};
  if (In(t, 90, 92) || In(t, 160, 168) || In(t, 170, 189) || In(t, 205, 216))
    return {48, 48};
  if (In(t, 130, 135) || In(t, 190, 197))
    return {160, 128};
  if (t == 140 || t == 143 || t == 144)
    return {48, 64};
  if (t == 141)
    return {128, 48};
  if (t == 142)
    return {128, 128};
  if (IsSwimlaneType(t))
    return {1024, 256};
  if (In(t, 150, 156))
    return {64, 64};
  return {160, 96};
}

std::int32_t kClassMethodology::GetBuiltInObjectTypeColor(std::uint8_t t)
{
  // The groups do not follow the size groups above, so a new code must be placed in both. Gaps
  // matter: 35 lies between the range 30 to 34 and the single 36, and therefore ends up white.
  if (t == 10 || t == 11 || t == 16 || t == 17 || In(t, 130, 135) || In(t, 190, 197))
    return ColorFromRgb(102, 255, 153);
  if (t == 12 || t == 110 || t == 111)
    return ColorFromRgb(163, 132, 255);
  if (t == 13 || In(t, 160, 168) || In(t, 170, 189) || In(t, 205, 216))
    return ColorFromRgb(250, 180, 250);
  if (t == 14)
    return ColorFromRgb(170, 170, 170);
  if (t == 15 || In(t, 90, 92) || In(t, 150, 156))
    return ColorFromRgb(222, 222, 222);
  if (In(t, 20, 23))
    return ColorFromRgb(255, 255, 102);
  if (In(t, 27, 29))
    return ColorFromRgb(244, 191, 104);
  if (In(t, 30, 34) || t == 36)
    return ColorFromRgb(160, 190, 255);
  if (t == 40 || t == 41)
    return ColorFromRgb(200, 199, 142);
  if (In(t, 50, 54) || t == 140)
    return ColorFromRgb(170, 255, 255);
  if (In(t, 60, 63))
    return ColorFromRgb(255, 53, 53);
  if (In(t, 70, 72))
    return ColorFromRgb(220, 100, 200);
  if (t == 80 || t == 141)
    return ColorFromRgb(210, 227, 211);
  return 0xFFFFFF;
}

QString kClassMethodology::GetBuiltInConnectorTypeName(std::uint8_t connectorType)
{
  // The bound comes from the array itself, so names added at its end need no change here. Code 0
  // has a text of its own, while gaps and codes past the end share the one below.
  constexpr std::size_t n = sizeof(kBuiltInConnectorNames) / sizeof(kBuiltInConnectorNames[0]);
  if (connectorType < n && kBuiltInConnectorNames[connectorType])
    return QString::fromUtf8(kBuiltInConnectorNames[connectorType]);
  return QStringLiteral("tipo não suportado");
}

// ---------------------------------------------------------------------------
// Connector rules

bool kClassMethodology::FindConnectorRules(std::uint8_t modelType, std::uint8_t origin,
                                           std::uint8_t destiny)
{
  // Reset before the search, so that after a miss the first/next calls give 0 and not the rules of
  // an earlier triple.
  foundRuleIndex_ = -1;
  // For model type 150 the rules are looked up by base object type, so both ends are converted
  // before the search. IsConnectorRuleDefined and CanObjectTypeHaveConnectors do the same, and the
  // three must stay alike to agree.
  if (modelType == 150) {
    origin = GetBaseObjectType(origin);
    destiny = GetBaseObjectType(destiny);
  }
  const Range r = TripleRange(modelType, origin, destiny);
  if (r.begin == r.end)
    return false;
  // Index and count describe the range together; after a miss the count is stale, so the index has
  // to be tested first.
  foundRuleIndex_ = r.begin;
  foundRuleCount_ = r.end - r.begin;
  return true;
}

int kClassMethodology::GetFirstConnectorType()
{
  // Needs a successful FindConnectorRules before it. It also puts the cursor on the first rule,
  // which a new search alone does not do.
  if (foundRuleIndex_ < 0)
    return 0;
  ruleCursor_ = foundRuleIndex_;
  return modelConnectorRules_[std::size_t(ruleCursor_)].ConnectorType;
}

int kClassMethodology::GetNextConnectorType()
{
  // Call GetFirstConnectorType after each search before using this, because the cursor may still
  // stand where an earlier walk left it.
  if (foundRuleIndex_ < 0)
    return 0;
  // Past the found triple there is nothing more to offer.
  if (ruleCursor_ < foundRuleIndex_ || ruleCursor_ + 1 >= foundRuleIndex_ + foundRuleCount_) {
    // The cursor is parked one past the triple, so further calls keep returning 0. With three
    // rules from position 12, the first call reads 12, the next two read 13 and 14, and the
    // following one parks at 15.
    ruleCursor_ = foundRuleIndex_ + foundRuleCount_;
    return 0;
  }
  ++ruleCursor_;
  return modelConnectorRules_[std::size_t(ruleCursor_)].ConnectorType;
}

bool kClassMethodology::IsConnectorAllowed(std::uint8_t modelType, std::uint8_t origin,
                                           std::uint8_t destiny, std::uint8_t connectorType)
{
  // This search replaces the stored triple, so calling it in the middle of a first/next walk
  // changes what the walk returns. IsConnectorRuleDefined answers the same question without
  // touching that state.
  if (!FindConnectorRules(modelType, origin, destiny))
    return false;
  for (int i = foundRuleIndex_; i < foundRuleIndex_ + foundRuleCount_; ++i)
    if (std::uint8_t(modelConnectorRules_[std::size_t(i)].ConnectorType) == connectorType)
      return true;
  return false;
}

bool kClassMethodology::IsConnectorAllowedForBaseTypes(std::uint8_t modelType, std::uint8_t origin,
                                                       std::uint8_t destiny,
                                                       std::uint8_t connectorType)
{
  // Converts both ends for any model type, while FindConnectorRules does so only for type 150.
  return IsConnectorAllowed(modelType, GetBaseObjectType(origin), GetBaseObjectType(destiny),
                            connectorType);
}

bool kClassMethodology::CanConnectObjectTypes(std::uint8_t modelType, std::uint8_t origin,
                                              std::uint8_t destiny)
{
  // On success the triple is left ready for GetFirstConnectorType, so no second search is needed.
  return FindConnectorRules(modelType, origin, destiny);
}

int kClassMethodology::GetDefaultConnectorType(std::uint8_t modelType, std::uint8_t origin,
                                               std::uint8_t destiny)
{
  if (!FindConnectorRules(modelType, origin, destiny))
    return 0;
  // The first rule of the triple has the lowest combo position, and the lowest connector type
  // where positions are equal.
  return modelConnectorRules_[std::size_t(foundRuleIndex_)].ConnectorType;
}

bool kClassMethodology::IsConnectorRuleDefined(std::uint8_t modelType, std::uint8_t connectorType,
                                               std::uint8_t origin, std::uint8_t destiny) const
{
  if (modelType == 150) {
    origin = GetBaseObjectType(origin);
    destiny = GetBaseObjectType(destiny);
  }
  // The range is kept in a local variable, which lets the method be const and leaves a running
  // walk alone.
  const Range r = TripleRange(modelType, origin, destiny);
  for (int i = r.begin; i < r.end; ++i)
    if (std::uint8_t(modelConnectorRules_[std::size_t(i)].ConnectorType) == connectorType)
      return true;
  return false;
}

bool kClassMethodology::HasConnectorRules(std::uint8_t modelType) const
{
  const Range r = ModelConnectorRange(modelType);
  return r.end > r.begin;
}

bool kClassMethodology::CanObjectTypeHaveConnectors(std::uint8_t modelType,
                                                    std::uint8_t objectType) const
{
  // Pools and lanes are refused before the rules are read, so a rule that names one has no effect
  // here.
  if (IsSwimlaneType(objectType))
    return false;
  if (modelType == 150)
    objectType = GetBaseObjectType(objectType);
  const Range r = ModelConnectorRange(modelType);
  // A plain scan, because the object may stand at either end and the sort order helps only with
  // the origin.
  for (int i = r.begin; i < r.end; ++i) {
    const ModelConnectorRule &rule = modelConnectorRules_[std::size_t(i)];
    if (rule.ObjectTypeOrigin == objectType || rule.ObjectTypeDestiny == objectType)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Model/object rules

bool kClassMethodology::IsObjectAllowedInModel(std::uint8_t modelType,
                                               std::uint8_t objectType) const
{
  // The occurrence type plays no part; IsOccurrenceTypeAllowed checks that.
  return FirstModelObjectRule(modelType, objectType) != nullptr;
}

bool kClassMethodology::IsAvailableOnToolbar(std::uint8_t modelType, std::uint8_t objectType) const
{
  const ModelObjectRule *rule = FirstModelObjectRule(modelType, objectType);
  // If the pair has several rules, a later one that allows the toolbar is not considered.
  return rule && rule->AvailableOnToolbar;
}

bool kClassMethodology::CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType) const
{
  const ModelObjectRule *rule = FirstModelObjectRule(modelType, objectType);
  return rule && rule->CanCreateObjectDef;
}

bool kClassMethodology::IsOccurrenceTypeAllowed(std::uint8_t modelType, std::uint8_t objectType,
                                                std::uint8_t occurrenceType) const
{
  // Goes through the whole range and not just the first rule, because a pair can have one rule per
  // occurrence type. A rule stored without an occurrence type matches its own object type, as the
  // loader filled it in.
  const Range r = ModelObjectRange(modelType);
  for (int i = r.begin; i < r.end; ++i) {
    const ModelObjectRule &rule = modelObjectRules_[std::size_t(i)];
    if (rule.ModelType == modelType && rule.ObjectType == objectType &&
        rule.ObjOccType == occurrenceType)
      return true;
  }
  return false;
}

bool kClassMethodology::GetModelObjectTypes(std::uint8_t modelType,
                                            std::vector<std::uint8_t> &objectTypes,
                                            std::vector<std::uint8_t> &occurrenceTypes,
                                            bool toolbarOnly, bool skipSwimlanes) const
{
  // The two lists run in parallel: entry i of both comes from the same rule. An object type
  // appears once per rule, so it can repeat.
  objectTypes.clear();
  occurrenceTypes.clear();
  const Range r = ModelObjectRange(modelType);
  for (int i = r.begin; i < r.end; ++i) {
    const ModelObjectRule &rule = modelObjectRules_[std::size_t(i)];
    if (rule.ModelType != modelType)
      continue;
    if (toolbarOnly && !rule.AvailableOnToolbar)
      continue;
    // The occurrence type is tested, not the object type. The range check comes before the cast,
    // since 401 cut to a byte would be 145 and be taken for a pool.
    if (skipSwimlanes && In(rule.ObjOccType, 0, 255) && IsSwimlaneType(std::uint8_t(rule.ObjOccType)))
      continue;
    objectTypes.push_back(std::uint8_t(rule.ObjectType));
    occurrenceTypes.push_back(std::uint8_t(rule.ObjOccType));
  }
  if (!objectTypes.empty())
    return true;
  // A palette is never empty: the free-text object stands in.
  objectTypes.push_back(80);
  // Both lists get the entry to stay the same length, and false tells the caller that no rule
  // passed the filters.
  occurrenceTypes.push_back(80);
  return false;
}

bool kClassMethodology::GetSubLevelModelTypes(std::uint8_t modelType, std::uint8_t objectType,
                                              std::vector<std::uint8_t> &modelTypes) const
{
  modelTypes.clear();
  // Unused slots hold 0 and are skipped; the rest keep their slot order. Slots 20, 0, 30, 0, 0
  // give 20 and 30.
  if (const ModelObjectRule *rule = FirstModelObjectRule(modelType, objectType))
    for (int s : rule->SubLevelType)
      if (s > 0)
        modelTypes.push_back(std::uint8_t(s));
  return !modelTypes.empty();
}

bool kClassMethodology::IsSubLevelAllowed(std::uint8_t modelType, std::uint8_t objectType,
                                          std::uint8_t subLevelModelType) const
{
  // Unused slots hold 0, so without this test a request for type 0 would match one of them.
  if (subLevelModelType == 0)
    return false;
  const ModelObjectRule *rule = FirstModelObjectRule(modelType, objectType);
  return rule && std::find(rule->SubLevelType.begin(), rule->SubLevelType.end(),
                           int(subLevelModelType)) != rule->SubLevelType.end();
}

bool kClassMethodology::IsSubLevelWithOccurrence(std::uint8_t modelType, std::uint8_t objectType,
                                                 std::uint8_t subLevelModelType) const
{
  if (subLevelModelType == 0)
    return false;
  const ModelObjectRule *rule = FirstModelObjectRule(modelType, objectType);
  if (!rule)
    return false;
  // Type and flag must match in the same slot. With types 20 and 30 and the flag set only in the
  // second slot, 20 gives false and 30 true.
  for (std::size_t s = 0; s < 5; ++s)
    if (rule->SubLevelType[s] == subLevelModelType && rule->SublevelWithOcc[s])
      return true;
  return false;
}

bool kClassMethodology::IsSubLevelAllowedForObjectType(std::uint8_t objectType,
                                                       std::uint8_t subLevelModelType) const
{
  if (subLevelModelType == 0)
    return false;
  // Reads the rules of all model types, since the question names none and there is no index by
  // object type.
  for (const ModelObjectRule &rule : modelObjectRules_)
    if (rule.ObjectType == objectType &&
        std::find(rule.SubLevelType.begin(), rule.SubLevelType.end(), int(subLevelModelType)) !=
            rule.SubLevelType.end())
      return true;
  return false;
}

bool kClassMethodology::IsSubLevelAllowedInModelType(std::uint8_t subLevelModelType,
                                                     std::uint8_t modelType) const
{
  if (subLevelModelType == 0)
    return false;
  // The counterpart of the method above: the model type is fixed and any of its objects may own
  // the sub-level.
  const Range r = ModelObjectRange(modelType);
  for (int i = r.begin; i < r.end; ++i) {
    const ModelObjectRule &rule = modelObjectRules_[std::size_t(i)];
    if (rule.ModelType == modelType &&
        std::find(rule.SubLevelType.begin(), rule.SubLevelType.end(), int(subLevelModelType)) !=
            rule.SubLevelType.end())
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Alternatives

bool kClassMethodology::GetObjectTypeAlternatives(std::uint8_t objectType,
                                                  std::vector<std::uint8_t> &alternatives) const
{
  alternatives.clear();
  // Jumps to the first row of the type, and the loop then takes the adjacent ones. Their order is
  // the list position from the statement.
  auto it = std::find_if(alternatives_.begin(), alternatives_.end(),
                         [&](const AlternativeRow &r) { return r.ObjectType == objectType; });
  for (; it != alternatives_.end() && it->ObjectType == objectType; ++it)
    alternatives.push_back(std::uint8_t(it->ObjectTypeAlternative));
  return !alternatives.empty();
}

// ---------------------------------------------------------------------------
// Pools, lanes and captions

bool kClassMethodology::IsSwimlaneType(std::uint8_t t) { return ObjectTypeIsPoolOrLane(t); }

bool kClassMethodology::IsPoolType(std::uint8_t t)
{
  // This list and the one in IsLaneType have no code in common. A new pool code also belongs in
  // exactly one of the horizontal and vertical lists below.
  return t == 145 || t == 147 || t == 200 || t == 239 || t == 240 || t == 243 || t == 244;
}

bool kClassMethodology::IsLaneType(std::uint8_t t)
{
  // The codes come in neighbouring groups that are easy to mix up: 239 and 240 are pools, 241 and
  // 242 lanes, 243 and 244 pools again, 245 and 246 lanes.
  return t == 146 || t == 148 || t == 201 || t == 241 || t == 242 || t == 245 || t == 246;
}

bool kClassMethodology::IsHorizontalSwimlaneType(std::uint8_t t)
{
  // Takes pools and lanes together: 145 is a pool and 146 a lane, both horizontal. Each code
  // listed by IsPoolType or IsLaneType is in this list or in the vertical one, not in both.
  return t == 145 || t == 146 || t == 200 || In(t, 239, 242);
}

bool kClassMethodology::IsVerticalSwimlaneType(std::uint8_t t)
{
  // Note the split between 200 and 201: the first is a horizontal pool, the second a vertical
  // lane.
  return t == 147 || t == 148 || t == 201 || In(t, 243, 246);
}

bool kClassMethodology::IsOutsideCaptionType(std::uint8_t t)
{
  // These are the codes whose built-in size is 48 by 48, plus 150 to 156 with 64 by 64. A code
  // added to those size groups probably needs a look here too.
  return In(t, 90, 92) || In(t, 150, 156) || In(t, 160, 168) || In(t, 170, 189) || In(t, 205, 216);
}
