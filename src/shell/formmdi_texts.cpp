// The Portuguese texts of the main window: messages, explorer and palette,
// the ribbon's titles, groups and commands.
#include "formmdi.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include "ribbonwidgets.h"
#include "zodov_functions_convert.h"

// Gives the main window its Portuguese wording in three passes: message strings stored in members,
// explorer and status bar captions, and the ribbon. The last two write straight into actions,
// labels and buttons, so those objects must exist before they run. In both of them the action is
// the source of wording: its caption is set first, and hints, check boxes and favourite buttons
// then copy from it. That makes the order of the blocks matter, since a copy taken too early would
// pick up the old text. The ribbon pass ends with the layout calls, once captions and button
// widths are settled.
void TfrmMDI::LoadMessageTexts()
{
  // QStringLiteral builds its UTF-16 data at compile time, so the accented letters below survive
  // only while this file is saved and compiled as UTF-8.
  TextCreateObject = QStringLiteral("Criar novo objeto");
  TextTypeBarred = QStringLiteral("REGRAS INTERNAS DO SISTEMA\r\n\r\nNovos objetos deste tipo não podem ser criados neste modelo.");
  // Starts with two blank-line breaks because it is worded as a continuation: it can follow
  // another text directly without the caller adding a separator.
  TextExistingObjectHint =
      QStringLiteral("\r\n\r\nUtilize o botão direito do mouse sobre a barra de objetos\r\n\r\npara selecionar da lista "
                     "um objeto já existente no projeto\r\n\r\npara posterior criação de nova ocorrência no modelo.");
  // The sentence ends at "atalho" with no full stop and no shortcut named, which leaves it open
  // for the key to be added after it. Keep that ending when rewording.
  TextShortcutUsage = QStringLiteral("Para utilizar corretamente esta funcionalidade:\r\n\r\na) Posicione o cursor na "
                                     "posição desejada no modelo\r\n\r\nb) Acione a funcionalidade utilizando o atalho");
  // The same wording is repeated as the captions of actModelOneDelete and actModelDeleteSublevel
  // in LoadExplorerTexts. Nothing links the two places, so a change here has to be made there as
  // well to keep them alike.
  TextDeleteModel = QStringLiteral("Apagar modelo");
  TextDeleteModelSublevels = QStringLiteral("Apagar modelo com subníveis");
  // Must be assigned before TextCloseQuestion, which joins it in by value. Placed after that line,
  // the question would be built with whatever the title held before, and a later change to the
  // title does not reach the finished question. The trailing line breaks separate heading and
  // question.
  TextConfirmTitle = QStringLiteral("CONFIRMAÇÃO DO SISTEMA\r\n\r\n\r\n");
  TextCloseQuestion = TextConfirmTitle + QStringLiteral("Você realmente deseja fechar o aplicativo ZORV?");
  TextLevelProject = QStringLiteral("Projeto");
  TextLevelGroup = QStringLiteral("Grupo");
  TextLevelModel = QStringLiteral("Modelo");
  // This text and the logout one stop after "usuário", so a user name can follow. There is no
  // trailing space, which means that whoever appends the name has to supply one.
  TextLogin = QStringLiteral("Login no sistema: usuário");
  TextLogout = QStringLiteral("Logout no sistema: usuário");
  TextProjectCreatedEmpty = QStringLiteral("Projeto criado (Template Vazio)");
  TextProjectCreatedGroups = QStringLiteral("Projeto criado (Template Grupos)");
  TextProjectCreatedDimensions = QStringLiteral("Projeto criado (Template Dimensões)");
  // Two help texts cover the three creation messages above: this one for the empty project, which
  // asks the user to rename the group and add first-level models, and the next one for projects
  // whose groups, models and objects were generated from a template.
  TextNewEmptyProjectHelp =
      QStringLiteral("COMO UTILIZAR O NOVO PROJETO\r\n\r\n\r\n Editar o nome do grupo conforme o escopo do seu "
                     "trabalho\r\n\r\n e criar no grupo os modelos de primeiro nível das dimensões");
  TextNewTemplateProjectHelp =
      QStringLiteral("COMO UTILIZAR O NOVO PROJETO\r\n\r\n\r\n Editar os grupos, modelos e objetos gerados "
                     "automaticamente\r\n\r\n e realizar os ajustes de acordo com suas necessidades");
  TextProjectRenamed = QStringLiteral("Projeto renomeado");
  TextProjectDeleted = QStringLiteral("Projeto apagado");
  TextProjectReorganized = QStringLiteral("Projeto reorganizado");
  TextProjectDefragmented = QStringLiteral("Projeto desfragmentado");
  TextProjectConsulted = QStringLiteral("Projeto consultado");
  TextGroupCreated = QStringLiteral("Grupo criado");
  TextGroupRenamed = QStringLiteral("Grupo renomeado");
  TextGroupDeleted = QStringLiteral("Grupo apagado");
  TextModelCreated = QStringLiteral("Modelo criado");
  TextModelRenamed = QStringLiteral("Modelo renomeado");
  TextModelDeleted = QStringLiteral("Modelo apagado");
  TextModelLoading = QStringLiteral("Lendo dados do modelo");
  // Portuguese needs separate forms for none, one and many. The first two are complete sentences,
  // while TextObjects has no number and begins in lower case, so the count goes in front with a
  // space: 7 gives "7 objetos neste modelo". The selection texts further down follow the same
  // pattern, for example "3 selecionados".
  TextNoObjects = QStringLiteral("Nenhum objeto neste modelo");
  TextOneObject = QStringLiteral("1 objeto neste modelo");
  TextObjects = QStringLiteral("objetos neste modelo");
  TextExplorerVisible = QStringLiteral("Process Explorer está visível");
  TextExplorerHidden = QStringLiteral("Process Explorer foi oculto");
  TextBadModelId = QStringLiteral("ID de Modelo inválido");
  TextZoomMissing = QStringLiteral("Fator de zoom não disponível");
  TextNothingSelected = QStringLiteral("Nada selecionado");
  TextOneSelected = QStringLiteral("1 selecionado");
  TextSelected = QStringLiteral("selecionados");
  // Worded for the case where an occurrence of an existing object is asked for but the project has
  // no object of that type. It sends the user to the left button, which creates a new object,
  // whereas TextExistingObjectHint describes the right button, which picks an existing one.
  TextNoObjectOfType =
      QStringLiteral("Sistema não encontrou nenhum objeto deste tipo no projeto.\r\n\r\nAntes de criar ocorrência de "
                     "objeto existente, por favor \r\n\r\ncrie pelo menos um objeto com o botão esquerdo.");
  // The pieces form one message with three headed sections: problem, description and solution.
  // Each piece carries its own line breaks, and the sections are parted by an empty line, so
  // moving or dropping a piece also moves the spacing that follows it.
  TextInfrastructureError =
      QStringLiteral("PROBLEMA\r\nErro de infraestrutura ao tentar iniciar o software ZORV.\r\n\r\n") +
      QStringLiteral("DESCRIÇÃO\r\nNão é possível ler informações da base de dados.\r\n\r\n") +
      QStringLiteral("SOLUÇÃO\r\nPor favor verifique se houve alterações:\r\n") +
      QStringLiteral(" 1. Na rede que liga o cliente ao servidor de banco de dados.\r\n") +
      QStringLiteral(" 2. No servidor no qual a base de dados ZORV está instalada.\r\n") +
      QStringLiteral(" 3. Nos direitos de acesso do usuário na base de dados ZORV.");
  TextReportOne = QStringLiteral("Relatório");
  TextReportCustom = QStringLiteral("Relatórios customizados");
  TextReportWordCustom = QStringLiteral("Relatórios Word customizados");
}

