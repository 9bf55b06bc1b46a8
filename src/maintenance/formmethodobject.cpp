/*
 * Edits the system methodology: the object types in use are read into types_, shown as a tree,
 * changed through two reusable dialogs and written back in one transaction. loaded_ holds the same
 * rows as last read or saved, in the same order, so a save can find the changed ones by index. A
 * changed description is carried to models and objects by PropagateRenames, which has to run after
 * the save and compares Description with ShownDescription. CreateFile saves pending edits before
 * it writes a backup, and RestoreFile rereads the tables after the import and then carries renames
 * over. typeNodes_ ties tree nodes to types_ by position, so BuildTree must follow whenever types_
 * is replaced.
 */
#include "formmethodobject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "adoquery.h"
#include "adotransaction.h"
#include "formmethodproperty.h"
#include "formmethodsizecolor.h"
#include "hourglassguard.h"
#include "kclassminiobjects.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "methodologyfiles.h"
#include "methodologyhost.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// The object types that have an icon, in the order of their images.
constexpr int kIconTypes[] = {
    82,  83,  84,  85,  109, 93,  94,  97,  95,  96,  98,  99,  86,  87,  88,  89,  145, 147, 239, 240, 243, 244, 146,
    148, 241, 242, 245, 246, 5,   10,  7,   231, 232, 233, 190, 191, 192, 193, 194, 195, 196, 197, 130, 131, 132, 133,
    134, 135, 234, 235, 150, 151, 152, 153, 154, 155, 156, 160, 161, 162, 166, 205, 168, 206, 207, 167, 164, 163, 165,
    170, 171, 214, 172, 176, 208, 215, 178, 179, 209, 210, 177, 216, 174, 173, 175, 180, 181, 182, 186, 211, 188, 212,
    213, 187, 184, 183, 185, 189, 140, 143, 144, 142, 141, 80,  11,  16,  17,  13,  237, 14,  238, 15,  90,  91,  92,
    20,  21,  220, 23,  22,  26,  24,  25,  30,  31,  32,  33,  35,  34,  36,  59,  58,  50,  56,  52,  57,  51,  53,
    54,  55,  120, 121, 122, 123, 124, 100, 102, 103, 104, 101, 27,  28,  29,  227, 40,  41,  200, 201, 202, 203, 46,
    47,  48,  12,  111, 110, 112, 236, 60,  61,  62,  63,  64,  65,  72,  73,  71,  70};
// The position in the table decides the image: 82 stands first and gets kFirstTypeImage, 109
// stands fifth and gets kFirstTypeImage + 4. The assertion notices a lost or added entry, but not
// two that changed places.
static_assert(std::size(kIconTypes) == 178);

// The accented literals here are UTF-8, so they have to go through QString::fromUtf8;
// QLatin1String would garble them.
const char *const kCharacteristics = "Características";
const char *const kLabelSeparator = ": ";

// The default file chooser. It takes the filter before the proposed name, while Qt's functions
// want the proposed name first, hence the swap in the calls. An empty result means the user
// cancelled.
QString AskFileName(bool save, const QString &title, const QString &filter, const QString &proposed, QWidget *parent)
{
  return save ? QFileDialog::getSaveFileName(parent, title, proposed, filter)
              : QFileDialog::getOpenFileName(parent, title, proposed, filter);
}

// Holds the chooser in a function-local static, so it is set up on first use and shared by every
// form in the process. The reference lets SetFileChooser replace it in place.
TfrmMethodObject::FileChooser &Chooser()
{
  static TfrmMethodObject::FileChooser chooser = AskFileName;
  return chooser;
}

// Texts and file name parts for one kind of backup. base and ext are plain ASCII and feed the
// proposed file name and the filter; the other members are UTF-8 texts for the user.
struct GroupTexts {
  const char *title, *base, *ext, *creating, *created, *restoring, *restored;
};
// CreateFile and RestoreFile index these rows with the FileGroup value cast to int, and the
// constructor with 0 to 2, so the rows must keep the order of the enumeration.
const GroupTexts kGroups[] = {
    {"Backup de metodologia", "Method_System", "zms", "Criando backup de metodologia",
     "Backup de metodologia \r\n\r\n criado com sucesso", "Restaurando backup de metodologia",
     "Backup de metodologia \r\n\r\n restaurado com sucesso"},
    {"Backup de objetos", "Method_Object", "zmo", "Criando backup de objetos",
     "Backup de objetos \r\n\r\n criado com sucesso", "Restaurando backup de objetos",
     "Backup de objetos \r\n\r\n restaurado com sucesso"},
    {"Backup de nomes", "Method_Names", "zmn", "Criando backup de nomes", "Backup de nomes \r\n\r\n criado com sucesso",
     "Restaurando backup de nomes", "Backup de nomes \r\n\r\n restaurado com sucesso"},
};

// The fixed tree pictures: any distinct set serves, as long as a set flag
// and a clear one tell apart at a glance.
QIcon FixedIcon(int index)
{
  // The same 32 by 24 as the icon size set on the tree, so the pictures are shown unscaled.
  QPixmap p(32, 24);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // Steps of 47 degrees keep neighbours apart: index 7 gives hue 329, index 8 gives 376 mod 360 =
  // 16. As 47 and 360 share no factor, no hue repeats within 360 indexes.
  const QColor c = QColor::fromHsv((index * 47) % 360, 150, 200);
  g.setBrush(c);
  g.setPen(c.darker(150));
  if (index == methtree::kFlagSetImage) {
    g.setBrush(QColor(60, 170, 80));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QRectF(8, 4, 16, 16));
    g.setPen(QPen(Qt::white, 2));
    g.drawPolyline(QPolygonF({QPointF(11.5, 12), QPointF(15, 15.5), QPointF(21, 8.5)}));
  } else if (index == methtree::kFlagClearImage) {
    g.setBrush(Qt::white);
    g.setPen(QPen(QColor(150, 150, 150), 1.5));
    g.drawEllipse(QRectF(8.5, 4.5, 15, 15));
  } else if (index == methtree::kStencilImage) {
    // A sheet with a folded corner: nothing like a flag's round mark.
    g.setBrush(QColor(235, 240, 250));
    g.setPen(QPen(QColor(70, 90, 140), 1.2));
    g.drawPolygon(QPolygonF({QPointF(9.5, 3.5), QPointF(19, 3.5), QPointF(23.5, 8), QPointF(23.5, 20.5),
                             QPointF(9.5, 20.5)}));
    g.drawPolyline(QPolygonF({QPointF(19, 3.5), QPointF(19, 8), QPointF(23.5, 8)}));
  } else if (index >= 11) {
    // These numbers include 11 to 23, the ones DimensionImageIndex returns, so dimensions share
    // one shape and differ by hue.
    g.drawRoundedRect(QRectF(3, 2, 26, 20), 4, 4);
  } else if (index >= 4 && index <= 7) {
    g.drawRect(QRectF(6, 4, 20, 16));
  } else {
    g.drawEllipse(QRectF(8, 4, 16, 16));
  }
  return QIcon(p);
}

