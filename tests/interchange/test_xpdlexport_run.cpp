// The whole export run: the file of a small model against its goldens, the
// XPDL 2.2 element order, ids and references, the data and flow sections,
// and failures that must leave no file behind.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include "testsupport.h"
#include "clock.h"
#include "kclassxpdlexport_p.h"
#include "kclassxpdlimport.h"
#include "xpdlexportfixture.h"

using repotest::Backend;
using xpdltest::ExportTest;
using xpdltest::MaskGuids;
using xpdltest::WellFormed;

namespace {

QString GoldenDir() { return zorvtest::TestsPath(QStringLiteral("interchange/golden")); }

// A file that cannot be opened gives the same empty bytes as an empty file, so callers see a
// missing export as a failed comparison and not as an error of its own.
QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The children of each element of the named kinds, in document order.
struct Outline {
  QHash<QString, QList<QStringList>> children;  // element name -> child-name lists
  QHash<QString, QStringList> ids;              // element name -> Ids in order
  QHash<QString, QStringList> refs;             // "Element.Attribute" -> values
};

// Keeps a stack of the open elements. A start tag adds its name to the list of the element around
// it and then opens a list of its own; the end tag moves that list into the outline.
Outline ReadOutline(const QByteArray &bytes)
{
  Outline o;
  QXmlStreamReader r(bytes);
  QList<QPair<QString, QStringList>> stack;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      const QString name = r.name().toString();
      // Only the root element has nothing around it, and its name is recorded in no list.
      if (!stack.isEmpty())
        stack.last().second << name;
      stack.append({name, {}});
      const QXmlStreamAttributes a = r.attributes();
      if (a.hasAttribute(QStringLiteral("Id")))
        o.ids[name] << a.value(QStringLiteral("Id")).toString();
      // The key joins element and attribute, as in "Transition.From", so that Pool.Process and
      // Lane.ParentPool can each be checked against the ids they should name.
      for (const char *ref : {"Process", "ParentPool", "From", "To", "Source", "Target", "DataStoreRef"})
        if (a.hasAttribute(QLatin1String(ref)))
          o.refs[name + u'.' + QLatin1String(ref)] << a.value(QLatin1String(ref)).toString();
    } else if (r.isEndElement()) {
      // The reader reports an end for a self-closing element too, so a childless element leaves an
      // empty list. The checks for empty sections, Loops and Performers rely on that. Lists of one
      // kind follow the order of the end tags.
      o.children[stack.last().first] << stack.last().second;
      stack.removeLast();
    }
  }
  // A parse error is recorded without stopping, since the function returns a value; the caller
  // then works on what was read up to the error.
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return o;
}

// True when the names follow the order of the content model.
bool FollowsOrder(const QStringList &names, const QStringList &order)
{
  // The search for each name starts where the last one was found, so a name may repeat but not go
  // back. With Lanes before NodeGraphicsInfos, the list "NodeGraphicsInfos Lanes" fails, because
  // no Lanes is found from index 1 on. Missing names are not noticed here.
  qsizetype at = 0;
  for (const QString &n : names) {
    const qsizetype i = order.indexOf(n, at);
    if (i < 0)
      return false;
    at = i;
  }
  return true;
}

// Fixes the clock and the time zone around each test, since both reach the exported file and the
// goldens are compared byte by byte. The helpers below fill the database that the inherited writer
// then exports.
class RunTest : public ExportTest {
 protected:
  void SetUp() override
  {
    ExportTest::SetUp();
    // The set-up of the base class may have skipped or failed the test, and that does not end this
    // method by itself.
    if (IsSkipped() || HasFatalFailure())
      return;
    // A moment in UTC, which the writer's zone of three hours less turns into 11:05:09.25 in the
    // file.
    SetClockSource([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9, 250), QTimeZone::utc()); });
    writer.SetTimeZone(QTimeZone("America/Sao_Paulo"));
  }
  void TearDown() override
  {
    // An empty source takes the fixed time away again, so that it does not reach tests run later
    // in the same process. This also runs when SetUp returned early.
    SetClockSource({});
    ExportTest::TearDown();
  }

  // A second occurrence of an existing object.
  void Occ(const QString &model, const QString &occ, const QString &object, int type, QRect r)
  {
    // Adds only the occurrence, so the object has to exist already; in these tests its id is "O_"
    // and the id of its first occurrence, as O_S1. The assertion returns from this helper alone,
    // and the test that called it goes on.
    ASSERT_TRUE(DbCreateObjectOccRow(query, occ, type, object, model, r.x(), r.y(), r.width(), r.height(), 0,
                                     0xFFFFFF, 0, 0, "ana", "m", 1, 0));
  }

  // The small model of the goldens: a pool with two lanes, three task kinds,
  // two gateways, three events, an annotation, a group, a data object, a
  // message, a data store occurring twice, and flows of 1, 2 and 6 points.
  void SmallModel()
  {
    Model("MOD", QStringLiteral("Pedido & Entrega"), QStringLiteral("Fluxo de pedidos <urgente>"));
    // Sets both dates to fixed values, as they would otherwise differ from run to run in the
    // exported header. One changed row proves that the model is there.
    ASSERT_EQ(SqlExecute(query,
                         QStringLiteral("UPDATE dbModel SET CreationDate = ?, LastChangeDate = ? WHERE ModelID = ?"),
                         {QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)), QDateTime(QDate(2024, 3, 4), QTime(0, 0)),
                          "MOD"}),
              1);
    // A node named like the description of its type counts as unnamed. G2 below is "gateway and"
    // against "Gateway AND" and is read back with an empty name, so letter case does not matter;
    // "Aprovado?" stays.
    TypeDescription(154, QStringLiteral("Gateway XOR"));
    TypeDescription(151, QStringLiteral("Gateway AND"));
    TypeDescription(160, QStringLiteral("Evento de início"));
    // Pools and lanes share the object type 20 and are told apart by the occurrence type after the
    // rectangle, 145 for the pool and 146 for its lanes. The two lanes fill the pool's height of
    // 600 exactly.
    Node("MOD", "P1", 20, QStringLiteral("Loja"), QRect(0, 0, 1600, 600), 145, 0, 0xC0C0C0);
    Node("MOD", "L1", 20, QStringLiteral("Vendas"), QRect(0, 0, 1600, 300), 146);
    Node("MOD", "L2", 20, QString::fromUtf8("Expedição"), QRect(0, 300, 1600, 300), 146);
    Node("MOD", "T1", 194, QStringLiteral("Registrar pedido"), QRect(200, 80, 184, 112));
    Node("MOD", "T2", 191, QStringLiteral("Calcular frete"), QRect(500, 80, 184, 112), 0, 0, 0xFFFFFF,
         QStringLiteral("Usa a tabela <frete> & taxas"));
    // Stored with subtype 2, yet read back as a standard loop, subtype 1: for type 132 the loop
    // comes from the type and not from the subtype.
    Node("MOD", "T3", 132, QStringLiteral("Separar itens"), QRect(500, 380, 184, 112), 0, 2);
    Node("MOD", "G1", 154, QStringLiteral("Aprovado?"), QRect(800, 96, 80, 80));
    Node("MOD", "G2", 151, QStringLiteral("gateway and"), QRect(800, 396, 80, 80));
    Node("MOD", "E1", 160, QString::fromUtf8("Início"), QRect(80, 104, 64, 64));
    Node("MOD", "E2", 214, QStringLiteral("Pagamento"), QRect(1000, 104, 64, 64));
    Node("MOD", "E3", 180, QStringLiteral("Fim"), QRect(1300, 404, 64, 64));
    // Name and description end up in one text: the three blanks shrink to one, the description
    // follows after a blank, and its CR LF becomes one reference, giving "Nota: prazo de
    // 2&#xA;dias".
    Node("MOD", "A1", 80, QStringLiteral("Nota:   prazo"), QRect(1000, 200, 128, 112), 0, 0, 0xFFFFFF,
         QStringLiteral("de 2\r\ndias"));
    Node("MOD", "GR", 142, QStringLiteral("Grupo fiscal"), QRect(450, 50, 500, 200));
    Node("MOD", "D1", 140, QStringLiteral("Nota fiscal"), QRect(650, 200, 128, 112));
    Node("MOD", "MS", 143, QStringLiteral("Aviso"), QRect(1100, 200, 128, 112));
    Node("MOD", "S1", 144, QStringLiteral("Estoque"), QRect(300, 450, 128, 112));
    // The same store object a second time. The file then holds two DataStore elements and two
    // references to them.
    Occ("MOD", "S2", "O_S1", 144, QRect(1100, 450, 128, 112));
    // After the two ends come the number of points, the docking sides of origin and destination,
    // and the points. Connectors that touch only tasks, gateways and events become transitions (X1
    // to X4 and X8); the three touching a data object, a store or an annotation become
    // associations.
    Connector("MOD", "X1", "E1", "T1", 2, 13, 9, {{144, 136}, {200, 136}});
    Connector("MOD", "X2", "T1", "T2", 1, 1, 2, {{384, 136}});
    // The third point has a negative coordinate, so that halving shows whether it cuts toward
    // zero.
    Connector("MOD", "X3", "T2", "G1", 6, 13, 9,
              {{684, 136}, {701, 151}, {-3, 7}, {760, 121}, {790, 136}, {800, 136}});
    // "Relationship" counts as a default name and is written as an empty one. Dock 1 at both ends
    // leaves the stored points in place.
    Connector("MOD", "X4", "G1", "E3", 2, 1, 1, {{841, 177}, {1301, 437}}, QStringLiteral("Relationship"));
    Connector("MOD", "X5", "T2", "D1", 2, 13, 9, {{684, 150}, {650, 256}});
    Connector("MOD", "X6", "S1", "T3", 6, 13, 9,
              {{428, 506}, {450, 506}, {460, 470}, {470, 436}, {480, 436}, {500, 436}});
    Connector("MOD", "X7", "A1", "E2", 1, 1, 1, {{1032, 168}});
    Connector("MOD", "X8", "T3", "E3", 2, 13, 9, {{684, 436}, {1300, 436}}, QStringLiteral("Enviar\r\nagora"),
              QStringLiteral("quando <pronto>"));
  }

  QString Path(const QString &name) const { return folder + u'/' + name; }
};

