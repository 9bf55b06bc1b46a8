// The Word export dialog on SQLite and MariaDB: scope, target, model list,
// object descriptions and the document run against a fake picture role.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>

#include "../reports/reporttestdb.h"
#include "clock.h"
#include "docxreader.h"
#include "emfwriter.h"
#include "formexportword.h"
#include "kclasscertifyuser.h"
#include "kclassmsword.h"
#include "linkopener.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "exporttestsupport.h"
#include "testsupport.h"
#include "zodov_functions_settings.h"

namespace {

using dlgtest::Backend;

using exporttest::Boxes;
using exporttest::FakePictures;
using exporttest::FakeSession;
using exporttest::FixedClock;

// Project "Vendas/Norte": group Compras with models A (top), B under A, C
// under B, group Sub (a subgroup of Compras) with model D, and group
// Vendas with model E.
class WordExport : public dlgtest::FindRepository {
 protected:
  // Model() takes id, group, name, parent, level and type. The parent "0" marks a top model. The
  // types 20, 21, 237 and 238 are spread over the five models so that the type filter and the sort
  // by type have something to tell apart.
  void SetUp() override
  {
    FindRepository::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function. Without this
    // check the inserts below would run on a repository that was not set up.
    if (IsSkipped() || HasFatalFailure())
      return;
    folder = zorvtest::MakeTempDir(QStringLiteral("wordexport")) + QLatin1Char('/');
    // The form takes its first target folder from this entry, so it has to be written before a
    // test calls MakeForm.
    IniWriteLastPath(QStringLiteral("Export.Word"), folder);
    P = Id("P", "p");
    G = Id("G", "compras");
    S = Id("G", "sub");
    V = Id("G", "vendas");
    Project(P, "Vendas/Norte");
    Group(G, "Compras", P);
    Group(S, "Sub", P);
    Group(V, "Vendas", P);
    // Sub is first made like the other groups and then hung under Compras. The group scope can
    // thus be shown to leave out models of subgroups.
    ASSERT_EQ(SqlExecute(repo.query, QStringLiteral("UPDATE dbGroup SET GroupIDParent = ? WHERE GroupID = ?"), {G, S}),
              1);
    A = Id("M", "a");
    B = Id("M", "b");
    C = Id("M", "c");
    D = Id("M", "d");
    E = Id("M", "e");
    Model(A, G, "Alfa", "0", 1, 20);
    Model(B, G, "Beta", A, 2, 21);
    Model(C, G, "Gama", B, 3, 238);
    Model(D, S, "Delta", "0", 1, 20);
    Model(E, V, "Epsilon", "0", 1, 237);
  }
  void TearDown() override { FindRepository::TearDown(); }

  // The form works on the fixture's own session, host and pictures, so a test can still change
  // host.filter, host.subtree or pictures.failing after the form is made.
  std::unique_ptr<TfrmExportWord> MakeForm()
  {
    return std::make_unique<TfrmExportWord>(session, &host, pictures, nullptr);
  }
  // The form shown on a scope, the scope button clicked.
  void Prepare(TfrmExportWord &form, int code, const QString &group = QString(), const QString &model = QString(),
               int level = -2)
  {
    // A failed ASSERT here leaves only Prepare, not the test that called it. The test goes on and
    // reports its own failures after this one.
    ASSERT_TRUE(form.SetScope(P, group, model, level));
    form.FormShow();
    // Codes 1 to 3 have their own buttons and every other value falls to the list button. A wrong
    // code is caught by the comparison with ScopeCode at the end.
    QRadioButton *button = code == 1   ? form.rdbDatabase
                           : code == 2 ? form.rdbGroup
                           : code == 3 ? form.rdbModelSingle
                                       : form.rdbModelList;
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(form.ScopeCode(), code);
  }
  // The model names the list query returns, in order.
  QStringList ListedModels(TfrmExportWord &form)
  {
    QString sql;
    QVariantList binds;
    // The form only builds the statement and its values. Running them here on a separate query
    // shows the order and the filtering as the database gives them, with the name in field 1.
    EXPECT_TRUE(form.BuildModelQuery(sql, binds));
    kAdoQuery q(&repo.connection);
    q.SetSql(sql);
    q.SetBindValues(binds);
    EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
    QStringList names;
    for (; !q.Eof(); q.Next())
      names.append(q.Field(1).toString());
    return names;
  }
  // The object is put in group Compras whatever models it is placed on. One occurrence is made per
  // entry in models, so a model named three times holds the object three times.
  void Describe(const QString &objectKey, const QString &name, const QStringList &models,
                const QString &description, const QString &identifier = QString(), int type = 11)
  {
    const QString o = Id("O", objectKey);
    Object(o, G, name, type, 0, description);
    if (!identifier.isEmpty()) {
      ASSERT_EQ(SqlExecute(repo.query, QStringLiteral("UPDATE dbObject SET Identifier = ? WHERE ObjectID = ?"),
                           {identifier, o}),
                1);
    }
    int n = 0;
    // The running number keeps occurrence ids apart when a model repeats: {A, A, A, B} gives keys
    // ending in 1A, 2A, 3A and 4B, where the model alone would give the same id three times.
    for (const QString &m : models)
      Occurrence(Id("S", objectKey + QString::number(++n) + m), o, m);
  }
  // Only the sections named stay checked.
  static void OnlySections(TfrmExportWord &form, std::initializer_list<QCheckBox *> on)
  {
    // A box not in the list is unchecked, so the result does not depend on what the dialog had
    // checked before. An empty list turns all eight sections off.
    for (QCheckBox *b : {form.ckbFrontpage, form.ckbIndex, form.ckbIntroduction, form.ckbModels,
                         form.ckbModelHeader, form.ckbDescription, form.ckbConclusions, form.ckbAppendix})
      b->setChecked(std::find(on.begin(), on.end(), b) != on.end());
  }
  // The file is read from disk again at each call, so after a second run this gives the newest
  // created document.
  docxtest::Document Created(TfrmExportWord &form)
  {
    return docxtest::ReadDocx(form.CreatedFile());
  }

