/*
 * Helpers that give Qt widgets a fixed set of behaviours: filtering typed keys, filling and
 * drawing combo items, choosing and deleting list rows, moving the focus, showing glyphs in labels
 * and keeping ids on tree nodes. The functions hold no state of their own; what must last is
 * stored in the widget, such as a node's id under a data role or a button's glyph count in a
 * property. A key filter runs before the edit box handles the key and changes it through the
 * reference, while the edit's text still is the one before the key. Apart from the colour helper
 * at the end, the public functions answer a null widget by doing nothing or by returning their
 * failure value.
 */
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"

#include <QComboBox>
#include <QPalette>
#include <QWidget>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr char16_t KeyBackspace = 8;
constexpr char16_t KeyCtrlL = 12;
constexpr char16_t KeyCtrlV = 22;
constexpr char16_t KeyEsc = 27;

// Compares with the ASCII range on purpose: QChar::isDigit() also accepts digits of other scripts,
// which StrKeepDigits would drop.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The digits of the text, in their order; "" when it has none.
QString DigitsOf(QString text)
{
  // StrKeepDigits leaves its argument untouched when it finds no digit, so the result must be
  // tested; otherwise "abc" would come back as it is.
  return StrKeepDigits(text) ? text : QString();
}

void Swallow(QChar &key) { key = QChar(0); }

// Pastes the clipboard the usual way, then keeps only the digits.
void PasteKeepingDigits(QLineEdit *edit)
{
  // The paste goes in at the caret or over the selection first, and the digits are then taken from
  // the whole merged text: "12" with "a3" pasted at its end becomes "123".
  edit->paste();
  const QString digits = DigitsOf(edit->text());
  if (digits.isEmpty()) {
    edit->clear();
    return;
  }
  edit->setText(digits);
  edit->setCursorPosition(int(digits.size()));
}

// A digit text read as a number compared with the maximum; a number too
// long to read counts as above it.
bool AboveMaximum(const QString &digits, int maximum)
{
  // The empty text does not convert either and would count as above, so callers pass at least one
  // digit. The 64-bit value lets a number beyond the int range still compare correctly.
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  return !ok || value > maximum;
}

// Both the writers and the readers of node ids use this role on column 0; changing one side alone
// would make the ids unfindable.
const int NodeIdRole = Qt::UserRole;

}  // namespace

void EditFilterKeyInt(QLineEdit *edit, QChar &key)
{
  if (!edit)
    return;
  switch (key.unicode()) {
    case KeyBackspace:
    case KeyCtrlL:
    case KeyEsc:
    case u'.':
      // These keys empty the whole box; Backspace does not remove just one character. The key is
      // swallowed so that the edit box does not act on it as well.
      Swallow(key);
      edit->clear();
      return;
    case KeyCtrlV:
      Swallow(key);
      PasteKeepingDigits(edit);
      return;
    default:
      if (!IsDigit(key))
        Swallow(key);
  }
}

void EditFilterKeyIntMax(QLineEdit *edit, QChar &key, int maximum)
{
  if (!edit)
    return;
  switch (key.unicode()) {
    case KeyBackspace:
    case KeyCtrlL:
    case KeyEsc:
    case u'.':
      Swallow(key);
      edit->clear();
      return;
    case KeyCtrlV: {
      // Swallowed before pasting, so the box does not paste a second time when it gets the key.
      Swallow(key);
      edit->paste();
      const QString digits = DigitsOf(edit->text());
      // A pasted number above the maximum is not cut down to fit: the box is emptied, including
      // what stood there before.
      if (digits.isEmpty() || AboveMaximum(digits, maximum)) {
        edit->clear();
        edit->setCursorPosition(0);
      } else {
        edit->setText(digits);
        edit->setCursorPosition(int(digits.size()));
      }
      return;
    }
    default:
      break;
  }
  if (!IsDigit(key)) {
    Swallow(key);
    return;
  }
  const QString text = edit->text();
  // Only a digit typed at the end extends the number; elsewhere the digit
  // alone is compared.
  const QString candidate = edit->cursorPosition() == text.size() ? text + key : QString(key);
  // With a maximum of 100, typing 5 behind "10" gives the candidate "105", so the key is dropped
  // and the box starts again empty.
  if (AboveMaximum(candidate, maximum)) {
    Swallow(key);
    edit->clear();
    edit->setCursorPosition(0);
  }
}