// Exports the same rows twice, with both switches off and then both on, and compares each file
// with a golden of its own. GUIDs are masked first, so the goldens do not pin them; every other
// byte counts.
TEST_P(RunTest, WritesTheSmallModelAsItsGoldensWithAndWithoutConversions)
{
  SmallModel();
  for (const bool converted : {false, true}) {
    const QString path = Path(converted ? QStringLiteral("converted.xpdl") : QStringLiteral("plain.xpdl"));
    ASSERT_TRUE(writer.ExportModel(path, "MOD", converted, converted));
    const QByteArray bytes = ReadAll(path);
    // The three bytes of the UTF-8 byte order mark. Tests that parse the file as text skip them
    // with mid(3).
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Blocks end with CR LF and lines inside them with LF alone.
    EXPECT_TRUE(bytes.contains("<ExternalPackages />\r\n  <DataStores>\r\n"));
    EXPECT_TRUE(bytes.contains("<PackageHeader>\n    <XPDLVersion>2.2</XPDLVersion>\n"));
    const QString golden = GoldenDir() + (converted ? QStringLiteral("/small-converted.xpdl")
                                                    : QStringLiteral("/small-plain.xpdl"));
    const QByteArray masked = MaskGuids(QString::fromUtf8(bytes)).toUtf8();
    zorvtest::ExpectGoldenBytes(masked, golden);
  }
}

// Three pools, nodes of every section in and out of them, flows and associations between pools, a store occurring twice and
// a connector whose origin is gone: the file is its golden, byte for byte,
// however the writer reads its sections.
TEST_P(RunTest, WritesAModelOfSeveralPoolsAsItsGolden)
{
  // The two passes at the end write to the same path, so the second export also has to replace the
  // file of the first.
  Model("MPL", QStringLiteral("Pools"));
  ASSERT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbModel SET CreationDate = ?, LastChangeDate = ? WHERE ModelID = ?"),
                       {QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDateTime(QDate(2024, 3, 2), QTime(9, 0)), "MPL"}),
            1);
  TypeDescription(151, QStringLiteral("Gateway AND"));
  // The pools are stacked, each 1000 high, and each lane takes only the upper 500. Nodes can thus
  // lie in a lane, in a pool below its lane, or across a pool's edge.
  for (int p = 0; p < 3; ++p) {
    const QString n = QString::number(p);
    Node("MPL", "P" + n, 20, "Pool " + n, QRect(0, p * 1000, 3000, 1000), 145);
    Node("MPL", "L" + n, 20, "Raia " + n, QRect(0, p * 1000, 3000, 500), 146);
  }
  const int kinds[] = {131, 194, 191, 132, 151, 154, 160, 172, 180, 214, 140, 143, 144, 80, 142};
  QStringList ids;
  // Three rounds through the fifteen kinds. Nine nodes make a row and the rows are 700 apart, so
  // the fifth row starts at y 2900 and ends at 3012, past the last pool's bottom at 3000.
  for (int i = 0; i < 45; ++i) {
    const int type = kinds[i % 15];
    // A gateway shares the spot of the task before it (within one section
    // the order of a tie is the database's); the last nodes lie below every
    // pool.
    const int at = i % 15 == 4 ? i - 1 : i;
    const QString id = QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
    Node("MPL", id, type, QStringLiteral("No %1").arg(i), QRect(100 + (at % 9) * 300, 100 + (at / 9) * 700, 128, 112),
         0, i % 3, 0xFFFFFF, i % 2 ? QStringLiteral("desc %1").arg(i) : QString());
    ids << id;
  }
  // N12 has the kind at index 12, the data store 144, so this is a second place of that store,
  // inside the third pool.
  Occ("MPL", "N99", "O_N12", 144, QRect(2800, 2800, 128, 112));
  // Joins each node with the one seven further on, which mixes kinds and pools. The number of
  // points runs from 1 to 6 although six are handed over each time, and the docks stay at 13 and
  // 9.
  for (int i = 0; i + 7 < ids.size(); ++i)
    Connector("MPL", QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')), ids[i], ids[i + 7], 1 + i % 6, 13, 9,
              {{i, i}, {i + 5, i}, {i + 5, i + 9}, {i, 40}, {i * 3, 7}, {i, i}});
  // Points the connector at an occurrence that does not exist, after its row was made with a valid
  // origin. The export still has to succeed.
  ASSERT_GE(SqlExecute(query, QStringLiteral("UPDATE dbConnectorOcc SET ObjectOccIDOrigin = ? WHERE ConnectorOccID = ?"),
                       {"GONE", "X03"}),
            1);
  for (const bool converted : {false, true}) {
    const QString path = Path(QStringLiteral("pools.xpdl"));
    ASSERT_TRUE(writer.ExportModel(path, "MPL", converted, converted));
    const QByteArray masked = MaskGuids(QString::fromUtf8(ReadAll(path))).toUtf8();
    const QString golden = GoldenDir() + (converted ? QStringLiteral("/pools-converted.xpdl")
                                                    : QStringLiteral("/pools-plain.xpdl"));
    zorvtest::ExpectGoldenBytes(masked, golden);
  }
}

