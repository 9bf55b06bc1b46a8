// The object palette's half of the explorer state: which entries the bar
// shows for a model type, how they are laid out in columns, the BPMN
// families grouped behind one button each, and the offers the floating
// palette enumerates.
#include <QToolButton>
#include <QWidget>
#include <exception>

#include "kclassminiobjects.h"
#include "kclassmethodology.h"
#include "kclassprocessexplorer.h"
#include "kobjecttypestylesource.h"
#include "zodov_functions_escape.h"

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The values index the arrays in GroupBpmnFamilies, so their order must match the order of the
// flags and type fields listed there.
enum Family { kNoFamily = -1, kTasks = 0, kGateways, kStartEvents, kIntermediateEvents, kEndEvents };

// The BPMN families that group the bar's entries (wider than the sidebars).
int FamilyOf(int t)
{
  // Both bounds count and the ranges do not overlap, so the order of the tests is free: 207 is a
  // start event, 208 an intermediate event, 211 an end event.
  if (In(t, 130, 135) || In(t, 190, 197))
    return kTasks;
  if (In(t, 150, 156))
    return kGateways;
  if (In(t, 160, 168) || In(t, 205, 207))
    return kStartEvents;
  if (In(t, 170, 179) || In(t, 208, 210) || In(t, 214, 216))
    return kIntermediateEvents;
  if (In(t, 180, 189) || In(t, 211, 213))
    return kEndEvents;
  return kNoFamily;
}

// Decides both the grouping and the later swap to group buttons in BuildPalette; the two steps
// must agree on the model types.
bool IsBpmnModel(int m) { return m == 150 || m == 235 || m == 236; }

// Tooltips break lines with "\n".
QString ToolTipText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

void Press(QToolButton *b)
{
  // setChecked emits toggled but not clicked, so handlers of real clicks do not run.
  if (b)
    b->setChecked(true);
}

}  // namespace

void kClassProcessExplorer::SetPaletteMethodology(const kClassMethodology *methodology,
                                                  const kObjectTypeStyleSource *styles)
{
  // Both are kept as plain pointers and not deleted here, so they must outlive every use of the
  // palette.
  paletteMethodology_ = methodology;
  paletteStyles_ = styles;
}

void kClassProcessExplorer::AddPaletteControl(QToolButton *control)
{
  // The order of the calls sets the entry numbers. Refusing null here is what lets the loops over
  // Entries use each pointer unchecked.
  if (!control || Entries.size() >= kEntryCapacity)
    return;
  Entries.append(control);
  EntryCount = int(Entries.size());
}

QToolButton *kClassProcessExplorer::GetPaletteControl(int index) const
{
  // The four fixed entries come on top of the types: with TypeCount 3, the numbers 1 to 7 are
  // valid.
  if (index < 1 || index >= TypeCount + 5 || index > Entries.size())
    return nullptr;
  return Entries[index - 1];
}

int kClassProcessExplorer::KeyToPaletteIndex(int key)
{
  // The numeric pad gives the same key codes as the main keyboard.
  if (key >= Qt::Key_1 && key <= Qt::Key_9)
    return key - Qt::Key_1 + 1;
  // Letters continue after the digits: A is 10, Z is 35. GetPaletteKeyLabel does the reverse and
  // must keep the same numbering.
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return key - Qt::Key_A + 10;
  return -1;
}

QString kClassProcessExplorer::GetPaletteKeyLabel(int index)
{
  if (index >= 1 && index <= 9)
    return QStringLiteral("(%1)").arg(index);
  // Entry 12 gives 'A' + 2, shown as "(C)". Entries beyond 35 have no key and get an empty label.
  if (index >= 10 && index <= 35)
    return QStringLiteral("(%1)").arg(QChar(QLatin1Char('A').unicode() + index - 10));
  return QString();
}

