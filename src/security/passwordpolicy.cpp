/*
 * Checks a new password against the plain or the strong rule and shows a warning box when it
 * fails. CheckPasswordPolicy picks the rule; the strong path goes through IsStrongPassword, which
 * adds the box to the silent test in MeetsStrongRule. Callers that must not open a box use
 * MeetsStrongRule.
 */
#include "passwordpolicy.h"

#include "zodov_functions_messages.h"

namespace {
const QString kSpecials = QStringLiteral("!?@#$%&*|[](){}+-=<>_.:,; ");
}

QString kClassPasswordPolicy::TextMinLength()
{
  return QStringLiteral("POLÍTICA DE SEGURANÇA DA INFORMAÇÃO\r\n\r\n\r\nO tamanho mínimo do campo Senha é") +
         u' ' + QString::number(kPasswordPlainMinLength);
}

QString kClassPasswordPolicy::TextNotStrong()
{
  // The twelve is spelled out in this text, so it has to change along with
  // kPasswordStrongMinLength.
  return QStringLiteral("POLÍTICA DE SEGURANÇA DA INFORMAÇÃO\r\n\r\n") +
         QStringLiteral("A senha fornecida é inválida.\r\n\r\n") +
         QStringLiteral("Uma senha válida deve conter:      \r\n") +
         QStringLiteral(" - Pelo menos doze caracteres        \r\n") +
         QStringLiteral(" - Pelo menos um caracter numérico \r\n") +
         QStringLiteral(" - Pelo menos uma letra minúscula    \r\n") +
         QStringLiteral(" - Pelo menos uma letra maíuscula    \r\n") +
         QStringLiteral(" - Pelo menos um caracter especial   \r\n");
}

bool kClassPasswordPolicy::MeetsStrongRule(const QString &password)
{
  if (!HasMinLength(password, kPasswordStrongMinLength))
    return false;
  // Each character may set one flag, and an accented letter such as "é" sets none. "Abcdefghij1"
  // fails on length with 11 characters; with a blank added it has 12 and meets all four
  // conditions.
  bool digit = false, lower = false, upper = false, special = false;
  for (const QChar c : password) {
    const char16_t u = c.unicode();
    digit = digit || (u >= u'0' && u <= u'9');
    lower = lower || (u >= u'a' && u <= u'z');
    upper = upper || (u >= u'A' && u <= u'Z');
    special = special || kSpecials.contains(c);
  }
  return digit && lower && upper && special;
}

bool kClassPasswordPolicy::IsStrongPassword(const QString &password)
{
  if (MeetsStrongRule(password))
    return true;
  MsgShowWarning(TextNotStrong());
  return false;
}

bool kClassPasswordPolicy::CheckPasswordPolicy(const QString &password, bool plainPolicy)
{
  if (!plainPolicy)
    return IsStrongPassword(password);
  if (HasMinLength(password, kPasswordPlainMinLength))
    return true;
  MsgShowWarning(TextMinLength());
  return false;
}