// A model as large as the benchmark's (6,000 occurrences, 5,000 connectors,
// four pools of two lanes, every kind of section, texts to escape): the
// file, GUIDs masked, is the one the writer gave before its reads were
// reworked, pinned by its length and digest.
TEST_P(RunTest, WritesALargeModelOfFourPoolsAsBefore)
{
  Model("MBIG", QStringLiteral("Grande & <largo>"), QStringLiteral("quatro pools"));
  ASSERT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbModel SET CreationDate = ?, LastChangeDate = ? WHERE ModelID = ?"),
                       {QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDateTime(QDate(2024, 3, 2), QTime(9, 0)), "MBIG"}),
            1);
  TypeDescription(154, QStringLiteral("Gateway XOR"));
  TypeDescription(160, QStringLiteral("Evento de início"));
  constexpr int kObjects = 6000, kConnectors = 5000;
  // The helpers report through fatal failures that return only from themselves, so both loops ask
  // HasFatalFailure and the lambda passes the outcome on. Without that, one failed insert would be
  // repeated thousands of times.
  const bool filled = SqlInTransaction(query, [&] {
    static const int kinds[] = {131, 194, 191, 154, 151, 160, 172, 180, 140, 144, 80, 142, 132, 214, 143};
    for (int i = 0; i < kObjects && !HasFatalFailure(); ++i) {
      const QString id = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
      if (i < 4)
        Node("MBIG", id, 20, QStringLiteral("Pool %1").arg(i), QRect(0, i * 2250, 20000, 2250), 145);
      else if (i < 12)
        Node("MBIG", id, 20, QStringLiteral("Raia %1").arg(i), QRect(0, (i - 4) * 1125, 20000, 1125), 146);
      else {
        // Every 13th name a default type name, every 7th one to escape;
        // a few nodes lie below every pool.
        const int type = kinds[i % 15];
        // Thirteen is asked before seven, so number 91, divisible by both, gets the type name and
        // not the text to escape.
        const QString name = i % 13 == 0   ? QStringLiteral("gateway xor")
                             : i % 7 == 0 ? QStringLiteral("N%1 & <\"x\">\r\n'y'").arg(i)
                                          : QStringLiteral("N%1").arg(i);
        // A hundred nodes make a row, 150 apart, so the last row is at y 8850 and ends at 8962,
        // still inside the pools. The nine nodes from 5991 on are moved down by 1000 and lie below
        // the bottom at 9000.
        Node("MBIG", id, type, name, QRect((i % 100) * 200, (i / 100) * 150 + (i > 5990 ? 1000 : 0), 128, 112), 0,
             i % 4, i % 5 ? 0xFFFFFF : 0x123456, i % 3 ? QString() : QStringLiteral("d\r\n%1 <&>").arg(i));
      }
    }
    for (int i = 0; i < kConnectors && !HasFatalFailure(); ++i) {
      // Both ends leave out the twelve pools and lanes and stay within the stored ids: the origin
      // runs from 12 to at most 5998 and the destination from 13 to at most 5999.
      const QString from = QStringLiteral("S%1").arg(12 + i % (kObjects - 13), 5, 10, QLatin1Char('0'));
      const QString to = QStringLiteral("S%1").arg(13 + (i * 7) % (kObjects - 13), 5, 10, QLatin1Char('0'));
      Connector("MBIG", QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), from, to, 1 + i % 6, 1 + i % 14,
                9, {{i, i % 50}, {i + 5, 3}, {i + 5, i + 9}, {i, 40}, {i * 3, 7}, {i, i}},
                i % 11 ? QString() : QStringLiteral("f%1 <&>").arg(i));
    }
    return !HasFatalFailure();
  });
  ASSERT_TRUE(filled) << query.LastError().toStdString();
  // The size is compared beside the digest because it tells at least how far a changed file is
  // off. A deliberate change to the writer's output needs both numbers of both cases renewed.
  const struct {
    bool converted;
    qsizetype size;
    const char *sha256;
  } cases[] = {{false, 7217405, "0d9d0caf87e5b071b587a8d9c9b380b97036c6b67e5709ffaa0aae8d4a0e99bd"},
               {true, 7206256, "be581d85c32dbcc488aa095c6a93a496a6732e90651139ea1dca52d0cc247922"}};
  for (const auto &c : cases) {
    const QString path = Path(QStringLiteral("big.xpdl"));
    ASSERT_TRUE(writer.ExportModel(path, "MBIG", c.converted, c.converted));
    const QByteArray masked = MaskGuids(QString::fromUtf8(ReadAll(path))).toUtf8();
    EXPECT_EQ(masked.size(), c.size) << c.converted;
    EXPECT_EQ(QCryptographicHash::hash(masked, QCryptographicHash::Sha256).toHex().toStdString(), c.sha256)
        << c.converted;
  }
}

// Nodes of one section sharing a place are listed as the database orders
// them; the others by place, whichever order they were stored in.
TEST_P(RunTest, ListsNodesSharingAPlaceInTheDatabasesOrder)
{
  Model("MOD", QStringLiteral("Empilhados"));
  // T1, T5 and T3 share a place, as do E2 with E1 and D2 with D1. The rest are stored out of
  // order, such as G2 before G1, so that the order of storing cannot pass for the right one.
  const struct {
    const char *id;
    int type, x, y;
  } nodes[] = {{"T9", 131, 500, 100}, {"T1", 131, 300, 100}, {"T5", 194, 300, 100}, {"T3", 191, 300, 100},
               {"T7", 131, 300, 50},  {"G2", 151, 700, 10},  {"G1", 154, 600, 10},  {"E2", 160, 900, 5},
               {"E1", 180, 900, 5},   {"E3", 172, 100, 5},   {"D2", 140, 50, 50},   {"D1", 140, 50, 50}};
  for (const auto &n : nodes)
    Node("MOD", QLatin1String(n.id), n.type, QLatin1String(n.id), QRect(n.x, n.y, 128, 112));
  const QString path = Path(QStringLiteral("stacked.xpdl"));
  ASSERT_TRUE(writer.ExportModel(path, "MOD", false, false));
  const QString text = QString::fromUtf8(ReadAll(path));
  // Gives the position of each element's start tag in the file, or -1 when it is not there. The
  // closing quote in the pattern keeps a short id from matching the start of a longer one.
  auto order = [&](const char *element, const QStringList &ids) {
    QList<qsizetype> at;
    for (const QString &id : ids)
      at << text.indexOf(QStringLiteral("<%1 Id=\"%2\"").arg(QLatin1String(element), id));
    return at;
  };
  // The section's own query, whose order the file follows where nodes share a place.
  auto databaseOrder = [&](const QString &types) {
    QStringList ids;
    EXPECT_TRUE(SqlOpenQuery(query,
                             QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectType, dbObject.Name, "
                                            "dbObject.Description, dbObjectOcc.PositionX, dbObjectOcc.PositionY, "
                                            "dbObjectOcc.SizeX, dbObjectOcc.SizeY,dbObjectOcc.Color FROM dbObject, "
                                            "dbObjectOcc WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = "
                                            "dbObject.ObjectID AND dbObject.ObjectType  IN ") +
                                 types + QStringLiteral(" ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
                             {"MOD"}));
    for (; !query.Eof(); query.Next())
      ids << query.Field(0).toString();
    return ids;
  };
  const QStringList events = databaseOrder(
      QStringLiteral("(160,161,162,166,205,168,206,207,167,164,163,165,170,171,214,172,176,208,215,178,179,209,210,"
                     "177,216,174,173,175,180,181,182,186,211,188,212,213,187,184,183,185,189,13)"));
  // Only E3 has a certain place here, at x 100. E1 and E2 share 900 and 5, so their order is taken
  // from the query and not written down.
  ASSERT_EQ(events.size(), 3);
  EXPECT_EQ(events.first(), QStringLiteral("E3"));
  // The tasks' and data objects' queries as the section runs them.
  QStringList taskIds, dataIds;
  EXPECT_TRUE(SqlOpenQuery(
      query,
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectType, dbObject.Subtype, dbObject.Name, "
                     "dbObject.Description, dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
                     "dbObjectOcc.SizeY,dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ? "
                     "AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType  IN (130,131,132,133,134,"
                     "135,190,191,192,193,194,195,196,197,11,16,17,234,235,236,5,7,10,231,232,233,14,238) ORDER BY "
                     "dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
      {"MOD"}));
  for (; !query.Eof(); query.Next())
    taskIds << query.Field(0).toString();
  // T7 has to come first, as its y of 50 is smaller at the same x of 300, and T9 last with x 500.
  // The three between them are in whichever order the query gave.
  ASSERT_EQ(taskIds.size(), 5);
  EXPECT_EQ(taskIds.first(), QStringLiteral("T7"));
  EXPECT_EQ(taskIds.last(), QStringLiteral("T9"));
  // Data objects are chosen by the type of the occurrence and not by that of the object, unlike
  // tasks and events above.
  EXPECT_TRUE(SqlOpenQuery(
      query,
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description, dbObjectOcc.PositionX, "
                     "dbObjectOcc.PositionY, dbObjectOcc.SizeX, dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, "
                     "dbObjectOcc WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND "
                     "dbObjectOcc.ObjectOccType IN (140,143) ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
      {"MOD"}));
  for (; !query.Eof(); query.Next())
    dataIds << query.Field(0).toString();
  ASSERT_EQ(dataIds.size(), 2);
  // Tasks, gateways and events are all Activity elements but come from separate queries, so each
  // group is checked by itself and nothing is said of the order between groups.
  const struct {
    const char *element;
    QStringList ids;
  } sections[] = {{"Activity", taskIds}, {"Activity", {"G1", "G2"}}, {"Activity", events}, {"DataObject", dataIds}};
  for (const auto &s : sections) {
    const QList<qsizetype> at = order(s.element, s.ids);
    // Needed beside the sorting check: a missing id gives -1, which at the front of the list would
    // still pass as sorted.
    EXPECT_FALSE(at.contains(-1)) << s.ids.join(u' ').toStdString();
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << s.ids.join(u' ').toStdString();
  }
}