bool kClassProcessExplorer::DrawPaletteGlyph(QToolButton *button, std::uint8_t objectType,
                                             std::uint8_t occurrenceType)
{
  if (!button)
    return false;
  try {
    kClassMiniObjects painter;
    painter.SetMethodology(paletteStyles_);
    // When nothing can be drawn, the button is left untouched and not shown.
    if (!painter.DrawButtonGlyph(objectType, occurrenceType))
      return false;
    painter.AssignToButton(button);
    // The painter names the drawn type; the bar's entries show the
    // occurrence type's name with its line breaks.
    if (paletteStyles_)
      button->setToolTip(ToolTipText(paletteStyles_->GetObjectTypeName(occurrenceType ? occurrenceType : objectType,
                                                                       false)));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

int kClassProcessExplorer::SetGroupButtonType(QToolButton *groupButton, std::uint8_t type,
                                              std::uint8_t &currentType)
{
  if (!groupButton)
    return 0;
  try {
    // Drawing replaces the whole hint, so the part to keep is taken from the old one first and put
    // back afterwards.
    const QString suffix = ToolTipText(StrGetParenSuffixLine(groupButton->toolTip()));
    // isHidden asks for the button's own hidden flag. isVisible would also be false while merely a
    // parent is hidden, and the button would then be hidden for good.
    const bool visible = !groupButton->isHidden();
    DrawPaletteGlyph(groupButton, type, type);
    // Drawing shows a button; a hidden group button stays hidden.
    if (!visible)
      groupButton->hide();
    groupButton->setToolTip(groupButton->toolTip() + suffix);
    groupButton->setProperty(kClassMiniObjects::kTagProperty, int(type));
    groupButton->setProperty(kClassMiniObjects::kOccTypeProperty, int(type));
    // Refers to the type field of the calling sidebar, so the field changes only after the
    // button's properties are set.
    currentType = type;
    return 1;
  } catch (const std::exception &) {
    return 0;
  }
}

bool kClassProcessExplorer::SetShapesSidebarType(std::uint8_t t) { return SetGroupButtonType(ShapesButton, t, ShapesType); }
bool kClassProcessExplorer::SetTitlesSidebarType(std::uint8_t t) { return SetGroupButtonType(TitlesButton, t, TitlesType); }
bool kClassProcessExplorer::SetTasksSidebarType(std::uint8_t t) { return SetGroupButtonType(TasksButton, t, TasksType); }
bool kClassProcessExplorer::SetGatewaysSidebarType(std::uint8_t t)
{
  return SetGroupButtonType(GatewaysButton, t, GatewaysType);
}
bool kClassProcessExplorer::SetStartEventsSidebarType(std::uint8_t t)
{
  return SetGroupButtonType(StartEventsButton, t, StartEventsType);
}
bool kClassProcessExplorer::SetIntermediateEventsSidebarType(std::uint8_t t)
{
  return SetGroupButtonType(IntermediateEventsButton, t, IntermediateEventsType);
}
bool kClassProcessExplorer::SetEndEventsSidebarType(std::uint8_t t)
{
  return SetGroupButtonType(EndEventsButton, t, EndEventsType);
}

namespace {

// Position i belongs to ShapeButtons[i], so the table must keep the order of the sidebar. The
// first entries here and below, 109 and 82, are the types BuildPalette starts with.
constexpr std::uint8_t kShapeTypes[] = {109, 93, 94, 97, 95, 96, 98, 99, 86, 87, 88, 89};
constexpr std::uint8_t kTitleTypes[] = {82, 83, 84, 85};

// Checks the first limit buttons in order and presses the first one that is shown and enabled.
// False means none qualified, and no button was changed.
bool PressFirst(const QList<QToolButton *> &buttons, int limit)
{
  try {
    for (int i = 0; i < buttons.size() && i < limit; ++i) {
      QToolButton *b = buttons[i];
      if (b && !b->isHidden() && b->isEnabled()) {
        b->setChecked(true);
        return true;
      }
    }
  } catch (const std::exception &) {
  }
  return false;
}

}  // namespace

bool kClassProcessExplorer::SetShapeButtonGlyphs()
{
  bool ok = true;
  // The call stands before "&& ok" so that the remaining buttons are still drawn after one fails.
  for (int i = 0; i < ShapeButtons.size() && i < int(std::size(kShapeTypes)); ++i)
    ok = DrawPaletteGlyph(ShapeButtons[i], kShapeTypes[i], kShapeTypes[i]) && ok;
  return ok;
}

bool kClassProcessExplorer::SetTitleButtonGlyphs()
{
  bool ok = true;
  for (int i = 0; i < TitleButtons.size() && i < int(std::size(kTitleTypes)); ++i)
    ok = DrawPaletteGlyph(TitleButtons[i], kTitleTypes[i], kTitleTypes[i]) && ok;
  return ok;
}

bool kClassProcessExplorer::PressFirstTaskButton() { return PressFirst(TaskButtons, 13); }
bool kClassProcessExplorer::PressFirstGatewayButton() { return PressFirst(GatewayButtons, 6); }
bool kClassProcessExplorer::PressFirstStartEventButton() { return PressFirst(StartEventButtons, 11); }
bool kClassProcessExplorer::PressFirstIntermediateEventButton() { return PressFirst(IntermediateEventButtons, 12); }
bool kClassProcessExplorer::PressFirstEndEventButton() { return PressFirst(EndEventButtons, 10); }

// Shrinks two parallel lists in step: occurrenceTypes must be at least as long as objectTypes. The
// types {130, 150, 131} hold two tasks and one gateway, so they become {130, 150} with
// TasksGrouped set and TasksType 130.
bool kClassProcessExplorer::GroupBpmnFamilies(std::vector<std::uint8_t> &objectTypes,
                                              std::vector<std::uint8_t> &occurrenceTypes)
{
  int counts[5] = {0, 0, 0, 0, 0};
  for (std::uint8_t t : objectTypes)
    if (const int f = FamilyOf(t); f != kNoFamily)
      ++counts[f];
  bool *grouped[5] = {&TasksGrouped, &GatewaysGrouped, &StartEventsGrouped, &IntermediateEventsGrouped,
                      &EndEventsGrouped};
  std::uint8_t *current[5] = {&TasksType, &GatewaysType, &StartEventsType, &IntermediateEventsType,
                              &EndEventsType};
  // A family with a single member needs no sidebar and stays an ordinary entry.
  for (int f = 0; f < 5; ++f)
    *grouped[f] = counts[f] > 1;
  std::vector<std::uint8_t> objs, occs;
  bool met[5] = {false, false, false, false, false};
  for (std::size_t i = 0; i < objectTypes.size(); ++i) {
    const int f = FamilyOf(objectTypes[i]);
    if (f != kNoFamily && *grouped[f]) {
      if (met[f])
        continue;
      // The first member stands for the family and keeps its place in the order; later members are
      // dropped by the continue above.
      met[f] = true;
      *current[f] = objectTypes[i];
      objs.push_back(objectTypes[i]);
      // A grouped entry uses its object type as occurrence type too, in place of the one from the
      // list.
      occs.push_back(objectTypes[i]);
      continue;
    }
    objs.push_back(objectTypes[i]);
    occs.push_back(occurrenceTypes[i]);
  }
  objectTypes.swap(objs);
  occurrenceTypes.swap(occs);
  return true;
}

bool kClassProcessExplorer::BuildPalette(std::uint8_t modelType)
{
  try {
    // The layout reads the fixed entries by position and needs room for at least one type, hence
    // the five. False makes ShowPalette hide the panel.
    if (!PalettePanel || Entries.size() < 5 || !paletteMethodology_)
      return false;
    // 1. Panel and the fixed entries.
    PalettePanel->show();
    // A group button left from the previous model type must not remain; the last steps show again
    // the ones this bar needs.
    for (QToolButton *b : {TasksButton, GatewaysButton, StartEventsButton, IntermediateEventsButton, EndEventsButton})
      if (b)
        b->hide();
    for (int i = 0; i < Entries.size(); ++i)
      Entries[i]->setVisible(i < 4);
    // 2. The two tool groups start at their first type.
    SetShapesSidebarType(109);
    SetTitlesSidebarType(82);
    if (!ShapeButtons.isEmpty())
      Press(ShapeButtons.first());
    if (!TitleButtons.isEmpty())
      Press(TitleButtons.first());
    // 3. The model type's toolbar types, pools and lanes included.
    std::vector<std::uint8_t> objs, occs;
    paletteMethodology_->GetModelObjectTypes(modelType, objs, occs, true, false);
    TypeCount = int(objs.size());
    // One type alone gives no bar. With no types at all, the four fixed entries are still laid
    // out.
    if (TypeCount == 1)
      return false;
    // 4. BPMN families behind their group buttons.
    TasksGrouped = GatewaysGrouped = StartEventsGrouped = IntermediateEventsGrouped = EndEventsGrouped = false;
    if (IsBpmnModel(modelType)) {
      GroupBpmnFamilies(objs, occs);
      // Grouping shortens the lists, so the count is taken again; ShownCount and GetPaletteControl
      // depend on it.
      TypeCount = int(objs.size());
    }
    paletteTypes_ = objs;
    // 5.
    ShownCount = std::min(TypeCount + 4, int(Entries.size()));
    // 6. Columns: as many as the entries need to fit the panel's height.
    QToolButton *e1 = Entries[0];
    // Height of a single column: the top offset, then each entry plus 2 pixels. That is one pixel
    // more per entry than the moves below use, so the estimate errs on the large side.
    int h = e1->y() + e1->height() + 2;
    if (!Entries[1]->isHidden())
      h += Entries[1]->height() + 2;
    for (int i = 3; i <= ShownCount; ++i)
      h += Entries[i - 1]->height() + 2;
    // At least 1, because the next line divides by it.
    const int panelHeight = std::max(1, PalettePanel->height());
    // Rounds up: entries needing 262 pixels in a panel of 200 give (262 + 199) / 200 = 2 columns.
    const int columns = std::max(1, (h + panelHeight - 1) / panelHeight);
    PalettePanel->resize(e1->x() + e1->width() * columns + 3, PalettePanel->height());
    // 7. Row by row, `columns` entries a row.
    int x = e1->x(), y = e1->y();
    // s is the column of the next entry, counted from 1. Entry 1 stays where it is and fills
    // column 1, so with several columns the next is 2.
    int s = columns < 2 ? 1 : 2;
    for (int i = 2; i <= ShownCount; ++i) {
      QToolButton *e = Entries[i - 1];
      if (i >= 5) {
        // Entry 5 takes the first type. ShownCount is at most TypeCount + 4, so k stays inside
        // both lists.
        const std::size_t k = std::size_t(i - 5);
        DrawPaletteGlyph(e, objs[k], occs[k]);
        e->show();
        const QString label = GetPaletteKeyLabel(i);
        // Added after drawing, which would overwrite the hint.
        if (!label.isEmpty())
          e->setToolTip(e->toolTip() + QLatin1Char('\n') + label);
      }
      if (columns == 1) {
        y += e->height() + 1;
      } else if (s == 1) {
        x = e1->x();
        y += e->height() + 1;
        s = 2;
      } else {
        // With three columns, entries 2 and 3 go to offsets of one and two steps, then s returns
        // to 1 and entry 4 opens the next row: 1 2 3 / 4 5 6.
        x = e1->x() + (s - 1) * (e1->width() + 1);
        s = s == columns ? 1 : s + 1;
      }
      e->move(x, y);
    }
    // 8. The grouped families' first types give way to their group buttons.
    if (IsBpmnModel(modelType)) {
      // Ties each family's flag and first type to its button and member functions, so one loop
      // serves all five.
      struct Group {
        bool grouped;
        std::uint8_t type;
        QToolButton *button;
        bool (kClassProcessExplorer::*setType)(std::uint8_t);
        bool (kClassProcessExplorer::*pressFirst)();
      };
      const Group groups[] = {
          {TasksGrouped, TasksType, TasksButton, &kClassProcessExplorer::SetTasksSidebarType,
           &kClassProcessExplorer::PressFirstTaskButton},
          {GatewaysGrouped, GatewaysType, GatewaysButton, &kClassProcessExplorer::SetGatewaysSidebarType,
           &kClassProcessExplorer::PressFirstGatewayButton},
          {StartEventsGrouped, StartEventsType, StartEventsButton, &kClassProcessExplorer::SetStartEventsSidebarType,
           &kClassProcessExplorer::PressFirstStartEventButton},
          {IntermediateEventsGrouped, IntermediateEventsType, IntermediateEventsButton,
           &kClassProcessExplorer::SetIntermediateEventsSidebarType,
           &kClassProcessExplorer::PressFirstIntermediateEventButton},
          {EndEventsGrouped, EndEventsType, EndEventsButton, &kClassProcessExplorer::SetEndEventsSidebarType,
           &kClassProcessExplorer::PressFirstEndEventButton},
      };
      for (int i = 5; i <= ShownCount; ++i) {
        QToolButton *e = Entries[i - 1];
        const int type = e->property(kClassMiniObjects::kTagProperty).toInt();
        for (const Group &g : groups) {
          // Grouping left one entry per grouped family, so its first type identifies the entry to
          // replace.
          if (!g.grouped || !g.button || g.type != type)
            continue;
          g.button->move(e->pos());
          // The hint and the show come before setType: SetGroupButtonType takes the suffix from
          // the current hint and keeps a hidden button hidden.
          g.button->setToolTip(e->toolTip());
          g.button->show();
          (this->*g.setType)(g.type);
          g.button->raise();
          // The hidden entry keeps its number and place in Entries, and NextVisibleEntry passes
          // over it, so the family is offered only through its group button.
          e->hide();
          (this->*g.pressFirst)();
          break;
        }
      }
    }
    // 9.
    PalettePanel->show();
    PalettePanel->update();
    // Comes last, so the handler sees the final width and visibility.
    if (OnPaletteLayoutChanged)
      OnPaletteLayoutChanged();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool kClassProcessExplorer::ShowPalette(std::uint8_t modelType)
{
  if (BuildPalette(modelType))
    return true;
  // BuildPalette may fail after it has already shown the panel, so a failure has to hide it again.
  HidePalette();
  return false;
}

void kClassProcessExplorer::HidePalette()
{
  if (!PalettePanel)
    return;
  // The height is kept because the next BuildPalette works out its columns from it.
  PalettePanel->resize(1, PalettePanel->height());
  PalettePanel->hide();
  PalettePanel->update();
  if (OnPaletteLayoutChanged)
    OnPaletteLayoutChanged();
}

void kClassProcessExplorer::SetPaletteEnabled(bool enabled)
{
  for (QToolButton *b : Entries)
    b->setEnabled(enabled);
  for (QToolButton *b : {TasksButton, GatewaysButton, StartEventsButton, IntermediateEventsButton, EndEventsButton})
    if (b)
      b->setEnabled(enabled);
  // Entry 2 was just enabled or disabled with the rest; when enabled, it stays so only if the
  // methodology has connector rules for ModelType, the type found by the last selection.
  if (Entries.size() > 1 && Entries[1]->isEnabled())
    Entries[1]->setEnabled(paletteMethodology_ && paletteMethodology_->HasConnectorRules(ModelType));
  if (PalettePanel)
    PalettePanel->update();
}

bool kClassProcessExplorer::GetEntryTypes(QToolButton *control, std::uint8_t &objectType,
                                          std::uint8_t &occurrenceType) const
{
  if (!control)
    return false;
  // A button without these properties reads as type 0.
  objectType = std::uint8_t(control->property(kClassMiniObjects::kTagProperty).toInt());
  occurrenceType = std::uint8_t(control->property(kClassMiniObjects::kOccTypeProperty).toInt());
  return true;
}

bool kClassProcessExplorer::NextVisibleEntry(std::uint8_t &objectType, std::uint8_t &occurrenceType)
{
  // EnumIndex counts from 1 and moves on before the return, so the next call resumes behind the
  // entry just given.
  while (EnumIndex <= ShownCount && EnumIndex <= Entries.size()) {
    QToolButton *e = Entries[EnumIndex - 1];
    ++EnumIndex;
    if (!e->isHidden())
      return GetEntryTypes(e, objectType, occurrenceType);
  }
  return false;
}

bool kClassProcessExplorer::FirstPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType)
{
  // Starts behind the four fixed entries, which create no object type. The position lives in
  // members, so only one enumeration can run at a time, and a rebuilt bar needs a fresh start.
  EnumIndex = 5;
  EnumGroup = 0;
  EnumInGroups = true;
  return NextPaletteType(objectType, occurrenceType);
}

bool kClassProcessExplorer::NextPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType)
{
  // FirstPaletteType must have run before: EnumIndex is 0 until then, while entry numbers begin at
  // 1.
  try {
    // The shown group buttons first, then the shown entries. A hidden group
    // button stands for no family of this bar (its type is left over from
    // another model type), so it is not offered.
    QToolButton *groups[] = {TasksButton, GatewaysButton, StartEventsButton, IntermediateEventsButton,
                             EndEventsButton};
    while (EnumInGroups && EnumGroup < 5) {
      QToolButton *b = groups[EnumGroup++];
      if (b && !b->isHidden())
        return GetEntryTypes(b, objectType, occurrenceType);
    }
    // Once the group buttons are used up, later calls go straight to the entries.
    EnumInGroups = false;
    return NextVisibleEntry(objectType, occurrenceType);
  } catch (const std::exception &) {
    return false;
  }
}