// Lists the eight flags in the order shared by the SELECT in LoadObjectTypes, the labels in
// AddCharacteristics and flagColumns in SaveObjectTypes; a change here has to be made in those
// places too. The pointers lead into r and are valid only while r lives and stays where it is.
std::array<int *, 8> FlagsOf(_ObjTypeData &r)
{
  return {&r.NameUniqueness, &r.NameAutobreak, &r.DrawShadow, &r.Draw3D,
          &r.TabExecution,   &r.TabTimes,      &r.TabCosts,   &r.TabLinks};
}

// Builds a column name with a two-digit number: kind "FreeText", slot number 3 and part "Label"
// give "FreeText03Label". The number comes from SlotNumber, not from the array index itself.
QString SlotColumn(const char *kind, int slot, const char *part)
{
  return QLatin1String(kind) + QStringLiteral("%1").arg(methtree::SlotNumber(slot), 2, 10, QLatin1Char('0')) +
         QLatin1String(part);
}

// Stores an empty text as NULL. Reading a NULL back with toString gives an empty string again, so
// the round trip does not make a row look changed.
QVariant TextOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

// An empty chooser brings the standard Qt dialogs back. The setting belongs to the process, not to
// one form, so it stays in force for forms opened later.
void TfrmMethodObject::SetFileChooser(FileChooser chooser)
{
  Chooser() = chooser ? std::move(chooser) : FileChooser(AskFileName);
}

