/*
 * Drives the find dialog TfrmEditFind through its public widgets and actions, over a small set of
 * projects, groups, models and objects written to a real database, once with SQLite and once with
 * MariaDB. A test sets the scope with SetScope, optionally changes filters or radio buttons, runs
 * a search, then reads the result model, labels and recorded navigation calls. Dialog, host stub
 * and data helpers share one repository, so the fixture must fill it before building the dialog
 * and destroy the dialog before the repository is torn down. The last test needs no database and
 * checks the ordering of the type list alone.
 */
#include <gtest/gtest.h>

#include <QCollator>
#include <QComboBox>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "findtestdb.h"
#include "formeditfind.h"
#include "kclasscertifyuser.h"
#include "kfindresultmodel.h"
#include "kuserviewfindfilter.h"
#include "programlocale.h"
#include "testsupport.h"

using dlgtest::Backend;

namespace {

// Plays the application behind the dialog. The two flags let a test make the connection check or
// the opening of an occurrence fail, while the sub-model lookup still runs against the real
// database.
class Host : public kFindHost {
 public:
  explicit Host(kAdoQuery &query) : query_(query) {}
  bool connectionOk = true;
  bool openResult = true;
  // Model and occurrence ids in call order. An attempt is recorded even when openResult is false,
  // so a test can tell a refused navigation from one that was never tried.
  QList<QPair<QString, QString>> opened;

  bool CheckConnection(bool) override { return connectionOk; }
  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    // The list starts with the requested model itself, so a model without sub-levels still gives a
    // one-element scope rather than an empty one. The collected groups are not used.
    QStringList groups, models{modelId};
    SqlCollectSubModels(query_, modelId, groups, models);
    return models;
  }
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) override
  {
    opened.append({modelId, occurrenceId});
    return openResult;
  }

 private:
  kAdoQuery &query_;
};

// Answers sub-level questions from a plain child-to-parent map, so a view on a model can be tested
// without the application's explorer tree.
class ModelTree : public kUserViewTree {
 public:
  QHash<QString, QString> parent;
  bool IsModelOrSublevelOf(const QString &model, const QString &view) const override
  {
    // Climbs from the model towards its root, starting with the model itself, so a model counts as
    // covered by a view on it. A missing entry gives an empty string and ends the climb. With M1a
    // mapped to M1, asking for M1a under M1 succeeds at the second step. The map must hold no
    // cycle, or the loop might not end.
    for (QString m = model; !m.isEmpty(); m = parent.value(m))
      if (m == view)
        return true;
    return false;
  }
};

// Common data for the dialog tests. P1 holds eight occurrences: three in M1, two in its sub-level
// M1a and three in M2. P2 holds one. The expected counts in the tests follow from these numbers,
// so adding an occurrence here changes many of them.
class FindDialog : public dlgtest::FindRepository {
 protected:
  void SetUp() override
  {
    FindRepository::SetUp();
    // A skip or fatal failure inside the base SetUp only leaves that function, so it has to be
    // checked here before anything is written to a repository that may not be open.
    if (IsSkipped() || HasFailure())
      return;
    // Set before the dialog exists because the tests expect Portuguese name ordering and numbers
    // such as 3.000, whatever the machine's own locale is.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    P1 = Id("D", "P1");
    P2 = Id("D", "P2");
    G1 = Id("G", "G1");
    G2 = Id("G", "G2");
    G3 = Id("G", "G3");
    M1 = Id("M", "M1");
    M1a = Id("M", "M1a");
    M2 = Id("M", "M2");
    M3 = Id("M", "M3");
    Project(P1, QStringLiteral("Projeto Um"));
    Project(P2, QStringLiteral("Projeto Dois"));
    Group(G1, QStringLiteral("Vendas"), P1);
    Group(G2, QStringLiteral("Compras"), P1);
    Group(G3, QStringLiteral("Geral"), P2);
    Model(M1, G1, QStringLiteral("Pedido"));
    Model(M1a, G1, QStringLiteral("Pedido detalhe"), M1, 2);
    Model(M2, G2, QStringLiteral("Compra"));
    Model(M3, G3, QStringLiteral("Outro"));
    Object(Id("O", "1"), G1, QStringLiteral("Aprovar pedido"), 11);
    Occurrence(Id("S", "1"), Id("O", "1"), M1);
    // The same object is placed a second time, in the sub-level. Results list occurrences, not
    // objects, so this name appears twice in P1.
    Occurrence(Id("S", "1a"), Id("O", "1"), M1a);
    Object(Id("O", "2"), G1, QStringLiteral("Receber pedido"), 11);
    Occurrence(Id("S", "2"), Id("O", "2"), M1);
    Object(Id("O", "3"), G1, QStringLiteral("Pedido recebido"), 13, 2);
    Occurrence(Id("S", "3"), Id("O", "3"), M1);
    Object(Id("O", "4"), G1, QStringLiteral("Pedido aprovado"), 13);
    Occurrence(Id("S", "4"), Id("O", "4"), M1a);
    // Owned by group G1 but placed in a model of G2. This separates the two readings of a group
    // scope: searching G2 must find it and searching G1 must not.
    Object(Id("O", "5"), G1, QStringLiteral("Análise de crédito"), 11, 0, QStringLiteral("Verificar o limite"));
    Occurrence(Id("S", "5"), Id("O", "5"), M2);
    Object(Id("O", "6"), G2, QStringLiteral("Comprar material"), 11);
    Occurrence(Id("S", "6"), Id("O", "6"), M2);
    // The quote, backslash, percent sign and underscore all have a meaning in SQL text or LIKE
    // patterns. This is also the only object of type 21.
    Object(Id("O", "7"), G2, QStringLiteral("Fornecedor's \\ 50% a_b"), 21);
    Occurrence(Id("S", "7"), Id("O", "7"), M2);
    // Repeats a name from P1 in the other project, so a search that ignored the project would show
    // three such rows instead of two.
    Object(Id("O", "8"), G3, QStringLiteral("Aprovar pedido"), 11);
    Occurrence(Id("S", "8"), Id("O", "8"), M3);
    dialog = std::make_unique<TfrmEditFind>(&repo.query, &dlgtest::DefaultMethodology(), &host);
  }
  void TearDown() override
  {
    // The pointer is null when SetUp returned early. Otherwise the dialog must go before the base
    // TearDown, because it was given a pointer to the repository's query.
    if (dialog)
      dialog->hide();
    dialog.reset();
    FindRepository::TearDown();
  }