// Connectors are listed by their first point, and lanes inside a pool by
// their place. Where two share it, or a stored coordinate is not a whole
// number, the order is the one the section's own query gives.
TEST_P(RunTest, ListsConnectorsAndLanesAsTheirQueriesOrderThem)
{
  // Each case is stored as a model of its own, and the expected order is asked of the database and
  // not written here. The same checks therefore hold on both backends, whatever they do with ties.
  const struct {
    const char *name;
    QList<QPoint> firsts;  // the first point of each connector, in the order stored
    QList<QPoint> lanes;   // the place of each lane, in the order stored
    const char *unwhole;   // a statement making a stored coordinate not whole (SQLite keeps it)
  } cases[] = {
      {"distinct, stored backwards", {{90, 1}, {50, 7}, {50, 3}, {10, 9}}, {{0, 300}, {0, 100}, {0, 0}}, nullptr},
      // Enough ties that a sort of its own would not keep them in any given order.
      {"shared", QList<QPoint>(40, QPoint(50, 5)) + QList<QPoint>{{10, 1}, {60, 5}, {10, 0}},
       QList<QPoint>(20, QPoint(0, 100)) + QList<QPoint>{{0, 0}, {0, 300}}, nullptr},
      // 20.4 rounds to the 20 of the third connector, but comes after it.
      {"not whole", {{20, 1}, {10, 1}, {20, 5}}, {{0, 100}, {0, 0}, {0, 200}},
       "UPDATE dbConnectorOcc SET Point1X = 20.4 WHERE ConnectorOccID = 'X0'"},
      // 900 + 100.4 passes the pool's bottom at 1000: the lane is not inside.
      {"lane size not whole", {{20, 5}, {10, 1}}, {{0, 900}, {0, 0}},
       "UPDATE dbObjectOcc SET SizeY = 100.4 WHERE ObjectOccID = 'L0'"},
  };
  int run = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the ids of lanes, tasks and connectors all begin with the
    // model's id; otherwise the second case would repeat the first one's ids.
    const QString model = QStringLiteral("MOD%1").arg(run++);
    auto id = [&](const char *prefix, int i) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i); };
    Model(model, QStringLiteral("Ordem"));
    Node(model, "P" + model, 20, QStringLiteral("Pool"), QRect(0, 0, 2000, 1000), 145);
    // Each lane is as wide as the pool and 100 high. A lane at y 900 therefore ends exactly at the
    // pool's bottom and still counts as inside, until its height becomes 100.4.
    for (int i = 0; i < c.lanes.size(); ++i)
      Node(model, model + id("L", i), 20, id("Raia ", i), QRect(c.lanes[i], QSize(2000, 100)), 146);
    // One task more than there are connectors, because connector i runs from task i to task i + 1.
    // Both ends being tasks, each connector becomes a transition, which the counts below rely on.
    for (int i = 0; i <= c.firsts.size(); ++i)
      Node(model, model + id("T", i), 131, id("T", i), QRect(100 + 200 * i, 500, 128, 112));
    for (int i = 0; i < c.firsts.size(); ++i)
      Connector(model, model + id("X", i), model + id("T", i), model + id("T", i + 1), 2, 13, 9,
                {c.firsts[i], c.firsts[i] + QPoint(5, 0)});
    // On the other backend the case runs with its whole numbers. The expectations are read from
    // the database afterwards, so they fit either way.
    if (c.unwhole && GetParam() == Backend::Sqlite) {
      QString sql = QString::fromLatin1(c.unwhole);
      // The statements name the bare ids X0 and L0, which have to become those of this case, as in
      // 'MOD2X0'. With the quotes in the pattern only a complete id is replaced.
      sql.replace(QStringLiteral("'X0'"), QStringLiteral("'%1X0'").arg(model));
      sql.replace(QStringLiteral("'L0'"), QStringLiteral("'%1L0'").arg(model));
      ASSERT_EQ(SqlExecute(query, sql, {}), 1) << query.LastError().toStdString();
    }
    const QString path = Path(model + QStringLiteral(".xpdl"));
    ASSERT_TRUE(writer.ExportModel(path, model, false, false));
    const QString text = QString::fromUtf8(ReadAll(path));
    auto order = [&](const QString &sql, const QVariantList &values) {
      QStringList ids;
      EXPECT_TRUE(SqlOpenQuery(query, sql, values)) << query.LastError().toStdString();
      for (; !query.Eof(); query.Next())
        ids << query.Field(0).toString();
      return ids;
    };
    const QStringList flows =
        order(QStringLiteral("SELECT ConnectorOccID FROM dbConnectorOcc WHERE ModelID = ? ORDER BY Point1X, Point1Y"),
              {model});
    // The four bounds are the edges of the pool stored above, 0 to 2000 across and 0 to 1000 down.
    // The database does the adding, so a lane at 900 with a height of 100.4 is left out without
    // any rounding.
    const QStringList lanes = order(
        QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObjectOcc.ObjectOccType, dbObject.Name, "
                       "dbObject.Description, dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
                       "dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE "
                       "dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN (146,148,241,242,245,246) AND "
                       "dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.PositionX >= ? AND "
                       "dbObjectOcc.PositionX + dbObjectOcc.SizeX <= ? AND dbObjectOcc.PositionY >= ? AND "
                       "dbObjectOcc.PositionY + dbObjectOcc.SizeY <= ? "
                       "ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
        {model, 0, 2000, 0, 1000});
    ASSERT_EQ(flows.size(), c.firsts.size());
    // The blank after the name keeps the enclosing <Transitions> out of the count, and likewise
    // <Lanes> in the next check. Equal counts also show that no element is written which the query
    // does not give.
    EXPECT_EQ(text.count(QStringLiteral("<Transition ")), flows.size());
    EXPECT_EQ(text.count(QStringLiteral("<Lane ")), lanes.size());
    for (const auto &[element, ids] : {std::pair(QStringLiteral("Transition"), flows),
                                       std::pair(QStringLiteral("Lane"), lanes)}) {
      QList<qsizetype> at;
      for (const QString &i : ids)
        at << text.indexOf(QStringLiteral("<%1 Id=\"%2\"").arg(element, i));
      EXPECT_FALSE(at.contains(-1)) << ids.join(u' ').toStdString();
      EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << ids.join(u' ').toStdString();
    }
  }
}