// Sets captions first and derives the hints from them afterwards, so a new action needs an entry
// in the caption table and, if its hint should equal its caption, one in hintFromCaption too.
// Running it again simply writes the same texts once more.
void TfrmMDI::LoadExplorerTexts()
{
  // Joins two UTF-8 pieces with a line feed to make a two-line button caption: "Editor" and "(1)"
  // become "Editor" above "(1)". Both halves are decoded with fromUtf8 because they arrive as
  // plain char pointers.
  const auto two = [](const char *a, const char *b) -> QString { return QString::fromUtf8(a) + QLatin1Char('\n') + QString::fromUtf8(b); };
  btnModeEdit->setText(two("Editor", "(1)"));
  btnModeConnector->setText(two("Relacionamento", "(2)"));
  // The table copies the action pointers at the moment of the call and the loop below dereferences
  // them without a test, so each of these actions has to be created beforehand. Captions are
  // narrow strings here, hence the fromUtf8 when they are applied.
  const struct {
    QAction *action;
    const char *caption;
  } captions[] = {{actExplorerWidthIncrease, "Ampliar Process Explorer"},
                  {actExplorerWidthDecrease, "Reduzir Process Explorer"},
                  {actGroupCreate, "Criar grupo no projeto"},
                  {actModelOneCreate, "Criar modelo de primeiro nível no grupo"},
                  {actProjectReorganize, "Reorganizar projeto"},
                  {actProjectDefrag, "Desfragmentar projeto"},
                  {actProjectStatistics, "Consultar estatísticas do projeto"},
                  {actExplorerDelete, "Genérico delete"},
                  {actProjectRename, "Renomear projeto"},
                  {actProjectDelete, "Apagar projeto e todo seu conteúdo"},
                  {actGroupRename, "Renomear grupo"},
                  {actGroupDelete, "Apagar grupo e todo seu conteúdo"},
                  {actModelOneRename, "Renomear modelo"},
                  {actModelClose, "Fechar modelo"},
                  {actModelOneDelete, "Apagar modelo"},
                  {actModelDeleteSublevel, "Apagar modelo com subníveis"}};
  for (const auto &c : captions)
    c.action->setText(QString::fromUtf8(c.caption));
  // This hint explains the effect, deleting objects that have no occurrence, which the caption
  // "Reorganizar projeto" does not say. The action is therefore left out of hintFromCaption;
  // adding it there would overwrite this sentence with the caption.
  actProjectReorganize->setToolTip(QStringLiteral("Apagar objetos sem ocorrência no projeto"));
  pnlMethodWait->setText(QStringLiteral("Por favor aguarde ..."));
  // Lists the actions whose tooltip and status tip simply repeat the caption. Besides
  // actProjectReorganize, actProjectDefrag is also absent; without a tooltip of its own, a QAction
  // falls back to its text. The snap actions are included although their captions are only set
  // just below.
  const QList<QAction *> hintFromCaption = {
      actExplorerWidthIncrease, actExplorerWidthDecrease, actGroupCreate,     actModelOneCreate, actProjectStatistics,
      actModelClose,            actProjectRename,         actGroupRename,     actModelOneRename, actExplorerDelete,
      actProjectDelete,         actGroupDelete,           actModelOneDelete,  actModelDeleteSublevel,
      actOptionsSnapTiny,       actOptionsSnapSmall,      actOptionsSnapAverage, actOptionsSnapLarge,
      actOptionsSnapBig};
  const QList<QAction *> snaps = {actOptionsSnapTiny, actOptionsSnapSmall, actOptionsSnapAverage, actOptionsSnapLarge,
                                  actOptionsSnapBig};
  // The number comes from the position in the list, so the order of snaps is part of the wording:
  // actOptionsSnapTiny at index 0 becomes "Snap size 1" and actOptionsSnapBig at index 4 becomes
  // "Snap size 5". This has to stay ahead of the hint loop, which would otherwise copy the
  // previous captions.
  for (int i = 0; i < snaps.size(); ++i)
    snaps[i]->setText(QStringLiteral("Snap size %1").arg(i + 1));
  for (QAction *a : hintFromCaption) {
    a->setToolTip(a->text());
    // The status tip is set explicitly because Qt, unlike with the tooltip, does not fall back to
    // the action's text for it.
    a->setStatusTip(a->text());
  }
  // Panels 1 to 3 are addressed by fixed index, so the status bar must already hold at least four
  // panels. Panel 0 is not touched here, and panel 3 is emptied so that no earlier text stays in
  // it.
  StatusPanels[1]->setText(QStringLiteral("Versão") + QStringLiteral(" ") + VersionGetText(true));
  StatusPanels[2]->setText(QStringLiteral("Português BR"));
  StatusPanels[3]->clear();
}