TfrmMethodObject::TfrmMethodObject(kMaintenanceSession &session, kMethodologyHost &host, QWidget *parent)
    : QDialog(parent), session_(session), host_(host)
{
  setObjectName(QStringLiteral("frmMethodObject"));
  setWindowTitle(StrLetterSpaceTitle(QStringLiteral("Alterar metodologia do sistema"), true));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  importer_.SetDataSources(&session.MainQuery(), &session.AuxQuery(), session.Methodology());
  // SetImage indexes this list directly, so it needs exactly one icon for each number below
  // kFirstTypeImage. Icons of object types depend on their colours and are made in TypeIcon
  // instead.
  for (int i = 0; i < methtree::kFirstTypeImage; ++i)
    fixedIcons_.push_back(FixedIcon(i));
  const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  MethodFolder = QDir(appData).filePath(QStringLiteral("Method"));
  // mkpath also succeeds when the folder is already there. If it cannot be created, the home
  // folder becomes the starting point of the file choosers.
  if (!QDir().mkpath(MethodFolder))
    MethodFolder = QDir::homePath();

  auto *layout = new QVBoxLayout(this);
  // The side menu: a row of panels over the pages, whose own tabs stay hidden.
  auto *pnlMenu = new QWidget(this);
  pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
  pnlMenu->setFixedHeight(36);
  // Makes a label that serves as a menu button. QLabel has no clicked signal, so the form filters
  // its events and reacts in eventFilter. The panels all start at the same place;
  // Menu.LayoutPanels spreads them once they are attached.
  const auto menuPanel = [this, pnlMenu](const char *name, const QColor &back, const QColor &text) {
    auto *panel = new QLabel(pnlMenu);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(4, 2, 150, 28);
    panel->setAlignment(Qt::AlignCenter);
    QPalette p = panel->palette();
    p.setColor(panel->backgroundRole(), back);
    p.setColor(panel->foregroundRole(), text);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
    panel->setCursor(Qt::PointingHandCursor);
    // Without this the panel would show a hand cursor but ignore the mouse.
    panel->installEventFilter(this);
    return panel;
  };
  // The first two panels' colours become the highlighted and the plain look.
  pnlMenu_01 = menuPanel("pnlMenu_01", QColor(31, 78, 121), Qt::white);
  pnlMenu_02 = menuPanel("pnlMenu_02", palette().color(QPalette::Window), palette().color(QPalette::WindowText));
  pnlMenu_03 = menuPanel("pnlMenu_03", palette().color(QPalette::Window), palette().color(QPalette::WindowText));
  pnlMenu_04 = menuPanel("pnlMenu_04", palette().color(QPalette::Window), palette().color(QPalette::WindowText));
  pnlMenu_05 = menuPanel("pnlMenu_05", palette().color(QPalette::Window), palette().color(QPalette::WindowText));
  pnlMenu_Underline = new QWidget(pnlMenu);
  pnlMenu_Underline->setObjectName(QStringLiteral("pnlMenu_Underline"));
  pnlMenu_Underline->setGeometry(4, 31, 149, 3);
  pnlMenu_Underline->setAutoFillBackground(true);
  QPalette underlinePalette = pnlMenu_Underline->palette();
  underlinePalette.setColor(QPalette::Window, QColor(237, 125, 49));
  pnlMenu_Underline->setPalette(underlinePalette);
  pnlMenu_Underline->installEventFilter(this);
  pagMenu = new QTabWidget(this);
  pagMenu->setObjectName(QStringLiteral("pagMenu"));
  pagMenu->setDocumentMode(true);
  layout->addWidget(pnlMenu);
  layout->addWidget(pagMenu, 1);

  // Page "Metodologia".
  auto *methodPage = new QWidget(pagMenu);
  methodPage->setObjectName(QStringLiteral("tabMethodology"));
  auto *methodLayout = new QVBoxLayout(methodPage);
  methodLayout->addWidget(BuildSystemGroup(methodPage));
  // The create and restore handlers per backup kind. This table, buttonNames and kGroups are read
  // with the same index g and must keep the same order.
  const std::array<std::pair<void (TfrmMethodObject::*)(), void (TfrmMethodObject::*)()>, 3> fileActions{{
      {&TfrmMethodObject::actBackupSystem_CreateExecute, &TfrmMethodObject::actBackupSystem_RestoreExecute},
      {&TfrmMethodObject::actBackupObjects_CreateExecute, &TfrmMethodObject::actBackupObjects_RestoreExecute},
      {&TfrmMethodObject::actBackupNames_CreateExecute, &TfrmMethodObject::actBackupNames_RestoreExecute},
  }};
  const char *const buttonNames[3][2] = {{"btnBackupSystem_Create", "btnBackupSystem_Restore"},
                                         {"btnBackupObjects_Create", "btnBackupObjects_Restore"},
                                         {"btnBackupNames_Create", "btnBackupNames_Restore"}};
  for (int g = 0; g < 3; ++g) {
    auto *box = new QGroupBox(QString::fromUtf8(kGroups[g].title), methodPage);
    // Gives lblMenuMethod_20, lblMenuMethod_30 and lblMenuMethod_40 for the three groups.
    box->setObjectName(QStringLiteral("lblMenuMethod_%1").arg(20 + 10 * g));
    auto *row = new QHBoxLayout(box);
    for (int b = 0; b < 2; ++b) {
      auto *button = new QPushButton(b == 0 ? QStringLiteral("Criar") : QStringLiteral("Restaurar"), box);
      button->setObjectName(QLatin1String(buttonNames[g][b]));
      connect(button, &QPushButton::clicked, this, b == 0 ? fileActions[size_t(g)].first : fileActions[size_t(g)].second);
      row->addWidget(button);
    }
    row->addStretch();
    methodLayout->addWidget(box);
  }
  methodLayout->addStretch();
  pagMenu->addTab(methodPage, QStringLiteral("Metodologia"));

  // Page "Objetos".
  auto *objectsPage = new QWidget(pagMenu);
  objectsPage->setObjectName(QStringLiteral("tabObjects"));
  auto *objectsLayout = new QVBoxLayout(objectsPage);
  objectsLayout->addWidget(new QLabel(QStringLiteral("Lista de dimensões e objetos disponíveis"), objectsPage));
  treObject = new QTreeWidget(objectsPage);
  treObject->setObjectName(QStringLiteral("treObject"));
  treObject->setHeaderHidden(true);
  treObject->setIconSize(QSize(32, 24));
  treObject->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont bold = treObject->font();
  bold.setBold(true);
  treObject->setFont(bold);
  // treObjectChange uses actions that are created further down. That works because the tree is
  // still empty here, so the signal cannot fire before they exist.
  connect(treObject, &QTreeWidget::currentItemChanged, this, [this] { treObjectChange(); });
  connect(treObject, &QTreeWidget::itemDoubleClicked, this, [this] { treObjectDblClick(); });
  objectsLayout->addWidget(treObject, 1);
  // Takes the handler as a member pointer and hands it on with its shortcuts. The list of keys may
  // be empty, as for editing the characteristics, which is reached by button or double click.
  const auto action = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                             void (TfrmMethodObject::*handler)()) {
    return methtree::AddFormAction(this, name, text, keys, handler);
  };
  actObjects_Charactheristics_Edit = action("actObjects_Charactheristics_Edit", QStringLiteral("Editar características"),
                                            {}, &TfrmMethodObject::actObjects_Charactheristics_EditExecute);
  actObjects_CustomProperty_Edit = action("actObjects_CustomProperty_Edit", QStringLiteral("Editar propriedade"),
                                          {Qt::Key_Return, Qt::Key_Enter},
                                          &TfrmMethodObject::actObjects_CustomProperty_EditExecute);
  actObjects_CustomProperty_Delete = action("actObjects_CustomProperty_Delete", QStringLiteral("Apagar propriedade"),
                                            {Qt::Key_Delete}, &TfrmMethodObject::actObjects_CustomProperty_DeleteExecute);
  actObjects_Methodology_Save =
      action("actObjects_Methodology_Save", QStringLiteral("Salvar alterações em objetos"),
             {Qt::Key_F2, QKeySequence(Qt::CTRL | Qt::Key_S)}, &TfrmMethodObject::actObjects_Methodology_SaveExecute);
  action("actClose", QStringLiteral("Fechar"), {Qt::Key_Escape}, &TfrmMethodObject::actCloseExecute);
  auto *help = new QAction(QStringLiteral("Ajuda"), this);
  help->setShortcut(Qt::Key_F1);
  connect(help, &QAction::triggered, this, [] { OpenHelpTopic(120); });
  addAction(help);
  auto *buttons = new QHBoxLayout;
  for (QAction *a : {actObjects_Charactheristics_Edit, actObjects_CustomProperty_Edit,
                     actObjects_CustomProperty_Delete, actObjects_Methodology_Save}) {
    auto *b = new QPushButton(a->text(), objectsPage);
    // The button takes the action's present state once, and the connection below follows later
    // changes. Handlers therefore switch only the actions, and the buttons cannot get out of step.
    b->setEnabled(a->isEnabled());
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    buttons->addWidget(b);
  }
  objectsLayout->addLayout(buttons);
  pagMenu->addTab(objectsPage, QStringLiteral("Objetos"));
  BuildThemePages();

  staMessage = MakeProgressStatusBar(this, 260);
  layout->addWidget(staMessage);
  proExecution = new QProgressBar(this);
  proExecution->setObjectName(QStringLiteral("proExecution"));
  proExecution->setTextVisible(false);
  proExecution->hide();
  // Progress and Menu work on the widgets handed over here, so they are attached once those exist,
  // and before the first show, where FormShow uses both.
  Progress.Attach(staMessage, proExecution);
  // The panels are passed in the order of the tabs: first the methodology page, second the objects
  // page.
  Menu.Attach(pagMenu, pnlMenu_Underline, pnlMenu_01, pnlMenu_02, pnlMenu_03, pnlMenu_04, pnlMenu_05);
  Menu.LayoutPanels();
  // The panels stand side by side outside any layout: the row must hold them all.
  if (const QLabel *last = Menu.Panel(Menu.PanelCount() - 1))
    pnlMenu->setMinimumWidth(last->geometry().right() + 4);
  // Uses 560 pixels or, if that is more, the width of the menu row plus the layout margins, so the
  // last panel is not cut off.
  resize(std::max(560, pnlMenu->minimumWidth() + layout->contentsMargins().left() + layout->contentsMargins().right()), 640);
}

TfrmMethodObject::~TfrmMethodObject() = default;

// Creates the dialog on first use and keeps it for later edits. It still holds the state of the
// previous edit, so it has to be prepared again before it is shown.
TfrmMethodSizeColor *TfrmMethodObject::SizeColorDialog()
{
  if (!sizeColor_)
    sizeColor_ = new TfrmMethodSizeColor(this);
  return sizeColor_;
}

TfrmMethodProperty *TfrmMethodObject::PropertyDialog()
{
  if (!property_)
    property_ = new TfrmMethodProperty(this);
  return property_;
}

// Page numbers start at 0 and select by panel, so the underline and the highlighted panel follow
// just as they do after a click.
void TfrmMethodObject::SelectPage(int page) { Menu.SelectPanel(Menu.Panel(page)); }
void TfrmMethodObject::pnlMenu_01Click() { Menu.SelectPanel(pnlMenu_01); }
void TfrmMethodObject::pnlMenu_02Click() { Menu.SelectPanel(pnlMenu_02); }

