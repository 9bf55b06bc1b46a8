// The main window's frame without a repository: actions, ribbon, sidebars,
// status bar, skin and the about form.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "formabout.h"
#include "instanceguard.h"
#include "kclassappskin.h"
#include "ribbonwidgets.h"
#include "shellsettings.h"
#include "shelltestsupport.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_settings.h"

using namespace shelltest;

namespace {

// Adds nothing to the base fixture; it gives these tests their own suite name. M() is the main
// window under test.
class RibbonTest : public MainWindowTest {};

// How often an action ran.
struct Triggers {
  explicit Triggers(QAction *action)
  {
    // The guard is the context of the connection, so Qt cuts it when the counter goes out of
    // scope. Without it a later trigger of the action, which lives longer, would write to a dead
    // counter.
    QObject::connect(action, &QAction::triggered, &guard, [this] { ++n; });
  }
  int count() const { return n; }
  QObject guard;
  int n = 0;
};

// Colours keep red in the lowest byte and blue in the third. 0xFAFAF0, for example, gives {240,
// 250, 250}.
QList<int> Rgb(int color) { return {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF}; }

}  // namespace

TEST_F(RibbonTest, EveryCommandIsCreatedOnceWithItsList)
{
  const QList<QAction *> all = M().AllActions();
  // The list and the set of names are both compared with 151, so a name used twice would make the
  // set smaller. Adding a command means changing both numbers.
  EXPECT_EQ(all.size(), 151);
  QSet<QString> names;
  for (QAction *a : all) {
    EXPECT_FALSE(a->objectName().isEmpty());
    names.insert(a->objectName());
  }
  EXPECT_EQ(names.size(), 151);
  EXPECT_EQ(M().ActionByName(QStringLiteral("actProjectCreate_Empty")), M().actProjectCreate_Empty);
  EXPECT_TRUE(M().actMenuSecurity.contains(M().actSecurityViews));
  // The customer documents are hidden, so their export panel is too.
  EXPECT_FALSE(M().actExportCustomWord_PDD->isVisible());
  // isHidden tells whether the panel itself was hidden. isVisible would also be false for a panel
  // that is merely part of a window not yet shown.
  EXPECT_TRUE(M().pnlMenuExport_Custom->isHidden());
}

TEST_F(RibbonTest, ShortcutsReachTheirCommands)
{
  // Qt matches shortcuts against a visible, active window, so the window has to be shown before
  // keys are sent.
  zorvtest::ShowForTest(M());
  // Key H appears twice, with Ctrl and with Shift, so the modifiers must be matched as well as the
  // key.
  const struct {
    QAction *action;
    int key;
    Qt::KeyboardModifiers mods;
  } cases[] = {{M().actEditSelectAll, Qt::Key_A, Qt::ControlModifier},
               {M().actEditUndo, Qt::Key_Z, Qt::ControlModifier},
               {M().actEditRedo, Qt::Key_X, Qt::ControlModifier},
               {M().actEditFind, Qt::Key_F, Qt::ControlModifier},
               {M().actEditPasteStructure, Qt::Key_V, Qt::ControlModifier},
               {M().actEditPasteConvert, Qt::Key_H, Qt::ControlModifier},
               {M().actObjConsolidate, Qt::Key_M, Qt::ControlModifier},
               {M().actInsertSpaceHorizontal, Qt::Key_H, Qt::ShiftModifier},
               {M().actEditClear, Qt::Key_Delete, Qt::NoModifier},
               {M().actViewZoomIn, Qt::Key_F8, Qt::NoModifier},
               {M().actViewZoomOut, Qt::Key_F6, Qt::NoModifier},
               {M().actViewZoomReset, Qt::Key_F7, Qt::NoModifier}};
  for (const auto &c : cases) {
    // A command run before may have refreshed the action states.
    c.action->setEnabled(true);
    // Created anew for each command, so the count starts at 0 and the key must run the command
    // exactly once.
    Triggers spy(c.action);
    zorvtest::SendKey(M(), c.key, c.mods);
    EXPECT_EQ(spy.count(), 1) << c.action->objectName().toStdString();
    // A disabled command stays disabled for its key.
    c.action->setEnabled(false);
    zorvtest::SendKey(M(), c.key, c.mods);
    // Still 1, which is the run from the first press; the second press added none.
    EXPECT_EQ(spy.count(), 1) << c.action->objectName().toStdString();
    c.action->setEnabled(true);
  }
}