  // With the clock fixed, the date part of the proposed file name is the same on each run and can
  // be compared as plain text.
  FixedClock clock;
  // Declared before session, which takes it as its second query: members are built in the order in
  // which they are declared.
  kAdoQuery aux{&repo.connection};
  FakeSession session{repo.query, aux};
  reporttest::FakeScopeHost host;
  FakePictures pictures;
  QString folder, P, G, S, V, A, B, C, D, E;
};

TEST_P(WordExport, ScopeButtonsFollowTheExplorerLevel)
{
  auto form = MakeForm();
  // The last field is a pointer to a member of the form, so each row can name the button that must
  // be checked and the loop reads it through the form.
  const struct {
    QString group, model;
    int level;
    bool database, groupOn, modelOn;
    QRadioButton *TfrmExportWord::*checked;
  } cases[] = {
      {G, A, -2, true, false, false, &TfrmExportWord::rdbDatabase},
      {G, QString(), -1, true, true, false, &TfrmExportWord::rdbGroup},
      {G, A, 0, true, true, true, &TfrmExportWord::rdbModelList},
      {G, B, 2, true, true, true, &TfrmExportWord::rdbModelList},
  };
  // Level -2 allows the project only, even with a group and a model given. Level -1 adds the
  // group, and levels from 0 up add both model buttons and choose the list.
  for (const auto &c : cases) {
    ASSERT_TRUE(form->SetScope(P, c.group, c.model, c.level));
    form->FormShow();
    EXPECT_TRUE(form->rdbDatabase->isEnabled());
    EXPECT_EQ(form->rdbGroup->isEnabled(), c.groupOn) << c.level;
    EXPECT_EQ(form->rdbModelList->isEnabled(), c.modelOn) << c.level;
    EXPECT_EQ(form->rdbModelSingle->isEnabled(), c.modelOn) << c.level;
    EXPECT_TRUE((form.get()->*c.checked)->isChecked()) << c.level;
  }
  // The codes: model and below 4, the model alone 3.
  EXPECT_EQ(form->ScopeCode(), 4);
  // The form still holds the last row of the table, model B at level 2, so the label shows Beta
  // until another button is clicked.
  EXPECT_EQ(form->lblScope->text(), "Beta");
  form->rdbModelSingle->click();
  EXPECT_EQ(form->ScopeCode(), 3);
  form->rdbGroup->click();
  EXPECT_EQ(form->ScopeCode(), 2);
  EXPECT_EQ(form->lblScope->text(), "Compras");
  // No project: the error box, false, the project button off.
  zorvtest::MessageLog().clear();
  // A group and a model are given, yet without a project the call is refused. The log was cleared
  // just before, so the one box counted comes from this call.
  EXPECT_FALSE(form->SetScope(QString(), G, A, 0));
  EXPECT_FALSE(form->rdbDatabase->isEnabled());
  EXPECT_EQ(Boxes(MsgKind::Error, " CRIAR DOCUMENTAÇÃO MS-WORD \r\n \r\n Sistema não pôde \r\n \r\n exportar sem uma "
                                  "fonte "),
            1);
}

TEST_P(WordExport, TargetIsProposedFromTheProjectAndKeptOnCancel)
{
  auto form = MakeForm();
  ASSERT_TRUE(form->SetScope(P, G, A, 0));
  form->FormShow();
  // The slash in the project name "Vendas/Norte" becomes a hyphen, since in a file name it would
  // split the path.
  EXPECT_EQ(form->TargetFileName(), "2026-1211-Vendas-Norte.docx");
  EXPECT_EQ(form->TargetFolder(), folder);
  // Each pass creates the file proposed at that moment, so the next FormShow has to move on: first
  // to (1), then to (2). An empty file is enough, as only its existence counts.
  for (const char *next : {"2026-1211-Vendas-Norte (1).docx", "2026-1211-Vendas-Norte (2).docx"}) {
    QFile f(form->TargetFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    form->FormShow();
    EXPECT_EQ(form->TargetFileName(), next);
    EXPECT_EQ(form->lblFile->text(), next);
  }
  // A cancelled save dialog keeps the target; a chosen .doc becomes .docx.
  const QString before = form->TargetFilePath();
  form->actDefineTargetExecute();
  EXPECT_EQ(form->TargetFilePath(), before);
  const QString other = zorvtest::MakeTempDir(QStringLiteral("other"));
  // The runner plays the user: it gets the dialog the form opens, picks a file in it and returns
  // the result the form will see.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *dialog = qobject_cast<QFileDialog *>(&d);
    EXPECT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Documento Word (*.docx)"});
    dialog->selectFile(other + QStringLiteral("/relatorio.doc"));
    return int(QDialog::Accepted);
  });
  form->actDefineTargetExecute();
  // The extension .doc is replaced, not followed by a second one: relatorio.doc gives
  // relatorio.docx.
  EXPECT_EQ(form->TargetFileName(), "relatorio.docx");
  EXPECT_EQ(form->TargetFolder(), other + QLatin1Char('/'));
}

// The FAD box governs types 21 and 237 together and the SIPOC box governs type 238. With both
// checked the filter is empty and nothing is added to the statement.
TEST_P(WordExport, ModelTypeFilterFollowsTheFadAndSipocBoxes)
{
  auto form = MakeForm();
  const struct {
    bool fad, sipoc;
    const char *filter;
  } cases[] = {{true, true, ""},
               {false, true, " AND MOL.ModelType NOT IN (21,237) "},
               {true, false, " AND MOL.ModelType NOT IN (238) "},
               {false, false, " AND MOL.ModelType NOT IN (21,237,238) "}};
  for (const auto &c : cases) {
    form->ckbModelFAD->setChecked(c.fad);
    form->ckbModelSIPOC->setChecked(c.sipoc);
    EXPECT_EQ(form->GetModelTypeFilter(), QString::fromLatin1(c.filter));
  }
  // The filter reaches the list.
  Prepare(*form, 1);
  // Both boxes are still off from the last row, so Beta (21), Gama (238) and Epsilon (237) drop
  // out and the two models of type 20 are left.
  EXPECT_EQ(ListedModels(*form), QStringList({"Alfa", "Delta"}));
}