  QString Id(const char *kind, const char *name) const
  {
    return FindRepository::Id(QLatin1String(kind), QLatin1String(name));
  }
  // Collects the name column from top to bottom. Result rows and columns are addressed as
  // Cell(column, row) with rows counted from 1, and mid(2) drops the two spaces that pad each
  // text. Filler rows are left out because the loop stops at ResultCount.
  QStringList Names() const
  {
    QStringList n;
    for (int r = 1; r <= dialog->ResultCount(); ++r)
      n << dialog->Results()->Cell(1, r).mid(2);
    return n;
  }
  // The search runs inside trigger(), so results can be read as soon as this returns. A disabled
  // action ignores trigger(), which would leave the earlier results in place.
  void Search(const QString &text)
  {
    dialog->edtFilterText->setText(text);
    dialog->actFind->trigger();
  }
  // Picks the type by its displayed name, since the position of a code depends on which types
  // occur in the current scope. The type must be listed: findText gives -1 for an unknown name,
  // and that clears the selection. The change handler is then called directly.
  void SelectType(int code)
  {
    const QString name = dlgtest::DefaultMethodology().GetObjectTypeName(std::uint8_t(code), true);
    dialog->cboObjType->setCurrentIndex(dialog->cboObjType->findText(name));
    dialog->cboObjTypeChange();
  }

  QString P1, P2, G1, G2, G3, M1, M1a, M2, M3;
  // Declared before the dialog, which keeps a pointer to it, so that member destruction also
  // removes the dialog first.
  Host host{repo.query};
  std::unique_ptr<TfrmEditFind> dialog;
};

}  // namespace

TEST_P(FindDialog, FirstOpeningSearchesTheWholeProject)
{
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  zorvtest::ShowForTest(*dialog);
  EXPECT_TRUE(dialog->rdbDatabase->isChecked());
  EXPECT_TRUE(dialog->rdbDatabase->isEnabled());
  EXPECT_FALSE(dialog->rdbGroup->isEnabled());
  EXPECT_FALSE(dialog->rdbModelList->isEnabled());
  EXPECT_FALSE(dialog->rdbModelSingle->isEnabled());
  EXPECT_EQ(dialog->edtScope->toPlainText(), QStringLiteral("Projeto Um"));
  EXPECT_TRUE(dialog->edtFilterText->text().isEmpty());
  EXPECT_EQ(dialog->cboTextPosition->currentText(), QStringLiteral("Nome do objeto contém texto"));
  EXPECT_EQ(dialog->cboObjStatus->currentText(), QStringLiteral("Todos os status"));
  EXPECT_EQ(dialog->cboObjType->currentText(), QStringLiteral("Todos os tipos de objetos"));
  EXPECT_EQ(dialog->cboObjType->count(), 4);  // all types, 11, 13, 21
  // The grid is padded with empty rows up to 20, so rowCount does not tell how many hits there
  // are. ResultCount does.
  EXPECT_EQ(dialog->Results()->rowCount(), 20);
  EXPECT_TRUE(dialog->Results()->Cell(1, 1).isEmpty());
  EXPECT_TRUE(dialog->pnlQuantResults->isHidden());
  EXPECT_FALSE(dialog->actNavigate->isEnabled());
  EXPECT_TRUE(dialog->lblFormTitle->text().startsWith(QStringLiteral("   L O C A L I Z A R")));
}

