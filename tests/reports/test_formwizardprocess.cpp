// The report assistant's form: scope rules, choice lists, custom captions and
// the texts it hands to the report viewer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include "formwizardprocess.h"
#include "kclasseditfind.h"
#include "programlocale.h"
#include "testsupport.h"
#include "wizardchoicelists.h"
#include "wizardfixture.h"
#include "wizardreporttexts.h"
#include "wizardscopehost.h"

using repotest::Backend;

namespace {

// Decides by model id alone; the other two arguments are ignored. The list is public so that a
// test can fill it after construction.
class ListedModels : public kFindModelFilter {
 public:
  QStringList models;
  bool ListsEveryModel() const override { return false; }
  bool IsModelListed(const QString &, const QString &, const QString &modelId) const override
  {
    return models.contains(modelId);
  }
};

class FakeHost : public kWizardScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    ++subtreeCalls;
    // M1 is the one model with a second id below it, and that id holds an apostrophe, so texts
    // built from the subtree have to cope with a quote inside an id.
    return modelId == "M1" ? QStringList{"M1", "M'2"} : QStringList{modelId};
  }
  const kFindModelFilter *ModelViewFilter() override { return filter; }
  const kFindModelFilter *filter = nullptr;
  int subtreeCalls = 0;
};

QStringList Texts(const QListWidget *list)
{
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << list->item(i)->text();
  return out;
}

// Changing the check state emits the list's itemChanged signal, so the form reacts as it would to
// a user's tick. A text that is not in the list changes nothing and reports nothing; the mistake
// shows only in later expectations.
void Tick(QListWidget *list, const QString &text, bool on = true)
{
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text)
      list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString Checked(const TfrmWizardProcess &f)
{
  if (f.rdbModelSingle->isChecked())
    return "single";
  if (f.rdbModelList->isChecked())
    return "list";
  if (f.rdbGroup->isChecked())
    return "group";
  return f.rdbDatabase->isChecked() ? "project" : "none";
}

// Runs each test against a form wired to the repository's query, a second query for captions and
// the fake host. Tests set the scope, tick entries or call click handlers, and then read the
// form's public texts or run them through RunReport.
class WizardForm : public wizardtest::WizardRepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("wizardform"); }
  void SetUp() override
  {
    WizardRepositoryTest::SetUp();
    // Without a usable repository the form stays null, so nothing below may run.
    if (IsSkipped() || HasFatalFailure())
      return;
    // Set before the form is built, so the order of the lists does not hang on the locale of the
    // machine running the tests.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    captions.SetConnection(&connection);
    form = std::make_unique<TfrmWizardProcess>(nullptr, &query, &captions, &host, dialect);
  }
  // The form was given pointers to the queries and the host, so it is destroyed while they still
  // exist.
  void TearDown() override { form.reset(); }

  // Joins the form's five texts into one statement and returns the first column of its rows. The
  // values are sorted, so expectations do not depend on the report's own order, and duplicates
  // stay. A statement that cannot be opened adds a failure, so a test expecting no rows cannot
  // pass by accident.
  QStringList RunReport()
  {
    const QString sql = wizardreport::ComposeStatement(
        {form->ReportTitle, form->ReportColumns, form->ReportTables, form->ReportCondition, form->ReportOrder});
    QStringList rows;
    query.SetSql(sql);
    if (!query.Open()) {
      ADD_FAILURE() << sql.toStdString() << "\n" << query.LastError().toStdString();
      return rows;
    }
    for (; !query.Eof(); query.Next())
      rows << query.Field(0).toString();
    query.Close();
    rows.sort();
    return rows;
  }

  kAdoQuery captions;
  FakeHost host;
  std::unique_ptr<TfrmWizardProcess> form;
};

