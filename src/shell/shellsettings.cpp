#include "shellsettings.h"

#include "zodov_functions_settings.h"

namespace {

QString Setting(const char *key, const char *fallback)
{
  const QString value = IniReadString(QStringLiteral("Support"), QLatin1String(key)).trimmed();
  return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

}  // namespace

QString ShellDownloadBaseAddress() { return Setting("DownloadAddress", "https://www.zorv.com.br/download"); }
QString ShellReleaseNotesBaseAddress() { return Setting("ReleaseNotesAddress", "https://www.zorv.com.br/download"); }
QString ShellSupportMailbox() { return Setting("SupportMailbox", "suporte@zorv.com.br"); }
QString ShellWebsiteAddress() { return Setting("Website", "www.zorv.com.br"); }
QString ShellContactMail() { return Setting("ContactMail", "contato@zorv.com.br"); }

QString SupportMailLink(bool feedback)
{
  QString subject = feedback ? QStringLiteral("Feedback ZORV") : QStringLiteral("Suporte ZORV");
  const QString request = feedback ? QStringLiteral("Por favor detalhe suas observações relativas ao ZORV")
                                   : QStringLiteral("Por favor especifique suas questões para a equipe de suporte");
  QString body = QStringLiteral("1. ") + QStringLiteral("Por favor preencha seus dados para contato") +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   a) ") + QStringLiteral("Nome") +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   b) ") + QStringLiteral("Empresa") +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   c) ") + QStringLiteral("Telefone") +
                 QStringLiteral(":") + QStringLiteral("\r\n\r\n") + QStringLiteral("2. ") + request +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   a) ...\r\n") +
                 QStringLiteral("   b) ...\r\n") + QStringLiteral("   c) ...\r\n");
  subject.replace(QLatin1Char(' '), QStringLiteral("%20"));
  body.replace(QLatin1Char(' '), QStringLiteral("%20"));
  body.replace(QStringLiteral("\r\n"), QStringLiteral("%0D"));
  return QStringLiteral("mailto:") + ShellSupportMailbox() + QStringLiteral("?Subject=") + subject +
         QStringLiteral("&Body=") + body;
}