TEST_F(RibbonTest, TitlesFollowEachOtherAndTheBandCollapses)
{
  const auto &titles = M().MenuTitlePanels;
  ASSERT_EQ(titles.size(), 9);
  EXPECT_EQ(titles[0]->text(), QStringLiteral("Arquivo"));
  EXPECT_EQ(titles[8]->text(), QStringLiteral("Suporte"));
  EXPECT_EQ(titles[0]->x(), 4);
  // A title begins where the one before it ends, without gap or overlap, whatever widths the
  // captions need.
  for (int i = 1; i < 9; ++i)
    EXPECT_EQ(titles[i]->x(), titles[i - 1]->x() + titles[i - 1]->width());
  EXPECT_EQ(M().pnlMenu_Full->height(), 128);
  M().ToggleMenu();
  // Collapsing takes away the 100 pixels of the page area and leaves the 28 pixels of the titles.
  EXPECT_EQ(M().pnlMenu_Full->height(), 28);
  // Clicking a title while collapsed opens its page and expands the band.
  Q_EMIT titles[7]->clicked();
  EXPECT_EQ(M().pnlMenu_Full->height(), 128);
  // A title and its page share the same index, so inserting a page in one list without the other
  // would open the wrong page.
  EXPECT_EQ(M().pagSubmenu->currentIndex(), 7);
  EXPECT_EQ(M().pagSubmenu->currentWidget()->objectName(), QStringLiteral("tabMenuSecurity"));
  SaveScreenshot(M(), QStringLiteral("ribbon_security_page"));
}

TEST_F(RibbonTest, TextsOfCommandsAndStatusPanels)
{
  // The line break belongs to the button caption. The tooltip is a text of its own, not the
  // caption on one line.
  EXPECT_EQ(M().actProjectCreate_Empty->text(), QStringLiteral("Projeto\nvazio"));
  EXPECT_EQ(M().actProjectCreate_Empty->toolTip(), QStringLiteral("Criar projeto vazio"));
  EXPECT_EQ(M().actFileExit->toolTip(), QStringLiteral("Encerrar ZORV"));
  EXPECT_EQ(M().actGroupCreate->toolTip(), QStringLiteral("Criar grupo no projeto"));
  EXPECT_EQ(M().actProjectReorganize->toolTip(), QStringLiteral("Apagar objetos sem ocorrência no projeto"));
  // The version is spelled out here and again in the test of the about form, so both have to
  // change with it.
  EXPECT_EQ(M().StatusPanelText(1), QStringLiteral("Versão 4.93"));
  EXPECT_EQ(M().StatusPanelText(3), QString());
  for (QAction *a : M().AllActions())
    EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
}

TEST_F(RibbonTest, SidebarGridsTakeOnlyTheirEnabledButtons)
{
  auto &shapes = M().pnlSidebar_Shapes;
  // The grid is at most three columns wide. Five enabled buttons give 3 by 2, two shrink it to 2
  // by 1, and with none enabled room for one button is kept.
  const struct {
    int enabled, cols, rows;
  } cases[] = {{5, 3, 2}, {2, 2, 1}, {0, 1, 1}, {12, 3, 4}};
  // The first button sets the cell size, and its anchorLeft and anchorTop properties give the
  // margins.
  const QToolButton *anchor = shapes.buttons.first();
  for (const auto &c : cases) {
    for (int i = 0; i < shapes.buttons.size(); ++i)
      shapes.buttons[i]->setEnabled(i < c.enabled);
    // The cases run one after another on the same panel, so it has to shrink from five buttons to
    // none and then grow again to twelve.
    ASSERT_TRUE(M().ArrangeSidebarButtons(shapes.outer, shapes.inner, true, 3, shapes.buttons));
    const int ax = anchor->property("anchorLeft").toInt(), ay = anchor->property("anchorTop").toInt();
    // A cell is one pixel wider than the button, and the margin counts on both sides. With a
    // button 24 wide, a margin of 4 and three columns this is 8 + 3 * 25 = 83.
    EXPECT_EQ(shapes.inner->width(), 2 * ax + c.cols * (anchor->width() + 1)) << c.enabled;
    EXPECT_EQ(shapes.inner->height(), c.rows * (anchor->height() + 1) + 2 * ay) << c.enabled;
    // The frame leaves the same space to the right of the inner panel as to its left.
    EXPECT_EQ(shapes.outer->width(), shapes.inner->width() + 2 * shapes.inner->x());
  }
}

