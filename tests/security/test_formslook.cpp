// The security forms as a user sees them on Linux: every text whole in the
// fonts installed here, glyphs on the tool buttons, where the focus starts
// and where Tab goes, sizes and colours. Each form's picture goes to
// build/screenshots for people to look at.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include "formcertifyuser.h"
#include "formeditaccount.h"
#include "formpasswordchange.h"
#include "formuseraccounts.h"
#include "formuserprofiles.h"
#include "kzorv_functions.h"
#include "securitydialogs.h"
#include "securitytexts.h"
#include "skindialogcolors.h"
#include "userrolestestdb.h"

using sectest::Backend;

namespace {

class FormsLookTest : public sectest::UserRolesTest {
 protected:
  void SetUp() override
  {
    sectest::UserRolesTest::SetUp();
    if (IsSkipped())
      return;
    Exec(QStringLiteral("UPDATE dbUser SET FullName = ? WHERE UserID = ?"),
         {QStringLiteral("Ana Beatriz de Albuquerque Cavalcanti Figueiredo do Nascimento Pereira"),
          QStringLiteral("ana")});
    AddView(0, QStringLiteral("ana"), QStringLiteral("P1"));
    AddView(1, QStringLiteral("bia"), QStringLiteral("P1"), QStringLiteral("G1"));
  }

  // Shown as the user sees it: every text fits, and the picture is kept.
  static void ExpectWholeTexts(QWidget &w, const QString &shot)
  {
    const QStringList cut = zorvtest::TextsThatDoNotFit(w);
    EXPECT_TRUE(cut.isEmpty()) << shot.toStdString() << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(zorvtest::SaveScreenshot(w, shot));
  }

  // The command buttons carry a drawn glyph, greyed when their command is
  // off, and take no focus.
  static void ExpectGlyphButtons(QWidget &w, int count)
  {
    const QList<QToolButton *> buttons = w.findChildren<QToolButton *>();
    int shown = 0;
    for (QToolButton *b : buttons) {
      if (!b->isVisibleTo(&w))
        continue;
      ++shown;
      SCOPED_TRACE(b->text().toStdString());
      ASSERT_FALSE(b->icon().isNull());
      const QImage normal = b->icon().pixmap(b->iconSize(), QIcon::Normal).toImage();
      const QImage greyed = b->icon().pixmap(b->iconSize(), QIcon::Disabled).toImage();
      EXPECT_NE(normal, greyed);
      EXPECT_GT(OpaquePixels(normal), normal.width() * normal.height() / 4);
      EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(shown, count);
  }

  static int OpaquePixels(const QImage &image)
  {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
  }

  // The widgets Tab visits from the first, in order, until it comes back.
  static QList<QWidget *> TabChain(QWidget &w, QWidget *first)
  {
    QList<QWidget *> chain;
    QWidget *at = first;
    do {
      chain << at;
      at = at->nextInFocusChain();
      while (at != first && !(at->isVisibleTo(&w) && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus)))
        at = at->nextInFocusChain();
    } while (at != first && chain.size() < 50);
    return chain;
  }
};

}  // namespace

TEST_P(FormsLookTest, LoginShowsItsGlyphsAndWholeTexts)
{
  TfrmCertifyUser login(&query);
  zorvtest::ShowForTest(login);
  EXPECT_EQ(login.size(), QSize(427, 296));
  ExpectGlyphButtons(login, 3);
  EXPECT_EQ(login.btnHelp->iconSize(), QSize(32, 32));
  EXPECT_EQ(login.focusWidget(), login.edtUsername);
  EXPECT_EQ(TabChain(login, login.edtUsername), (QList<QWidget *>{login.edtUsername, login.edtPassword}));
  ExpectWholeTexts(login, QStringLiteral("login"));
}

