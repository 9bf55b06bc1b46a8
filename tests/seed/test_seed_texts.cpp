/*
 * Checks the seeded methodology texts of three languages in memory, without a database. Tests walk
 * kTextTables or the property rows for each language and hand the strings to small helpers:
 * TextFault for a single text, ItemMarkers for the structure of a list, SameText for pointers that
 * may be null. Whole-table tests cover counts, codes, order, widths and the NULL pattern, while
 * two spot tables pin selected texts byte for byte. Rows of different languages are paired by
 * index, so some tests rest on the equal counts and order that others check. Portuguese is the
 * reference for the other two.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "seeddata.h"
#include "seedtexts.h"
#include "textcodec1252.h"

// The methodology texts go into SQL between quotes and into code page 1252
// files, so every table is checked whole: widths of the target columns, no
// apostrophe, representable characters, and the three languages kept in step.

namespace {

// The row functions take these numbers as their language. SeedTextLanguageOf maps 0 to Portuguese
// and 2 to Spanish; the other numbers tried below fall to English, which 1 represents here.
constexpr int kPortuguese = 0;
constexpr int kEnglish = 1;
constexpr int kSpanish = 2;
constexpr int kLanguages[] = {kPortuguese, kSpanish, kEnglish};

// Widths are compared with QString::size(), which counts UTF-16 units and not UTF-8 bytes: "Sí"
// counts 2 although it takes 3 bytes. A text may fill its width exactly.
constexpr int kDescriptionWidth = 60;
constexpr int kLabelWidth = 40;
constexpr int kTextListWidth = 250;
constexpr int kValueListWidth = 150;

QString Utf8Text(const char *text) { return QString::fromUtf8(text); }

using TextRows = std::span<const kSeedTypeText> (*)(int);

// Rows is a function pointer, so one loop can ask the same table for each language; Count is the
// size expected in all three.
struct TextTable {
  const char *Name;
  TextRows Rows;
  std::size_t Count;
  bool LineBreaksAllowed;
};

// A type added to or removed from a table changes its count here. Object type descriptions may be
// broken over several lines; the other three tables must stay on one.
const TextTable kTextTables[] = {
    {"dimension types", SeedDimensionTypeTextRows, 20, false},
    {"model types", SeedModelTypeTextRows, 42, false},
    {"connector types", SeedConnectorTypeTextRows, 226, false},
    {"object types", SeedObjectTypeTextRows, 178, true},
};

// Empty text, apostrophe, character outside code page 1252, or (unless
// allowed) any line break; a break must always be a CR LF pair.
QString TextFault(const char *raw, int width, bool lineBreaksAllowed)
{
  // The first fault found is returned, so a text with several faults reports one. Null is tested
  // before decoding, because a decoded null pointer could not be told from an empty text.
  if (raw == nullptr)
    return "missing";
  const QString text = Utf8Text(raw);
  if (text.isEmpty())
    return "empty";
  if (text.size() > width)
    return QString("longer than %1").arg(width);
  if (text.contains(QChar('\'')))
    return "apostrophe";
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!IsCp1252Char(c))
      return QString("not in code page 1252: U+%1").arg(c.unicode(), 4, 16, QChar('0'));
    if (c == QChar('\r') || c == QChar('\n')) {
      if (!lineBreaksAllowed)
        return "line break";
      // A CR looks ahead and an LF looks back. In "a\r\n\nb" the second LF finds an LF before it
      // and is reported; a CR at the very end fails the bounds test.
      const bool pair = c == QChar('\r') ? (i + 1 < text.size() && text[i + 1] == QChar('\n'))
                                         : (i > 0 && text[i - 1] == QChar('\r'));
      if (!pair)
        return "lone CR or LF";
    } else if (c.unicode() < 0x20) {
      return "control character";
    }
  }
  // An empty result means no fault. Callers compare with QString(), so a failing check prints the
  // reason, such as "longer than 60".
  return {};
}

// The item markers of a list: "1", "2" … "A" for numbered items, the item
// itself for bare numbers, "*" for other items (yes/no, voltages).
QStringList ItemMarkers(const char *list)
{
  // The leading \s* accepts a space after the semicolon: "1. Inicial; 2. Repetible" gives "1",
  // "2". A marker is a single character, so a tenth item has to be lettered, as in "A. Eventual".
  static const QRegularExpression numbered("^\\s*([0-9A-Z])\\. ");
  static const QRegularExpression bare("^[0-9]+$");
  QStringList markers;
  for (const QString &item : Utf8Text(list).split(QChar(';'))) {
    // The numbered form is tried before the bare one. "1;2;3" yields "1", "2", "3"; "Sí;No" yields
    // "*", "*", so unnumbered lists are still compared by item count.
    const QRegularExpressionMatch m = numbered.match(item);
    if (m.hasMatch())
      markers << m.captured(1);
    else if (bare.match(item).hasMatch())
      markers << item;
    else
      markers << "*";
  }
  return markers;
}

// The result points at the row in the table itself, since a span owns nothing. It is nullptr when
// the type has no row, so callers assert on it before reading.
const kSeedObjectTypeProperties *PropertyRow(int language, int objectType)
{
  for (const kSeedObjectTypeProperties &r : SeedObjectTypePropertyRows(language))
    if (r.ObjectType == objectType)
      return &r;
  return nullptr;
}

// Searches by code, so the spot checks do not depend on row order. A missing code gives nullptr,
// which EXPECT_STREQ reports as a mismatch.
const char *Description(TextRows rows, int language, int code)
{
  for (const kSeedTypeText &r : rows(language))
    if (r.Code == code)
      return r.Description;
  return nullptr;
}

bool SlotIsNull(const kSeedPropertySlot &s) { return s.Label == nullptr && s.Combo == nullptr; }

// Null equals only null: nullptr against "" is a difference, because NULL and an empty text are
// different column values. The early return also keeps null out of strcmp, which does not accept
// it.
bool SameText(const char *a, const char *b)
{
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}

// The places where a slot exists in Portuguese only.
bool PortugueseOnlySlot(int objectType, bool textSet, int slot)
{
  // The exceptions concern the text set alone. Types 40 and 41 are exempt in all slots, type 65 in
  // slot 3, so slot 7 of type 65 is compared as usual.
  if (!textSet)
    return false;
  if (objectType == 40 || objectType == 41)
    return true;
  return objectType == 65 && slot == 3;
}

TEST(SeedTexts, EveryTableHasItsRowCountInEveryLanguage)
{
  for (const TextTable &t : kTextTables)
    for (int language : kLanguages)
      EXPECT_EQ(t.Rows(language).size(), t.Count) << t.Name << " language " << language;
  for (int language : kLanguages)
    EXPECT_EQ(SeedObjectTypePropertyRows(language).size(), 178u) << language;
}

TEST(SeedTexts, DescriptionsFitTheirColumnAndAreSafeToQuote)
{
  for (const TextTable &t : kTextTables)
    for (int language : kLanguages)
      for (const kSeedTypeText &r : t.Rows(language))
        EXPECT_EQ(TextFault(r.Description, kDescriptionWidth, t.LineBreaksAllowed), QString())
            << t.Name << " code " << int(r.Code) << " language " << language;
}

TEST(SeedTexts, LabelsAndListsFitTheirColumnsAndAreSafeToQuote)
{
  for (int language : kLanguages) {
    for (const kSeedObjectTypeProperties &r : SeedObjectTypePropertyRows(language)) {
      // Both sets of a type go through the same ten slots. Labels share the width 40, but a list
      // may take 250 characters in a text set and 150 in a value set.
      for (const bool textSet : {true, false}) {
        const kSeedPropertySet *set = textSet ? r.TextSet : r.ValueSet;
        // ASSERT ends the test here because the set is dereferenced below. The later checks use
        // EXPECT, so one run can list several faults.
        ASSERT_NE(set, nullptr);
        const int listWidth = textSet ? kTextListWidth : kValueListWidth;
        for (int slot = 1; slot <= 10; ++slot) {
          const kSeedPropertySlot &s = set->Slots[slot - 1];
          // gtest evaluates what is streamed into a check only when it fails, so the thousands of
          // passing slots never build this message.
          const auto where = [&] {
            return testing::Message() << "type " << int(r.ObjectType) << (textSet ? " text" : " value")
                                      << " slot " << slot << " language " << language;
          };
          // A list needs a label, but a label may stand alone, as "Marca alternativa" does. The
          // continue keeps a null label away from TextFault, which would call it missing.
          if (s.Label == nullptr) {
            EXPECT_EQ(s.Combo, nullptr) << where() << ": a list without a label";
            continue;
          }
          EXPECT_EQ(TextFault(s.Label, kLabelWidth, false), QString()) << where();
          if (s.Combo != nullptr) {
            EXPECT_EQ(TextFault(s.Combo, listWidth, false), QString()) << where();
          }
        }
      }
    }
  }
}

// Uniqueness is tested on Portuguese alone; the other languages are then matched with it index by
// index and so inherit it.
TEST(SeedTexts, EveryLanguageHoldsTheSameCodesInTheSameOrder)
{
  for (const TextTable &t : kTextTables) {
    const auto pt = t.Rows(kPortuguese);
    std::set<int> seen;
    for (const kSeedTypeText &r : pt)
      EXPECT_TRUE(seen.insert(r.Code).second) << t.Name << " code " << int(r.Code) << " twice";
    for (int language : {kSpanish, kEnglish}) {
      const auto other = t.Rows(language);
      // The sizes must agree before other[i] is read, or the index could run past a shorter span.
      ASSERT_EQ(other.size(), pt.size());
      for (std::size_t i = 0; i < pt.size(); ++i)
        EXPECT_EQ(other[i].Code, pt[i].Code) << t.Name << " row " << i << " language " << language;
    }
  }
  // Property rows must follow the order of the object type descriptions as well, so that position
  // i means the same type in both tables.
  const auto objects = SeedObjectTypeTextRows(kPortuguese);
  for (int language : kLanguages) {
    const auto props = SeedObjectTypePropertyRows(language);
    ASSERT_EQ(props.size(), objects.size());
    for (std::size_t i = 0; i < props.size(); ++i)
      EXPECT_EQ(props[i].ObjectType, objects[i].Code) << "row " << i << " language " << language;
  }
}

// The lambda picks the code field, which has a different name in each row type. Row is deduced
// from the span, so the argument must be a span of const rows, not a vector.
template <class Row, class Code>
std::vector<int> CodesOf(std::span<const Row> rows, Code code)
{
  std::vector<int> codes;
  for (const Row &r : rows)
    codes.push_back(code(r));
  return codes;
}

// Takes a copy, so the caller's vector keeps its order. Duplicates stay in, so comparing two
// sorted vectors also finds a code that occurs twice on one side.
std::vector<int> Sorted(std::vector<int> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

// Portuguese is enough here, because the order test above ties the other languages to its codes.
// Dimension and object types are sorted first, since only their membership has to agree with the
// type rows.
TEST(SeedTexts, TextsCoverExactlyTheSeededTypeRows)
{
  const auto textCodes = [](TextRows rows) {
    return CodesOf(rows(kPortuguese), [](const kSeedTypeText &r) { return int(r.Code); });
  };
  EXPECT_EQ(Sorted(textCodes(SeedDimensionTypeTextRows)),
            Sorted(CodesOf(SeedDimensionTypeRows(), [](const kSeedDimensionType &r) { return int(r.DimensionType); })));
  // Model and connector texts are written in the order the type rows are.
  EXPECT_EQ(textCodes(SeedModelTypeTextRows),
            CodesOf(SeedModelTypeRows(), [](const kSeedModelType &r) { return int(r.ModelType); }));
  EXPECT_EQ(textCodes(SeedConnectorTypeTextRows),
            CodesOf(SeedConnectorTypeRows(), [](const kSeedConnectorType &r) { return int(r.ConnectorType); }));
  EXPECT_EQ(Sorted(textCodes(SeedObjectTypeTextRows)),
            Sorted(CodesOf(SeedObjectTypeRows(), [](const kSeedObjectType &r) { return int(r.ObjectType); })));
}

// The NULL pattern and the item markers must agree, while the wording is free. A translation that
// loses the last of three items gives "1", "2" against "1", "2", "3" and fails.
TEST(SeedTexts, ListsKeepTheirSlotsItemCountAndNumberingInEveryLanguage)
{
  const auto pt = SeedObjectTypePropertyRows(kPortuguese);
  int portugueseOnly = 0;
  for (int language : {kSpanish, kEnglish}) {
    const auto other = SeedObjectTypePropertyRows(language);
    for (std::size_t i = 0; i < pt.size(); ++i) {
      for (const bool textSet : {true, false}) {
        const kSeedPropertySet *a = textSet ? pt[i].TextSet : pt[i].ValueSet;
        const kSeedPropertySet *b = textSet ? other[i].TextSet : other[i].ValueSet;
        // Number identifies the set, so a type must use the same set in each language even where
        // its texts differ.
        EXPECT_EQ(a->Number, b->Number) << "type " << int(pt[i].ObjectType);
        for (int slot = 1; slot <= 10; ++slot) {
          const kSeedPropertySlot &x = a->Slots[slot - 1];
          const kSeedPropertySlot &y = b->Slots[slot - 1];
          const int type = pt[i].ObjectType;
          // Exempt slots must be NULL outside Portuguese. The counter rises only where the
          // Portuguese label exists, so the total at the end shows that those labels are really
          // there.
          if (PortugueseOnlySlot(type, textSet, slot)) {
            EXPECT_TRUE(SlotIsNull(y)) << "type " << type << " slot " << slot << " language " << language;
            portugueseOnly += x.Label != nullptr ? 1 : 0;
            continue;
          }
          EXPECT_EQ(x.Label == nullptr, y.Label == nullptr)
              << "type " << type << (textSet ? " text" : " value") << " slot " << slot << " language " << language;
          EXPECT_EQ(x.Combo == nullptr, y.Combo == nullptr)
              << "type " << type << (textSet ? " text" : " value") << " slot " << slot << " language " << language;
          if (x.Combo != nullptr && y.Combo != nullptr) {
            EXPECT_EQ(ItemMarkers(x.Combo), ItemMarkers(y.Combo))
                << "type " << type << (textSet ? " text" : " value") << " slot " << slot << " language "
                << language << ": " << x.Combo << " / " << y.Combo;
          }
        }
      }
    }
  }
  // 40: slots 1, 2, 3, 5, 6; 41: slots 1, 2, 3; 65: slot 3; in Spanish and English.
  EXPECT_EQ(portugueseOnly, 2 * (5 + 3 + 1));
}

// Types with the same set number must carry the same texts. The first row seen with a number
// becomes the model, and later rows with that number are compared with it.
TEST(SeedTexts, TypesOfOneSetShareItsTextsExceptTheAssignmentLabel)
{
  for (int language : kLanguages) {
    for (const bool textSet : {true, false}) {
      // Starts empty for each kind of set, so text and value set numbers are not mixed. The
      // pointers refer to table rows and stay valid after the loop variable is gone.
      std::map<int, const kSeedObjectTypeProperties *> first;
      for (const kSeedObjectTypeProperties &r : SeedObjectTypePropertyRows(language)) {
        const kSeedPropertySet *set = textSet ? r.TextSet : r.ValueSet;
        const auto [it, inserted] = first.emplace(set->Number, &r);
        if (inserted)
          continue;
        const kSeedPropertySet *model = textSet ? it->second->TextSet : it->second->ValueSet;
        for (int slot = 1; slot <= 10; ++slot) {
          // Type 26 may be the model or the later row, so both sides are looked at. Outside
          // Portuguese its first label is exempt: Spanish has "Pertinencia" for it and
          // "Relevancia" for type 27. Its list is still compared.
          const bool assignment = r.ObjectType == 26 || it->second->ObjectType == 26;
          const bool assignmentLabel = textSet && assignment && slot == 1 && language != kPortuguese;
          if (!assignmentLabel) {
            EXPECT_TRUE(SameText(set->Slots[slot - 1].Label, model->Slots[slot - 1].Label))
                << "type " << int(r.ObjectType) << " slot " << slot << " language " << language;
          }
          EXPECT_TRUE(SameText(set->Slots[slot - 1].Combo, model->Slots[slot - 1].Combo))
              << "type " << int(r.ObjectType) << " slot " << slot << " language " << language;
        }
      }
      // Pins the number of distinct sets; a type given a new set number raises it.
      EXPECT_EQ(first.size(), textSet ? 47u : 23u);
    }
  }
}

TEST(SeedTexts, ConnectorCodesSharingAPortugueseTextShareItsRendering)
{
  const auto pt = SeedConnectorTypeTextRows(kPortuguese);
  const auto es = SeedConnectorTypeTextRows(kSpanish);
  const auto en = SeedConnectorTypeTextRows(kEnglish);
  std::map<QString, std::size_t> firstOf;
  int placeholders = 0;
  for (std::size_t i = 0; i < pt.size(); ++i) {
    const QString key = Utf8Text(pt[i].Description);
    // Placeholders are counted instead of grouped and must read the same in all three languages.
    // Without the continue they would be taken for one shared text.
    if (key == "---") {
      ++placeholders;
      EXPECT_STREQ(es[i].Description, "---") << int(pt[i].Code);
      EXPECT_STREQ(en[i].Description, "---") << int(pt[i].Code);
      continue;
    }
    const auto [it, inserted] = firstOf.emplace(key, i);
    if (inserted)
      continue;
    // j is the first row with this Portuguese text, so later repeats are compared with that row
    // and not with each other.
    const std::size_t j = it->second;
    const int a = pt[j].Code, b = pt[i].Code;
    EXPECT_STREQ(es[i].Description, es[j].Description) << a << " and " << b;
    // Each pair is written in table order. English has "is the predecessor of" for 37 and "is
    // predecessor of" for 200; EXPECT_STRNE fails once the two become equal, so the exception
    // cannot outlive its reason.
    const bool englishDiffers = (a == 37 && b == 200) || (a == 54 && b == 209);
    if (englishDiffers) {
      EXPECT_STRNE(en[i].Description, en[j].Description) << a << " and " << b;
    } else {
      EXPECT_STREQ(en[i].Description, en[j].Description) << a << " and " << b;
    }
  }
  EXPECT_EQ(placeholders, 67);
}

// Language and Code select the row through Description; Expected is what must be found there.
struct SpotText {
  TextRows Rows;
  int Language;
  int Code;
  const char *Expected;
};

// The comparison is byte for byte, including spelling, the double space in "links  to the group"
// and the blank line in code 192. A text changed in the seed tables must be changed here too.
const SpotText kSpotTexts[] = {
    {SeedDimensionTypeTextRows, kPortuguese, 20, "Organização e Pessoas"},
    {SeedDimensionTypeTextRows, kSpanish, 60, "Riesgos y Auditoría"},
    {SeedDimensionTypeTextRows, kSpanish, 70, "Innovación y Mejoria"},
    {SeedDimensionTypeTextRows, kEnglish, 30, "System"},
    {SeedModelTypeTextRows, kSpanish, 0, "Tipo de modelo no válido"},
    {SeedModelTypeTextRows, kPortuguese, 240, "Mapa de perfil"},
    {SeedModelTypeTextRows, kSpanish, 237, "Asignación de actividades FAD personalizado"},
    {SeedModelTypeTextRows, kEnglish, 41, "Skill breakdown"},
    {SeedConnectorTypeTextRows, kEnglish, 0, "Undefined"},
    {SeedConnectorTypeTextRows, kSpanish, 64, "es un sustituto de"},
    {SeedConnectorTypeTextRows, kSpanish, 163, "abarca la categoría de riesgo"},
    {SeedConnectorTypeTextRows, kSpanish, 68, "se asigna em"},
    {SeedConnectorTypeTextRows, kSpanish, 122, "se compode del equipamiento"},
    {SeedConnectorTypeTextRows, kEnglish, 210, "links  to the group"},
    {SeedConnectorTypeTextRows, kEnglish, 37, "is the predecessor of"},
    {SeedConnectorTypeTextRows, kEnglish, 200, "is predecessor of"},
    {SeedConnectorTypeTextRows, kPortuguese, 202, "gera saida para"},
    {SeedConnectorTypeTextRows, kEnglish, 250, "---"},
    {SeedObjectTypeTextRows, kPortuguese, 5, "Processo\r\ninicial"},
    {SeedObjectTypeTextRows, kPortuguese, 231, "Processo customizável 01"},
    {SeedObjectTypeTextRows, kSpanish, 231, "Proceso\r\npersonalizado 1"},
    {SeedObjectTypeTextRows, kSpanish, 192, "tarea\r\nde\r\n\r\nenvío"},
    {SeedObjectTypeTextRows, kSpanish, 193, "tarea\r\nde\r\nrecibo"},
    {SeedObjectTypeTextRows, kSpanish, 194, "Tarefa\r\nde\r\nusuario"},
    {SeedObjectTypeTextRows, kSpanish, 26, "Responsabilidad"},
    {SeedObjectTypeTextRows, kSpanish, 236, "Responsabilidad"},
    {SeedObjectTypeTextRows, kEnglish, 26, "Responsibility"},
    {SeedObjectTypeTextRows, kEnglish, 236, "Responsibility"},
    {SeedObjectTypeTextRows, kEnglish, 112, "Transaction\r\nlimit"},
    {SeedObjectTypeTextRows, kPortuguese, 197, "Tarefa\r\nde execução\r\nde script"},
    {SeedObjectTypeTextRows, kPortuguese, 80, "Texto"},
};

TEST(SeedTexts, SpotTextsAreVerbatim)
{
  for (const SpotText &s : kSpotTexts)
    EXPECT_STREQ(Description(s.Rows, s.Language, s.Code), s.Expected)
        << "code " << s.Code << " language " << s.Language;
  // 8 letters, CR, LF and 7 letters make 17, so a line break uses two of the 60 places.
  EXPECT_EQ(Utf8Text(Description(SeedObjectTypeTextRows, kPortuguese, 5)).size(), 17);
}

// Slot counts from 1, as the column names do, and is reduced by one for the array index.
struct SpotSlot {
  int Language;
  int ObjectType;
  bool TextSet;
  int Slot;
  const char *Label;  // nullptr: the slot is NULL
  const char *Combo;
};

// The rows include labels without a list, wholly NULL slots, the Portuguese-only slots of types
// 40, 41 and 65, the differing label of type 26, and a list that goes on from 9 to A.
const SpotSlot kSpotSlots[] = {
    {kPortuguese, 5, true, 1, "Classificação do processo", "1. Finalístico;2. Suporte;3. Gerencial"},
    {kSpanish, 5, true, 3, "nivel de madurez", "1. Inicial; 2. Repetible; 3. Definido; 4. Administrado; 5. Optimizado"},
    {kPortuguese, 5, false, 1, "GUT: Gravidade", "1;2;3;4;5"},
    {kEnglish, 48, false, 3, "GUT: Tendency", "1;2;3;4;5"},
    {kSpanish, 11, true, 1, "¿Agrega valor?", "Sí;No"},
    {kEnglish, 16, true, 3, "Is bottleneck?", "Yes;No"},
    {kPortuguese, 35, true, 1, "Tipo de campo", "1. Número inteiro;2. Número decimal;3. Data e hora;4. Texto; 5. Imagem"},
    {kPortuguese, 61, true, 7, "Resposta ao risco", "1. Evitar;2. Reduzr;3. Compartilhar;4. Aceitar"},
    {kSpanish, 61, true, 4, "Impacto", "1. Muy alto;2. Alto;3. Medio;4. Bajo;5. Muy bajo"},
    {kEnglish, 61, true, 4, "Impact", "1. Very low;2. Low;3. Average;4. High;5. Very high"},
    {kSpanish, 61, true, 8, nullptr, nullptr},
    {kPortuguese, 26, true, 1, "Relevância", "1. Muito alta;2. Alta;3. Média;4. Baixa;5. Muito baixa"},
    {kSpanish, 26, true, 1, "Pertinencia", "1. Muy alta;2. Alta;3. Promedia;4. Baja;5. Muy baja"},
    {kEnglish, 26, true, 1, "Relevancy", "1. Very high;2. High;3. Average;4. Low;5. Very low"},
    {kSpanish, 27, true, 1, "Relevancia", "1. Muy alta;2. Alta;3. Promedia;4. Baja;5. Muy baja"},
    {kEnglish, 227, true, 1, "Relevance", "1. Very high;2. High;3. Average;4. Low;5. Very low"},
    {kPortuguese, 40, true, 6, "Marca alternativa", nullptr},
    {kSpanish, 40, true, 1, nullptr, nullptr},
    {kEnglish, 41, true, 1, nullptr, nullptr},
    {kPortuguese, 65, true, 3, "Resultado", "1. Aprovado;2. Aprovado com restrições;3. Reprovado"},
    {kSpanish, 65, true, 3, nullptr, nullptr},
    {kEnglish, 65, true, 3, nullptr, nullptr},
    {kEnglish, 65, true, 7, "Validity deadline", nullptr},
    {kPortuguese, 111, true, 4, "Frequência de apuração",
     "1. Contínua;2. Diária;3. Semanal;4. Quinzenal;5. Mensal;6. Bimestral;7. Trimestral;8. Semestral;9. "
     "Anual;A. Eventual"},
    {kPortuguese, 13, true, 1, nullptr, nullptr},
    {kPortuguese, 13, false, 1, "Probabilidade %", nullptr},
    {kSpanish, 237, false, 1, "Probabilidad %", nullptr},
    {kPortuguese, 144, true, 3, "Usuário", nullptr},
};

TEST(SeedTexts, SpotLabelsAndListsAreVerbatim)
{
  for (const SpotSlot &s : kSpotSlots) {
    const kSeedObjectTypeProperties *row = PropertyRow(s.Language, s.ObjectType);
    ASSERT_NE(row, nullptr) << s.ObjectType;
    const kSeedPropertySlot &slot = (s.TextSet ? row->TextSet : row->ValueSet)->Slots[s.Slot - 1];
    const auto where = [&] {
      return testing::Message() << "type " << s.ObjectType << (s.TextSet ? " text" : " value") << " slot "
                                << s.Slot << " language " << s.Language;
    };
    EXPECT_TRUE(SameText(slot.Label, s.Label)) << where() << ": " << (slot.Label ? slot.Label : "NULL");
    EXPECT_TRUE(SameText(slot.Combo, s.Combo)) << where() << ": " << (slot.Combo ? slot.Combo : "NULL");
  }
}

// Counts the types whose slots are all NULL. A single label or list in a set takes the type out of
// that count, so a text filled in or lost by accident moves the totals.
TEST(SeedTexts, EmptySetsLeaveEveryColumnNull)
{
  for (int language : kLanguages) {
    int emptyText = 0, emptyValue = 0;
    for (const kSeedObjectTypeProperties &r : SeedObjectTypePropertyRows(language)) {
      emptyText += std::all_of(std::begin(r.TextSet->Slots), std::end(r.TextSet->Slots), SlotIsNull) ? 1 : 0;
      emptyValue += std::all_of(std::begin(r.ValueSet->Slots), std::end(r.ValueSet->Slots), SlotIsNull) ? 1 : 0;
    }
    // 94 types of the empty text set, plus products and services outside Portuguese.
    EXPECT_EQ(emptyText, language == kPortuguese ? 94 : 96) << language;
    // Value sets have no exceptions by language, so one figure holds for all three.
    EXPECT_EQ(emptyValue, 126) << language;
  }
}

// The words of all languages are tried on every language, in upper or lower case. Parts of words
// match too, so "Senha do banco" would fail. Labels are searched, lists are not.
TEST(SeedTexts, NoSetOffersAPasswordField)
{
  static const QRegularExpression secret("senha|contraseña|password|clave", QRegularExpression::CaseInsensitiveOption);
  for (int language : kLanguages) {
    for (const kSeedObjectTypeProperties &r : SeedObjectTypePropertyRows(language))
      for (const kSeedPropertySet *set : {r.TextSet, r.ValueSet})
        for (const kSeedPropertySlot &s : set->Slots)
          if (s.Label != nullptr) {
            EXPECT_FALSE(secret.match(Utf8Text(s.Label)).hasMatch()) << s.Label;
          }
    // The data repository keeps four labelled slots; the fourth points to the credential.
    const kSeedObjectTypeProperties *repository = PropertyRow(language, 144);
    // The indexes count from 0: [3] is slot 4, which has a label and no list, and [4] is slot 5,
    // which has no label.
    ASSERT_NE(repository, nullptr);
    EXPECT_NE(repository->TextSet->Slots[3].Label, nullptr);
    EXPECT_EQ(repository->TextSet->Slots[3].Combo, nullptr);
    EXPECT_EQ(repository->TextSet->Slots[4].Label, nullptr);
  }
}

// Comparing data() pointers shows that a fallback language gets the English table itself and not
// another table with equal words.
TEST(SeedTexts, LanguagesWithoutTextsOfTheirOwnFallBackToEnglish)
{
  EXPECT_EQ(SeedTextLanguageOf(0), kSeedTextLanguage::Portuguese);
  EXPECT_EQ(SeedTextLanguageOf(2), kSeedTextLanguage::Spanish);
  // -1 and 1000 lie outside the range of a byte; they too must lead to English and not outside a
  // table.
  for (int language : {1, 3, 4, 255, -1, 1000}) {
    EXPECT_EQ(SeedTextLanguageOf(language), kSeedTextLanguage::English) << language;
    for (const TextTable &t : kTextTables)
      EXPECT_EQ(t.Rows(language).data(), t.Rows(kEnglish).data()) << t.Name << " language " << language;
    EXPECT_EQ(SeedObjectTypePropertyRows(language).data(), SeedObjectTypePropertyRows(kEnglish).data());
  }
  EXPECT_STREQ(Description(SeedConnectorTypeTextRows, 3, 0), "Undefined");
  EXPECT_STREQ(Description(SeedObjectTypeTextRows, 3, 5), "Process\r\nstart");
  // Without these two checks the pointer comparison above would also pass if one table served
  // every language.
  EXPECT_NE(SeedDimensionTypeTextRows(kPortuguese).data(), SeedDimensionTypeTextRows(kSpanish).data());
  EXPECT_NE(SeedDimensionTypeTextRows(kSpanish).data(), SeedDimensionTypeTextRows(kEnglish).data());
}

} // namespace
