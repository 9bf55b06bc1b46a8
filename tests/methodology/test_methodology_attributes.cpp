/*
 * Checks what a kClassMethodology answers about single object, model and connector types, from
 * loaded tables and from its built-in ones. The fixture fills an SQLite database and runs the
 * seven loaders, so its tests see stored values, while codes that were not loaded, such as 77,
 * show the fall-backs. The MethodologyBuiltIns tests need no database: they call static lookups or
 * ask an object that has loaded nothing. The expected values depend on the rows written by
 * FillSmallMethodology, so the two must change together.
 */
#include "methodologyfixture.h"

using namespace methtest;

namespace {

class MethodologyAttributes : public testing::Test {
 protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running on empty or half-loaded tables.
    ASSERT_TRUE(db.Open(Backend::Sqlite, QStringLiteral("meth_attr")));
    FillSmallMethodology(db);
    // One result per loader, 1 for success. The rows must be written before this call, because the
    // loaders read them here.
    ASSERT_EQ(db.LoadAll(m), std::vector<int>(7, 1));
  }
  MethodologyDb db;
  kClassMethodology m;
};

TEST_F(MethodologyAttributes, NamesOfLoadedAndMissingTypes)
{
  EXPECT_EQ(m.GetObjectTypeName(10, false), QStringLiteral("Processo\r\ninicial"));
  EXPECT_EQ(m.GetObjectTypeName(10, true), QStringLiteral("Processo inicial"));
  EXPECT_EQ(m.GetObjectTypeName(77, false), QStringLiteral("Objeto"));
  // A loaded row wins over the built-in table: 20 gives the stored "Fluxo", not the built-in
  // "Processo detalhado".
  EXPECT_EQ(m.GetModelTypeName(20), QStringLiteral("Fluxo"));
  EXPECT_EQ(m.GetModelTypeName(30), QStringLiteral("Árvore funcional"));  // not loaded
  EXPECT_EQ(m.GetConnectorTypeName(7), QStringLiteral("aciona"));
  EXPECT_EQ(m.GetConnectorTypeName(0), QStringLiteral("tipo não definido"));
  EXPECT_EQ(m.GetConnectorTypeName(29), QStringLiteral("tipo não suportado"));
}

TEST_F(MethodologyAttributes, SizesNeedBothSidesAboveEight)
{
  // A side of exactly 8 is not enough. The height fails, and the good width of 120 is dropped with
  // it in favour of the built-in 256 x 96.
  EXPECT_EQ(m.GetObjectTypeSize(10), QSize(256, 96));   // 120 x 8 stored
  EXPECT_EQ(m.GetObjectTypeSize(11), QSize(200, 90));
  EXPECT_EQ(m.GetObjectTypeSize(77), QSize(160, 96));   // missing
  EXPECT_EQ(m.GetObjectTypeSize(146), QSize(1024, 256));  // stored 0 x 0
}

TEST_F(MethodologyAttributes, ColoursAndFlags)
{
  EXPECT_EQ(m.GetObjectTypeColor(11), 0);  // black as stored
  EXPECT_EQ(m.GetObjectTypeColor(77), 0xFFFFFF);
  // Type 80 is not loaded either, but it has a built-in colour, where 77 gets white. Red sits in
  // the low byte, so the sum is 0xD3E3D2.
  EXPECT_EQ(m.GetObjectTypeColor(80), 210 + 256 * 227 + 65536 * 211);
  EXPECT_EQ(m.GetObjectTypeColorLaneHead(77), 0xFFFFFF);
  EXPECT_EQ(m.GetObjectTypeBorderColor(77), 255);
  EXPECT_TRUE(m.GetObjectTypeDrawShadow(77));
  EXPECT_TRUE(m.GetObjectTypeDraw3D(77));
  EXPECT_FALSE(m.GetObjectTypeNameUniqueness(77));
  EXPECT_FALSE(m.GetObjectTypeNameAutobreak(77));
  EXPECT_TRUE(m.GetObjectTypeNameAutobreak(10));
  // All four start as true, so the check passes only if the call overwrites each of them for a
  // missing type.
  bool e = true, t = true, c = true, l = true;
  m.GetObjectTypeTabs(77, e, t, c, l);
  EXPECT_FALSE(e || t || c || l);
}