void EditFilterKeyCurrency(QLineEdit *edit, QChar &key)
{
  if (!edit)
    return;
  const QString text = edit->text();
  // Adding 1 turns the index into a position counted from 1, with 0 for "not found". The caret
  // counts the characters before it, so a position not greater than the caret means the separator
  // stands before it.
  const qsizetype point = text.indexOf(QLatin1Char('.')) + 1;
  const qsizetype comma = text.indexOf(QLatin1Char(',')) + 1;
  const qsizetype caret = edit->cursorPosition();
  const qsizetype length = text.size();
  switch (key.unicode()) {
    case KeyBackspace:
    case KeyCtrlL:
    case KeyEsc:
      Swallow(key);
      edit->clear();
      return;
    case KeyCtrlV:
      Swallow(key);
      PasteKeepingDigits(edit);
      return;
    case u',':
    case u'.':
      // One separator per amount: the first is always entered as a point, even if a comma was
      // typed, and a second is dropped.
      if (point > 0 || comma > 0)
        Swallow(key);
      else
        key = QLatin1Char('.');
      return;
    default:
      break;
  }
  if (!IsDigit(key)) {
    Swallow(key);
    return;
  }
  // At most two decimals behind a separator that stands before the caret.
  const auto limits = [&](qsizetype sep) { return sep >= 2 && sep <= caret && length - sep >= 2; };
  if (limits(point) || limits(comma))
    Swallow(key);
}

int ComboFillFromList(QComboBox *combo, const QString &list)
{
  if (!combo)
    return 0;
  combo->clear();
  if (!combo->isEditable())
    combo->addItem(QString());
  int added = 0;
  for (const QString &part : list.split(QLatin1Char(';'))) {
    // Empty parts are skipped and not counted, so "A;;B" adds two items and returns 2.
    if (part.isEmpty())
      continue;
    combo->addItem(part);
    ++added;
  }
  // A single item is selected, whether it is the leading empty one or the only part of an editable
  // box; with several items nothing is selected until the user chooses.
  combo->setCurrentIndex(combo->count() == 1 ? 0 : -1);
  return added;
}

ComboImageItemLayout ComboImageItemPlace(const QRect &rect, int itemHeight, int imageWidth,
                                         int textHeight, bool hasImage)
{
  // A width of 7 or less means no usable image width, and the cell becomes a square of the item's
  // height. With height 20, width 5 and text height 14 at the origin, the image is at (2, 0) sized
  // 20 by 20 and the text at (26, 3).
  const int width = imageWidth <= 7 ? itemHeight : imageWidth;
  ComboImageItemLayout place;
  if (hasImage)
    place.image = QRect(rect.left() + 2, rect.top(), width, itemHeight);
  // The image's width is reserved even when there is none, so the captions of a list stay in line.
  place.text = QPoint(rect.left() + width + 6, rect.top() + (itemHeight - textHeight) / 2);
  return place;
}