TEST_P(FindDialog, SearchByTextFillsRowsSortedByNameWithTheMark)
{
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  zorvtest::ShowForTest(*dialog);
  Search(QStringLiteral("pedido"));
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Aprovar pedido"), QStringLiteral("Aprovar pedido"),
                                  QStringLiteral("Pedido aprovado"), QStringLiteral("Pedido recebido"),
                                  QStringLiteral("Receber pedido")}));
  // Both rows carry the same object name, so the model name decides their order: "Pedido" comes
  // before "Pedido detalhe".
  EXPECT_EQ(dialog->Results()->Cell(3, 1), QStringLiteral("  Pedido"));
  EXPECT_EQ(dialog->Results()->Cell(3, 2), QStringLiteral("  Pedido detalhe"));
  EXPECT_EQ(dialog->Results()->Cell(0, 5), QStringLiteral("5"));
  EXPECT_EQ(dialog->Results()->rowCount(), 20);
  EXPECT_TRUE(dialog->Results()->Cell(1, 6).isEmpty());
  EXPECT_EQ(dialog->pnlQuantResults->text(), QStringLiteral("5"));
  EXPECT_FALSE(dialog->pnlQuantResults->isHidden());
  EXPECT_TRUE(dialog->actNavigate->isEnabled());
  EXPECT_FALSE(dialog->pnlSorterAsc->isHidden());
  EXPECT_TRUE(dialog->pnlSorterDesc->isHidden());
  const QTableView *g = dialog->grdResults;
  // QRect::right() is the last pixel inside the rectangle, hence the +1 to get the outer edge. The
  // arrow must end at the right edge of the sorted column, counting one pixel for each gap between
  // columns and one more.
  EXPECT_EQ(dialog->pnlSorterAsc->geometry().right() + 1,
            g->x() + g->columnWidth(0) + g->columnWidth(1) + 1 + 1);
  EXPECT_EQ(dialog->grdResults->currentIndex().row(), 0);

  // Filters: status, type and the description.
  dialog->cboObjStatus->setCurrentIndex(2);
  // Only "Pedido recebido" was stored with status 2, so the five hits shrink to one.
  Search(QStringLiteral("pedido"));
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Pedido recebido")});
  dialog->cboObjStatus->setCurrentIndex(0);
  SelectType(11);
  // An empty text does not restrict the search. Type 11 alone leaves five of the eight
  // occurrences, including both placements of "Aprovar pedido".
  Search(QString());
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Análise de crédito"), QStringLiteral("Aprovar pedido"),
                                  QStringLiteral("Aprovar pedido"), QStringLiteral("Comprar material"),
                                  QStringLiteral("Receber pedido")}));
  dialog->cboTextPosition->setCurrentIndex(3);
  // Position 3 looks in the description. The word occurs only in "Verificar o limite", and the
  // upper case shows that matching ignores case.
  Search(QStringLiteral("LIMITE"));
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Análise de crédito")});
  // No hits.
  dialog->cboTextPosition->setCurrentIndex(0);
  Search(QStringLiteral("inexistente"));
  EXPECT_EQ(dialog->ResultCount(), 0);
  EXPECT_EQ(dialog->pnlQuantResults->text(), QStringLiteral("-"));
  EXPECT_TRUE(dialog->pnlSorterAsc->isHidden());
  EXPECT_FALSE(dialog->actNavigate->isEnabled());
  EXPECT_EQ(dialog->Results()->rowCount(), 20);
  EXPECT_FALSE(dlgtest::SaveScreenshot(*dialog, QStringLiteral("find_objects_none")).isEmpty());
}