// Turns a mouse release on a menu panel into a page change. The event is passed on to the base
// class afterwards, so the panel still receives it.
bool TfrmMethodObject::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonRelease) {
    // The underline stands for the first panel.
    if (watched == pnlMenu_01 || watched == pnlMenu_Underline)
      pnlMenu_01Click();
    else if (watched == pnlMenu_02)
      pnlMenu_02Click();
    else if (watched == pnlMenu_03 || watched == pnlMenu_04 || watched == pnlMenu_05)
      Menu.SelectPanel(static_cast<QWidget *>(watched));
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmMethodObject::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when the window is restored after
  // being minimised. Reloading then would throw away edits that are not saved yet.
  if (!event->spontaneous())
    FormShow();
}

// Starts a new editing session: rereads the types, so edits abandoned by an earlier close are
// gone, and clears the flags that record what this session did. It ends on the objects page.
void TfrmMethodObject::FormShow()
{
  kHourglassGuard hourglass;
  LoadObjectTypes();
  RenamesPropagated = false;
  MethodologyEdited = false;
  ThemeApplied = false;
  RepositoryChanged = false;
  actObjects_Methodology_Save->setEnabled(false);
  ResetSamples();
  Progress.Finish();
  host_.HideWaitNotice();
  Menu.SelectPanel(pnlMenu_02);
}

// Finds the image by a linear search of kIconTypes. An unlisted type gets the characteristics
// picture, which lies below kFirstTypeImage; callers use that comparison to tell whether the type
// has an icon of its own.
int TfrmMethodObject::TypeImageIndex(int objectType)
{
  const auto *end = std::end(kIconTypes);
  const auto *at = std::find(std::begin(kIconTypes), end, objectType);
  return at == end ? methtree::kCharacteristicsImage : methtree::kFirstTypeImage + int(at - std::begin(kIconTypes));
}

// Maps dimension types to the fixed pictures 11 to 23: type 62 gives 16, types 10 and 18 both give
// 11, and an unlisted one gives 23. These icons come from fixedIcons_, so the numbers must stay
// below kFirstTypeImage.
int TfrmMethodObject::DimensionImageIndex(int dimensionType)
{
  switch (dimensionType) {
    case 10: case 11: case 13: case 16: case 17: case 18: return 11;
    case 20: return 12;
    case 30: return 13;
    case 40: return 14;
    case 90: return 15;
    case 62: return 16;
    case 21: return 17;
    case 50: return 18;
    case 80: return 19;
    case 61: return 20;
    case 60: return 21;
    case 70: return 22;
    default: return 23;
  }
}

// Reads the object types that occur in dbModelObject, then rebuilds the tree. If the query fails
// it returns before touching types_, loaded_ or the tree, which go on matching each other.
bool TfrmMethodObject::LoadObjectTypes()
{
  kAdoQuery &q = session_.MainQuery();
  QString sql = QStringLiteral(
      "SELECT DT.DimensionType, DT.ListPosition, DT.Description, OT.ObjectType, OT.Description, OT.SizeX, OT.SizeY, "
      "OT.ColorR, OT.ColorG, OT.ColorB, OT.Color, OT.ColorLaneHead, OT.BorderColor, OT.NameUniqueness, "
      "OT.NameAutobreak, OT.DrawShadow, OT.Draw3D, OT.TabExecution, OT.TabTimes, OT.TabCosts, OT.TabLinks, "
      "OT.VisioStencilName, OT.VisioStencilAlternative");
  // Appends label and list column per slot, first for the texts and then for the values. The two
  // slot loops below read the fields in this same order.
  for (const char *kind : {"FreeText", "FreeValue"})
    for (int s = 0; s < methtree::kSlots; ++s)
      sql += QStringLiteral(", OT.") + SlotColumn(kind, s, "Label") + QStringLiteral(", OT.") +
             SlotColumn(kind, s, "Combo");
  // A type counts as used if it appears as ObjectType or as ObjOccType of a model object. The sort
  // order puts the types of one dimension next to each other, which BuildTree needs to open a
  // single node for it.
  sql += QStringLiteral(
      " FROM dbObjectType OT, dbDimensionType DT WHERE DT.DimensionType = OT.DimensionType AND (OT.ObjectType IN "
      "(SELECT DISTINCT ObjectType FROM dbModelObject) OR OT.ObjectType IN (SELECT DISTINCT ObjOccType FROM "
      "dbModelObject WHERE ObjOccType IS NOT NULL AND ObjOccType NOT IN (SELECT DISTINCT ObjectType FROM "
      "dbModelObject))) ORDER BY DT.ListPosition, DT.Description, OT.ListPosition, OT.ObjectType");
  if (!SqlOpenQuery(q, sql))
    return false;
  std::vector<_ObjTypeData> types;
  Progress.ShowText(QStringLiteral("Lendo dados dos objetos"), QString());
  for (; !q.Eof(); q.Next()) {
    _ObjTypeData r;
    // Fields are read by position through this counter, so the order of the reads below has to be
    // that of the SELECT list. A column added in one place only would shift the ones after it.
    int c = 0;
    const auto next = [&q, &c] { return q.Field(c++); };
    r.DimensionType = next().toInt();
    // Read in a statement of its own, because two next() calls inside one + expression would have
    // no guaranteed order. Position 3 and description "Processos" give "3. Processos".
    const QString position = next().toString();
    r.DimensionText = position + QStringLiteral(". ") + next().toString();
    r.ObjectType = next().toInt();
    r.Description = next().toString();
    for (int *field : {&r.SizeX, &r.SizeY, &r.ColorR, &r.ColorG, &r.ColorB, &r.Color, &r.ColorLaneHead, &r.BorderColor})
      *field = next().toInt();
    for (int *flag : FlagsOf(r))
      *flag = next().toInt();
    r.VisioStencilName = next().toString();
    r.VisioStencilAlternative = next().toString();
    for (int s = 0; s < methtree::kSlots; ++s) {
      r.TextLabel[size_t(s)] = next().toString();
      r.TextCombo[size_t(s)] = next().toString();
    }
    for (int s = 0; s < methtree::kSlots; ++s) {
      r.ValueLabel[size_t(s)] = next().toString();
      r.ValueCombo[size_t(s)] = next().toString();
    }
    // Keeps the description as read. Edits change Description alone, and PropagateRenames
    // recognises a rename by the two being different.
    r.ShownDescription = r.Description;
    types.push_back(std::move(r));
  }
  q.Close();
  // types_ is the copy being edited and loaded_ the one to compare with. Both start equal and in
  // the same order, because SaveObjectTypes matches them by index.
  types_ = types;
  loaded_ = std::move(types);
  // The cache is keyed by type number only, so icons drawn with the colours of an earlier load
  // have to go before the tree is built.
  typeIcons_.clear();
  BuildTree(true);
  actObjects_CustomProperty_Edit->setEnabled(false);
  actObjects_CustomProperty_Delete->setEnabled(false);
  Progress.Finish();
  return true;
}

