/*
 * Checks the helpers for edits, combos, lists, labels, buttons and trees against real Qt widgets.
 * Most tests run a table of cases through one helper, usually building a new widget for each row
 * so that no state leaks between rows, and print the row's name or input on failure. The key
 * filter tests go through Type, which plays the part of the key handler. Tests that depend on
 * focus or layout show the widget first, since a hidden one can't take focus and has no settled
 * geometry.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include "testsupport.h"
#include "zodov_functions_controls.h"

namespace {

// Selects the filter that Type calls; IntMax100 stands for the maximum filter with its limit fixed
// at 100.
enum class Filter { Int, IntMax100, Currency };

// Types one character through a filter, as the edit box's key handler
// would: what the filter lets pass is inserted at the caret.
void Type(QLineEdit &edit, QChar key, Filter filter)
{
  // The filter takes the key by reference and may also edit the box itself, as it does when it
  // pastes or empties the text.
  switch (filter) {
    case Filter::Int: EditFilterKeyInt(&edit, key); break;
    case Filter::IntMax100: EditFilterKeyIntMax(&edit, key, 100); break;
    case Filter::Currency: EditFilterKeyCurrency(&edit, key); break;
  }
  // A null key means the filter swallowed the character or has already dealt with it; inserting it
  // anyway would spoil the expected text.
  if (!key.isNull())
    edit.insert(QString(key));
}

// One row of KeyFilters: the box is set up from before, caret and clipboard, then keys are typed
// one at a time, and the outcome is compared with after and caretAfter.
struct FilterCase {
  const char *name;
  Filter filter;
  QString before;
  int caret;          // -1: at the end
  QString clipboard;  // used by Ctrl+V
  QString keys;
  QString after;
  int caretAfter;     // -1: not checked
};

}  // namespace

TEST(ControlHelpers, KeyFilters)
{
  // These are the control codes that key presses deliver as text; Ctrl with a letter gives its
  // place in the alphabet, so Ctrl+L is 12 and Ctrl+V is 22.
  const QChar bs(8), ctrlL(12), ctrlV(22), esc(27), enter(13), ctrlC(3), ctrlX(24);
  // The maximum is compared with the digits before the caret plus the new one. Typing 0 after
  // "100" makes 1000 and empties the box, but 9 in front of "10" is compared as 9 and passes,
  // leaving 910. The currency filter swallows a third decimal only when the caret is behind a
  // separator that isn't the first character, so "12.3" takes the 4 and drops the 5, while ".12"
  // still grows to ".123". A paste there keeps digits alone, turning "12.50" into "1250".
  const FilterCase cases[] = {
      {"int: digit passes", Filter::Int, "12", -1, {}, "3", "123", 3},
      {"int: backspace empties", Filter::Int, "123", -1, {}, QString(bs), "", -1},
      {"int: esc empties", Filter::Int, "123", 1, {}, QString(esc), "", -1},
      {"int: ctrl+l empties", Filter::Int, "123", -1, {}, QString(ctrlL), "", -1},
      {"int: point empties", Filter::Int, "123", -1, {}, ".", "", -1},
      {"int: others swallowed", Filter::Int, "12", -1, {},
       QString("a ,") + enter + ctrlC + ctrlX + QStringLiteral("-é"), "12", -1},
      {"int: paste keeps digits", Filter::Int, "", -1, "ab1c2 3x", QString(ctrlV), "123", 3},
      {"int: paste without digits empties", Filter::Int, "", -1, "abc", QString(ctrlV), "", -1},
      {"max: up to the maximum", Filter::IntMax100, "", -1, {}, "100", "100", 3},
      {"max: beyond empties", Filter::IntMax100, "100", -1, {}, "0", "", 0},
      {"max: digit in front compared alone", Filter::IntMax100, "10", 0, {}, "9", "910", -1},
      {"max: point empties", Filter::IntMax100, "10", -1, {}, ".", "", -1},
      {"max: paste above empties", Filter::IntMax100, "", -1, "250", QString(ctrlV), "", 0},
      {"max: paste keeps digits", Filter::IntMax100, "", -1, "a0042", QString(ctrlV), "0042", 4},
      {"max: paste too long for a number empties", Filter::IntMax100, "", -1, "99999999999999999999999",
       QString(ctrlV), "", 0},
      {"max: letter swallowed", Filter::IntMax100, "5", -1, {}, "x", "5", -1},
      {"cur: comma enters a point", Filter::Currency, "", -1, {}, ",", ".", -1},
      {"cur: two decimals", Filter::Currency, "12.3", -1, {}, "45", "12.34", -1},
      {"cur: second separator swallowed", Filter::Currency, "12.34", -1, {}, ".,", "12.34", -1},
      {"cur: digit before the point passes", Filter::Currency, "12.34", 1, {}, "9", "192.34", -1},
      {"cur: leading separator does not limit", Filter::Currency, ".12", -1, {}, "3", ".123", -1},
      {"cur: a typed-in comma limits too", Filter::Currency, "1,23", -1, {}, "4", "1,23", -1},
      {"cur: paste keeps digits", Filter::Currency, "", -1, "12.50", QString(ctrlV), "1250", 4},
      {"cur: backspace empties", Filter::Currency, "12.5", -1, {}, QString(bs), "", -1},
      {"cur: letters swallowed", Filter::Currency, "1", -1, {}, QString("a ") + enter, "1", -1},
  };
  for (const FilterCase &c : cases) {
    QLineEdit edit;
    edit.setText(c.before);
    // The caret has to be placed after setText, which moves it to the end of the text.
    edit.setCursorPosition(c.caret < 0 ? int(c.before.size()) : c.caret);
    // Set for every row, even with an empty text, so that a paste can't pick up what an earlier
    // row left on the clipboard.
    QGuiApplication::clipboard()->setText(c.clipboard);
    for (QChar k : c.keys)
      Type(edit, k, c.filter);
    EXPECT_EQ(edit.text(), c.after) << c.name;
    if (c.caretAfter >= 0) {
      EXPECT_EQ(edit.cursorPosition(), c.caretAfter) << c.name;
    }
  }
}

TEST(ControlHelpers, IntMaxRefusesANumberTooLongWithoutFailing)
{
  QLineEdit edit;
  // This is the largest 32-bit int and also the maximum passed below. A further 9 makes
  // 21474836479, which no int can hold, so the filter must treat it as too large: the key is
  // nulled and the box emptied.
  edit.setText(QStringLiteral("2147483647"));
  edit.setCursorPosition(10);
  QChar key(u'9');
  EditFilterKeyIntMax(&edit, key, 2147483647);
  EXPECT_TRUE(key.isNull());
  EXPECT_EQ(edit.text(), QString());
}

TEST(ControlHelpers, ComboFillFromList)
{
  struct Case { bool dropDownList; QString list; QStringList items; int selected; int added; };
  // Empty parts between semicolons are skipped and spaces are kept, as in " b". A box that isn't
  // editable also gets a blank first item, which the returned count leaves out: "Ativo;;Inativo;"
  // gives three items but returns 2. The selection is 0 when the box ends up with a single item,
  // otherwise -1.
  const Case cases[] = {
      {true, QStringLiteral("Ativo;;Inativo;"), {QString(), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, -1, 2},
      {true, QString(), {QString()}, 0, 0},
      {false, QStringLiteral("Único"), {QStringLiteral("Único")}, 0, 1},
      {false, QStringLiteral(";;"), {}, -1, 0},
      {false, QStringLiteral("a; b;c"), {QStringLiteral("a"), QStringLiteral(" b"), QStringLiteral("c")}, -1, 3},
  };
  for (const Case &c : cases) {
    QComboBox combo;
    combo.setEditable(!c.dropDownList);
    // An old item that must be gone afterwards, proving that filling replaces the content instead
    // of appending to it.
    combo.addItem(QStringLiteral("velho"));
    EXPECT_EQ(ComboFillFromList(&combo, c.list), c.added) << c.list.toStdString();
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
      items << combo.itemText(i);
    EXPECT_EQ(items, c.items) << c.list.toStdString();
    // QComboBox makes the first item added to an empty box current by itself, so the -1 rows need
    // the helper to clear the selection after filling.
    EXPECT_EQ(combo.currentIndex(), c.selected) << c.list.toStdString();
  }
}

TEST(ControlHelpers, ComboImageItemPlacement)
{
  struct Case { int imageWidth; bool hasImage; QRect image; QPoint text; };
  const QRect rect(10, 40, 200, 16);
  // The image starts 2 to the right of the item, at 12, and the text follows 4 after the image.
  // Widths below 8 count as 16, so 7 puts the text at 12 + 16 + 4 = 32, while 8 puts it at 24.
  // Without an image the rectangle is empty but the text keeps the same indent. Vertically the
  // text is centred: 40 + (16 - 12) / 2 = 42.
  const Case cases[] = {
      {0, true, QRect(12, 40, 16, 16), QPoint(32, 42)},
      {7, true, QRect(12, 40, 16, 16), QPoint(32, 42)},
      {8, true, QRect(12, 40, 8, 16), QPoint(24, 42)},
      {20, false, QRect(), QPoint(36, 42)},
      {0, false, QRect(), QPoint(32, 42)},
  };
  for (const Case &c : cases) {
    const ComboImageItemLayout place = ComboImageItemPlace(rect, 16, c.imageWidth, 12, c.hasImage);
    EXPECT_EQ(place.image, c.image) << c.imageWidth;
    EXPECT_EQ(place.text, c.text) << c.imageWidth;
  }
  // Integer halving toward zero when the text is taller than the item.
  EXPECT_EQ(ComboImageItemPlace(rect, 16, 0, 19, false).text.y(), 40 - 1);
}

TEST(ControlHelpers, ComboDrawImageItemDrawsTheImageBeforeTheText)
{
  QComboBox combo;
  QPixmap red(16, 16);
  red.fill(Qt::red);
  QPixmap small(8, 8);
  small.fill(Qt::blue);
  const QList<QPixmap> images = {red, small};
  struct Case { int index; QColor at5; QColor at17; };
  // Indexes -1 and 2 lie outside the two images; the row is then drawn with its background alone
  // and the call still returns 1.
  const Case cases[] = {{0, Qt::red, Qt::red}, {1, Qt::blue, Qt::blue}, {-1, Qt::white, Qt::white},
                        {2, Qt::white, Qt::white}};
  for (const Case &c : cases) {
    QImage canvas(200, 16, QImage::Format_RGB32);
    // Black differs from all expected colours, so a white pixel proves that the row's background
    // was painted.
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    // The text is empty so that no letters can cover the sampled pixels. Width 0 selects the 16
    // pixel default, so the image fills columns 2 to 17 and the 8 pixel one is stretched.
    EXPECT_EQ(ComboDrawImageItem(&combo, p, images, c.index, QRect(0, 0, 200, 16), QString(), 0), 1);
    p.end();
    EXPECT_EQ(canvas.pixelColor(0, 5), QColor(Qt::white)) << c.index;   // left of the image
    EXPECT_EQ(canvas.pixelColor(2, 5), c.at5) << c.index;               // image starts at +2
    EXPECT_EQ(canvas.pixelColor(17, 15), c.at17) << c.index;            // 16 wide, stretched if need be
    EXPECT_EQ(canvas.pixelColor(18, 5), QColor(Qt::white)) << c.index;
  }
}

TEST(ControlHelpers, ListBoxes)
{
  QListWidget list;
  list.addItems({QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama")});
  // The comparison is case sensitive: "beta" finds nothing, returns 0 and leaves the list without
  // a current row.
  EXPECT_EQ(ListBoxSelectText(&list, QStringLiteral("beta")), 0);
  EXPECT_EQ(list.currentRow(), -1);
  EXPECT_EQ(ListBoxSelectText(&list, QStringLiteral("Beta")), 1);
  EXPECT_EQ(list.currentRow(), 1);

  struct Case { QStringList items; int index; bool result; QStringList left; int selected; };
  const QStringList three = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  // After a deletion the row before the deleted one becomes current, or row 0 if the first was
  // deleted: removing 2 selects 1, removing 0 selects 0. An emptied list has -1. An index out of
  // range returns false and changes nothing.
  const Case cases[] = {
      {three, 0, true, {QStringLiteral("b"), QStringLiteral("c")}, 0},
      {three, 2, true, {QStringLiteral("a"), QStringLiteral("b")}, 1},
      {three, 1, true, {QStringLiteral("a"), QStringLiteral("c")}, 0},
      {{QStringLiteral("a")}, 0, true, {}, -1},
      {three, 3, false, three, -1},
      {three, -1, false, three, -1},
  };
  for (const Case &c : cases) {
    QListWidget l;
    l.addItems(c.items);
    EXPECT_EQ(ListBoxDeleteItem(&l, c.index), c.result) << c.index;
    QStringList left;
    for (int i = 0; i < l.count(); ++i)
      left << l.item(i)->text();
    EXPECT_EQ(left, c.left) << c.index;
    EXPECT_EQ(l.currentRow(), c.selected) << c.index;
  }
  EXPECT_FALSE(ListBoxDeleteItem(nullptr, 0));
}

TEST(ControlHelpers, FocusAtTheEnd)
{
  QWidget window;
  auto *edit = new QLineEdit(QStringLiteral("texto"), &window);
  auto *memo = new QPlainTextEdit(QStringLiteral("linha 1\nlinha 2"), &window);
  // Starting at the front makes the later position 5, the length of "texto", the work of the
  // helper.
  edit->setCursorPosition(0);
  // Must come before the focus calls: the helpers return false for an edit that isn't visible, as
  // the hidden one below shows, and also for a disabled one.
  zorvtest::ShowForTest(window);
  EXPECT_TRUE(EditFocusAtEnd(edit));
  EXPECT_EQ(edit->cursorPosition(), 5);
  EXPECT_TRUE(MemoFocusAtEnd(memo));
  EXPECT_TRUE(memo->textCursor().atEnd());
  edit->setEnabled(false);
  EXPECT_FALSE(EditFocusAtEnd(edit));
  memo->setEnabled(false);
  EXPECT_FALSE(MemoFocusAtEnd(memo));
  QLineEdit hidden;
  EXPECT_FALSE(EditFocusAtEnd(&hidden));
  EXPECT_FALSE(EditFocusAtEnd(nullptr));
}

TEST(ControlHelpers, ImagesAndGlyphs)
{
  QLabel image;
  EXPECT_FALSE(ImageHasPicture(nullptr));
  EXPECT_FALSE(ImageHasPicture(&image));
  QPixmap one(1, 1);
  one.fill(Qt::green);
  image.setPixmap(one);
  EXPECT_TRUE(ImageHasPicture(&image));
  EXPECT_TRUE(ImageClear(&image));
  EXPECT_FALSE(ImageHasPicture(&image));
  EXPECT_FALSE(ImageClear(nullptr));

  // A 4 x 4 glyph whose bottom-left pixel (and one more) is magenta.
  QImage glyph(4, 4, QImage::Format_RGB32);
  glyph.fill(Qt::darkGreen);
  // The colour of the bottom-left pixel is the one that turns transparent wherever it occurs,
  // which is why the second magenta pixel at (2, 1) must vanish too.
  glyph.setPixelColor(0, 3, Qt::magenta);
  glyph.setPixelColor(2, 1, Qt::magenta);
  QToolButton button;
  button.setIcon(QIcon(QPixmap::fromImage(glyph)));
  // The count is only carried along: ImageSetFromGlyph still shows the full 4 x 4 picture and
  // doesn't cut it in two.
  button.setProperty("NumGlyphs", 2);
  // Hidden on purpose, because setting the glyph must also make the label visible again.
  image.hide();
  ASSERT_TRUE(ImageSetFromGlyph(&button, &image));
  const QImage shown = image.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), QSize(4, 4));
  EXPECT_EQ(qAlpha(shown.pixel(0, 3)), 0);
  EXPECT_EQ(qAlpha(shown.pixel(2, 1)), 0);
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::darkGreen));
  EXPECT_FALSE(image.isHidden());
  QToolButton empty;
  EXPECT_FALSE(ImageSetFromGlyph(&empty, &image));

  QToolButton target;
  ASSERT_TRUE(ButtonCopyGlyph(&button, &target));
  // Unlike the label, the button gets the picture unmasked, with its magenta pixels intact. Both
  // images need the same format for the comparison to hold.
  EXPECT_EQ(target.icon().pixmap(4).toImage().convertToFormat(QImage::Format_RGB32), glyph);
  EXPECT_EQ(target.property("NumGlyphs").toInt(), 2);
  // A button without an icon is a valid source for copying, though ImageSetFromGlyph refuses it.
  // The target's count falls back from 2 to 1, since the source has no such property.
  EXPECT_TRUE(ButtonCopyGlyph(&empty, &target));
  EXPECT_EQ(target.property("NumGlyphs").toInt(), 1);
  EXPECT_FALSE(ButtonCopyGlyph(nullptr, &target));
}

TEST(ControlHelpers, TreeNodeIds)
{
  QTreeWidget tree;
  // A null parent puts the node at the top level; the group goes below the project, so the
  // top-level count stays 1.
  QTreeWidgetItem *project = TreeAddChildNode(&tree, nullptr, QStringLiteral("Projeto"), QStringLiteral("{AB-1}"));
  ASSERT_NE(project, nullptr);
  QTreeWidgetItem *group = TreeAddChildNode(&tree, project, QStringLiteral("Grupo"), QStringLiteral("G{CD-2}"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->parent(), project);
  EXPECT_EQ(group->text(0), QStringLiteral("Grupo"));
  EXPECT_EQ(tree.topLevelItemCount(), 1);

  struct Case { QString id; bool has; };
  // Ids are compared exactly, including case and trailing spaces, at any depth of the tree. An
  // empty id matches neither node.
  const Case cases[] = {{QStringLiteral("{AB-1}"), true}, {QStringLiteral("G{CD-2}"), true},
                        {QStringLiteral("g{cd-2}"), false}, {QStringLiteral("{AB-1} "), false}, {QString(), false}};
  for (const Case &c : cases)
    EXPECT_EQ(TreeHasNodeData(&tree, c.id), c.has) << c.id.toStdString();

  EXPECT_EQ(TreeGetNodeData(group), QStringLiteral("G{CD-2}"));
  EXPECT_EQ(TreeGetNodeData(nullptr), QString());
  // Drops only the id: the node stays in the tree, so group remains a valid pointer and now yields
  // an empty string.
  TreeFreeNodeData(group);
  EXPECT_EQ(TreeGetNodeData(group), QString());
  TreeFreeNodeData(group);  // twice is harmless
  TreeFreeNodeData(nullptr);
  EXPECT_FALSE(TreeHasNodeData(&tree, QStringLiteral("G{CD-2}")));
  EXPECT_TRUE(TreeHasNodeData(&tree, QStringLiteral("{AB-1}")));
  TreeFreeAllNodeData(&tree);
  EXPECT_FALSE(TreeHasNodeData(&tree, QStringLiteral("{AB-1}")));
  EXPECT_EQ(TreeAddChildNode(nullptr, nullptr, QStringLiteral("x"), QStringLiteral("y")), nullptr);
}

TEST(ControlHelpers, ANewNodeCarriesItsIdWhenTheTreeAnnouncesIt)
{
  // Indexes of the tree fill from the insertion notice.
  QTreeWidget tree;
  QStringList seen;
  // The slot runs while the node is being inserted, so it sees only what was set beforehand. If
  // TreeAddChildNode attached the node first and filled it in later, the text or id would be
  // missing from seen.
  QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, &tree,
                   [&](const QModelIndex &parent, int first, int) {
                     seen.append(tree.model()->index(first, 0, parent).data(Qt::DisplayRole).toString() +
                                 QLatin1Char(' ') + TreeGetNodeData(tree.itemFromIndex(tree.model()->index(first, 0, parent))));
                   });
  QTreeWidgetItem *project = TreeAddChildNode(&tree, nullptr, QStringLiteral("Projeto"), QStringLiteral("{AB-1}"));
  TreeAddChildNode(&tree, project, QStringLiteral("Grupo"), QStringLiteral("G{CD-2}"));
  EXPECT_EQ(seen, QStringList({QStringLiteral("Projeto {AB-1}"), QStringLiteral("Grupo G{CD-2}")}));
}

TEST(ControlHelpers, TreeAutoScroll)
{
  QTreeWidget tree;
  tree.setHeaderHidden(true);
  // Enough rows to make the scroll range exceed 40, so that starting from 20 leaves room for a
  // step either way.
  for (int i = 0; i < 200; ++i)
    TreeAddChildNode(&tree, nullptr, QStringLiteral("Modelo %1").arg(i), QString::number(i));
  tree.resize(250, 300);
  zorvtest::ShowForTest(tree);
  QScrollBar *bar = tree.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 40);
  struct Case { int y; int step; };
  // With a height of 300, y below 100 scrolls up one step and y above 200 scrolls down one; 100
  // and 200 themselves still belong to the quiet middle. A y above the tree, such as -5, counts as
  // the upper zone.
  const Case cases[] = {{0, -1}, {99, -1}, {100, 0}, {150, 0}, {200, 0}, {201, 1}, {299, 1}, {-5, -1}};
  for (const Case &c : cases) {
    bar->setValue(20);
    TreeAutoScroll(&tree, c.y);
    EXPECT_EQ(bar->value() - 20, c.step * bar->singleStep()) << c.y;
  }
  // At the top end there is nothing left to scroll, so the value has to stay 0 instead of going
  // negative.
  bar->setValue(0);
  TreeAutoScroll(&tree, 10);
  EXPECT_EQ(bar->value(), 0);
}

TEST(ControlHelpers, TreeIsOnItem)
{
  QTreeWidget tree;
  tree.setHeaderHidden(true);
  QTreeWidgetItem *top = TreeAddChildNode(&tree, nullptr, QStringLiteral("Projeto"), QStringLiteral("1"));
  TreeAddChildNode(&tree, top, QStringLiteral("Grupo"), QStringLiteral("2"));
  // The child has a visible row, and so a usable rectangle, only while its parent is expanded.
  top->setExpanded(true);
  tree.resize(400, 300);
  zorvtest::ShowForTest(tree);
  // Read after showing, once the tree is laid out; the test points are derived from these
  // rectangles so that they don't depend on font or style.
  const QRect row = tree.visualItemRect(top);
  const QRect child = tree.visualItemRect(top->child(0));
  struct Case { const char *name; QPoint at; bool on; };
  // Being level with a row isn't enough. The indent left of the child's caption and the blank
  // space at x = 390 both give false, as does y = 250, below the two rows.
  const Case cases[] = {
      {"on the caption", row.topLeft() + QPoint(3, row.height() / 2), true},
      {"on the child's caption", child.topLeft() + QPoint(3, child.height() / 2), true},
      {"beside the child's caption, in its indent", QPoint(child.left() - 3, child.center().y()), false},
      {"far right of the row", QPoint(390, row.center().y()), false},
      {"below every node", QPoint(row.left() + 3, 250), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TreeIsOnItem(&tree, c.at.x(), c.at.y()), c.on) << c.name;
  EXPECT_FALSE(TreeIsOnItem(nullptr, 1, 1));
}
