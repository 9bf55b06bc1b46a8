// One start of the program in a process of its own, for the start-up
// benchmark, which times it from outside:
//   zorv_startup_driver program ROOT  starts the program on the folders
//     below ROOT as its entry does, signs the benchmark's user in (on a first
//     start the local repository is made and the password set), prints
//     "ready" once the main window is shown and signed in, then closes it;
//   zorv_startup_driver limit ROOT  starts the bare Qt application, opens
//     the local repository file below ROOT, reads the user's stored hash,
//     checks the password against it once (one Argon2id check, as any
//     sign-in must), shows a main window of the same widgets as the
//     program's signed-in one, prints "ready".
//   zorv_startup_driver bare ROOT  the same with an empty main window.
// After "ready" (not timed) the program's start writes its main window's
// widgets, by their Qt class, to ROOT/main-window-widgets.txt; the limit
// builds its window from that list with plain Qt widgets.
// Exit code 0 when the start got there.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../startupsession.h"
#include "formmdi.h"
#include "instanceguard.h"
#include "passwordhash.h"
#include "programforms.h"
#include "repositorysettings.h"

namespace {

void Ready()
{
  QTextStream(stdout) << "ready" << Qt::endl;
}

QString CensusFile(const QString &root) { return root + QStringLiteral("/main-window-widgets.txt"); }

// The nearest Qt class of a widget (ours derive from Qt's).
QString QtClassOf(const QWidget *w)
{
  for (const QMetaObject *m = w->metaObject(); m; m = m->superClass())
    if (m->className()[0] == 'Q')
      return QString::fromLatin1(m->className());
  return QStringLiteral("QWidget");
}

// Parts a Qt widget makes for itself (a tree's scroll bars, a combo box's
// list) and dialogs (windows of their own) are not counted: the limit's
// widgets make their own parts.
bool MadeByQtOrOwnWindow(const QWidget *w, const QWidget *window)
{
  if (w->objectName().startsWith(QLatin1String("qt_")))
    return true;
  for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
    if (qobject_cast<const QDialog *>(p))
      return true;
    if (p != w && (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p) ||
                   qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QTabWidget *>(p)))
      return true;
  }
  return false;
}