TEST_F(RibbonTest, CustomExportPanelTitleFollowsTheVisibleButtons)
{
  M().actExportCustomWord_GAP->setVisible(true);
  // The title is worked out by this call, so it follows a change of visibility. In this test one
  // shown report gives the singular, two give the plural, and with the PDD report added the title
  // names Word.
  M().ArrangeCustomExportButtons();
  EXPECT_FALSE(M().pnlMenuExport_Custom->isHidden());
  EXPECT_EQ(M().lblMenuExport_Custom->text(), QStringLiteral("Relatório"));
  M().actExportCustomWord_Kvarn->setVisible(true);
  M().ArrangeCustomExportButtons();
  EXPECT_EQ(M().lblMenuExport_Custom->text(), QStringLiteral("Relatórios customizados"));
  M().actExportCustomWord_PDD->setVisible(true);
  M().ArrangeCustomExportButtons();
  EXPECT_EQ(M().lblMenuExport_Custom->text(), QStringLiteral("Relatórios Word customizados"));
}

TEST(AppSkin, DerivedColoursFollowTheTable)
{
  kClassAppSkin skin;
  EXPECT_EQ(skin.CurrentSkin, 2);
  skin.SelectSkin(15);
  // Compared as red, green and blue, since the table holds each colour as one number.
  EXPECT_EQ(Rgb(skin.D[16]), (QList<int>{248, 248, 248}));
  skin.SelectSkin(1);
  EXPECT_EQ(Rgb(skin.D[16]), (QList<int>{240, 250, 250}));
  skin.SelectSkin(9);
  EXPECT_EQ(Rgb(skin.D[9]), (QList<int>{79, 117, 155}));
  EXPECT_EQ(Rgb(skin.D[5]), (QList<int>{255, 255, 255}));
  EXPECT_EQ(Rgb(skin.D[18]), (QList<int>{230, 230, 230}));
  // Numbers outside the table lead to skin 2. The skin chosen before, here 9, is not kept.
  for (int bad : {0, 17, -3}) {
    skin.SelectSkin(bad);
    EXPECT_EQ(skin.CurrentSkin, 2);
  }
}

TEST_F(RibbonTest, BadStoredSkinsStartWithSkinTwoAndAClickIsStoredTwice)
{
  // Two numbers outside the range, a word and an empty text. Loading still returns true for them,
  // because skin 2 takes their place.
  for (const char *value : {"0", "17", "azul", ""}) {
    IniWriteString(QStringLiteral("Application"), QStringLiteral("SkinColor_Last"), QLatin1String(value));
    EXPECT_TRUE(M().AppSkin.LoadLastSkin());
    EXPECT_EQ(M().AppSkin.CurrentSkin, 2) << value;
  }
  // The user has to be set before the click, since the second key is built from the user's id.
  M().CurrentUserID = QStringLiteral("duruv");
  M().pnlSkinColorClick(5);
  // SkinColor_Last is the entry that LoadLastSkin reads in the loop above, and it does not depend
  // on a user. The second entry belongs to the user who clicked.
  EXPECT_EQ(IniReadString(QStringLiteral("Application"), QStringLiteral("SkinColor_Last")), QStringLiteral("5"));
  EXPECT_EQ(IniReadString(QStringLiteral("Application"), QStringLiteral("SkinColor_duruv")), QStringLiteral("5"));
  // Dialog colours start at entry 9 of the skin table, the same offset that the test of the about
  // form uses.
  EXPECT_EQ(M().DialogColors()[0], ColorToQColor(M().AppSkin.D[9]));
  // A user without a stored skin gets skin 2.
  EXPECT_TRUE(M().AppSkin.LoadUserSkin(QStringLiteral("maria")));
  EXPECT_EQ(M().AppSkin.CurrentSkin, 2);
  // An empty user id is refused with false, unlike an unknown user, who gets skin 2 and true.
  EXPECT_FALSE(M().AppSkin.LoadUserSkin(QString()));
}