// After repeated failures the dialog refuses attempts until the pause is
// over, without freezing: the window takes keys and Close still works.
TEST_P(FormsLookTest, LoginPausesWithoutFreezingTheWindow)
{
  AddUser(QStringLiteral("maria"), QStringLiteral("segredo-maria"), QStringLiteral("Analista"));
  TfrmCertifyUser login(&query);
  zorvtest::ShowForTest(login);
  const auto attempt = [&](const QString &password) {
    sectest::TypeInto(login, login.edtUsername, QStringLiteral("maria"));
    sectest::TypeInto(login, login.edtPassword, password);
    login.actValidateExecute();
  };
  // The first failures are not delayed; the third begins one pause of 1 s,
  // asked of the delay seam: nothing sleeps.
  for (int i = 0; i < 3; ++i) {
    attempt(QStringLiteral("errada"));
    EXPECT_EQ(delays, i < 2 ? QList<int>() : QList<int>{kLoginFirstDelayMs}) << i;
  }
  ASSERT_TRUE(login.LoginPaused());
  EXPECT_FALSE(login.actValidate->isEnabled());
  // The dialog says for how long, in whole seconds counted down.
  EXPECT_TRUE(login.lblPause->isVisible());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Muitas tentativas inválidas: aguarde [1-9][0-9]* segundos?$"))
                  .match(login.lblPause->text())
                  .hasMatch())
      << login.lblPause->text().toStdString();
  EXPECT_EQ(TfrmCertifyUser::PauseNoticeText(1000), QStringLiteral("Muitas tentativas inválidas: aguarde 1 segundo"));
  EXPECT_EQ(TfrmCertifyUser::PauseNoticeText(4200), QStringLiteral("Muitas tentativas inválidas: aguarde 5 segundos"));
  EXPECT_EQ(TfrmCertifyUser::PauseNoticeText(30000), QStringLiteral("Muitas tentativas inválidas: aguarde 30 segundos"));
  ExpectWholeTexts(login, QStringLiteral("login-paused"));
  zorvtest::MessageLog().clear();
  attempt(QStringLiteral("segredo-maria"));
  EXPECT_FALSE(login.CertifyUser.LoggedIn);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().last().text, sectest::texts::LoginPaused);
  EXPECT_TRUE(login.isVisible());
  // The pause ends by itself; then the right password signs in.
  now = now.addMSecs(kLoginFirstDelayMs);
  QElapsedTimer wait;
  wait.start();
  while (login.LoginPaused() && wait.elapsed() < 3 * kLoginFirstDelayMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(login.LoginPaused());
  EXPECT_TRUE(login.actValidate->isEnabled());
  EXPECT_FALSE(login.lblPause->isVisible());
  login.actResetAllExecute();
  sectest::TypeInto(login, login.edtUsername, QStringLiteral("maria"));
  sectest::TypeInto(login, login.edtPassword, QStringLiteral("segredo-maria"));
  login.actValidateExecute();
  EXPECT_TRUE(login.CertifyUser.LoggedIn);
}