TEST_P(FindDialog, HeaderClicksFlipTheDirectionOrChangeTheColumn)
{
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  Search(QStringLiteral("pedido"));
  // Column 1 is already the sort column, so the first click reverses it. Clicking another column
  // instead starts ascending again.
  dialog->ClickHeader(1);
  EXPECT_FALSE(dialog->SortAscending());
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Receber pedido"), QStringLiteral("Pedido recebido"),
                                  QStringLiteral("Pedido aprovado"), QStringLiteral("Aprovar pedido"),
                                  QStringLiteral("Aprovar pedido")}));
  EXPECT_EQ(dialog->Results()->Cell(3, 4), QStringLiteral("  Pedido"));  // further keys stay ascending
  // The dialog is never shown in this test. isHidden() reads the panel's own state, whereas
  // isVisible() would be false for every child of an unshown window.
  EXPECT_FALSE(dialog->pnlSorterDesc->isHidden());
  EXPECT_TRUE(dialog->pnlSorterAsc->isHidden());
  dialog->ClickHeader(1);
  EXPECT_TRUE(dialog->SortAscending());
  EXPECT_EQ(Names().first(), QStringLiteral("Aprovar pedido"));
  dialog->ClickHeader(2);
  EXPECT_EQ(dialog->SortColumn(), 2);
  EXPECT_TRUE(dialog->SortAscending());
  const QString t11 = dlgtest::DefaultMethodology().GetObjectTypeName(11, true);
  const QString t13 = dlgtest::DefaultMethodology().GetObjectTypeName(13, true);
  // The type names come from the methodology, so the expected first one is worked out with the
  // same locale rules instead of being written down.
  QCollator c(ProgramLocale());
  const QString first = c.compare(t11, t13) < 0 ? t11 : t13;
  EXPECT_EQ(dialog->Results()->Cell(2, 1), QStringLiteral("  ") + first);
  const QTableView *g = dialog->grdResults;
  // Same rule as for column 1, now with three columns and therefore two gaps: 2 + 1 instead of 1 +
  // 1.
  EXPECT_EQ(dialog->pnlSorterAsc->geometry().right() + 1,
            g->x() + g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2) + 2 + 1);
  // The number column does nothing.
  dialog->ClickHeader(0);
  EXPECT_EQ(dialog->SortColumn(), 2);
}

TEST_P(FindDialog, DoubleClickNavigatesAndClosesOnlyWhenTheOccurrenceOpened)
{
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  zorvtest::ShowForTest(*dialog);
  Search(QStringLiteral("pedido"));
  host.openResult = false;
  // Model indexes count from 0, so row 1 here is the second result, the placement of "Aprovar
  // pedido" in M1a. SelectResultRow below counts from 1.
  const QModelIndex second = dialog->Results()->index(1, 1);
  dialog->grdResults->setCurrentIndex(second);
  Q_EMIT dialog->grdResults->doubleClicked(second);
  ASSERT_EQ(host.opened.size(), 1);
  EXPECT_EQ(host.opened[0], qMakePair(M1a, Id("S", "1a")));
  EXPECT_TRUE(dialog->isVisible());
  host.openResult = true;
  // The fifth result is "Receber pedido" in M1. F3 takes the same route as the double click, and
  // this time the host accepts, so the dialog closes.
  dialog->SelectResultRow(5);
  zorvtest::SendKey(*dialog, Qt::Key_F3);
  ASSERT_EQ(host.opened.size(), 2);
  EXPECT_EQ(host.opened[1], qMakePair(M1, Id("S", "2")));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // An empty row below the results does nothing.
  dialog->SelectResultRow(9);
  dialog->actNavigate->trigger();
  EXPECT_EQ(host.opened.size(), 2);
}

TEST_P(FindDialog, ReopeningOnTheSameProjectKeepsResultsFiltersAndScope)
{
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  Search(QStringLiteral("pedido"));
  ASSERT_EQ(dialog->ResultCount(), 5);
  // The project is unchanged, so the new group and model only make their scope buttons available.
  // The old results, text and whole-project scope stay until the user picks another scope.
  ASSERT_TRUE(dialog->SetScope(P1, G2, M2, 0));
  zorvtest::ShowForTest(*dialog);
  EXPECT_EQ(dialog->ResultCount(), 5);
  EXPECT_EQ(dialog->edtFilterText->text(), QStringLiteral("pedido"));
  EXPECT_EQ(dialog->edtScope->toPlainText(), QStringLiteral("Projeto Um"));
  EXPECT_TRUE(dialog->rdbDatabase->isChecked());
  EXPECT_TRUE(dialog->rdbModelSingle->isEnabled());
  dialog->rdbModelSingle->click();
  EXPECT_EQ(dialog->edtScope->toPlainText(), QStringLiteral("Compra"));
  // Choosing another scope empties the list at once, since the old rows no longer match the scope
  // shown. A new search has to be started by hand.
  EXPECT_EQ(dialog->ResultCount(), 0);
  Search(QString());
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Análise de crédito"), QStringLiteral("Comprar material"),
                                  QStringLiteral("Fornecedor's \\ 50% a_b")}));
  dialog->rdbGroup->click();
  Search(QString());
  EXPECT_EQ(dialog->ResultCount(), 3);
}

