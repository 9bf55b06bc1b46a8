/*
 * Builds a deletion's list of questions from the kind of target and whether it has children, then
 * asks them in order through MsgAskYesNo. The function only decides: it deletes nothing itself,
 * and the caller may go on only when it returns true.
 */
#include "deleteconfirmations.h"

#include <QList>
#include <QPair>

#include "zodov_functions_messages.h"

bool ConfirmDeletion(kDeleteTarget target, bool hasChildren, const QString &name)
{
  // Each question: its text and its button order (1 puts No first).
  QList<QPair<const char *, int>> questions;
  switch (target) {
  case kDeleteTarget::Project:
    // A project gets its three questions whether or not it has children; hasChildren matters only
    // for groups and models.
    questions = {
        {" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n todo o Projeto \r\n \r\n ", 0},
        {" CONFIRMAÇÃO DUPLA DO SISTEMA  \r\n \r\n A T E N Ç Ã O \r\n \r\n Você realmente deseja APAGAR \r\n \r\n "
         "todo o Projeto \r\n \r\n ",
         1},
        {" CONFIRMAÇÃO TRIPLA DO SISTEMA \r\n \r\n \r\n A T E N Ç Ã O \r\n \r\n \r\n ZORV PODE REALMENTE \r\n \r\n "
         "APAGAR TODO O PROJETO \r\n \r\n \r\n",
         0}};
    break;
  case kDeleteTarget::Group:
    // The children case warns about the branches below and asks again with the buttons swapped (0,
    // then 1), so two quick presses on the same place do not confirm both.
    if (hasChildren)
      questions = {{" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n o Grupo e as "
                    "ramificações de \r\n \r\n ",
                    0},
                   {" CONFIRMAÇÃO DUPLA DO SISTEMA  \r\n \r\n A T E N Ç Ã O \r\n \r\n ZORV PODE REALMENTE APAGAR "
                    "\r\n \r\n o Grupo e as ramificações de \r\n \r\n ",
                    1}};
    else
      questions = {{" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n o Grupo \r\n \r\n ", 0}};
    break;
  case kDeleteTarget::Model:
    if (hasChildren)
      questions = {{" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n o modelo e as "
                    "ramificações de \r\n \r\n ",
                    0},
                   {" CONFIRMAÇÃO DUPLA DO SISTEMA  \r\n \r\n A T E N Ç Ã O \r\n \r\n ZORV PODE REALMENTE "
                    "APAGAR\r\n \r\n o modelo e as ramificações de \r\n \r\n ",
                    1}};
    else
      questions = {{" CONFIRMAÇÃO DO SISTEMA \r\n \r\n Você realmente deseja APAGAR \r\n \r\n o modelo \r\n \r\n ", 0}};
    break;
  }
  // The texts hold accented letters as UTF-8, hence fromUtf8. The name follows the text directly,
  // so each text must end in its own spacing: "... o Grupo", blank lines, the name, then " ?".
  for (const auto &[text, order] : questions)
    if (!MsgAskYesNo(QString::fromUtf8(text) + name + QStringLiteral(" ?"), order))
      return false;
  return true;
}