TEST_P(WordExport, ModelListFollowsScopeCriterionAndViews)
{
  auto form = MakeForm();
  // A fresh dialog: landscape, criterion 0, five sections on.
  EXPECT_EQ(form->cboOrientation->currentText(), "Paisagem");
  EXPECT_EQ(form->cboSortOrder->count(), 17);
  EXPECT_EQ(form->cboSortOrder->itemText(0), "Grupo, Nível, Nome do Modelo");
  // Items 0, 5 and 16 are the criteria tried below, so their captions are checked against the
  // order each one gives.
  EXPECT_EQ(form->cboSortOrder->itemText(5), "Nome do Modelo, Grupo, Tipo");
  EXPECT_EQ(form->cboSortOrder->itemText(16), "Tipo, Nível, Nome do Modelo");
  Prepare(*form, 1);
  const struct {
    int criterion;
    QStringList names;
  } orders[] = {{0, {"Alfa", "Beta", "Gama", "Delta", "Epsilon"}},
                {5, {"Alfa", "Beta", "Delta", "Epsilon", "Gama"}},
                {16, {"Alfa", "Delta", "Beta", "Epsilon", "Gama"}}};
  // Criterion 16 sorts by type, then level, then name: Alfa and Delta (20, level 1), Beta (21),
  // Epsilon (237), Gama (238). Criterion 0 goes by group first, so Delta of Sub comes between the
  // models of Compras and Vendas.
  for (const auto &o : orders) {
    form->cboSortOrder->setCurrentIndex(o.criterion);
    EXPECT_EQ(ListedModels(*form), o.names) << o.criterion;
  }
  // Back to the order by group and level, which the lists below expect.
  form->cboSortOrder->setCurrentIndex(0);
  // Every id is bound: the statement holds none of them.
  QString sql;
  QVariantList binds;
  ASSERT_TRUE(form->BuildModelQuery(sql, binds));
  EXPECT_FALSE(sql.contains(P));
  // In the project scope the project id is the one bound value.
  EXPECT_EQ(binds, QVariantList{P});
  // The group: its own models, not those of its subgroup.
  form->SetScope(P, G, QString(), -1);
  form->FormShow();
  EXPECT_EQ(ListedModels(*form), QStringList({"Alfa", "Beta", "Gama"}));
  // Model and below: the explorer's subtree, one placeholder per id.
  host.subtree = {B, C};
  form->SetScope(P, G, B, 1);
  form->FormShow();
  ASSERT_TRUE(form->BuildModelQuery(sql, binds));
  EXPECT_EQ(binds, QVariantList({B, C}));
  EXPECT_FALSE(sql.contains(B));
  EXPECT_EQ(ListedModels(*form), QStringList({"Beta", "Gama"}));
  form->rdbModelSingle->click();
  EXPECT_EQ(ListedModels(*form), QStringList({"Beta"}));
  // A user whose views hide models does not export them, in any scope.
  reporttest::OnlyModels views({A, C, E});
  // The host keeps a plain pointer to this local object, so it is set back to null further down,
  // before the object goes out of scope.
  host.filter = &views;
  form->rdbDatabase->click();
  EXPECT_EQ(ListedModels(*form), QStringList({"Alfa", "Gama", "Epsilon"}));
  form->rdbGroup->click();
  EXPECT_EQ(ListedModels(*form), QStringList({"Alfa", "Gama"}));
  // Ids with quotes are values like any other.
  const QString odd = Id("M", "o'q");
  Model(odd, V, "Aspas 'simples'", "0", 1, 20);
  // With the filter still on, the new model would be hidden, as it is not among A, C and E.
  host.filter = nullptr;
  form->SetScope(P, V, odd, 0);
  form->FormShow();
  form->rdbModelSingle->click();
  EXPECT_EQ(ListedModels(*form), QStringList({"Aspas 'simples'"}));
}

// A plain TEST without a backend, because the functions called here are static and need neither a
// form nor a database.
TEST(WordPropertyLines, CaptionsValuesAndLineBreaks)
{
  // \r\n, a lone \r and a lone \n each become one vertical tab, while a tab inside the text stays.
  // Blanks at the ends are cut off, and a value that is empty, blank or "0" gives no line at all.
  const struct {
    const char *value;
    bool first;
    const char *line;
  } cases[] = {{"Duas\r\nlinhas", true, "C: Duas\vlinhas\r\n"},
               {"a\tb\r\nc", false, "C: a\tb\vc\r\n"},
               {"  x  ", false, "C: x\r\n"},
               {"0", false, ""},
               {"", false, ""},
               {" \t ", false, ""},
               {"1\r2\n3", false, "C: 1\v2\v3\r\n"}};
  for (const auto &c : cases)
    EXPECT_EQ(TfrmExportWord::FormatPropertyLine(QString::fromUtf8(c.value), "C", c.first),
              QString::fromUtf8(c.line))
        << c.value;
  EXPECT_EQ(TfrmExportWord::PropertyColumns().size(), 106);
  EXPECT_EQ(TfrmExportWord::PropertyColumns().at(46), "FreeText01");
  // Index 56 is ten places after FreeText01 but holds FreeText21, so the number in a column name
  // cannot be worked out from its place in the list.
  EXPECT_EQ(TfrmExportWord::PropertyColumns().at(56), "FreeText21");
  // 105 is the last index of the 106 columns.
  EXPECT_EQ(TfrmExportWord::PropertyColumns().at(105), "FreeValue40");
}