int ComboDrawImageItem(QComboBox *combo, QPainter &painter, const QList<QPixmap> &images,
                       int imageIndex, const QRect &rect, const QString &text, int imageWidth)
{
  try {
    if (!combo || !painter.isActive())
      return 0;
    const int itemHeight = rect.height();
    const bool hasImage = imageIndex >= 0 && imageIndex < images.size() && !images[imageIndex].isNull();
    const int textHeight = painter.fontMetrics().height();
    const ComboImageItemLayout place =
        ComboImageItemPlace(rect, itemHeight, imageWidth, textHeight, hasImage);
    // The painter's current brush is the background, so the caller sets it, for example to the
    // highlight colour, before calling.
    painter.fillRect(rect, painter.brush());
    if (hasImage) {
      const QPixmap &image = images[imageIndex];
      QPixmap cell(place.image.size());
      cell.fill(Qt::transparent);
      {
        // The inner block ends this painter before the cell is drawn; a pixmap must not be used as
        // a source while it is still being painted on.
        QPainter cp(&cell);
        // An image of the right height keeps its size and is cut off at the cell's width; another
        // height is stretched to the whole cell, without regard to its proportions.
        if (image.height() == itemHeight)
          cp.drawPixmap(0, 0, image);
        else
          cp.drawPixmap(cell.rect(), image);
      }
      painter.drawPixmap(place.image.topLeft(), cell);
    }
    // Save and restore keep the clip on this item, so the caller's next drawing is not cut to this
    // rectangle.
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(QRect(place.text.x(), place.text.y(), qMax(0, rect.right() - place.text.x() + 1),
                           qMax(textHeight, rect.bottom() - place.text.y() + 1)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
    return 1;
  } catch (...) {
    return 0;
  }
}

int ListBoxSelectText(QListWidget *list, const QString &text)
{
  if (!list)
    return 0;
  // The match is exact and case-sensitive, and the first of several equal texts wins. Without a
  // match, selection and focus stay as they were.
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == text) {
      list->setCurrentRow(i);
      list->setFocus();
      list->viewport()->update();
      return 1;
    }
  }
  return 0;
}

bool ListBoxDeleteItem(QListWidget *list, int index)
{
  try {
    if (!list || index < 0 || index >= list->count())
      return false;
    // takeItem() removes the item from the list and hands over its ownership, so it has to be
    // deleted here.
    delete list->takeItem(index);
    if (list->count() > 0) {
      // The row above the deleted one becomes current: deleting row 3 selects row 2, deleting row
      // 0 selects the new row 0.
      list->setCurrentRow(qMax(index - 1, 0));
      list->setFocus();
    } else {
      list->setCurrentRow(-1);
      list->clearSelection();
    }
    list->viewport()->update();
    return true;
  } catch (...) {
    return false;
  }
}

bool EditFocusAtEnd(QLineEdit *edit)
{
  // A hidden or disabled control cannot take the focus.
  if (!edit || !edit->isEnabled() || !edit->isVisible())
    return false;
  edit->setFocus();
  // Text left selected would be replaced by the next typed character.
  edit->deselect();
  edit->setCursorPosition(int(edit->text().size()));
  return true;
}

bool MemoFocusAtEnd(QPlainTextEdit *memo)
{
  if (!memo || !memo->isEnabled() || !memo->isVisible())
    return false;
  memo->setFocus();
  memo->moveCursor(QTextCursor::End);
  return true;
}

bool ImageHasPicture(const QLabel *image)
{
  if (!image)
    return false;
  const QPixmap pic = image->pixmap();
  return !pic.isNull() && pic.width() >= 1 && pic.height() >= 1;
}

bool ImageClear(QLabel *image)
{
  if (!image)
    return false;
  image->setPixmap(QPixmap());
  return true;
}

namespace {
QPixmap GlyphOf(const QToolButton *button)
{
  const QIcon icon = button->icon();
  const QList<QSize> sizes = icon.availableSizes();
  // The first size the icon lists is used; an icon that lists none is rendered at the button's
  // icon size.
  return icon.pixmap(sizes.isEmpty() ? button->iconSize() : sizes.first());
}

int GlyphCountOf(const QToolButton *button)
{
  const QVariant v = button->property("NumGlyphs");
  return v.isValid() ? v.toInt() : 1;
}
}  // namespace