TEST_F(MethodologyAttributes, StencilsNeedTwoCharacters)
{
  // A stencil name shorter than two characters counts as absent, so "P", "X" and the empty text
  // all become "Rectangle".
  EXPECT_EQ(m.GetObjectTypeVisioStencilName(10), QStringLiteral("Process"));
  EXPECT_EQ(m.GetObjectTypeVisioStencilAlternative(10), QStringLiteral("Rectangle"));  // "P"
  EXPECT_EQ(m.GetObjectTypeVisioStencilName(11), QStringLiteral("Rectangle"));        // "X"
  EXPECT_EQ(m.GetObjectTypeVisioStencilName(13), QStringLiteral("Rectangle"));        // empty
  EXPECT_EQ(m.GetObjectTypeVisioStencilName(77), QStringLiteral("Rectangle"));
}

TEST_F(MethodologyAttributes, LineColoursByDimension)
{
  EXPECT_EQ(m.GetObjectLineColor(10), 0);        // dimension 10
  EXPECT_EQ(m.GetObjectLineColor(11), 0);        // dimension 11
  EXPECT_EQ(m.GetObjectLineColor(13), 0x404040);
  EXPECT_EQ(m.GetObjectLineColor(77), 0x404040);
  EXPECT_EQ(m.GetConnectorLineColor(10, 11), 0);
  EXPECT_EQ(m.GetConnectorLineColor(10, 13), 0x404040);
  EXPECT_EQ(m.GetConnectorLineColor(13, 10), 0x404040);
  // A missing origin does not turn the connector grey as the loaded type 13 does, although 77
  // asked alone has a grey line.
  EXPECT_EQ(m.GetConnectorLineColor(77, 10), 0);  // missing origin
  EXPECT_EQ(m.GetConnectorLineColor(77, 77), 0x404040);
}