TEST_P(WordExport, ObjectDescriptionsOncePerModelWithTheirCaptions)
{
  // Placed three times on Alfa and once on Beta. The double blank in the name is there to show
  // that the heading closes it up to one.
  Describe("x", "Aprovar  pedido", {A, A, A, B}, "Primeira\r\nsegunda", "ID-1");
  Describe("y", "Sem identificador", {A}, "Texto");
  Describe("z", "Mudo", {C}, QString());  // neither description nor identifier
  // A cost of 0 is set so that its caption must be missing from the document, while the free text
  // beside it must appear.
  ASSERT_EQ(SqlExecute(repo.query,
                       QStringLiteral("UPDATE dbObject SET Example = ?, CostTotal = 0, FreeText01 = ? WHERE ObjectID = ?"),
                       {QStringLiteral("um\tdois\r\ntrês"), QStringLiteral("livre"), Id("O", "x")}),
            1);
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbDescription});
  form->actSaveExecute();
  ASSERT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  const docxtest::Document doc = Created(*form);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  QStringList texts;
  for (const auto &p : doc.body.Paragraphs())
    texts.append(p.text);
  // The bar between paragraphs keeps the text of one from running into the next, so a match cannot
  // arise across a paragraph border.
  const QString all = texts.join(QLatin1Char('|'));
  // Alfa: both objects, the placed-three-times one once; Beta: the same
  // object again; Gama: nothing described, no heading.
  EXPECT_EQ(all.count("DESCRIÇÃO DOS OBJETOS: Alfa"), 1);
  EXPECT_EQ(all.count("DESCRIÇÃO DOS OBJETOS: Beta"), 1);
  EXPECT_EQ(all.count("DESCRIÇÃO DOS OBJETOS: Gama"), 0);
  // Four occurrences give two headings, one under Alfa and one under Beta.
  EXPECT_EQ(all.count("ID-1 - Aprovar pedido"), 2);
  EXPECT_EQ(all.count("Sem identificador"), 1);
  // Tabs and line breaks are Word's own tab and break (the reader gives a
  // tab and a vertical tab for them), never blanks or new paragraphs.
  EXPECT_TRUE(all.contains(QStringLiteral("Descrição: Primeira") + QChar(11) + QStringLiteral("segunda")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Exemplo: um\tdois") + QChar(11) + QStringLiteral("três")))
      << all.toStdString();
  EXPECT_TRUE(doc.documentXml.contains(QStringLiteral("<w:tab")));
  EXPECT_TRUE(doc.documentXml.contains(QStringLiteral("<w:br")));
  // A raw tab character in the XML would mean that the text was written without turning the tab
  // into Word's own element.
  EXPECT_FALSE(doc.documentXml.contains(QLatin1Char('\t')));
  EXPECT_FALSE(all.contains("Custo total"));
  // The caption of a free field comes from the methodology and depends on the object type, here
  // 11, so the test asks for it instead of spelling it out.
  const QString label = dlgtest::DefaultMethodology().GetFreeFieldLabel(11, QStringLiteral("FreeText01"));
  EXPECT_TRUE(all.contains(label + ": livre")) << all.toStdString();
  // Two described models, two page breaks; none for Gama.
  EXPECT_EQ(all.count(QLatin1Char('\f')), 2);
}

TEST_P(WordExport, DocumentSectionsInOrderWithProgress)
{
  auto form = MakeForm();
  // Written after MakeForm, when the form has already taken its folder. It changes nothing for the
  // run, but shows at the end that a normal run writes its own folder back.
  IniWriteLastPath(QStringLiteral("Export.Word"), QStringLiteral("/elsewhere/"));
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbFrontpage, form->ckbIndex, form->ckbIntroduction, form->ckbModels,
                       form->ckbModelHeader, form->ckbConclusions, form->ckbAppendix});
  QStringList statuses;
  QList<int> positions;
  QStringList barsSeen;
  // The probe is called from inside the run at each progress report, so it can see states of the
  // form that are over when actSaveExecute returns.
  form->ProgressProbe = [&](const QString &text, int position) {
    statuses.append(text);
    positions.append(position);
    if (text.contains("Escrevendo Modelo # 1") && !form->barDiagrams->isHidden() && form->barActivities->isHidden())
      barsSeen.append("models");
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, " CRIAR DOCUMENTAÇÃO MS-WORD \r\n \r\n Documentação de Processos \r\n \r\n foi criada "
                                 "com sucesso "),
            1);
  EXPECT_EQ(barsSeen, QStringList{"models"});
  EXPECT_EQ(statuses.first(), "   Iniciando aplicativo Word ");
  const int first = int(statuses.indexOf("   Escrevendo Modelo # 1 / 3"));
  ASSERT_GE(first, 0);
  EXPECT_EQ(statuses.mid(first, 3), QStringList({"   Escrevendo Modelo # 1 / 3", "   Escrevendo Modelo # 2 / 3",
                                                 "   Escrevendo Modelo # 3 / 3"}));
  // Model i of n, counted from 0, stands at 30 + i × 50 / n in whole numbers. For three models
  // that is 30, 30 + 16 = 46 and 30 + 33 = 63.
  EXPECT_EQ(positions.mid(first, 3), QList<int>({30, 46, 63}));
  EXPECT_EQ(statuses.last(), "   Aderência e processos foram exportados para Word ");
  EXPECT_EQ(form->lblMessage->text(), "  ");
  EXPECT_TRUE(form->barFrontpage->isHidden());
  // The folder is remembered after a normal run; the pictures' folder is gone.
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Word"), QStringLiteral("LastPath")), folder);
  EXPECT_FALSE(QFileInfo::exists(form->LastPictureFolder()));
  // The pictures are asked for once per model and in the order of the list.
  EXPECT_EQ(pictures.calls, QStringList({A, B, C}));
  EXPECT_TRUE(pictures.files.first().endsWith(".EMF"));

  const docxtest::Document doc = Created(*form);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  // Empty paragraphs and those holding only a page break are dropped, so the comparisons below
  // depend on the written text and not on the spacing.
  QStringList texts;
  for (const auto &p : doc.body.Paragraphs())
    if (!p.text.trimmed().isEmpty() && p.text != QStringLiteral("\f"))
      texts.append(p.text.trimmed());
  const QStringList expectStart{"Vendas/Norte",
                                "ZORV BPMN++ Rararad",
                                "ÍNDICE DO DOCUMENTO",
                                "<<Favor inserir índice do documento aqui>>",
                                "INTRODUÇÃO",
                                "Objetivos desta análise",
                                "<<dados específicos do projeto>>",
                                "Definição do escopo",
                                "<<dados específicos do projeto>>",
                                "Áreas de negócios",
                                "<<dados específicos do projeto>>",
                                "Metodologia",
                                "<<dados específicos do projeto>>",
                                "MODELO: Alfa"};
  // In this order (the cover also carries its date line).
  qsizetype at = 0;
  // The search only moves forward and steps past each hit. The placeholder that is expected four
  // times therefore needs four paragraphs of its own, each after its heading.
  for (const QString &expected : expectStart) {
    while (at < texts.size() && !texts[at].contains(expected))
      ++at;
    ASSERT_LT(at, texts.size()) << expected.toStdString() << " " << texts.join('|').toStdString();
    ++at;
  }
  EXPECT_EQ(texts.indexOf("ZORV BPMN++ Rararad"), 1);
  const QString all = texts.join(QLatin1Char('|'));
  EXPECT_LT(all.indexOf("MODELO: Alfa"), all.indexOf("MODELO: Beta"));
  EXPECT_LT(all.indexOf("MODELO: Beta"), all.indexOf("MODELO: Gama"));
  EXPECT_LT(all.indexOf("MODELO: Gama"), all.indexOf("CONCLUSÕES DO TIME"));
  EXPECT_LT(all.indexOf("Conclusões por processo"), all.indexOf("APÊNDICE 1 - LISTA DE COLABORADORES"));
  EXPECT_TRUE(all.contains("Pessoa C3: (Departamento Z3)"));
  // Header tables: the top model's parent is a blank; conclusion tables
  // have eleven rows.
  const QList<docxtest::Table> tables = doc.body.Tables();
  // Tables 0 to 2 are the headers of Alfa, Beta and Gama, and tables 3 and 4 belong to the
  // conclusions.
  ASSERT_EQ(tables.size(), 5);
  EXPECT_EQ(tables[0].rows.value(0), QStringList({"NÍVEL DO MODELO", "TIPO DE MODELO", "GRUPO PAI", "MODELO PAI"}));
  EXPECT_EQ(tables[0].rows.value(1).value(2), "Compras");
  EXPECT_EQ(tables[0].rows.value(1).value(3).trimmed(), "");
  // Beta lies under Alfa, so its parent column shows the parent's name and not its id.
  EXPECT_EQ(tables[1].rows.value(1).value(3), "Alfa");
  EXPECT_EQ(tables[3].rows.size(), 11);
  EXPECT_EQ(tables[4].rows.value(1), QStringList({"<<Processo>>", "<<Análise>>", "<<Conclusão>>"}));
  // "Visualizar documento": the desktop's word processor gets the file.
  EXPECT_TRUE(form->actOpen->isEnabled());
  QList<QUrl> opened;
  // While this object lives it receives the links the form wants to open. Returning true tells the
  // form that the opening worked.
  ScopedLinkOpener opener([&](const QUrl &u) {
    opened.append(u);
    return true;
  });
  form->actOpen->trigger();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(form->CreatedFile())});
}