// Stores the image number on the node even when no fixed icon belongs to it, since ImageOf later
// uses the number to tell what kind of node it is. The icon of an object type is set by the
// caller.
void TfrmMethodObject::SetImage(QTreeWidgetItem *node, int image)
{
  node->setData(0, methtree::kImageRole, image);
  if (image >= methtree::kFirstTypeImage)
    return;
  // The clamp keeps a negative number from reaching outside the list; it then shows picture 0.
  node->setIcon(0, fixedIcons_[size_t(std::clamp(image, 0, methtree::kFirstTypeImage - 1))]);
}

// Without a parent the node becomes a top-level entry. Either way the tree owns it, and clear or
// takeChildren is what ends or transfers that.
QTreeWidgetItem *TfrmMethodObject::AddNode(QTreeWidgetItem *parent, const QString &text, int image)
{
  auto *node = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(treObject, {text});
  SetImage(node, image);
  return node;
}

// Draws the type's icon with its colours on first request and caches it by type number. A drawing
// that fails is cached as an empty icon, so it is not tried again until the entry is removed or
// the cache is cleared.
QIcon TfrmMethodObject::TypeIcon(const _ObjTypeData &r)
{
  const auto found = typeIcons_.constFind(r.ObjectType);
  if (found != typeIcons_.constEnd())
    return *found;
  kClassMiniObjects mini;
  kMiniImageList list;
  list.Images.append(QImage(list.Width, list.Height, QImage::Format_ARGB32));
  QIcon icon;
  // The type is passed as one byte. That loses nothing for the types in kIconTypes, whose highest
  // number is 246, and BuildTree and RefreshCharacteristicsNode ask for no others.
  if (mini.ReplaceInImageList(list, 0, std::uint8_t(r.ObjectType), r.Color, r.ColorLaneHead, r.BorderColor))
    icon = QIcon(QPixmap::fromImage(list.Images.first()));
  typeIcons_.insert(r.ObjectType, icon);
  return icon;
}

void TfrmMethodObject::AddCharacteristics(QTreeWidgetItem *group, const _ObjTypeData &r)
{
  const auto label = [](const char *text, const QString &value) -> QString {
    return QString::fromUtf8(text) + QLatin1String(kLabelSeparator) + value;
  };
  AddNode(group, label("Comprimento", QString::number(r.SizeX)), methtree::kWidthImage);
  AddNode(group, label("Altura", QString::number(r.SizeY)), methtree::kHeightImage);
  // Pools and lanes have separate header and body colours and so get one node more than other
  // types. SaveObjectTypes makes the same distinction when it writes ColorLaneHead.
  if (ObjectTypeIsPoolOrLane(std::uint8_t(r.ObjectType))) {
    AddNode(group, label("Cor do objeto - Cabeçalho", ColorToRgbText(r.ColorLaneHead)), methtree::kColorImage);
    AddNode(group, label("Cor do objeto - Corpo", ColorToRgbText(r.Color)), methtree::kColorImage);
  } else {
    AddNode(group, label("Cor do objeto", ColorToRgbText(r.Color)), methtree::kColorImage);
  }
  AddNode(group, label("Cor da borda", ColorToRgbText(r.BorderColor)), methtree::kBorderImage);
  // FlagsOf needs an object it may hand out writable pointers to, while r is const. The copy must
  // live as long as the flags are read, because the pointers lead into it.
  _ObjTypeData copy = r;
  const auto flags = FlagsOf(copy);
  for (size_t i = 0; i < flags.size(); ++i)
    AddNode(group, QString::fromUtf8(kMethodFlagLabels[i]),
            *flags[i] != 0 ? methtree::kFlagSetImage : methtree::kFlagClearImage);
  AddNode(group, label("Stencil Visio", r.VisioStencilName), methtree::kStencilImage);
  AddNode(group, label("Stencil alternativo", r.VisioStencilAlternative), methtree::kStencilImage);
}

// Rebuilds the whole tree from types_. Dimensions stand at level 0, types at level 1, their three
// groups at level 2 and the entries at level 3; the handlers below find their way by these levels.
void TfrmMethodObject::BuildTree(bool selectFirst)
{
  treObject->setUpdatesEnabled(false);
  treObject->clear();
  Progress.Start(QStringLiteral("Escrevendo dados na árvore de objetos"), int(types_.size()));
  // clear() has deleted the old nodes, so the old pointers are dropped here and one place per type
  // is prepared for the new ones.
  typeNodes_.assign(types_.size(), nullptr);
  QTreeWidgetItem *dimension = nullptr;
  QString lastDimension;
  // A slot without a name shows as undefined even if it has a value list. With a name but no list
  // the name stands alone; with both, the separator goes between them.
  const auto slotText = [](const QString &name, const QString &values) -> QString {
    if (name.isEmpty())
      return QString::fromUtf8(methtree::kUndefined);
    return values.isEmpty() ? name : name + QLatin1String(methtree::kNameSeparator) + values;
  };
  for (size_t i = 0; i < types_.size(); ++i) {
    const _ObjTypeData &r = types_[i];
    Progress.SetPosition(int(i) + 1);
    // Opens a new dimension node whenever the text differs from that of the previous type. This
    // gives one node per dimension because the query delivers them grouped.
    if (!dimension || r.DimensionText != lastDimension) {
      dimension = AddNode(nullptr, r.DimensionText, DimensionImageIndex(r.DimensionType));
      lastDimension = r.DimensionText;
    }
    QTreeWidgetItem *type = AddNode(dimension, StrNormalizeBlanks(r.Description), TypeImageIndex(r.ObjectType));
    if (TypeImageIndex(r.ObjectType) >= methtree::kFirstTypeImage)
      type->setIcon(0, TypeIcon(r));
    typeNodes_[i] = type;
    AddCharacteristics(AddNode(type, QString::fromUtf8(kCharacteristics), methtree::kCharacteristicsImage), r);
    // The slot nodes are added in slot order and nothing else goes into these two groups, so a
    // node's child index is its slot. The edit and delete handlers depend on that.
    QTreeWidgetItem *text = AddNode(type, QString::fromUtf8(methtree::kTextProperties), methtree::kTextPropertiesImage);
    for (int s = 0; s < methtree::kSlots; ++s)
      AddNode(text, slotText(r.TextLabel[size_t(s)], r.TextCombo[size_t(s)]),
              r.TextLabel[size_t(s)].isEmpty() ? methtree::kFlagClearImage : methtree::kFlagSetImage);
    QTreeWidgetItem *numeric =
        AddNode(type, QString::fromUtf8(methtree::kNumericProperties), methtree::kNumericPropertiesImage);
    for (int s = 0; s < methtree::kSlots; ++s)
      AddNode(numeric, slotText(r.ValueLabel[size_t(s)], r.ValueCombo[size_t(s)]),
              r.ValueLabel[size_t(s)].isEmpty() ? methtree::kFlagClearImage : methtree::kFlagSetImage);
  }
  treObject->setUpdatesEnabled(true);
  // Selected last, so that treObjectChange runs on a finished tree.
  if (selectFirst && treObject->topLevelItemCount() > 0)
    treObject->setCurrentItem(treObject->topLevelItem(0));
}

