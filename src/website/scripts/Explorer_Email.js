// ZORV Process Explorer: feedback about a model by e-mail, through the
// reader's mail program.

function jsEmail_SendFeedback_Model(pModName, pModType, pModGroup, pModLevel_1, pModLevel_2, pModLevel_3,
                                    pModLevel_4, pModLevel_5, pModLevel_6, pModLevel_7, pModLevel_8, pModLevel_9)
{
  jsEmail_Send(jsEmail_GetMailTo(), jsEmail_GetMailCc(), jsEmail_GetSubject(),
               jsEmail_GetBody(pModName, pModType, pModGroup, pModLevel_1, pModLevel_2, pModLevel_3,
                               pModLevel_4, pModLevel_5, pModLevel_6, pModLevel_7, pModLevel_8, pModLevel_9));
}

// Subject and body are encoded whole, so "&", "#", "?", "=" and "+" in a
// name stay inside the body.
function jsEmail_Send(pMailTo, pMailCc, pSubject, pBody)
{
  var strMail;

  if (pMailTo.length < 3)
    return;

  strMail = "mailto:" + pMailTo;
  if (pSubject != "")
    strMail += "?subject=" + encodeURIComponent(pSubject);
  if (pMailCc.length > 3)
    strMail += "&cc=" + pMailCc;
  if (pBody != "")
    strMail += "&body=" + encodeURIComponent(pBody);

  window.location.href = strMail;
}

function jsEmail_GetMailTo()
{
  return "%FEEDBACK_TO%";
}

function jsEmail_GetMailCc()
{
  return "%FEEDBACK_CC%";
}

function jsEmail_GetSubject()
{
  return "Observações sobre website de processos";
}

function jsEmail_GetBody(pModName, pModType, pModGroup, pModLevel_1, pModLevel_2, pModLevel_3,
                         pModLevel_4, pModLevel_5, pModLevel_6, pModLevel_7, pModLevel_8, pModLevel_9)
{
  var strResult = "";
  strResult += FGetBodyGreetings();
  strResult += FGetBodyModel(pModName, pModType);
  strResult += FGetBodyTree(pModGroup, pModLevel_1, pModLevel_2, pModLevel_3, pModLevel_4, pModLevel_5,
                            pModLevel_6, pModLevel_7, pModLevel_8, pModLevel_9);
  strResult += FGetBodyRemarks();
  strResult += FGetBodyClosing();
  return strResult;
}

function FGetBodyGreetings()
{
  return "Prezada Equipe de Processos" + ":" + "\n\n";
}

function FGetBodyModel(pModName, pModType)
{
  var strResult = "";
  strResult += "Gostaria de comunicar minhas observações sobre o seguinte modelo" + ":" + "\n";
  strResult += "  # " + "Nome do modelo" + ": " + pModName + "." + "\n";
  strResult += "  # " + "Tipo de modelo   " + ": " + pModType + "." + "\n";
  strResult += "\n";
  return strResult;
}

function FGetBodyTree(pModGroup, pModLevel_1, pModLevel_2, pModLevel_3, pModLevel_4, pModLevel_5,
                      pModLevel_6, pModLevel_7, pModLevel_8, pModLevel_9)
{
  var strResult = "";
  strResult += "Para acessar o modelo utilizei o seguinte caminho no Process Explorer" + ":" + "\n";
  strResult += FGetTextGroup(pModGroup);
  strResult += FGetTextModel(pModLevel_1, 1);
  strResult += FGetTextModel(pModLevel_2, 2);
  strResult += FGetTextModel(pModLevel_3, 3);
  strResult += FGetTextModel(pModLevel_4, 4);
  strResult += FGetTextModel(pModLevel_5, 5);
  strResult += FGetTextModel(pModLevel_6, 6);
  strResult += FGetTextModel(pModLevel_7, 7);
  strResult += FGetTextModel(pModLevel_8, 8);
  strResult += FGetTextModel(pModLevel_9, 9);
  strResult += "\n";
  return strResult;
}

function FGetBodyRemarks()
{
  var strResult = "";
  strResult += "Minhas observações sobre o modelo são as seguintes" + ":" + "\n";
  strResult += "  1. [Observação do usuário].\n";
  strResult += "  2. [Observação do usuário].\n";
  strResult += "  3. [Observação do usuário].\n";
  strResult += "  4. [Observação do usuário].\n";
  strResult += "  5. [Observação do usuário].\n";
  strResult += "\n";
  return strResult;
}

function FGetBodyClosing()
{
  var strResult = "";
  strResult += "Agradeço antecipadamente a atenção dispensada a esta comunicação" + "\n";
  strResult += "e aguardo comentários e feedback referentes às minhas observações" + "." + "\n\n";
  strResult += "Atenciosamente" + "," + "\n\n";
  strResult += "[" + "Nome do usuário" + "]";
  return strResult;
}

function FGetTextGroup(pModGroup)
{
  if (pModGroup == null || pModGroup == "")
    return "";
  return "  + " + "Nível" + " 1: " + pModGroup + "." + "\n";
}

// Level k of the path below the group is "Nível" k + 1.
function FGetTextModel(pModName, pModLevel)
{
  if (pModName == null || pModName == "")
    return "";
  return "  + " + "Nível" + " " + (pModLevel + 1) + ": " + pModName + "." + "\n";
}