TEST_P(WordExport, NoSectionsGiveAnEmptyDocumentAndMissingPicturesAreLeftOut)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {});
  form->actSaveExecute();
  ASSERT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  EXPECT_TRUE(Created(*form).ok);
  EXPECT_TRUE(Created(*form).body.AllText().trimmed().isEmpty());
  // With the models section off, the run does not ask for a picture at all.
  EXPECT_TRUE(pictures.calls.isEmpty());
  // A model whose picture cannot be made: no heading, no picture, no box.
  pictures.failing = {B};
  OnlySections(*form, {form->ckbModels});
  form->FormShow();
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  // The one box is the message at the end of the run, so the missing picture raised no box of its
  // own.
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  const QString all = Created(*form).body.AllText();
  EXPECT_TRUE(all.contains("MODELO: Alfa"));
  EXPECT_FALSE(all.contains("MODELO: Beta"));
  EXPECT_TRUE(all.contains("MODELO: Gama"));
  // Three models are listed and one has no picture, which leaves two drawings.
  EXPECT_EQ(Created(*form).documentXml.count("<w:drawing>"), 2);
}

TEST_P(WordExport, StopBeforeTheNextModelSavesWhatWasWritten)
{
  const QStringList more{Id("M", "m4"), Id("M", "m5")};
  // Levels 4 and 5 put these two after Gama in the order by group and level, so the second of the
  // five models is still Beta.
  Model(more[0], G, "Ômega", "0", 4, 20);
  Model(more[1], G, "Ípsilon", "0", 5, 20);
  auto form = MakeForm();
  IniWriteLastPath(QStringLiteral("Export.Word"), QStringLiteral("/elsewhere/"));
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbModels, form->ckbConclusions});
  // The stop is asked for while Beta is being written. Beta is still finished, and the run ends
  // before the third model, so two pictures were asked for and both headings are in the file.
  form->ProgressProbe = [&](const QString &text, int) {
    if (text.contains("Escrevendo Modelo # 2 / 5"))
      form->btnAbortBig->click();  // the one button that acts during a run
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, " Criação de documentação Word abortada "), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 0);
  EXPECT_EQ(pictures.calls.size(), 2);
  const QString all = Created(*form).body.AllText();
  EXPECT_TRUE(all.contains("MODELO: Alfa"));
  EXPECT_TRUE(all.contains("MODELO: Beta"));
  // A stop among the models also leaves out the sections that would follow them.
  EXPECT_FALSE(all.contains("CONCLUSÕES DO TIME"));
  // A stopped run does not remember the folder.
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Word"), QStringLiteral("LastPath")), QStringLiteral("/elsewhere/"));
  // Stopped during the last model: the run goes on and saves normally, and
  // the stop box still shows.
  form->FormShow();
  pictures.calls.clear();
  zorvtest::MessageLog().clear();
  // At 5 / 5 there is no further model before which the run could end. The conclusions are written
  // and the document is saved, but the run still counts as stopped: the box appears and the folder
  // is not remembered.
  form->ProgressProbe = [&](const QString &text, int) {
    if (text.contains("Escrevendo Modelo # 5 / 5"))
      form->actAbortExecute();
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "abortada"), 1);
  EXPECT_EQ(pictures.calls.size(), 5);
  EXPECT_TRUE(Created(*form).body.AllText().contains("CONCLUSÕES DO TIME"));
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Word"), QStringLiteral("LastPath")), QStringLiteral("/elsewhere/"));
}