// "class all shown" per line, then "items N" for the trees' rows.
void WriteCensus(const QWidget &window, const QString &file)
{
  QMap<QString, QPair<int, int>> counts;
  int items = 0;
  for (QWidget *w : window.findChildren<QWidget *>()) {
    if (MadeByQtOrOwnWindow(w, &window))
      continue;
    auto &c = counts[QtClassOf(w)];
    ++c.first;
    c.second += w->isVisibleTo(&window) ? 1 : 0;
    if (auto *tree = qobject_cast<QTreeWidget *>(w))
      for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++items;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    return;
  QTextStream text(&out);
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    text << it.key() << ' ' << it.value().first << ' ' << it.value().second << '\n';
  text << "items " << items << '\n';
  text.flush();
  out.commit();
}

QWidget *MakeWidget(const QString &cls, QWidget *parent)
{
  const QString caption = QStringLiteral("Comando");
  if (cls == QLatin1String("QToolButton")) {
    auto *b = new QToolButton(parent);
    b->setText(caption);
    return b;
  }
  if (cls == QLatin1String("QPushButton"))
    return new QPushButton(caption, parent);
  if (cls == QLatin1String("QCheckBox"))
    return new QCheckBox(caption, parent);
  if (cls == QLatin1String("QRadioButton"))
    return new QRadioButton(caption, parent);
  if (cls == QLatin1String("QLabel"))
    return new QLabel(caption, parent);
  if (cls == QLatin1String("QLineEdit"))
    return new QLineEdit(caption, parent);
  if (cls == QLatin1String("QComboBox")) {
    auto *c = new QComboBox(parent);
    c->addItem(caption);
    return c;
  }
  if (cls == QLatin1String("QFrame"))
    return new QFrame(parent);
  if (cls == QLatin1String("QTreeWidget") || cls == QLatin1String("QTreeView"))
    return new QTreeWidget(parent);
  if (cls == QLatin1String("QScrollArea"))
    return new QScrollArea(parent);
  if (cls == QLatin1String("QStackedWidget"))
    return new QStackedWidget(parent);
  if (cls == QLatin1String("QTabWidget"))
    return new QTabWidget(parent);
  if (cls == QLatin1String("QSplitter"))
    return new QSplitter(parent);
  if (cls == QLatin1String("QProgressBar"))
    return new QProgressBar(parent);
  if (cls == QLatin1String("QStatusBar"))
    return new QStatusBar(parent);
  return new QWidget(parent);
}

// The window of the same widgets, laid out in rows, the hidden ones hidden,
// the trees holding as many rows as the program's.
bool BuildCensusWindow(QMainWindow &window, const QString &file)
{
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  auto *central = new QWidget(&window);
  window.setCentralWidget(central);
  window.resize(1440, 860);
  QList<QTreeWidget *> trees;
  int items = 0, placed = 0;
  while (!in.atEnd()) {
    const QList<QByteArray> words = in.readLine().trimmed().split(' ');
    if (words.size() == 2 && words[0] == "items") {
      items = words[1].toInt();
      continue;
    }
    if (words.size() != 3)
      return false;
    const QString cls = QString::fromLatin1(words[0]);
    const int all = words[1].toInt(), shown = words[2].toInt();
    for (int i = 0; i < all; ++i, ++placed) {
      QWidget *w = MakeWidget(cls, central);
      w->setGeometry((placed % 36) * 40, (placed / 36) * 24 % 840, 38, 22);
      if (i >= shown)
        w->hide();
      if (auto *tree = qobject_cast<QTreeWidget *>(w))
        trees.append(tree);
    }
  }
  if (placed == 0)
    return false;
  for (int i = 0; i < items && !trees.isEmpty(); ++i)
    new QTreeWidgetItem(trees.first(), {QStringLiteral("Item %1").arg(i)});
  return true;
}

int StartProgram(const QString &root)
{
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  kInstanceGuard instance(root + QStringLiteral("/zorv.lock"));
  if (!instance.Acquire())
    return 3;
  startupsession::AnswerDialogs();
  bool ok = false;
  {
    kProgramForms forms(startupsession::Services(root));
    TfrmMDI &m = forms.Main();
    m.show();
    m.tmrLoginTimer();
    QApplication::processEvents();
    ok = m.isVisible() && m.CurrentUserID == startupsession::kUser;
    if (ok) {
      Ready();
      WriteCensus(m, CensusFile(root));
    }
    m.close();
  }
  startupsession::StopAnswering();
  return ok ? 0 : 4;
}

int OpenRepositoryFile(const QString &root, bool sameWidgets)
{
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  ApplyShellFolders(startupsession::Services(root));
  const QString file = LocalRepositoryFile();
  if (!QFile::exists(file))
    return 5;
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("limit"));
    db.setDatabaseName(file);
    QSqlQuery q(db);
    ok = db.open() && q.prepare(QStringLiteral("SELECT UserPassword FROM dbUser WHERE UserID = ?"));
    q.addBindValue(startupsession::kUser);
    ok = ok && q.exec() && q.next() && PasswordHashVerify(q.value(0).toString(), startupsession::kPassword);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("limit"));
  QMainWindow window;
  if (sameWidgets && !BuildCensusWindow(window, CensusFile(root)))
    return 7;
  window.show();
  QApplication::processEvents();
  ok = ok && window.isVisible();
  if (ok)
    Ready();
  return ok ? 0 : 6;
}

}  // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList words = QCoreApplication::arguments();
  if (words.size() != 3)
    return 2;
  if (words[1] == QLatin1String("program"))
    return StartProgram(words[2]);
  if (words[1] == QLatin1String("limit"))
    return OpenRepositoryFile(words[2], true);
  if (words[1] == QLatin1String("bare"))
    return OpenRepositoryFile(words[2], false);
  return 2;
}
