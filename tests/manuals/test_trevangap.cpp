// The functional GAP document: the object's load, the option lists and the
// document written by the Trevan form, read back from the saved file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStatusBar>

#include "adotransaction.h"
#include "clock.h"
#include "formexportmanualtrevan.h"
#include "kvarntestrepo.h"
#include "manualformfixture.h"
#include "officeconvert.h"
#include "trevanfixture.h"
#include "trevangapdocument.h"
#include "zodov_functions_settings.h"

namespace {

using kvarntest::Backend;
using namespace trevantest;

// The expected lists fix the split rule: parts are taken from the front until one is empty, and
// everything after that empty part is a single last choice, kept unsplit. "a;;b;c" therefore gives
// "a" and "b;c", and "a;b;;" ends in an empty choice because nothing follows the empty part. One
// closing ";" adds no choice, as "a;b;c;" shows.
TEST(TrevanGapOptions, SplitTakesChoicesUntilAnEmptyPart)
{
  const struct {
    const char *text;
    // Compared as a whole list, so the number of choices, their order and their blanks all count.
    QStringList choices;
  } cases[] = {
      {"a;b;c", {"a", "b", "c"}},
      {"a;b;c;", {"a", "b", "c"}},
      {"a;;b;c", {"a", "b;c"}},
      {"a;b;;", {"a", "b", ""}},
      {"a;b;;;", {"a", "b", ";"}},
      {";a;b", {"a;b"}},
      {"a; b", {"a", " b"}},
      {" a ;b", {" a ", "b"}},
      {"só", {"só"}},
  };
  // The cases share one expectation, so the input is streamed to tell which row failed. The text
  // goes through fromUtf8 because "só" is not plain ASCII.
  for (const auto &c : cases)
    EXPECT_EQ(TrevanSplitOptions(QString::fromUtf8(c.text)), c.choices) << c.text;
}

// The comparison is exact in case and blanks, and a repeated choice is marked at each place it
// stands: "Média" against "Alta;Média;Média" gives two marked boxes.
TEST(TrevanGapOptions, TheChoiceEqualToTheValueIsMarked)
{
  // An empty box holds two blanks and a marked one a single X. Lines are joined by CR LF with none
  // after the last. In "[X]  Baixa" the first blank follows the box and the second belongs to the
  // choice " Baixa".
  const struct {
    const char *value, *choices, *text;
  } cases[] = {
      {"Alta", "Alta;Média;Baixa", "[X] Alta\r\n[  ] Média\r\n[  ] Baixa"},
      {"Média", "Alta;Média;Média", "[  ] Alta\r\n[X] Média\r\n[X] Média"},
      // No match: every box empty and the value not printed.
      {"Urgente", "Alta;Baixa", "[  ] Alta\r\n[  ] Baixa"},
      {"alta", "Alta;Baixa", "[  ] Alta\r\n[  ] Baixa"},
      // A blank after ";" stays in the choice: a value without it marks nothing.
      {"Baixa", "Alta; Baixa", "[  ] Alta\r\n[  ]  Baixa"},
      {" Baixa", "Alta; Baixa", "[  ] Alta\r\n[X]  Baixa"},
      {"b;c", "a;;b;c", "[  ] a\r\n[X] b;c"},
      {"", "Sim;Não", "[  ] Sim\r\n[  ] Não"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TrevanFormatOptionList(QString::fromUtf8(c.value), QString::fromUtf8(c.choices)),
              QString::fromUtf8(c.text))
        << c.choices;
  // A list no repository column can hold is an error: "???".
  EXPECT_EQ(TrevanFormatOptionList(QStringLiteral("a"), QString(5000, u'a')), QStringLiteral("???"));
  // A property without choices prints its value with a final period.
  EXPECT_EQ(kTrevanGapBuilder::PropertyCell({QStringLiteral("L"), QStringLiteral("Texto"), QString()}),
            QStringLiteral("Texto."));
  // An empty value gets no period, so its cell stays empty instead of showing a lone ".".
  EXPECT_EQ(kTrevanGapBuilder::PropertyCell({QStringLiteral("L"), QString(), QString()}), QString());
  // With choices present the value goes through the option list and no final period is added. The
  // label "L" appears in none of these results, as the cell text is built from the value and the
  // choices.
  EXPECT_EQ(kTrevanGapBuilder::PropertyCell({QStringLiteral("L"), QStringLiteral("Sim"), QStringLiteral("Sim;Não")}),
            QStringLiteral("[X] Sim\r\n[  ] Não"));
}

// 250 characters of separators and one-letter choices are written whole;
// a hang fails the run at ctest's time-out.
TEST(TrevanGapOptions, AFullListOfTinyChoicesIsWrittenWithoutHanging)
{
  // The loop adds two characters at a time and stops at 248, which makes 124 times "a;". The two
  // separators added after it bring the list to 250 characters.
  QString list;
  while (list.size() < 248)
    list += QStringLiteral("a;");
  // After the 124th "a;" the remaining text is ";;". Its first part is empty, which ends the
  // splitting, and the ";" left over becomes the last choice. It differs from "a", so its box
  // stays empty.
  list += QStringLiteral(";;");
  const QString text = TrevanFormatOptionList(QStringLiteral("a"), list);
  EXPECT_EQ(text.count(QStringLiteral("[X] a")), 124);
  EXPECT_TRUE(text.endsWith(QStringLiteral("[X] a\r\n[  ] ;"))) << text.right(20).toStdString();
}

// The column names are part of the statement text, while the object's id is left as a placeholder.
// A change to the series has to show up in both statements and in the suffix list.
TEST(TrevanGapSql, TheColumnsComeFromTheFixedSeriesAndTheIdIsBound)
{
  const QString values = TrevanGapValueSql();
  const QString types = TrevanGapDefinitionSql();
  // All forty columns are tried, so the gap is checked as well as the series: 01 to 10 and 21 to
  // 40 must be read, which is thirty columns, and 11 to 20 must be absent.
  for (int n = 1; n <= 40; ++n) {
    const QString column = QStringLiteral("FreeText%1").arg(n, 2, 10, QLatin1Char('0'));
    const bool read = n <= 10 || n >= 21;
    // A comma or a blank must follow the name, because the last column of the list has no comma
    // after it. Looking for the comma alone would report FreeText40 as missing.
    EXPECT_EQ(values.contains(column + QLatin1Char(',')) || values.contains(column + QLatin1Char(' ')), read)
        << n;
    EXPECT_EQ(types.contains(column + QStringLiteral("Label")), read) << n;
    EXPECT_EQ(types.contains(column + QStringLiteral("Combo")), read) << n;
  }
  // The statement ends in "?", so the id reaches the database as a bound value. The object type is
  // written into the text, which keeps objects of other types out.
  EXPECT_TRUE(values.endsWith(QStringLiteral("WHERE ObjectID = ? AND ObjectType = 70")));
  EXPECT_TRUE(types.endsWith(QStringLiteral("WHERE ObjectType = 70")));
  EXPECT_EQ(TrevanGapSuffixes().front(), QStringLiteral("01"));
  // Positions and column numbers part here: index 9 is "10" but index 10 is "21". From there on
  // the column number is the index plus 11, so index 29 is "40".
  EXPECT_EQ(TrevanGapSuffixes()[10], QStringLiteral("21"));
  EXPECT_EQ(TrevanGapSuffixes().back(), QStringLiteral("40"));
}

// A GAP object in the default repository, its type's labels and choices set.
class TrevanGapRepository : public kvarntest::KvarnRepository {
 protected:
  // The type row gets its labels and choices first, then the object is added and its values are
  // set. The derived fixtures and the expected texts of the tests rest on these exact values.
  void SetUp() override
  {
    KvarnRepository::SetUp();
    // A skip or a fatal failure in the base set-up returns from that function alone. Without this
    // check the code below would go on with a repository that is not ready.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The fixed day appears in the document's file name as 2024.03.15 and in the footer as
    // 15/03/2024, so the tests can compare both exactly.
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    SqlColumnValues labels;
    // Each property starts with a label of its own and a NULL list of choices, so columns not
    // named below behave as plain text.
    for (int i = 0; i < kTrevanGapPropertyCount; ++i) {
      const QString s = TrevanGapSuffixes()[size_t(i)];
      labels.append({QString(QStringLiteral("FreeText") + s + QStringLiteral("Label")),
                     QVariant(QString(QStringLiteral("Rótulo ") + s))});
      labels.append({QString(QStringLiteral("FreeText") + s + QStringLiteral("Combo")), QVariant()});
    }
    // These four columns are already in the list with NULL choices from the loop above. The
    // entries added here are second ones, which the folding below merges into the first.
    labels.append({QStringLiteral("FreeText06Combo"), QStringLiteral("Alta;Média;Baixa")});
    labels.append({QStringLiteral("FreeText01Combo"), QStringLiteral("Sistema A;Sistema B")});
    labels.append({QStringLiteral("FreeText23Combo"), QStringLiteral("Sim;Não")});
    labels.append({QStringLiteral("FreeText24Combo"), QStringLiteral("Sim;Não")});
    // Later entries of the same column win.
    SqlColumnValues unique;
    // Folds the list so that the update gets each column once. A repeated column keeps its first
    // position and takes the later value: FreeText06Combo enters as NULL and ends as
    // "Alta;Média;Baixa".
    for (const auto &l : labels) {
      bool replaced = false;
      for (auto &u : unique)
        if (u.first == l.first) {
          u.second = l.second;
          replaced = true;
        }
      if (!replaced)
        unique.append(l);
    }
    // The type's row must already exist, since this is an update and not an insert. A count of 1
    // proves that labels and choices went to exactly that row.
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), unique,
                            {QStringLiteral("ObjectType = ?"), {kTrevanGapObjectType}}),
              1);
    // The two blanks and the CR LF are deliberate input for the load, which has to bring the name
    // to one line with single blanks.
    Obj(QStringLiteral("gap"), QStringLiteral("Falta  de\r\nintegração"), kTrevanGapObjectType);
    Set(QStringLiteral("gap"), QStringLiteral("LastChangeDate"), QStringLiteral("2024-03-14 09:05:00"));
    // Fills the whole series first. The special values below must come after this loop, or "Valor
    // NN" would overwrite them.
    for (int i = 0; i < kTrevanGapPropertyCount; ++i) {
      const QString s = TrevanGapSuffixes()[size_t(i)];
      Set(QStringLiteral("gap"), QString(QStringLiteral("FreeText") + s), QString(QStringLiteral("Valor ") + s));
    }
    Set(QStringLiteral("gap"), QStringLiteral("FreeText01"), QStringLiteral("Sistema B"));
    Set(QStringLiteral("gap"), QStringLiteral("FreeText06"), QStringLiteral("Média"));
    // "Talvez" is not among "Sim;Não", so this row later prints two empty boxes.
    Set(QStringLiteral("gap"), QStringLiteral("FreeText23"), QStringLiteral("Talvez"));
    Set(QStringLiteral("gap"), QStringLiteral("FreeText24"), QStringLiteral("Sim"));
    // Already closed by a question mark, so the document must print it without adding a period.
    Set(QStringLiteral("gap"), QStringLiteral("FreeText05"), QStringLiteral("Termina em ponto?"));
    Set(QStringLiteral("gap"), QStringLiteral("FreeText22"), QString());
    // Never read: a value in a column outside the series.
    Set(QStringLiteral("gap"), QStringLiteral("FreeText11"), QStringLiteral("Coluna onze"));
  }
  void TearDown() override
  {
    // The clock source is set through a free function and outlives the fixture. Left in place, it
    // would hold later tests at 15 March 2024.
    SetClockSource({});
    KvarnRepository::TearDown();
  }

  // Reads over the fixture's own connection, so a change made in a transaction that is still open
  // on it is visible to the load.
  bool Load(const QString &id, kTrevanGapData &data, QString &message)
  {
    return LoadTrevanGapObject(&repo.connection, id, data, message);
  }
};

