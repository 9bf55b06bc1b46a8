// The ribbon of title panels and pages, the favourites bar, the sidebars,
// the work area's layout and the skin colours of the main window.
#include "formmdi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "explorerpanel.h"
#include "formsystemconfirmation.h"
#include "formsystemmessage.h"
#include "ribbonwidgets.h"
#include "zodov_functions_colors.h"

namespace {

// Builds the main window's ribbon, favourites bar, sidebars and work area, and keeps them placed
// and coloured. CreateComponents makes the parts in a fixed order and ends with LayoutWorkArea,
// which places them from the ribbon's present height and the panels' visibility. Title number i
// belongs to page number i of the stack. Buttons and boxes work through their actions, whose state
// decides what is enabled or shown. Skin colours come from AppSkin and are applied to the parts in
// one pass.
constexpr int kMenuExpanded = 128;
// Height of the title row (24) plus the selector strip (4), as LayoutWorkArea places them; the
// pages get the remaining 100 of the expanded 128. Changing one of these numbers means changing
// the layout too.
constexpr int kMenuCollapsed = 28;
constexpr int kFavouritesHeight = 30;

void Fill(QWidget *w, int color)
{
  if (!w)
    return;
  // Window and Base are both set, because plain frames paint with the first and item views such as
  // the tree with the second. A child widget paints its background from the palette only with
  // autoFillBackground on.
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ColorToQColor(color));
  pal.setColor(QPalette::Base, ColorToQColor(color));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QFrame *MakeFrame(const QString &name, QWidget *parent)
{
  auto *f = new QFrame(parent);
  f->setObjectName(name);
  return f;
}

// A ribbon button bound to its action: large ones show two lines of text.
QToolButton *MakeCommandButton(QAction *action, bool large, QWidget *parent)
{
  auto *b = new QToolButton(parent);
  // Relies on action names with a three-letter prefix: actFileExit gives btnFileExit.
  b->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
  // Through the default action the button takes over its text, tooltip and enabled state, and a
  // click triggers it.
  b->setDefaultAction(action);
  b->setAutoRaise(true);
  // A click on the ribbon leaves the keyboard focus where it was, for instance in the open model.
  b->setFocusPolicy(Qt::NoFocus);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (large) {
    b->setMinimumSize(64, 70);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  } else {
    b->setMinimumHeight(22);
  }
  return b;
}

}  // namespace

// ---- Components ----

void TfrmMDI::CreateComponents()
{
  pnlClient = new QWidget(this);
  pnlClient->setObjectName(QStringLiteral("pnlClient"));
  setCentralWidget(pnlClient);
  // The order is binding. The pages must exist before ScrollRibbonPages wraps them, the sidebars
  // before their buttons are arranged, and the option boxes before BindOptionBoxes connects them.
  // LayoutWorkArea comes last because it touches the ribbon, the bar and the panels.
  BuildRibbon();
  BuildAdminTools();
  BuildRiskButton();
  ScrollRibbonPages();
  BuildFavourites();
  BuildWorkArea();
  BuildSidebars();
  // The option sidebars need no methodology: their grids are ready at once.
  ArrangeSidebarButtons(pnlSidebar_Spacing.outer, pnlSidebar_Spacing.inner, false, 1, pnlSidebar_Spacing.buttons);
  ArrangeSidebarButtons(pnlSidebar_Paste.outer, pnlSidebar_Paste.inner, false, 1, pnlSidebar_Paste.buttons);
  BuildStatusBar();
  BindOptionBoxes();
  LayoutWorkArea();
}

// A page wider than the window scrolls sideways (by the buttons at its
// ends) instead of squeezing its buttons until their captions run into each
// other.
void TfrmMDI::ScrollRibbonPages()
{
  for (int i = 0; i < pagSubmenu->count(); ++i) {
    QWidget *tab = pagSubmenu->widget(i);
    auto *scroller = qobject_cast<kRibbonPageScroller *>(tab);
    // Every button of the groups keeps the width its caption needs (run
    // again when the captions are set).
    for (QToolButton *b : (scroller ? scroller->widget() : tab)->findChildren<QToolButton *>())
      b->setMinimumWidth(std::max(b->minimumWidth(), b->sizeHint().width()));
    if (scroller)
      continue;
    // Taking the page out does not delete it. The scroller goes back in at the same index, which
    // must stay equal to the index of the title that selects it.
    pagSubmenu->removeWidget(tab);
    const QString name = tab->objectName();
    // The scroller takes over the page's name and the page gets a suffix: tabMenuFile becomes the
    // scroller, tabMenuFile_Groups its content. A later run finds the scroller and only widens
    // buttons, never narrowing them.
    tab->setObjectName(name + QStringLiteral("_Groups"));
    auto *scroll = new kRibbonPageScroller(tab);
    scroll->setObjectName(name);
    pagSubmenu->insertWidget(i, scroll);
  }
}

