// The object palette beside the explorer and its pop-out sidebars:
// pressing an entry arms the creation of its type in the open model window,
// releasing it over the canvas drops the object there, and the edit and
// relationship entries set the window's mode. The floating palette's
// clicks are in formmdi_floating.cpp.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <exception>
#include <tuple>

#include "explorerpanel.h"
#include "formmdi.h"
#include "formmdi_palette_p.h"
#include "formmodel.h"
#include "kclassminiobjects.h"
#include "kmethodologystylesource.h"
#include "kmodelopener.h"
#include "kobjinternalglyphs.h"
#include "messageseam.h"
#include "modelmouse.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"

using namespace mdipalette;

namespace {

// Every palette entry is one 48 x 32 glyph with a small frame.
constexpr int kEntryWidth = 52;
constexpr int kEntryHeight = 36;
// These property names tie the buttons to kPaletteMouseFilter: the building code writes them and
// eventFilter reads them to choose a handler. A button that lacks its role gets no palette
// behaviour.
constexpr const char *kRoleProperty = "paletteRole";
constexpr const char *kFamilyProperty = "paletteFamily";
constexpr const char *kTitleProperty = "sidebarTitle";
constexpr int kSidebarTitleHeight = 16;
// The roles start at 1 because an unset property reads as 0, which eventFilter must be able to
// tell from a real role.
enum Role { kRoleEntry = 1, kRoleEdit, kRoleConnector, kRoleGroup, kRoleSidebar };
// Cursors of the entries (the edit, object and connector cursors).
constexpr int kEditCursor = 5, kConnectorCursor = 7;

// Turns the cursor number stored on an entry into a Qt shape. The edit cursor, 5, has no case of
// its own and gets the arrow by default.
Qt::CursorShape CursorShapeOf(int index)
{
  switch (index) {
    case kConnectorCursor: return Qt::CrossCursor;
    case kClassMiniObjects::kObjectCursor: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

// An exclusive button lets go only while the group lets it.
void Release(QToolButton *b)
{
  const bool exclusive = b->autoExclusive();
  b->setAutoExclusive(false);
  b->setChecked(false);
  // The former setting is put back rather than simply set to true, so a button that was not
  // exclusive stays that way.
  b->setAutoExclusive(exclusive);
}

// The two mode entries carry drawn pictures: the pointer and a relationship.
QIcon ModeIcon(bool connector)
{
  QPixmap px(kClassMiniObjects::kCellWidth, kClassMiniObjects::kCellHeight);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  if (!connector) {
    QPainterPath arrow;
    arrow.moveTo(18, 4);
    arrow.lineTo(18, 26);
    arrow.lineTo(23, 21);
    arrow.lineTo(27, 29);
    arrow.lineTo(30, 27);
    arrow.lineTo(26, 20);
    arrow.lineTo(33, 20);
    arrow.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(arrow);
  } else {
    p.setBrush(QColor(0xFF, 0xF2, 0xCC));
    // The boxes cover x 4 to 15 and 33 to 44. The line runs between them at y 15 and the arrow
    // head ends at x 32, just before the right box.
    p.drawRect(4, 10, 11, 11);
    p.drawRect(33, 10, 11, 11);
    p.drawLine(15, 15, 30, 15);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygon({QPoint(32, 15), QPoint(27, 12), QPoint(27, 18)}));
  }
  // The painter must be finished before the pixmap is copied into the icon, as a pixmap should not
  // be shared while it is still being painted on.
  p.end();
  return QIcon(px);
}

}  // namespace

// Routes the mouse of every palette and sidebar button to the main window's
// handlers. Presses and releases are taken here, so a button is pressed
// only when a handler presses it.
class kPaletteMouseFilter : public QObject {
 public:
  explicit kPaletteMouseFilter(TfrmMDI &mdi) : mdi_(mdi) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::MouseMove && watched->property(kTitleProperty).toBool()) {
      // Passing over a sidebar's title closes the sidebar.
      if (auto *sidebar = qobject_cast<QWidget *>(watched->parent()))
        sidebar->hide();
      // The move is passed on, so the title label still handles it normally.
      return false;
    }
    auto *b = qobject_cast<QToolButton *>(watched);
    if (!b)
      return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
      return false;
    auto *e = static_cast<QMouseEvent *>(event);
    // The mouse events of a disabled button stop here, so no handler runs and nothing is armed.
    if (!b->isEnabled())
      return true;
    const int role = b->property(kRoleProperty).toInt();
    const QPoint pos = e->position().toPoint();
    try {
      // Moves go to the ghost handlers whatever the role, with the sidebar buttons apart because
      // they clear the hover of their own panel. The event is not consumed, so the button still
      // tracks the pointer itself.
      if (type == QEvent::MouseMove) {
        if (role == kRoleSidebar)
          mdi_.SidebarButtonMouseMove(b, pos);
        else
          mdi_.btnModeObjectMouseMove(b, pos);
        return false;
      }
      // A double click counts as a press. Otherwise the second of two quick clicks would bring a
      // release without its press.
      const bool press = type != QEvent::MouseButtonRelease;
      switch (role) {
        case kRoleEntry:
          if (press)
            mdi_.btnModeObjectMouseDown(b, e->button(), e->modifiers());
          else
            mdi_.btnModeObjectMouseUp(b, e->button(), e->modifiers(), pos);
          break;
        // The edit and connector entries act on release, while object entries and sidebar buttons
        // arm on press, so that one held movement can carry the object from the button to the
        // canvas.
        case kRoleEdit:
          if (!press)
            mdi_.btnModeEditMouseUp();
          break;
        case kRoleConnector:
          if (!press)
            mdi_.btnModeConnectorMouseUp();
          break;
        // A left press opens the family's sidebar. The release is consumed without effect, because
        // OpenSidebar has already played both press and release for the group button.
        case kRoleGroup:
          if (press && e->button() == Qt::LeftButton)
            GroupDown(b->property(kFamilyProperty).toInt());
          break;
        // Despite its name, btnTask01MouseUp takes the release for the buttons of all seven
        // sidebars.
        case kRoleSidebar:
          if (press)
            mdi_.SidebarButtonMouseDown(b);
          else
            mdi_.btnTask01MouseUp(b, e->button(), e->modifiers(), pos);
          break;
        default:
          return false;
      }
    } catch (const std::exception &) {
    }
    // Consuming the event keeps QToolButton from toggling or clicking by itself, so the checked
    // state is what the handlers set. This holds after a caught exception too.
    return true;
  }

 private:
  void GroupDown(int family)
  {
    // The numbers follow the order in which BuildPalettePanel hands out kFamilyProperty: 0 for
    // shapes up to 6 for end events. Change both places together.
    switch (family) {
      case 0: mdi_.btnSidebarShapesMouseDown(); break;
      case 1: mdi_.btnSidebarTitlesMouseDown(); break;
      case 2: mdi_.btnSidebarTasksMouseDown(); break;
      case 3: mdi_.btnSidebarGatewaysMouseDown(); break;
      case 4: mdi_.btnSidebarEventsStartMouseDown(); break;
      case 5: mdi_.btnSidebarEventsInterMouseDown(); break;
      case 6: mdi_.btnSidebarEventsEndMouseDown(); break;
      default: break;
    }
  }

  TfrmMDI &mdi_;
};