// Walks one form through a chain of scopes; each step starts from the choice and ticks the
// previous one left, so the order of the steps matters.
TEST_P(WizardForm, ScopeRules)
{
  TfrmWizardProcess &f = *form;
  // A project alone: only the project option, chosen, and lists loaded.
  EXPECT_TRUE(f.SetScope("P1", "", "", "Projeto", "", ""));
  EXPECT_EQ(Checked(f), "project");
  EXPECT_FALSE(f.rdbGroup->isEnabled());
  EXPECT_FALSE(f.rdbModelSingle->isEnabled());
  EXPECT_EQ(Texts(f.clbModType), (QStringList{"Organograma", "Processo"}));

  // The same project with "Projeto completo" chosen keeps it.
  EXPECT_TRUE(f.SetScope("P1", "G1", "M1", "Projeto", "Vendas", "A"));
  EXPECT_EQ(Checked(f), "project");
  EXPECT_TRUE(f.rdbModelSingle->isEnabled());

  // The same scope again keeps the choice, the lists and the ticks.
  f.rdbModelListClick();
  EXPECT_EQ(Texts(f.clbModType), (QStringList{"Organograma", "Processo"}));
  // This tick serves as a probe: it survives as long as the lists are not loaded again, and is
  // lost when they are.
  Tick(f.clbCxnType, "Fluxo");
  EXPECT_TRUE(f.SetScope("P1", "G1", "M1", "Projeto", "Vendas", "A"));
  EXPECT_EQ(Checked(f), "list");
  EXPECT_EQ(f.clbCxnType->item(0)->checkState(), Qt::Checked);

  // Another model of the same name in the same group: same scope, new id.
  EXPECT_TRUE(f.SetScope("P1", "G1", "M9", "Projeto", "Vendas", "A"));
  EXPECT_EQ(f.ModelID(), "M9");
  // The fake host answers M1 with two ids and M9 with itself alone, so a subtree left over from
  // the earlier model would be noticed here.
  EXPECT_EQ(f.ModelSubtree(), QStringList{"M9"});
  EXPECT_EQ(f.clbCxnType->item(0)->checkState(), Qt::Checked);

  // A new model after "Modelo e abaixo" keeps it; after "Grupo e abaixo" the single model.
  EXPECT_TRUE(f.SetScope("P1", "G1", "M1", "Projeto", "Vendas", "Outro"));
  EXPECT_EQ(Checked(f), "list");
  EXPECT_EQ(f.clbCxnType->item(0)->checkState(), Qt::Unchecked);  // reloaded
  f.rdbGroupClick();
  EXPECT_TRUE(f.SetScope("P1", "G2", "M3", "Projeto", "Compras", "C"));
  EXPECT_EQ(Checked(f), "single");
  EXPECT_EQ(f.txtSelectedScope->text(), "Modelo selecionado");
  EXPECT_EQ(f.lblSource->toPlainText(), "C");
  EXPECT_EQ(Texts(f.clbModType), (QStringList{"Processo"}));

  // An empty project: false, the project option disabled, nothing else changed.
  Tick(f.clbObjType, "Atividade");
  // The group and model passed along with the empty project are not taken over: the form still
  // answers M3, although M1 was given.
  EXPECT_FALSE(f.SetScope("", "G1", "M1", "", "", ""));
  EXPECT_FALSE(f.rdbDatabase->isEnabled());
  EXPECT_EQ(Checked(f), "single");
  EXPECT_EQ(f.ModelID(), "M3");
  EXPECT_EQ(f.clbObjType->item(0)->checkState(), Qt::Checked);

  // A click on a scope option always reloads.
  EXPECT_TRUE(f.SetScope("P1", "G2", "M3", "Projeto", "Compras", "C"));
  Tick(f.clbObjType, "Atividade");
  // The option clicked is already the chosen one and the scope has not changed, yet the tick is
  // gone; a repeated SetScope would have kept it.
  f.rdbModelSingleClick();
  EXPECT_EQ(f.clbObjType->item(0)->checkState(), Qt::Unchecked);
}