// Adds nothing to the fixture. A suite name of its own lets the load tests be instantiated apart
// from the document tests, which need the form as well.
class TrevanGapLoad : public TrevanGapRepository {};

TEST_P(TrevanGapLoad, ReadsTheValuesLabelsAndChoices)
{
  kTrevanGapData d;
  QString message;
  ASSERT_TRUE(Load(O(QStringLiteral("gap")), d, message)) << message.toStdString();
  EXPECT_TRUE(message.isEmpty());
  EXPECT_EQ(d.Name, QStringLiteral("Falta de integração"));
  // Stored as 2024-03-14 09:05:00: day and month come first and the seconds are dropped.
  EXPECT_EQ(d.LastChange, QStringLiteral("14/03/2024 09:05"));
  EXPECT_EQ(d.Properties[0].Value, QStringLiteral("Sistema B"));
  EXPECT_EQ(d.Properties[0].Combo, QStringLiteral("Sistema A;Sistema B"));
  EXPECT_EQ(d.Properties[5].Label, QStringLiteral("Rótulo 06"));
  EXPECT_EQ(d.Properties[5].Combo, QStringLiteral("Alta;Média;Baixa"));
  // Index 10 is the first property after the gap, column 21. Index 11 is column 22, stored empty,
  // and index 29 is column 40, the last of the series.
  EXPECT_EQ(d.Properties[10].Label, QStringLiteral("Rótulo 21"));
  EXPECT_EQ(d.Properties[11].Value, QString());
  EXPECT_EQ(d.Properties[29].Value, QStringLiteral("Valor 40"));
  // All properties are searched, because a shifted series could bring column 11 in at any index.
  for (const auto &p : d.Properties)
    EXPECT_NE(p.Value, QStringLiteral("Coluna onze"));
}