TEST_P(RunTest, FollowsTheContentModelWithUniqueIdsAndMatchingReferences)
{
  SmallModel();
  const QString path = Path(QStringLiteral("m.xpdl"));
  ASSERT_TRUE(writer.ExportModel(path, "MOD", true, true));
  const QByteArray bytes = ReadAll(path);
  QString error;
  ASSERT_TRUE(WellFormed(QString::fromUtf8(bytes.mid(3)), false, &error)) << error.toStdString();
  // A second opinion by an outside parser, taken only where the program is installed; without it
  // the test goes on with its own checks.
  if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(20000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  }
  const Outline o = ReadOutline(bytes);
  // For each element the children it may have, in their order. A child missing from the list fails
  // the check just as one in the wrong place does.
  const QHash<QString, QStringList> order{
      {"Package",
       {"PackageHeader", "RedefinableHeader", "ExternalPackages", "DataStores", "Pools", "Associations", "Artifacts",
        "WorkflowProcesses", "ExtendedAttributes"}},
      {"Pool", {"Lanes", "NodeGraphicsInfos"}},
      {"Lane", {"Object", "NodeGraphicsInfos", "Performers", "NestedLane"}},
      {"WorkflowProcess",
       {"ProcessHeader", "RedefinableHeader", "ActivitySets", "DataInputOutputs", "Activities", "DataObjects",
        "DataStoreReferences", "Transitions", "ExtendedAttributes"}},
      {"Activity",
       {"Description", "Route", "Implementation", "Event", "Performers", "Documentation", "ExtendedAttributes", "Loop",
        "NodeGraphicsInfos"}},
      {"Transition", {"Condition", "Description", "ExtendedAttributes", "ConnectorGraphicsInfos"}},
      {"Association", {"Object", "ConnectorGraphicsInfos"}},
      {"DataObject", {"DataFields", "Object", "NodeGraphicsInfos"}},
      {"Artifact", {"Group", "NodeGraphicsInfos"}},
  };
  // Each element in the table has to occur at least once in the file, because the loop over its
  // occurrences would otherwise pass without checking anything.
  for (auto it = order.begin(); it != order.end(); ++it) {
    ASSERT_TRUE(o.children.contains(it.key())) << it.key().toStdString();
    for (const QStringList &names : o.children.value(it.key()))
      EXPECT_TRUE(FollowsOrder(names, it.value())) << it.key().toStdString() << ": "
                                                   << names.join(u' ').toStdString();
  }
  // An association's sequence starts with its object; the sections of
  // associations and artifacts hold at least one element.
  for (const QStringList &names : o.children.value(QStringLiteral("Association")))
    EXPECT_EQ(names.value(0), QStringLiteral("Object")) << names.join(u' ').toStdString();
  for (const char *section : {"Associations", "Artifacts"})
    for (const QStringList &names : o.children.value(QLatin1String(section)))
      EXPECT_FALSE(names.isEmpty()) << section;
  // Ids are name tokens, none repeated among elements of one kind.
  static const QRegularExpression token(QStringLiteral("^[\\w.\\-]+$"));
  // Compares the number of different ids with the number of ids, for each kind of element by
  // itself. Two kinds may share an id without failing here.
  for (auto it = o.ids.begin(); it != o.ids.end(); ++it) {
    EXPECT_EQ(QSet<QString>(it.value().begin(), it.value().end()).size(), it.value().size())
        << it.key().toStdString();
    for (const QString &id : it.value())
      EXPECT_TRUE(token.match(id).hasMatch()) << it.key().toStdString() << " " << id.toStdString();
  }
  auto idsOf = [&](std::initializer_list<const char *> kinds) {
    QSet<QString> all;
    for (const char *k : kinds)
      for (const QString &id : o.ids.value(QLatin1String(k)))
        all.insert(id);
    return all;
  };
  // The ends of associations are looked for among the data store references and not the stores,
  // since a store's end is written as its reference.
  const QSet<QString> processes = idsOf({"WorkflowProcess"}), pools = idsOf({"Pool"}),
                      stores = idsOf({"DataStore"}), activities = idsOf({"Activity"}),
                      nodes = idsOf({"Activity", "DataObject", "Artifact", "DataStoreReference"});
  for (const QString &v : o.refs.value(QStringLiteral("Pool.Process")))
    EXPECT_TRUE(processes.contains(v));
  for (const QString &v : o.refs.value(QStringLiteral("Lane.ParentPool")))
    EXPECT_TRUE(pools.contains(v));
  for (const QString &v : o.refs.value(QStringLiteral("DataStoreReference.DataStoreRef")))
    EXPECT_TRUE(stores.contains(v));
  // A transition may join activities only, while an association may also end on a data object, an
  // artifact or a store reference.
  for (const char *r : {"Transition.From", "Transition.To"})
    for (const QString &v : o.refs.value(QLatin1String(r)))
      EXPECT_TRUE(activities.contains(v)) << r;
  for (const char *r : {"Association.Source", "Association.Target"})
    for (const QString &v : o.refs.value(QLatin1String(r)))
      EXPECT_TRUE(nodes.contains(v)) << r << " " << v.toStdString();
  // Three tasks, two gateways and three events make the eight activities, and the eight connectors
  // are split into five transitions and three associations. The single store object counts twice
  // because it occurs twice.
  EXPECT_EQ(o.ids.value(QStringLiteral("Activity")).size(), 8);
  EXPECT_EQ(o.ids.value(QStringLiteral("Transition")).size(), 5);
  EXPECT_EQ(o.ids.value(QStringLiteral("Association")).size(), 3);
  EXPECT_EQ(o.ids.value(QStringLiteral("DataStore")).size(), 2);
  EXPECT_EQ(o.ids.value(QStringLiteral("DataStoreReference")).size(), 2);
  EXPECT_TRUE(bytes.contains("Mistery=\"true\""));
}

// What XPDL 2.1 also requires, beside the 2.2 order: no empty Performers, a
// Loop only around its standard or multi-instance child, a standard loop's
// test time, a multi-instance loop's ordering, a signal's Properties, a
// timer's TimeDate, and connector tool ids that are name tokens. The
// program's own reader takes every node back with its type and loop.
TEST_P(RunTest, KeepsToTheXpdl21ContentModelAndReadsItBack)
{
  Model("MOD", QStringLiteral("Eventos e laços"));
  // T0 to T4 go through the subtypes 0 to 4 of one task type, to show which of them give a loop.
  // T5 has the type that brings its loop with it, and the events give the signal and timer
  // elements looked for below.
  const struct {
    const char *id;
    int type, subtype;
  } nodes[] = {{"T0", 190, 0},   {"T1", 190, 1},   {"T2", 190, 2},   {"T3", 190, 3},   {"T4", 190, 4},
               {"T5", 132, 0},   {"T6", 194, 0},   {"E1", 162, 0},   {"E2", 172, 0},   {"E3", 205, 0},
               {"E4", 208, 0},   {"E5", 215, 0},   {"E6", 168, 0},   {"E7", 206, 0},   {"E8", 179, 0},
               {"E9", 188, 0},   {"EA", 211, 0},   {"EB", 209, 0},   {"EC", 180, 0}};
  int i = 0;
  for (const auto &n : nodes) {
    Node("MOD", QLatin1String(n.id), n.type, QLatin1String(n.id), QRect(100 + 200 * i, 100, 128, 112), 0, n.subtype);
    ++i;
  }
  Connector("MOD", "X1", "T0", "T1", 2, 13, 9, {{228, 156}, {300, 156}});
  Connector("MOD", "X2", "E1", "T0", 2, 13, 9, {{1528, 156}, {100, 156}});
  const QString path = Path(QStringLiteral("v21.xpdl"));
  ASSERT_TRUE(writer.ExportModel(path, "MOD", false, false));
  const QByteArray bytes = ReadAll(path);
  const Outline o = ReadOutline(bytes);
  for (const QStringList &names : o.children.value(QStringLiteral("Performers")))
    EXPECT_TRUE(names.contains(QStringLiteral("Performer"))) << names.join(u' ').toStdString();
  EXPECT_FALSE(bytes.contains("<Performers")) << "no performer is written";
  for (const QStringList &names : o.children.value(QStringLiteral("Loop")))
    EXPECT_TRUE(names == QStringList{QStringLiteral("LoopStandard")} ||
                names == QStringList{QStringLiteral("LoopMultiInstance")})
        << names.join(u' ').toStdString();
  // T1 and T5 give the two standard loops, T2 and T3 the two of many instances. T0, T4 and T6 have
  // no Loop element at all, not one marked "None".
  EXPECT_EQ(o.children.value(QStringLiteral("Loop")).size(), 4);
  for (const QStringList &names : o.children.value(QStringLiteral("TriggerResultSignal")))
    EXPECT_TRUE(names.contains(QStringLiteral("Properties"))) << names.join(u' ').toStdString();
  EXPECT_GE(o.children.value(QStringLiteral("TriggerResultSignal")).size(), 7);
  for (const QStringList &names : o.children.value(QStringLiteral("TriggerTimer")))
    EXPECT_TRUE(names.contains(QStringLiteral("TimeDate")) || names.contains(QStringLiteral("TimeCycle")))
        << names.join(u' ').toStdString();
  EXPECT_GE(o.children.value(QStringLiteral("TriggerTimer")).size(), 4);
  // Attributes: the loop's required ones and the tool ids.
  static const QRegularExpression nmtoken(QStringLiteral("^[\\w.\\-:]+$"));
  // The outline keeps names, ids and references only, so the attributes of loops and connectors
  // need a second pass over the bytes.
  QXmlStreamReader r(bytes);
  int standard = 0, multi = 0, toolIds = 0;
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = r.attributes();
    if (r.name() == QLatin1String("Loop"))
      EXPECT_NE(a.value(QStringLiteral("LoopType")).toString(), QStringLiteral("None"));
    if (r.name() == QLatin1String("LoopStandard")) {
      ++standard;
      EXPECT_TRUE(a.value(QStringLiteral("TestTime")) == QLatin1String("Before") ||
                  a.value(QStringLiteral("TestTime")) == QLatin1String("After"));
    }
    if (r.name() == QLatin1String("LoopMultiInstance")) {
      ++multi;
      EXPECT_TRUE(a.value(QStringLiteral("MI_Ordering")) == QLatin1String("Sequential") ||
                  a.value(QStringLiteral("MI_Ordering")) == QLatin1String("Parallel"));
    }
    if (r.name() == QLatin1String("ConnectorGraphicsInfo")) {
      ++toolIds;
      // One tool id for each of the two connectors. A colon is allowed in this pattern, unlike in
      // the check of the ids above.
      EXPECT_TRUE(nmtoken.match(a.value(QStringLiteral("ToolId")).toString()).hasMatch())
          << a.value(QStringLiteral("ToolId")).toString().toStdString();
    }
  }
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  EXPECT_EQ(standard, 2);
  EXPECT_EQ(multi, 2);
  EXPECT_EQ(toolIds, 2);
  // Subtypes 2 and 3 have to differ in their ordering, one sequential and the other parallel; the
  // loop above would also accept the same value twice.
  EXPECT_TRUE(bytes.contains("MI_Ordering=\"Sequential\"") && bytes.contains("MI_Ordering=\"Parallel\""));

  kClassXPDLImport reader;
  ASSERT_TRUE(reader.ReadBytes(bytes)) << reader.ErrorMessage().toStdString();
  QHash<QString, xpdl_Object> read;
  for (const xpdl_Object &n : reader.NodeRecords())
    read.insert(n.Id, n);
  // The table is keyed by id, so a node read twice under one id would make it smaller than the
  // list of stored nodes, just as a lost one would.
  ASSERT_EQ(read.size(), int(std::size(nodes)));
  for (const auto &n : nodes) {
    const xpdl_Object back = read.value(QLatin1String(n.id));
    // Type 132 comes back as 190 with a standard loop. What set it apart is then held by the loop,
    // so the two types cannot be told apart after a round trip.
    EXPECT_EQ(back.ObjectType, n.type == 132 ? 190 : n.type) << n.id;
    // The reader tells a standard loop (1) from a multi-instance one (2).
    const int loop = n.type == 132 || n.subtype == 1 ? 1 : n.subtype == 2 || n.subtype == 3 ? 2 : 0;
    EXPECT_EQ(back.Subtype, loop) << n.id;
  }
  EXPECT_EQ(reader.ConnectorCount(), 2);
}