TEST_F(RibbonTest, UserOptionsSkipNobodyAndReadOnlyOnes)
{
  // A fatal failure inside SignIn returns from SignIn alone; this macro ends the test as well.
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // The id "0" stands for nobody signed in. Saving then returns false and writes no entry for that
  // id.
  M().CurrentUserID = QStringLiteral("0");
  EXPECT_FALSE(M().SaveUserOptions());
  EXPECT_EQ(IniReadString(QStringLiteral("Options for user 0"), QStringLiteral("Edit_Option_01")), QString());
  M().CurrentUserID = QStringLiteral("maria");
  IniWriteString(QStringLiteral("Options for user maria"), QStringLiteral("Edit_Option_02"), QStringLiteral("yes"));
  IniWriteString(QStringLiteral("Options for user maria"), QStringLiteral("View_Option_01"), QStringLiteral("1"));
  // Both boxes start checked so that the two outcomes differ: a stored value other than "1" clears
  // the first, and a missing entry leaves the second as it was.
  M().ckbOptionsSnapConnect->setChecked(true);
  M().ckbOptionsSnapChange->setChecked(true);
  // Has to count from before the options are loaded, because loading changes the box and the box
  // runs the command. A count of 1 shows that box and command do not set each other off again.
  Triggers pageBreaks(M().actViewPageBreaks);
  EXPECT_TRUE(M().LoadUserOptions());
  EXPECT_FALSE(M().ckbOptionsSnapConnect->isChecked());  // "yes" unchecks
  EXPECT_TRUE(M().ckbOptionsSnapChange->isChecked());    // absent: unchanged
  EXPECT_TRUE(M().ckbViewPageBreaks->isChecked());
  EXPECT_EQ(pageBreaks.count(), 1);  // a changed box runs its command once
  EXPECT_TRUE(M().actViewPageBreaks->isChecked());
}

TEST(AboutForm, RepositoryNameIsCutAfterTwentySixCharacters)
{
  TfrmAbout about;
  // Exactly at the limit: 26 characters are shown whole behind three blanks, and no tooltip is
  // needed.
  about.RepositoryName = QString(26, u'a');
  about.ShowRepositoryFile();
  EXPECT_EQ(about.pnlData_ValueB->text(), QStringLiteral("   ") + QString(26, u'a'));
  EXPECT_TRUE(about.pnlData_ValueB->toolTip().isEmpty());
  about.RepositoryName = QString(27, u'b');
  about.ShowRepositoryFile();
  // With 27 characters the first 23 stay and three dots follow, so the shown name is again 26
  // long. The full name moves to the tooltip.
  EXPECT_EQ(about.pnlData_ValueB->text(), QStringLiteral("   ") + QString(23, u'b') + QStringLiteral("..."));
  EXPECT_EQ(about.pnlData_ValueB->toolTip(), QString(27, u'b'));
  EXPECT_EQ(about.pnlAppl_ValueA->text(), QStringLiteral("   4.93"));
  about.RepositoryName = QStringLiteral(" ND");
  about.ShowRepositoryFile();
  // The name brings a blank of its own, which is kept, so four blanks stand before "ND".
  EXPECT_EQ(about.pnlData_ValueB->text(), QStringLiteral("    ND"));
  kClassAppSkin skin;
  skin.SelectSkin(2);
  SkinDialogColors colors;
  // The ten dialog colours are entries 9 to 18 of the skin table.
  for (int i = 0; i < 10; ++i)
    colors[i] = ColorToQColor(skin.D[9 + i]);
  about.ApplySkinColors(colors);
  zorvtest::ShowForTest(about);
  SaveScreenshot(about, QStringLiteral("about_form"));
}

TEST(SupportMail, FeedbackLinkHasNoRawBlanksNorLineEnds)
{
  const QString link = SupportMailLink(true);
  EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:")));
  // In a mailto link the subject follows "?" and the body follows "&", with blanks written as %20.
  // A raw blank or line end could cut the link short in the program that receives it.
  EXPECT_TRUE(link.contains(QStringLiteral("?Subject=Feedback%20ZORV&Body=1.%20Por%20favor")));
  EXPECT_FALSE(link.contains(u' '));
  EXPECT_FALSE(link.contains(QStringLiteral("\r\n")));
  // The argument chooses between the two subjects: true for feedback, false for support.
  EXPECT_TRUE(SupportMailLink(false).contains(QStringLiteral("Suporte%20ZORV")));
}

