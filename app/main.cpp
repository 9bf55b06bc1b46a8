#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZORV"));
  QApplication::setApplicationName(QStringLiteral("ZORV"));
  QApplication::setApplicationVersion(QStringLiteral("4.93"));
  QTextStream(stdout) << "ZORV BPMN++ Rararad " << QApplication::applicationVersion() << '\n';
  return 0;
}