// Returns the index in types_ of a level 1 node, found by comparing pointers. It gives -1 for null
// and for nodes of other levels, which callers use as their check before indexing.
int TfrmMethodObject::FindTypeIndex(const QTreeWidgetItem *node) const
{
  if (!node)
    return -1;
  const auto at = std::find(typeNodes_.begin(), typeNodes_.end(), node);
  return at == typeNodes_.end() ? -1 : int(at - typeNodes_.begin());
}

namespace {
// Counts the ancestors, so a top-level node has level 0. Null gives 0 as well, and callers have to
// test for it separately.
int Level(const QTreeWidgetItem *node)
{
  int level = 0;
  for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
    ++level;
  return level;
}
// Returns -1 for null, which lets treObjectChange ask for the parent's image of a top-level node.
int ImageOf(const QTreeWidgetItem *node) { return node ? node->data(0, methtree::kImageRole).toInt() : -1; }
}  // namespace

// Decides from the level and image of the current node which actions apply. A characteristics
// group and its entries allow editing the characteristics; an entry under the text or numeric
// properties allows editing and deleting the property. Dimensions and types allow none of them.
void TfrmMethodObject::treObjectChange()
{
  const QTreeWidgetItem *node = treObject->currentItem();
  const int level = Level(node);
  const int parentImage = node ? ImageOf(node->parent()) : -1;
  actObjects_Charactheristics_Edit->setEnabled(
      node && ((level == 2 && ImageOf(node) == methtree::kCharacteristicsImage) ||
               (level == 3 && parentImage == methtree::kCharacteristicsImage)));
  const bool slot = node && level == 3 &&
                    (parentImage == methtree::kTextPropertiesImage || parentImage == methtree::kNumericPropertiesImage);
  actObjects_CustomProperty_Edit->setEnabled(slot);
  actObjects_CustomProperty_Delete->setEnabled(slot);
}

// Follows the state treObjectChange has just set for the current node. The two edit actions
// require different groups, so no more than one of them is enabled.
void TfrmMethodObject::treObjectDblClick()
{
  if (actObjects_Charactheristics_Edit->isEnabled())
    actObjects_Charactheristics_EditExecute();
  else if (actObjects_CustomProperty_Edit->isEnabled())
    actObjects_CustomProperty_EditExecute();
}

void TfrmMethodObject::UpdateSaveState() { actObjects_Methodology_Save->setEnabled(MethodologyEdited); }

void TfrmMethodObject::actObjects_Charactheristics_EditExecute()
{
  QTreeWidgetItem *node = treObject->currentItem();
  if (!node)
    return;
  // The dialog edits the whole group at once, so an entry inside it leads to the same group node
  // as the group itself.
  QTreeWidgetItem *group = nullptr;
  if (Level(node) == 2 && ImageOf(node) == methtree::kCharacteristicsImage)
    group = node;
  else if (Level(node) == 3 && ImageOf(node->parent()) == methtree::kCharacteristicsImage)
    group = node->parent();
  const int index = group ? FindTypeIndex(group->parent()) : -1;
  if (index >= 0) {
    CurrentTypeIndex = index;
    TfrmMethodSizeColor *dialog = SizeColorDialog();
    // The dialog works on the entry in types_ through this pointer, so types_ must not be reloaded
    // or resized while it is open.
    dialog->PrepareForObjectType(&types_[size_t(index)]);
    ExecModal(*dialog);
    if (dialog->Saved())
      MethodologyEdited = true;
    // Runs after a cancel too and then rewrites the same values. The icon is redrawn only when a
    // save changed the colours.
    RefreshCharacteristicsNode(group, index, dialog->Saved() && dialog->ColorsChanged());
  }
  UpdateSaveState();
}

// Replaces the entries below group with the present values of the type. The node that was current
// may be among those deleted, so the selection moves to the type node and callers must not use a
// pointer to an entry afterwards.
void TfrmMethodObject::RefreshCharacteristicsNode(QTreeWidgetItem *group, int index, bool colorsChanged)
{
  qDeleteAll(group->takeChildren());
  const _ObjTypeData &r = types_[size_t(index)];
  QTreeWidgetItem *type = group->parent();
  type->setText(0, StrNormalizeBlanks(r.Description));
  if (colorsChanged && TypeImageIndex(r.ObjectType) >= methtree::kFirstTypeImage) {
    // TypeIcon would return the cached picture with the old colours if the entry were not removed
    // first.
    typeIcons_.remove(r.ObjectType);
    type->setIcon(0, TypeIcon(r));
  }
  AddCharacteristics(group, r);
  treObject->setCurrentItem(type);
}

void TfrmMethodObject::actObjects_CustomProperty_EditExecute()
{
  QTreeWidgetItem *node = treObject->currentItem();
  // At level 3 the parent and the grandparent both exist, and the grandparent is the type. Entries
  // of the characteristics are at level 3 as well; they are kept out by the action being disabled
  // for them.
  const int index = node && Level(node) == 3 ? FindTypeIndex(node->parent()->parent()) : -1;
  if (index >= 0) {
    TfrmMethodProperty *dialog = PropertyDialog();
    dialog->PrepareForProperty(node);
    ExecModal(*dialog);
    // The text is taken over whenever the dialog closes, while types_ and the edited mark change
    // only after a save.
    node->setText(0, dialog->ResultNodeText);
    if (dialog->Saved()) {
      MethodologyEdited = true;
      SetImage(node, methtree::kFlagSetImage);
      const size_t slot = size_t(node->parent()->indexOfChild(node));
      _ObjTypeData &r = types_[size_t(index)];
      // The group's caption decides whether the slot belongs to the text or the numeric arrays, so
      // it must stay the same constant BuildTree wrote.
      const bool text = node->parent()->text(0) == QString::fromUtf8(methtree::kTextProperties);
      (text ? r.TextLabel : r.ValueLabel)[slot] = dialog->PropertyName;
      (text ? r.TextCombo : r.ValueCombo)[slot] = dialog->ValueListText;
    }
  }
  UpdateSaveState();
}