TEST_P(WordExport, EscapeAndCloseDoNotCutARunShort)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  // The form has to be really on screen, since the test goes by isVisible before and after the
  // keys.
  zorvtest::ShowForTest(*form);
  bool visibleAfterKeys = false, onlyStopEnabled = false;
  // Three ways of closing are tried in the middle of the run: the Escape key, close() and the
  // close action. The results are kept in two flags and checked after the run.
  form->ProgressProbe = [&](const QString &text, int) {
    if (!text.contains("Escrevendo Modelo # 1"))
      return;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &esc);
    form->close();
    form->actClose->trigger();
    visibleAfterKeys = form->isVisible();
    // During a run the stop is the one way out: saving, closing and the first block of the dialog
    // are disabled, and the large stop button is visible.
    onlyStopEnabled = form->actAbort->isEnabled() && !form->actSave->isEnabled() && !form->actClose->isEnabled() &&
                      !form->pnlBlock[0]->isEnabled() && form->btnAbortBig->isVisible();
    zorvtest::SaveScreenshot(*form, QStringLiteral("exportword-running"));
  };
  form->actSaveExecute();
  EXPECT_TRUE(visibleAfterKeys);
  EXPECT_TRUE(onlyStopEnabled);
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportword-after"));
  // Idle again: Esc closes.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &esc);
  EXPECT_FALSE(form->isVisible());
}

TEST_P(WordExport, SaveFailuresMakeTheRunFalseAndKeepTheEarlierFile)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbModels});
  form->actSaveExecute();
  const QString earlier = form->CreatedFile();
  ASSERT_TRUE(QFileInfo(earlier).isFile());
  // The content is read now, before the failing runs, so that it can be compared byte by byte
  // after them.
  const QByteArray earlierBytes = [&] {
    QFile f(earlier);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // A failed run must leave this value alone, so it is set to something no run of this test would
  // write.
  IniWriteLastPath(QStringLiteral("Export.Word"), QStringLiteral("/elsewhere/"));
  // The target folder goes away during the run: two warnings (the dialog
  // cancelled in between), false, nothing written, the earlier file kept.
  const QString gone = zorvtest::MakeTempDir(QStringLiteral("gone"));
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    if (auto *dialog = qobject_cast<QFileDialog *>(&d))
      dialog->selectFile(gone + QStringLiteral("/x.docx"));
    return int(QDialog::Accepted);
  });
  form->actDefineTargetExecute();
  ASSERT_EQ(form->TargetFolder(), gone + QLatin1Char('/'));
  // From here on every dialog is cancelled, among them the save dialog that the form opens after
  // the first failed attempt.
  zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
  form->ProgressProbe = [&](const QString &text, int) {
    // The folder has to be there when the run starts and gone when it saves. Removing it at the
    // second model lies between the two.
    if (text.contains("Escrevendo Modelo # 2"))
      QDir(gone).removeRecursively();
  };
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "Word não pôde \r\n \r\n salvar o documento"), 2);
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  EXPECT_EQ(form->CreatedFile(), earlier);
  // The run does not make the folder again in order to save.
  EXPECT_FALSE(QFileInfo::exists(gone));
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Word"), QStringLiteral("LastPath")), QStringLiteral("/elsewhere/"));
  // A folder standing where the document should be, on the stop path too.
  form->ProgressProbe = [&](const QString &text, int) {
    if (text.contains("Escrevendo Modelo # 1"))
      form->actAbortExecute();
  };
  // mkpath makes a folder with the document's own name, so the folder above it exists again but no
  // file can be written at that path.
  ASSERT_TRUE(QDir().mkpath(form->TargetFilePath()));
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  // On the stop path there is one attempt and one warning, against two warnings after a run that
  // went to its end.
  EXPECT_EQ(Boxes(MsgKind::Warning, "salvar o documento"), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, "abortada"), 1);
  EXPECT_EQ(form->CreatedFile(), earlier);
  QFile f(earlier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), earlierBytes);
  f.close();
  // The earlier document as the target of a run whose saves fail: it stays
  // as it was.
  {
    // The block ends this runner before the run starts, so it answers only the dialog that chooses
    // the earlier file.
    zorvtest::ScopedModalRunner again([&](QDialog &d) {
      if (auto *dialog = qobject_cast<QFileDialog *>(&d))
        dialog->selectFile(earlier);
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
  }
  ASSERT_EQ(form->TargetFilePath(), earlier);
  kWordStartProbe probe;
  // Here the saving step itself is made to fail, with the path and the folder in order. The form
  // then has to keep an existing file that is also its target.
  probe.failingMembers = {QStringLiteral("SaveAs")};
  ScopedWordStartProbe failingSaves(probe);
  // Takes away the stop of the run before, which would otherwise end this one early as well.
  form->ProgressProbe = {};
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "salvar o documento"), 2);
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), earlierBytes);
}

// A new user: no folder remembered and "MS Word" not made yet. The dialog
// makes no folder on its own; the run makes it, writes the document there,
// leaves nothing else in it and names the file in its box.
TEST_P(WordExport, FirstRunMakesItsFolderAndNamesTheFile)
{
  IniWriteLastPath(QStringLiteral("Export.Word"), QString());
  const QString defaults = DataKindFolder(QStringLiteral("MS Word\\"));
  // Leftovers of another run would make the check that the dialog makes no folder meaningless.
  QDir(defaults).removeRecursively();
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  EXPECT_EQ(form->TargetFolder(), defaults);
  // Showing the dialog and choosing a scope only propose the folder. It has to be missing still at
  // this point.
  EXPECT_FALSE(QFileInfo::exists(defaults));
  OnlySections(*form, {form->ckbFrontpage, form->ckbModels});
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  ASSERT_TRUE(QFileInfo(form->CreatedFile()).isFile()) << form->CreatedFile().toStdString();
  EXPECT_EQ(QFileInfo(form->CreatedFile()).absolutePath() + QLatin1Char('/'), defaults);
  EXPECT_EQ(Boxes(MsgKind::Info, QStringLiteral("foi criada com sucesso \r\n \r\n ") +
                                     QDir::toNativeSeparators(form->CreatedFile())),
            1);
  // Hidden entries are listed too, so a working file left beside the document would be found.
  EXPECT_EQ(QDir(defaults).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(form->CreatedFile()).fileName()});
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Word"), QStringLiteral("LastPath")), defaults);
  // The view with nothing on this machine to open a document says so.
  ScopedLinkOpener none([](const QUrl &) { return false; });
  form->actOpenExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, QStringLiteral("abrir o documento \r\n \r\n ") +
                                        QDir::toNativeSeparators(form->CreatedFile())),
            1);
}

