// The user's options in the settings file and the start-up database checks.
#include "formmdi.h"

#include <QCheckBox>

#include "firststart.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"

namespace {

// Keeps the user's eight check box options in a settings section of their own and runs the
// start-up checks on the repository. One table pairs each settings key with its check box, and
// both saving and loading walk it, so an option added there is stored and restored alike. The
// checks report through their result and show their own message when they fail: connection and
// query binding first, then reading and writing through qryMain.
struct OptionKey {
  const char *key;
  QCheckBox *TfrmMDI::*box;
};

const OptionKey kOptionKeys[] = {
    {"Edit_Option_01", &TfrmMDI::ckbOptionsSuggestCxn}, {"Edit_Option_02", &TfrmMDI::ckbOptionsSnapConnect},
    {"Edit_Option_03", &TfrmMDI::ckbOptionsSnapChange}, {"Edit_Option_04", &TfrmMDI::ckbUseTemplates},
    {"View_Option_01", &TfrmMDI::ckbViewPageBreaks},    {"View_Option_02", &TfrmMDI::ckbViewFreezedLanes},
    {"View_Option_03", &TfrmMDI::ckbOptionsFTE},        {"View_Option_04", &TfrmMDI::ckbViewFavToolbar},
};

QString Lines(const QStringList &lines)
{
  // Each line ends with a line break; the title and the problem sentence
  // are followed by an empty line; the last line has no break.
  QString text;
  // The callers pass seven and nine lines, so the doubled breaks after indexes 0 and 2 fall before
  // further text. A shorter list could end with a break.
  for (int i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size())
      text += QStringLiteral("\r\n");
    if (i == 0 || i == 2)
      text += QStringLiteral("\r\n");
  }
  return text;
}

}  // namespace

bool TfrmMDI::SaveUserOptions()
{
  // This compares bytes, not numbers: an empty ID and "0" sort before "1" and are refused, while
  // "10" sorts after it and passes.
  if (CurrentUserID.toUtf8() < QByteArray("1"))
    return false;
  try {
    const QString section = QStringLiteral("Options for user ") + CurrentUserID;
    bool ok = true;
    for (const OptionKey &k : kOptionKeys) {
      QCheckBox *box = this->*k.box;
      // The write stands before "&& ok", so a failed key does not stop the later ones from being
      // written. A missing box is stored as "0".
      ok = IniWriteString(section, QLatin1String(k.key), box && box->isChecked() ? QStringLiteral("1")
                                                                                 : QStringLiteral("0")) &&
           ok;
    }
    return ok;
  } catch (...) {
    return false;
  }
}

bool TfrmMDI::LoadUserOptions()
{
  if (CurrentUserID.toUtf8() < QByteArray("1"))
    return false;
  try {
    const QString section = QStringLiteral("Options for user ") + CurrentUserID;
    for (const OptionKey &k : kOptionKeys) {
      QString value;
      QCheckBox *box = this->*k.box;
      // A key that is absent leaves the box as it stands, so defaults set earlier survive. A
      // stored value other than "1" clears it.
      if (box && IniTryReadString(section, QLatin1String(k.key), value))
        box->setChecked(value == QStringLiteral("1"));
    }
    // True means the section was gone through, even if no key was found in it.
    return true;
  } catch (...) {
    return false;
  }
}

bool TfrmMDI::CheckDatabaseRights()
{
  if (!ConnectRepository())
    return false;
  // A new, empty schema on a server becomes a repository once the user says
  // so; otherwise the checks below could never pass.
  if (ZorvDatabase.DatabaseKind != 10 && IsEmptyDatabase(ZorvDatabase)) {
    if (!MsgAskYesNo(QStringLiteral("REPOSITÓRIO ZORV NÃO ENCONTRADO\r\n\r\n") +
                     QStringLiteral("A base de dados conectada está vazia.\r\n\r\n") +
                     QStringLiteral("Deseja criar nela um novo repositório ZORV?")))
      return false;
    QString reason;
    if (!FillNewRepository(ZorvDatabase, qryMethod, this, &reason)) {
      MsgShowError(QStringLiteral("O repositório não pôde ser criado.\r\n\r\n") + reason);
      return false;
    }
  }
  // The queries are bound after a possible creation, so a repository just filled passes the same
  // test as an existing one.
  if (RebindQueries())
    return true;
  ShowPlainMessage(TextInfrastructureError);
  return false;
}

bool TfrmMDI::CheckReadRight()
{
  if (SqlHasProcessDimension(qryMain))
    return true;
  ShowPlainMessage(Lines({QStringLiteral("REQUISITO DO SISTEMA NÃO ATENDIDO"), QStringLiteral("DESCRIÇÃO DO PROBLEMA"),
                          QStringLiteral("O sistema falhou ao tentar ler um registro da base de dados."),
                          QStringLiteral("SOLUÇÃO SUGERIDA"),
                          QStringLiteral("Alterar os direitos de acesso do usuário do ZORV na base de"),
                          QStringLiteral("dados de modo a permitir a execução do comando SELECT."),
                          QStringLiteral("Requisite o suporte do seu DBA para alterar o direito de acesso.")}));
  return false;
}

bool TfrmMDI::CheckWriteRight()
{
  if (SqlSetProcessDimensionDescription(qryMain))
    return true;
  ShowPlainMessage(
      Lines({QStringLiteral("REQUISITO DO SISTEMA NÃO ATENDIDO"), QStringLiteral("DESCRIÇÃO DO PROBLEMA"),
             QStringLiteral("O sistema falhou ao tentar atualizar um registro da base de dados."),
             QStringLiteral("SOLUÇÃO SUGERIDA"),
             QStringLiteral("Verifique se seu usuário do sistema possui direito de escrita no repositório do ZORV."),
             QStringLiteral("Para tanto verifique as permissões do arquivo do repositório e da pasta de dados do ZORV."),
             QStringLiteral("Se o arquivo não pode ser alterado, seu usuário não tem direito de escrita suficiente."),
             QStringLiteral("Verifique com sua área de suporte como configurar seu usuário com os direitos necessários."),
             QStringLiteral("Após obter o direito de escrita inicie o ZORV novamente.")}));
  return false;
}