// A model without annotations, groups or flows touching them leaves the
// two sections out rather than writing them empty, which the content model
// does not allow; the other sections stay as they were.
TEST_P(RunTest, LeavesOutTheSectionsOfAssociationsAndArtifactsWhenEmpty)
{
  Model("MOD", QStringLiteral("Sem artefatos"));
  Node("MOD", "T1", 194, QStringLiteral("Registrar"), QRect(200, 80, 184, 112));
  Node("MOD", "T2", 191, QStringLiteral("Enviar"), QRect(500, 80, 184, 112));
  Connector("MOD", "X1", "T1", "T2", 2, 13, 9, {{384, 136}, {500, 136}});
  const QString path = Path(QStringLiteral("plain.xpdl"));
  ASSERT_TRUE(writer.ExportModel(path, "MOD", false, false));
  const QByteArray bytes = ReadAll(path);
  EXPECT_FALSE(bytes.contains("<Associations")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("<Artifacts")) << bytes.constData();
  // The two sections have their place between these tags, so finding the tags next to each other
  // shows that nothing was left in between, not even a blank line.
  EXPECT_TRUE(bytes.contains("</Pools>\r\n  <WorkflowProcesses>")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("<Transitions>"));
  QString error;
  EXPECT_TRUE(WellFormed(QString::fromUtf8(bytes.mid(3)), false, &error)) << error.toStdString();
  kClassXPDLImport reader;
  ASSERT_TRUE(reader.ReadBytes(bytes)) << reader.ErrorMessage().toStdString();
  EXPECT_EQ(reader.NodeCount(), 2);
  EXPECT_EQ(reader.ConnectorCount(), 1);
}

TEST_P(RunTest, SplitsFlowsAndPlacesTheirEndsOnTheDockingSides)
{
  SmallModel();
  const QString path = Path(QStringLiteral("m.xpdl"));
  // Only the last switch is on, and the halved coordinates below follow from it.
  ASSERT_TRUE(writer.ExportModel(path, "MOD", false, true));
  const QString text = QString::fromUtf8(ReadAll(path));
  // Returns an element from its start tag up to the next CR LF. That takes in all of its children,
  // because lines inside a block end with LF alone.
  auto element = [&](const QString &start) {
    const qsizetype at = text.indexOf(start);
    EXPECT_GE(at, 0) << start.toStdString();
    return text.mid(at, text.indexOf(QStringLiteral("\r\n"), at) - at);
  };
  // Six points: the inner ones halved and truncated toward zero, the ends
  // at the right middle of the task and the left middle of the gateway.
  const QString x3 = element(QStringLiteral("<Transition Id=\"X3\""));
  EXPECT_TRUE(x3.contains(QStringLiteral(
      "<Coordinates XCoordinate=\"341\" YCoordinate=\"68\" />\n              <Coordinates XCoordinate=\"350\" "
      "YCoordinate=\"75\" />\n              <Coordinates XCoordinate=\"-1\" YCoordinate=\"3\" />\n              "
      "<Coordinates XCoordinate=\"380\" YCoordinate=\"60\" />\n              <Coordinates XCoordinate=\"395\" "
      "YCoordinate=\"68\" />\n              <Coordinates XCoordinate=\"400\" YCoordinate=\"68\" />")))
      << x3.toStdString();
  // One point with docks 1 and 2: the destination's top middle wins.
  const QString x2 = element(QStringLiteral("<Transition Id=\"X2\""));
  EXPECT_EQ(x2.count(QStringLiteral("<Coordinates")), 1);
  EXPECT_TRUE(x2.contains(QStringLiteral("<Coordinates XCoordinate=\"296\" YCoordinate=\"39\" />")))
      << x2.toStdString();
  // Dock 1 keeps the scaled stored point; a default name is blanked.
  const QString x4 = element(QStringLiteral("<Transition Id=\"X4\""));
  EXPECT_TRUE(x4.contains(QStringLiteral("Name=\"\"")));
  EXPECT_TRUE(x4.contains(QStringLiteral("<Coordinates XCoordinate=\"420\" YCoordinate=\"88\" />")));
  EXPECT_TRUE(element(QStringLiteral("<Transition Id=\"X8\"")).contains(QStringLiteral("Name=\"Enviar&#xA;agora\"")));
  // A data store end names its reference, not the store.
  QString reference;
  // The references are asked of the writer after the run, which still holds those of the last
  // export. FFormatId is applied because the file has the ids in that form.
  ASSERT_TRUE(writer.FFindDataStoreRef(QStringLiteral("S1"), reference));
  const QString x6 = element(QStringLiteral("<Association Id=\"X6\""));
  EXPECT_TRUE(x6.contains(QStringLiteral("Source=\"") + writer.FFormatId(reference) + u'"')) << x6.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<DataStoreReference DataStoreRef=\"S1\" Id=\"") +
                            writer.FFormatId(reference) + u'"'));
  for (const char *association : {"X5", "X6", "X7"})
    EXPECT_FALSE(text.contains(QStringLiteral("<Transition Id=\"%1\"").arg(QLatin1String(association))));
  // Stores by name, both occurrences, each with its own reference.
  EXPECT_EQ(text.count(QStringLiteral("<DataStore Id=")), 2);
  EXPECT_EQ(writer.DataStoreCount, 2);
  // Each occurrence has its own entry, though both belong to the same object.
  EXPECT_NE(writer.DataStoreValues[0], writer.DataStoreValues[1]);
  // Artifacts stay grey whatever their colour.
  EXPECT_EQ(text.count(QStringLiteral("BorderColor=\"-2763307\" FillColor=\"-2763307\"")), 2);
  EXPECT_TRUE(text.contains(QStringLiteral("TextAnnotation=\"Nota: prazo de 2&#xA;dias\"")));
}

TEST_P(RunTest, CountsVerticalPoolsAndLanesOfTheModelLastExported)
{
  // Nothing has been exported yet, so the count is 0. Afterwards it is 3, because the pool is
  // counted along with its two lanes.
  EXPECT_EQ(writer.CountVerticalLanes(), 0);
  Model("MOD", "Vertical");
  Node("MOD", "P1", 20, "Pool", QRect(0, 0, 600, 1000), 147);
  Node("MOD", "L1", 20, "A", QRect(0, 0, 300, 1000), 148);
  Node("MOD", "L2", 20, "B", QRect(300, 0, 300, 1000), 148);
  ASSERT_TRUE(writer.ExportModel(Path(QStringLiteral("v.xpdl")), "MOD", false, false));
  EXPECT_EQ(writer.CountVerticalLanes(), 3);
}