void TfrmMDI::BuildRibbon()
{
  pnlMenu_Full = MakeFrame(QStringLiteral("pnlMenu_Full"), pnlClient);
  pnlMenu_Title = MakeFrame(QStringLiteral("pnlMenu_Title"), pnlMenu_Full);
  pnlMenu_SubShow = MakeFrame(QStringLiteral("pnlMenu_SubShow"), pnlMenu_Full);
  shpMenuSelector = MakeFrame(QStringLiteral("shpMenuSelector"), pnlMenu_SubShow);
  // Nine titles for the nine pages added below, in the same order. A page added or moved here
  // needs its title at the same place.
  for (int i = 1; i <= 9; ++i) {
    auto *title = new kRibbonTitle(QStringLiteral("pnlMenuTitle_%1").arg(i, 2, 10, QLatin1Char('0')), pnlMenu_Title);
    connect(title, &kRibbonTitle::clicked, this, [this, title] {
      MenuCurrentTitle = title;
      SelectMenuTab(title);
    });
    MenuTitlePanels.append(title);
  }
  pnlMenu_SubHide = new QToolButton(pnlMenu_Title);
  pnlMenu_SubHide->setObjectName(QStringLiteral("pnlMenu_SubHide"));
  pnlMenu_SubHide->setAutoRaise(true);
  pnlMenu_SubHide->setFocusPolicy(Qt::NoFocus);
  imgMenuHide = new QLabel(QStringLiteral("▲"), pnlMenu_SubHide);
  imgMenuHide->setObjectName(QStringLiteral("imgMenuHide"));
  imgMenuShow = new QLabel(QStringLiteral("▼"), pnlMenu_SubHide);
  imgMenuShow->setObjectName(QStringLiteral("imgMenuShow"));
  for (QLabel *img : {imgMenuHide, imgMenuShow}) {
    img->setAlignment(Qt::AlignCenter);
    img->setGeometry(0, 0, 24, 20);
    // The labels lie on top of the button and would otherwise take its clicks.
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  imgMenuShow->hide();
  pnlMenu_SubHide->setFixedSize(24, 20);
  connect(pnlMenu_SubHide, &QToolButton::clicked, this, &TfrmMDI::pnlMenu_SubHideClick);

  pagSubmenu = new QStackedWidget(pnlMenu_Full);
  pagSubmenu->setObjectName(QStringLiteral("pagSubmenu"));

  // Each page: its groups left to right, each group a set of buttons (or
  // other controls) over its label.
  struct Group {
    const char *panel;
    std::vector<QAction *> large;
    std::vector<QAction *> small;  // small buttons, two or three per column
    int rows = 3;
  };
  const auto page = [this](const char *name, const std::vector<Group> &groups,
                           const std::function<void(QHBoxLayout *)> &extra = {}) {
    auto *tab = new QWidget(pagSubmenu);
    tab->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(tab);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);
    for (const Group &g : groups) {
      QFrame *frame = MakeFrame(QLatin1String(g.panel), tab);
      frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
      auto *col = new QVBoxLayout(frame);
      col->setContentsMargins(2, 2, 2, 1);
      col->setSpacing(1);
      auto *buttons = new QHBoxLayout;
      buttons->setSpacing(1);
      for (QAction *a : g.large)
        buttons->addWidget(MakeCommandButton(a, true, frame));
      if (!g.small.empty()) {
        auto *grid = new QGridLayout;
        grid->setSpacing(0);
        // Small buttons run down each column before the next begins. With two rows, button 3 lands
        // in row 1, column 1; the order in the lists below therefore pairs the buttons that stand
        // one above the other.
        for (size_t i = 0; i < g.small.size(); ++i)
          grid->addWidget(MakeCommandButton(g.small[i], false, frame), int(i) % g.rows, int(i) / g.rows);
        buttons->addLayout(grid);
      }
      col->addLayout(buttons, 1);
      auto *label = new QLabel(frame);
      // The label is named after its panel: pnlMenuFile_10 gives lblMenuFile_10. It has no text
      // yet.
      label->setObjectName(QStringLiteral("lbl") + QLatin1String(g.panel).mid(3));
      label->setAlignment(Qt::AlignCenter);
      col->addWidget(label);
      row->addWidget(frame);
    }
    if (extra)
      extra(row);
    // Keeps the groups at the left. Pages that get more groups afterwards take this stretch out
    // and add one again behind the last group.
    row->addStretch(1);
    pagSubmenu->addWidget(tab);
    return tab;
  };

  // A group of option check boxes bound to their actions.
  const auto optionGroup = [this](QWidget *tab, const char *panel,
                                  const std::vector<std::pair<QCheckBox **, QAction *>> &boxes) {
    QFrame *frame = MakeFrame(QLatin1String(panel), tab);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto *col = new QVBoxLayout(frame);
    col->setContentsMargins(4, 2, 4, 1);
    col->setSpacing(0);
    // The pointer to the member is passed so that the new box can be stored in it. The action is
    // kept as a property, which BindOptionBoxes reads later; it may be null, as it is for the
    // favourites toolbar box.
    for (const auto &[box, action] : boxes) {
      *box = new QCheckBox(frame);
      (*box)->setFocusPolicy(Qt::NoFocus);
      (*box)->setProperty("action", QVariant::fromValue(static_cast<QObject *>(action)));
      col->addWidget(*box);
    }
    col->addStretch(1);
    auto *label = new QLabel(frame);
    label->setObjectName(QStringLiteral("lbl") + QLatin1String(panel).mid(3));
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    return frame;
  };

  page("tabMenuFile", {{"pnlMenuFile_10", {actProjectCreate_Empty, actProjectCreate_Dimensions, actProjectCreate_Groups}, {}},
                       {"pnlMenuFile_20", {actBackupCreate, actBackupRestore}, {}},
                       {"pnlMenuFile_30", {actModelSave, actMzorvUnlockModel, actModelClose}, {}},
                       {"pnlMenuFile_40", {actFileExit}, {}}});

  QWidget *edit = page("tabMenuEdit", {{"pnlMenuEdit_10", {actEditFind}, {}},
                                       {"pnlMenuEdit_40", {actEditCopy, actEditClear}, {}}});
  {
    auto *row = static_cast<QHBoxLayout *>(edit->layout());
    row->takeAt(row->count() - 1);  // the stretch goes back to the end
    const auto imageGroup = [this, edit, row](const char *panel, QAction *image, QAction *submenu,
                                              QToolButton *&imageButton) {
      QFrame *frame = MakeFrame(QLatin1String(panel), edit);
      frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
      auto *col = new QVBoxLayout(frame);
      col->setContentsMargins(2, 2, 2, 1);
      col->setSpacing(0);
      // Written through a reference to the member, because ShowSidebarUnderButton needs this
      // button later to place the sidebar.
      imageButton = MakeCommandButton(image, true, frame);
      imageButton->setMinimumHeight(46);
      col->addWidget(imageButton, 1);
      col->addWidget(MakeCommandButton(submenu, false, frame));
      auto *label = new QLabel(frame);
      label->setObjectName(QStringLiteral("lbl") + QLatin1String(panel).mid(3));
      label->setAlignment(Qt::AlignCenter);
      col->addWidget(label);
      row->addWidget(frame);
    };
    imageGroup("pnlMenuEdit_50", actPaste_Image, actPaste_Submenu, btnPaste_Image);
    imageGroup("pnlMenuEdit_60", actSpacing_Image, actSpacing_Submenu, btnSpacing_Image);
    QFrame *consolidate = MakeFrame(QStringLiteral("pnlMenuEdit_70"), edit);
    consolidate->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto *col = new QVBoxLayout(consolidate);
    col->setContentsMargins(2, 2, 2, 1);
    col->addWidget(MakeCommandButton(actObjConsolidate, true, consolidate), 1);
    auto *label = new QLabel(consolidate);
    label->setObjectName(QStringLiteral("lblMenuEdit_70"));
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    row->addWidget(consolidate);
    row->addWidget(optionGroup(edit, "pnlMenuEdit_80",
                               {{&ckbOptionsSuggestCxn, actOptionsSuggestCxn},
                                {&ckbOptionsSnapConnect, actOptionsSnapConnect},
                                {&ckbOptionsSnapChange, actOptionsSnapChange}}));
    row->addWidget(optionGroup(edit, "pnlMenuEdit_90", {{&ckbUseTemplates, actOptionsUseTemplates}}));
    row->addStretch(1);
  }

  page("tabMenuAdjust",
       {{"pnlMenuAdjust_10", {}, {actToolsAlignLeft, actToolsAlignTop, actToolsAlignCenter, actToolsAlignMiddle,
                                  actToolsAlignRight, actToolsAlignBottom}, 2},
        {"pnlMenuAdjust_20", {}, {actToolsSpaceHorizontally, actToolsSpaceVertically, actToolsDistributeHorizontally,
                                  actToolsDistributeVertically, actInsertSpaceHorizontal, actInsertSpaceVertical}, 2},
        {"pnlMenuAdjust_30", {actObjFormatResetDockpoints}, {}},
        {"pnlMenuAdjust_40", {actFormatHorzLanes, actFormatVertLanes}, {}},
        {"pnlMenuAdjust_50", {actObjFormatCopy, actFormatCopy_Standard}, {}},
        {"pnlMenuAdjust_60", {actFormatPaste_All, actFormatPaste_Size, actFormatPaste_Color, actFormatPaste_Border,
                              actFormatPaste_Font}, {}}});

  QWidget *view = page("tabMenuView", {{"pnlMenuView_10", {actExplorerShowHide, actFileRefresh}, {}}});
  {
    auto *row = static_cast<QHBoxLayout *>(view->layout());
    row->takeAt(row->count() - 1);
    QFrame *skins = MakeFrame(QStringLiteral("pnlMenuView_20"), view);
    skins->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto *col = new QVBoxLayout(skins);
    col->setContentsMargins(4, 4, 4, 1);
    auto *grid = new QGridLayout;
    grid->setSpacing(3);
    for (int i = 0; i < 16; ++i) {
      auto *swatch = new kClickFrame(QStringLiteral("pnlSkinColor_%1").arg(i + 1, 2, 10, QLatin1Char('0')), skins);
      swatch->setFixedSize(22, 22);
      // The loop index is captured by value, and the skin number is one higher: swatch 9 is
      // pnlSkinColor_10, stands in row 1, column 1, and selects skin 10.
      connect(swatch, &kClickFrame::clicked, this, [this, i] { pnlSkinColorClick(i + 1); });
      pnlSkinColor[i] = swatch;
      grid->addWidget(swatch, i / 8, i % 8);
    }
    col->addLayout(grid);
    col->addStretch(1);
    auto *label = new QLabel(skins);
    label->setObjectName(QStringLiteral("lblMenuView_20"));
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    row->addWidget(skins);
    row->addWidget(optionGroup(view, "pnlMenuView_40",
                               {{&ckbViewPageBreaks, actViewPageBreaks},
                                {&ckbViewFreezedLanes, actViewFreezedLanes},
                                {&ckbOptionsFTE, actOptionsFTE}}));
    row->addWidget(optionGroup(view, "pnlMenuView_50", {{&ckbViewFavToolbar, nullptr}}));
    row->addStretch(1);
  }

  page("tabMenuAnalyse", {{"pnlMenuAnalyse_10", {actReportSemantic}, {}},
                          {"pnlMenuAnalyse_20", {actReportProcess, actReportFad, actReportRaci}, {}},
                          {"pnlMenuAnalyse_30",
                           {},
                           {actAnalyseCostsAll, actAnalyseCostsSelected, actAnalyseTimesAll, actAnalyseTimesSelected},
                           2},
                          {"pnlMenuAnalyse_40",
                           {},
                           {actSimulateCostsAll, actSimulateCostsSelected, actSimulateTimesAll,
                            actSimulateTimesSelected, actSimulateAllAll, actSimulateAllSelected},
                           2}});
  page("tabMenuImport", {{"pnlMenuImport_11", {actImportProjExcel}, {}},
                         {"pnlMenuImport_10", {actImportExcel, actImportVisio, actImportXPDL, actImportBPMN}, {}}});

  QWidget *exports =
      page("tabMmenuExport", {{"pnlMenuExport_10", {actExportPrinter, actExportClipboard, actExportImage, actExportXpdl}, {}},
                              {"pnlMenuExport_20", {actExportWebsite, actExportPowerpoint, actExportWord, actExportVisio}, {}}});
  {
    auto *row = static_cast<QHBoxLayout *>(exports->layout());
    row->takeAt(row->count() - 1);
    pnlMenuExport_Custom = MakeFrame(QStringLiteral("pnlMenuExport_Custom"), exports);
    pnlMenuExport_Custom->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    pnlMenuExport_Custom->setFixedHeight(96);
    for (QAction *a : {actExportCustomWord_PDD, actExportCustomWord_GAP, actExportCustomWord_Marivel,
                       actExportCustomWord_Oxbel, actExportCustomWord_Kvarn}) {
      QToolButton *b = MakeCommandButton(a, true, pnlMenuExport_Custom);
      // These buttons are in no layout. They start on top of each other at x = 0, and
      // ArrangeCustomExportButtons sets the visible ones side by side and gives the panel its
      // width.
      b->setGeometry(0, 2, 70, 70);
      CustomExportButtons.append(b);
    }
    lblMenuExport_Custom = new QLabel(pnlMenuExport_Custom);
    lblMenuExport_Custom->setObjectName(QStringLiteral("lblMenuExport_Custom"));
    lblMenuExport_Custom->setAlignment(Qt::AlignCenter);
    row->addWidget(pnlMenuExport_Custom);
    row->addStretch(1);
  }

  QWidget *security = page("tabMenuSecurity", {{"pnlMenuSecurity_10", {actPasswordChange}, {}},
                                               {"pnlMenuSecurity_20", {actSecurityProfiles, actSecurityUsers, actSecurityViews}, {}},
                                               {"pnlMenuSecurity_30", {actMzorvMethodology}, {}}});
  // Looked up by name, since the page function returns only the page and not its groups.
  pnlMenuSecurity_30 = security->findChild<QFrame *>(QStringLiteral("pnlMenuSecurity_30"));
  pnlMethodWait = new QLabel(security);
  pnlMethodWait->setObjectName(QStringLiteral("pnlMethodWait"));
  pnlMethodWait->setAlignment(Qt::AlignCenter);
  pnlMethodWait->hide();

  page("tabMenuSupport", {{"pnlMenuSupport_10", {actSupportHelpAbout}, {}},
                          {"pnlMenuSupport_20", {actSupportHelpIndex, actSupportTraining}, {}},
                          {"pnlMenuSupport_30", {actSupportFeedback, actSupportSupport}, {}}});
}