// Walks through the ways a load can end early, in the order in which the load meets them: first no
// object of the GAP type, then no row describing that type.
TEST_P(TrevanGapLoad, NotExactlyOneObjectOrTypeRowIsToldAndNothingElse)
{
  kTrevanGapData d;
  QString message;
  // A quote in the id is a value like any other: no such object.
  for (const QString &id : {QStringLiteral("x' OR '1'='1"), QString(), O(QStringLiteral("none"))}) {
    EXPECT_FALSE(Load(id, d, message));
    EXPECT_EQ(message, QStringLiteral("GAP Object not found"));
  }
  // An object of another type with that id is no GAP.
  Obj(QStringLiteral("task"), QStringLiteral("Tarefa"), kvarntest::kActivity);
  // The id exists, but the object's type is not the GAP type, so the message is the same as for an
  // unknown id.
  EXPECT_FALSE(Load(O(QStringLiteral("task")), d, message));
  EXPECT_EQ(message, QStringLiteral("GAP Object not found"));
  // A NULL change date prints as nothing and the load goes on.
  Set(QStringLiteral("gap"), QStringLiteral("LastChangeDate"), QVariant());
  ASSERT_TRUE(Load(O(QStringLiteral("gap")), d, message));
  EXPECT_EQ(d.LastChange, QString());
  // Without the type's row: the second message (undone after the test).
  {
    // Opened on the connection that the load uses, so the load sees the renumbered type row before
    // the rollback takes it back.
    kAdoTransaction t(repo.connection.Database());
    ASSERT_TRUE(t.Started());
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("ObjectType"), 249}},
                            {QStringLiteral("ObjectType = ?"), {kTrevanGapObjectType}}),
              1);
    // The object itself is still there, so the first check passes and the message names the
    // missing type description instead.
    EXPECT_FALSE(Load(O(QStringLiteral("gap")), d, message));
    EXPECT_EQ(message, QStringLiteral("Description of GAP Object not found"));
    t.Rollback();
  }
  // The rollback brought the type row back, and the same object loads again.
  EXPECT_TRUE(Load(O(QStringLiteral("gap")), d, message));
}