TEST_P(RunTest, GivesFalseAndLeavesNoFileWhenItCannotStart)
{
  Model("MOD", "Vendas");
  const QString path = Path(QStringLiteral("none.xpdl"));
  // A model id of "0" and an empty path are both refused, and the path used here must not exist
  // afterwards.
  EXPECT_FALSE(writer.ExportModel(path, "0", false, false));
  EXPECT_FALSE(writer.ExportModel(QString(), "MOD", false, false));
  EXPECT_FALSE(QFileInfo::exists(path));
  // This writer was not given a connection, so the run has to end with false although path and
  // model are valid.
  kClassXPDLExport unset;
  EXPECT_FALSE(unset.ExportModel(path, "MOD", false, false));
  // The target is the test's own folder. It cannot be written as a file and has to be a folder
  // still after the failed run.
  EXPECT_FALSE(writer.ExportModel(folder, "MOD", false, false));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_P(RunTest, KeepsAnEarlierFileWhenAWriteQueryOrTheModelFails)
{
  SmallModel();
  const QString path = Path(QStringLiteral("kept.xpdl"));
  {
    // The inner block closes the earlier file before the first export, so its text is written out
    // and the handle is gone when the writer works on that path.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  // Looks at the folder as well as the text: a leftover of the failed run under another name would
  // show in the listing.
  auto untouched = [&](const char *why) {
    EXPECT_EQ(ReadAll(path), QByteArray("earlier")) << why;
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"kept.xpdl"})) << why;
  };
  // A short write in the middle of the run (a full disk).
  int blocks = 0;
  // A hook that answers false counts as a failed write. It does so at the seventh block, when part
  // of the output has already been handed over.
  writer.SetWriteHook([&](const QByteArray &) { return ++blocks != 7; });
  EXPECT_FALSE(writer.ExportModel(path, "MOD", true, true));
  untouched("short write");
  writer.SetWriteHook({});
  // The model deleted by another user meanwhile.
  ASSERT_EQ(SqlExecute(query, QStringLiteral("DELETE FROM dbModel WHERE ModelID = ?"), {"MOD"}), 1);
  EXPECT_FALSE(writer.ExportModel(path, "MOD", true, true));
  untouched("deleted model");
  // Puts the model back, so that the next run fails by the lost connection and not by the missing
  // model.
  Model("MOD", "Vendas");
  // The connection lost in the middle of the run.
  blocks = 0;
  // The hook still answers true after closing the connection at the third block, so no write fails
  // here; the run has to notice the loss through its own queries.
  writer.SetWriteHook([&](const QByteArray &) {
    if (++blocks == 3)
      connection.Close();
    return true;
  });
  EXPECT_FALSE(writer.ExportModel(path, "MOD", true, true));
  untouched("lost connection");
  writer.SetWriteHook({});
}

