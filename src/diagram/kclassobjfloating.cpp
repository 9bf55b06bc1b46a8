/*
 * Builds and places the floating palette beside a selected object, offering the object types that
 * can be connected to it. Prepare collects the candidates into predecessors and successors, and
 * Build turns them into a horizontal row and a vertical column of buttons, sizes the panel and
 * masks it to those two strips. Panel, buttons, host and rules have to be set before Prepare, and
 * Show is a separate step for after it has succeeded. Button clicks are passed on through
 * OnButtonClick.
 */
#include "kclassobjfloating.h"

#include <QRegion>
#include <QToolButton>
#include <exception>

#include "comtobj.h"
#include "kclassmethodology.h"

kObjFloatingHost::~kObjFloatingHost() = default;
kObjFloatingRules::~kObjFloatingRules() = default;

bool kMethodologyFloatingRules::CanCreateObjectDef(std::uint8_t modelType, std::uint8_t objectType)
{
  return methodology_.CanCreateObjectDef(modelType, objectType);
}

int kMethodologyFloatingRules::GetDefaultConnectorType(std::uint8_t modelType, std::uint8_t origin,
                                                       std::uint8_t destiny)
{
  return methodology_.GetDefaultConnectorType(modelType, origin, destiny);
}

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

kClassObjFloating::kClassObjFloating() = default;
kClassObjFloating::~kClassObjFloating() = default;

// Judges the selected object, not the candidates: type 80 gets no palette of its own, yet
// IsOfferedInModelType lets it appear in some models.
bool kClassObjFloating::CanHavePalette(std::uint8_t t)
{
  // Free text, titles and drawing shapes, annotation, group, pools and lanes,
  // perspective and strategy bands.
  return !(t == 0 || In(t, 80, 89) || In(t, 93, 99) || t == 109 || t == 141 || t == 142 || In(t, 145, 148) ||
           t == 200 || t == 201 || In(t, 239, 246));
}

// Model type 0 offers nothing and a model type without a case offers everything. The case of 150,
// 235 and 236 lists what is left out, while the other lists name what is allowed.
bool kClassObjFloating::IsOfferedInModelType(std::uint8_t m, std::uint8_t t)
{
  switch (m) {
    case 0:
      return false;
    case 10: case 231: case 232:
      return t == 5 || t == 7 || t == 10 || In(t, 20, 26) || In(t, 30, 36) || In(t, 50, 59) || t == 80 ||
             t == 144 || t == 220;
    case 20: case 233: case 234:
      return t == 11 || t == 13 || t == 14 || t == 16 || t == 17 || t == 80 || In(t, 90, 92);
    case 21: case 237:
      return t == 21 || t == 31 || t == 50 || t == 58 || t == 61 || t == 71 || t == 80 || t == 111 || t == 144;
    case 150: case 235: case 236:
      return !(t == 7 || t == 10 || t == 142 || In(t, 160, 168) || In(t, 205, 207));
    case 238:
      return t == 20 || t == 21 || t == 30 || t == 31 || t == 40 || t == 41 || t == 50 || t == 58 || t == 59 ||
             t == 61 || t == 71 || t == 73 || t == 80 || t == 111 || t == 144 || t == 203;
    default:
      return true;
  }
}

bool kClassObjFloating::SetPanel(QWidget *panel, QWidget *rowImage, QWidget *columnImage)
{
  panel_ = panel;
  rowImage_ = rowImage;
  columnImage_ = columnImage;
  selected_ = nullptr;
  return true;
}

// The slot captures this object, so it has to outlive the buttons. Each call adds connections, so
// passing the same buttons twice would report a click twice. OnButtonClick is looked up at the
// click and may be set later.
bool kClassObjFloating::SetHorizontalButtons(const Buttons &buttons)
{
  rowButtons_ = buttons;
  for (QToolButton *b : rowButtons_)
    if (b)
      QObject::connect(b, &QToolButton::clicked, b, [this, b] {
        if (OnButtonClick)
          OnButtonClick(b);
      });
  // The first row button sets the size used for both groups; the column buttons are resized to it
  // in LayOut.
  if (rowButtons_[0]) {
    buttonWidth_ = rowButtons_[0]->width();
    buttonHeight_ = rowButtons_[0]->height();
  }
  return true;
}

bool kClassObjFloating::SetVerticalButtons(const Buttons &buttons)
{
  columnButtons_ = buttons;
  for (QToolButton *b : columnButtons_)
    if (b)
      QObject::connect(b, &QToolButton::clicked, b, [this, b] {
        if (OnButtonClick)
          OnButtonClick(b);
      });
  return true;
}

// When it returns false before reaching Build, the panel still has the buttons and place of the
// previous object, so the result must be checked before Show.
bool kClassObjFloating::Prepare(comTObj *selected, std::uint8_t modelType)
{
  try {
    selected_ = selected;
    modelType_ = modelType;
    predecessors_.clear();
    successors_.clear();
    if (!selected || !host_ || !rules_ || !CanHavePalette(selected->cObjOccType))
      return false;
    bool found = false;
    std::uint8_t obj = 0, occ = 0;
    for (bool more = host_->FirstPaletteType(obj, occ); more; more = host_->NextPaletteType(obj, occ)) {
      // The occurrence type decides whether a candidate is offered, the object type whether the
      // model may create and connect it.
      if (kClassMethodology::IsSwimlaneType(occ) || !IsOfferedInModelType(modelType, occ) ||
          !rules_->CanCreateObjectDef(modelType, obj))
        continue;
      // The direction from the selected object is tried first and the reverse only if it gives 0,
      // so a candidate that connects both ways is listed once, as a successor.
      const int after = rules_->GetDefaultConnectorType(modelType, selected->cObjectType, obj);
      if (after != 0) {
        found = true;
        // Candidates beyond the capacity are dropped, though they still count as found.
        if (int(successors_.size()) < kListCapacity)
          successors_.push_back({obj, occ, std::uint8_t(after)});
        continue;
      }
      const int before = rules_->GetDefaultConnectorType(modelType, obj, selected->cObjectType);
      if (before != 0) {
        found = true;
        if (int(predecessors_.size()) < kListCapacity)
          predecessors_.push_back({obj, occ, std::uint8_t(before)});
      }
    }
    if (!found)
      return false;
    return Build();
  } catch (const std::exception &) {
    return false;
  }
}