// The main window as the floating palette sees it.
class kMdiFloatingHost : public kObjFloatingHost {
 public:
  explicit kMdiFloatingHost(TfrmMDI &mdi) : mdi_(mdi) {}
  bool FirstPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType) override
  {
    // Without an explorer there is no palette to walk, and false tells the floating palette that
    // there is no type.
    kClassProcessExplorer *palette = mdi_.Palette();
    return palette && palette->FirstPaletteType(objectType, occurrenceType);
  }
  bool NextPaletteType(std::uint8_t &objectType, std::uint8_t &occurrenceType) override
  {
    kClassProcessExplorer *palette = mdi_.Palette();
    return palette && palette->NextPaletteType(objectType, occurrenceType);
  }
  // The floating panel lies in the client widget, as the model area does.
  int LeftPanelsWidth() const override
  {
    // Mapping the canvas origin into pnlClient gives the width of whatever stands left of it,
    // without adding up panels that may be hidden. Without a model window the offset is 0.
    return mdi_.LiveModelWindow() ? mdi_.LiveModelWindow()->viewport()->mapTo(mdi_.pnlClient, QPoint()).x() : 0;
  }
  int TopPanelsHeight() const override
  {
    return mdi_.LiveModelWindow() ? mdi_.LiveModelWindow()->viewport()->mapTo(mdi_.pnlClient, QPoint()).y() : 0;
  }
  void RepaintModelWindow() override
  {
    if (mdi_.LiveModelWindow())
      mdi_.LiveModelWindow()->viewport()->update();
  }

 private:
  TfrmMDI &mdi_;
};

// The opener's current window, or null when there is no opener or no open model. The handlers
// below ask again at each use and must allow for null.
TfrmModel *TfrmMDI::LiveModelWindow() const
{
  return ModelOpener_ ? ModelOpener_->CurrentModelWindow() : nullptr;
}

// The returned pointer belongs to the explorer panel, so it must not be deleted or kept beyond the
// panel's life.
kClassProcessExplorer *TfrmMDI::Palette() const
{
  return ProcessExplorer ? &ProcessExplorer->Explorer() : nullptr;
}

// ---- Building ----