// With false the numbers at the end go, and with true the first one stays: "Venda #01 #02" gives
// "Venda" or "Venda #01". A name without a number comes back unchanged in both forms.
TEST(NameNumbers, StrippedWithAndWithoutTheFirstNumber)
{
  QString result;
  TfrmMDI::StripNameNumber(QStringLiteral("Venda #01 #02"), false, result);
  EXPECT_EQ(result, QStringLiteral("Venda"));
  TfrmMDI::StripNameNumber(QStringLiteral("Venda #01 #02"), true, result);
  EXPECT_EQ(result, QStringLiteral("Venda #01"));
  TfrmMDI::StripNameNumber(QStringLiteral("Venda"), true, result);
  EXPECT_EQ(result, QStringLiteral("Venda"));
  int position = -1;
  // The result reads the other way round from the name: false means a number was found, and
  // position then holds the index of its "#", 6 in "Venda #01". Without a number the result is
  // true and position is 0.
  EXPECT_FALSE(TfrmMDI::FindNameNumber(QStringLiteral("Venda #01"), position));
  EXPECT_EQ(position, 6);
  EXPECT_TRUE(TfrmMDI::FindNameNumber(QStringLiteral("Venda"), position));
  EXPECT_EQ(position, 0);
}

TEST(InstanceGuard, ASecondProgramIsRefusedUntilTheFirstEnds)
{
  // A lock file in a temporary folder keeps the test apart from a program that is really running.
  const QString path = zorvtest::MakeTempDir(QStringLiteral("lock")) + QStringLiteral("/zorv.lock");
  {
    // The block limits the life of the first guard. Its lock is given back when the block ends,
    // which is why the third guard on the same path can take it.
    kInstanceGuard first(path);
    ASSERT_TRUE(first.Acquire());
    kInstanceGuard second(path);
    EXPECT_FALSE(second.Acquire());
  }
  kInstanceGuard third(path);
  EXPECT_TRUE(third.Acquire());
}

TEST_F(RibbonTest, PasteOptionsOpenUnderTheirButtonAndSpacingClosesThem)
{
  ASSERT_NO_FATAL_FAILURE(SignIn());
  zorvtest::ShowForTest(M());
  // Leaves the maximised state first, as the size set next is meant for a normal window.
  M().setWindowState(Qt::WindowNoState);
  M().resize(1440, 860);
  Q_EMIT M().MenuTitlePanels[1]->clicked();
  // Calls the handler itself, because trigger() does nothing on a disabled action.
  M().actPaste_ImageExecute();  // disabled without a model and a copy
  EXPECT_TRUE(M().pnlSidebar_Paste.outer->isVisible());
  SaveScreenshot(M(), QStringLiteral("ribbon_edit_paste_options"));
  // The spacing options close the paste options; the current level is the
  // one choice not offered.
  M().btnSpacing_Image->setProperty("Tag", 3);
  M().actSpacing_Image->trigger();
  EXPECT_FALSE(M().pnlSidebar_Paste.outer->isVisible());
  EXPECT_TRUE(M().pnlSidebar_Spacing.outer->isVisible());
  // Level three is the current one through the Tag set above, so its action is disabled while
  // level one can still be chosen.
  EXPECT_FALSE(M().actSpacing_Three->isEnabled());
  EXPECT_TRUE(M().actSpacing_One->isEnabled());
  Q_EMIT M().MenuTitlePanels[3]->clicked();
  M().pnlSidebar_Spacing.outer->hide();
  SaveScreenshot(M(), QStringLiteral("ribbon_view_page"));
}

