#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QLocale>
#include <QDialog>

#include "programlocale.h"
#include "screencursor.h"
#include "testsupport.h"

namespace zorvtest { void SetSandboxDir(const QString &dir); }

int main(int argc, char **argv)
{
  // Before QApplication: keep every test off the user's folders and screen.
  QTemporaryDir sandbox;
  qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (sandbox.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (sandbox.path() + "/cache").toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  zorvtest::SetSandboxDir(sandbox.path());

  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZORV"));
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  // Tests never depend on the machine's locale.
  QLocale::setDefault(QLocale::c());
  SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

  // No test may block on a modal box: record every box and answer Yes.
  SetMsgAnswerer([](const MsgRequest &r) {
    zorvtest::MessageLog().append(r);
    return r.kind == MsgKind::YesNo ? 1 : 0;
  });

  // Nor on a modal dialog: record it and reject it unseen.
  SetModalRunner([](QDialog &dialog) {
    zorvtest::ModalLog().append(QString::fromLatin1(dialog.metaObject()->className()));
    return int(QDialog::Rejected);
  });

  // Nor may the program's own pointer moves reach the windows: offscreen,
  // each sends a move of its own later, to whatever lies under the point.
  SetCursorMover([](const QPoint &) {});

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