// "Visualizar documento" when the desktop's opener starts but then gives up:
// the window comes back at once and the user is told afterwards.
TEST_P(WordExport, TheViewSaysSoWhenTheDesktopOpenerEndsWithAnError)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbFrontpage});
  form->actSaveExecute();
  ASSERT_TRUE(QFileInfo(form->CreatedFile()).isFile());
  // This opener starts, waits and then ends with an error once it is released, so the test can
  // look at the form in between.
  zorvtest::ScopedFailingDesktopOpener opener;
  zorvtest::MessageLog().clear();
  form->actOpen->trigger();
  // The opener runs on its own, so the test waits for its start. Checking the empty log earlier
  // would prove nothing.
  ASSERT_TRUE(zorvtest::WaitUntil([&] { return opener.Runs() == 1; }));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());  // the opener is still at work
  opener.Release();
  const QString box = QStringLiteral("abrir o documento \r\n \r\n ") + QDir::toNativeSeparators(form->CreatedFile()) +
                      QStringLiteral("\r\n \r\n Nenhum programa deste sistema abriu o arquivo ");
  // The warning arrives after the trigger has returned, so it is waited for and not just counted.
  // The check below makes sure it comes once.
  EXPECT_TRUE(zorvtest::WaitUntil([&] { return Boxes(MsgKind::Warning, box) == 1; }));
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
}

// Where the document cannot go, the boxes say why, in the system's words:
// a file standing where the folder is to be made, a name the disk refuses.
TEST_P(WordExport, AFolderThatCannotBeMadeAndASaveThatFailsSayWhy)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbFrontpage});
  const QString sub = folder + QStringLiteral("sub");
  ASSERT_TRUE(QDir().mkpath(sub));
  {
    // The target is chosen while the folder still exists. Only then is it replaced by a file of
    // the same name, so the trouble first shows when the run wants to make the folder.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      if (auto *dialog = qobject_cast<QFileDialog *>(&d))
        dialog->selectFile(sub + QStringLiteral("/x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
  }
  ASSERT_EQ(form->TargetFilePath(), sub + QStringLiteral("/x.docx"));
  ASSERT_TRUE(QDir(sub).removeRecursively());
  {
    QFile blocker(sub);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Error, "criar a pasta do arquivo"), 1);
  // The same box is looked up by a second part of its text: the first names the step that failed,
  // this one the reason.
  EXPECT_EQ(Boxes(MsgKind::Error, "um arquivo ocupa o lugar de uma pasta do caminho"), 1);
  EXPECT_FALSE(form->Running());
  // After the error the form is idle again, and the same form is used for the second half of the
  // test.
  EXPECT_TRUE(form->actSave->isEnabled());

  // A name longer than the disk takes: both warnings give the reason.
  const QString tooLong = folder + QString(300, QLatin1Char('n')) + QStringLiteral(".docx");
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      if (auto *dialog = qobject_cast<QFileDialog *>(&d))
        dialog->selectFile(tooLong);
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
  }
  // The dialog's choice is taken as it stands; the length is noticed only on saving.
  ASSERT_EQ(form->TargetFilePath(), tooLong);
  zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "salvar o documento"), 2);
  EXPECT_EQ(Boxes(MsgKind::Warning, "o nome do arquivo é longo demais"), 2);
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  // Nothing is left beside the documents.
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_P(WordExport, LostConnectionAndFailedStartEndWithABox)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbModels, form->ckbDescription});
  // Word does not start.
  {
    // The block limits the failing start to this one run; the run further down has to start
    // normally.
    kWordStartProbe probe;
    probe.starts = false;
    ScopedWordStartProbe scoped(probe);
    form->actSaveExecute();
  }
  EXPECT_EQ(Boxes(MsgKind::Error, "abrir aplicativo Word"), 1);
  EXPECT_TRUE(form->CreatedFile().isEmpty());
  // The view stays enabled without a document; the action itself checks for one and warns.
  EXPECT_TRUE(form->actOpen->isEnabled());
  // The view without a file warns.
  form->actOpenExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "abrir o documento"), 1);
  // The objects' table goes away mid-run: the cause in an error box, false,
  // no file.
  zorvtest::MessageLog().clear();
  // The list of models has been read by then, so the run is already writing when its next query on
  // the occurrences fails.
  form->ProgressProbe = [&](const QString &text, int) {
    if (text.contains("Escrevendo Modelo # 2"))
      SqlExecute(repo.query, QStringLiteral("ALTER TABLE dbObjectOcc RENAME TO dbObjectOccGone"));
  };
  form->actSaveExecute();
  // The table gets its name back right after the run, before the checks, so the schema is whole
  // again for the cleanup.
  SqlExecute(repo.query, QStringLiteral("ALTER TABLE dbObjectOccGone RENAME TO dbObjectOcc"));
  EXPECT_EQ(Boxes(MsgKind::Error, " CRIAR DOCUMENTAÇÃO MS-WORD "), 1);
  EXPECT_FALSE(QFileInfo::exists(form->TargetFilePath()));
  EXPECT_TRUE(form->CreatedFile().isEmpty());
  // The folder for the pictures is removed on the error path as well.
  EXPECT_FALSE(QFileInfo::exists(form->LastPictureFolder()));
}