TEST_F(RibbonTest, SpacingAndPasteOptionsCloseOnEscAClickElsewhereAndAnotherPage)
{
  ASSERT_NO_FATAL_FAILURE(SignIn());
  zorvtest::ShowForTest(M());
  M().setWindowState(Qt::WindowNoState);
  M().resize(1440, 860);
  Q_EMIT M().MenuTitlePanels[1]->clicked();
  QFrame *spacing = M().pnlSidebar_Spacing.outer;
  // Opens the panel again before a way of closing it is tried. The assertion inside returns from
  // the lambda only, not from the test.
  const auto open = [&] {
    M().actSpacing_Image->trigger();
    ASSERT_TRUE(spacing->isVisible());
  };
  // A press near the widget's lower right corner, away from the panels.
  const auto press = [](QWidget *w) {
    // The global position is worked out from the same point, so a handler that compares screen
    // positions with the panels sees a consistent press.
    const QPointF at(w->width() - 5, w->height() - 5);
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  open();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&M(), &esc);
  EXPECT_FALSE(spacing->isVisible());
  // A press inside chooses from it; one elsewhere closes it.
  open();
  // This press lands on the panel's own background, so it must not be taken for a click elsewhere.
  press(M().pnlSidebar_Spacing.inner);
  EXPECT_TRUE(spacing->isVisible());
  press(M().pnlBackground);
  EXPECT_FALSE(spacing->isVisible());
  open();
  Q_EMIT M().MenuTitlePanels[3]->clicked();
  EXPECT_FALSE(spacing->isVisible());
  // Back to the page that holds the paste button, since the step before switched to another one.
  Q_EMIT M().MenuTitlePanels[1]->clicked();
  M().actPaste_ImageExecute();  // disabled without a model and a copy
  ASSERT_TRUE(M().pnlSidebar_Paste.outer->isVisible());
  // The paste panel follows the same rule as the spacing panel, here with a press on the toolbar
  // instead of the background.
  press(M().pnlMenu_FavToolbar);
  EXPECT_FALSE(M().pnlSidebar_Paste.outer->isVisible());
}

TEST_F(RibbonTest, AnalysisAndCloseModelCommandsHaveTheirButtonsDisabledWithoutAModel)
{
  // Finds the button on a page by its default action rather than by name. It returns null both for
  // an unknown page and for a page without such a button, so the caller has to check it.
  const auto buttonOf = [this](const char *page, QAction *action) -> QToolButton * {
    QWidget *tab = M().pagSubmenu->findChild<QWidget *>(QLatin1String(page));
    if (!tab)
      return nullptr;
    for (QToolButton *b : tab->findChildren<QToolButton *>())
      if (b->defaultAction() == action)
        return b;
    return nullptr;
  };
  for (QAction *a : {M().actAnalyseCostsAll, M().actAnalyseCostsSelected, M().actAnalyseTimesAll,
                     M().actAnalyseTimesSelected, M().actSimulateCostsAll, M().actSimulateCostsSelected,
                     M().actSimulateTimesAll, M().actSimulateTimesSelected, M().actSimulateAllAll,
                     M().actSimulateAllSelected}) {
    SCOPED_TRACE(a->objectName().toStdString());
    QToolButton *b = buttonOf("tabMenuAnalyse", a);
    ASSERT_TRUE(b);
    EXPECT_FALSE(a->text().isEmpty());
    // The states are worked out again with no model open. A tool button takes its enabled state
    // from its default action, so checking the button covers both.
    M().UpdateActionStates();
    EXPECT_FALSE(b->isEnabled());
  }
  ASSERT_TRUE(buttonOf("tabMenuFile", M().actModelClose));
  EXPECT_EQ(M().actModelClose->text(), QStringLiteral("Fechar modelo"));
  EXPECT_EQ(M().findChild<QLabel *>(QStringLiteral("lblMenuAnalyse_30"))->text(), QStringLiteral("Custos e tempos"));
  Q_EMIT M().MenuTitlePanels[4]->clicked();
  zorvtest::ShowForTest(M());
  SaveScreenshot(M(), QStringLiteral("ribbon_analyse_page"));
}