void TfrmMethodObject::actObjects_CustomProperty_DeleteExecute()
{
  QTreeWidgetItem *node = treObject->currentItem();
  treObject->setFocus();
  if (!node)
    return;
  const int index = Level(node) == 3 ? FindTypeIndex(node->parent()->parent()) : -1;
  if (index >= 0) {
    // Child index and slot are the same number, so the third property in the group clears element
    // 2 of both its label and its list. The change stays in memory until the save, which writes
    // the two columns as NULL.
    const size_t slot = size_t(node->parent()->indexOfChild(node));
    _ObjTypeData &r = types_[size_t(index)];
    const bool text = node->parent()->text(0) == QString::fromUtf8(methtree::kTextProperties);
    (text ? r.TextLabel : r.ValueLabel)[slot].clear();
    (text ? r.TextCombo : r.ValueCombo)[slot].clear();
    node->setText(0, QString::fromUtf8(methtree::kUndefined));
    SetImage(node, methtree::kFlagClearImage);
  }
  MethodologyEdited = true;
  UpdateSaveState();
}

// Writes the changed types in one transaction. A failure ends the progress display, reports the
// text and the query's error, and returns false before the commit.
bool TfrmMethodObject::SaveObjectTypes()
{
  kAdoQuery &q = session_.MainQuery();
  // Finishes the progress display before the message appears, so it does not stay behind the box.
  // It returns false so that callers can write return fail(...).
  const auto fail = [this, &q](const QString &what) {
    Progress.Finish();
    MsgShowError(QStringLiteral("Falha ao salvar os tipos de objeto: ") + what + QStringLiteral("\r\n\r\n") +
                 q.LastError());
    return false;
  };
  kAdoTransaction tx(q.Connection()->Database());
  if (!tx.Started())
    return fail(tx.LastError());
  Progress.Start(QStringLiteral("Escrevendo dados dos objetos"), int(types_.size()));
  for (size_t i = 0; i < types_.size(); ++i) {
    Progress.SetPosition(int(i) + 1);
    _ObjTypeData &r = types_[i];
    // A type equal to its loaded copy costs no statement: after editing one of 40 types a single
    // UPDATE is sent.
    if (i < loaded_.size() && r == loaded_[i])
      continue;
    SqlColumnValues values{{QStringLiteral("Description"), TextOrNull(r.Description)},
                           {QStringLiteral("SizeX"), r.SizeX},
                           {QStringLiteral("SizeY"), r.SizeY},
                           {QStringLiteral("ColorR"), r.ColorR},
                           {QStringLiteral("ColorG"), r.ColorG},
                           {QStringLiteral("ColorB"), r.ColorB},
                           {QStringLiteral("Color"), r.Color}};
    // For other types the column is left out, so whatever the table holds there stays untouched.
    if (ObjectTypeIsPoolOrLane(std::uint8_t(r.ObjectType)))
      values.append({QStringLiteral("ColorLaneHead"), r.ColorLaneHead});
    values.append({QStringLiteral("BorderColor"), r.BorderColor});
    static const char *const flagColumns[] = {"NameUniqueness", "NameAutobreak", "DrawShadow", "Draw3D",
                                              "TabExecution",   "TabTimes",      "TabCosts",   "TabLinks"};
    // Read by index together with flagColumns, so both have to list the flags in the same order.
    const auto flags = FlagsOf(r);
    for (size_t f = 0; f < flags.size(); ++f)
      values.append({QLatin1String(flagColumns[f]), *flags[f]});
    values.append({QStringLiteral("VisioStencilName"), TextOrNull(r.VisioStencilName)});
    values.append({QStringLiteral("VisioStencilAlternative"), TextOrNull(r.VisioStencilAlternative)});
    for (int s = 0; s < methtree::kSlots; ++s) {
      values.append({SlotColumn("FreeText", s, "Label"), TextOrNull(r.TextLabel[size_t(s)])});
      values.append({SlotColumn("FreeText", s, "Combo"), TextOrNull(r.TextCombo[size_t(s)])});
      values.append({SlotColumn("FreeValue", s, "Label"), TextOrNull(r.ValueLabel[size_t(s)])});
      values.append({SlotColumn("FreeValue", s, "Combo"), TextOrNull(r.ValueCombo[size_t(s)])});
    }
    // A negative result means failure. An update that matches no row gives zero and is accepted.
    if (SqlUpdateRows(q, QStringLiteral("dbObjectType"), values, {QStringLiteral("ObjectType = ?"), {r.ObjectType}}) < 0)
      return fail(r.Description);
  }
  if (!tx.Commit())
    return fail(tx.LastError());
  // The comparison copy moves on only after the commit, so a failed save leaves the rows counting
  // as changed and a retry writes them again. ShownDescription keeps its loaded value, as a save
  // does not by itself rename objects.
  for (size_t i = 0; i < types_.size() && i < loaded_.size(); ++i) {
    const QString shown = loaded_[i].ShownDescription;
    loaded_[i] = types_[i];
    loaded_[i].ShownDescription = shown;
  }
  RepositoryChanged = true;
  Progress.Finish();
  return true;
}

// Carries changed descriptions to models and objects in a transaction of its own. It returns true
// only if at least one type was renamed and the commit succeeded; with false, whether from a
// failure or for lack of a rename, RenamesPropagated stays clear and the next save tries again.
bool TfrmMethodObject::PropagateRenames()
{
  kAdoQuery &q = session_.MainQuery();
  bool renamed = false;
  kAdoTransaction tx(q.Connection()->Database());
  if (!tx.Started())
    return false;
  Progress.Start(QStringLiteral("Atualizando nomes dos objetos"), int(types_.size()));
  int position = 0;
  for (const _ObjTypeData &r : types_) {
    Progress.SetPosition(++position);
    if (r.ShownDescription == r.Description)
      continue;
    // Model names are compared and written with normalized blanks, whereas objects are matched and
    // renamed with the description exactly as it stands.
    const QString newName = StrNormalizeBlanks(r.Description);
    const QString oldName = StrNormalizeBlanks(r.ShownDescription);
    // Once one statement fails, the && skips the remaining ones, and the function returns without
    // committing the renames already made for other types.
    bool ok = true;
    // The objects last: the first two statements find them by their old name.
    for (const char *link : {"ModelIDChild", "ModelIDAlloc"})
      ok = ok && SqlUpdateRows(q, QStringLiteral("dbModel"), {{QStringLiteral("Name"), newName}},
                               {QStringLiteral("ModelID IN (SELECT ") + QLatin1String(link) +
                                    QStringLiteral(" FROM dbObject WHERE ObjectType = ? AND Name = ?) AND Name = ?"),
                                {r.ObjectType, r.ShownDescription, oldName}}) >= 0;
    // Only objects still bearing the type's old description are renamed. If type "Atividade"
    // becomes "Tarefa", an object named "Atividade" follows, while one the user called "Vender"
    // keeps its name.
    ok = ok && SqlUpdateRows(q, QStringLiteral("dbObject"), {{QStringLiteral("Name"), r.Description}},
                             {QStringLiteral("ObjectType = ? AND Name = ?"), {r.ObjectType, r.ShownDescription}}) >= 0;
    if (!ok) {
      Progress.Finish();
      return false;
    }
    renamed = true;
  }
  Progress.Finish();
  if (!tx.Commit())
    return false;
  // Keeps an earlier true: a run without renames must not hide that the save has already written
  // to the repository.
  RepositoryChanged = RepositoryChanged || renamed;
  return renamed;
}