TEST_F(MethodologyAttributes, FreePropertyLabels)
{
  EXPECT_EQ(m.GetFreeTextLabel(10, 1), QStringLiteral("Responsável"));
  EXPECT_EQ(m.GetFreeTextLabel(10, 22), QStringLiteral("FreeText#22"));
  EXPECT_EQ(m.GetFreeTextLabel(10, 7), QStringLiteral("FreeText#7"));
  EXPECT_EQ(m.GetFreeTextLabel(77, 3), QStringLiteral("FreeText#3"));
  // The label stored for value 5 is empty, so this getter builds a name. GetFreeFieldLabel below
  // returns the same empty label as it is.
  EXPECT_EQ(m.GetFreeValueLabel(10, 5), QStringLiteral("FreeValue#5"));
  // Properties without label columns, and numbers out of range.
  EXPECT_EQ(m.GetFreeTextLabel(10, 15), QStringLiteral("FreeText#15"));
  EXPECT_EQ(m.GetFreeValueLabel(10, -1), QStringLiteral("FreeValue#-1"));
  EXPECT_EQ(m.GetFreeTextLabel(10, 41), QStringLiteral("FreeText#41"));

  struct Case {
    int type;
    const char *column;
    QString label;
  };
  // The lookup needs the exact column name, with two digits and matching case. A name that matches
  // no label column comes back unchanged, so "FreeText1" is not taken for "FreeText01", and an
  // empty name gives "FreeField".
  const Case cases[] = {
      {10, "FreeText01", QStringLiteral("Responsável")},
      {10, "FreeValue21", QStringLiteral("Custo")},
      {10, "FreeValue05", QString()},              // stored empty, no built name
      {10, "freevalue05", QStringLiteral("freevalue05")},  // case counts
      {10, "FreeText1", QStringLiteral("FreeText1")},
      {10, "FreeText15", QStringLiteral("FreeText15")},      // no label column
      {10, "FreeText4x", QStringLiteral("FreeText4x")},
      {10, "Name", QStringLiteral("Name")},
      {10, "", QStringLiteral("FreeField")},
      {77, "FreeText01", QStringLiteral("FreeText01")},      // missing type
      {77, "", QStringLiteral("FreeField")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(m.GetFreeFieldLabel(c.type, QString::fromLatin1(c.column)), c.label) << c.column;
}

TEST_F(MethodologyAttributes, BorderAndFontDefaults)
{
  int line = -1, size = -1, fontSize = -1;
  std::int32_t color = -1, fontColor = -1;
  bool shadow = false, fuzzy = false, bold = false, italic = true;
  EXPECT_TRUE(m.GetDefaultBorderFormat(10, line, size, color, shadow, fuzzy));
  EXPECT_EQ(line, 0);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(color, 0x00FF00);
  EXPECT_FALSE(shadow);
  EXPECT_FALSE(fuzzy);
  // The variables still hold the values of type 10, so both flags must now change from false to
  // true.
  EXPECT_TRUE(m.GetDefaultBorderFormat(77, line, size, color, shadow, fuzzy));
  EXPECT_EQ(color, 255);
  EXPECT_TRUE(shadow && fuzzy);

  QString font;
  struct Case {
    int type, size;
    std::int32_t color;
  };
  // Size and colour go by type code: 82 and 85 are white at 19 and 14, 146 is black at 14, and
  // both the loaded 10 and the missing 77 get black at 11.
  for (const Case &c : {Case{82, 19, 0xFFFFFF}, Case{85, 14, 0xFFFFFF}, Case{146, 14, 0},
                        Case{10, 11, 0}, Case{77, 11, 0}}) {
    EXPECT_TRUE(m.GetDefaultFontFormat(c.type, font, fontSize, fontColor, bold, italic));
    EXPECT_EQ(font, QStringLiteral("Verdana"));
    EXPECT_EQ(fontSize, c.size) << c.type;
    EXPECT_EQ(fontColor, c.color) << c.type;
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
  }
}

TEST_F(MethodologyAttributes, ModelTypeLists)
{
  std::vector<std::uint8_t> v;
  EXPECT_TRUE(m.GetModelTypes(v));
  EXPECT_EQ(Bytes(v), (std::vector<int>{20, 150, 10}));
  EXPECT_TRUE(m.GetLevelOneModelTypes(v));
  // 150 drops out because it is not available since level one. The second call replaces the list
  // and does not append to it.
  EXPECT_EQ(Bytes(v), (std::vector<int>{20, 10}));
  EXPECT_TRUE(m.IsModelTypeDefined(150));
  EXPECT_FALSE(m.GetModelTypeAutoHeader(99));
  EXPECT_FALSE(m.GetModelTypeAvailableSinceLevelOne(99));
}

TEST_F(MethodologyAttributes, ConnectorTypeLineStyleAndArrows)
{
  EXPECT_EQ(m.GetConnectorTypeLineStyle(5), 0);
  EXPECT_EQ(m.GetConnectorTypeLineStyle(7), 2);
  EXPECT_EQ(m.GetConnectorTypeLineStyle(9), 2);  // 3 stored
  EXPECT_EQ(m.GetConnectorTypeLineStyle(99), 0);
  EXPECT_FALSE(m.GetConnectorTypeArrowDestiny(99));
}

TEST_F(MethodologyAttributes, ObjectTypesByPositionAndDimension)
{
  EXPECT_EQ(m.GetObjectTypeCodeAt(0), 5);
  EXPECT_EQ(m.GetObjectTypeCodeAt(m.ObjectTypeCount() - 1), 205);
  EXPECT_EQ(m.GetObjectTypeCodeAt(m.ObjectTypeCount()), 0);
  // The stale 9 shows that the call replaces what the vector held. An unknown dimension is no
  // error: 99 returns true with an empty list.
  std::vector<std::uint8_t> v{9};
  EXPECT_TRUE(m.GetObjectTypesOfDimension(40, v));
  // List positions 1, 2, 3, 4, 5 (13 and 145 tie: by code), 6.
  EXPECT_EQ(Bytes(v), (std::vector<int>{160, 190, 205, 193, 13, 145, 146}));
  EXPECT_TRUE(m.GetObjectTypesOfDimension(10, v));
  EXPECT_EQ(Bytes(v), (std::vector<int>{5, 10}));
  EXPECT_TRUE(m.GetObjectTypesOfDimension(99, v));
  EXPECT_TRUE(v.empty());
}

// The built-in tables, for codes the tables do not hold.
TEST(MethodologyBuiltIns, ModelTypeNames)
{
  const std::pair<int, const char *> cases[] = {
      {10, "Macro-processo"},           {20, "Processo detalhado"},
      {30, "Árvore funcional"},         {40, "Estrutura organizacional"},
      {50, "Diagrama de sistema"},      {60, "Diagrama não definido"},
      {0, "Diagrama não definido"},     {255, "Diagrama não definido"}};
  // Nothing is loaded into m, so each lookup misses the tables and reaches the built-in names.
  kClassMethodology m;
  for (const auto &[code, name] : cases)
    EXPECT_EQ(m.GetModelTypeName(code), QString::fromUtf8(name)) << code;
  EXPECT_EQ(m.GetObjectTypeName(10, true), QStringLiteral("Objeto"));
}

TEST(MethodologyBuiltIns, ObjectTypeSizes)
{
  // Neighbouring codes pin the edges of the special cases: 168 and 170 are 48 x 48 while 169 gets
  // the general 160 x 96, and 246 is 1024 x 256 while 247 is not.
  const std::tuple<int, int, int> cases[] = {
      {10, 256, 96},   {80, 64, 48},    {90, 48, 48},    {92, 48, 48},   {160, 48, 48},
      {168, 48, 48},   {170, 48, 48},   {189, 48, 48},   {205, 48, 48},  {216, 48, 48},
      {130, 160, 128}, {135, 160, 128}, {190, 160, 128}, {197, 160, 128}, {140, 48, 64},
      {143, 48, 64},   {144, 48, 64},   {141, 128, 48},  {142, 128, 128}, {145, 1024, 256},
      {148, 1024, 256}, {200, 1024, 256}, {201, 1024, 256}, {239, 1024, 256}, {246, 1024, 256},
      {150, 64, 64},   {156, 64, 64},   {169, 160, 96},  {11, 160, 96},  {0, 160, 96},
      {247, 160, 96},  {202, 160, 96}};
  for (const auto &[code, w, h] : cases)
    EXPECT_EQ(kClassMethodology::GetBuiltInObjectTypeSize(code), QSize(w, h)) << code;
}

TEST(MethodologyBuiltIns, ObjectTypeColours)
{
  const auto rgb = [](int r, int g, int b) { return r + 256 * g + 65536 * b; };
  // Codes without a colour of their own are white, even inside a run: 30 and 36 share one colour,
  // but 35 is 0xFFFFFF.
  const std::pair<int, int> cases[] = {
      {10, rgb(102, 255, 153)}, {17, rgb(102, 255, 153)}, {133, rgb(102, 255, 153)},
      {195, rgb(102, 255, 153)}, {12, rgb(163, 132, 255)}, {111, rgb(163, 132, 255)},
      {13, rgb(250, 180, 250)}, {165, rgb(250, 180, 250)}, {180, rgb(250, 180, 250)},
      {216, rgb(250, 180, 250)}, {14, rgb(170, 170, 170)}, {15, rgb(222, 222, 222)},
      {91, rgb(222, 222, 222)}, {153, rgb(222, 222, 222)}, {20, rgb(255, 255, 102)},
      {23, rgb(255, 255, 102)}, {27, rgb(244, 191, 104)}, {29, rgb(244, 191, 104)},
      {30, rgb(160, 190, 255)}, {36, rgb(160, 190, 255)}, {35, 0xFFFFFF},
      {40, rgb(200, 199, 142)}, {41, rgb(200, 199, 142)}, {50, rgb(170, 255, 255)},
      {140, rgb(170, 255, 255)}, {60, rgb(255, 53, 53)}, {63, rgb(255, 53, 53)},
      {70, rgb(220, 100, 200)}, {72, rgb(220, 100, 200)}, {80, rgb(210, 227, 211)},
      {141, rgb(210, 227, 211)}, {142, 0xFFFFFF}, {145, 0xFFFFFF}, {200, 0xFFFFFF},
      {246, 0xFFFFFF}, {0, 0xFFFFFF}, {255, 0xFFFFFF}};
  for (const auto &[code, color] : cases)
    EXPECT_EQ(kClassMethodology::GetBuiltInObjectTypeColor(code), color) << code;
}

TEST(MethodologyBuiltIns, ConnectorTypeNames)
{
  // Code 0 has a text of its own, apart from the unsupported codes below. Names are not unique: 13
  // and 14 are both "cria".
  const std::pair<int, const char *> cases[] = {
      {0, "tipo não definido"}, {2, "acessa"}, {5, "Arquiva"}, {13, "cria"}, {14, "cria"},
      {27, "é responsável pelo TI de"}, {31, "é entrada para"}, {34, "é proprietário de"},
      {39, "é responsável pelo desenvolvimento de"}, {45, "é tecnicamente responsável por"},
      {49, "é usado por"}, {55, "deve ser informado sobre"}, {58, "ocupa"},
      {66, "suporta após tempo limite"}, {68, "pertence a"}};
  for (const auto &[code, name] : cases)
    EXPECT_EQ(kClassMethodology::GetBuiltInConnectorTypeName(code), QString::fromUtf8(name)) << code;
  for (int code : {1, 4, 29, 32, 33, 35, 36, 41, 56, 57, 62, 63, 67, 69, 200, 255})
    EXPECT_EQ(kClassMethodology::GetBuiltInConnectorTypeName(code),
              QStringLiteral("tipo não suportado"))
        << code;
}

}  // namespace