TEST_P(FindDialog, ModelWithSublevelsAndSingleModelScopes)
{
  ASSERT_TRUE(dialog->SetScope(P1, G1, M1, 0));
  dialog->rdbModelList->click();
  EXPECT_EQ(dialog->SelectedScope(), 4);
  Search(QString());
  // Three occurrences in M1 plus two in M1a. The single-model scope below drops the latter two.
  EXPECT_EQ(dialog->ResultCount(), 5);  // M1 and its sub-level
  // The "all types" entry plus 11 and 13. Type 21 occurs only in M2 and is therefore not offered.
  EXPECT_EQ(dialog->cboObjType->count(), 3);
  dialog->rdbModelSingle->click();
  Search(QString());
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Aprovar pedido"), QStringLiteral("Pedido recebido"),
                                  QStringLiteral("Receber pedido")}));
  dialog->rdbGroup->click();
  Search(QString());
  EXPECT_EQ(dialog->ResultCount(), 5);  // occurrences in the group's models
}

TEST_P(FindDialog, ReopeningOnAnotherProjectResetsButKeepsATypeOfTheSameName)
{
  ASSERT_TRUE(dialog->SetScope(P1, G1, M1, 0));
  dialog->rdbModelSingle->click();
  SelectType(13);
  Search(QStringLiteral("pedido"));
  // Within M1 alone, "Pedido recebido" is the only type 13 object. "Pedido aprovado" has that type
  // too but sits in the sub-level.
  ASSERT_EQ(dialog->ResultCount(), 1);
  ASSERT_TRUE(dialog->SetScope(P2, QString(), QString(), -10));
  EXPECT_TRUE(dialog->edtFilterText->text().isEmpty());
  EXPECT_EQ(dialog->ResultCount(), 0);
  EXPECT_TRUE(dialog->rdbDatabase->isChecked());
  EXPECT_EQ(dialog->edtScope->toPlainText(), QStringLiteral("Projeto Dois"));
  EXPECT_EQ(dialog->cboObjType->currentIndex(), 0);  // P2 has no type 13
  EXPECT_FALSE(dialog->actNavigate->isEnabled());

  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  SelectType(11);
  // Type 11 exists in both projects, so the selection survives the reset that clears the text and
  // the results.
  ASSERT_TRUE(dialog->SetScope(P2, QString(), QString(), -10));
  EXPECT_EQ(dialog->cboObjType->currentText(), dlgtest::DefaultMethodology().GetObjectTypeName(11, true));
  EXPECT_EQ(dialog->GetSelectedType(), 11);
  Search(QString());
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Aprovar pedido")});
}

TEST_P(FindDialog, ASelectionWithoutAModelFallsBackToTheWholeProject)
{
  ASSERT_TRUE(dialog->SetScope(P1, G1, M1, 0));
  dialog->rdbModelSingle->click();
  Search(QString());
  ASSERT_GT(dialog->ResultCount(), 0);
  ASSERT_TRUE(dialog->SetScope(P1, G1, QString(), -1));
  EXPECT_FALSE(dialog->rdbModelSingle->isEnabled());
  EXPECT_FALSE(dialog->rdbModelList->isEnabled());
  EXPECT_TRUE(dialog->rdbGroup->isEnabled());
  // SetScope disables the button but leaves it checked. The fallback happens only when the dialog
  // is shown, so the state between the two calls is an unavailable scope that is still selected.
  EXPECT_TRUE(dialog->rdbModelSingle->isChecked());
  zorvtest::ShowForTest(*dialog);
  EXPECT_TRUE(dialog->rdbDatabase->isChecked());
  EXPECT_EQ(dialog->SelectedScope(), 1);
  EXPECT_EQ(dialog->ResultCount(), 0);
  EXPECT_EQ(dialog->edtScope->toPlainText(), QStringLiteral("Projeto Um"));
}

