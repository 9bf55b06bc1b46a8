/*
 * Drives the two dialogs of the methodology form mostly by calling their actions directly, then
 * reads the widgets, the result fields and the messages gathered in zorvtest::MessageLog(). The
 * property tests hang a slot under a text or numeric group, hand it to the dialog and expect the
 * edited definition back as one node text. The size and colour tests hand over a record and expect
 * it to change only after an accepted save. The message log, the program locale and the colour
 * picker outlive a single dialog, so the fixtures clear or reset them around each test. The last
 * test covers the numbering of the slots.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "formmethodproperty.h"
#include "formmethodsizecolor.h"
#include "methodologytree.h"
#include "programlocale.h"
#include "testsupport.h"

// The custom property and characteristics dialogs of the methodology form.

namespace {

// Gives an empty string when nothing was reported, so a missing message fails the text check
// instead of calling last() on an empty list.
QString LastMessage()
{
  return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
}

// The tree owns the groups and the slots. It is declared before the dialog and therefore destroyed
// after it, so the slot handed to the dialog stays valid for the dialog's whole life.
class PropertyDialog : public testing::Test {
 protected:
  void SetUp() override
  {
    // Brazilian Portuguese writes decimals with a comma; the numeric test depends on it, for 2.5
    // is expected to show as 2,5.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    zorvtest::MessageLog().clear();
    text = new QTreeWidgetItem(&tree, {QString::fromUtf8(methtree::kTextProperties)});
    text->setData(0, methtree::kImageRole, methtree::kTextPropertiesImage);
    numeric = new QTreeWidgetItem(&tree, {QString::fromUtf8(methtree::kNumericProperties)});
    numeric->setData(0, methtree::kImageRole, methtree::kNumericPropertiesImage);
  }
  // The locale is set for the whole program, so the comma must not leak into the tests that run
  // next.
  void TearDown() override { SetProgramLocale(QLocale::c()); }

  // Prepares the dialog for a new slot of the group with the node text and
  // shows it as a modal showing would.
  void Open(QTreeWidgetItem *group, const QString &nodeText)
  {
    // Each call adds one more child and leaves the earlier ones in the tree; slot points to the
    // newest only.
    slot = new QTreeWidgetItem(group, {nodeText});
    // Nothing but the slot goes in, so whether the property is numeric or text can only come from
    // the group it hangs under.
    dialog.PrepareForProperty(slot);
    dialog.FormActivate();
  }
  // Keeps the row order, so comparing the result checks the order of the list as well as its
  // values.
  QStringList Values() const
  {
    QStringList out;
    for (int i = 0; i < dialog.lstList->count(); ++i)
      out << dialog.lstList->item(i)->text();
    return out;
  }
  // setText raises no key press, so a text such as x1 gets past the key filter and reaches the
  // check made by the add action itself.
  void Add(const QString &value)
  {
    dialog.edtAdd->setText(value);
    dialog.actListAddExecute();
  }

  QTreeWidget tree;
  QTreeWidgetItem *text = nullptr;
  QTreeWidgetItem *numeric = nullptr;
  QTreeWidgetItem *slot = nullptr;
  TfrmMethodProperty dialog;
};

// A node text reads as a name, a slash and values parted by semicolons. Blanks around each part
// are trimmed and empty values dropped, so "  Peso  /  1 ; ;2;  3 " gives Peso with 1, 2 and 3,
// while the undefined text gives an empty name.
TEST_F(PropertyDialog, LoadsTheDefinitionFromTheNodeText)
{
  struct Case {
    const char *node;
    const char *name;
    QStringList values;
  };
  const Case cases[] = {
      {"NÃO DEFINIDA", "", {}},
      {"Peso", "Peso", {}},
      {"  Peso  /  1 ; ;2;  3 ", "Peso", {"1", "2", "3"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.node);
    Open(numeric, QString::fromUtf8(c.node));
    EXPECT_TRUE(dialog.Numeric());
    EXPECT_EQ(dialog.edtName->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(Values(), c.values);
    EXPECT_FALSE(dialog.Saved());
  }
  Open(text, QStringLiteral("Cor"));
  EXPECT_FALSE(dialog.Numeric());
  EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral("T E X T O")));
}

TEST_F(PropertyDialog, NumericValuesAreKeptInTheProgramLocaleAndComparedAsNumbers)
{
  Open(numeric, QString::fromUtf8(methtree::kUndefined));
  Add(QStringLiteral("2.5"));
  EXPECT_EQ(Values(), QStringList({"2,5"}));
  // The text differs from the stored 2,5 but the number is the same, so it counts as a duplicate
  // and the list stays as it was.
  Add(QStringLiteral("2,50"));
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("duplicado")));
  EXPECT_EQ(Values(), QStringList({"2,5"}));
  // Values are rounded to four decimals: 1.23456 becomes 1,2346.
  Add(QStringLiteral("1.23456"));
  EXPECT_EQ(Values().last(), QStringLiteral("1,2346"));
  Add(QStringLiteral("x1"));
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("não é válido (x1)")));
  EXPECT_EQ(dialog.edtAdd->text(), QStringLiteral("x1"));  // kept for mending
}

TEST_F(PropertyDialog, TheFortyFirstValueIsRefused)
{
  Open(text, QString::fromUtf8(methtree::kUndefined));
  for (int i = 1; i <= 40; ++i)
    Add(QString::number(i));
  // An empty log shows that all forty values went in without a complaint, so the refusal below is
  // due to the limit alone.
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  Add(QStringLiteral("41"));
  EXPECT_EQ(LastMessage(), QStringLiteral("LÓGICA INTERNA DO SISTEMA\r\n\r\nA quantidade máxima de linhas da lista é "
                                          "de 40.\r\n"));
  EXPECT_EQ(dialog.lstList->count(), 40);
  // Unlike a malformed number, which stays in the box, a value refused for the limit is cleared
  // from it.
  EXPECT_TRUE(dialog.edtAdd->text().isEmpty());
}

TEST_F(PropertyDialog, SortsMovesAndInverts)
{
  struct Case {
    bool numeric;
    // A pointer to member lets one loop run a different action for each row on the same starting
    // list of 10, 9 and 100.
    void (TfrmMethodProperty::*action)();
    int selected;
    QStringList expected;
  };
  // The numeric sort gives 9, 10, 100; the text sort compares characters and puts 9 last. Moves
  // wrap round: up from row 0 sends 10 to the end, down from row 2 brings 100 to the top.
  const Case cases[] = {
      {true, &TfrmMethodProperty::actListSortExecute, 0, {"9", "10", "100"}},
      {false, &TfrmMethodProperty::actListSortExecute, 0, {"10", "100", "9"}},
      {false, &TfrmMethodProperty::actListUpExecute, 0, {"9", "100", "10"}},
      {false, &TfrmMethodProperty::actListDownExecute, 2, {"100", "10", "9"}},
      {false, &TfrmMethodProperty::actListInvertExecute, 0, {"100", "9", "10"}},
      {false, &TfrmMethodProperty::actListDelExecute, 2, {"10", "9"}},
  };
  for (const Case &c : cases) {
    Open(c.numeric ? numeric : text, QStringLiteral("N / 10;9;100"));
    dialog.lstList->setCurrentRow(c.selected);
    (dialog.*c.action)();
    EXPECT_EQ(Values(), c.expected);
  }
}

TEST_F(PropertyDialog, SavesTheNodeTextAndRefusesReservedOrEmptyNames)
{
  struct Case {
    const char *name;
    bool saved;
  };
  // The reserved name is recognised without its accent, in lower case and with a hyphen for the
  // blank. The accepted name has to stay last, because the checks after the loop read what that
  // row left behind.
  const Case cases[] = {{"nao definida", false}, {"NÃO-DEFINIDA", false}, {"   ", false}, {"Peso", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Open(text, QString::fromUtf8(methtree::kUndefined));
    // Cleared after opening, so that only messages from the save are counted.
    zorvtest::MessageLog().clear();
    dialog.edtName->setText(QString::fromUtf8(c.name));
    dialog.actSaveExecute();
    EXPECT_EQ(dialog.Saved(), c.saved);
    // A refused save must give a message and an accepted one must be silent, so the log is empty
    // exactly when the save went through.
    EXPECT_EQ(zorvtest::MessageLog().isEmpty(), c.saved);
  }
  // With no values the node text is the bare name, without a slash.
  EXPECT_EQ(dialog.ResultNodeText, QStringLiteral("Peso"));
  EXPECT_EQ(slot->data(0, methtree::kImageRole).toInt(), methtree::kFlagSetImage);

  // Reopening after a successful save must also reset Saved(), as the same dialog object is used
  // again.
  Open(text, QStringLiteral("Peso / a;b"));
  dialog.edtName->setText(QStringLiteral("Cor"));
  dialog.actCloseExecute();
  EXPECT_FALSE(dialog.Saved());
  EXPECT_EQ(dialog.ResultNodeText, QStringLiteral("Peso / a;b"));

  Open(text, QStringLiteral("Peso / a;b"));
  Add(QStringLiteral("c"));
  dialog.actSaveExecute();
  EXPECT_EQ(dialog.PropertyName, QStringLiteral("Peso"));
  EXPECT_EQ(dialog.ValueListText, QStringLiteral("a;b;c"));
  EXPECT_EQ(dialog.ResultNodeText, QStringLiteral("Peso / a;b;c"));
}

// Slash and semicolon part the name and the values in the node text, so a name holding one could
// not be read back as written. The test sends key presses because the filter works on those.
TEST_F(PropertyDialog, SlashAndSemicolonAreNeverTyped)
{
  Open(numeric, QString::fromUtf8(methtree::kUndefined));
  zorvtest::ShowForTest(dialog);
  dialog.edtName->setFocus();
  for (const char *keys : {"a/b;c"})
    for (const char *k = keys; *k; ++k) {
      // The key code is 0, so the character travels only in the text of the event.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*k)));
      QApplication::sendEvent(dialog.edtName, &press);
    }
  EXPECT_EQ(dialog.edtName->text(), QStringLiteral("abc"));
  // The value box of a numeric property also drops letters: of 1;2a only 12 remains, and the
  // refused a is reported.
  for (const char *k = "1;2a"; *k; ++k) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*k)));
    QApplication::sendEvent(dialog.edtAdd, &press);
  }
  EXPECT_EQ(dialog.edtAdd->text(), QStringLiteral("12"));
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("valor numérico")));
  Add(QStringLiteral("12"));
  Add(QStringLiteral("7"));
  zorvtest::SaveScreenshot(dialog, QStringLiteral("method_property_dialog"));
  dialog.hide();
}

// PrepareForObjectType gets the record's address, so the tests read the saved values from the same
// record. It is declared first and so outlives the dialog.
class SizeColorDialog : public testing::Test {
 protected:
  void SetUp() override
  {
    zorvtest::MessageLog().clear();
    record.ObjectType = 10;
    record.Description = QStringLiteral("Função");
    record.SizeX = 96;
    record.SizeY = 48;
    // Red sits in the lowest byte: this value splits into red 0xCC, green 0xFF and blue 0, as the
    // save test expects.
    record.Color = 0x00FFCC;
    record.BorderColor = 4210752;
    record.ColorLaneHead = 7;
    record.VisioStencilName = QStringLiteral("Basic");
    record.VisioStencilAlternative = QStringLiteral("Alt");
    record.DrawShadow = 1;
  }
  // The picker is static and would otherwise stay in place for the next dialog.
  void TearDown() override { TfrmMethodSizeColor::SetColorPicker(nullptr); }

  _ObjTypeData record;
  TfrmMethodSizeColor dialog;
};

// Sizes snap to multiples of 16: a remainder of 4 goes down and one of 5 goes up, so 100 becomes
// 96 and 101 becomes 112. The limits apply to the snapped value: 4 becomes 0 and is too small,
// 9999 becomes 10000 and is too large, and 9984 is the largest that passes.
TEST_F(SizeColorDialog, SnapsAndBoundsTheSizes)
{
  struct Case {
    const char *width;
    const char *shown;
    const char *message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"100", "96", nullptr},
      {"101", "112", nullptr},
      {"5", "16", nullptr},
      {"4", "0", "Comprimento inválido: Valor mínimo = 10"},
      {"9999", "10000", "Comprimento inválido: Valor máximo = 9999"},
      {"9984", "9984", nullptr},
      {"x", "x", "Comprimento inválido\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(dialog.PrepareForObjectType(&record));
    zorvtest::MessageLog().clear();
    dialog.edtWidth->setText(QLatin1String(c.width));
    EXPECT_EQ(dialog.ValidateInput(), c.message == nullptr);
    // The box shows the snapped value even when it is refused; only a text that is no number stays
    // as typed.
    EXPECT_EQ(dialog.edtWidth->text(), QLatin1String(c.shown));
    if (c.message)
      EXPECT_TRUE(LastMessage().endsWith(QString::fromUtf8(c.message))) << LastMessage().toStdString();
  }
}

TEST_F(SizeColorDialog, RefusesShortNamesAndStencils)
{
  // The name is a multi-line editor and the stencils are line edits, so each row fills one pointer
  // and leaves the other null.
  struct Case {
    QPlainTextEdit *name;
    QLineEdit *line;
    const char *message;
  };
  const Case cases[] = {{dialog.edtName, nullptr, "Nome do objeto muito curto\r\n"},
                        {nullptr, dialog.edtVisioStencil, "Nome do stencil visio muito curto\r\n"},
                        {nullptr, dialog.edtVisioAlternative, "Nome do stencil visio muito curto\r\n"}};
  for (const Case &c : cases) {
    // Loading the record again repairs the field spoiled by the row before, so just one field is
    // bad at a time.
    ASSERT_TRUE(dialog.PrepareForObjectType(&record));
    if (c.name)
      c.name->setPlainText(QStringLiteral("F"));
    else
      c.line->setText(QString());
    dialog.actSaveExecute();
    EXPECT_FALSE(dialog.Saved());
    EXPECT_TRUE(LastMessage().endsWith(QString::fromUtf8(c.message)));
  }
  EXPECT_EQ(record.Description, QStringLiteral("Função"));
}

TEST_F(SizeColorDialog, SavesIntoTheRecordAndRewritesTheColourParts)
{
  ASSERT_TRUE(dialog.PrepareForObjectType(&record));
  EXPECT_FALSE(dialog.HasHeader());
  dialog.edtWidth->setText(QStringLiteral("101"));
  // This box is stored as Draw3D, while DrawShadow keeps the 1 it was loaded with.
  dialog.Flags[3]->setChecked(true);
  dialog.actSaveExecute();
  ASSERT_TRUE(dialog.Saved());
  EXPECT_FALSE(dialog.ColorsChanged());
  EXPECT_EQ(record.SizeX, 112);
  EXPECT_EQ(record.Draw3D, 1);
  EXPECT_EQ(record.DrawShadow, 1);
  // The three parts are derived from Color on saving even though no colour was picked.
  EXPECT_EQ(record.ColorR, 0xCC);
  EXPECT_EQ(record.ColorG, 0xFF);
  EXPECT_EQ(record.ColorB, 0);
  // A type without a header keeps its header colour untouched.
  EXPECT_EQ(record.ColorLaneHead, 7);

  // A lane: the header colour is edited too; a cancelled picker changes nothing.
  record.ObjectType = 145;
  ASSERT_TRUE(dialog.PrepareForObjectType(&record));
  EXPECT_TRUE(dialog.HasHeader());
  // An empty optional stands for a cancelled choice, so Color has to remain 0x00FFCC after the
  // save.
  TfrmMethodSizeColor::SetColorPicker([](int, QWidget *) { return std::optional<int>(); });
  dialog.PickObjectColor();
  TfrmMethodSizeColor::SetColorPicker([](int, QWidget *) { return std::optional<int>(255); });
  dialog.PickHeaderColor();
  zorvtest::ShowForTest(dialog);
  zorvtest::SaveScreenshot(dialog, QStringLiteral("method_characteristics_dialog"));
  dialog.actSaveExecute();
  EXPECT_TRUE(dialog.ColorsChanged());
  EXPECT_EQ(record.ColorLaneHead, 255);
  EXPECT_EQ(record.Color, 0x00FFCC);

  // Closing writes nothing.
  ASSERT_TRUE(dialog.PrepareForObjectType(&record));
  dialog.edtWidth->setText(QStringLiteral("500"));
  dialog.actCloseExecute();
  EXPECT_FALSE(dialog.Saved());
  // 112 comes from the first save; the 500 typed before closing never reached the record.
  EXPECT_EQ(record.SizeX, 112);
}

// Slots are counted from 0: the first ten get index plus 1, the later ones index plus 11, so index
// 10 gives 21 and 29 gives 40.
TEST(MethodologySlots, SlotNumbersSkipElevenToTwenty)
{
  EXPECT_EQ(methtree::SlotNumber(0), 1);
  EXPECT_EQ(methtree::SlotNumber(9), 10);
  EXPECT_EQ(methtree::SlotNumber(10), 21);
  EXPECT_EQ(methtree::SlotNumber(29), 40);
}

}  // namespace
