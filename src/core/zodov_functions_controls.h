#pragma once
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

class QColor;
class QWidget;

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Key filters for edit boxes, called from a key-press handler with the typed
// character; a swallowed character becomes QChar(0). Character codes: 8
// Backspace, 12 Ctrl+L, 22 Ctrl+V, 27 Esc.
void EditFilterKeyInt(QLineEdit *edit, QChar &key);
void EditFilterKeyIntMax(QLineEdit *edit, QChar &key, int maximum);
void EditFilterKeyCurrency(QLineEdit *edit, QChar &key);

// Clears the combo box and adds the non-empty parts of a ";"-separated list
// (after one empty item when the combo box is not editable, i.e. a drop-down
// list); returns the number of parts added.
int ComboFillFromList(QComboBox *combo, const QString &list);

// Where an owner-drawn combo item puts its image and its text.
struct ComboImageItemLayout {
  QRect image;   // empty when no image is drawn
  QPoint text;   // left and top of the text
};
ComboImageItemLayout ComboImageItemPlace(const QRect &rect, int itemHeight, int imageWidth,
                                         int textHeight, bool hasImage);
// Draws one combo item: the image of the list at the index (when there is
// one) in front of the text. The item height is the rectangle's height.
// 1, or 0 on failure.
int ComboDrawImageItem(QComboBox *combo, QPainter &painter, const QList<QPixmap> &images,
                       int imageIndex, const QRect &rect, const QString &text, int imageWidth);

int ListBoxSelectText(QListWidget *list, const QString &text);
bool ListBoxDeleteItem(QListWidget *list, int index);

bool EditFocusAtEnd(QLineEdit *edit);
bool MemoFocusAtEnd(QPlainTextEdit *memo);

// Image controls are labels showing a pixmap; a speed button's glyph is its
// icon, its glyph count the "NumGlyphs" property.
bool ImageHasPicture(const QLabel *image);
bool ImageClear(QLabel *image);
bool ImageSetFromGlyph(const QToolButton *button, QLabel *image);
bool ButtonCopyGlyph(const QToolButton *source, QToolButton *target);

// Tree nodes carry the repository id of what they show.
QTreeWidgetItem *TreeAddChildNode(QTreeWidget *tree, QTreeWidgetItem *parent,
                                  const QString &caption, const QString &id);
QString TreeGetNodeData(const QTreeWidgetItem *node);
void TreeFreeNodeData(QTreeWidgetItem *node);
void TreeFreeAllNodeData(QTreeWidget *tree);
bool TreeHasNodeData(const QTreeWidget *tree, const QString &id);
// During a drag: scrolls one line up near the top edge, one down near the
// bottom edge (closer than 100 pixels).
void TreeAutoScroll(QTreeWidget *tree, int y);
bool TreeIsOnItem(const QTreeWidget *tree, int x, int y);

// Fills the widget's background with the colour (its palette's window role).
void ControlSetBackground(QWidget *widget, const QColor &color);