void TfrmMDI::BuildFavourites()
{
  pnlMenu_FavToolbar = MakeFrame(QStringLiteral("pnlMenu_FavToolbar"), pnlClient);
  auto *row = new QHBoxLayout(pnlMenu_FavToolbar);
  row->setContentsMargins(4, 1, 4, 1);
  // Text buttons without frames: room and a rule between groups keep their
  // captions apart.
  row->setSpacing(4);
  const QList<QAction *> groupStarts = {actModelSave,          actViewZoomOut,  actEditUndo,       actObjFormatCopy,
                                        actEditPasteDefinition, actReportSemantic, actEditSelectAll, actToolsAlignLeft};
  const QList<QAction *> actions = {
      actExplorerShowHide, actExplorerLevelPrevious, actExplorerLevelNext, actExplorerLevelMacro, actExplorerLevelUp,
      actExplorerLevelDown, actModelSave, actExportPrinter, actViewZoomOut, actViewZoomReset, actViewZoomIn,
      actEditUndo, actEditRedo, actObjFormatCopy, actFormatCopy_Standard, actFormatPaste_All, actEditPasteDefinition,
      actEditPasteOccurrence, actEditPasteVask, actReportSemantic, actEditFind, actReportProcess, actEditSelectAll,
      actEditSelectAllCxn, actEditSelectInvert, actToolsAlignLeft, actToolsAlignCenter, actToolsAlignRight,
      actToolsAlignTop, actToolsAlignMiddle, actToolsAlignBottom, actToolsSpaceHorizontally, actToolsSpaceVertically,
      actToolsDistributeVertically, actToolsDistributeHorizontally};
  for (QAction *a : actions) {
    // A rule is put before each action that starts a group. It carries no "wanted" property, which
    // FitFavourites takes as wanted.
    if (groupStarts.contains(a)) {
      auto *rule = new QFrame(pnlMenu_FavToolbar);
      rule->setFrameStyle(QFrame::VLine | QFrame::Sunken);
      rule->setFixedHeight(18);
      row->addWidget(rule);
    }
    auto *b = new QToolButton(pnlMenu_FavToolbar);
    // Paste commands lose the "Edit" in their button names, others keep it: actEditPasteVask gives
    // btnFav_PasteVask, actEditUndo gives btnFav_EditUndo.
    const QString shortName = a->objectName().mid(3).remove(QStringLiteral("Edit"));
    b->setObjectName(QStringLiteral("btnFav_") + (a->objectName().startsWith(QStringLiteral("actEditPaste"))
                                                      ? shortName
                                                      : a->objectName().mid(3)));
    // Bound by hand, so the short label stays when the command changes.
    b->setProperty("action", QVariant::fromValue(static_cast<QObject *>(a)));
    connect(b, &QToolButton::clicked, a, &QAction::trigger);
    // Remembers whether the command itself is visible, apart from whether the button is shown. The
    // button may be hidden for lack of room, so its own visibility cannot answer that question.
    b->setProperty("wanted", a->isVisible());
    connect(a, &QAction::changed, b, [this, a, b] {
      b->setEnabled(a->isEnabled());
      // The signal comes with each change of the action, also for text or enabled state; the bar
      // is fitted again only when the visibility differs. The property is set first because
      // FitFavourites reads it.
      if (b->property("wanted").toBool() != a->isVisible()) {
        b->setProperty("wanted", a->isVisible());
        FitFavourites();
      }
    });
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedHeight(26);
    row->addWidget(b);
    FavouriteButtons.append(b);
  }
  row->addStretch(1);
}