TEST_P(WizardForm, ChoiceListsFollowTheScopeAndTheModelTypes)
{
  TfrmWizardProcess &f = *form;
  f.SetScope("P1", "G1", "M1", "Projeto", "Vendas", "A");
  f.rdbDatabaseClick();
  EXPECT_EQ(Texts(f.clbObjType), (QStringList{"Atividade", "Evento"}));
  EXPECT_EQ(Texts(f.clbCxnType), (QStringList{"Executa", "Fluxo"}));
  f.rdbGroupClick();
  // Executa drops out because the group Vendas has no such connector; the project as a whole does.
  EXPECT_EQ(Texts(f.clbCxnType), (QStringList{"Fluxo"}));

  // The object-name list: a blank first entry, enabled with one type ticked.
  Tick(f.clbObjType, "Atividade");
  EXPECT_TRUE(f.cboSingleObject->isEnabled());
  ASSERT_EQ(f.cboSingleObject->count(), 2);
  EXPECT_EQ(f.cboSingleObject->itemText(0), "");
  EXPECT_EQ(f.cboSingleObject->itemText(1), "o1");
  // The ids run parallel to the entries of the combo box, with an empty id for the blank one, so
  // an index in one is valid in the other.
  EXPECT_EQ(f.ObjectIds(), (QStringList{"", "o1"}));
  Tick(f.clbObjType, "Evento");
  EXPECT_FALSE(f.cboSingleObject->isEnabled());
  EXPECT_EQ(f.cboSingleObject->count(), 0);

  // Ticking a model type reloads the type lists: ticks lost, object list cleared.
  Tick(f.clbObjType, "Evento", false);
  // Back to a single ticked type, the list is filled again; this gives the next step something to
  // clear.
  ASSERT_EQ(f.cboSingleObject->count(), 2);
  Tick(f.clbModType, "Organograma");
  EXPECT_EQ(Texts(f.clbObjType), (QStringList{"Atividade"}));
  EXPECT_EQ(f.clbObjType->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(f.cboSingleObject->count(), 0);
  EXPECT_FALSE(f.cboSingleObject->isEnabled());
  EXPECT_TRUE(f.clbCxnType->count() == 0);
}

TEST_P(WizardForm, HintsDescribeEveryConnectorOfTheType)
{
  TfrmWizardProcess &f = *form;
  f.SetScope("P1", "", "", "Projeto", "", "");
  ASSERT_EQ(Texts(f.clbCxnType), (QStringList{"Executa", "Fluxo"}));
  // Hints share their index with the connector types: 0 is Executa, 1 is Fluxo. Fluxo names two
  // target types, and each type appears once per side however many connectors use it.
  EXPECT_EQ(f.RelationshipTypeHints()[0],
            "  Origem:\r\n   - Atividade   \r\n\r\n  Destino:\r\n   - Atividade   \r\n");
  EXPECT_EQ(f.RelationshipTypeHints()[1], "  Origem:\r\n   - Atividade   \r\n\r\n  Destino:\r\n   - Atividade   \r\n"
                                          "   - Evento   \r\n");
  // A point far below the last entry hits no item, so the tooltip must be empty.
  f.clbCxnTypeMouseMove(QPoint(5, 5000));
  EXPECT_EQ(f.clbCxnType->toolTip(), "");
}

TEST_P(WizardForm, CustomCaptionsFollowOneObjectType)
{
  // The doubled apostrophes are SQL escapes; the stored label is Custo 'real'; "x", which mixes
  // both kinds of quote and a semicolon.
  ASSERT_TRUE(SqlExecute(query, "UPDATE dbObjectType SET FreeText01Label = 'Custo ''real''; \"x\"', "
                                "FreeValue40Label = 'Peso' WHERE ObjectType = 10"));
  TfrmWizardProcess &f = *form;
  f.SetScope("P1", "G1", "", "Projeto", "Vendas", "");
  // The custom columns fill rows 52 to 111 of the property list, and row 112 is an ordinary column
  // again. Checking both ends and the row after them catches a caption shifted by one.
  const QString first = f.clbObjProperty->item(52)->text();
  EXPECT_EQ(first, "Texto customizado 01");
  Tick(f.clbObjType, "Atividade");
  EXPECT_EQ(f.clbObjProperty->item(52)->text(), "Custo 'real'; \"x\"");
  // With one type ticked, a custom column that has no label for that type shows its default
  // caption behind a "==== " mark.
  EXPECT_EQ(f.clbObjProperty->item(53)->text(), "==== Texto customizado 02");
  EXPECT_EQ(f.clbObjProperty->item(111)->text(), "Peso");
  EXPECT_EQ(f.clbObjProperty->item(112)->text(), QString::fromUtf8("Usuário criador"));
  // The select-all buttons leave the captions alone.
  f.btnSelectAllObjType->click();
  EXPECT_EQ(f.clbObjProperty->item(111)->text(), "Peso");
  // Two ticked: the defaults.
  f.btnSelectNoneObjType->click();
  Tick(f.clbObjType, "Atividade");
  Tick(f.clbObjType, "Evento");
  EXPECT_EQ(f.clbObjProperty->item(52)->text(), "Texto customizado 01");

  // The labelled column runs under a valid alias.
  Tick(f.clbObjType, "Evento", false);
  TfrmWizardProcess::SetAllChecked(f.clbObjProperty, false);
  f.clbObjProperty->item(4)->setCheckState(Qt::Checked);
  f.clbObjProperty->item(52)->setCheckState(Qt::Checked);
  f.clbObjProperty->item(53)->setCheckState(Qt::Checked);
  f.actSaveExecute();
  EXPECT_TRUE(f.ReportAccepted);
  // The mark and the spaces of the caption do not reach the alias: "==== Texto customizado 02"
  // becomes Texto_customizado_02. Either quoting style is accepted because the test runs on two
  // databases.
  EXPECT_TRUE(f.ReportColumns.contains("AS \"Texto_customizado_02\"") ||
              f.ReportColumns.contains("AS `Texto_customizado_02`"))
      << f.ReportColumns.toStdString();
  EXPECT_EQ(RunReport(), (QStringList{"o1", "o1"}));

  // A failed label query restores the defaults.
  kAdoQuery broken;
  // The query has no connection, so the load fails while custom captions are still showing.
  EXPECT_FALSE(f.LoadCustomColumnCaptions(broken, 10));
  EXPECT_EQ(f.clbObjProperty->item(52)->text(), "Texto customizado 01");
}

TEST_P(WizardForm, BuildsOnFirstShowAndCancelKeepsTheTexts)
{
  TfrmWizardProcess &f = *form;
  f.SetScope("P1", "G1", "M1", "Projeto", "Vendas", "A");
  // Showing the form already builds the texts, but the report does not count as accepted until it
  // is saved.
  f.FormShow();
  EXPECT_FALSE(f.ReportAccepted);
  EXPECT_EQ(f.ReportTitle, QString::fromUtf8("Relatório de objetos do modelo: A"));
  f.rdbReportTypeCxnClick();
  f.rdbDatabaseClick();
  f.actSaveExecute();
  EXPECT_TRUE(f.ReportAccepted);
  const QString condition = f.ReportCondition;
  EXPECT_TRUE(condition.startsWith("GRP.DatabaseID = 'P1'"));
  EXPECT_EQ(RunReport(), (QStringList{"Compras", "Vendas"}));
  // The scope is changed before cancelling, so texts rebuilt on close would differ from the
  // condition kept above.
  f.rdbGroupClick();
  f.actCloseExecute();
  EXPECT_FALSE(f.ReportAccepted);
  EXPECT_EQ(f.ReportCondition, condition);

  // No column ticked: the defaults are ticked and used.
  TfrmWizardProcess::SetAllChecked(f.clbCxnProperty, false);
  // BuildReport changes the form too: with nothing ticked it ticks the default columns, row 9
  // among them, before composing the texts.
  f.BuildReport();
  EXPECT_EQ(f.clbCxnProperty->item(9)->checkState(), Qt::Checked);
  EXPECT_EQ(f.ReportOrder, "GRP.Name ASC");
}

TEST_P(WizardForm, ViewsLimitListsAndTexts)
{
  ListedModels filter;
  filter.models = {"M3"};
  // The filter has to be in place before SetScope, which loads the lists through it.
  host.filter = &filter;
  TfrmWizardProcess &f = *form;
  f.SetScope("P1", "", "", "Projeto", "", "");
  // M3 holds only Executa, so Fluxo disappears although its models belong to the same project.
  EXPECT_EQ(Texts(f.clbCxnType), (QStringList{"Executa"}));
  f.BuildReport();
  EXPECT_TRUE(f.ReportCondition.contains("MOL.ModelID IN ('M3')"));
  EXPECT_EQ(RunReport(), (QStringList{"Compras"}));
}

TEST_P(WizardForm, BadInputNeverCrashesNorBreaksTheStatement)
{
  TfrmWizardProcess &f = *form;
  // A type description with quotes, a line break and a 4-byte character.
  const QString odd = QString::fromUtf8("Ev'en\"to\r\nnovo 😀");
  // The text is bound as a parameter, so it reaches the table exactly as written.
  ASSERT_GE(SqlExecute(query, "UPDATE dbObjectType SET Description = ? WHERE ObjectType = 11", {odd}), 0);
  f.SetScope("P1", "G1", "", "Projeto", "Vendas", "");
  ASSERT_EQ(f.clbObjType->count(), 2);
  // The line break shows as one space, while the quotes and the 4-byte character stay.
  EXPECT_EQ(f.clbObjType->item(1)->text(), QString::fromUtf8("Ev'en\"to novo 😀"));
  EXPECT_TRUE(f.RelationshipTypeHints()[0].contains(QString::fromUtf8("   - Ev'en\"to novo 😀   \r\n")));

  // Thousands of types: no cap on the tables.
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    // Types 300 to 1499 make 1200 new ones, each with one object placed in M1; with Atividade and
    // Evento the group then lists 1202. The numbers are padded to four digits, as in Tipo 0300, so
    // text order equals number order and Tipo 1499 comes last.
    for (int t = 300; t < 1500; ++t) {
      const QString id = QStringLiteral("t%1").arg(t);
      if (SqlExecute(query, "INSERT INTO dbObjectType (ObjectType, Description) VALUES (?, ?)",
                     {t, QStringLiteral("Tipo %1").arg(t, 4, 10, QLatin1Char('0'))}) != 1 ||
          !DbCreateObjectRow(query, id, "G1", id, 0, QString(), QString(), "u", "m", 0) ||
          SqlExecute(query, "UPDATE dbObject SET ObjectType = ? WHERE ObjectID = ?", {t, id}) != 1 ||
          !DbCreateObjectOccRow(query, "s" + id, 0, id, "M1", 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0))
        return false;
    }
    return true;
  }));
  // The rows were inserted behind the form's back; the click makes it read the lists again.
  f.rdbGroupClick();
  ASSERT_EQ(f.clbObjType->count(), 1202);
  EXPECT_EQ(f.ObjectTypeCodes().size(), 1202u);
  EXPECT_EQ(f.clbObjType->item(1201)->text(), "Tipo 1499");
  EXPECT_EQ(f.ObjectTypeCodes()[1201], 1499);
  Tick(f.clbObjType, "Tipo 1499");
  ASSERT_EQ(f.cboSingleObject->count(), 2);
  // Index 0 is the blank entry, so 1 is the type's only object, and its id ends the condition.
  f.cboSingleObject->setCurrentIndex(1);
  f.BuildReport();
  EXPECT_TRUE(f.ReportCondition.endsWith("OBJ.ObjectID = 't1499'"));
  EXPECT_EQ(RunReport(), QStringList{"Vendas"});

  // A project deleted meanwhile: empty lists, a valid statement without rows.
  EXPECT_TRUE(f.SetScope("P9", "", "", "Gone", "", ""));
  // SetScope accepts an id that no project has; only an empty id is turned down. The lists are
  // simply empty.
  EXPECT_EQ(f.clbModType->count(), 0);
  EXPECT_EQ(f.clbObjType->count(), 0);
  f.BuildReport();
  EXPECT_TRUE(RunReport().isEmpty());

  // A list query that fails: an empty list, no message.
  zorvtest::MessageLog().clear();
  // The list starts with an entry to show that a failed load empties it and does not leave old
  // choices behind.
  std::vector<kWizardChoice> out{{1, "x"}};
  kAdoQuery broken;
  kWizardScope scope;
  scope.ProjectID = "P1";
  EXPECT_FALSE(wizardchoices::LoadObjectTypes(broken, scope, {}, out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

// Pictures are saved for SQLite only, so the second backend does not write the same names again.
// The check for texts that do not fit runs on both.
TEST_P(WizardForm, Screenshots)
{
  TfrmWizardProcess &f = *form;
  f.SetScope("P1", "G1", "M1", "Projeto", "Vendas", "A");
  f.rdbDatabaseClick();
  zorvtest::ShowForTest(f);
  Tick(f.clbObjType, "Atividade");
  if (GetParam() == Backend::Sqlite)
    EXPECT_TRUE(zorvtest::SaveScreenshot(f, "wizardprocess_objects"));
  f.rdbReportTypeCxnClick();
  if (GetParam() == Backend::Sqlite)
    EXPECT_TRUE(zorvtest::SaveScreenshot(f, "wizardprocess_relationships"));
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(f).isEmpty()) << zorvtest::TextsThatDoNotFit(f).join("\n").toStdString();
  f.hide();
}

// Each test of the form runs once per backend, which is why expected values must hold for both.
INSTANTIATE_TEST_SUITE_P(Backends, WizardForm, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST(WizardChoiceLists, UserOrderFollowsTheCollator)
{
  SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  std::vector<kWizardChoice> c{{1, "Zebra"}, {2, QString::fromUtf8("Ábaco")}, {3, "abelha"}, {4, "Bola"}};
  // A comparison by character code would put Zebra before abelha and Ábaco last. The collator
  // weighs accents and case after the letters, so Ábaco comes before abelha at the third letter, a
  // before e.
  wizardchoices::SortForUser(c);
  EXPECT_EQ(c[0].Text, QString::fromUtf8("Ábaco"));
  EXPECT_EQ(c[1].Text, "abelha");
  EXPECT_EQ(c[2].Text, "Bola");
  EXPECT_EQ(c[3].Text, "Zebra");
}

}  // namespace