// Saves first and then carries the renames over. If the save fails, MethodologyEdited stays set
// and the action enabled, so the user can try again with the edits intact.
void TfrmMethodObject::actObjects_Methodology_SaveExecute()
{
  if (!SaveObjectTypes())
    return;
  if (!RenamesPropagated)
    RenamesPropagated = PropagateRenames();
  MethodologyEdited = false;
  UpdateSaveState();
}

// Closes without saving and without asking. Unsaved edits remain in memory only, until the next
// show rereads the types.
void TfrmMethodObject::actCloseExecute()
{
  Progress.Finish();
  reject();
}

// Brings the form and the main program up to date with the database. The host reloads even if the
// form's own query failed; the result speaks for the form's part alone.
bool TfrmMethodObject::ReloadAll()
{
  const bool ok = LoadObjectTypes();
  host_.ReloadMethodology();
  Progress.Finish();
  return ok;
}

// Applies the requested steps to the open model: reopening first, then reloading the methodology,
// then the layout, which needs both. It returns false if no model is open or it cannot be
// reopened, and in the latter case nothing is reloaded.
bool TfrmMethodObject::RefreshMainWindow(bool reopen, bool reload)
{
  if (!host_.HasOpenModel())
    return false;
  if (reopen && !host_.ReopenOpenModel())
    return false;
  if (reload) {
    host_.ReloadMethodology();
    host_.LayOutAgain();
  }
  return true;
}

void TfrmMethodObject::CreateFile(FileGroup group)
{
  const GroupTexts &t = kGroups[int(group)];
  const QString proposed = SuggestMethodologyFileName(MethodFolder, QLatin1String(t.base), QLatin1String(t.ext));
  // The filter is made from title and extension, for example "Backup de objetos (*.zmo)".
  const QString path = Chooser()(true, StrLetterSpaceTitle(QString::fromUtf8(t.title), true),
                                 QString::fromUtf8(t.title) + QStringLiteral(" (*.") + QLatin1String(t.ext) + u')',
                                 proposed, this);
  if (path.isEmpty())
    return;
  Progress.ShowText(QString::fromUtf8(t.creating), QString());
  // The file shows the edits made in the form.
  if (MethodologyEdited && !SaveObjectTypes()) {
    // The save has already shown its own message. No file is written, because it would lack the
    // edits visible in the form.
    Progress.Finish();
    return;
  }
  // The renames go over here as well, since this save has put the new descriptions into the
  // database just as the save action does.
  if (!RenamesPropagated)
    RenamesPropagated = PropagateRenames();
  MethodologyEdited = false;
  UpdateSaveState();
  kAdoQuery &q = session_.MainQuery();
  const bool ok = group == FileGroup::System    ? WriteMethodologySystemFile(q, path)
                  : group == FileGroup::Objects ? WriteMethodologyObjectTypesFile(q, path)
                                                : WriteMethodologyNamesFile(q, path);
  Progress.Finish();
  if (ok)
    MsgShowInfo(QString::fromUtf8(t.created));
  else
    MsgShowError(QStringLiteral("O arquivo não pôde ser criado:\r\n\r\n") + QDir::toNativeSeparators(path));
}

// Imports a file of the given kind and then treats the new descriptions like edits made in the
// form. A failed import returns before types_ or the tree change; after a successful one, unsaved
// edits are replaced by what the database now holds.
void TfrmMethodObject::RestoreFile(FileGroup group)
{
  const GroupTexts &t = kGroups[int(group)];
  const QString path = Chooser()(false, StrLetterSpaceTitle(QString::fromUtf8(t.title), true),
                                 QString::fromUtf8(t.title) + QStringLiteral(" (*.") + QLatin1String(t.ext) + u')',
                                 MethodFolder, this);
  if (path.isEmpty())
    return;
  Progress.ShowText(QString::fromUtf8(t.restoring), QString());
  kMethodologyRestoreResult result;
  kAdoQuery &q = session_.MainQuery();
  const bool ok = group == FileGroup::System    ? RestoreMethodology(importer_, q, path, result)
                  : group == FileGroup::Objects ? RestoreObjectTypes(importer_, q, path, result)
                                                : RestoreMethodologyNames(importer_, q, path, result);
  if (!ok) {
    Progress.Finish();
    MsgShowError(QStringLiteral("O arquivo não foi restaurado; a metodologia ficou como estava.\r\n\r\n") +
                 result.Error);
    return;
  }
  // Set as soon as the import has succeeded, so the steps that follow cannot leave the change
  // unrecorded.
  RepositoryChanged = true;
  // Types the file renamed carry their new names over, as an edit would.
  const std::vector<_ObjTypeData> before = types_;
  // Loading sets ShownDescription equal to the new Description, which would hide a rename. The
  // loop below puts the earlier value back by type number: if type 5 was shown as "Função" and the
  // file calls it "Atividade", the two differ again and PropagateRenames acts. A type not loaded
  // before keeps its own text.
  LoadObjectTypes();
  if (!RenamesPropagated) {
    for (_ObjTypeData &r : types_)
      for (const _ObjTypeData &b : before)
        if (b.ObjectType == r.ObjectType)
          r.ShownDescription = b.ShownDescription;
    RenamesPropagated = PropagateRenames();
  }
  // Loads a second time so that ShownDescription matches the new names and the tree and loaded_
  // agree with the database, and lets the host reread the methodology too.
  ReloadAll();
  MethodologyEdited = false;
  UpdateSaveState();
  QString text = QString::fromUtf8(t.restored);
  // The import can succeed while leaving out columns of the file, so their names are added to the
  // success message.
  if (!result.DroppedColumns.isEmpty())
    text += QStringLiteral("\r\n\r\nColunas ignoradas: ") + result.DroppedColumns.join(QStringLiteral(", "));
  MsgShowInfo(text);
}

// These wrappers take no argument because the button table in the constructor needs member
// functions of one plain type; the work is done in CreateFile and RestoreFile.
void TfrmMethodObject::actBackupSystem_CreateExecute() { CreateFile(FileGroup::System); }
void TfrmMethodObject::actBackupSystem_RestoreExecute() { RestoreFile(FileGroup::System); }
void TfrmMethodObject::actBackupObjects_CreateExecute() { CreateFile(FileGroup::Objects); }
void TfrmMethodObject::actBackupObjects_RestoreExecute() { RestoreFile(FileGroup::Objects); }
void TfrmMethodObject::actBackupNames_CreateExecute() { CreateFile(FileGroup::Names); }
void TfrmMethodObject::actBackupNames_RestoreExecute() { RestoreFile(FileGroup::Names); }