void TfrmMDI::BuildWorkArea()
{
  pnlProcessExplorer = CreateExplorerPanel(pnlClient);
  // CreateExplorerPanel must have set ProcessExplorer by now, as it is used here without a check.
  treProcessExplorer = ProcessExplorer->Tree();
  ExplorerWidth = pnlProcessExplorer->width();

  BuildPalettePanel();

  pnlBackground = MakeFrame(QStringLiteral("pnlBackground"), pnlClient);

  cboZoom = new QComboBox(pnlBackground);
  cboZoom->setObjectName(QStringLiteral("cboZoom"));
  for (const char *z : {"25", "50", "75", "100", "125", "150", "175", "200"})
    cboZoom->addItem(QLatin1String(z));
  // Index 2 is 75 per cent. The connection below uses activated, which Qt sends for a choice by
  // the user and not for a change made in code.
  cboZoom->setCurrentIndex(2);
  connect(cboZoom, &QComboBox::activated, this, [this] { actViewZoomComboExecute(); });
  cboZoom->hide();
}

void TfrmMDI::BuildSidebars()
{
  const auto make = [this](Sidebar &bar, const QString &name, const QString &innerName, const QString &prefix,
                           int count, int columns, bool enabledOnly) {
    bar.outer = MakeFrame(name, pnlClient);
    bar.outer->setFrameStyle(QFrame::Box | QFrame::Plain);
    bar.inner = MakeFrame(innerName, bar.outer);
    bar.inner->move(3, 3);
    bar.columns = columns;
    bar.enabledOnly = enabledOnly;
    for (int i = 1; i <= count; ++i) {
      auto *b = new QToolButton(bar.inner);
      b->setObjectName(prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoRaise(true);
      // All buttons start at the same spot; ArrangeSidebarButtons takes the first one's place and
      // size as the pattern for the grid. A single column has wide text buttons of 150 by 24,
      // several columns have squares of 44.
      b->setGeometry(4, 4, columns == 1 ? 150 : 44, columns == 1 ? 24 : 44);
      bar.buttons.append(b);
    }
    bar.outer->hide();
  };
  make(pnlSidebar_Spacing, QStringLiteral("pnlSidebar_Spacing"), QStringLiteral("pnlAux_Spacing"),
       QStringLiteral("btnSpacing"), 5, 1, false);
  make(pnlSidebar_Paste, QStringLiteral("pnlSidebar_Paste"), QStringLiteral("pnlAux_Paste"), QStringLiteral("btnPaste"),
       6, 1, false);
  make(pnlSidebar_Shapes, QStringLiteral("pnlSidebar_Shapes"), QStringLiteral("pnlAux_Shapes"),
       QStringLiteral("btnObjShape"), 12, 3, true);
  make(pnlSidebar_Titles, QStringLiteral("pnlSidebar_Titles"), QStringLiteral("pnlAux_Titles"),
       QStringLiteral("btnObjTitle"), 4, 2, true);
  make(pnlSidebar_Tasks, QStringLiteral("pnlSidebar_Tasks"), QStringLiteral("pnlAux_Tasks"), QStringLiteral("btnTask"),
       8, 3, true);
  // The activity buttons join the eight task buttons in one list, so the two sets flow through the
  // same three-column grid.
  for (int i = 1; i <= 5; ++i) {
    auto *b = new QToolButton(pnlSidebar_Tasks.inner);
    b->setObjectName(QStringLiteral("btnActivity%1").arg(i, 2, 10, QLatin1Char('0')));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setGeometry(4, 4, 44, 44);
    pnlSidebar_Tasks.buttons.append(b);
  }
  make(pnlSidebar_Gateways, QStringLiteral("pnlSidebar_Gateways"), QStringLiteral("pnlAux_Gateways"),
       QStringLiteral("btnGateway"), 6, 3, true);
  make(pnlSidebar_EventsStart, QStringLiteral("pnlSidebar_EventsStart"), QStringLiteral("pnlAux_EventsStart"),
       QStringLiteral("btnEventStart"), 11, 3, true);
  make(pnlSidebar_EventsInter, QStringLiteral("pnlSidebar_EventsInter"), QStringLiteral("pnlAux_EventsInter"),
       QStringLiteral("btnEventInter"), 16, 3, true);
  make(pnlSidebar_EventsEnd, QStringLiteral("pnlSidebar_EventsEnd"), QStringLiteral("pnlAux_EventsEnd"),
       QStringLiteral("btnEventEnd"), 10, 3, true);
  const QList<QAction *> paste = {actEditPasteStructure, actEditPasteDefinition, actEditPasteOccurrence,
                                  actEditPasteVask,      actEditPasteWithFad,    actEditPasteConvert};
  // Each action goes to the button at the same position, so the list needs as many entries as the
  // bar was made with: six here, five for the spacing bar.
  for (int i = 0; i < 6; ++i) {
    pnlSidebar_Paste.buttons[i]->setDefaultAction(paste[i]);
    pnlSidebar_Paste.buttons[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  const QList<QAction *> spacing = {actSpacing_One, actSpacing_Two, actSpacing_Three, actSpacing_Four,
                                    actSpacing_Five};
  for (int i = 0; i < 5; ++i) {
    pnlSidebar_Spacing.buttons[i]->setDefaultAction(spacing[i]);
    pnlSidebar_Spacing.buttons[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
}

void TfrmMDI::BindOptionBoxes()
{
  // A box bound to a command runs it when its state changes, as a click
  // would; the command's checked state follows the box.
  for (QCheckBox *box : {ckbOptionsSuggestCxn, ckbOptionsSnapConnect, ckbOptionsSnapChange, ckbUseTemplates,
                         ckbViewPageBreaks, ckbViewFreezedLanes, ckbOptionsFTE}) {
    auto *action = qobject_cast<QAction *>(box->property("action").value<QObject *>());
    if (!action)
      continue;
    // The two connections cannot chase each other, since each acts only on a difference. A click
    // changes the box, the action is triggered, its toggled signal finds the box already equal,
    // and it ends there. Setting the box to the action's state further down triggers nothing for
    // the same reason.
    connect(box, &QCheckBox::toggled, this, [action](bool checked) {
      if (action->isChecked() != checked)
        action->trigger();
    });
    connect(action, &QAction::toggled, box, [box](bool checked) {
      if (box->isChecked() != checked)
        box->setChecked(checked);
    });
    // A box whose command may not run cannot be clicked either.
    connect(action, &QAction::enabledChanged, box, &QWidget::setEnabled);
    box->setEnabled(action->isEnabled());
    // The box starts as its command does (the stored options come later).
    box->setChecked(action->isChecked());
  }
  // Checked before the connection is made, so the handler does not run while the window is still
  // being built. This box has no action and is therefore missing from the loop above.
  ckbViewFavToolbar->setChecked(true);
  connect(ckbViewFavToolbar, &QCheckBox::toggled, this, &TfrmMDI::ckbViewFavToolbarClick);
}

void TfrmMDI::LayoutWorkArea()
{
  // The layout may be asked for before the parts are made; then there is nothing to do.
  if (!pnlClient || !pnlMenu_Full)
    return;
  const int w = pnlClient->width();
  const int h = pnlClient->height();
  // The ribbon's present height is the only record of its state: 1 to 28 means collapsed, anything
  // else, 0 included, expanded. Code that folds or unfolds it must therefore resize it before
  // calling this method.
  const int menuHeight = pnlMenu_Full->height() > 0 && pnlMenu_Full->height() <= kMenuCollapsed ? kMenuCollapsed
                                                                                                 : kMenuExpanded;
  pnlMenu_Full->setGeometry(0, 0, w, menuHeight);
  pnlMenu_Title->setGeometry(0, 0, w, 24);
  pnlMenu_SubShow->setGeometry(0, 24, w, 4);
  pagSubmenu->setGeometry(0, 28, w, kMenuExpanded - 28);
  pagSubmenu->setVisible(menuHeight == kMenuExpanded);
  int top = menuHeight;
  const bool favourites = !ckbViewFavToolbar || ckbViewFavToolbar->isChecked();
  pnlMenu_FavToolbar->setVisible(favourites);
  if (favourites) {
    pnlMenu_FavToolbar->setGeometry(0, top, w, kFavouritesHeight);
    FitFavourites();
    top += kFavouritesHeight;
  }
  // What is left below the ribbon and the bar, never negative. In a client of 1200 by 800 with
  // both shown, top is 158 and rest 642; with an explorer 250 wide and a palette 180 wide, the
  // background starts at 430 and is 770 wide.
  const int rest = qMax(0, h - top);
  int left = 0;
  // isVisibleTo asks whether the panel would show if its parent did, so the sum is also right
  // before the main window appears.
  if (pnlProcessExplorer->isVisibleTo(pnlClient)) {
    pnlProcessExplorer->setGeometry(0, top, pnlProcessExplorer->width(), rest);
    left = pnlProcessExplorer->width();
  }
  if (pnlObjects->isVisibleTo(pnlClient)) {
    pnlObjects->setGeometry(left, top, pnlObjects->width(), rest);
    left += pnlObjects->width();
  }
  pnlBackground->setGeometry(left, top, qMax(0, w - left), rest);
}

void TfrmMDI::FitFavourites()
{
  // A bar narrower than its buttons leaves out the last ones (and a rule
  // left at the end) rather than squeezing captions over each other.
  auto *row = pnlMenu_FavToolbar ? qobject_cast<QHBoxLayout *>(pnlMenu_FavToolbar->layout()) : nullptr;
  if (!row)
    return;
  const QMargins margins = row->contentsMargins();
  int room = pnlMenu_FavToolbar->width() - margins.left() - margins.right();
  bool full = false;
  QWidget *lastShown = nullptr;
  for (int i = 0; i < row->count(); ++i) {
    QWidget *item = row->itemAt(i)->widget();
    // The stretch at the end has no widget and is passed over.
    if (!item)
      continue;
    // An item without the property, such as a rule, counts as wanted.
    const bool wanted = !item->property("wanted").isValid() || item->property("wanted").toBool();
    const int need = std::max(item->sizeHint().width(), item->minimumWidth()) + row->spacing();
    const bool shown = wanted && !full && need <= room;
    // The first wanted item that does not fit closes the bar for all after it, even narrower ones,
    // so the order has no gaps. With room for 192 and needs of 64, 64 and 74, the third is left
    // out because only 64 remain.
    if (wanted && !shown)
      full = true;
    if (shown) {
      room -= need;
      lastShown = item;
    }
    item->setVisible(shown);
  }
  if (lastShown && !qobject_cast<QToolButton *>(lastShown))
    lastShown->hide();
}

// ---- Title panels and pages ----

void TfrmMDI::ArrangeMenuTitles()
{
  const QFontMetrics fm(font());
  int left = 4;
  for (kRibbonTitle *title : MenuTitlePanels) {
    // Each title gets its text width plus 32 and touches the next. Texts 40 and 60 wide give
    // titles at 4 and 76, the second ends at 168, and the fold button stands at 172. The caption
    // texts must be set before this runs.
    const int width = fm.horizontalAdvance(title->text()) + 32;
    title->setGeometry(left, 4, width, 20);
    left += width;
  }
  if (!MenuTitlePanels.isEmpty())
    pnlMenu_SubHide->move(left + 4, MenuTitlePanels.first()->y());
}

void TfrmMDI::SelectMenuTab(QWidget *title)
{
  // Another page: the panels opened from this one close.
  HideSidebars();
  // The index changes only if the given title is in the list. With null or a foreign widget all
  // titles lose their sunken frame and the page chosen before stays.
  for (int i = 0; i < MenuTitlePanels.size(); ++i) {
    kRibbonTitle *t = MenuTitlePanels[i];
    if (t == title) {
      t->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      MenuTabIndex = i;
    } else {
      t->setFrameStyle(QFrame::NoFrame);
    }
  }
  // Works because the pages stand in the stack in the order of the titles.
  pagSubmenu->setCurrentIndex(MenuTabIndex);
  if (title)
    shpMenuSelector->setGeometry(title->x(), 0, title->width(), 4);
  // A click on a title also unfolds a collapsed ribbon; if it is already open, this does nothing.
  ExpandMenu();
}

void TfrmMDI::ExpandMenu()
{
  if (pnlMenu_Full->height() != kMenuCollapsed)
    return;
  // The new height has to be set first, since LayoutWorkArea reads it to learn the state. The
  // model window is fitted last, to the area that results.
  pnlMenu_Full->resize(pnlMenu_Full->width(), kMenuExpanded);
  imgMenuShow->hide();
  imgMenuHide->show();
  LayoutWorkArea();
  if (CurrentModelWindow)
    FitModelWindow();
}

void TfrmMDI::ToggleMenu()
{
  if (pnlMenu_Full->height() == kMenuCollapsed) {
    ExpandMenu();
    return;
  }
  // The same steps as in ExpandMenu with the other height; the arrow labels are swapped, so the
  // one shown points to what the next click does.
  pnlMenu_Full->resize(pnlMenu_Full->width(), kMenuCollapsed);
  imgMenuShow->show();
  imgMenuHide->hide();
  LayoutWorkArea();
  if (CurrentModelWindow)
    FitModelWindow();
}

void TfrmMDI::pnlMenu_SubHideClick() { ToggleMenu(); }

void TfrmMDI::ckbViewFavToolbarClick()
{
  HideFloatingPalette();
  pnlMenu_FavToolbar->setVisible(ckbViewFavToolbar->isChecked());
  LayoutWorkArea();
}

bool TfrmMDI::ArrangeCustomExportButtons()
{
  try {
    int x = 0, n = 0;
    for (QToolButton *b : CustomExportButtons) {
      // A button without an action counts as not visible. The visible ones close up without gaps,
      // so x ends as the sum of their widths and n as their number.
      const bool visible = b->defaultAction() && b->defaultAction()->isVisible();
      b->setVisible(visible);
      if (!visible)
        continue;
      b->move(x, b->y());
      x += b->width();
      ++n;
    }
    if (n == 0) {
      pnlMenuExport_Custom->hide();
      return true;
    }
    // Two visible buttons 70 wide stand at 0 and 70, and panel and label become 143 wide. The
    // label has its own text for one report, for two, and for three or more.
    pnlMenuExport_Custom->setFixedWidth(x + 3);
    lblMenuExport_Custom->setGeometry(0, 74, x + 3, 18);
    lblMenuExport_Custom->setText(n == 1 ? TextReportOne : n == 2 ? TextReportCustom : TextReportWordCustom);
    pnlMenuExport_Custom->show();
    return true;
  } catch (...) {
    pnlMenuExport_Custom->hide();
    return false;
  }
}

bool TfrmMDI::SetActionTexts(QAction *action, const QString &caption, const QString &hint)
{
  // A null action is refused with false; otherwise the hint serves both as tooltip and as status
  // bar text.
  if (!action)
    return false;
  action->setText(caption);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  return true;
}

bool TfrmMDI::SetActionTwoLineTexts(QAction *action, const QString &first, const QString &second,
                                    const QString &hint)
{
  return SetActionTexts(action, first + QLatin1Char('\n') + second, hint);
}

// ---- Sidebars ----

bool TfrmMDI::ArrangeSidebarButtons(QFrame *sidebar, QFrame *inner, bool enabledOnly, int columns,
                                    const QList<QToolButton *> &buttons)
{
  try {
    if (!sidebar || !inner || buttons.isEmpty())
      return false;
    int cols = columns;
    // With enabledOnly the grid is no wider than the number of enabled buttons: three columns with
    // two enabled give two. With none enabled the count would be 0 and is raised to 1 below, so
    // the sizes stay positive.
    if (enabledOnly) {
      int enabled = 0;
      for (QToolButton *b : buttons)
        enabled += b->isEnabled() ? 1 : 0;
      cols = qMin(columns, enabled);
    }
    if (cols <= 0)
      cols = 1;
    const QToolButton *anchor = buttons.first();
    // The stored place wins over the present one, so repeated calls start from the same corner.
    // The size is the button's current one, and all buttons in the bar get it.
    const QRect a(anchor->property("anchorLeft").isValid() ? anchor->property("anchorLeft").toInt() : anchor->x(),
                  anchor->property("anchorTop").isValid() ? anchor->property("anchorTop").toInt() : anchor->y(),
                  anchor->width(), anchor->height());
    // The anchor's designed place is kept: it is moved by the grid below.
    const_cast<QToolButton *>(anchor)->setProperty("anchorLeft", a.x());
    const_cast<QToolButton *>(anchor)->setProperty("anchorTop", a.y());
    int col = 0, row = 0;
    bool any = false;
    for (QToolButton *b : buttons) {
      if (enabledOnly && !b->isEnabled()) {
        b->hide();
        continue;
      }
      // The row advances only when another button needs it, so at the end row is the index of the
      // last row in use and rows is one more.
      if (col >= cols) {
        col = 0;
        ++row;
      }
      b->setGeometry(a.x() + col * (a.width() + 1), a.y() + row * (a.height() + 1), a.width(), a.height());
      b->show();
      any = true;
      ++col;
    }
    const int rows = row + 1;
    Q_UNUSED(any);
    // Margins on both sides equal the anchor's offset. Twelve enabled shapes of 44 at (4, 4) in
    // three columns fill four rows: inner becomes 143 by 188, and with its own offset of 3 the
    // sidebar becomes 149 by 194.
    inner->resize(2 * a.x() + cols * (a.width() + 1), rows * (a.height() + 1) + 2 * a.y());
    sidebar->resize(inner->width() + 2 * inner->x(), inner->height() + inner->y() + inner->x());
    return true;
  } catch (...) {
    return false;
  }
}

bool TfrmMDI::ArrangeToolSidebars()
{
  // The call stands before "&& ok", so each bar is arranged even after an earlier one has failed;
  // the result is true only if all of them worked.
  bool ok = true;
  for (Sidebar *bar : {&pnlSidebar_Spacing, &pnlSidebar_Paste, &pnlSidebar_Shapes, &pnlSidebar_Titles})
    ok = ArrangeSidebarButtons(bar->outer, bar->inner, bar->enabledOnly, bar->columns, bar->buttons) && ok;
  return ok;
}

bool TfrmMDI::ArrangeBpmnSidebars()
{
  bool ok = true;
  // These bars were made with enabledOnly, so they must be arranged again whenever the enabled
  // state of their buttons changes.
  for (Sidebar *bar : {&pnlSidebar_Tasks, &pnlSidebar_Gateways, &pnlSidebar_EventsStart, &pnlSidebar_EventsInter,
                       &pnlSidebar_EventsEnd})
    ok = ArrangeSidebarButtons(bar->outer, bar->inner, bar->enabledOnly, bar->columns, bar->buttons) && ok;
  return ok;
}

bool TfrmMDI::ShowSidebarUnderButton(QToolButton *button, QFrame *sidebar)
{
  try {
    if (!button || !sidebar)
      return false;
    const QWidget *parent = button->parentWidget();
    // The sidebar is a child of pnlClient, so the position of the button's group is converted to
    // that widget's coordinates.
    const QPoint parentPos = parent->mapTo(pnlClient, QPoint(0, 0));
    // Centred on the group that holds the button: a group at x = 300, 80 wide, puts a sidebar of
    // 160 at 260. Vertically it is measured up from the ribbon's lower edge: 128 high with a
    // button of 46 gives y = 62.
    sidebar->move(parentPos.x() + (parent->width() - sidebar->width()) / 2,
                  pnlMenu_Full->y() + pnlMenu_Full->height() - button->height() - 20);
    sidebar->show();
    // Brought to the front, because it overlaps the ribbon and the work area, which are its
    // siblings.
    sidebar->raise();
    return true;
  } catch (...) {
    return false;
  }
}

void TfrmMDI::actPaste_ImageExecute()
{
  // The paste and spacing sidebars exclude each other: each command hides the other one before
  // showing its own.
  if (pnlSidebar_Spacing.outer->isVisible())
    pnlSidebar_Spacing.outer->hide();
  ShowSidebarUnderButton(btnPaste_Image, pnlSidebar_Paste.outer);
}

void TfrmMDI::actPaste_SubmenuExecute() { actPaste_ImageExecute(); }

void TfrmMDI::actSpacing_ImageExecute()
{
  if (pnlSidebar_Paste.outer->isVisible())
    pnlSidebar_Paste.outer->hide();
  // The button's Tag holds the level in force, 0 meaning none. Level 3 disables the third command
  // and enables the other four; 0 enables all five.
  const int level = btnSpacing_Image->property("Tag").toInt();
  const QList<QAction *> spacing = {actSpacing_One, actSpacing_Two, actSpacing_Three, actSpacing_Four,
                                    actSpacing_Five};
  for (int i = 0; i < 5; ++i)
    spacing[i]->setEnabled(level == 0 || level != i + 1);
  ShowSidebarUnderButton(btnSpacing_Image, pnlSidebar_Spacing.outer);
}

void TfrmMDI::actSpacing_SubmenuExecute() { actSpacing_ImageExecute(); }

// ---- Skin ----

std::array<int, 10> TfrmMDI::DialogColorValues() const
{
  std::array<int, 10> c{};
  // The dialog colours are the ten entries from 9 to 18 of the skin table; ApplySkinColors reads
  // the same range.
  for (int i = 0; i < 10; ++i)
    c[i] = AppSkin.D[9 + i];
  return c;
}

void TfrmMDI::ApplySkinColors(bool dialogs)
{
  try {
    const auto &D = AppSkin.D;
    for (QWidget *w : {static_cast<QWidget *>(pnlMenu_Title), static_cast<QWidget *>(pnlMenu_SubShow)})
      Fill(w, D[0]);
    Fill(pnlMenu_Full, D[1]);
    Fill(pnlMenu_FavToolbar, D[1]);
    for (int i = 0; i < pagSubmenu->count(); ++i) {
      Fill(pagSubmenu->widget(i), D[1]);
      // A scrolling page consists of three widgets, each with its own background, so the viewport
      // and the content are filled as well as the page.
      if (auto *scroll = qobject_cast<QScrollArea *>(pagSubmenu->widget(i))) {
        Fill(scroll->viewport(), D[1]);
        Fill(scroll->widget(), D[1]);
      }
    }
    Fill(pnlBackground, D[2]);
    Fill(staMessage, D[3]);
    Fill(pnlProcessExplorer, D[4]);
    Fill(treProcessExplorer, D[5]);
    if (ProcessExplorer)
      ProcessExplorer->SetBackgroundColor(ColorToQColor(D[2]));
    Fill(pnlObjects, D[6]);
    Fill(pnlMethodWait, D[6]);
    for (Sidebar *bar : {&pnlSidebar_Spacing, &pnlSidebar_Paste, &pnlSidebar_Shapes, &pnlSidebar_Titles,
                         &pnlSidebar_Tasks, &pnlSidebar_Gateways, &pnlSidebar_EventsStart, &pnlSidebar_EventsInter,
                         &pnlSidebar_EventsEnd}) {
      Fill(bar->outer, D[7]);
      Fill(bar->inner, D[8]);
    }
    HighlightColor1 = ColorToQColor(D[9]);
    HighlightColor2 = ColorToQColor(D[14]);
    Fill(shpMenuSelector, D[9]);
    // Filled before the dialogs below receive them. Only the two message forms are recoloured
    // here; the command dialogs get their colours each time they are opened.
    for (int i = 0; i < 10; ++i)
      SkinDialogColors_[i] = ColorToQColor(D[9 + i]);
    if (dialogs) {
      if (frmSystemMessage)
        frmSystemMessage->ApplySkinColors(SkinDialogColors_);
      if (frmSystemConfirmation)
        frmSystemConfirmation->ApplySkinColors(SkinDialogColors_);
    }
  } catch (...) {
  }
}

void TfrmMDI::pnlSkinColorClick(int number)
{
  HideFloatingPalette();
  // The skin must be selected before it is saved and applied, since the calls that follow take no
  // number and work with the current one. It is stored as the last skin and also for the current
  // user.
  AppSkin.SelectSkin(number);
  AppSkin.SaveLastSkin();
  AppSkin.SaveUserSkin(CurrentUserID);
  ApplySkinColors(true);
}

// ---- Methodology ----

bool TfrmMDI::LoadMethodology(kAdoQuery &query)
{
  try {
    // The types are read before the rules that refer to models, objects and connectors; keep this
    // order when adding a load.
    Methodology.LoadDimensionTypes(query);
    Methodology.LoadModelTypes(query);
    Methodology.LoadObjectTypes(query);
    Methodology.LoadObjectTypeAlternatives(query);
    Methodology.LoadConnectorTypes(query);
    Methodology.LoadModelObjectRules(query);
    Methodology.LoadModelConnectorRules(query);
    // The glyphs need the types just loaded and are skipped if there is no palette yet. An
    // exception anywhere in the sequence leaves out the remaining steps and gives false.
    if (kClassProcessExplorer *palette = Palette()) {
      palette->SetShapeButtonGlyphs();
      palette->SetTitleButtonGlyphs();
    }
    ArrangeToolSidebars();
    SetBpmnSidebarGlyphs(true);
    return true;
  } catch (...) {
    return false;
  }
}

// ---- Dialog placement and name numbers ----

void TfrmMDI::PlaceDialogBesidePalette(QWidget *form, bool centreHorizontally, bool centreVertically)
{
  if (!form)
    return;
  const QRect main = frameGeometry();
  // Without centring the form starts 16 pixels right of the visible side panels. A window at 100
  // with panels of 250 and 180 gives 546.
  int left = centreHorizontally ? main.left() + (main.width() - form->width()) / 2
                                : main.left() + (pnlProcessExplorer->isVisible() ? pnlProcessExplorer->width() : 0) +
                                      (pnlObjects->isVisible() ? pnlObjects->width() : 0) + 16;
  // A form that would pass the window's right edge is pulled back to end 16 pixels inside it: with
  // a window from 100 to 1300 and a form 800 wide, left becomes 484. A form wider than the window
  // can then start left of it.
  if (main.left() + main.width() < left + form->width())
    left = main.left() + main.width() - form->width() - 16;
  const int top = centreVertically ? main.top() + (main.height() - form->height()) / 2 : main.top() + 97;
  form->move(left, top);
}

void TfrmMDI::PlaceDialogOverClient(QWidget *form)
{
  if (!form)
    return;
  const QRect main = frameGeometry();
  // Measured from the outer frame, title bar included, with 8 pixels free on each side.
  form->setGeometry(main.left() + 8, main.top() + 8, main.width() - 16, main.height() - 16);
}

bool TfrmMDI::FindNameNumber(const QString &name, int &position)
{
  // The position counts from 1, with 0 for no number. "Task #2" gives 5 and the result false;
  // "Task" gives 0 and true. True thus means that the name has no number.
  position = name.indexOf(QStringLiteral(" #")) + 1;
  return position == 0;
}

void TfrmMDI::StripNameNumber(const QString &name, bool keepFirst, QString &result)
{
  const int first = name.indexOf(QStringLiteral(" #"));
  if (first < 0) {
    result = name;
    return;
  }
  // Cuts from the first mark onwards: "Task #2 #3" becomes "Task".
  if (!keepFirst) {
    result = name.left(first);
    return;
  }
  // The search goes on behind the first mark, so one number is kept: "Task #2 #3" becomes "Task
  // #2", and "Task #2" stays whole.
  const int second = name.indexOf(QStringLiteral(" #"), first + 2);
  result = second < 0 ? name : name.left(second);
}
