/*
 * Holds the expected message texts as constants for tests to compare with what the program showed.
 * Leading and trailing spaces, blank lines and the \r\n breaks belong to each text, so an exact
 * comparison fails on a change in spacing alone.
 */
#pragma once
#include <QString>

// The messages of the login and the account editor as the users read them,
// written out here so that a changed text in a form fails a test.
namespace sectest::texts {

// One text covers a wrong user and a wrong password, so it does not tell which of the two was at
// fault.
inline const QString LoginInvalid = QStringLiteral(" SEGURANÇA DO SISTEMA \r\n \r\n Usuário ou Senha \r\n \r\n inválido ");
inline const QString LoginTypeUser =
    QStringLiteral(" SEGURANÇA DO SISTEMA \r\n \r\n Favor digitar \r\n \r\n usuário válido ");
inline const QString LoginTypePassword =
    QStringLiteral(" SEGURANÇA DO SISTEMA \r\n \r\n Favor digitar \r\n \r\n senha válida ");
inline const QString LoginPaused = QStringLiteral(
    " SEGURANÇA DO SISTEMA \r\n \r\n Muitas tentativas inválidas \r\n \r\n Aguarde alguns segundos e tente novamente ");
// Unlike the texts above, this one and the next have no spaces around their lines.
inline const QString LoginNoProfile = QStringLiteral(
    "SEGURANÇA DO SISTEMA\r\n\r\nO perfil de acesso deste usuário não foi encontrado.\r\n\r\n"
    "Por favor procure o administrador do sistema.");
inline const QString LoginDatabaseError = QStringLiteral(
    "SEGURANÇA DO SISTEMA\r\n\r\nNão foi possível verificar o usuário no banco de dados.\r\n\r\n"
    "Por favor tente novamente mais tarde.");

// The minimum of 3 is part of the text here and in the next constant, so a new limit in the form
// means editing both.
inline const QString UserIDLength =
    QStringLiteral("VALIDAÇÃO DE ENTRADA DE DADOS\r\n\r\n\r\nO tamanho mínimo do campo Usuário é 3");
inline const QString FullNameLength =
    QStringLiteral("VALIDAÇÃO DE ENTRADA DE DADOS\r\n\r\n\r\nO tamanho mínimo do campo Nome completo é 3");
inline const QString UserExists =
    QStringLiteral(" CONTA DE USUÁRIO \r\n \r\n Usuário já existente \r\n \r\n Favor tentar outro ");
inline const QString ProfileMissing =
    QStringLiteral("VALIDAÇÃO DE ENTRADA DE DADOS\r\n\r\n\r\nPor favor selecione um Perfil padrão para o usuário");
inline const QString InsertFailed =
    QStringLiteral("Inserção de usuário não foi realizada.\r\n\r\nFavor verificar se nome digitado já está cadastrado.");
inline const QString UpdateFailed = QStringLiteral(
    "Alteração de usuário não foi realizada.\r\n\r\nFavor apagar as visões do usuário antes de alterar seu nome.");
// This text is about granting the Master profile; the next is about changing or deleting an
// account that already has it.
inline const QString MasterGrant = QStringLiteral(
    " CONTA DE USUÁRIO \r\n \r\n Somente a conta administrador padrão \r\n \r\n pode conceder o perfil Master ");
inline const QString MasterAccount = QStringLiteral(
    " CONTA DE USUÁRIO \r\n \r\n Somente a conta administrador padrão \r\n \r\n pode alterar ou apagar \r\n \r\n "
    "uma conta do perfil Master ");
// The plain policy's minimum here is 8 characters.
inline const QString PasswordMinLength =
    QStringLiteral("POLÍTICA DE SEGURANÇA DA INFORMAÇÃO\r\n\r\n\r\nO tamanho mínimo do campo Senha é 8");
// This policy asks for twelve characters, against 8 in the text above. The runs of spaces before
// the line breaks differ from line to line and have to be kept as they are.
inline const QString PasswordNotStrong = QStringLiteral(
    "POLÍTICA DE SEGURANÇA DA INFORMAÇÃO\r\n\r\nA senha fornecida é inválida.\r\n\r\n"
    "Uma senha válida deve conter:      \r\n - Pelo menos doze caracteres        \r\n"
    " - Pelo menos um caracter numérico \r\n - Pelo menos uma letra minúscula    \r\n"
    " - Pelo menos uma letra maíuscula    \r\n - Pelo menos um caracter especial   \r\n");

}  // namespace sectest::texts