// Runs each load test once for SQLite and once for MariaDB, with the backend's name in the test
// name.
INSTANTIATE_TEST_SUITE_P(Repositories, TrevanGapLoad, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

// The GAP document through the Trevan form, as the GAP command opens it.
class TrevanGapDocument : public TrevanGapRepository {
 protected:
  // The repository has to stand first, because the session and the commands are built over its
  // query and connection and the form is built over those two.
  void SetUp() override
  {
    TrevanGapRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    session = std::make_unique<manualtest::FakeSession>(repo.query);
    commands = std::make_unique<manualtest::FakeCommands>(repo.connection);
    form = std::make_unique<TfrmExportManualTrevan>(session.get(), commands.get(), nullptr, nullptr);
    // Only the middle builder, the one for the GAP document, is given. This fixture must not start
    // the form's other documents.
    form->SetBuilders(nullptr, std::make_shared<kTrevanGapBuilder>(), nullptr);
    folder = zorvtest::MakeTempDir(QStringLiteral("trevangap")) + u'/';
    // Answers the file dialog in place of a user, so it must exist while the target action runs.
    // The cast holds only as long as that action opens a QFileDialog.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
    logo = DataKindFolder(QString()) + kTrevanHeaderLogo;
    // QFile::copy does not overwrite: it returns false when the target exists. A logo left by an
    // earlier run would fail the assertion below without this removal.
    QFile::remove(logo);
    ASSERT_TRUE(QFile::copy(MakeLogo(), logo));
    // The log is shared, and choosing the target may have added to it. Emptied here, it lets a
    // test count the messages of its own run.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The form holds plain pointers to the session and the commands, so it goes first, before the
    // repository beneath them is torn down.
    form.reset();
    QFile::remove(logo);
    TrevanGapRepository::TearDown();
  }

  // Publishes the GAP document of the object; the file read back.
  docxtest::Document Publish(const QString &objectKey, const QString &screenshot = QString())
  {
    // EXPECT is used because the method returns a document: the fatal ASSERT macros work only in
    // functions that return void.
    EXPECT_TRUE(form->SetGapObject(O(objectKey)));
    zorvtest::ShowForTest(*form);
    if (!screenshot.isEmpty()) {
      EXPECT_TRUE(zorvtest::SaveScreenshot(*form, screenshot + QStringLiteral("_before_run")));
    }
    form->actPublishGAP->trigger();
    if (!screenshot.isEmpty()) {
      EXPECT_TRUE(zorvtest::SaveScreenshot(*form, screenshot + QStringLiteral("_after_run")));
    }
    form->hide();
    // Without a created file an empty document comes back. A caller has to check LastOutcome
    // before it reads anything from the result.
    if (form->LastOutcome() != kManualOutcome::Created)
      return {};
    docxtest::Document doc = docxtest::ReadDocx(form->LastResultPath());
    EXPECT_TRUE(doc.ok) << doc.error.toStdString();
    return doc;
  }

  // The form is declared after the session and the commands. Members are destroyed in reverse
  // order, so the form would go first even without the explicit reset.
  std::unique_ptr<manualtest::FakeSession> session;
  std::unique_ptr<manualtest::FakeCommands> commands;
  std::unique_ptr<TfrmExportManualTrevan> form;
  // The folder ends in "/", so file names are appended to it directly.
  QString folder, logo;
};

TEST_P(TrevanGapDocument, WritesTheCoverChaptersTablesAndFrame)
{
  // The screenshots are asked for in one of the two runs, so the second backend does not write the
  // same pictures again.
  const docxtest::Document doc = Publish(QStringLiteral("gap"), GetParam() == Backend::Sqlite
                                                                     ? QStringLiteral("manuals_trevan_gap_document")
                                                                     : QString());
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  // Named after the GAP object, in the chosen folder.
  EXPECT_EQ(form->LastResultPath(), QString(folder + QStringLiteral("2024.03.15_FGD_Falta de integração.docx")));
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Definição de processo criada com sucesso"));
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("    C R I A R   D O C U M E N T O   D E   G A P   F U N C I O N A L"));

  // The cover: title, name and the first two values, centred, as stored.
  const auto ps = doc.body.Paragraphs();
  QStringList texts;
  for (const auto &p : ps)
    texts << p.text;
  const qsizetype title = texts.indexOf(QStringLiteral("GAP FUNCIONAL"));
  ASSERT_GE(title, 0) << texts.join(u'|').toStdString();
  EXPECT_TRUE(ps[title].xml.contains("<w:u ")) << ps[title].xml.toStdString();
  // The size is counted in half points, so 48 is 24 points. The 38 checked further down for the
  // second value is 19 points.
  EXPECT_TRUE(ps[title].xml.contains("<w:sz w:val=\"48\"/>"));
  EXPECT_TRUE(ps[title].xml.contains("w:val=\"center\""));
  QStringList cover;
  // The cover runs from the title to the first chapter heading. Character 12 stands for the page
  // break and is removed, so a paragraph holding nothing else is not taken for cover text.
  for (qsizetype i = title + 1; i < ps.size() && ps[i].style != "Heading1"; ++i) {
    const QString text = QString(ps[i].text).remove(QChar(12));
    if (!text.isEmpty())
      cover << text;
  }
  // Cover values carry no final period, unlike the same kind of value in the chapters, where
  // "Valor 03" becomes "Valor 03.".
  EXPECT_EQ(cover, (QStringList{"Falta de integração", "Sistema B", "Valor 02"}));
  for (const auto &p : ps)
    if (p.text == "Valor 02") {
      EXPECT_TRUE(p.xml.contains("w:val=\"808080\"")) << p.xml.toStdString();
      EXPECT_TRUE(p.xml.contains("<w:sz w:val=\"38\"/>"));
    }

  // Five chapters; sections 2.1 to 2.3 with the labels.
  QStringList headings;
  for (const auto &p : ps)
    if ((p.style == "Heading1" || p.style == "Heading2") && !QString(p.text).remove(QChar(12)).isEmpty())
      headings << p.text;
  EXPECT_EQ(headings, (QStringList{"1. Informações do documento", "2. Detalhamento do GAP", "2.1 Rótulo 03",
                                   "2.2 Rótulo 04", "2.3 Rótulo 05", "3. Classificação do GAP", "4. Impactos do GAP",
                                   "5. Alternativas consideradas"}));
  QStringList body;
  for (const QString &t : Texts(ps))
    body << QString(t).remove(QChar(12));  // a page break closes the paragraph before a chapter
  for (const char *t : {"Valor 03.", "Valor 04.", "Termina em ponto?", "Valor 29."})
    EXPECT_TRUE(body.contains(QString::fromUtf8(t))) << t << " in " << body.join(u'|').toStdString();
  // Page breaks before chapters 1, 3 and 4 (the cover's title page has none of its own).
  EXPECT_EQ(doc.documentXml.count("w:type=\"page\""), 3);

  // Tables: information (4 rows), classification (7), impacts (6).
  const auto tables = doc.body.Tables();
  // The rows follow from the series. The information table has the name, values 01 and 02 and the
  // change date. Classification takes 06 to 10 with 21 and 22, which is seven, and impacts take 23
  // to 28, which is six.
  ASSERT_EQ(tables.size(), 3);
  EXPECT_EQ(tables[0].rows, (QList<QStringList>{{"Nome do GAP", "Falta de integração"},
                                                {"Rótulo 01", "Sistema B"},
                                                {"Rótulo 02", "Valor 02"},
                                                {"Última alteração", "14/03/2024 09:05"}}));
  ASSERT_EQ(tables[1].rows.size(), 7);
  // The CR LF between the options reads back from the cell as a single line feed.
  EXPECT_EQ(tables[1].rows[0], (QStringList{"Rótulo 06", "[  ] Alta\n[X] Média\n[  ] Baixa"}));
  EXPECT_EQ(tables[1].rows[1], (QStringList{"Rótulo 07", "Valor 07."}));
  EXPECT_EQ(tables[1].rows[6], (QStringList{"Rótulo 22", ""}));
  ASSERT_EQ(tables[2].rows.size(), 6);
  EXPECT_EQ(tables[2].rows[0], (QStringList{"Rótulo 23", "[  ] Sim\n[  ] Não"}));
  EXPECT_EQ(tables[2].rows[1], (QStringList{"Rótulo 24", "[X] Sim\n[  ] Não"}));
  EXPECT_EQ(tables[2].rows[5], (QStringList{"Rótulo 28", "Valor 28."}));
  // The label column is shaded and bold.
  EXPECT_TRUE(tables[0].xml.contains("FFD966"));

  // Values 30 to 40 are loaded but never printed.
  const QString all = doc.body.AllText();
  for (int n = 30; n <= 40; ++n)
    EXPECT_FALSE(all.contains(QStringLiteral("Valor %1").arg(n))) << n;
  EXPECT_FALSE(all.contains(QStringLiteral("Coluna onze")));

  // Headers with the logo behind the text, footers with the company and pages.
  for (const char *type : {"first", "default"}) {
    // Both header kinds are checked, since the first page has its own. Two lines are compared and
    // further ones are ignored.
    EXPECT_EQ(Lines(Part(doc, "headerReference", type)).mid(0, 2),
              (QStringList{"DOCUMENTO DE GAP FUNCIONAL", "PROJETO: TRANSFORMAÇÃO DIGITAL"}));
    EXPECT_TRUE(PartXml(doc, "headerReference", type).contains("behindDoc=\"1\""));
    const auto footer = Part(doc, "footerReference", type).Tables();
    ASSERT_EQ(footer.size(), 1);
    EXPECT_EQ(footer.front().rows.value(1).value(0), "Documento\ngerado em\n15/03/2024");
  }
  EXPECT_EQ(doc.core.value("title"), "GAP Funcional");
  EXPECT_EQ(doc.core.value("description"), "Documento gerado por ZORV");
  EXPECT_TRUE(doc.custom.isEmpty());
  EXPECT_TRUE(doc.parts.contains("docProps/core.xml"));

  if (GetParam() == Backend::MariaDb)
    return;  // the file is the same whichever database it came from: converted once
  QStringList pdfs;
  QString message;
  const QString out = zorvtest::MakeTempDir("trevan-gap-pdf");
  const auto result = officetest::ConvertWithSoffice({form->LastResultPath()}, "pdf", out, pdfs, message);
  // The checks on the Word file have already run at this point. What is skipped is the comparison
  // with the converted PDF.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: the PDF check skipped. " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // Line wraps and runs of blanks in the extracted text become single blanks, so a title broken
  // over two lines is still found.
  const QString pdf = officetest::PdfText(pdfs.front()).simplified();
  // Each search starts where the last text was found, which checks the order as well as the
  // presence. A missing text leaves the start where it was, so one failure does not spread to the
  // texts after it.
  qsizetype from = 0;
  for (const QString &t : QStringList{"GAP FUNCIONAL", "Falta de integração", "1. Informações do documento",
                                      "Última alteração", "2. Detalhamento do GAP", "2.1 Rótulo 03",
                                      "3. Classificação do GAP", "[X] Média", "4. Impactos do GAP",
                                      "5. Alternativas consideradas", "Valor 29."}) {
    const qsizetype found = pdf.indexOf(t, from);
    EXPECT_GE(found, 0) << t.toStdString();
    if (found >= 0)
      from = found;
  }
  officetest::PdfFirstPageScreenshot(pdfs.front(), "trevan-gap-cover");
  officetest::PdfFirstPageScreenshot(pdfs.front(), "trevan-gap-chapters", 2);
}