bool ImageSetFromGlyph(const QToolButton *button, QLabel *image)
{
  if (!button || !image)
    return false;
  const QPixmap glyph = GlyphOf(button);
  if (glyph.isNull())
    return false;
  // The bottom-left pixel gives the glyph's transparent colour.
  QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
  // Every pixel with exactly this value becomes transparent, also inside the glyph, not just
  // around its edge.
  const QRgb clear = img.pixel(0, img.height() - 1);
  for (int y = 0; y < img.height(); ++y) {
    // ARGB32 stores one QRgb per pixel, which is what allows a scan line to be read and written as
    // a QRgb array; the conversion above is needed for that.
    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if (line[x] == clear)
        line[x] = 0;
    }
  }
  image->setPixmap(QPixmap::fromImage(img));
  image->setAutoFillBackground(false);
  image->setVisible(true);
  return true;
}

bool ButtonCopyGlyph(const QToolButton *source, QToolButton *target)
{
  if (!source || !target)
    return false;
  target->setIcon(source->icon());
  // The count travels with the icon; a source without the property writes 1 to the target,
  // replacing an older count there.
  target->setProperty("NumGlyphs", GlyphCountOf(source));
  return true;
}

QTreeWidgetItem *TreeAddChildNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                                  const QString &id)
{
  if (!parent && !tree)
    return nullptr;
  // Text and id first: whoever watches the tree's insertions sees the node whole.
  auto *node = new QTreeWidgetItem();
  node->setText(0, caption);
  node->setData(0, NodeIdRole, id);
  // A given parent decides the place and the tree is then not used. Inserting hands the node's
  // ownership to the parent or the tree, so the returned pointer must not be deleted while it
  // stays there.
  if (parent)
    parent->addChild(node);
  else
    tree->addTopLevelItem(node);
  return node;
}

QString TreeGetNodeData(const QTreeWidgetItem *node)
{
  if (!node)
    return QString();
  return node->data(0, NodeIdRole).toString();
}

void TreeFreeNodeData(QTreeWidgetItem *node)
{
  if (node)
    node->setData(0, NodeIdRole, QVariant());
}

void TreeFreeAllNodeData(QTreeWidget *tree)
{
  if (!tree)
    return;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    TreeFreeNodeData(*it);
}

bool TreeHasNodeData(const QTreeWidget *tree, const QString &id)
{
  if (!tree)
    return false;
  // The iterator only accepts a non-const tree; the cast is sound because the loop just reads.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
    const QVariant v = (*it)->data(0, NodeIdRole);
    // A freed node holds an invalid variant whose text is empty; without the validity test a
    // search for an empty id would match it.
    if (v.isValid() && v.toString() == id)
      return true;
  }
  return false;
}

void TreeAutoScroll(QTreeWidget *tree, int y)
{
  if (!tree)
    return;
  QScrollBar *bar = tree->verticalScrollBar();
  const int before = bar->value();
  // The top edge is tested first, so in a tree too low for both zones the upper one wins. In a
  // tree 400 high, y = 350 leaves 50 pixels and scrolls down.
  if (y < 100)
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (tree->height() - y < 100)
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Repaints only when the bar really moved, so resting at either end of the range causes no
  // needless drawing.
  if (bar->value() != before)
    tree->viewport()->repaint();
}

bool TreeIsOnItem(const QTreeWidget *tree, int x, int y)
{
  if (!tree)
    return false;
  const QPoint point(x, y);
  QTreeWidgetItem *item = tree->itemAt(point);
  if (!item)
    return false;
  // The row rectangle starts behind the indentation; the node itself is its
  // icon and its caption, not the empty rest of the row.
  const QRect row = tree->visualItemRect(item);
  // A caption 60 pixels wide with a 16 pixel icon gives 60 + 8 + 16 + 4 = 88 pixels from the start
  // of the row; a point further right counts as beside the node.
  int width = tree->fontMetrics().horizontalAdvance(item->text(0)) + 8;
  if (!item->icon(0).isNull())
    width += tree->iconSize().isValid() ? tree->iconSize().width() + 4 : 20;
  return row.contains(point) && x < row.left() + width;
}

void ControlSetBackground(QWidget *widget, const QColor &color)
{
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, color);
  widget->setPalette(pal);
  // Without this flag a child widget may leave its background unpainted and the palette colour
  // would not show.
  widget->setAutoFillBackground(true);
}