// The order matters: FillGlyphs sets the counts, SizeAndPlace derives the panel's width from them,
// LayOut places the buttons from that width, and Shape reads the buttons' geometry.
bool kClassObjFloating::Build()
{
  if (!FillGlyphs())
    return false;
  if (!panel_)
    return false;
  SizeAndPlace();
  LayOut();
  Shape();
  return true;
}

// The one painter is reused, so each drawing must be assigned to its button before the next
// begins. Indexing relies on the lists' capacity not exceeding the number of buttons.
bool kClassObjFloating::FillGlyphs()
{
  rowCount_ = 0;
  columnCount_ = 0;
  auto fill = [this](const Entry &e, QToolButton *button) {
    // Each entry counts, drawn or not.
    if (e.ObjectType != 0 && button && painter_.DrawButtonGlyph(e.ObjectType, e.OccurrenceType))
      painter_.AssignToButton(button);
  };
  for (const Entry &e : predecessors_)
    fill(e, rowButtons_[rowCount_++]);
  for (const Entry &e : successors_)
    fill(e, columnButtons_[columnCount_++]);
  return true;
}

void kClassObjFloating::SizeAndPlace()
{
  const int bw = buttonWidth_, bh = buttonHeight_;
  // Each button brings a gap of one pixel, plus one button width for the corner where the column
  // stands. Three buttons of width 50 give 4 * 50 + 3 = 203, and the panel is 211 wide.
  rowWidth_ = (rowCount_ + 1) * bw + rowCount_;
  columnHeight_ = (columnCount_ + 1) * bh + columnCount_;
  panel_->resize(rowWidth_ + 8, columnHeight_ + 8);
  // Subtracting the row width fixes the panel's right edge, so a longer row grows to the left and
  // the column stays 15 pixels right of the object.
  const int left = host_->LeftPanelsWidth() + selected_->Left + selected_->Width + bw - rowWidth_ + 11;
  const int top = host_->TopPanelsHeight() + selected_->Top - bh - 1;
  panel_->move(left, top);
}

// Clears what the last click left behind, so the palette opens with no button chosen.
void kClassObjFloating::Release(QToolButton *button)
{
  // One button of an exclusive group stays down unless the group lets go.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setDown(false);
  button->setAutoExclusive(exclusive);
}

void kClassObjFloating::LayOut()
{
  const int bw = buttonWidth_, bh = buttonHeight_, wp = panel_->width();
  for (int i = 0; i < kButtonCount; ++i) {
    if (QToolButton *b = rowButtons_[i]) {
      // The row fills from right to left: with a panel 211 wide and buttons of 50, the first three
      // stand at x 105, 54 and 3.
      b->setGeometry(wp - 2 * bw - 6 - i * (bw + 1), 4, bw, bh);
      b->setVisible(i < rowCount_);
      Release(b);
    }
    if (QToolButton *b = columnButtons_[i]) {
      b->setGeometry(wp - bw - 4, bh + 5 + i * (bh + 1), bw, bh);
      b->setVisible(i < columnCount_);
      Release(b);
    }
  }
}

void kClassObjFloating::Shape()
{
  host_->RepaintModelWindow();
  // The buttons of a group stand in one straight line, so the first and last span them all. An
  // empty group gives a null rectangle, which the steps below skip.
  auto groupRect = [](const Buttons &buttons, int count) {
    if (count == 0 || !buttons[0] || !buttons[count - 1])
      return QRect();
    return buttons[0]->geometry().united(buttons[count - 1]->geometry());
  };
  rowRect_ = groupRect(rowButtons_, rowCount_);
  columnRect_ = groupRect(columnButtons_, columnCount_);
  // The images behind the groups, longer along their group.
  if (rowImage_ && !rowRect_.isNull())
    rowImage_->setGeometry(rowRect_.x(), rowRect_.y(), rowRect_.width() + 456, rowRect_.height());
  if (columnImage_ && !columnRect_.isNull())
    columnImage_->setGeometry(columnRect_.x(), columnRect_.y(), columnRect_.width(), columnRect_.height() + 456);
  // Cuts the panel down to the two strips, so the model stays visible in the empty corner and the
  // extra length of the images is clipped.
  QRegion region;
  if (!rowRect_.isNull())
    region += rowRect_;
  if (!columnRect_.isNull())
    region += columnRect_;
  panel_->setMask(region);
  panel_->update();
}

// Raises the panel as well, so that sibling widgets do not cover it.
bool kClassObjFloating::Show()
{
  if (!panel_)
    return false;
  try {
    panel_->setVisible(true);
    panel_->raise();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Hides the panel only; the lists and the selected object stay as Prepare left them.
bool kClassObjFloating::Hide()
{
  if (!panel_)
    return false;
  try {
    panel_->setVisible(false);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