TEST_P(FormsLookTest, PasswordChangeTakesTheSkinColoursWhenShown)
{
  AddUser(QStringLiteral("maria"), QStringLiteral("Atual-2026"), QStringLiteral("Analista"));
  TfrmPasswordChange change(&query);
  change.UserID = QStringLiteral("maria");
  zorvtest::ShowForTest(change);
  // Nobody handed it colours: the current skin's.
  const SkinDialogColors skin = CurrentSkinDialogColors();
  EXPECT_EQ(skin, DefaultSkinDialogColors());
  EXPECT_EQ(change.palette().color(QPalette::Window), skin[0]);
  EXPECT_EQ(change.pnlForm->palette().color(QPalette::Window), skin[6]);
  EXPECT_EQ(change.pnlTop->palette().color(QPalette::Window), skin[5]);
  EXPECT_EQ(change.pnlPassTyped->palette().color(QPalette::Window), skin[3]);
  EXPECT_EQ(change.edtPassTyped->palette().color(QPalette::Base), skin[1]);
  EXPECT_NE(change.pnlForm->frameStyle() & QFrame::Shape_Mask, int(QFrame::NoFrame));
  ExpectGlyphButtons(change, 3);
  EXPECT_EQ(TabChain(change, change.edtPassCurrent),
            (QList<QWidget *>{change.edtPassCurrent, change.edtPassTyped, change.edtPassRetyped}));
  ExpectWholeTexts(change, QStringLiteral("password-change"));
  // Colours the opener hands over hold for that opening.
  change.hide();
  change.SetColors({0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0, 0x00FFFF, 0xFFFFFF, 0, 0, 0});
  zorvtest::ShowForTest(change);
  EXPECT_EQ(change.pnlTop->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(change.palette().color(QPalette::Window), QColor(255, 0, 0));
  change.hide();
  zorvtest::ShowForTest(change);
  EXPECT_EQ(change.pnlTop->palette().color(QPalette::Window), skin[5]);
}

TEST_P(FormsLookTest, ListsOpenOnTheirGridWithGlyphButtons)
{
  TfrmEditProfile profileEditor(&query2);
  TfrmUserProfiles profiles(&query, &profileEditor);
  TfrmEditAccount accountEditor(&query2);
  TfrmUserAccounts accounts(&query, &accountEditor);
  accounts.SignedInUserID = QLatin1String(kMasterUserId);
  struct Case {
    QDialog *list;
    QTableWidget *grid;
    QAction *create, *change, *del;
    const char *shot;
  };
  const Case cases[] = {
      {&profiles, profiles.dbGrid, profiles.actCreate, profiles.actChange, profiles.actDelete, "profiles-list"},
      {&accounts, accounts.dbGrid, accounts.actCreate, accounts.actChange, accounts.actDelete, "accounts-list"},
      {list.get(), list->dbGrid, list->actCreate, list->actChange, list->actDelete, "views-list"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shot);
    zorvtest::ShowForTest(*c.list);
    EXPECT_EQ(c.list->focusWidget(), c.grid);
    ExpectGlyphButtons(*c.list, 5);
    ExpectWholeTexts(*c.list, QString::fromLatin1(c.shot));
    // The shortcuts act from the grid.
    int created = 0, changed = 0;
    const auto c1 = QObject::connect(c.create, &QAction::triggered, [&] { ++created; });
    const auto c2 = QObject::connect(c.change, &QAction::triggered, [&] { ++changed; });
    zorvtest::SendKey(*c.list, Qt::Key_Insert);
    zorvtest::SendKey(*c.list, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(changed, 1);
    c.list->hide();
  }
}

TEST_P(FormsLookTest, EditorsStartTabAtTheFirstFieldAndShowLongTextsFromTheirStart)
{
  TfrmEditAccount account(&query2);
  account.SignedInUserID = QLatin1String(kMasterUserId);
  account.CreateMode = false;
  account.EditUserID = QStringLiteral("ana");
  zorvtest::ShowForTest(account);
  // ana has views: her ID is locked, the password takes the focus.
  EXPECT_EQ(account.focusWidget(), account.edtPassword);
  EXPECT_EQ(account.edtFullName->cursorPosition(), 0);
  const QList<QWidget *> chain = TabChain(account, account.edtPassword);
  for (QWidget *w : chain)
    EXPECT_EQ(qobject_cast<QToolButton *>(w), nullptr) << w->objectName().toStdString();
  EXPECT_EQ(chain.value(1), account.edtFullName);
  ExpectGlyphButtons(account, 3);
  ExpectWholeTexts(account, QStringLiteral("account-editor-change"));
  // The shortcuts work from every field: Esc closes from the check boxes.
  account.ckbStrongPassword->setFocus();
  zorvtest::SendKey(account, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(account, 500));

  account.CreateMode = true;
  zorvtest::ShowForTest(account);
  EXPECT_EQ(account.focusWidget(), account.edtUserID);
  EXPECT_EQ(TabChain(account, account.edtUserID).value(1), account.edtPassword);
  ExpectWholeTexts(account, QStringLiteral("account-editor-create"));
  account.hide();

  editor->CreateMode = true;
  zorvtest::ShowForTest(*editor);
  EXPECT_EQ(editor->focusWidget(), editor->cboUserName);
  for (QWidget *w : TabChain(*editor, editor->cboUserName))
    EXPECT_EQ(qobject_cast<QToolButton *>(w), nullptr) << w->objectName().toStdString();
  ExpectGlyphButtons(*editor, 3);
  ExpectWholeTexts(*editor, QStringLiteral("view-editor-create"));
}

// The profile editor keeps its designed size, which fits a 1024 x 768
// screen, with the boxes laid out as designed.
TEST_P(FormsLookTest, ProfileEditorKeepsItsDesignedLayout)
{
  AddProfile(QStringLiteral("Analista de processos"), {{41, 1}, {3, 1}});
  Exec(QStringLiteral("UPDATE dbUserProfile SET Description = ? WHERE UserProfile = ?"),
       {QStringLiteral("Analistas que documentam processos de todas as áreas"), QStringLiteral("Analista de processos")});
  TfrmEditProfile e(&query2);
  e.CreateMode = false;
  e.EditProfileName = QStringLiteral("Analista de processos");
  zorvtest::ShowForTest(e);
  EXPECT_EQ(e.size(), QSize(741, 556));
  EXPECT_EQ(e.focusWidget(), e.edtDescription);
  // Longer than the field's limit of 40 when stored: shown and saved whole.
  EXPECT_EQ(e.edtDescription->text(), QStringLiteral("Analistas que documentam processos de todas as áreas"));
  for (QCheckBox *box : e.findChildren<QCheckBox *>())
    EXPECT_FALSE(box->font().bold()) << box->objectName().toStdString();
  // Content rights are drawn grey while neither 41 nor 42 allows them.
  const auto colour = [&](int right) { return e.Box(right)->palette().color(QPalette::WindowText); };
  EXPECT_EQ(colour(3), QColor(Qt::black));
  e.Box(41)->click();
  EXPECT_EQ(colour(3), QColor(128, 128, 128));
  EXPECT_EQ(colour(41), QColor(Qt::black));
  e.Box(41)->click();
  ExpectGlyphButtons(e, 3);
  ExpectWholeTexts(e, QStringLiteral("profile-editor-change"));

  // Within each group the boxes stand 20 pixels apart, in the designed order.
  const auto y = [&](int right) { return e.Box(right)->mapTo(&e, QPoint(0, 0)).y(); };
  const auto x = [&](int right) { return e.Box(right)->mapTo(&e, QPoint(0, 0)).x(); };
  const QList<QList<int>> groups = {{3, 5, 4, 20, 21, 22, 31, 41}, {6, 8, 7},   {9, 11, 10, 12},
                                    {28, 27},                      {29, 32, 33}, {14, 15, 34, 35},
                                    {17, 18, 19, 26},              {36, 37, 38, 16, 23, 24, 25},
                                    {1, 2, 39},                    {13, 40, 42, 30}};
  for (const QList<int> &g : groups)
    for (int i = 1; i < g.size(); ++i)
      EXPECT_EQ(y(g[i]) - y(g[i - 1]), 20) << g[i - 1] << " -> " << g[i];
  // Rights 23 to 25 stand in under right 16.
  for (int right : {23, 24, 25}) {
    EXPECT_GT(x(right), x(16));
    EXPECT_EQ(x(right), x(23));
  }
  EXPECT_EQ(x(36), x(16));
  // A bevel between the first four exports and the last four.
  auto *bevel = e.findChild<QFrame *>(QStringLiteral("bvlExport"));
  ASSERT_NE(bevel, nullptr);
  const int bevelY = bevel->mapTo(&e, QPoint(0, 0)).y();
  EXPECT_GT(bevelY, y(35));
  EXPECT_LT(bevelY, y(17));
  // Every group lies inside the window.
  for (QGroupBox *g : e.findChildren<QGroupBox *>())
    EXPECT_TRUE(e.rect().contains(QRect(g->mapTo(&e, QPoint(0, 0)), g->size()))) << g->objectName().toStdString();
  e.hide();
  e.CreateMode = true;
  zorvtest::ShowForTest(e);
  EXPECT_EQ(e.focusWidget(), e.edtProfile);
  EXPECT_EQ(TabChain(e, e.edtProfile).value(1), e.edtDescription);
  ExpectWholeTexts(e, QStringLiteral("profile-editor-create"));
}

INSTANTIATE_TEST_SUITE_P(Local, FormsLookTest, testing::Values(Backend::Sqlite), sectest::BackendName);