// Works from tables to actions and then from actions to the widgets that mirror them. The check
// box and favourite loops read captions and tooltips back, so they must stay below both action
// tables, and the layout calls at the end must stay below everything that changes text or width.
void TfrmMDI::LoadMenuTexts()
{
  // The position in this array decides which tab gets which title, so it has to follow the order
  // of MenuTitlePanels. The loop stops at the shorter of the two: with seven panels the last two
  // titles go unused, and a tenth panel would keep the text it had.
  const char *titles[9] = {"Arquivo", "Editar", "Formatar", "Visualizar", "Analisar",
                           "Importar", "Exportar", "Segurança", "Suporte"};
  for (int i = 0; i < MenuTitlePanels.size() && i < 9; ++i)
    MenuTitlePanels[i]->setText(QString::fromUtf8(titles[i]));

  // Panel captions are tied to their labels by object name rather than by pointer. The first
  // column must match the label's objectName exactly, including case, so renaming a label means
  // changing its entry here.
  const struct {
    const char *label;
    const char *text;
  } labels[] = {{"lblMenuFile_10", "Criar projeto"},
                {"lblMenuFile_20", "Backup de projeto"},
                {"lblMenuFile_30", "Modelo atual"},
                {"lblMenuFile_40", "Programa"},
                {"lblMenuEdit_10", "Localizar"},
                {"lblMenuEdit_40", "Ação com seleção"},
                {"lblMenuEdit_50", "Colar"},
                {"lblMenuEdit_60", "Espaçar"},
                {"lblMenuEdit_70", "Consolidar"},
                {"lblMenuEdit_80", "Evento para auto-posicionamento"},
                {"lblMenuEdit_90", "Templates de modelos"},
                {"lblMenuAdjust_10", "Alinhar objetos"},
                {"lblMenuAdjust_20", "Espaçar objetos"},
                {"lblMenuAdjust_30", "Dockpoints"},
                {"lblMenuAdjust_40", "Ajustar lanes"},
                {"lblMenuAdjust_50", "Copiar formato"},
                {"lblMenuAdjust_60", "Colar formato"},
                {"lblMenuView_10", "Process Explorer"},
                {"lblMenuView_20", "Cor principal da interface"},
                {"lblMenuView_40", "Opções de exibição"},
                {"lblMenuView_50", "Toolbar com favoritos"},
                {"lblMenuAnalyse_10", "Semântica"},
                {"lblMenuAnalyse_20", "Relatórios"},
                {"lblMenuAnalyse_30", "Custos e tempos"},
                {"lblMenuAnalyse_40", "Simulação de caminhos"},
                {"lblMenuImport_11", "Projeto"},
                {"lblMenuImport_10", "Modelo"},
                {"lblMenuExport_10", "Modelo"},
                {"lblMenuExport_20", "Modelo, Grupo ou Projeto"},
                {"lblMenuSecurity_10", "Senha"},
                {"lblMenuSecurity_20", "Segurança da informação"},
                {"lblMenuSecurity_30", "Metodologia"},
                {"lblMenuSupport_10", "Sobre"},
                {"lblMenuSupport_20", "Recursos"},
                {"lblMenuSupport_30", "Fale conosco"}};
  // findChild searches all levels below pagSubmenu and returns null when no QLabel has that name;
  // such an entry is skipped without a message. UpdateFormatPasteCaption comes after the loop so
  // that a caption it sets is not replaced by the general one from the table.
  for (const auto &l : labels)
    if (auto *label = pagSubmenu->findChild<QLabel *>(QLatin1String(l.label)))
      label->setText(QString::fromUtf8(l.text));
  // The format painter's source names the paste panel.
  UpdateFormatPasteCaption();

  // Large buttons: a word, its object, and a sentence as hint.
  const struct {
    // An empty second word marks a command with a one-line caption. It must be written as "" and
    // not left out, because the fields are filled by position and the hint would otherwise slide
    // into its place.
    QAction *action;
    const char *first, *second, *hint;
  } twoLine[] = {
      {actProjectCreate_Empty, "Projeto", "vazio", "Criar projeto vazio"},
      {actProjectCreate_Dimensions, "Projeto", "dimensões", "Criar projeto com template de dimensões"},
      {actProjectCreate_Groups, "Projeto", "grupos", "Criar projeto com template de grupos"},
      {actBackupCreate, "Criar", "backup", "Criar backup do projeto"},
      {actBackupRestore, "Restaurar", "backup", "Restaurar projeto de um backup"},
      {actModelSave, "Salvar", "modelo", "Salvar o modelo aberto"},
      {actMzorvUnlockModel, "Desbloquear", "modelo", "Desbloquear e reabrir o modelo atual"},
      {actFileExit, "Encerrar", "", "Encerrar ZORV"},
      {actEditFind, "Localizar", "objeto", "Localizar objetos no projeto"},
      {actEditUndo, "Desfazer", "edição", "Desfazer a última edição do modelo"},
      {actEditRedo, "Refazer", "edição", "Refazer a edição desfeita"},
      {actEditSelectAll, "Selecionar", "tudo", "Selecionar todos os objetos e relacionamentos"},
      {actEditSelectAllCxn, "Selecionar", "relações", "Selecionar todos os relacionamentos"},
      {actEditSelectInvert, "Inverter", "seleção", "Inverter a seleção do modelo"},
      {actEditCopy, "Copiar", "seleção", "Copiar os objetos selecionados"},
      {actEditClear, "Apagar", "seleção", "Apagar os elementos selecionados"},
      {actObjConsolidate, "Consolidar", "objetos", "Consolidar objetos selecionados de mesmo nome"},
      {actObjFormatResetDockpoints, "Centralizar", "dockpoints", "Centralizar os dockpoints dos relacionamentos"},
      {actFormatHorzLanes, "Lanes", "horizontais", "Ajustar lanes horizontais"},
      {actFormatVertLanes, "Lanes", "verticais", "Ajustar lanes verticais"},
      {actObjFormatCopy, "Copiar", "formato", "Copiar o formato do objeto selecionado"},
      {actFormatCopy_Standard, "Formato", "padrão", "Usar o formato padrão do tipo de objeto"},
      {actFormatPaste_All, "Colar", "tudo", "Colar todo o formato copiado"},
      {actFormatPaste_Size, "Colar", "tamanho", "Colar o tamanho copiado"},
      {actFormatPaste_Color, "Colar", "cor", "Colar a cor copiada"},
      {actFormatPaste_Border, "Colar", "borda", "Colar a borda copiada"},
      {actFormatPaste_Font, "Colar", "fonte", "Colar a fonte copiada"},
      {actExplorerShowHide, "Mostrar", "ocultar", "Mostrar ou ocultar o Process Explorer"},
      {actFileRefresh, "Atualizar", "explorer", "Atualizar o Process Explorer"},
      {actExplorerLevelPrevious, "Voltar", "modelo", "Voltar ao modelo anterior"},
      {actExplorerLevelNext, "Avançar", "modelo", "Avançar ao modelo seguinte"},
      {actExplorerLevelMacro, "Nível", "macro", "Ir ao modelo de primeiro nível"},
      {actExplorerLevelUp, "Nível", "acima", "Ir ao nível acima"},
      {actExplorerLevelDown, "Nível", "abaixo", "Ir ao nível abaixo"},
      {actViewZoomOut, "Reduzir", "zoom", "Reduzir o zoom"},
      {actViewZoomReset, "Zoom", "padrão", "Voltar ao zoom padrão"},
      {actViewZoomIn, "Ampliar", "zoom", "Ampliar o zoom"},
      {actReportSemantic, "Análise", "semântica", "Analisar a semântica do modelo"},
      {actReportProcess, "Relatório", "processos", "Relatórios de processos"},
      {actReportFad, "Relatório", "FADs", "Relatório de FADs"},
      {actReportRaci, "Relatório", "RACI", "Relatório RACI"},
      {actImportProjExcel, "Projeto", "Excel", "Importar projeto de planilha Excel"},
      {actImportExcel, "Modelo", "Excel", "Importar modelo de planilha Excel"},
      {actImportVisio, "Modelo", "Visio", "Importar modelo do Visio"},
      {actImportXPDL, "Modelo", "XPDL", "Importar modelo BPMN de arquivo .XPDL"},
      {actImportBPMN, "Modelo", "BPMN", "Importar modelo BPMN de arquivo .BPMN"},
      {actExportPrinter, "Imprimir", "modelo", "Imprimir o modelo"},
      {actExportClipboard, "Copiar", "imagem", "Copiar imagem do modelo para a memória"},
      {actExportImage, "Salvar", "imagem", "Salvar imagem do modelo em arquivo"},
      {actExportXpdl, "Exportar", "XPDL", "Exportar modelo BPMN para arquivo .XPDL"},
      {actExportWebsite, "Exportar", "website", "Exportar para website"},
      {actExportPowerpoint, "Exportar", "PowerPoint", "Exportar para PowerPoint"},
      {actExportWord, "Exportar", "Word", "Exportar para Word"},
      {actExportVisio, "Exportar", "Visio", "Exportar para Visio"},
      {actExportAris, "Exportar", "ARIS", "Exportar para ARIS"},
      {actExportCustomWord_PDD, "PDD", "Trevan", "Criar documento de definição de processo"},
      {actExportCustomWord_GAP, "GAP", "Trevan", "Criar documento de GAP funcional"},
      {actExportCustomWord_Marivel, "PDD", "Marivel", "Criar especificação de processo Marivel"},
      {actExportCustomWord_Oxbel, "Procedimento", "Oxbel", "Criar manual de processos Oxbel"},
      {actExportCustomWord_Kvarn, "Procedimento", "Kvarn", "Criar manual de procedimentos Kvarn"},
      {actPasswordChange, "Alterar", "senha", "Alterar a senha do usuário"},
      {actSecurityProfiles, "Perfis de", "usuários", "Administrar perfis de usuários"},
      {actSecurityUsers, "Contas de", "usuários", "Administrar contas de usuários"},
      {actSecurityViews, "Visões de", "usuários", "Administrar visões de usuários"},
      {actMzorvMethodology, "Editar", "metodologia", "Editar a metodologia"},
      {actSupportHelpAbout, "Sobre o", "ZORV", "Informações sobre o ZORV"},
      {actSupportHelpIndex, "Ajuda", "online", "Abrir a ajuda do ZORV"},
      {actSupportTraining, "Material de", "treinamento", "Abrir o material de treinamento"},
      {actSupportFeedback, "Enviar", "feedback", "Enviar feedback para a equipe ZORV"},
      {actSupportSupport, "Pedir", "suporte", "Pedir suporte à equipe ZORV"},
  };
  for (const auto &t : twoLine) {
    const QString second = QString::fromUtf8(t.second);
    // The second word selects the helper. actModelSave has "Salvar" and "modelo" and takes the
    // two-line path with its hint; actFileExit has "Encerrar" and "", so it goes through
    // SetActionTexts with "Encerrar" and "Encerrar ZORV", which avoids a caption with an empty
    // second line.
    if (second.isEmpty())
      SetActionTexts(t.action, QString::fromUtf8(t.first), QString::fromUtf8(t.hint));
    else
      SetActionTwoLineTexts(t.action, QString::fromUtf8(t.first), second, QString::fromUtf8(t.hint));
  }

  // Commands whose caption is a single string, so no choice of helper is needed. Some captions are
  // phrased to be read under their panel title, such as "Ao criar relacionamento". Hints may
  // contain line breaks, as the paste modes do to list one effect per line.
  const struct {
    QAction *action;
    const char *caption, *hint;
  } oneLine[] = {
      {actPaste_Image, "Colar", "Colar a cópia no modelo"},
      {actPaste_Submenu, "Opções ao colar", "Escolher como colar"},
      {actEditPasteStructure, "Colar estrutura", "Cria objetos, \r\nCria ocorrências, \r\nPropriedades em branco \r\n"},
      {actEditPasteDefinition, "Colar definição",
       "Cria objetos, \r\nCria ocorrências, \r\nCópia das propriedades \r\n"},
      {actEditPasteOccurrence, "Colar ocorrência",
       "Fazer referência a objetos existentes, \r\nCria ocorrência dos objetos existentes \r\n"},
      {actEditPasteVask, "Colar Vask",
       "Objetos com unicidade de nome: Colar ocorrência, \r\nObjetos sem unicidade de nome: Colar definição "
       "\r\n(Opção recomendada para a maioria dos casos)\r\n"},
      {actEditPasteWithFad, "Colar Vask + FADs",
       "Colar Vask para os objetos copiados, \r\nReproduz FADs dos objetos copiados, \r\nColar Vask para os "
       "objetos dos FADs \r\n"},
      {actEditPasteConvert, "Colar conversão",
       "Converter objetos de um modelo EPC para BPMN ou \r\nConverter objetos de um modelo BPMN para EPC \r\n"},
      {actSpacing_Image, "Espaçar", "Espaçar objetos"},
      {actSpacing_Submenu, "Opções ao espaçar", "Escolher o espaçamento"},
      {actSpacing_One, "Espaçamento 1", "Espaçamento mínimo"},
      {actSpacing_Two, "Espaçamento 2", "Espaçamento pequeno"},
      {actSpacing_Three, "Espaçamento 3", "Espaçamento médio"},
      {actSpacing_Four, "Espaçamento 4", "Espaçamento grande"},
      {actSpacing_Five, "Espaçamento 5", "Espaçamento máximo"},
      {actOptionsSuggestCxn, "Ao criar objeto próximo", "Criar objeto conectado ao lado da seleção"},
      {actOptionsSnapConnect, "Ao criar relacionamento", "Ajustar ao criar relacionamento"},
      {actOptionsSnapChange, "Ao alterar relacionamento", "Ajustar ao alterar relacionamento"},
      {actOptionsUseTemplates, "Usar templates", "Novos modelos copiam o template do seu tipo"},
      {actToolsAlignLeft, "Esquerda", "Alinhar à esquerda"},
      {actToolsAlignCenter, "Centro", "Alinhar ao centro"},
      {actToolsAlignRight, "Direita", "Alinhar à direita"},
      {actToolsAlignTop, "Topo", "Alinhar ao topo"},
      {actToolsAlignMiddle, "Meio", "Alinhar ao meio"},
      {actToolsAlignBottom, "Base", "Alinhar à base"},
      {actToolsSpaceHorizontally, "Espaçar horizontal", "Espaçar horizontalmente"},
      {actToolsSpaceVertically, "Espaçar vertical", "Espaçar verticalmente"},
      {actToolsDistributeHorizontally, "Distribuir horizontal", "Distribuir horizontalmente"},
      {actToolsDistributeVertically, "Distribuir vertical", "Distribuir verticalmente"},
      {actInsertSpaceHorizontal, "Abrir espaço horizontal", "Abrir espaço horizontal no cursor"},
      {actInsertSpaceVertical, "Abrir espaço vertical", "Abrir espaço vertical no cursor"},
      {actViewPageBreaks, "Quebras de página", "Exibir quebras de página"},
      {actViewFreezedLanes, "Lanes congeladas", "Exibir lanes congeladas"},
      {actOptionsFTE, "Dados de FTE", "Exibir dados de FTE"},
      // Commands reached from menus and popups rather than the ribbon.
      {actEditSelectAllObj, "Selecionar objetos", "Selecionar todos os objetos"},
      {actEditSelectNone, "Limpar seleção", "Desfazer a seleção do modelo"},
      {actAdjustObjectOverlap, "Desfazer sobreposição", "Afastar objetos sobrepostos"},
      {actAdjustFlipHorizontal, "Espelhar horizontal", "Espelhar a seleção horizontalmente"},
      {actAdjustFlipVertical, "Espelhar vertical", "Espelhar a seleção verticalmente"},
      {actAdjustFlipAll, "Espelhar tudo", "Espelhar a seleção nos dois sentidos"},
      {actAdjustCxnTemplate, "Relacionamentos padrão", "Ajustar relacionamentos ao padrão"},
      {actSuggestHorizontal, "Sugerir horizontal", "Sugerir continuação horizontal"},
      {actSuggestVertical, "Sugerir vertical", "Sugerir continuação vertical"},
      {actAnalyseCostsAll, "Custos do modelo", "Analisar custos do modelo"},
      {actAnalyseCostsSelected, "Custos da seleção", "Analisar custos da seleção"},
      {actAnalyseTimesAll, "Tempos do modelo", "Analisar tempos do modelo"},
      {actAnalyseTimesSelected, "Tempos da seleção", "Analisar tempos da seleção"},
      {actSimulateCostsAll, "Simular custos", "Simular custos do modelo"},
      {actSimulateCostsSelected, "Simular custos da seleção", "Simular custos da seleção"},
      {actSimulateTimesAll, "Simular tempos", "Simular tempos do modelo"},
      {actSimulateTimesSelected, "Simular tempos da seleção", "Simular tempos da seleção"},
      {actSimulateAllAll, "Simular tudo", "Simular custos e tempos do modelo"},
      {actSimulateAllSelected, "Simular tudo da seleção", "Simular custos e tempos da seleção"},
      {actImportAris, "Importar ARIS", "Importar modelo do ARIS"},
      {actExportAris_OLD, "Exportar ARIS (anterior)", "Exportar para ARIS no formato anterior"},
      {actOptionsAdherence, "Aderência", "Exibir aderência"},
      {actMergeOptionOccurrence, "Unir como ocorrência", "Ao unir, criar ocorrências"},
      {actMergeOptionRename, "Unir renomeando", "Ao unir, renomear"},
      {actSupportReleaseNotes, "Notas da versão", "Abrir as notas da versão"},
      {actViewZoomCombo, "Zoom", "Escolher o zoom"},
  };
  // Runs after the two-line table, so an action entered in both would be given its texts from this
  // one last.
  for (const auto &t : oneLine)
    SetActionTexts(t.action, QString::fromUtf8(t.caption), QString::fromUtf8(t.hint));

  // These boxes hold no wording of their own here: each repeats the caption and tooltip of the
  // action it stands for, so changing the entry in the table above changes both. The loop
  // therefore depends on that table having been applied already.
  for (QCheckBox *box : {ckbOptionsSuggestCxn, ckbOptionsSnapConnect, ckbOptionsSnapChange, ckbUseTemplates,
                         ckbViewPageBreaks, ckbViewFreezedLanes, ckbOptionsFTE}) {
    // The box refers to its action through the dynamic property "action", stored as an object
    // pointer. If the property is missing or holds something other than a QAction, the cast yields
    // null and the box keeps its present text.
    auto *action = qobject_cast<QAction *>(box->property("action").value<QObject *>());
    if (action) {
      box->setText(action->text());
      box->setToolTip(action->toolTip());
    }
  }
  pnlMenu_SubHide->setToolTip(QStringLiteral("Mostrar ou ocultar o menu"));
  imgMenuShow->setToolTip(QStringLiteral("Mostrar menu"));
  imgMenuHide->setToolTip(QStringLiteral("Ocultar menu"));
  // This box is not in the list above, so its caption and tooltip are given directly.
  ckbViewFavToolbar->setText(QStringLiteral("Mostrar favoritos"));
  ckbViewFavToolbar->setToolTip(QStringLiteral("Mostrar toolbar com funcionalidades mais utilizadas"));
  // Comes after the tab titles have been written, so it arranges them with their final wording.
  ArrangeMenuTitles();
  // Favourites are small: a sign or a short word each, the hint as tip.
  const struct {
    // These labels go to the buttons only. The action keeps its full caption for the ribbon:
    // actEditSelectInvert stays "Inverter" over "seleção" there, while its favourite shows just
    // "Inverter".
    QAction *action;
    const char *label;
  } favourites[] = {
      {actExplorerShowHide, "☰"}, {actExplorerLevelPrevious, "◀"}, {actExplorerLevelNext, "▶"},
      {actExplorerLevelMacro, "⇑"}, {actExplorerLevelUp, "↑"}, {actExplorerLevelDown, "↓"},
      {actModelSave, "Salvar"}, {actExportPrinter, "Imprimir"}, {actViewZoomOut, "−"}, {actViewZoomReset, "◎"},
      {actViewZoomIn, "+"}, {actEditUndo, "↶"}, {actEditRedo, "↷"}, {actObjFormatCopy, "Formato"},
      {actFormatCopy_Standard, "Padrão"}, {actFormatPaste_All, "Aplicar"}, {actEditPasteDefinition, "Def."},
      {actEditPasteOccurrence, "Ocor."}, {actEditPasteVask, "Vask"}, {actReportSemantic, "Semântica"},
      {actEditFind, "Localizar"}, {actReportProcess, "Relatório"}, {actEditSelectAll, "Tudo"},
      {actEditSelectAllCxn, "Relações"}, {actEditSelectInvert, "Inverter"}, {actToolsAlignLeft, "⇤"},
      {actToolsAlignCenter, "⇹"}, {actToolsAlignRight, "⇥"}, {actToolsAlignTop, "⤒"}, {actToolsAlignMiddle, "⇕"},
      {actToolsAlignBottom, "⤓"}, {actToolsSpaceHorizontally, "↔"}, {actToolsSpaceVertically, "↕"},
      {actToolsDistributeVertically, "⇳"}, {actToolsDistributeHorizontally, "⬌"}};
  // A button is matched to its entry by comparing the object pointer in its "action" property with
  // the table. A button whose action is not listed keeps its text, tooltip and width, so a new
  // favourite needs an entry here. The inner loop does not stop at a match; if an action were
  // listed twice, the later label would win.
  for (QToolButton *b : FavouriteButtons)
    for (const auto &f : favourites)
      if (b->property("action").value<QObject *>() == f.action) {
        b->setText(QString::fromUtf8(f.label));
        // A lone arrow or sign says little, so the tooltip carries the explanation. It is read
        // from the action, which got its hint from the tables above.
        b->setToolTip(f.action->toolTip());
        // The width is measured after setText because it depends on the new label. The text gets
        // 16 pixels of room, with 26 as the lower limit: a sign 8 pixels wide gives 24 and is
        // raised to 26, while a word of 40 pixels gives 56.
        b->setMinimumWidth(qMax(26, b->fontMetrics().horizontalAdvance(b->text()) + 16));
      }
  ScrollRibbonPages();
  // Follows the loop above because that loop changes the minimum widths of the favourite buttons.
  FitFavourites();
  // Selects the current tab again now that the texts are in place. value() returns a null pointer
  // when MenuTabIndex lies outside the list, where operator[] would require a valid index, so
  // SelectMenuTab has to cope with null.
  SelectMenuTab(MenuTitlePanels.value(MenuTabIndex));
}