// Values with characters XML cannot hold, markup characters and characters
// beyond the basic plane: a well-formed document with the texts exact.
TEST_P(TrevanGapDocument, AwkwardValuesGiveAWellFormedDocument)
{
  // Markup characters, both kinds of quote and an emoji, which takes two UTF-16 units, must come
  // back unchanged from the cover and from the table.
  const QString name = QStringLiteral("A <b> & \"c\" d'água 😀");
  Set(QStringLiteral("gap"), QStringLiteral("Name"), name);
  // Traced through: the vertical tab stays as a break inside the paragraph, 0x01 disappears and
  // leaves the single blank before "<três>", and a period is added because the text ends in an
  // emoji.
  Set(QStringLiteral("gap"), QStringLiteral("FreeText03"), QString(QStringLiteral("um") + QChar(0x0B) +
                                                                   QStringLiteral("dois") + QChar(0x01) +
                                                                   QStringLiteral(" <três> & 😀")));
  Set(QStringLiteral("gap"), QStringLiteral("FreeText06"), QStringLiteral("Média"));
  const docxtest::Document doc = Publish(QStringLiteral("gap"));
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  ASSERT_TRUE(doc.ok);
  const QStringList body = Texts(doc.body.Paragraphs());
  EXPECT_TRUE(body.contains(name)) << body.join(u'|').toStdString();
  // The vertical tab is a line break; the other control character is dropped.
  EXPECT_TRUE(body.contains(QString(QStringLiteral("um") + QChar(0x0B) + QStringLiteral("dois <três> & 😀."))))
      << body.join(u'|').toStdString();
  EXPECT_EQ(doc.body.Tables().value(0).rows.value(0).value(1), name);
}

