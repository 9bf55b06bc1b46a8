/*
 * Drives TfrmAnalyseSemantic, the dialog that checks a model against a set of semantic rules, with
 * hand-built fake models. A test puts its model into the host; activating the dialog then lays out
 * the rows that apply to the model's type and level and runs the rules. Results are read from the
 * rows, the message line, the objects selected in the model and the shared message log. Rules are
 * addressed by fixed index from 0, while the caption of a row depends on its position among those
 * shown.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <QMouseEvent>
#include <QToolButton>

#include "dialogstestsupport.h"
#include "formanalysesemantic.h"
#include "testsupport.h"

using dlgtest::FakeModel;

namespace {

// Stands in for the application around the dialog. A test changes the current model simply by
// setting the pointer.
class SemanticHost : public kSemanticHost {
 public:
  // Borrowed from the test body, never deleted here; null means that no model is open.
  kSemanticModel *model = nullptr;
  kSemanticModel *CurrentModel() override { return model; }
  const kClassMethodology *Methodology() override { return &dlgtest::DefaultMethodology(); }
};

class SemanticDialog : public testing::Test {
 protected:
  // The log is shared by all tests, so leftovers would satisfy the checks for its last message.
  void SetUp() override { zorvtest::MessageLog().clear(); }
  void TearDown() override { dialog.hide(); }

  // Shown rows: (number caption, rule index) from top to bottom.
  QList<QPair<QString, int>> ShownRows() const
  {
    QList<QPair<QString, int>> rows;
    // Asks isHidden and not isVisible, because most tests never show the dialog and then no child
    // counts as visible, even in a row that applies.
    for (int i = 0; i < kSemanticRuleCount; ++i)
      if (!dialog.Rule(i).NumberPanel->isHidden())
        rows.append({dialog.Rule(i).NumberPanel->text(), i});
    // Sorted by position on screen, so the captions are checked against what a user would see and
    // not against the rule index.
    std::sort(rows.begin(), rows.end(), [this](const auto &a, const auto &b) {
      return dialog.Rule(a.second).NumberPanel->y() < dialog.Rule(b.second).NumberPanel->y();
    });
    return rows;
  }
  // Activates the dialog directly, which lays out and runs the rules without a window on screen. A
  // null model is allowed.
  void Open(FakeModel *model)
  {
    host.model = model;
    dialog.FormActivate();
  }
  // Sends both events synchronously, so whatever the click causes has happened on return. The
  // release reports no buttons held, as Qt does once the last one is up.
  static void Click(QWidget *w)
  {
    const QPointF p(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
  }

  // Must stay above the dialog, which takes its address: members are built in this order and
  // destroyed in reverse, so the host outlives the dialog.
  SemanticHost host;
  TfrmAnalyseSemantic dialog{&host};
};

}  // namespace

TEST_F(SemanticDialog, RowsAreNumberedWithoutGapsAndTheBlockKeepsItsMinimumHeight)
{
  // The rules are listed in the order of their rows, from top to bottom.
  struct Case {
    int type, level;
    QList<int> rules;
    int blockHeight;
  };
  // A block needs 9 above, 39 per row and 11 below. Six rows give 254 and two give 98, both raised
  // to the minimum of 256; seven give 293 and eight 332, which stand as they are.
  const Case cases[] = {
      {150, 1, {1, 2, 3, 4, 6, 7}, 256},
      {30, 1, {6, 7}, 256},
      {20, 2, {0, 1, 2, 3, 4, 5, 6, 7}, 9 + 8 * 39 + 11},
      {20, 1, {1, 2, 3, 4, 5, 6, 7}, 9 + 7 * 39 + 11},
  };
  // The dialog is kept across the cases, so rows shown for one model must disappear or move for
  // the next.
  for (const Case &c : cases) {
    FakeModel model(std::uint8_t(c.type), c.level);
    Open(&model);
    const auto rows = ShownRows();
    // Stops here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(rows.size(), c.rules.size()) << c.type;
    for (int i = 0; i < rows.size(); ++i) {
      // Numbered by position: for type 30 the rule with index 6 is captioned R1.
      EXPECT_EQ(rows[i].first, QStringLiteral("R%1").arg(i + 1));
      EXPECT_EQ(rows[i].second, c.rules[i]);
      // The third row, for example, starts at 9 + 39 * 2 = 87, with its button at 89.
      EXPECT_EQ(dialog.Rule(rows[i].second).NumberPanel->y(), 9 + 39 * i);
      EXPECT_EQ(dialog.Rule(rows[i].second).InfoButton->y(), 9 + 39 * i + 2);
    }
    EXPECT_EQ(dialog.pnlBlock_1->height(), c.blockHeight) << c.type;
    EXPECT_EQ(dialog.pnlBlock_1->y(), 56);
    // With the minimum block this comes to 56 + 256 + 11 + 28 + 12 + 1 = 364.
    EXPECT_EQ(dialog.height(), 56 + c.blockHeight + 11 + 28 + 2 * 6 + 1) << c.type;
    // Hidden rows must be given their text as well; a description left from the case before would
    // show up here.
    for (int i = 0; i < kSemanticRuleCount; ++i) {
      if (!c.rules.contains(i)) {
        EXPECT_EQ(dialog.Rule(i).DescriptionPanel->text(), QStringLiteral("Não aplicável"));
      }
    }
  }
}

TEST_F(SemanticDialog, DescriptionsAndInformationFollowTheModelFamily)
{
  FakeModel epc(20, 1);
  Open(&epc);
  EXPECT_EQ(dialog.Rule(3).DescriptionPanel->text(), QStringLiteral("   Relacionamentos por regra"));
  EXPECT_EQ(dialog.Rule(4).DescriptionPanel->text(), QStringLiteral("   Evento antes de abertura de regra"));
  EXPECT_TRUE(dialog.Rule(4).InfoButton->toolTip().startsWith(QStringLiteral("Um objeto do tipo Evento")));
  // The same two rows are read again in the same dialog, so the texts have to be replaced on
  // activation.
  FakeModel bpmn(150, 1);
  Open(&bpmn);
  EXPECT_EQ(dialog.Rule(3).DescriptionPanel->text(), QStringLiteral("   Relacionamentos de operador lógico"));
  EXPECT_EQ(dialog.Rule(4).DescriptionPanel->text(), QStringLiteral("   Saídas de operador lógico OR e XOR"));
  EXPECT_TRUE(dialog.Rule(4).InfoButton->toolTip().startsWith(QStringLiteral("Para operadores lógicos")));
  EXPECT_TRUE(dialog.Rule(2).InfoButton->toolTip().contains(QStringLiteral("evento inicial")));

  // The click must show the very text of the tooltip, as an information message.
  Click(dialog.Rule(4).InfoButton);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Info);
  EXPECT_EQ(zorvtest::MessageLog().last().text, dialog.Rule(4).InfoButton->toolTip());
}

TEST_F(SemanticDialog, RunStopsAtTheFirstFailingRule)
{
  FakeModel model(20, 1);
  // The line break is there to show that the message line puts the name on one line.
  comTObj *a = model.Obj(11, QStringLiteral("Aprovar\r\npedido"));
  comTObj *b = model.Obj(11, QStringLiteral("B"));
  comTObj *c = model.Obj(11, QStringLiteral("C"));
  // Name and third argument are equal, a fault rule 6 reports elsewhere. That d stays unselected
  // shows that the run ended earlier.
  comTObj *d = model.Obj(11, QStringLiteral("Atividade"), QStringLiteral("Atividade"));
  // Only a, with two connections out, and c, with two in, break the rule. b has one each way and d
  // just one in, so the count is 2.
  model.Cxn(a, b);
  model.Cxn(a, c);  // A: two out
  model.Cxn(b, c);  // C: two in
  model.Cxn(c, d);
  Open(&model);
  EXPECT_EQ(dialog.RowState(1), TfrmAnalyseSemantic::StateErrors);
  EXPECT_EQ(dialog.Rule(1).ResultPanel->text(), QStringLiteral("2 Erros"));
  EXPECT_EQ(dialog.MessageText(), QStringLiteral("    2 Erros: Aprovar pedido, C"));
  EXPECT_EQ(dialog.Rule(1).ResultPanel->toolTip(),
            QStringLiteral("Para identificar os locais nos quais a regra foi violada, \r\n localize no modelo os objetos "
                           "selecionados"));
  // Begins after the failing rule; the row at index 0 does not apply at level 1.
  for (int i = 2; i < kSemanticRuleCount; ++i) {
    EXPECT_EQ(dialog.Rule(i).ResultPanel->text(), QStringLiteral("Não verificada")) << i;
    EXPECT_EQ(dialog.RowState(i), TfrmAnalyseSemantic::StateNotVerified);
  }
  // The offenders are selected in the model itself, which is what the tooltip tells the user to
  // look for.
  EXPECT_TRUE(a->cSelected);
  EXPECT_TRUE(c->cSelected);
  EXPECT_FALSE(b->cSelected);
  EXPECT_FALSE(d->cSelected);  // R7 did not run
  // The records keep no result; only the rows show it.
  EXPECT_EQ(dialog.Rule(1).Count, 0);
  EXPECT_TRUE(dialog.Rule(1).Names.isEmpty());
}

TEST_F(SemanticDialog, OneOffenderIsOneErrorWithItsHint)
{
  FakeModel model(30, 1);
  // Only the first object is named like its third argument, so there is one offender. Message and
  // tooltip must both switch to the singular.
  model.Obj(20, QStringLiteral("Cargo"), QStringLiteral("Cargo"));
  model.Obj(20, QStringLiteral("Gerente"), QStringLiteral("Cargo"));
  Open(&model);
  EXPECT_EQ(dialog.Rule(6).ResultPanel->text(), QStringLiteral("1 Erro"));
  EXPECT_EQ(dialog.MessageText(), QStringLiteral("    1 Erro: Cargo"));
  EXPECT_EQ(dialog.Rule(6).ResultPanel->toolTip(),
            QStringLiteral("Para identificar o local no qual a regra foi violada, \r\n localize no modelo o objeto "
                           "selecionado"));
  EXPECT_EQ(dialog.Rule(7).ResultPanel->text(), QStringLiteral("Não verificada"));
}

TEST_F(SemanticDialog, AllRulesApprovedAndRuleOneNotVerifiedInType10)
{
  // Type 10 at level 2 with one connected pair and one loose object, none of which breaks a rule.
  FakeModel model(10, 2);
  comTObj *p = model.Obj(10, QStringLiteral("Vender"));
  comTObj *q = model.Obj(10, QStringLiteral("Entregar"));
  model.Cxn(p, q);
  model.Obj(10, QStringLiteral("Solto"));
  Open(&model);
  EXPECT_EQ(dialog.MessageText(), QStringLiteral("    A semântica do modelo foi aprovada"));
  // Unlike after an error, an unverified row does not stop the run here: the rows checked next are
  // approved, and so is the model as a whole.
  EXPECT_EQ(dialog.Rule(0).ResultPanel->text(), QStringLiteral("Não verificada"));
  EXPECT_EQ(dialog.RowState(6), TfrmAnalyseSemantic::StateApproved);
  EXPECT_EQ(dialog.Rule(7).ResultPanel->text(), QStringLiteral("Aprovada"));
  EXPECT_EQ(dialog.Rule(7).ResultPanel->palette().color(QPalette::Window), QColor(198, 239, 206));
  EXPECT_TRUE(model.selected.empty());
}

TEST_F(SemanticDialog, ObjectLimitGivesOneAlertWithTheExcess)
{
  FakeModel model(10, 1);
  // Exactly 60 objects are still approved, so the limit itself is allowed.
  for (int i = 0; i < 60; ++i)
    model.Obj(10);
  Open(&model);
  EXPECT_EQ(dialog.Rule(7).ResultPanel->text(), QStringLiteral("Aprovada"));
  // Adds four objects of type 10 and three of type 14, 67 in all. The reported excess of 7 shows
  // that both types count.
  for (int i = 0; i < 7; ++i)
    model.Obj(i % 2 ? 14 : 10);
  // Runs again without a new activation, so the action has to read the model's present contents.
  dialog.actAnalyse->trigger();
  EXPECT_EQ(dialog.Rule(7).ResultPanel->text(), QStringLiteral("Alerta"));
  EXPECT_EQ(dialog.RowState(7), TfrmAnalyseSemantic::StateAlert);
  EXPECT_EQ(dialog.MessageText(), QStringLiteral("    Alerta: 7 processos além do limite sugerido de 60"));
  // An alert has no single culprit: it gives no hint about where to look and selects nothing.
  EXPECT_TRUE(dialog.Rule(7).ResultPanel->toolTip().isEmpty());
  EXPECT_TRUE(model.selected.empty());
  const QString hint = dialog.Rule(7).InfoButton->toolTip();
  EXPECT_TRUE(hint.startsWith(QStringLiteral("Modelos com grande quantidade de objetos\r\nsão de difícil "
                                             "interpretação pelo usuário.\r\nPara modelos do tipo ")));
  EXPECT_TRUE(hint.endsWith(QStringLiteral("\r\nas melhores práticas sugerem no máximo 60 processos."))) << hint.toStdString();
}

TEST_F(SemanticDialog, WithoutAModelRowsAreHiddenAndF9SaysSo)
{
  // Activation must cope with a null model and leave no row from which a result could be read.
  Open(nullptr);
  EXPECT_TRUE(ShownRows().isEmpty());
  dialog.actAnalyse->trigger();
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Plain);
  EXPECT_EQ(zorvtest::MessageLog().last().text, QStringLiteral("Model not found"));
}

TEST_F(SemanticDialog, ClickOnTheBlockClosesButNotOnAnInformationButton)
{
  FakeModel model(30, 1);
  // Set directly, without Open, because showing the window brings about the activation.
  host.model = &model;
  zorvtest::ShowForTest(dialog);
  ASSERT_TRUE(dialog.isVisible());
  // The button handles the click itself; if it also reached the block behind it, the dialog would
  // close.
  Click(dialog.Rule(6).InfoButton);
  EXPECT_TRUE(dialog.isVisible());
  Click(dialog.Rule(6).ResultPanel);
  EXPECT_FALSE(dialog.isVisible());
  // Shown again before each way of closing, otherwise the check would pass on a dialog that is
  // already hidden.
  zorvtest::ShowForTest(dialog);
  Click(dialog.pnlBlock_1);
  EXPECT_FALSE(dialog.isVisible());
  zorvtest::ShowForTest(dialog);
  zorvtest::SendKey(dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SemanticDialog, ScreenshotOfAnEpcModelWithErrors)
{
  // Level 2 brings up all eight rows, so the picture shows the full block.
  FakeModel model(20, 2);
  comTObj *e = model.Obj(13, QStringLiteral("Pedido recebido"));
  comTObj *x = model.Obj(92, QStringLiteral("XOR"));
  comTObj *a = model.Obj(11, QStringLiteral("Aprovar"));
  comTObj *b = model.Obj(11, QStringLiteral("Recusar"));
  // One event leads into the XOR, which then splits to a and b. That is the opening after an event
  // that rule 4 reports, and it names the XOR rather than the event.
  model.Cxn(e, x);
  model.Cxn(x, a);
  model.Cxn(x, b);
  model.Cxn(a, model.Obj(13, QStringLiteral("Aprovado")));
  model.Cxn(b, model.Obj(13, QStringLiteral("Recusado")));
  host.model = &model;
  SkinDialogColors colors;
  const QColor base(170, 190, 215);
  // Each shift is applied to red, green and blue alike: -100 turns 170, 190, 215 into 70, 90, 115.
  // The clamp does not bite with these numbers; it keeps channels valid if the base colour is
  // changed.
  const int shifts[8] = {-100, -15, -45, -30, -10, -70, -35, 10};
  for (int i = 0; i < 8; ++i)
    colors[size_t(i)] = QColor(std::clamp(base.red() + shifts[i], 5, 250), std::clamp(base.green() + shifts[i], 5, 250),
                               std::clamp(base.blue() + shifts[i], 5, 250));
  // These two entries are fixed colours, outside the shifted series.
  colors[8] = Qt::white;
  colors[9] = QColor(230, 230, 230);
  // Applied before the window is shown, so that the picture has the skin's colours.
  dialog.ApplySkinColors(colors);
  zorvtest::ShowForTest(dialog);
  EXPECT_EQ(dialog.Rule(4).ResultPanel->text(), QStringLiteral("1 Erro"));
  EXPECT_EQ(dialog.MessageText(), QStringLiteral("    1 Erro: XOR"));
  EXPECT_FALSE(dlgtest::SaveScreenshot(dialog, QStringLiteral("semantic_analysis_epc")).isEmpty());
}
