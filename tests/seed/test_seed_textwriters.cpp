/*
 * Runs the stages that write the seeded texts, then checks what they send and what they leave
 * behind. The statement tests give a stage a RecordingRunner, whose Log holds the SQL in sending
 * order, mixed with markers such as "<begin>", "<pump>" and "<commit>". Statements, StatementFor
 * and Assignments narrow that log down to the statement or assignment under test. The remaining
 * tests use a repository on SQLite or MariaDB; there the type rows must be written before the
 * texts, because the stages send UPDATE statements, which create no rows.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QProgressBar>
#include <QSet>
#include <QRegularExpression>

#include "seedprogress.h"
#include "seedtestutil.h"
#include "seedtexts.h"
#include "seedtextwriters.h"
#include "seedtypewriters.h"

// The text stages of a restore: their exact statements and order per
// language, the counters, the pump and the transaction, recorded and then
// on a real repository.

using seedtest::Backend;
using seedtest::Counters;
using seedtest::CountersOf;
using seedtest::RecordingRunner;
using seedtest::Repository;
using seedtest::Utf8;

namespace {

using Stage = bool (*)(kClassZorvDatabase &, kSeedRunner &);

// Statements is the number of SQL statements a stage sends in each language, Pumps the number of
// pump markers in its log.
struct StageCase {
  const char *Name;
  Stage Run;
  int Statements;
  int Pumps;
};

// Object types take three statements each, 3 * 178 = 534, and a pump after every 52 gives 534 / 52
// = 10. The connector stage sends 226 without pumping.
const StageCase kStages[] = {
    {"dimension types", SeedDimensionTypeTexts, 20, 0},
    {"model types", SeedModelTypeTexts, 42, 0},
    {"connector types", SeedConnectorTypeTexts, 226, 0},
    {"object types", SeedObjectTypeTexts, 534, 10},
};

// The statements a stage sends in a language (markers left out).
QStringList Statements(Stage stage, int language)
{
  // A fresh database object for each call keeps the counters and language of one run out of the
  // next. The language is stored as an unsigned char, so 255 is the largest usable number.
  kClassZorvDatabase db;
  db.SeedLanguage = static_cast<unsigned char>(language);
  RecordingRunner r;
  // This has to be EXPECT: ASSERT returns without a value, which does not compile in a function
  // that returns a QStringList.
  EXPECT_TRUE(stage(db, r));
  QStringList out;
  for (const QString &s : r.Log)
    if (!s.startsWith(QLatin1Char('<')))
      out << s;
  return out;
}

// The statement of a stage that ends with the WHERE term given.
QString StatementFor(const QStringList &all, const QString &start, const QString &where)
{
  // The first match wins. The term should begin before the number: " = 64" passes over a statement
  // for 164, while "64" alone would accept it.
  for (const QString &s : all)
    if (s.startsWith(start) && s.endsWith(where))
      return s;
  // Empty means no match, so a comparison with the expected SQL simply fails.
  return QString();
}

// "FreeText01Label=…" assignments of a property statement, in order.
QStringList Assignments(const QString &statement)
{
  const QString body = statement.section(QStringLiteral(" SET "), 1).section(QStringLiteral(" WHERE "), 0, 0);
  // List items are parted by semicolons, so comma and space stand between assignments. A text
  // containing that pair would push the count above 20, which the column test below would report.
  return body.split(QStringLiteral(", "));
}

// Has no state of its own and just carries the backend; each test opens its own Repository.
class SeedTextWritersOnDatabase : public testing::TestWithParam<Backend> {};

}  // namespace

TEST(SeedTextWriterStatements, FirstStatementsReadCharacterForCharacter)
{
  struct Case {
    Stage Run;
    int Language;
    // Counts from 0 in sending order: 8 is the ninth statement, which updates dimension type 60.
    int Index;
    QString Expected;
  };
  const Case cases[] = {
      {SeedDimensionTypeTexts, 0, 0, "UPDATE dbDimensionType SET Description = 'Macroprocessos' WHERE DimensionType = 10"},
      {SeedDimensionTypeTexts, 2, 8,
       QString::fromUtf8("UPDATE dbDimensionType SET Description = 'Riesgos y Auditoría' WHERE DimensionType = 60")},
      {SeedModelTypeTexts, 2, 0,
       QString::fromUtf8("UPDATE dbModelType SET Description = 'Tipo de modelo no válido' WHERE ModelType = 0")},
      {SeedModelTypeTexts, 1, 0, "UPDATE dbModelType SET Description = 'Invalid model type' WHERE ModelType = 0"},
      {SeedConnectorTypeTexts, 0, 0, "UPDATE dbConnectorType SET Description = 'Indefinido' WHERE ConnectorType = 0"},
      {SeedConnectorTypeTexts, 3, 0, "UPDATE dbConnectorType SET Description = 'Undefined' WHERE ConnectorType = 0"},
      {SeedObjectTypeTexts, 0, 0, "UPDATE dbObjectType SET Description = 'Processo\r\ninicial' WHERE ObjectType = 5"},
  };
  // value() gives an empty string for an index past the end, so a log that is too short fails the
  // comparison and does not abort the run.
  for (const Case &c : cases)
    EXPECT_EQ(Statements(c.Run, c.Language).value(c.Index), c.Expected);

  // Descriptions fill positions 0 to 177, so 178 is the first text set and 356 the first value
  // set, both for type 5.
  const QStringList pt = Statements(SeedObjectTypeTexts, 0);
  EXPECT_TRUE(pt.at(178).startsWith(QString::fromUtf8(
      "UPDATE dbObjectType SET FreeText01Label='Classificação do processo', FreeText01Combo='1. Finalístico;2. "
      "Suporte;3. Gerencial', FreeText02Label=")))
      << pt.at(178).toStdString();
  EXPECT_TRUE(pt.at(356).startsWith(QStringLiteral(
      "UPDATE dbObjectType SET FreeValue01Label='GUT: Gravidade', FreeValue01Combo='1;2;3;4;5', FreeValue02Label=")))
      << pt.at(356).toStdString();
  // A type of the empty sets: every column named, every one NULL.
  QString empty = QStringLiteral("UPDATE dbObjectType SET ");
  // arg() fills both %1 marks with the same two-digit number: n = 3 gives "FreeText03Label=NULL,
  // FreeText03Combo=NULL".
  for (int n = 1; n <= 10; ++n)
    empty += QStringLiteral("FreeText%1Label=NULL, FreeText%1Combo=NULL").arg(n, 2, 10, QLatin1Char('0')) +
             (n < 10 ? QStringLiteral(", ") : QString());
  EXPECT_EQ(StatementFor(pt, "UPDATE dbObjectType SET FreeText01", " WHERE ObjectType = 13"),
            empty + QStringLiteral(" WHERE ObjectType = 13"));
}

// Naming every column makes a slot without text overwrite an older value with NULL; a column left
// out would keep what it held.
TEST(SeedTextWriterStatements, PropertyStatementsNameAllTwentyColumnsAndNeverWriteEmptyText)
{
  for (int language : {0, 1, 2}) {
    const QStringList all = Statements(SeedObjectTypeTexts, language);
    ASSERT_EQ(all.size(), 534);
    for (int i = 178; i < 534; ++i) {
      const QString kind = i < 356 ? QStringLiteral("FreeText") : QStringLiteral("FreeValue");
      const QStringList a = Assignments(all.at(i));
      ASSERT_EQ(a.size(), 20) << all.at(i).toStdString();
      // Labels and lists alternate. For k = 5, 5 / 2 + 1 = 3 and k is odd, so the third slot's
      // Combo column is expected.
      for (int k = 0; k < 20; ++k) {
        const QString column = kind + QStringLiteral("%1").arg(k / 2 + 1, 2, 10, QLatin1Char('0')) +
                               (k % 2 == 0 ? QStringLiteral("Label=") : QStringLiteral("Combo="));
        EXPECT_TRUE(a.at(k).startsWith(column)) << a.at(k).toStdString();
        // The size must exceed 2 because an empty quoted text, '', already has two characters.
        const QString value = a.at(k).mid(column.size());
        EXPECT_TRUE(value == QLatin1String("NULL") || (value.size() > 2 && value.startsWith('\'') && value.endsWith('\'')))
            << a.at(k).toStdString();
      }
      // A list never stands without its label.
      for (int k = 0; k < 20; k += 2)
        if (a.at(k).endsWith(QLatin1String("=NULL"))) {
          EXPECT_TRUE(a.at(k + 1).endsWith(QLatin1String("=NULL"))) << all.at(i).toStdString();
        }
    }
  }
}

TEST(SeedTextWriterStatements, ObjectTypesGoDescriptionsThenTextSetsThenNumericSetsInOneOrder)
{
  // Anchored at the end of the statement, so digits inside a text cannot be taken for the code.
  static const QRegularExpression code(QStringLiteral(" WHERE ObjectType = (\\d+)$"));
  for (int language : {0, 1, 2}) {
    const QStringList all = Statements(SeedObjectTypeTexts, language);
    ASSERT_EQ(all.size(), 534);
    QStringList codes[3];
    for (int i = 0; i < 534; ++i) {
      const QString prefix = i < 178   ? QStringLiteral("UPDATE dbObjectType SET Description = '")
                             : i < 356 ? QStringLiteral("UPDATE dbObjectType SET FreeText01Label=")
                                       : QStringLiteral("UPDATE dbObjectType SET FreeValue01Label=");
      EXPECT_TRUE(all.at(i).startsWith(prefix)) << i;
      // i / 178 is the block: 177 gives 0, 178 gives 1 and 533 gives 2.
      codes[i / 178] << code.match(all.at(i)).captured(1);
    }
    EXPECT_EQ(codes[0], codes[1]);
    EXPECT_EQ(codes[0], codes[2]);
    QStringList expected;
    for (const kSeedTypeText &t : SeedObjectTypeTextRows(language))
      expected << QString::number(t.Code);
    EXPECT_EQ(codes[0], expected);
    // A set drops repeats, so 178 entries show that no type occurs twice in a block.
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), 178);
  }
}

TEST(SeedTextWriterStatements, LanguagesOtherThanPortugueseAndSpanishWriteEnglish)
{
  for (const StageCase &s : kStages) {
    SCOPED_TRACE(s.Name);
    const QStringList english = Statements(s.Run, 1);
    // The length is asserted first, because two empty logs would also compare as equal.
    ASSERT_EQ(english.size(), s.Statements);
    for (int language : {3, 4, 255})
      EXPECT_EQ(Statements(s.Run, language), english);
    // The three languages must differ in pairs; otherwise a stage that ignored SeedLanguage would
    // pass the loop above.
    EXPECT_NE(Statements(s.Run, 0), english);
    EXPECT_NE(Statements(s.Run, 2), english);
    EXPECT_NE(Statements(s.Run, 0), Statements(s.Run, 2));
  }
  const QStringList es = Statements(SeedConnectorTypeTexts, 2);
  EXPECT_EQ(StatementFor(es, "UPDATE", " = 64"),
            "UPDATE dbConnectorType SET Description = 'es un sustituto de' WHERE ConnectorType = 64");
  EXPECT_EQ(StatementFor(Statements(SeedConnectorTypeTexts, 1), "UPDATE", " = 250"),
            "UPDATE dbConnectorType SET Description = '---' WHERE ConnectorType = 250");
}

TEST(SeedTextWriterStatements, PropertySetsKeepTheirLanguageExceptions)
{
  struct Case {
    int Language;
    const char *Start;
    int Code;
    int Slot;          // 1-based label/list slot
    const char *Label;  // nullptr: NULL
  };
  const Case cases[] = {
      // The assignment type has its own label in Spanish and English.
      {0, "UPDATE dbObjectType SET FreeText01", 26, 1, "Relevância"},
      {2, "UPDATE dbObjectType SET FreeText01", 26, 1, "Pertinencia"},
      {1, "UPDATE dbObjectType SET FreeText01", 26, 1, "Relevancy"},
      // Products have text labels in Portuguese only.
      {0, "UPDATE dbObjectType SET FreeText01", 40, 1, "Fornecedor 1"},
      {2, "UPDATE dbObjectType SET FreeText01", 40, 1, nullptr},
      {1, "UPDATE dbObjectType SET FreeText01", 41, 1, nullptr},
      // Audit procedures have slot 03 in Portuguese only.
      {0, "UPDATE dbObjectType SET FreeText01", 65, 3, "Resultado"},
      {2, "UPDATE dbObjectType SET FreeText01", 65, 3, nullptr},
      {3, "UPDATE dbObjectType SET FreeText01", 65, 3, nullptr},
      {0, "UPDATE dbObjectType SET FreeValue01", 5, 1, "GUT: Gravidade"},
  };
  for (const Case &c : cases) {
    // Start tells a text statement from a value statement, and the WHERE term picks the type.
    const QString s = StatementFor(Statements(SeedObjectTypeTexts, c.Language), c.Start,
                                   QStringLiteral(" WHERE ObjectType = %1").arg(c.Code));
    ASSERT_FALSE(s.isEmpty());
    const QStringList a = Assignments(s);
    // Slot 3 gives index (3 - 1) * 2 = 4, the label of that slot. section('=', 1) returns what
    // follows the first equals sign, quotes included.
    const QString label = a.at((c.Slot - 1) * 2).section('=', 1);
    EXPECT_EQ(label, c.Label ? QLatin1Char('\'') + Utf8(c.Label) + QLatin1Char('\'') : QStringLiteral("NULL"))
        << c.Language << " " << c.Code;
  }
  // Without labels the whole statement is NULLs.
  const QString es40 = StatementFor(Statements(SeedObjectTypeTexts, 2), "UPDATE dbObjectType SET FreeText01",
                                    " WHERE ObjectType = 40");
  EXPECT_EQ(es40.count(QStringLiteral("=NULL")), 20);
}

TEST(SeedTextWriterStatements, CountersProgressAndPumpPerStage)
{
  for (const StageCase &s : kStages) {
    SCOPED_TRACE(s.Name);
    kClassZorvDatabase db;
    // Counts left over from earlier work. The exact figures expected below show that a stage
    // starts its counters from zero.
    db.SeedInserted = 5;
    db.SeedInsertFailed = 5;
    QProgressBar bar;
    StartSeedProgress(db, &bar, 100000, 0, 10);
    RecordingRunner r;
    ASSERT_TRUE(s.Run(db, r));
    EXPECT_EQ(CountersOf(db), (Counters{s.Statements, 0, 0, s.Statements, 0}));
    // The bar begins at 10 and gains one for each statement, so object types end at 544.
    EXPECT_EQ(bar.value(), 10 + s.Statements);
    EXPECT_EQ(r.Log.first(), "<begin>");
    EXPECT_EQ(r.Log.last(), "<commit>");
    // Each pump notes how many statements went out before it. Object types give 52, 104 and so on
    // up to 520; the last 14 statements have no pump after them.
    QList<int> atPump;
    int sent = 0;
    for (const QString &e : r.Log) {
      if (e == "<pump>")
        atPump << sent;
      else if (!e.startsWith('<'))
        ++sent;
    }
    QList<int> expected;
    // The test on Pumps leaves the expected list empty for stages that do not pump, even though
    // 226 statements would pass 52 four times.
    for (int n = 52; n <= s.Statements && s.Pumps > 0; n += 52)
      expected << n;
    EXPECT_EQ(atPump, expected);
    EXPECT_EQ(atPump.size(), s.Pumps);
  }
}

TEST(SeedTextWriterStatements, FailedStatementsAreCountedAndEveryOneIsTried)
{
  for (const StageCase &s : kStages) {
    SCOPED_TRACE(s.Name);
    {  // One fails.
      kClassZorvDatabase db;
      RecordingRunner r;
      int n = 0;
      // Only the third statement gets false. The stage must carry on and commit the others, yet
      // return false.
      r.ExecuteAnswer = [&](const QString &) { return ++n != 3; };
      EXPECT_FALSE(s.Run(db, r));
      EXPECT_EQ(CountersOf(db), (Counters{s.Statements, 0, 0, s.Statements - 1, 1}));
      EXPECT_EQ(r.Log.last(), "<commit>");
    }
    {  // All fail.
      kClassZorvDatabase db;
      QProgressBar bar;
      StartSeedProgress(db, &bar, 100000, 0, 0);
      RecordingRunner r;
      r.ExecuteAnswer = [](const QString &) { return false; };
      EXPECT_FALSE(s.Run(db, r));
      EXPECT_EQ(CountersOf(db), (Counters{s.Statements, 0, 0, 0, s.Statements}));
      // The bar follows statements tried, not statements that succeeded, so it reaches the full
      // number here too.
      EXPECT_EQ(bar.value(), s.Statements);
    }
    {  // No transaction: nothing runs. A failed commit is rolled back.
      kClassZorvDatabase db;
      RecordingRunner r;
      r.BeginAnswer = false;
      EXPECT_FALSE(s.Run(db, r));
      // After a failed begin there is no transaction, so neither a statement nor a rollback may
      // follow.
      EXPECT_EQ(r.Log, QStringList{"<begin>"});
      RecordingRunner r2;
      r2.CommitAnswer = false;
      // Here no statement fails; the failed commit alone must make the result false.
      EXPECT_FALSE(s.Run(db, r2));
      EXPECT_EQ(r2.Log.last(), "<rollback>");
    }
  }
}

TEST_P(SeedTextWritersOnDatabase, TextsReplaceDescriptionsAndSlotsOneToTen)
{
  Repository repo(QStringLiteral("texts"));
  SEEDTEST_OPEN(repo, GetParam());
  using Writer = bool (*)(kClassZorvDatabase &);
  for (Writer writer : std::initializer_list<Writer>{SeedDimensionTypes, SeedModelTypes, SeedConnectorTypes,
                                                      SeedObjectTypes})
    ASSERT_TRUE(writer(repo.db)) << repo.db.LastError.toStdString();
  // Planted in every row. 'old' must go, even where the new label is NULL, while text slot 21 and
  // value slot 40 lie outside the ten that are written and must survive.
  repo.Exec("UPDATE dbObjectType SET FreeText01Label = 'old', FreeText21Label = 'keep', FreeValue40Combo = '1;2'");

  // Each language overwrites the one before, so a leftover would show. Spanish first makes 'old'
  // give way to NULL for types 40 and 41; Portuguese must be last for the checks after the loop.
  for (int language : {2, 1, 0}) {
    SCOPED_TRACE(language);
    repo.db.SeedLanguage = static_cast<unsigned char>(language);
    ASSERT_TRUE(SeedDimensionTypeTexts(repo.db)) << repo.db.LastError.toStdString();
    EXPECT_EQ(CountersOf(repo.db), (Counters{20, 0, 0, 20, 0}));
    ASSERT_TRUE(SeedModelTypeTexts(repo.db));
    ASSERT_TRUE(SeedConnectorTypeTexts(repo.db));
    ASSERT_TRUE(SeedObjectTypeTexts(repo.db)) << repo.db.LastError.toStdString();
    EXPECT_EQ(CountersOf(repo.db), (Counters{534, 0, 0, 534, 0}));

    // Every description as the language has it.
    struct Table {
      const char *Name, *Key;
      std::span<const kSeedTypeText> (*Rows)(int);
    };
    for (const Table &t : {Table{"dbDimensionType", "DimensionType", SeedDimensionTypeTextRows},
                           Table{"dbModelType", "ModelType", SeedModelTypeTextRows},
                           Table{"dbConnectorType", "ConnectorType", SeedConnectorTypeTextRows},
                           Table{"dbObjectType", "ObjectType", SeedObjectTypeTextRows}}) {
      // Keyed by code because the SELECT promises no order. A missing row reads as an empty string
      // and fails the comparison.
      QMap<int, QString> stored;
      for (const QVariantList &row :
           repo.Rows(QStringLiteral("SELECT %1, Description FROM %2").arg(QLatin1String(t.Key), QLatin1String(t.Name))))
        stored.insert(row.at(0).toInt(), row.at(1).toString());
      for (const kSeedTypeText &r : t.Rows(language))
        EXPECT_EQ(stored.value(r.Code), Utf8(r.Description)) << t.Name << " " << int(r.Code);
    }
    // Slots 01 to 10 as the sets have them, NULL (not '') where they have nothing.
    for (const kSeedObjectTypeProperties &p : SeedObjectTypePropertyRows(language)) {
      // value(0) gives an empty list when no row is found, and the size check then ends the test
      // before at() is used.
      const QVariantList row =
          repo.Rows(QStringLiteral("SELECT FreeText01Label, FreeText01Combo, FreeValue01Label, FreeValue10Combo, "
                                   "FreeText21Label, FreeValue40Combo FROM dbObjectType WHERE ObjectType = %1")
                        .arg(p.ObjectType))
              .value(0);
      ASSERT_EQ(row.size(), 6);
      // toString() makes NULL and '' look alike, so where nothing is expected the variant itself
      // is asked.
      auto expect = [&](const QVariant &v, const char *text) {
        if (text)
          EXPECT_EQ(v.toString(), Utf8(text)) << int(p.ObjectType);
        else
          EXPECT_TRUE(v.isNull()) << int(p.ObjectType) << " holds '" << v.toString().toStdString() << "'";
      };
      expect(row.at(0), p.TextSet ? p.TextSet->Slots[0].Label : nullptr);
      expect(row.at(1), p.TextSet ? p.TextSet->Slots[0].Combo : nullptr);
      expect(row.at(2), p.ValueSet ? p.ValueSet->Slots[0].Label : nullptr);
      expect(row.at(3), p.ValueSet ? p.ValueSet->Slots[9].Combo : nullptr);
      EXPECT_EQ(row.at(4).toString(), "keep");
      EXPECT_EQ(row.at(5).toString(), "1;2");
    }
  }
  // After the Portuguese texts, 34 is the interface and 36 the user profile.
  EXPECT_EQ(repo.Value("SELECT Description FROM dbObjectType WHERE ObjectType = 34").toString(), "Interface");
  EXPECT_EQ(repo.Value("SELECT Description FROM dbObjectType WHERE ObjectType = 36").toString(),
            QString::fromUtf8("Perfil de usuário"));
  // NULL does not match = '', so this counts just the columns that hold an empty text.
  EXPECT_EQ(repo.Count("dbObjectType", "FreeText01Label = '' OR FreeText01Combo = '' OR FreeValue01Combo = ''"), 0);
}

TEST_P(SeedTextWritersOnDatabase, AMissingTableFailsEveryStatementWithoutStopping)
{
  Repository repo(QStringLiteral("texts_missing"));
  SEEDTEST_OPEN(repo, GetParam());
  // Every UPDATE of the model type stage now fails in the database itself. The stage must count
  // all 42, move the bar for each and leave an error text.
  repo.Exec("DROP TABLE dbModelType");
  QProgressBar bar;
  StartSeedProgress(repo.db, &bar, 6920, 0, 0);
  EXPECT_FALSE(SeedModelTypeTexts(repo.db));
  EXPECT_EQ(CountersOf(repo.db), (Counters{42, 0, 0, 0, 42}));
  EXPECT_EQ(bar.value(), 42);
  EXPECT_FALSE(repo.db.LastError.isEmpty());
  // Rows that are not there are no failure.
  EXPECT_TRUE(SeedDimensionTypeTexts(repo.db));
  EXPECT_EQ(CountersOf(repo.db), (Counters{20, 0, 0, 20, 0}));
}

// Each TEST_P above runs once per backend, with BackendName supplying the ending of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, SeedTextWritersOnDatabase, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         seedtest::BackendName);