// The object deleted after it was chosen, or its type row gone: the
// message in the plain box, Word never started and no file.
TEST_P(TrevanGapDocument, AMissingObjectOrTypeWritesNothing)
{
  ASSERT_EQ(SqlDeleteRows(repo.query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"),
                                                                   {O(QStringLiteral("gap"))}}),
            1);
  // The form still accepts the id, as Publish expects, though its row is gone. The missing object
  // is noticed when the run reads it.
  Publish(QStringLiteral("gap"));
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().constFirst().kind, MsgKind::Plain);
  EXPECT_EQ(zorvtest::MessageLog().constFirst().text, QStringLiteral("GAP Object not found"));
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files).isEmpty());

  // Emptied so that the count of one below belongs to the second run.
  zorvtest::MessageLog().clear();
  // The first object was deleted above, so the second half needs one that exists. Otherwise the
  // run would stop at the object and not get as far as its type.
  Obj(QStringLiteral("gap2"), QStringLiteral("Outra lacuna"), kTrevanGapObjectType);
  {
    kAdoTransaction t(repo.connection.Database());
    ASSERT_TRUE(t.Started());
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("ObjectType"), 249}},
                            {QStringLiteral("ObjectType = ?"), {kTrevanGapObjectType}}),
              1);
    Publish(QStringLiteral("gap2"));
    // Rolled back before the checks, which read the form, the log and the folder and no longer
    // need the changed row.
    t.Rollback();
  }
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().constFirst().text, QStringLiteral("Description of GAP Object not found"));
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files).isEmpty());
}

// An abort while chapter 1 is written: the run stops at chapter 2, the
// document is closed unsaved and an earlier file stays as it was.
TEST_P(TrevanGapDocument, AnAbortLeavesTheEarlierFileAsItWas)
{
  {
    QFile f(folder + QStringLiteral("x.docx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  // The abort comes from inside the run: the status text of chapter 1 triggers it while that
  // chapter is being worked on. The form is the context object, so the connection ends with it.
  QObject::connect(form->staMessage, &QStatusBar::messageChanged, form.get(), [&](const QString &text) {
    if (text.contains(QStringLiteral("1. Informações do documento")))
      form->actAbort->trigger();
  });
  ASSERT_TRUE(form->SetGapObject(O(QStringLiteral("gap"))));
  form->actPublishGAP->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Aborted);
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Criação de definição de processo abortada pelo usuário"));
  QFile f(folder + QStringLiteral("x.docx"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("earlier"));
  // No file was saved, so there is nothing to open.
  EXPECT_FALSE(form->actView->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Repositories, TrevanGapDocument, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