TEST(MainWindowSize, TakesTheScreensAvailableAreaAndKeepsItsControlsInside)
{
  const Folders folders = NewFolders();
  kShellServices services = ServicesFor(folders);
  // Has to be set before the window is built, because the services are handed to the constructor.
  services.FitToScreen = true;
  TfrmMDI window(services);
  window.show();
  // Lets the window system place the frame; its geometry is not settled directly after show().
  QApplication::processEvents();
  const QRect area = window.screen()->availableGeometry();
  // The window system places and sizes the frame in device pixels, its
  // margins whole pixels; Qt gives each edge in the program's units rounded
  // from them. Under any scale but 1 a margin is a fraction of a unit, so an
  // edge may lie one unit off (seen under a scale of 2 with a font DPI of
  // 144, and of 3), and no more.
  const qreal ratio = window.devicePixelRatioF();
  // At a ratio of 1 the edges must match exactly. At other ratios each edge is compared by itself
  // with one unit of room.
  const int slack = ratio == 1 ? 0 : 1;
  const QRect frame = window.frameGeometry();
  EXPECT_LE(std::abs(frame.left() - area.left()), slack);
  EXPECT_LE(std::abs(frame.top() - area.top()), slack);
  EXPECT_LE(std::abs(frame.right() - area.right()), slack);
  EXPECT_LE(std::abs(frame.bottom() - area.bottom()), slack);
  // A minimum size larger than the free area would keep the window from shrinking to fit the
  // screen.
  EXPECT_LE(window.minimumWidth(), area.width());
  EXPECT_LE(window.minimumHeight(), area.height());
  for (QWidget *w : {static_cast<QWidget *>(window.pnlMenu_Full), static_cast<QWidget *>(window.pnlMenu_FavToolbar),
                     static_cast<QWidget *>(window.pnlBackground), static_cast<QWidget *>(window.statusBar())}) {
    // Positions are mapped to the window because a widget's own coordinates are relative to its
    // parent.
    const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(window.rect().contains(r)) << w->objectName().toStdString() << " " << r.x() << "," << r.y() << " "
                                           << r.width() << "x" << r.height() << " in " << window.width() << "x"
                                           << window.height();
  }
  SaveScreenshot(window, QStringLiteral("mdi_fitted_to_screen"));
}

// On a screen of 800 pixels a page wider than the window scrolls sideways:
// every button keeps the width its caption needs.
TEST(MainWindowSize, OnANarrowScreenRibbonPagesScrollInsteadOfSqueezingCaptions)
{
  const Folders folders = NewFolders();
  kShellServices services = ServicesFor(folders);
  services.FitToScreen = true;
  TfrmMDI window(services);
  window.show();
  QApplication::processEvents();
  // The test needs a screen no wider than 800 pixels. On a wider one it stops here, since no page
  // would have to scroll.
  ASSERT_LE(window.width(), 800);
  bool scrolled = false;
  for (int i = 0; i < window.pagSubmenu->count(); ++i) {
    // The page has to be current and its events processed before measuring, as its layout may be
    // settled only when it is shown.
    window.pagSubmenu->setCurrentIndex(i);
    QApplication::processEvents();
    QWidget *page = window.pagSubmenu->widget(i);
    SCOPED_TRACE(page->objectName().toStdString());
    EXPECT_LE(page->width(), window.width());
    // The command buttons of its groups (the scroll arrows have no caption).
    auto *scroll = qobject_cast<QScrollArea *>(page);
    // In a scrolling page the inner widget holds the groups, so searching from there leaves out
    // the arrows. A plain page is searched as a whole.
    QWidget *groups = scroll ? scroll->widget() : page;
    for (QToolButton *b : groups->findChildren<QToolButton *>()) {
      // Buttons hidden on purpose take no part in the layout, so their width says nothing about
      // squeezed captions.
      if (b->isVisibleTo(groups))
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    }
    if (scroll)
      scrolled = scrolled || scroll->horizontalScrollBar()->maximum() > 0;
    if (page->objectName() == QLatin1String("tabMenuAnalyse"))
      SaveScreenshot(window, QStringLiteral("mdi_narrow_analyse_page"));
  }
  // At least one page must have been too wide, or the widths above would have been checked without
  // any scrolling.
  EXPECT_TRUE(scrolled);
}