TEST_P(WordExport, HostileTextsReachTheDocumentIntact)
{
  // MariaDB's description column holds 64 KB.
  const QString longText(GetParam() == Backend::Sqlite ? 100000 : 60000, QLatin1Char('y'));
  // Holds the characters XML gives a meaning to, a vertical tab, which XML 1.0 does not allow as a
  // plain character, and a sign outside the basic plane, which QString keeps as two units.
  const QString hostile = QStringLiteral("a \"b\" <c> & d\v e \U0001F600 f");
  Model(Id("M", "h"), V, hostile, "0", 1, 20);
  Describe("h", hostile, {Id("M", "h")}, hostile + QStringLiteral("\r\n") + longText, QStringLiteral("I<&>"));
  auto form = MakeForm();
  Prepare(*form, 2, V, QString(), -1);
  OnlySections(*form, {form->ckbModels, form->ckbModelHeader, form->ckbDescription});
  // Epsilon, of type 237, shares the group with the new model. With the FAD box off only the new
  // model is written.
  form->ckbModelFAD->setChecked(false);
  form->actSaveExecute();
  ASSERT_EQ(Boxes(MsgKind::Info, "sucesso"), 1);
  const docxtest::Document doc = Created(*form);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  const QString all = doc.body.AllText();
  // In the heading the vertical tab and the blank after it close up to one blank: "d\v e" is read
  // back as "d e".
  EXPECT_TRUE(all.contains(QStringLiteral("I<&> - a \"b\" <c> & d e \U0001F600 f"))) << all.left(300).toStdString();
  EXPECT_TRUE(all.contains(longText));
  EXPECT_FALSE(all.contains("Epsilon"));
}

// A first full run counts the progress reports. Then one run is made for each of them and stopped
// exactly there, which covers the stop in every section without naming the places.
TEST_P(WordExport, StopAtEveryStepEndsWithAReadableDocumentOrTheStopBox)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbFrontpage, form->ckbIndex, form->ckbIntroduction, form->ckbModels,
                       form->ckbModelHeader, form->ckbDescription, form->ckbConclusions, form->ckbAppendix});
  Describe("s", "Objeto", {A, B, C}, "Texto");
  int steps = 0;
  form->ProgressProbe = [&](const QString &, int) { ++steps; };
  form->actSaveExecute();
  ASSERT_GT(steps, 10);
  for (int stopAt = 1; stopAt <= steps; ++stopAt) {
    // FormShow proposes a free name again, so each pass writes a file of its own and the document
    // read below belongs to that pass.
    form->FormShow();
    zorvtest::MessageLog().clear();
    int step = 0;
    form->ProgressProbe = [&](const QString &, int) {
      if (++step == stopAt)
        form->actAbortExecute();
    };
    form->actSaveExecute();
    // At the last report the work is over and the stop comes too late, so no stop box is expected
    // there. Before it, each stop gives exactly one.
    EXPECT_EQ(Boxes(MsgKind::Info, "abortada"), stopAt < steps ? 1 : 0) << stopAt;
    EXPECT_EQ(Boxes(MsgKind::Error, ""), 0) << stopAt;
    // Read from the target path: a stopped run, too, must have left a document there that can be
    // opened.
    const docxtest::Document doc = docxtest::ReadDocx(form->TargetFilePath());
    EXPECT_TRUE(doc.ok) << stopAt << " " << doc.error.toStdString();
    EXPECT_FALSE(form->Running());
  }
}

TEST_P(WordExport, AModelDeletedBetweenListingAndWritingIsPassedOver)
{
  Describe("d", "Objeto", {A, C}, "Texto");
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  OnlySections(*form, {form->ckbModels, form->ckbModelHeader, form->ckbDescription});
  pictures.failing = {C};  // the picture service finds no model any more
  form->ProgressProbe = [&](const QString &text, int) {
    // The list with its three models exists by now, so Gama is still visited although its rows are
    // gone.
    if (text.contains("Escrevendo Modelo # 1")) {
      // The occurrences go first, as they refer to the model's row.
      SqlExecute(repo.query, QStringLiteral("DELETE FROM dbObjectOcc WHERE ModelID = ?"), {C});
      SqlExecute(repo.query, QStringLiteral("DELETE FROM dbModel WHERE ModelID = ?"), {C});
    }
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 1);
  const QString all = Created(*form).body.AllText();
  EXPECT_TRUE(all.contains("DESCRIÇÃO DOS OBJETOS: Alfa"));
  // No heading, header table or description may name Gama, and the run still ends with its success
  // box.
  EXPECT_FALSE(all.contains("Gama"));
}

TEST_P(WordExport, TwoThousandModelsRunThrough)
{
  const QString big = Id("G", "big");
  Group(big, "Grande", P);
  // One transaction for all 2000 rows spares a commit per row. The false returned for a failed row
  // makes the whole call fail.
  ASSERT_TRUE(SqlInTransaction(repo.query, [&] {
    for (int i = 0; i < 2000; ++i)
      if (!DbCreateModelRow(repo.query, Id("M", QStringLiteral("k%1").arg(i)), big, QStringLiteral("0"),
                            QStringLiteral("Modelo %1").arg(i, 4, 10, QLatin1Char('0')), 20, 1, QString(),
                            QStringLiteral("u"), QStringLiteral("m")))
        return false;
    return true;
  }));
  auto form = MakeForm();
  Prepare(*form, 2, big, QString(), -1);
  OnlySections(*form, {form->ckbModels, form->ckbModelHeader, form->ckbDescription});
  pictures.none = true;  // the list and the per-model queries are what is tried here
  QString last;
  int lastPosition = -1;
  // Only the last report about a model is kept; the later sections report too, but with other
  // texts.
  form->ProgressProbe = [&](const QString &text, int position) {
    if (text.contains("Escrevendo Modelo #")) {
      last = text;
      lastPosition = position;
    }
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 1);
  EXPECT_EQ(last, "   Escrevendo Modelo # 2000 / 2000");
  // In whole numbers 1999 × 50 / 2000 is 49, so the last model stands at 79. Dividing before
  // multiplying would give 30 for every model.
  EXPECT_EQ(lastPosition, 30 + 1999 * 50 / 2000);
  EXPECT_EQ(pictures.calls.size(), 2000);
  // All models share one level, so they come in the order of their names. The numbers are padded
  // to four digits, which puts Modelo 1999 last; unpadded, Modelo 999 would come after it.
  EXPECT_EQ(pictures.calls.last(), Id("M", "k1999"));
}

// Each TEST_P above runs once per backend. The function gives the instances readable names in
// place of running numbers.
INSTANTIATE_TEST_SUITE_P(Backends, WordExport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         [](const testing::TestParamInfo<Backend> &info) {
                           return info.param == Backend::Sqlite ? std::string("Sqlite") : std::string("MariaDb");
                         });

}  // namespace