TEST_P(FindDialog, NamesAreOrderedAlikeOnEveryDatabase)
{
  const QString g = Id("G", "order");
  const QString m = Id("M", "order");
  Group(g, QStringLiteral("Ordem"), P1);
  Model(m, g, QStringLiteral("Ordem"));
  int i = 0;
  // Inserted out of order, with mixed case and accents. A byte-wise sort would put "Zebra" before
  // "abacaxi" and the accented names last, and database collations may differ from each other.
  for (const char *name : {"Zebra", "ábaco", "Abacate", "zé", "Árvore", "abacaxi"}) {
    const QString o = Id("O", QByteArray("ord").append(QByteArray::number(i)).constData());
    Object(o, g, QString::fromUtf8(name), 11);
    // The counter advances only here, so an object and its occurrence share the same number.
    Occurrence(Id("S", QByteArray("ord").append(QByteArray::number(i++)).constData()), o, m);
  }
  ASSERT_TRUE(dialog->SetScope(P1, g, m, 0));
  dialog->rdbModelSingle->click();
  Search(QString());
  // Case and accents do not separate the names: "Abacate" precedes "abacaxi" because t comes
  // before x, and "zé" precedes "Zebra" as the shorter of two equal beginnings.
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Abacate"), QStringLiteral("abacaxi"), QStringLiteral("ábaco"),
                                  QStringLiteral("Árvore"), QStringLiteral("zé"), QStringLiteral("Zebra")}));
}

TEST_P(FindDialog, HostileTextsAreFoundExactlyAndNeverChangeTheStatement)
{
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  Search(QStringLiteral("comprar"));
  // A copy, because each later search replaces the dialog's last statement. Statement and bound
  // values must stay equal for every text below, which means the text is matched on the fetched
  // rows and never reaches the database.
  const kFindStatement reference = dialog->LastStatement();
  struct Case {
    const char *text;
    int hits;
  };
  // A text made only of punctuation does not restrict the search and returns all eight occurrences
  // of P1. Once letters or digits are present they must match, so the two SQL fragments find
  // nothing.
  const Case cases[] = {{"fornecedor's", 1}, {"'", 8}, {"%", 8}, {"_", 8}, {"\\", 8},
                        {"50% a_b", 1},      {"s \\ 50", 1}, {"x' OR '1'='1", 0}, {"'; DROP TABLE dbObject; --", 0}};
  for (const Case &c : cases) {
    Search(QString::fromUtf8(c.text));
    EXPECT_EQ(dialog->ResultCount(), c.hits) << c.text;
    EXPECT_EQ(dialog->LastStatement().Sql, reference.Sql) << c.text;
    EXPECT_EQ(dialog->LastStatement().Values, reference.Values) << c.text;
  }
  Search(QStringLiteral("50%"));
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Fornecedor's \\ 50% a_b")});
  // A project id with quotes and a backslash is found exactly.
  const QString odd = QStringLiteral("D{it's \\ odd-") + suffix + QLatin1Char('}');
  const QString g = Id("G", "odd");
  const QString m = Id("M", "odd");
  // This id is written as it is, without the Id helper, so its quote and backslash reach the
  // statements that look up the project and its contents.
  Project(odd, QStringLiteral("Projeto 'estranho' \\"));
  Group(g, QStringLiteral("G"), odd);
  Model(m, g, QStringLiteral("M"));
  Object(Id("O", "odd"), g, QStringLiteral("Único"), 11);
  Occurrence(Id("S", "odd"), Id("O", "odd"), m);
  ASSERT_TRUE(dialog->SetScope(odd, QString(), QString(), -10));
  EXPECT_EQ(dialog->edtScope->toPlainText(), QStringLiteral("Projeto 'estranho' \\"));
  Search(QString());
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Único")});
}

TEST_P(FindDialog, UserViewsLeaveOutModelsTheExplorerWouldNotList)
{
  kClassCertifyUser user;
  user.LoggedIn = true;
  user.Profile = QStringLiteral("Guest");
  kClassUserRights groupView;
  groupView.Loaded = true;
  groupView.IsGroupView = true;
  groupView.DatabaseID = P1;
  groupView.GroupID = G2;
  user.Views = {groupView};
  kUserViewFindFilter filter(user);
  // The filter was built on user, and the changes made to user further down are expected to take
  // effect without setting the filter again.
  dialog->SetModelFilter(&filter);
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  EXPECT_EQ(dialog->cboObjType->count(), 3);  // 11 and 21 occur in G2's model; 13 does not
  EXPECT_EQ(std::count(dialog->TypeCodes().begin(), dialog->TypeCodes().end(), 13), 0);
  Search(QString());
  EXPECT_EQ(Names(), QStringList({QStringLiteral("Análise de crédito"), QStringLiteral("Comprar material"),
                                  QStringLiteral("Fornecedor's \\ 50% a_b")}));

  // A view on a model covers its sub-levels.
  ModelTree tree;
  // Without this entry M1a would count as unrelated to M1, and its two "pedido" occurrences would
  // be missing from the five expected below.
  tree.parent.insert(M1a, M1);
  user.SetViewTree(&tree);
  kClassUserRights modelView;
  modelView.Loaded = true;
  modelView.IsModelView = true;
  modelView.DatabaseID = P1;
  modelView.GroupID = G1;
  modelView.ModelID = M1;
  user.Views = {modelView};
  // The button is already checked, but click() still emits its signal, and that makes the dialog
  // rebuild the type list for the changed views.
  dialog->rdbDatabase->click();
  Search(QStringLiteral("pedido"));
  EXPECT_EQ(dialog->ResultCount(), 5);
  Search(QStringLiteral("analise"));
  // The only object with this word is placed in M2, which the view on M1 does not cover.
  EXPECT_EQ(dialog->ResultCount(), 0);

  // The right to see every project lists everything; nobody signed in, nothing.
  user.Right40 = true;
  Search(QString());
  EXPECT_EQ(dialog->ResultCount(), 8);
  user.Right40 = false;
  user.LoggedIn = false;
  dialog->rdbDatabase->click();
  // Only the "all types" entry is left, because no model passes the filter.
  EXPECT_EQ(dialog->cboObjType->count(), 1);
  Search(QString());
  EXPECT_EQ(dialog->ResultCount(), 0);
}

