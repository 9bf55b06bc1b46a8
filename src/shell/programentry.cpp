// The program entry: one instance per user, the application's settings, the
// forms of the creation table and the message loop.
#include "programforms.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <QTextStream>

#include "formmdi.h"
#include "messageseam.h"

namespace {

// The lock's name never changes between builds.
QString InstanceLockPath()
{
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty())
    dir = QDir::tempPath();
  return dir + QStringLiteral("/ZORV BPMN 4932061.lock");
}

}  // namespace

int RunZorvProgram(int argc, char **argv)
{
  // Without a display there is nothing to show: say so plainly.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    QTextStream(stderr) << "ZORV BPMN++ Rararad: nenhuma tela gráfica disponível (DISPLAY ou WAYLAND_DISPLAY não "
                           "definidos). Inicie o ZORV numa sessão gráfica.\n";
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZORV"));
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  QApplication::setApplicationVersion(QStringLiteral("4.93"));

  QLockFile instance(InstanceLockPath());
  instance.setStaleLockTime(0);
  if (!instance.tryLock(0)) {
    ShowPlainMessage(QStringLiteral("ZORV Rararad for ACCESS already loaded"));
    return 0;
  }
  QGuiApplication::setApplicationDisplayName(QStringLiteral("ZORV BPMN++ Rararad"));
  app.setProperty("HelpFile", QStringLiteral("ZORV BPMN++ Help.HTML"));
  QStringList words = QCoreApplication::arguments();
  if (!words.isEmpty())
    words.removeFirst();
  app.setProperty("Hint", words.join(QLatin1Char(' ')).trimmed());
  try {
    kProgramForms forms{kShellServices{}};
    forms.Main().show();
    app.exec();
  } catch (const std::exception &e) {
    ShowPlainMessage(QString::fromLocal8Bit(e.what()));
  }
  instance.unlock();
  return 0;
}
