/*
 * Checks the window, dialog, cursor and font helpers on real Qt widgets. Mouse events are sent
 * straight to the widget, so their effect can be checked on the next line. Cursors are loaded from
 * test resources into a table and read back by index; the tests use different indexes, so a cursor
 * loaded by one cannot satisfy another. Reports of failed loads are checked through the message
 * log.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>

#include "testsupport.h"
#include "zodov_functions_forms.h"

using namespace zorvtest;

namespace {

QString ResourcesDir()
{
  return zorvtest::TestsPath(QStringLiteral("resources"));
}

// Points the program at a resource folder for the length of one test. The destructor goes back to
// the default and not to an earlier folder, so two scopes must not be nested.
class ResourceDirScope {
 public:
  explicit ResourceDirScope(const QString &dir) { SetProgramResourceDir(dir); }
  ~ResourceDirScope() { SetProgramResourceDir(QString()); }
};

// The local position is worked out anew on each call because the window moves between events. A
// move has no button of its own; buttons tells which ones are held down.
void SendMouse(QWidget &w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
  const QPoint local = w.mapFromGlobal(global);
  QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

}  // namespace

TEST(FormHelpers, FormCenterOver)
{
  struct Case { QRect reference; QSize form; QPoint lands; };
  // The form lands at the reference corner plus half the difference in size: 100 + (1000 - 400) /
  // 2 = 400 and 50 + (700 - 300) / 2 = 250. A larger form gives a negative half, so a width of
  // 1101 lands at 100 - 50 = 50.
  const Case cases[] = {
      {QRect(100, 50, 1000, 700), QSize(400, 300), QPoint(400, 250)},
      {QRect(100, 50, 1000, 700), QSize(1200, 300), QPoint(0, 250)},      // wider: left of the reference
      {QRect(100, 50, 1000, 700), QSize(899, 599), QPoint(150, 100)},     // odd difference 101 moves 50
      {QRect(100, 50, 1000, 700), QSize(1101, 801), QPoint(50, 0)},       // -101 halves toward zero
      {QRect(-300, -200, 200, 100), QSize(400, 300), QPoint(-400, -300)}, // not clamped to the screen
  };
  for (const Case &c : cases) {
    QWidget reference, form;
    reference.setGeometry(c.reference);
    form.resize(c.form);
    EXPECT_TRUE(FormCenterOver(&form, &reference));
    EXPECT_EQ(form.pos(), c.lands) << c.form.width();
  }
  QWidget w;
  EXPECT_FALSE(FormCenterOver(nullptr, &w));
  EXPECT_FALSE(FormCenterOver(&w, nullptr));
}

TEST(FormHelpers, FormBringToFront)
{
  QWidget w;
  EXPECT_TRUE(FormBringToFront(&w));
  EXPECT_FALSE(FormBringToFront(nullptr));
}

TEST(FormHelpers, FormStartDragFollowsTheMouseUntilRelease)
{
  QWidget window;
  window.setGeometry(200, 150, 300, 200);
  ShowForTest(window);
  // Read after showing, since the window system may place the window elsewhere than asked.
  const QPoint start = window.pos();

  // Other buttons start nothing.
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    QCursor::setPos(250, 160);
    FormStartDrag(&window, b);
    SendMouse(window, QEvent::MouseMove, QPoint(300, 200), Qt::NoButton);
    EXPECT_EQ(window.pos(), start);
  }

  // The drag counts from the cursor position set here. The first move ends 30 right and 20 below
  // it; the second is measured from the same point and not from the first move, hence 20 and 30.
  QCursor::setPos(250, 160);
  FormStartDrag(&window, Qt::LeftButton);
  SendMouse(window, QEvent::MouseMove, QPoint(280, 180), Qt::LeftButton);
  EXPECT_EQ(window.pos(), start + QPoint(30, 20));
  SendMouse(window, QEvent::MouseMove, QPoint(270, 190), Qt::LeftButton);
  EXPECT_EQ(window.pos(), start + QPoint(20, 30));
  // The release ends the drag, so the later move to 400, 400 changes nothing.
  SendMouse(window, QEvent::MouseButtonRelease, QPoint(270, 190), Qt::NoButton);
  SendMouse(window, QEvent::MouseMove, QPoint(400, 400), Qt::NoButton);
  EXPECT_EQ(window.pos(), start + QPoint(20, 30));
}

TEST(FormHelpers, FileDialogsLoseOnlyTheirSizeGrip)
{
  using Fn = bool (*)(QFileDialog *);
  const Fn fns[] = {OpenDialogDisableSizing, SaveDialogDisableSizing, OpenPictureDialogDisableSizing,
                    SavePictureDialogDisableSizing};
  for (Fn fn : fns) {
    QFileDialog dialog;
    // The options are set away from their defaults so that a lost one would show. The size grip
    // belongs to Qt's own dialog, hence no native one.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly | QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    const auto options = dialog.options();
    EXPECT_TRUE(fn(&dialog));
    EXPECT_TRUE(fn(&dialog));  // twice is harmless
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.options(), options);
    EXPECT_FALSE(fn(nullptr));
  }
}

TEST(FormHelpers, CursorsLoadFromTheProgramResourceFolder)
{
  ResourceDirScope scope(ResourcesDir());
  struct Case { int index; QString file; bool loads; QPoint hotSpot; };
  const Case cases[] = {
      {6, QStringLiteral("curObject.cur"), true, QPoint(5, 7)},
      {7, QStringLiteral("curConnector.cur"), true, QPoint(16, 16)},
      {5, QStringLiteral("curEdit.ani"), true, QPoint(3, 4)},  // the first frame
      {40, QStringLiteral("notACursor.cur"), false, {}},
      {41, QStringLiteral("missing.cur"), false, {}},
      {42, QString(), false, {}},
  };
  const qsizetype shownBefore = MessageLog().size();
  for (const Case &c : cases) {
    EXPECT_EQ(CursorLoadFromFile(c.index, c.file, false), c.loads) << c.file.toStdString();
    const auto cursor = ScreenCursor(c.index);
    // A failed load has to leave its index without a cursor, so the table is checked as well as
    // the result.
    ASSERT_EQ(cursor.has_value(), c.loads) << c.file.toStdString();
    if (cursor) {
      EXPECT_EQ(cursor->hotSpot(), c.hotSpot) << c.file.toStdString();
      EXPECT_EQ(cursor->pixmap().size(), QSize(32, 32)) << c.file.toStdString();
    }
  }
  EXPECT_EQ(MessageLog().size(), shownBefore);  // nothing reported without the flag

  // An animated cursor whose frame cannot be read still gives a cursor.
  EXPECT_TRUE(CursorLoadFromFile(43, QStringLiteral("curBrokenFrame.ani"), false));
  // Unlike notACursor.cur, which fails, this file counts as loaded and gives the arrow shape.
  ASSERT_TRUE(ScreenCursor(43).has_value());
  EXPECT_EQ(ScreenCursor(43)->shape(), Qt::ArrowCursor);

  // An absolute path is taken as it is.
  EXPECT_TRUE(CursorLoadFromFile(44, ResourcesDir() + QStringLiteral("/curObject.cur"), false));
}

TEST(FormHelpers, AFailedCursorKeepsTheTableAndReportsOnRequest)
{
  ResourceDirScope scope(ResourcesDir());
  // Fills the index first, so that the failed load below has a cursor it could damage.
  ASSERT_TRUE(CursorLoadFromFile(8, QStringLiteral("curObject.cur"), false));
  const qsizetype before = MessageLog().size();
  EXPECT_FALSE(CursorLoadFromFile(8, QStringLiteral("missing.cur"), true));
  ASSERT_TRUE(ScreenCursor(8).has_value());
  EXPECT_EQ(ScreenCursor(8)->hotSpot(), QPoint(5, 7));
  // Stops the test here if nothing was logged, because last() needs an entry. The message carries
  // the file name as it was passed, without the folder.
  ASSERT_EQ(MessageLog().size(), before + 1);
  EXPECT_EQ(MessageLog().last().kind, MsgKind::Plain);
  EXPECT_EQ(MessageLog().last().text,
            QStringLiteral(" EXCEÇÃO DE SISTEMA \r\n \r\n Sistema não pôde \r\n \r\n abrir arquivo de cursor "
                           "\r\n \r\n missing.cur"));
}

TEST(FormHelpers, CursorsAreNeverTakenFromTheWorkingFolder)
{
  // The resource folder is empty while the working folder holds a valid cursor of the wanted name,
  // so a lookup relative to the working folder would succeed and be noticed.
  const QString empty = MakeTempDir(QStringLiteral("res"));
  const QString work = MakeTempDir(QStringLiteral("cwd"));
  ASSERT_TRUE(QFile::copy(ResourcesDir() + QStringLiteral("/curObject.cur"), work + QStringLiteral("/curObject.cur")));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work));
  ResourceDirScope scope(empty);
  EXPECT_FALSE(CursorLoadFromFile(50, QStringLiteral("curObject.cur"), false));
  QDir::setCurrent(previous);
  EXPECT_FALSE(ScreenCursor(50).has_value());
}

TEST(FormHelpers, ProgramResourceFolderDefaultsBesideTheProgram)
{
  // An empty name selects the default, the state that ResourceDirScope leaves behind. cleanPath
  // resolves the two dots, so the result has to begin with the parent of the program's own folder.
  SetProgramResourceDir(QString());
  const QString dir = ProgramResourceDir();
  EXPECT_TRUE(dir.startsWith(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."))))
      << dir.toStdString();
}

TEST(FormHelpers, Fonts)
{
  const QStringList installed = QFontDatabase::families();
  ASSERT_FALSE(installed.isEmpty());
  const QString some = installed.first();
  EXPECT_TRUE(FontIsInstalled(some));
  EXPECT_FALSE(FontIsInstalled(QString()));
  // The lookup is case-sensitive, but an installed name without capitals equals its lower-case
  // form and would be found, so the check is skipped for it.
  if (some.toLower() != some) {
    EXPECT_FALSE(FontIsInstalled(some.toLower()));
  }
  EXPECT_FALSE(FontIsInstalled(QStringLiteral("No Such Font Family 123")));

  struct Case { QStringList families; QString pick; };
  // Arial and Tahoma are taken when listed in exactly that case; otherwise the answer is Verdana,
  // even for an empty list that does not contain it.
  const Case cases[] = {
      {{QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}, QStringLiteral("Arial")},
      {{QStringLiteral("Georgia"), QStringLiteral("Tahoma")}, QStringLiteral("Tahoma")},
      {{QStringLiteral("Georgia"), QStringLiteral("Verdana")}, QStringLiteral("Verdana")},
      {{QStringLiteral("arial"), QStringLiteral("DejaVu Sans")}, QStringLiteral("Verdana")},
      {{}, QStringLiteral("Verdana")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FontPickInstalledAmong(c.families), c.pick) << c.families.join(',').toStdString();
  EXPECT_EQ(FontPickInstalled(), FontPickInstalledAmong(installed));
  EXPECT_TRUE(ReturnTrue());
}