TEST_P(FindDialog, ExactlyTheLimitOfHitsEndsWithTheLocaleFormattedWarning)
{
  const QString g = Id("G", "big");
  const QString m = Id("M", "big");
  Group(g, QStringLiteral("Grande"), P1);
  Model(m, g, QStringLiteral("Grande"));
  // Exactly as many objects as the list can show. The warning is therefore expected on reaching
  // the limit, not only on going beyond it.
  ManyObjects(3000, g, m, QStringLiteral("Item"));
  ASSERT_TRUE(dialog->SetScope(P1, g, m, 0));
  dialog->rdbModelSingle->click();
  Search(QString());
  EXPECT_EQ(dialog->ResultCount(), 3000);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_EQ(zorvtest::MessageLog().last().text,
            QStringLiteral("LIMITAÇÃO DO SISTEMA\r\n \r\nQuantidade de resultados muito grande\r\n \r\nFavor refinar os "
                           "critérios de busca\r\n \r\nQuantidade de resultados apresentados: 3.000"));
  EXPECT_EQ(dialog->pnlQuantResults->text(), QStringLiteral("3.000"));
  EXPECT_EQ(dialog->Results()->Cell(0, 3000), QStringLiteral("3.000"));
  dialog->SelectResultRow(3000);
  dialog->actNavigate->trigger();
  ASSERT_EQ(host.opened.size(), 1);
  // The generated names count from 0, so row 3000 is item 02999. Opening it shows that the last
  // row is complete and usable.
  EXPECT_EQ(host.opened[0], qMakePair(m, Id("S", "Item02999")));
  // Messages pile up in the log, so it is emptied to prove that the next, smaller search adds
  // none. The text matches 02990 to 02999, which makes ten hits.
  zorvtest::MessageLog().clear();
  Search(QStringLiteral("item 0299"));
  EXPECT_EQ(dialog->ResultCount(), 10);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST_P(FindDialog, AbortStopsALongScanAndEnterDoesNotStartAnother)
{
  const QString g = Id("G", "long");
  const QString m = Id("M", "long");
  Group(g, QStringLiteral("Longo"), P1);
  Model(m, g, QStringLiteral("Longo"));
  // Long enough to be interrupted part way, yet below the 3000 limit, so the final full search can
  // return every row.
  ManyObjects(1200, g, m, QStringLiteral("Linha"));
  ASSERT_TRUE(dialog->SetScope(P1, g, m, 0));
  zorvtest::ShowForTest(*dialog);
  dialog->rdbModelSingle->click();
  // They start as false so that the test fails if the timer never fires during the scan.
  bool abortShown = false, findHidden = false, busy = false, closeDisabled = false;
  // A zero timer runs at the next event processing, which has to happen inside the search started
  // below. Enter, Escape and a header click are tried first and must have no effect while the scan
  // runs. Only then is it aborted.
  QTimer::singleShot(0, dialog.get(), [&] {
    abortShown = !dialog->btnAbort->isHidden();
    findHidden = dialog->btnFind->isHidden();
    busy = dialog->Searching() && !dialog->barExecution->isHidden();
    closeDisabled = !dialog->actClose->isEnabled() && !dialog->actNavigate->isEnabled();
    dialog->edtFilterText->setFocus();
    zorvtest::SendKey(*dialog, Qt::Key_Return);
    zorvtest::SendKey(*dialog, Qt::Key_Escape);
    dialog->ClickHeader(1);
    dialog->actAbort->trigger();
  });
  dialog->actFind->trigger();
  EXPECT_TRUE(abortShown);
  EXPECT_TRUE(findHidden);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(closeDisabled);
  EXPECT_TRUE(dialog->isVisible());
  // Rows found before the abort remain listed, so the count lies strictly between none and all.
  EXPECT_GT(dialog->ResultCount(), 0);
  EXPECT_LT(dialog->ResultCount(), 1200);
  EXPECT_TRUE(dialog->SortAscending());
  EXPECT_TRUE(dialog->btnAbort->isHidden());
  EXPECT_FALSE(dialog->btnFind->isHidden());
  EXPECT_TRUE(dialog->barExecution->isHidden());
  dialog->actFind->trigger();
  EXPECT_EQ(dialog->ResultCount(), 1200);
}

TEST_P(FindDialog, ALostConnectionIsToldAndNothingBreaks)
{
  host.connectionOk = false;
  EXPECT_FALSE(dialog->SetScope(P1, QString(), QString(), -10));
  host.connectionOk = true;
  ASSERT_TRUE(dialog->SetScope(P1, QString(), QString(), -10));
  Search(QStringLiteral("pedido"));
  ASSERT_EQ(dialog->ResultCount(), 5);
  // The host still reports a good connection, so the search passes that check and fails in the
  // database call itself. The five earlier rows must not stay on screen as if they were its
  // result.
  repo.connection.Close();
  zorvtest::MessageLog().clear();
  Search(QStringLiteral("pedido"));
  EXPECT_EQ(dialog->ResultCount(), 0);
  EXPECT_EQ(dialog->pnlQuantResults->text(), QStringLiteral("-"));
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.startsWith(QStringLiteral("FALHA NA LOCALIZAÇÃO")));
  EXPECT_TRUE(dialog->actFind->isEnabled());
}