TEST_P(RunTest, RefusesAFolderItCannotWriteIn)
{
  Model("MOD", "Vendas");
  // The folder is not there, and the writer has to refuse the path. Next comes a plain file
  // standing where the folder should be.
  EXPECT_FALSE(writer.ExportModel(Path(QStringLiteral("missing/x.xpdl")), "MOD", false, false));
  {
    QFile plain(Path(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(writer.ExportModel(Path(QStringLiteral("plain.txt/x.xpdl")), "MOD", false, false));
  const QString ro = Path(QStringLiteral("ro"));
  ASSERT_TRUE(QDir().mkpath(ro));
  QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile probe(ro + QStringLiteral("/probe"));
  // Some accounts and file systems do not keep to the permissions, an administrator's for one. The
  // probe tries it out, and the check is left out where writing works all the same.
  const bool enforced = !probe.open(QIODevice::WriteOnly);
  probe.remove();
  if (enforced) {
    EXPECT_FALSE(writer.ExportModel(ro + QStringLiteral("/x.xpdl"), "MOD", false, false));
    EXPECT_TRUE(QDir(ro).entryList(QDir::Files).isEmpty());
  }
  // Gives the write permission back, without which the folder's contents could not be changed when
  // the test's files are cleared away.
  QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Reads each export with the program's own reader and compares it with what SmallModel stored. It
// is done with the switches off and on, as the conversions may move and recolour shapes but not
// change names, types or references.
TEST_P(RunTest, ReadsBackThroughTheXpdlReaderIntoTheSameModel)
{
  SmallModel();
  for (const bool converted : {false, true}) {
    const QString path = Path(QStringLiteral("back.xpdl"));
    ASSERT_TRUE(writer.ExportModel(path, "MOD", converted, converted));
    kClassXPDLImport reader;
    ASSERT_TRUE(reader.OpenFile(path)) << reader.ErrorMessage().toStdString();
    ASSERT_TRUE(reader.ReadFile()) << reader.ErrorMessage().toStdString();
    // The model's pool row comes back as a pool row, its lanes standing for
    // it; as an earlier version wrote it (the marker alone) it stays hidden;
    // without any marker it is another tool's pool, a lane of its own.
    ASSERT_EQ(reader.PoolCount(), 1);
    EXPECT_EQ(reader.PoolRecords()[0].Name, QStringLiteral("Loja"));
    EXPECT_EQ(reader.PoolRecords()[0].OccType, 145);
    EXPECT_FALSE(reader.PoolRecords()[0].Visible);
    kClassXPDLImport earlier;
    // Takes away only the newer marker, which gives the file its earlier form: the pool is then
    // not listed at all, while its two lanes still are.
    ASSERT_TRUE(earlier.ReadBytes(ReadAll(path).replace(" zorv:PoolRow=\"true\"", "")));
    EXPECT_EQ(earlier.PoolCount(), 0);
    ASSERT_EQ(earlier.LaneCount(), 2);
    kClassXPDLImport unmarked;
    // With both markers gone the pool comes back with the lane type 146 instead of 145.
    ASSERT_TRUE(unmarked.ReadBytes(
        ReadAll(path).replace(" zorv:Mistery=\"true\"", "").replace(" zorv:PoolRow=\"true\"", "")));
    EXPECT_EQ(unmarked.PoolCount(), 1);
    EXPECT_EQ(unmarked.PoolRecords()[0].OccType, 146);
    ASSERT_EQ(reader.LaneCount(), 2);
    QHash<QString, xpdl_Object> lanes, nodes;
    for (const xpdl_Object &o : reader.LaneRecords())
      lanes.insert(o.Id, o);
    for (const xpdl_Object &o : reader.NodeRecords())
      nodes.insert(o.Id, o);
    EXPECT_EQ(lanes.value("L1").Name, QStringLiteral("Vendas"));
    EXPECT_EQ(lanes.value("L2").Name, QString::fromUtf8("Expedição"));
    // The lanes keep their places: the second lies one lane height below the first.
    EXPECT_EQ(lanes.value("L2").Y - lanes.value("L1").Y, converted ? 150 : 300);
    EXPECT_EQ(lanes.value("L1").X, lanes.value("L2").X);
    EXPECT_EQ(reader.TaskCount, 3);
    EXPECT_EQ(reader.GatewayCount, 2);
    EXPECT_EQ(reader.EventCount, 3);
    // The eight activities, the annotation, the group, the two data objects D1 and MS, and the two
    // references of the store make 14.
    EXPECT_EQ(reader.NodeCount(), 14);
    EXPECT_EQ(reader.TransitionCount, 5);
    EXPECT_EQ(reader.AssociationCount, 3);
    EXPECT_EQ(reader.ConnectorCount(), 8);
    const struct {
      const char *id;
      int type;
      const char *name;
    } expected[] = {{"T1", 194, "Registrar pedido"}, {"T2", 191, "Calcular frete"}, {"G1", 154, "Aprovado?"},
                    {"G2", 151, ""},                {"E1", 160, "Início"},          {"E3", 180, "Fim"}};
    for (const auto &e : expected) {
      ASSERT_TRUE(nodes.contains(QLatin1String(e.id))) << e.id;
      EXPECT_EQ(nodes.value(QLatin1String(e.id)).ObjectType, e.type) << e.id;
      EXPECT_EQ(nodes.value(QLatin1String(e.id)).Name, QString::fromUtf8(e.name)) << e.id;
    }
    EXPECT_EQ(nodes.value("T3").Subtype, 1);
    // The description sits escaped in its HTML paragraph; the reader takes
    // the tags away and decodes the paragraph's own character references.
    const QString description = nodes.value("T2").Description;
    EXPECT_EQ(description, QStringLiteral("Usa a tabela <frete> & taxas")) << description.toStdString();
    EXPECT_EQ(nodes.value("A1").Kind, kRecordKindAnnotation);
    EXPECT_EQ(nodes.value("GR").Kind, kRecordKindGroup);
    QHash<QString, xpdl_Connector> flows;
    for (const xpdl_Connector &c : reader.ConnectorRecords())
      flows.insert(c.Id, c);
    EXPECT_EQ(flows.value("X3").SourceId, QStringLiteral("T2"));
    EXPECT_EQ(flows.value("X3").TargetId, QStringLiteral("G1"));
    EXPECT_EQ(flows.value("X3").PointCount, 6);
    EXPECT_EQ(flows.value("X5").TargetId, QStringLiteral("D1"));
    // The association from the data store ends on its reference, a node of the file.
    EXPECT_TRUE(nodes.contains(flows.value("X6").SourceId)) << flows.value("X6").SourceId.toStdString();
    EXPECT_EQ(flows.value("X6").TargetId, QStringLiteral("T3"));
  }
}

TEST_P(RunTest, NamesComeBackExactlyThroughTheReader)
{
  Model("MOD", QStringLiteral("Nomes"));
  // Holds the characters that need escaping and one beyond the basic plane, which takes two UTF-16
  // units. The task's name also ends in a backslash, which has to come back unchanged.
  const QString name = QString::fromUtf8("Preço <total> & frete 😀");
  Node("MOD", "TX", 131, name + QStringLiteral("\\"), QRect(0, 0, 184, 112));
  Node("MOD", "GX", 151, name, QRect(300, 0, 80, 80));
  Connector("MOD", "XX", "TX", "GX", 2, 13, 9, {{184, 56}, {300, 40}}, name);
  const QString path = Path(QStringLiteral("names.xpdl"));
  ASSERT_TRUE(writer.ExportModel(path, "MOD", false, false));
  kClassXPDLImport reader;
  // OpenFile has to succeed before ReadFile is called, and the && keeps that order.
  ASSERT_TRUE(reader.OpenFile(path) && reader.ReadFile()) << reader.ErrorMessage().toStdString();
  ASSERT_EQ(reader.NodeCount(), 2);
  EXPECT_EQ(reader.NodeRecords()[0].Name, name + QStringLiteral("\\"));
  EXPECT_EQ(reader.NodeRecords()[1].Name, name);
  ASSERT_EQ(reader.ConnectorCount(), 1);
  EXPECT_EQ(reader.ConnectorRecords()[0].Name, name);
}

// The export's reads of a row give what the general conversions give for
// the row's fields, for the kinds of column the repository holds and, on
// SQLite, values stored against their column's kind.
TEST_P(RunTest, ReadsRowsAsTheGeneralConversionsReadThem)
{
  // The column types and collations differ between the two databases, so the statement is put
  // together for the one in use. The columns after the id cover text, whole numbers of several
  // widths and a double.
  const bool maria = GetParam() == Backend::MariaDb;
  const QString exact = maria ? QStringLiteral(" COLLATE utf8mb4_bin") : QStringLiteral(" COLLATE BINARY");
  ASSERT_GE(SqlExecute(query,
                       QStringLiteral("CREATE TABLE dbExtra (id INTEGER NOT NULL PRIMARY KEY, t VARCHAR(40)") + exact +
                           QStringLiteral(", lt ") + (maria ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT")) +
                           exact + QStringLiteral(", s SMALLINT, i INTEGER, b BIGINT, r DOUBLE, ti ") +
                           (maria ? QStringLiteral("TINYINT") : QStringLiteral("INTEGER")) + QStringLiteral(", u ") +
                           (maria ? QStringLiteral("INT UNSIGNED") : QStringLiteral("INTEGER")) + QStringLiteral(")"),
                       {}),
            0)
      << query.LastError().toStdString();
  const QVariant none;
  // One row of nulls, one of zeros and empty texts, and two with the limits of the types. The
  // doubles 2.5 and 3.5 end in a half, where two ways of rounding would first differ.
  const QList<QVariantList> rows = {
      {none, none, none, none, none, none, none, none},
      {QString(""), QString(""), 0, 0, 0, 0.0, 0, 0},
      {QStringLiteral("S00012"), QStringLiteral(" 42 "), short(-32768), std::numeric_limits<int>::max(),
       qlonglong(1) << 40, 2.5, -128, uint(4000000000u)},
      {QString::fromUtf8("ação"), QStringLiteral("d\r\n <&>"), short(32767), std::numeric_limits<int>::min(),
       qlonglong(-123456), 3.5, 127, uint(2147483647u)},
  };
  int id = 0;
  // The id is counted up before it is used, so the rows start at 1 and the condition id > 0
  // further down finds them all.
  for (const QVariantList &row : rows)
    ASSERT_EQ(SqlExecute(query, QStringLiteral("INSERT INTO dbExtra VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         QVariantList{++id} + row),
              1)
        << query.LastError().toStdString();
  if (!maria) {
    // SQLite keeps what it is given where the column's kind cannot take it.
    ASSERT_EQ(SqlExecute(query,
                         QStringLiteral("INSERT INTO dbExtra VALUES (?, 42, 1.5, 'doze', ' 7 ', 2.5, '9', X'00FF', ?)"),
                         {++id, 1.0e10}),
              1);
    ASSERT_EQ(SqlExecute(query, QStringLiteral("INSERT INTO dbExtra (id, t, s, i) VALUES (?, X'4142', 1e12, -0.5)"),
                         {++id}),
              1);
  }
  kAdoRowReader reader(query.Connection());
  ASSERT_TRUE(reader.Open(QStringLiteral("SELECT * FROM dbExtra WHERE id > ? ORDER BY id"), {0}))
      << reader.LastError().toStdString();
  int read = 0;
  while (reader.Next()) {
    ++read;
    for (int column = 0; column < 9; ++column) {
      const QVariant field = reader.Field(column);
      SCOPED_TRACE(testing::Message() << "row " << read << ", column " << column << ", "
                                      << (field.metaType().name() ? field.metaType().name() : "invalid"));
      // Starts with the opposite of the expected answer, so a ReadInt that leaves the flag
      // untouched fails the check below.
      bool whole = !xpdlwrite::IsWholeNumber(field);
      EXPECT_EQ(xpdlwrite::ReadInt(reader, column, whole), xpdlwrite::FieldInt(field));
      EXPECT_EQ(whole, xpdlwrite::IsWholeNumber(field));
      EXPECT_EQ(xpdlwrite::ReadInt(reader, column), xpdlwrite::FieldInt(field));
      const QString text = xpdlwrite::ReadText(reader, column);
      EXPECT_EQ(text, xpdlwrite::FieldText(field));
      // A null text and an empty one compare as equal in Qt, so the difference needs a check of
      // its own.
      EXPECT_EQ(text.isNull(), xpdlwrite::FieldText(field).isNull());
    }
  }
  EXPECT_TRUE(reader.LastError().isEmpty()) << reader.LastError().toStdString();
  // The last id is also the number of rows, 4 or on SQLite 6. A reader that stops early fails here
  // even if each row it gave was right.
  EXPECT_EQ(read, id);
}

// Runs each TEST_P of this fixture once for each of the two databases, with the database in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, RunTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace

// The fields read straight give what the general conversions give, for every
// kind of value a driver hands over.
TEST(XpdlFieldValues, ReadAsTheGeneralConversionsReadThem)
{
  // No value at all, typed nulls, integers of several widths and signs, halves, a number above the
  // signed 32-bit range, and texts with and without a number. No database is needed, so this test
  // stands outside the fixture.
  const QVariant values[] = {QVariant(),
                             QVariant(QMetaType::fromType<int>()),
                             QVariant(QMetaType::fromType<QString>()),
                             QVariant(-7),
                             QVariant(qlonglong(1) << 40),
                             QVariant(qlonglong(-123456)),
                             QVariant(short(-300)),
                             QVariant(ushort(65000)),
                             QVariant::fromValue(char(-5)),
                             QVariant::fromValue(static_cast<signed char>(-100)),
                             QVariant::fromValue(static_cast<unsigned char>(200)),
                             QVariant(2.5),
                             QVariant(3.5),
                             QVariant(uint(4000000000u)),
                             QVariant(QStringLiteral(" 42 ")),
                             QVariant(QStringLiteral("texto")),
                             QVariant(QString()),
                             QVariant(true)};
  for (const QVariant &v : values) {
    // An invalid variant has no type name, and streaming a null pointer has to be avoided.
    SCOPED_TRACE(v.metaType().name() ? v.metaType().name() : "invalid");
    EXPECT_EQ(xpdlwrite::FieldInt(v), VariantToInt(v));
    const QString text = xpdlwrite::FieldText(v);
    EXPECT_EQ(text, VariantToText(v));
    EXPECT_EQ(text.isNull(), VariantToText(v).isNull());
  }
}