// A page wider than the window scrolls by the buttons at its ends, which
// never lie over a group label; from one end to the other every label shows
// its whole height. On the narrow screen some pages scroll, on a wide one none.
TEST(MainWindowSize, RibbonScrollButtonsCoverNoGroupLabelAtAnyWidth)
{
  const struct {
    int width, height;
  } sizes[] = {{800, 600}, {1366, 768}, {1920, 1080}};
  for (const auto &size : sizes) {
    const QString tag = QStringLiteral("%1x%2").arg(size.width).arg(size.height);
    SCOPED_TRACE(tag.toStdString());
    const Folders folders = NewFolders();
    TfrmMDI window(ServicesFor(folders));
    // Lowers the minimum where it exceeds the wanted size and leaves it alone otherwise. Without
    // this the window could not shrink to 800 by 600.
    window.setMinimumSize(std::min(window.minimumWidth(), size.width),
                          std::min(window.minimumHeight(), size.height));
    window.show();
    window.setWindowState(Qt::WindowNoState);
    window.resize(size.width, size.height);
    QApplication::processEvents();
    // The window system may grant another size, and the expectations for 800 and 1920 at the end
    // hold just for the size asked for.
    ASSERT_EQ(window.width(), size.width);
    int scrolling = 0;
    for (int i = 0; i < window.pagSubmenu->count(); ++i) {
      window.pagSubmenu->setCurrentIndex(i);
      QApplication::processEvents();
      auto *page = qobject_cast<kRibbonPageScroller *>(window.pagSubmenu->widget(i));
      ASSERT_TRUE(page);
      SCOPED_TRACE(page->objectName().toStdString());
      QScrollBar *bar = page->horizontalScrollBar();
      // The scroll bar stays out of sight and serves as the store of position and range. The two
      // buttons are what the user sees, and they appear when the range is above 0.
      EXPECT_FALSE(bar->isVisible());
      const bool scrolls = bar->maximum() > 0;
      EXPECT_EQ(page->ScrollLeftButton()->isVisible(), scrolls);
      EXPECT_EQ(page->ScrollRightButton()->isVisible(), scrolls);
      // A page starts at its left end, so there is nothing to scroll back to, whether it scrolls
      // or not.
      EXPECT_FALSE(page->ScrollLeftButton()->isEnabled());
      scrolling += scrolls ? 1 : 0;
      // The limit of 40 clicks ends the loop even if the right button were never disabled. The
      // check of the bar's value afterwards shows whether the end was really reached.
      for (int step = 0; step < 40; ++step) {
        const QRect view = page->viewport()->geometry();
        for (QLabel *label : page->widget()->findChildren<QLabel *>()) {
          if (!label->objectName().startsWith(QLatin1String("lbl")) || !label->isVisibleTo(page))
            continue;
          const QRect whole(label->mapTo(page, QPoint(0, 0)), label->size());
          // The part of the label inside the viewport. It is empty for a label scrolled out of
          // sight, and such a label is skipped at this step.
          const QRect shown = whole & view;
          if (shown.isEmpty())
            continue;
          // Only the height is compared, because a label at the edge may rightly be cut in its
          // width while the page scrolls.
          EXPECT_EQ(shown.height(), whole.height()) << label->objectName().toStdString();
          for (QWidget *cover : {static_cast<QWidget *>(page->ScrollLeftButton()),
                                 static_cast<QWidget *>(page->ScrollRightButton()), static_cast<QWidget *>(bar)}) {
            const QRect over(cover->mapTo(page, QPoint(0, 0)), cover->size());
            // A hidden button still has a geometry, so the overlap counts only when the covering
            // widget is visible.
            EXPECT_FALSE(cover->isVisible() && shown.intersects(over))
                << label->objectName().toStdString() << " under " << cover->objectName().toStdString();
          }
        }
        // A disabled right button marks the right end. On a page that fits this happens at the
        // first step, so its labels are checked once.
        if (!page->ScrollRightButton()->isEnabled())
          break;
        page->ScrollRightButton()->click();
        QApplication::processEvents();
      }
      EXPECT_EQ(bar->value(), bar->maximum());
      if (scrolls)
        EXPECT_TRUE(page->ScrollLeftButton()->isEnabled());
      // Cutting seven characters drops "tabMenu" from the page name, so the picture of
      // "tabMenuAnalyse" ends in "Analyse". The size in the name keeps the three runs apart.
      if (scrolls || page->objectName() == QLatin1String("tabMenuAnalyse"))
        SaveScreenshot(window, QStringLiteral("ribbon_") + tag + QLatin1Char('_') + page->objectName().mid(7));
      bar->setValue(0);
    }
    // The width of 1366 lies between the two cases, so no number of scrolling pages is demanded
    // for it.
    if (size.width == 800)
      EXPECT_GT(scrolling, 0);
    if (size.width == 1920)
      EXPECT_EQ(scrolling, 0);
  }
}

TEST(AboutForm, EnterClosesIt)
{
  TfrmAbout about;
  // The form has to be visible first, or the check that it is hidden afterwards would hold without
  // the key doing anything.
  zorvtest::ShowForTest(about);
  // Key_Return is the key of the main block; the one on the number pad has its own code,
  // Key_Enter, and is not tried here.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&about, &enter);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}
