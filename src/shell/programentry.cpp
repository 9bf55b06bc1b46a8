// The program entry: one instance per user, the application's settings, the
// forms of the creation table and the message loop.
#include "programforms.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTextStream>
#include <QTranslator>

#include "formexportpowerpoint.h"
#include "formexportvisio.h"
#include "formexportword.h"
#include "formmdi.h"
#include "instanceguard.h"
#include "memorypolicy.h"
#include "messageseam.h"
#include "ownedtemporaries.h"
#include "programlocale.h"

bool InstallQtTranslations(const QLocale &locale)
{
  static QPointer<QTranslator> installed;
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return false;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  auto *translator = new QTranslator(app);
  // "qt" names the catalogues of every Qt module that has one.
  if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

int RunZorvProgram(int argc, char **argv)
{
  KeepFreedMemoryForReuse();
  // Without a display there is nothing to show: say so plainly.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    QTextStream(stderr) << "ZORV BPMN++ Rararad: nenhuma tela gráfica disponível (DISPLAY ou WAYLAND_DISPLAY não "
                           "definidos). Inicie o ZORV numa sessão gráfica.\n";
    return 0;
  }
  QApplication app(argc, argv);
  // Qt's own dialogs speak the program's language, whatever the machine's.
  InstallQtTranslations(ProgramLocale());
  // No organisation level: the folders are $XDG_CONFIG_HOME/ZORV and
  // $XDG_DATA_HOME/ZORV.
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  QApplication::setApplicationVersion(QStringLiteral("4.93"));

  kInstanceGuard instance;
  if (!instance.Acquire()) {
    ShowPlainMessage(QStringLiteral("ZORV Rararad for ACCESS already loaded"));
    return 0;
  }
  // Private folders of copies that an ended run of the program left behind.
  RemoveOrphanedTemporaries(QDir::tempPath(), QLatin1String(kCopyTemporaryPrefix));
  // And what killed document exports left beside the documents and in the
  // temporary folder.
  RemoveExportLeftovers({TfrmExportWord::WordKind(), TfrmExportPowerpoint::PowerpointKind(),
                         TfrmExportVisio::VisioKind()});
  QGuiApplication::setApplicationDisplayName(QStringLiteral("ZORV BPMN++ Rararad"));
  app.setProperty("HelpFile", QStringLiteral("ZORV BPMN++ Help.HTML"));
  QStringList words = QCoreApplication::arguments();
  if (!words.isEmpty())
    words.removeFirst();
  kShellServices services;
  // The maintenance switch is the program's own: it never reaches the hint.
  services.MaintenanceTools = TakeMaintenanceSwitch(words);
  app.setProperty("Hint", words.join(QLatin1Char(' ')).trimmed());
  try {
    kProgramForms forms{services};
    forms.Main().show();
    app.exec();
  } catch (const std::exception &e) {
    ShowPlainMessage(QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