void TfrmMDI::BuildPalettePanel()
{
  // These helpers come first because the buttons install the filter and the floating palette gets
  // plain pointers to the others. The shared pointers held by the window keep them alive for as
  // long as those plain pointers are in use.
  PaletteMouse_ = std::make_shared<kPaletteMouseFilter>(*this);
  PaletteStyles_ = std::make_shared<kMethodologyStyleSource>(Methodology);
  FloatingHost_ = std::make_shared<kMdiFloatingHost>(*this);
  FloatingRules_ = std::make_shared<kMethodologyFloatingRules>(Methodology);

  pnlObjects = new QFrame(pnlClient);
  pnlObjects->setObjectName(QStringLiteral("pnlObjects"));
  // The 5 spare pixels frame the entry: it starts at x 2 and is 52 wide, which leaves 3 on the
  // right of a 57 pixel bar.
  pnlObjects->resize(kEntryWidth + 5, 400);
  // Buttons made here share the parent pnlObjects and are auto-exclusive, so checking one releases
  // the others, including the copies added later. Tracking lets moves reach the filter with no
  // button held, and without a focus policy a click leaves the keyboard focus where it was. They
  // all start at the same place.
  const auto make = [this](QToolButton *&button, const char *name, int role) {
    button = new QToolButton(pnlObjects);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(kClassMiniObjects::kCellWidth, kClassMiniObjects::kCellHeight));
    button->setGeometry(2, 2, kEntryWidth, kEntryHeight);
    button->setMouseTracking(true);
    button->setProperty(kRoleProperty, role);
    button->installEventFilter(PaletteMouse_.get());
  };
  make(btnModeEdit, "btnModeEdit", kRoleEdit);
  make(btnModeConnector, "btnModeConnector", kRoleConnector);
  make(btnSidebarShapes, "btnSidebarShapes", kRoleGroup);
  make(btnSidebarTitles, "btnSidebarTitles", kRoleGroup);
  make(btnModeObject, "btnModeObject", kRoleEntry);
  make(btnSidebarTasks, "btnSidebarTasks", kRoleGroup);
  make(btnSidebarGateways, "btnSidebarGateways", kRoleGroup);
  make(btnSidebarEventsStart, "btnSidebarEventsStart", kRoleGroup);
  make(btnSidebarEventsInter, "btnSidebarEventsInter", kRoleGroup);
  make(btnSidebarEventsEnd, "btnSidebarEventsEnd", kRoleGroup);
  // The list order defines the family numbers that GroupDown switches on.
  int family = 0;
  for (QToolButton *b : {btnSidebarShapes, btnSidebarTitles, btnSidebarTasks, btnSidebarGateways,
                         btnSidebarEventsStart, btnSidebarEventsInter, btnSidebarEventsEnd})
    b->setProperty(kFamilyProperty, family++);
  btnModeEdit->setIcon(ModeIcon(false));
  btnModeConnector->setIcon(ModeIcon(true));
  btnModeEdit->setChecked(true);
  btnModeEdit->setToolTip(QStringLiteral("Editor\n(1)"));
  btnModeConnector->setToolTip(QStringLiteral("Relacionamento\n(2)"));
  btnSidebarShapes->setToolTip(QStringLiteral("Formas\n(3)"));
  btnSidebarTitles->setToolTip(QString::fromUtf8("Títulos\n(4)"));
  btnSidebarTasks->setToolTip(QStringLiteral("Tarefas"));
  btnSidebarGateways->setToolTip(QString::fromUtf8("Operadores lógicos"));
  btnSidebarEventsStart->setToolTip(QStringLiteral("Eventos iniciais"));
  btnSidebarEventsInter->setToolTip(QString::fromUtf8("Eventos intermediários"));
  btnSidebarEventsEnd->setToolTip(QStringLiteral("Eventos finais"));
  btnModeEdit->setProperty(kClassMiniObjects::kCursorProperty, kEditCursor);
  btnModeConnector->setProperty(kClassMiniObjects::kCursorProperty, kConnectorCursor);
  btnSidebarShapes->setProperty(kClassMiniObjects::kCursorProperty, kEditCursor);
  btnSidebarTitles->setProperty(kClassMiniObjects::kCursorProperty, kEditCursor);
  // The first object entry is hidden before CreatePaletteButtons runs, and the copies made there
  // take over its hidden state.
  btnModeObject->hide();
  for (QToolButton *b : {btnSidebarTasks, btnSidebarGateways, btnSidebarEventsStart, btnSidebarEventsInter,
                         btnSidebarEventsEnd})
    b->hide();
  pnlObjects->hide();

  // The floating palette: a row of buttons above the object and a column
  // down its right side, each over a background strip.
  pnlObjFloating = new QFrame(pnlClient);
  pnlObjFloating->setObjectName(QStringLiteral("pnlObjFloating"));
  imgObjFloating_Horz = new QFrame(pnlObjFloating);
  imgObjFloating_Horz->setObjectName(QStringLiteral("imgObjFloating_Horz"));
  imgObjFloating_Vert = new QFrame(pnlObjFloating);
  imgObjFloating_Vert->setObjectName(QStringLiteral("imgObjFloating_Vert"));
  for (QFrame *strip : {imgObjFloating_Horz, imgObjFloating_Vert}) {
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
    strip->setPalette(pal);
    strip->setAutoFillBackground(true);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
  }
  for (int i = 0; i < kClassObjFloating::kButtonCount; ++i) {
    // Each pass makes one button for the row and one for the column under the same number, so
    // index 0 gives btnHorz01 and btnVert01. They stay hidden until the floating palette needs
    // them.
    for (auto [list, prefix] : {std::pair{&btnHorz, "btnHorz"}, std::pair{&btnVert, "btnVert"}}) {
      auto *b = new QToolButton(pnlObjFloating);
      b->setObjectName(QLatin1String(prefix) + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
      b->setAutoRaise(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setIconSize(QSize(kClassMiniObjects::kCellWidth, kClassMiniObjects::kCellHeight));
      b->resize(kEntryWidth, kEntryHeight);
      b->hide();
      (*list)[std::size_t(i)] = b;
    }
  }
  // The host, rules and styles are set before the buttons and the panel. They are passed as plain
  // pointers, and the objects behind them stay owned by the window's shared pointers.
  ObjFloating.SetHost(FloatingHost_.get());
  ObjFloating.SetRules(FloatingRules_.get());
  ObjFloating.SetTypeStyles(PaletteStyles_.get());
  ObjFloating.SetHorizontalButtons(btnHorz);
  ObjFloating.SetVerticalButtons(btnVert);
  ObjFloating.SetPanel(pnlObjFloating, imgObjFloating_Horz, imgObjFloating_Vert);
  ObjFloating.OnButtonClick = [this](QToolButton *b) { ObjFloatingButtonClick(b); };
  pnlObjFloating->hide();

  // If no explorer exists yet, the panel is built but not connected to a palette.
  if (kClassProcessExplorer *palette = Palette()) {
    palette->PalettePanel = pnlObjects;
    palette->SetPaletteMethodology(&Methodology, PaletteStyles_.get());
    // A new column count changes the width of the bar. The work area is laid out first, because
    // the model window then fits itself to the space that is left.
    palette->OnPaletteLayoutChanged = [this] {
      LayoutWorkArea();
      if (TfrmModel *window = LiveModelWindow())
        window->FitToClientArea();
    };
  }
}

namespace {

// The sidebar buttons take the entries' size and the palette's mouse.
void PrepareSidebarButtons(TfrmMDI &mdi, QObject *filter)
{
  // Both CreatePaletteButtons and SetBpmnSidebarGlyphs call this, so it must be harmless to
  // repeat: a title is looked up by its object name before one is made, and a button that already
  // has the sidebar role is skipped. Buttons added to a list between the calls are thus prepared
  // on the next one.
  const std::tuple<TfrmMDI::Sidebar *, const char *, QToolButton *> bars[] = {
      {&mdi.pnlSidebar_Shapes, "pnlTitleSidebarShapes", mdi.btnSidebarShapes},
      {&mdi.pnlSidebar_Titles, "pnlTitleSidebarTitles", mdi.btnSidebarTitles},
      {&mdi.pnlSidebar_Tasks, "pnlTitleSidebarTasks", mdi.btnSidebarTasks},
      {&mdi.pnlSidebar_Gateways, "pnlTitleSidebarGateways", mdi.btnSidebarGateways},
      {&mdi.pnlSidebar_EventsStart, "pnlTitleSidebarEventsStart", mdi.btnSidebarEventsStart},
      {&mdi.pnlSidebar_EventsInter, "pnlTitleSidebarEventsInter", mdi.btnSidebarEventsInter},
      {&mdi.pnlSidebar_EventsEnd, "pnlTitleSidebarEventsEnd", mdi.btnSidebarEventsEnd}};
  for (auto [bar, titleName, group] : bars) {
    // A title strip along the top with its group button's caption; the
    // buttons sit below it.
    if (bar->outer && bar->inner && !bar->outer->findChild<QFrame *>(QLatin1String(titleName))) {
      auto *title = new QLabel(bar->outer);
      // The tooltip's two lines become one caption: "Formas" and "(3)" give " Formas (3)", with
      // the leading space as a margin.
      if (group)
        title->setText(QLatin1Char(' ') + group->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' ')));
      title->setObjectName(QLatin1String(titleName));
      QFont font = title->font();
      font.setPointSize(8);
      font.setBold(true);
      title->setFont(font);
      title->setProperty(kTitleProperty, true);
      title->setFrameStyle(QFrame::Panel | QFrame::Raised);
      title->setGeometry(0, 0, bar->outer->width(), kSidebarTitleHeight);
      title->setMouseTracking(true);
      title->installEventFilter(filter);
      // The inner panel moves below the title and keeps its left margin as its top margin: at x 2
      // it goes to y 18. Doing this outside the title check would push it down on each call.
      bar->inner->move(bar->inner->x(), kSidebarTitleHeight + bar->inner->x());
    }
    for (QToolButton *b : bar->buttons) {
      // Without this test a repeated call would set the button up and install the filter again.
      if (b->property(kRoleProperty).toInt() == kRoleSidebar)
        continue;
      b->resize(kEntryWidth, kEntryHeight);
      b->setIconSize(QSize(kClassMiniObjects::kCellWidth, kClassMiniObjects::kCellHeight));
      b->setCheckable(true);
      b->setAutoExclusive(true);
      b->setMouseTracking(true);
      b->setProperty(kRoleProperty, int(kRoleSidebar));
      b->installEventFilter(filter);
    }
  }
}

}  // namespace

