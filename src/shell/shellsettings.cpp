/*
 * Reads the maker's addresses from the settings and builds the support or feedback mail link. The
 * address functions each pass one key and its default to Setting, and SupportMailLink joins the
 * mailbox with a subject and a form to fill in.
 */
#include "shellsettings.h"

#include <QUrl>

#include "zodov_functions_settings.h"

namespace {

// An entry that is empty or holds only blanks counts as not set and gives the default; any other
// value comes back trimmed.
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
  const QString subject = feedback ? QStringLiteral("Feedback ZORV") : QStringLiteral("Suporte ZORV");
  const QString request = feedback ? QStringLiteral("Por favor detalhe suas observações relativas ao ZORV")
                                   : QStringLiteral("Por favor especifique suas questões para a equipe de suporte");
  // Part 1, the contact details, is the same for both kinds of mail; only the request line of part
  // 2 follows the flag.
  const QString body = QStringLiteral("1. ") + QStringLiteral("Por favor preencha seus dados para contato") +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   a) ") + QStringLiteral("Nome") +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   b) ") + QStringLiteral("Empresa") +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   c) ") + QStringLiteral("Telefone") +
                 QStringLiteral(":") + QStringLiteral("\r\n\r\n") + QStringLiteral("2. ") + request +
                 QStringLiteral(":") + QStringLiteral("\r\n") + QStringLiteral("   a) ...\r\n") +
                 QStringLiteral("   b) ...\r\n") + QStringLiteral("   c) ...\r\n");
  // Every character but the unreserved ones percent-encoded as UTF-8: blanks
  // "%20", line ends "%0D%0A", accented letters their bytes.
  const auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
  // Subject and body are encoded one by one before joining: encoding the whole link would also
  // turn its own "?", "&" and "=" into percent codes.
  return QStringLiteral("mailto:") + ShellSupportMailbox() + QStringLiteral("?Subject=") + encode(subject) +
         QStringLiteral("&Body=") + encode(body);
}