TEST_P(FindDialog, NoScopeIsReportedAsABuildError)
{
  // An empty project is accepted here and leaves no scope available. The problem shows only when a
  // search tries to build its statement, and the find action must be usable again afterwards.
  ASSERT_TRUE(dialog->SetScope(QString(), QString(), QString(), -10));
  EXPECT_FALSE(dialog->rdbDatabase->isEnabled());
  Search(QStringLiteral("x"));
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().text, QStringLiteral("Error on build SQL statement"));
  EXPECT_TRUE(dialog->actFind->isEnabled());
}

TEST_P(FindDialog, ScreenshotOfResults)
{
  ASSERT_TRUE(dialog->SetScope(P1, G1, M1, 0));
  SkinDialogColors colors;
  const QColor base(170, 190, 215);
  const int shifts[8] = {-100, -15, -45, -30, -10, -70, -35, 10};
  for (int i = 0; i < 8; ++i)
    colors[size_t(i)] = QColor(std::clamp(base.red() + shifts[i], 5, 250), std::clamp(base.green() + shifts[i], 5, 250),
                               std::clamp(base.blue() + shifts[i], 5, 250));
  colors[8] = Qt::white;
  colors[9] = QColor(230, 230, 230);
  dialog->ApplySkinColors(colors);
  zorvtest::ShowForTest(*dialog);
  Search(QStringLiteral("pedido"));
  ASSERT_EQ(dialog->ResultCount(), 5);
  if (GetParam() == Backend::Sqlite) {
    EXPECT_FALSE(dlgtest::SaveScreenshot(*dialog, QStringLiteral("find_objects_results")).isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, FindDialog, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

// Checks the sort on its own with pairs of code and name. Codes 11 and 16 have names that differ
// only in case, so the lower code goes first.
TEST(FindTypeList, OrderFollowsTheSearchKeyThenTheCodeAndGrows)
{
  const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
  const auto codes = SortObjectTypeList({{170, QStringLiteral("Evento intermediário")},
                                         {13, QStringLiteral("Evento")},
                                         {232, QStringLiteral("Processo2")},
                                         {10, QStringLiteral("Processo")},
                                         {11, QStringLiteral("atividade")},
                                         {16, QStringLiteral("Atividade")},
                                         {5, QStringLiteral("Ação")}},
                                        pt);
  // A name that begins another one does not always precede it: 170 comes before 13, yet 10 comes
  // before 232. Plain locale comparison would not give this order.
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{5, 11, 16, 170, 13, 10, 232}));
  QList<QPair<int, QString>> many;
  for (int i = 0; i < 300; ++i)
    many.append({i % 256, QStringLiteral("Tipo %1").arg(i, 3, 10, QLatin1Char('0'))});
  // Taking i modulo 256 repeats the codes 0 to 43, while the names stay distinct. All 300 entries
  // must come back, so equal codes are not merged and the list is not capped at 256.
  EXPECT_EQ(SortObjectTypeList(many, pt).size(), 300u);
}