void TfrmMDI::CreatePaletteButtons()
{
  kClassProcessExplorer *palette = Palette();
  // Entries already present mean that the bar was filled before, and a second run would add every
  // button twice.
  if (!palette || !palette->Entries.isEmpty())
    return;
  PrepareSidebarButtons(*this, PaletteMouse_.get());
  // The order matters: PaletteKeyDown counts the edit entry as 1 and the connector as 2, and the
  // tooltips number shapes 3 and titles 4.
  for (QToolButton *b : {btnModeEdit, btnModeConnector, btnSidebarShapes, btnSidebarTitles, btnModeObject})
    palette->AddPaletteControl(b);
  // Copies of the first object entry, up to 114 entries in all.
  for (int i = 0; i < 222 - palette->Entries.size(); ++i) {
    // The limit falls while i rises, as each button joins Entries. Five entries are there at the
    // start, so the loop ends at i = 109, where 222 - 114 is 108, and leaves 114 entries rather
    // than 222.
    auto *b = new QToolButton(pnlObjects);
    b->setObjectName(QStringLiteral("btnModeObject%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    b->setGeometry(btnModeObject->x(), 0, btnModeObject->width(), btnModeObject->height());
    b->setAutoRaise(btnModeObject->autoRaise());
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(btnModeObject->iconSize());
    // Visibility is copied from the first entry, which is hidden at building time, so the copies
    // wait for the palette to show them.
    b->setVisible(!btnModeObject->isHidden());
    b->setMouseTracking(true);
    b->setProperty(kRoleProperty, int(kRoleEntry));
    b->installEventFilter(PaletteMouse_.get());
    palette->AddPaletteControl(b);
  }
  palette->ShapesButton = btnSidebarShapes;
  palette->TitlesButton = btnSidebarTitles;
  palette->TasksButton = btnSidebarTasks;
  palette->GatewaysButton = btnSidebarGateways;
  palette->StartEventsButton = btnSidebarEventsStart;
  palette->IntermediateEventsButton = btnSidebarEventsInter;
  palette->EndEventsButton = btnSidebarEventsEnd;
  // The lists are handed over after PrepareSidebarButtons and before the glyph calls that follow,
  // which draw on these buttons.
  palette->ShapeButtons = pnlSidebar_Shapes.buttons;
  palette->TitleButtons = pnlSidebar_Titles.buttons;
  palette->TaskButtons = pnlSidebar_Tasks.buttons;
  palette->GatewayButtons = pnlSidebar_Gateways.buttons;
  palette->StartEventButtons = pnlSidebar_EventsStart.buttons;
  palette->IntermediateEventButtons = pnlSidebar_EventsInter.buttons;
  palette->EndEventButtons = pnlSidebar_EventsEnd.buttons;
  palette->SetShapeButtonGlyphs();
  palette->SetTitleButtonGlyphs();
  SetBpmnSidebarGlyphs(true);
}

// Gives the five BPMN sidebars their pictures and enabled states. The position in a table is the
// position of the button in its sidebar, so reordering a table changes which type a button gets.
// Passing true for arrange also lays the sidebars out again.
bool TfrmMDI::SetBpmnSidebarGlyphs(bool arrange)
{
  static constexpr std::uint8_t kTasks[] = {190, 191, 192, 193, 194, 195, 196, 197, 131, 132, 133, 134, 135};
  static constexpr std::uint8_t kGateways[] = {150, 154, 151, 152, 156, 155};
  static constexpr std::uint8_t kStart[] = {160, 161, 162, 166, 205, 168, 206, 207, 167, 163, 165};
  static constexpr std::uint8_t kInter[] = {170, 171, 214, 172, 176, 208, 215, 178,
                                            179, 209, 210, 177, 216, 174, 173, 175};
  static constexpr std::uint8_t kEnd[] = {180, 181, 211, 188, 213, 187, 184, 183, 185, 189};
  try {
    // Before BuildPalettePanel has run there is no filter to install, and preparing the buttons is
    // left out.
    if (PaletteMouse_)
      PrepareSidebarButtons(*this, PaletteMouse_.get());
    kClassProcessExplorer *palette = Palette();
    const auto glyph = [&](Sidebar &bar, const std::uint8_t *types, std::size_t count) {
      // The shorter of table and button list sets the end, so a sidebar with fewer buttons than
      // types is filled as far as it goes.
      for (std::size_t i = 0; i < count && i < std::size_t(bar.buttons.size()); ++i) {
        QToolButton *b = bar.buttons[int(i)];
        if (palette)
          palette->DrawPaletteGlyph(b, types[i], types[i]);
        // A type that the methodology does not offer for model type 150 keeps its place and
        // picture but is disabled, and the filter then swallows its mouse events.
        b->setEnabled(Methodology.IsAvailableOnToolbar(150, types[i]));
      }
    };
    glyph(pnlSidebar_Tasks, kTasks, std::size(kTasks));
    glyph(pnlSidebar_Gateways, kGateways, std::size(kGateways));
    glyph(pnlSidebar_EventsStart, kStart, std::size(kStart));
    glyph(pnlSidebar_EventsInter, kInter, std::size(kInter));
    glyph(pnlSidebar_EventsEnd, kEnd, std::size(kEnd));
    if (arrange)
      ArrangeBpmnSidebars();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TfrmMDI::TintTaskIcons()
{
  // Task grey and the icons' transparent ground.
  constexpr QRgb kGrey = qRgb(60, 60, 60), kGround = qRgb(253, 252, 251);
  try {
    // The untinted icons: the seven task markers in the task grey, square.
    if (imgObjectIcon_Aux.isEmpty()) {
      const QList<QImage> &markers = ObjInternalGlyphs();
      for (int i = 0; i < 7 && i < markers.size(); ++i) {
        const QImage marker = markers[i].convertToFormat(QImage::Format_RGB32);
        // The bottom left pixel gives the marker's background colour, and pixels that match it are
        // left as ground.
        const QRgb key = marker.pixel(0, marker.height() - 1);
        QImage icon(marker.width(), marker.width(), QImage::Format_RGB32);
        icon.fill(kGround);
        // The square takes the marker's width, so the marker is centred in height: one 16 wide and
        // 12 high starts at row 2.
        const int top = (icon.height() - marker.height()) / 2;
        for (int y = 0; y < marker.height(); ++y)
          for (int x = 0; x < marker.width(); ++x)
            if (marker.pixel(x, y) != key)
              icon.setPixel(x, top + y, kGrey);
        imgObjectIcon_Aux.append(icon);
      }
    }
    // Tinting starts from the untouched grey set each time. A second tint of already coloured
    // icons would find no grey left to replace. Writing pixels later detaches the copy, so the
    // grey set stays as it is.
    imgObjectIcon = imgObjectIcon_Aux;
    for (int i = 0; i < imgObjectIcon.size(); ++i) {
      // Icon i belongs to object type 191 + i, so the seven icons cover 191 to 197. Type 190 has
      // no icon here.
      const QColor border = ColorToQColor(Methodology.GetObjectTypeBorderColor(std::uint8_t(191 + i)));
      if (border.rgb() == kGrey)
        continue;
      QImage &icon = imgObjectIcon[i];
      for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
          if (icon.pixel(x, y) == kGrey)
            icon.setPixel(x, y, border.rgb());
    }
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// ---- Showing the bar ----

void TfrmMDI::ShowPalette(std::uint8_t modelType)
{
  kClassProcessExplorer *palette = Palette();
  if (!palette || !pnlObjects)
    return;
  // The columns follow the panel's height in the laid-out work area.
  if (pnlObjects->isHidden()) {
    pnlObjects->show();
    LayoutWorkArea();
  }
  palette->ShowPalette(modelType);
}

void TfrmMDI::HidePalette()
{
  // The floating panel is a child of pnlClient, not of the bar, so hiding the bar would leave it
  // on the screen.
  ObjFloating.Hide();
  HideSidebars();
  if (kClassProcessExplorer *palette = Palette())
    palette->HidePalette();
}

void TfrmMDI::SetPaletteEnabled(bool enabled)
{
  if (kClassProcessExplorer *palette = Palette())
    palette->SetPaletteEnabled(enabled);
}

Qt::CursorShape TfrmMDI::EditModeCursor(int mode)
{
  // The cursor of the mode's entry: the object entry's while an object is
  // being created, the connector entry's while connecting.
  if (mode == 3)
    return CursorShapeOf(kClassMiniObjects::kObjectCursor);
  // Modes 6 to 8 share the cross cursor, 3 gets the pointing hand, and the remaining modes, 0
  // included, get the arrow.
  if (mode >= 6 && mode <= 8)
    return CursorShapeOf(kConnectorCursor);
  return Qt::ArrowCursor;
}

void TfrmMDI::HideSidebars()
{
  // The ribbon's spacing and paste panels go with the palette's.
  for (Sidebar *bar : {&pnlSidebar_Shapes, &pnlSidebar_Titles, &pnlSidebar_Tasks, &pnlSidebar_Gateways,
                       &pnlSidebar_EventsStart, &pnlSidebar_EventsInter, &pnlSidebar_EventsEnd, &pnlSidebar_Paste,
                       &pnlSidebar_Spacing})
    if (bar->outer && !bar->outer->isHidden())
      bar->outer->hide();
}

bool TfrmMDI::HideRibbonSidebarsOn(QObject *watched, QEvent *event)
{
  const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (!escape && !press)
    return false;
  // Only presses on this program's widgets count; a press passed on to the
  // parents comes here again, so its place on the screen decides.
  if (press && !qobject_cast<QWidget *>(watched))
    return false;
  // Escape has no position. The point stays at its default and is not looked at, so Escape closes
  // both panels wherever the pointer is.
  const QPoint at = press ? static_cast<QMouseEvent *>(event)->globalPosition().toPoint() : QPoint();
  bool hidden = false;
  for (Sidebar *bar : {&pnlSidebar_Paste, &pnlSidebar_Spacing}) {
    if (!bar->outer || bar->outer->isHidden())
      continue;
    // A press inside the panel chooses from it; anywhere else it closes.
    if (press && QRect(bar->outer->mapToGlobal(QPoint(0, 0)), bar->outer->size()).contains(at))
      continue;
    bar->outer->hide();
    hidden = true;
  }
  // True tells the caller that at least one panel was open and has been closed.
  return hidden;
}

// Finds the panel by membership in its button list. The ribbon's paste and spacing panels are not
// searched, and a button found in none of the seven gives null.
QFrame *TfrmMDI::SidebarOf(QToolButton *button) const
{
  for (const Sidebar *bar : {&pnlSidebar_Shapes, &pnlSidebar_Titles, &pnlSidebar_Tasks, &pnlSidebar_Gateways,
                             &pnlSidebar_EventsStart, &pnlSidebar_EventsInter, &pnlSidebar_EventsEnd})
    if (bar->buttons.contains(button))
      return bar->outer;
  return nullptr;
}

// ---- Modes ----

void TfrmMDI::SetEditMode(unsigned char mode)
{
  // The mode is recorded even without a model window, so the main window's own state stays in step
  // with the chosen tool.
  EditMode = mode;
  if (!LiveModelWindow())
    return;
  LiveModelWindow()->SetEditMode(mode);
  // A creating or connecting mode starts with nothing selected. Going back to 0 keeps the
  // selection and restores the arrow that an entry may have replaced.
  if (mode != 0)
    LiveModelWindow()->UnselectAll();
  else
    LiveModelWindow()->viewport()->setCursor(Qt::ArrowCursor);
}

void TfrmMDI::ReturnToEditMode(bool keepStatus)
{
  try {
    if (LiveModelWindow()) {
      // Unfinished gestures end first, while the old mode still holds. Changing the mode under
      // them would leave them half done.
      LiveModelWindow()->Mouse().EndPendingGestures();
      LiveModelWindow()->viewport()->update();
    }
    HideSidebars();
    ClearPaletteHover();
    // The entries are exclusive, so checking this one also releases the object, connector or group
    // button that was down.
    if (btnModeEdit)
      btnModeEdit->setChecked(true);
    SetEditMode(0);
    // The creation state is cleared as a whole, so a later release cannot act on a type that was
    // armed before. The ID "0" is the value used when no existing object has been chosen.
    CreateObjectType = CreateOccurrenceType = 0;
    CreateExistingObjectID = QStringLiteral("0");
    CreateFromFloatingPalette = false;
    CreateArmed = false;
    if (!keepStatus)
      ShowStatus(QStringLiteral(" Editar modelo"));
    UpdateActionStates();
  } catch (const std::exception &) {
  }
}

void TfrmMDI::HideFloatingPalette()
{
  try {
    // With a model open, its window does the hiding; without one, the main window turns to the
    // floating palette directly.
    if (LiveModelWindow())
      LiveModelWindow()->HideFloatingPalette();
    else
      ObjFloating.Hide();
  } catch (const std::exception &) {
  }
}


// ---- Entries ----

void TfrmMDI::btnModeObjectMouseDown(QToolButton *entry, Qt::MouseButton button, Qt::KeyboardModifiers)
{
  if (!entry)
    return;
  entry->setChecked(true);
  // Set for every mouse button and withdrawn below when a left press is refused. The release
  // handler uses it to tell an accepted press from a refused one.
  CreateArmed = true;
  CreateExistingObjectID = QStringLiteral("0");
  CreateObjectType = TagOf(entry);
  CreateOccurrenceType = OccTypeOf(entry);
  if (LiveModelWindow())
    LiveModelWindow()->UnselectAll();
  RememberFamily(*this);
  HideSidebars();
  // A right press stops at storing the type, which the release then passes to
  // ChooseExistingObject.
  if (button == Qt::LeftButton) {
    if (LiveModelWindow() && LiveModelWindow()->Editable &&
        Methodology.CanCreateObjectDef(LiveModelWindow()->ModelType, CreateObjectType)) {
      // The mode comes before the arming and the cursor: it clears the selection and puts the
      // canvas in mode 3, and the entry's own cursor is set last.
      SetEditMode(3);
      LiveModelWindow()->CreationLeftScrollArmed = false;
      LiveModelWindow()->Mouse().ArmCreation(CreateObjectType, CreateOccurrenceType, CreateExistingObjectID);
      LiveModelWindow()->viewport()->setCursor(
          CursorShapeOf(entry->property(kClassMiniObjects::kCursorProperty).toInt()));
      ShowStatus(TextCreateObject + QStringLiteral(": ") + entry->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    } else {
      // The model is read-only or does not allow this type. With mode 0 and CreateArmed false, the
      // coming release shows the message that the type is barred.
      SetEditMode(0);
      CreateArmed = false;
    }
  }
  if (LiveModelWindow())
    LiveModelWindow()->viewport()->update();
  UpdateActionStates();
}

bool TfrmMDI::DropOnCanvas(QPoint globalPos, Qt::KeyboardModifiers modifiers)
{
  if (!LiveModelWindow())
    return false;
  QWidget *canvas = LiveModelWindow()->viewport();
  const QPoint local = canvas->mapFromGlobal(globalPos);
  // Only the visible canvas takes a drop: not the scroll bars, the explorer
  // or the ribbon.
  if (!canvas->rect().contains(local) || !canvas->isVisible())
    return false;
  // A drop is played as an ordinary left click at the release point, so the canvas creates the
  // object by the same path as a real click. The release event lists no held buttons, as Qt does
  // for a real one.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(globalPos), Qt::LeftButton, Qt::LeftButton,
                    modifiers);
  // sendEvent delivers before it returns, so the events can live on the stack and the press is
  // fully handled before the release.
  QCoreApplication::sendEvent(canvas, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(globalPos), Qt::LeftButton,
                      Qt::NoButton, modifiers);
  QCoreApplication::sendEvent(canvas, &release);
  // True means that the click was delivered, not that an object was created.
  return true;
}

void TfrmMDI::btnModeObjectMouseUp(QToolButton *entry, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                   QPoint pos)
{
  if (!entry)
    return;
  if (button == Qt::RightButton) {
    // Creating by click is called off before the choice of an existing object, which starts from
    // the type stored at the press.
    SetEditMode(0);
    ChooseExistingObject(entry, CreateObjectType);
    return;
  }
  if (EditMode != 0 || CreateArmed) {
    // Released beyond the bar: the object drops where the button was let go.
    const QPoint global = entry->mapToGlobal(pos);
    // Just the right edge counts: on a bar 57 wide, x 57 stays and 58 drops. After a plain click
    // on the entry nothing is dropped, the creation stays armed and the next click on the canvas
    // places the object.
    if (pnlObjects && pnlObjects->mapFromGlobal(global).x() > pnlObjects->width())
      DropOnCanvas(global, modifiers);
    return;
  }
  QString text = TextTypeBarred;
  // For types whose names must be unique, the message adds a hint about using an existing object.
  if (Methodology.GetObjectTypeNameUniqueness(TagOf(entry)))
    text += TextExistingObjectHint;
  MsgShowInfo(text);
  SetEditMode(0);
  ReturnToEditMode();
}

void TfrmMDI::btnModeObjectMouseMove(QToolButton *entry, QPoint pos)
{
  if (EditMode != 3 || !LiveModelWindow() || !entry)
    return;
  // The position goes through screen coordinates because button and canvas have different parents.
  // Over the bar the result lies outside the canvas and may be negative.
  const QPoint client = LiveModelWindow()->viewport()->mapFromGlobal(entry->mapToGlobal(pos));
  LiveModelWindow()->Mouse().MoveCreationGhost(client);
  ClearPaletteHoverExcept(entry);
}

void TfrmMDI::btnModeConnectorMouseUp()
{
  HideSidebars();
  if (btnModeConnector)
    btnModeConnector->setChecked(true);
  // Any object type left from an earlier entry is cleared, so the connector tool starts with no
  // creation pending.
  CreateExistingObjectID = QStringLiteral("0");
  CreateObjectType = CreateOccurrenceType = 0;
  // The window enters mode 6 before its mouse handler arms the tool, the same order as for
  // creating objects.
  SetEditMode(6);
  if (LiveModelWindow())
    LiveModelWindow()->Mouse().ArmConnectorTool();
  ShowStatus(QStringLiteral(" Criar relacionamento"));
  UpdateActionStates();
}

void TfrmMDI::btnModeEditMouseUp() { ReturnToEditMode(); }

void TfrmMDI::PaletteKeyDown(int key)
{
  kClassProcessExplorer *palette = Palette();
  if (!palette || !LiveModelWindow())
    return;
  // Index 1 is the edit entry, 2 the connector and 3 onwards the other entries. A key that maps to
  // 0 or below does nothing.
  const int index = kClassProcessExplorer::KeyToPaletteIndex(key);
  if (index == 1) {
    btnModeEditMouseUp();
  } else if (index == 2) {
    if (btnModeConnector && btnModeConnector->isEnabled())
      btnModeConnectorMouseUp();
  } else if (index >= 3) {
    // A hidden entry under a group button creates the family's current type.
    QToolButton *entry = palette->GetPaletteControl(index);
    if (!entry || !entry->isEnabled())
      return;
    // The first call gives the entry the family's current type before the press reads it. The
    // press then moves the check to the hidden entry, and the second call moves it back to the
    // visible group button.
    TakeGroupButtonType(entry);
    btnModeObjectMouseDown(entry, Qt::LeftButton, Qt::NoModifier);
    // The position 0, 0 lies on the entry, so this release drops nothing and the object waits for
    // a click on the canvas.
    btnModeObjectMouseUp(entry, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    TakeGroupButtonType(entry);
  }
}

// ---- Group buttons and sidebars ----

void TfrmMDI::btnSidebarShapesMouseDown()
{
  // The seven group handlers share this pattern: check the button, then open its panel. When the
  // panel does not exist, OpenSidebar returns at once and just the check remains.
  btnSidebarShapes->setChecked(true);
  OpenSidebar(btnSidebarShapes, pnlSidebar_Shapes.outer);
}
void TfrmMDI::btnSidebarTitlesMouseDown()
{
  btnSidebarTitles->setChecked(true);
  OpenSidebar(btnSidebarTitles, pnlSidebar_Titles.outer);
}
void TfrmMDI::btnSidebarTasksMouseDown()
{
  btnSidebarTasks->setChecked(true);
  OpenSidebar(btnSidebarTasks, pnlSidebar_Tasks.outer);
}
void TfrmMDI::btnSidebarGatewaysMouseDown()
{
  btnSidebarGateways->setChecked(true);
  OpenSidebar(btnSidebarGateways, pnlSidebar_Gateways.outer);
}
void TfrmMDI::btnSidebarEventsStartMouseDown()
{
  btnSidebarEventsStart->setChecked(true);
  OpenSidebar(btnSidebarEventsStart, pnlSidebar_EventsStart.outer);
}
void TfrmMDI::btnSidebarEventsInterMouseDown()
{
  btnSidebarEventsInter->setChecked(true);
  OpenSidebar(btnSidebarEventsInter, pnlSidebar_EventsInter.outer);
}
void TfrmMDI::btnSidebarEventsEndMouseDown()
{
  btnSidebarEventsEnd->setChecked(true);
  OpenSidebar(btnSidebarEventsEnd, pnlSidebar_EventsEnd.outer);
}

bool TfrmMDI::TakeGroupButtonType(QToolButton *entry)
{
  if (!entry)
    return false;
  for (QToolButton *g : {btnSidebarShapes, btnSidebarTitles, btnSidebarTasks, btnSidebarGateways,
                         btnSidebarEventsStart, btnSidebarEventsInter, btnSidebarEventsEnd}) {
    // An entry belongs to a group when both stand at the same place. Hidden group buttons are left
    // out, because buttons are built at one common position and could match by accident.
    if (!g || g->isHidden() || g->pos() != entry->pos())
      continue;
    g->setChecked(true);
    const int type = g->property(kClassMiniObjects::kTagProperty).toInt();
    entry->setProperty(kClassMiniObjects::kTagProperty, type);
    // The group's single type is used both as object type and as occurrence type. A visible group
    // button passed in as the entry finds itself and gets its own two values aligned.
    entry->setProperty(kClassMiniObjects::kOccTypeProperty, type);
    return true;
  }
  return false;
}

void TfrmMDI::OpenSidebar(QToolButton *groupButton, QFrame *sidebar)
{
  if (!groupButton || !sidebar || !pnlObjects)
    return;
  // Opening one family closes the others, so at most one palette sidebar is shown.
  HideSidebars();
  TakeGroupButtonType(groupButton);
  // A click on the group button arms its current type at once, before a choice is made in the
  // sidebar. If that type is refused, the message appears and the sidebar still opens, so another
  // can be picked.
  btnModeObjectMouseDown(groupButton, Qt::LeftButton, Qt::NoModifier);
  btnModeObjectMouseUp(groupButton, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
  TakeGroupButtonType(groupButton);
  // Beside the bar: to its left when there is room, else to its right.
  const int paletteLeft = pnlObjects->x();
  // With the bar at x 250, a sidebar 60 wide goes to 190. With the bar at x 0 there is no room on
  // the left, and it starts at 0 + 2 + 52 = 54 beside a button at x 2.
  const int left = sidebar->width() < paletteLeft ? paletteLeft - sidebar->width()
                                                  : paletteLeft + groupButton->x() + groupButton->width();
  // The sidebar starts 30 pixels above its button but not above the client area: a button at y 20
  // in a bar at y 0 gives 0, not -10.
  sidebar->move(left, std::max(0, pnlObjects->y() + groupButton->y() - 30));
  // The title got its width when it was made, and it is stretched here in case the sidebar has
  // been resized since.
  for (QFrame *title : sidebar->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly))
    if (title->property(kTitleProperty).toBool())
      title->resize(sidebar->width(), kSidebarTitleHeight);
  // Showing comes last because the press handler above hides all sidebars, and raising puts the
  // panel over the canvas.
  sidebar->show();
  sidebar->raise();
  // Cleared here as well, since the press handler clears it just when the creation is allowed.
  if (LiveModelWindow())
    LiveModelWindow()->CreationLeftScrollArmed = false;
}

void TfrmMDI::SidebarButtonMouseDown(QToolButton *button)
{
  if (!button || !LiveModelWindow())
    return;
  button->setChecked(true);
  CreateExistingObjectID = QStringLiteral("0");
  CreateObjectType = TagOf(button);
  CreateOccurrenceType = OccTypeOf(button);
  kClassProcessExplorer *palette = Palette();
  QFrame *sidebar = SidebarOf(button);
  QToolButton *group = nullptr;
  // The panel that holds the button decides the family. The palette is told the new type, so that
  // a later click on the group button or its key can start from this choice.
  if (palette) {
    if (sidebar == pnlSidebar_Shapes.outer) {
      palette->SetShapesSidebarType(CreateObjectType);
      group = btnSidebarShapes;
    } else if (sidebar == pnlSidebar_Titles.outer) {
      palette->SetTitlesSidebarType(CreateObjectType);
      group = btnSidebarTitles;
    } else if (sidebar == pnlSidebar_Tasks.outer) {
      // Tasks alone are also remembered in the window here, and GetDefaultTaskType returns this
      // value before it looks at the methodology.
      LastTaskType = CreateObjectType;
      palette->SetTasksSidebarType(CreateObjectType);
      group = btnSidebarTasks;
    } else if (sidebar == pnlSidebar_Gateways.outer) {
      palette->SetGatewaysSidebarType(CreateObjectType);
      group = btnSidebarGateways;
    } else if (sidebar == pnlSidebar_EventsStart.outer) {
      palette->SetStartEventsSidebarType(CreateObjectType);
      group = btnSidebarEventsStart;
    } else if (sidebar == pnlSidebar_EventsInter.outer) {
      palette->SetIntermediateEventsSidebarType(CreateObjectType);
      group = btnSidebarEventsInter;
    } else if (sidebar == pnlSidebar_EventsEnd.outer) {
      palette->SetEndEventsSidebarType(CreateObjectType);
      group = btnSidebarEventsEnd;
    }
  }
  if (group) {
    // The suffix comes from the group's old tooltip before that is replaced, so the group keeps
    // its shortcut line under the name of the chosen type. Line breaks are brought to the single
    // form the other tooltips use.
    QString suffix = StrGetParenSuffixLine(group->toolTip());
    group->setToolTip(button->toolTip() + suffix.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  // The same two conditions as for a bar entry. btnTask01MouseUp drops in mode 3 alone, so the
  // mode set here is what lets a held button be carried to the canvas.
  if (LiveModelWindow()->Editable &&
      Methodology.CanCreateObjectDef(LiveModelWindow()->ModelType, CreateObjectType)) {
    SetEditMode(3);
    LiveModelWindow()->CreationLeftScrollArmed = false;
    LiveModelWindow()->Mouse().ArmCreation(CreateObjectType, CreateOccurrenceType, CreateExistingObjectID);
    ShowStatus(TextCreateObject + QStringLiteral(": ") + button->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' ')));
  }
  // The panel stays shown while the button is held, so that the button
  // keeps the mouse until it is released (over the canvas to drop).
  LiveModelWindow()->viewport()->update();
  UpdateActionStates();
}

void TfrmMDI::btnTask01MouseUp(QToolButton *button, Qt::MouseButton mouseButton, Qt::KeyboardModifiers modifiers,
                               QPoint pos)
{
  if (!button)
    return;
  // The button is let go after the choice, so the sidebar opens next time with none of its buttons
  // held down by this click.
  if (mouseButton == Qt::LeftButton)
    Release(button);
  const QPoint global = button->mapToGlobal(pos);
  if (QFrame *sidebar = SidebarOf(button))
    sidebar->hide();
  // Here too the right edge of the bar is the limit, measured in the bar's own coordinates
  // although the button sits in a sidebar.
  if (LiveModelWindow() && pnlObjects && pnlObjects->mapFromGlobal(global).x() > pnlObjects->width() &&
      EditMode == 3)
    DropOnCanvas(global, modifiers);
}

void TfrmMDI::SidebarButtonMouseMove(QToolButton *button, QPoint pos)
{
  if (EditMode != 3 || !LiveModelWindow() || !button)
    return;
  const QPoint client = LiveModelWindow()->viewport()->mapFromGlobal(button->mapToGlobal(pos));
  // The ghost follows the pointer while the button still holds the mouse, as the canvas itself
  // gets no moves during that time.
  LiveModelWindow()->Mouse().MoveCreationGhost(client);
  ClearSidebarHoverExcept(button);
}

// ---- Hover ----

namespace {

void SendLeave(QWidget *w)
{
  if (!w)
    return;
  // A made-up leave event lets the button drop its raised look through its own code, for cases
  // where the held mouse kept the real event from arriving.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w, &leave);
}

}  // namespace

void TfrmMDI::ClearPaletteHover() { ClearPaletteHoverExcept(nullptr); }

void TfrmMDI::ClearPaletteHoverExcept(QWidget *control)
{
  // Shapes and titles are missing from this list because CreatePaletteButtons added them to
  // Entries, which the loop below covers up to the number shown.
  for (QToolButton *g : {btnSidebarTasks, btnSidebarGateways, btnSidebarEventsStart, btnSidebarEventsInter,
                         btnSidebarEventsEnd})
    if (g && g != control)
      SendLeave(g);
  if (kClassProcessExplorer *palette = Palette())
    for (int i = 0; i < palette->ShownCount && i < palette->Entries.size(); ++i)
      if (palette->Entries[i] != control)
        SendLeave(palette->Entries[i]);
}

void TfrmMDI::ClearSidebarHoverExcept(QWidget *control)
{
  // A control that is not a tool button becomes null, is found in no list and clears nothing.
  // Otherwise just the panel holding the button is touched.
  auto *button = qobject_cast<QToolButton *>(control);
  for (const Sidebar *bar : {&pnlSidebar_Shapes, &pnlSidebar_Titles, &pnlSidebar_Tasks, &pnlSidebar_Gateways,
                             &pnlSidebar_EventsStart, &pnlSidebar_EventsInter, &pnlSidebar_EventsEnd}) {
    if (!bar->buttons.contains(button))
      continue;
    // Of the intermediate events only the first fifteen.
    const int count = bar == &pnlSidebar_EventsInter ? 15 : int(bar->buttons.size());
    for (int i = 0; i < count && i < bar->buttons.size(); ++i)
      if (bar->buttons[i] != control)
        SendLeave(bar->buttons[i]);
  }
}

// ---- Default family types ----

std::uint8_t TfrmMDI::GetDefaultTaskType() const
{
  // The last type chosen wins without asking the methodology again. Zero means that none has been
  // chosen yet.
  if (LastTaskType != 0)
    return LastTaskType;
  for (std::uint8_t t : {190, 191, 192, 193, 194, 195, 196, 197, 130, 131, 132, 133, 134, 135})
    if (Methodology.IsAvailableOnToolbar(150, t))
      return t;
  // Used when the methodology offers none of the types above, so callers get a task type in any
  // case.
  return 190;
}

std::uint8_t TfrmMDI::GetDefaultActivityType(std::uint8_t modelType) const
{
  if (LastActivityType != 0)
    return LastActivityType;
  // Model types 20 and 233 are asked about as they are, and others stand in as 233: for 150, the
  // toolbar of 233 decides.
  const std::uint8_t m = modelType == 20 || modelType == 233 ? modelType : 233;
  // The order is the preference: 11 is taken if it is offered, and 234 comes up after 11, 16 and
  // 17 have failed.
  for (std::uint8_t t : {11, 16, 17, 234, 235})
    if (Methodology.IsAvailableOnToolbar(m, t))
      return t;
  return 11;
}

std::uint8_t TfrmMDI::GetDefaultProcessType(std::uint8_t modelType) const
{
  if (LastProcessType != 0)
    return LastProcessType;
  // The process families know three model types of their own, 10, 231 and 232. A model of type 20
  // is looked up as 231.
  const std::uint8_t m = modelType == 10 || modelType == 231 || modelType == 232 ? modelType : 231;
  for (std::uint8_t t : {10, 5, 7, 231, 232, 233})
    if (Methodology.IsAvailableOnToolbar(m, t))
      return t;
  // As with the other defaults, the fallback is the first type of the list, even when the toolbar
  // does not offer it.
  return 10;
}
