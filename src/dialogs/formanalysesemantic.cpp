/*
 * Runs up to eight modelling rules over the open model and shows one row with a verdict for each
 * rule that applies. With a model open, a showing goes through showEvent, FormActivate,
 * PrepareRules and RunAnalysis: the model is fetched from the host, the rows are reset and laid
 * out, and the checks run in order until one does not pass. ReportOffenders turns the objects a
 * check found into selections in the model, a row state and a message. rules_, descriptions_ and
 * states_ share one index, 0 to 7. PrepareRules has to come before an analysis, as it sets the
 * Enabled flags.
 */
#include "formanalysesemantic.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "comtobj.h"
#include "kclassmethodology.h"
#include "messageseam.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"
#include "dialogparts_p.h"

namespace {

// kFormTop is both the left and the top margin of pnlForm; PrepareRules reads it back through
// pnlForm->y() for the bottom margin.
constexpr int kFormTop = 6;
constexpr int kMenuHeight = 45;
constexpr int kMessageHeight = 28;
constexpr int kSemanticRowHeight = 41;
// Six rows need 9 + 6 * 39 + 11 = 254 pixels, so the block keeps this height up to six rows and
// grows from the seventh on.
constexpr int kMinimumBlockHeight = 256;


// Sets only WindowText, the role a QLabel draws its text with; the other roles of the palette stay
// as they are.
void SetTextColor(QWidget *w, const QColor &color)
{
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, color);
  w->setPalette(pal);
}

// The parent owns the frame, so the members that hold it are bare pointers.
QFrame *MakeFrame(QWidget *parent, const char *name, const QRect &geometry, const QColor &color)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setGeometry(geometry);
  ControlSetBackground(f, color);
  return f;
}

// A panel with a lowered inner bevel.
QLabel *MakeRowPanel(QWidget *parent, const QString &name, const QRect &geometry, int fontPixels,
                     Qt::Alignment alignment)
{
  auto *l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setLineWidth(1);
  l->setAlignment(alignment | Qt::AlignVCenter);
  l->setTextFormat(Qt::PlainText);
  l->setFont(dlgparts::SegoeUi(fontPixels, true));
  l->setAutoFillBackground(true);
  return l;
}

// The designed fonts are often missing here and the substitutes run wider:
// the text's font shrinks from its designed size until the text fits.
void FitText(QLabel *label, int designPixels, int minimumPixels)
{
  QFont f = label->font();
  // Begins at the designed size every time, not at the label's current one: a label that was
  // shrunk for a long text grows back when it gets a short one.
  f.setPixelSize(designPixels);
  // Four pixels stay free inside the frame. The loop ends at the minimum even if the text is still
  // too wide: with 12 and 9 it measures at 12, 11 and 10 and then takes 9 unmeasured.
  const int room = label->contentsRect().width() - 4;
  while (f.pixelSize() > minimumPixels && QFontMetrics(f).horizontalAdvance(label->text()) > room)
    f.setPixelSize(f.pixelSize() - 1);
  label->setFont(f);
}

}  // namespace

TfrmAnalyseSemantic::TfrmAnalyseSemantic(kSemanticHost *host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), host_(host)
{
  setObjectName(QStringLiteral("frmAnalyseSemantic"));
  setWindowTitle(QStringLiteral("SEMANTIC ANALYSIS"));
  setFixedWidth(525);
  ControlSetBackground(this, QColor(117, 130, 142));

  pnlForm = MakeFrame(this, "pnlForm", QRect(kFormTop, kFormTop, 514, 400), QColor(202, 215, 227));
  pnlMenu = MakeFrame(pnlForm, "pnlMenu", QRect(0, 0, 514, kMenuHeight), QColor(147, 160, 172));
  lblFormTitle = new QLabel(pnlMenu);
  lblFormTitle->setObjectName(QStringLiteral("lblFormTitle"));
  lblFormTitle->setGeometry(7, 13, 442, 17);
  lblFormTitle->setTextFormat(Qt::PlainText);
  lblFormTitle->setFont(dlgparts::SegoeUi(13, true));

  actAnalyse = new QAction(this);
  actAnalyse->setObjectName(QStringLiteral("actAnalyse"));
  actAnalyse->setShortcut(QKeySequence(Qt::Key_F9));
  actClose = new QAction(this);
  actClose->setObjectName(QStringLiteral("actClose"));
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  // The actions belong to the dialog itself, so their shortcuts work without a button; actAnalyse
  // has none.
  addAction(actAnalyse);
  addAction(actClose);
  connect(actAnalyse, &QAction::triggered, this, &TfrmAnalyseSemantic::actAnalyseExecute);
  connect(actClose, &QAction::triggered, this, &TfrmAnalyseSemantic::actCloseExecute);

  btnClose = new QToolButton(pnlMenu);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(457, 2, 50, 40);
  btnClose->setAutoRaise(true);
  btnClose->setIconSize(QSize(24, 24));
  btnClose->setFocusPolicy(Qt::NoFocus);
  // The button mirrors its default action: the icon set above and the tooltip that LoadTexts gives
  // actClose later both reach it.
  btnClose->setDefaultAction(actClose);

  pnlBlock_1 = MakeFrame(pnlForm, "pnlBlock_1", QRect(10, kMenuHeight + 11, 493, kMinimumBlockHeight),
                         QColor(182, 195, 207));
  // Clicks on the free area of the block go to eventFilter, which closes the dialog. The labels of
  // each row get the same filter, but the info buttons do not, because their clicks must open the
  // help text instead.
  pnlBlock_1->installEventFilter(this);
  const QIcon info = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  for (int i = 0; i < kSemanticRuleCount; ++i) {
    const QString n = QString::number(i + 1);
    kSemanticRule &r = rules_[size_t(i)];
    // Every row is built at a top of 9, and PrepareRules moves the enabled ones to their places.
    // Side by side the panels overlap by 2 pixels so that neighbouring frames share an edge: the
    // number panel ends at 8 + 50 = 58 and the description starts at 56.
    r.NumberPanel = MakeRowPanel(pnlBlock_1, QStringLiteral("pnlNumber_") + n, QRect(8, 9, 50, kSemanticRowHeight), 21,
                                 Qt::AlignHCenter);
    r.DescriptionPanel = MakeRowPanel(pnlBlock_1, QStringLiteral("pnlDescription_") + n,
                                      QRect(56, 9, 268, kSemanticRowHeight), 12, Qt::AlignLeft);
    r.ResultPanel = MakeRowPanel(pnlBlock_1, QStringLiteral("pnlResult_") + n, QRect(322, 9, 123, kSemanticRowHeight), 12,
                                 Qt::AlignHCenter);
    r.InfoButton = new QToolButton(pnlBlock_1);
    r.InfoButton->setObjectName(QStringLiteral("btnInfo_") + n);
    r.InfoButton->setGeometry(449, 11, 38, 38);
    r.InfoButton->setAutoRaise(true);
    r.InfoButton->setIcon(info);
    r.InfoButton->setIconSize(QSize(32, 32));
    r.InfoButton->setFocusPolicy(Qt::NoFocus);
    connect(r.InfoButton, &QToolButton::clicked, this, &TfrmAnalyseSemantic::btnInfo_1Click);
    for (QLabel *panel : {r.NumberPanel, r.DescriptionPanel, r.ResultPanel})
      panel->installEventFilter(this);
  }

  pnlMessage = new QLabel(pnlForm);
  pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
  // The message line shows object names from the model. As plain text, a name that happens to
  // contain markup appears letter for letter.
  pnlMessage->setTextFormat(Qt::PlainText);
  pnlMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont messageFont = font();
  messageFont.setPixelSize(11);
  pnlMessage->setFont(messageFont);
  ControlSetBackground(pnlMessage, QColor(172, 185, 197));

  // These three are the handles by which the frameless window is dragged.
  for (QWidget *w : {static_cast<QWidget *>(pnlMenu), static_cast<QWidget *>(lblFormTitle),
                     static_cast<QWidget *>(pnlMessage)})
    w->installEventFilter(this);

  // The order matters: FormCreate fills the texts that PrepareRules writes into the rows. No model
  // is known yet, so default flags serve until FormActivate brings the real ones.
  FormCreate();
  PrepareRules(kSemanticFlags{});
}

void TfrmAnalyseSemantic::FormCreate()
{
  for (int i = 0; i < kSemanticRuleCount; ++i) {
    // Index 7, the number of objects, is the one rule that raises an alert instead of an error.
    // Its text carries no count, because Count is just a marker there (see CheckObjectCount).
    rules_[size_t(i)].IsAlert = i == 7;
    rules_[size_t(i)].ShowCount = i != 7;
  }
  LoadTexts();
}

// Texts that depend on the model type are only stored here, in an Epc and an Other variant;
// FormActivate picks between them once the type is known.
void TfrmAnalyseSemantic::LoadTexts()
{
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Regras de semântica para o modelo"), true));
  FitText(lblFormTitle, 13, 9);
  actClose->setToolTip(QStringLiteral("Fechar"));
  txtPrefix = QStringLiteral("R");
  txtNotApplicable = QStringLiteral("Não aplicável");
  txtNotVerified = QStringLiteral("Não verificada");
  txtApproved = QStringLiteral("Aprovada");
  txtError = QStringLiteral("Erro");
  txtErrors = QStringLiteral("Erros");
  txtAlert = QStringLiteral("Alerta");
  txtAlerts = QStringLiteral("Alertas");
  txtAllApproved = QStringLiteral("A semântica do modelo foi aprovada");
  txtHintOne = QStringLiteral("Para identificar o local no qual a regra foi violada, \r\n localize no modelo o objeto "
                              "selecionado");
  txtHintMany = QStringLiteral("Para identificar os locais nos quais a regra foi violada, \r\n localize no modelo os "
                               "objetos selecionados");
  txtR4Epc = QStringLiteral("Relacionamentos por regra");
  txtR5Epc = QStringLiteral("Evento antes de abertura de regra");
  txtR3InfoEpc = QStringLiteral("Cada trecho de processo deve ser \r\niniciado ou encerrado \r\ncom um evento \r\nou "
                                "uma interface de processos \r\nou um objeto processo");
  txtR5InfoEpc = QStringLiteral("Um objeto do tipo Evento não pode preceder \r\noperadores lógicos de abertura dos "
                                "tipos \r\nOU (OR), \r\nOU Exclusivo (XOR) \r\nou Decisão");
  txtR4Other = QStringLiteral("Relacionamentos de operador lógico");
  txtR5Other = QStringLiteral("Saídas de operador lógico OR e XOR");
  txtR3InfoOther = QStringLiteral("Cada trecho de processo deve ser \r\niniciado com um evento inicial \r\ne encerrado "
                                  "com um evento final");
  txtR5InfoOther = QStringLiteral("Para operadores lógicos que ramificam o fluxo \r\n em vários possíveis caminhos é "
                                  "necessário definir \r\nas condições para que cada caminho seja escolhido");

  // Entries 3 and 4 are missing here on purpose: FormActivate fills them before it prepares the
  // rows.
  descriptions_[0] = QStringLiteral("Objetos sem relacionamento");
  descriptions_[1] = QStringLiteral("Relacionamentos por objeto");
  descriptions_[2] = QStringLiteral("Processos com início e fim");
  descriptions_[5] = QStringLiteral("Objetos antes/depois regra (opcional)");
  descriptions_[6] = QStringLiteral("Objetos com nome padrão");
  descriptions_[7] = QStringLiteral("Quantidade de objetos no modelo");

  // The tooltip is also where the help text is kept: btnInfo_1Click shows it in a message. Indexes
  // 2, 4 and 7 get theirs in FormActivate.
  rules_[0].InfoButton->setToolTip(QStringLiteral("Os objetos do diagrama devem possuir \r\npelo menos um "
                                                  "relacionamento"));
  rules_[1].InfoButton->setToolTip(QStringLiteral("Atividades e eventos \r\ndevem possuir apenas um "
                                                  "\r\nrelacionamento de entrada / saída \r\npara outros objetos de "
                                                  "fluxo"));
  rules_[3].InfoButton->setToolTip(QStringLiteral("Operadores lógicos devem possuir \r\nou \r\num relacionamento de "
                                                  "entrada e mais que um de saída \r\nou \r\nmais que um "
                                                  "relacionamento de entrada e apenas um de saída"));
  rules_[5].InfoButton->setToolTip(QStringLiteral("Objetos antes e depois \r\ndos operadores lógicos \r\nnão podem "
                                                  "ser do mesmo tipo"));
  rules_[6].InfoButton->setToolTip(QStringLiteral("Os objetos devem possuir nomes \r\ndiferentes dos nomes padrões "
                                                  "dos objetos"));
}

// Reads indexes 0 to 6 of the colours. The result panels take colour 6 like the descriptions, and
// the next SetResultState paints its panel by state again.
void TfrmAnalyseSemantic::ApplySkinColors(const SkinDialogColors &c)
{
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  ControlSetBackground(pnlMenu, c[2]);
  ControlSetBackground(pnlMessage, c[3]);
  ControlSetBackground(pnlBlock_1, c[4]);
  for (kSemanticRule &r : rules_) {
    ControlSetBackground(r.NumberPanel, c[5]);
    ControlSetBackground(r.DescriptionPanel, c[6]);
    ControlSetBackground(r.ResultPanel, c[6]);
  }
}

// StateNotVerified takes the default branch, a neutral grey. StateText has the matching text
// colours, so a new state needs a case in both.
QColor TfrmAnalyseSemantic::StateBackground(ResultState state)
{
  switch (state) {
    case StateApproved: return QColor(198, 239, 206);
    case StateErrors: return QColor(255, 199, 206);
    case StateAlert: return QColor(255, 235, 156);
    default: return QColor(230, 230, 230);
  }
}

QColor TfrmAnalyseSemantic::StateText(ResultState state)
{
  switch (state) {
    case StateApproved: return QColor(0, 97, 0);
    case StateErrors: return QColor(156, 0, 6);
    case StateAlert: return QColor(156, 87, 0);
    default: return QColor(90, 90, 90);
  }
}

// Paints the panel and records the state together, so that RowState agrees with what is shown. The
// row is found by comparing panel pointers, since callers hand over the label and not the index.
void TfrmAnalyseSemantic::SetResultState(QLabel *panel, ResultState state)
{
  ControlSetBackground(panel, StateBackground(state));
  SetTextColor(panel, StateText(state));
  for (int i = 0; i < kSemanticRuleCount; ++i)
    if (rules_[size_t(i)].ResultPanel == panel)
      states_[size_t(i)] = state;
}

void TfrmAnalyseSemantic::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormActivate();
}

void TfrmAnalyseSemantic::FormActivate()
{
  // Fetched anew at each activation and then kept for F9 and for selecting offenders. With a null
  // host or no open model, the rows are only reset and no analysis runs.
  model_ = host_ ? host_->CurrentModel() : nullptr;
  if (!model_) {
    PrepareRules(kSemanticFlags{});
    return;
  }
  modelType_ = model_->ModelType();
  modelLevel_ = model_->ModelLevel();
  const bool epc = IsEpcModelType(modelType_);
  // Must happen before PrepareRules, which copies descriptions_ into the labels.
  descriptions_[3] = epc ? txtR4Epc : txtR4Other;
  descriptions_[4] = epc ? txtR5Epc : txtR5Other;
  rules_[2].InfoButton->setToolTip(epc ? txtR3InfoEpc : txtR3InfoOther);
  rules_[4].InfoButton->setToolTip(epc ? txtR5InfoEpc : txtR5InfoOther);
  PrepareRules(SemanticRulesFor(modelType_, modelLevel_));
  // The limit comes before the hint, which quotes it, and before RunAnalysis, which compares with
  // it.
  SetObjectLimit();
  rules_[7].InfoButton->setToolTip(BuildObjectLimitHint());
  RunAnalysis();
}

// Resets every rule to the given flags and stacks the enabled rows without gaps. The shown number
// counts enabled rows only: with indexes 0, 1 and 3 enabled, index 3 appears as R3. The code
// addresses rules by index, not by that number.
bool TfrmAnalyseSemantic::PrepareRules(const kSemanticFlags &flags)
{
  int y = 9;
  int shown = 0;
  for (int i = 0; i < kSemanticRuleCount; ++i) {
    kSemanticRule &r = rules_[size_t(i)];
    r.Enabled = flags[size_t(i)];
    r.Count = 0;
    r.Names.clear();
    for (QWidget *w : {static_cast<QWidget *>(r.NumberPanel), static_cast<QWidget *>(r.DescriptionPanel),
                       static_cast<QWidget *>(r.ResultPanel), static_cast<QWidget *>(r.InfoButton)})
      w->setVisible(r.Enabled);
    if (r.Enabled) {
      r.NumberPanel->move(r.NumberPanel->x(), y);
      r.DescriptionPanel->move(r.DescriptionPanel->x(), y);
      r.ResultPanel->move(r.ResultPanel->x(), y);
      r.InfoButton->move(r.InfoButton->x(), y + 2);
      ++shown;
      r.NumberPanel->setText(txtPrefix + QString::number(shown));
      SetTextColor(r.NumberPanel, Qt::white);
      SetTextColor(r.DescriptionPanel, Qt::black);
      r.DescriptionPanel->setText(QStringLiteral("   ") + descriptions_[size_t(i)]);
      FitText(r.DescriptionPanel, 12, 9);
      r.ResultPanel->setText(txtNotVerified);
      r.ResultPanel->setToolTip(QString());
      SetResultState(r.ResultPanel, StateNotVerified);
      // Advances by 39, two less than the row height, so that the lower edge of one row and the
      // upper edge of the next coincide: the tops are 9, 48, 87 and so on.
      y += r.NumberPanel->height() - 2;
    } else {
      // These panels are hidden, yet text and state are still set, so that nothing of an earlier
      // model remains readable through Rule() and RowState().
      r.DescriptionPanel->setText(txtNotApplicable);
      FitText(r.DescriptionPanel, 12, 9);
      SetTextColor(r.DescriptionPanel, Qt::gray);
      states_[size_t(i)] = StateNotVerified;
    }
  }
  // A message of an earlier model would name objects that are not there.
  pnlMessage->clear();
  const int blockTop = pnlMenu->height() + 11;
  // With eight rows y ends at 9 + 8 * 39 = 321. The block is then 332 high, the form 56 + 332 + 11
  // + 28 = 427, and the dialog 427 + 12 + 1 = 440.
  const int blockHeight = std::max(y + 11, kMinimumBlockHeight);
  pnlBlock_1->setGeometry(pnlBlock_1->x(), blockTop, pnlBlock_1->width(), blockHeight);
  const int formHeight = blockTop + blockHeight + 11 + kMessageHeight;
  pnlForm->resize(pnlForm->width(), formHeight);
  pnlMessage->setGeometry(0, formHeight - kMessageHeight, pnlForm->width(), kMessageHeight);
  setFixedHeight(formHeight + 2 * pnlForm->y() + 1);
  // Centring comes last because it needs the final height.
  FormCenterOver(this, parentWidget());
  return true;
}

void TfrmAnalyseSemantic::SetObjectLimit() { objectLimit_ = SemanticObjectLimit(modelType_); }

QString TfrmAnalyseSemantic::GetCountedObjectWord() const { return SemanticCountedWord(modelType_); }

QString TfrmAnalyseSemantic::BuildObjectLimitHint() const
{
  // If the host is null or has no methodology, a default-built one supplies the type name.
  const kClassMethodology *m = host_ ? host_->Methodology() : nullptr;
  const QString typeName = m ? m->GetModelTypeName(modelType_) : kClassMethodology().GetModelTypeName(modelType_);
  return QStringLiteral("Modelos com grande quantidade de objetos\r\nsão de difícil interpretação pelo usuário") +
         QStringLiteral(".\r\n") + QStringLiteral("Para modelos do tipo") + QLatin1Char(' ') + typeName +
         QStringLiteral("\r\n") + QStringLiteral("as melhores práticas sugerem no máximo") + QLatin1Char(' ') +
         QString::number(objectLimit_) + QLatin1Char(' ') + GetCountedObjectWord() + QLatin1Char('.');
}

// Reads objects and connectors afresh, then runs the checks in rule order. The chain of && stops
// at the first check that returns false, so the rows behind it keep the state they had, which
// right after PrepareRules is "not verified". A disabled rule returns true and does not stop the
// chain. An alert returns false like an error, so it also keeps the approval text away.
bool TfrmAnalyseSemantic::RunAnalysis()
{
  if (!model_) {
    ShowPlainMessage(QStringLiteral("Model not found"));
    return false;
  }
  elements_.objects = model_->Objects();
  elements_.connectors = model_->Connectors();
  const bool passed = CheckObjectsWithoutRelationship() && CheckRelationshipsPerObject() && CheckPathStartEnd() &&
                      CheckRelationshipsPerRule() && CheckRuleOpening() && CheckObjectsAroundRule() &&
                      CheckDefaultNames() && CheckObjectCount();
  if (passed)
    pnlMessage->setText(QStringLiteral("    ") + txtAllApproved);
  return passed;
}

bool TfrmAnalyseSemantic::ReportOffenders(int index, const std::vector<comTObj *> &offenders)
{
  // A copy, so that Count and Names in rules_ stay zero and empty and a second F9 does not add the
  // offenders up. The copy points to the same labels, so the row on the form is still updated.
  kSemanticRule rule = rules_[size_t(index)];
  for (comTObj *o : offenders)
    AddOffender(rule, o);
  return ShowRuleResult(rule);
}

bool TfrmAnalyseSemantic::CheckObjectsWithoutRelationship()
{
  if (!rules_[0].Enabled)
    return true;
  std::vector<comTObj *> offenders;
  const kClassMethodology *m = host_ ? host_->Methodology() : nullptr;
  // A finder that declines lets the chain go on as if the rule had passed.
  if (!FindObjectsWithoutRelationship(elements_, modelType_, m, offenders))
    return true;  // not evaluated in this model type: the row stays "not verified"
  return ReportOffenders(0, offenders);
}

bool TfrmAnalyseSemantic::CheckRelationshipsPerObject()
{
  return !rules_[1].Enabled || ReportOffenders(1, FindRelationshipsPerObject(elements_));
}

bool TfrmAnalyseSemantic::CheckPathStartEnd()
{
  return !rules_[2].Enabled || ReportOffenders(2, FindPathStartEnd(elements_));
}

bool TfrmAnalyseSemantic::CheckRelationshipsPerRule()
{
  return !rules_[3].Enabled || ReportOffenders(3, FindRelationshipsPerRule(elements_));
}

bool TfrmAnalyseSemantic::CheckRuleOpening()
{
  if (!rules_[4].Enabled)
    return true;
  return ReportOffenders(4, IsBpmnModelType(modelType_) ? FindGatewaysWithoutConditions(elements_)
                                                        : FindEventBeforeOpeningRule(elements_));
}

bool TfrmAnalyseSemantic::CheckObjectsAroundRule()
{
  return !rules_[5].Enabled || ReportOffenders(5, FindObjectsAroundRule(elements_));
}

bool TfrmAnalyseSemantic::CheckDefaultNames()
{
  return !rules_[6].Enabled || ReportOffenders(6, FindDefaultNames(elements_));
}

bool TfrmAnalyseSemantic::CheckObjectCount()
{
  kSemanticRule rule = rules_[7];
  if (!rule.Enabled)
    return true;
  const int n = CountObjectsForLimit(elements_, modelType_);
  // Reaching the limit exactly still passes. With a limit of 90 and 93 counted objects, Names
  // starts with 3, the excess, and ends with 90. Count becomes 1 only because ShowRuleResult takes
  // zero as approved.
  if (n > objectLimit_) {
    rule.Count = 1;
    rule.Names = QString::number(n - objectLimit_) + QLatin1Char(' ') + SemanticExcessText(modelType_) +
                 QLatin1Char(' ') + QString::number(objectLimit_);
  }
  return ShowRuleResult(rule);
}

// Counts first, so the separator appears from the second name on: "A", then "A, B". A null entry
// is neither counted nor named. Selecting the object is what lets the user find it in the model
// afterwards.
bool TfrmAnalyseSemantic::AddOffender(kSemanticRule &rule, comTObj *object)
{
  if (!object)
    return false;
  ++rule.Count;
  if (rule.Count > 1)
    rule.Names += QStringLiteral(", ");
  rule.Names += StrNormalizeBlanks(object->cName);
  if (model_)
    model_->SelectObject(*object);
  return true;
}

// Puts the verdict into the row and the message line, and returns whether the chain may go on.
// Three offenders give "3 Erros" in the row, and the same text with the names on the message line;
// one gives "1 Erro". The alert rule gives "Alerta" without a number.
bool TfrmAnalyseSemantic::ShowRuleResult(const kSemanticRule &rule)
{
  QLabel *panel = rule.ResultPanel;
  if (rule.Count <= 0) {
    panel->setToolTip(QString());
    SetResultState(panel, StateApproved);
    panel->setText(txtApproved);
    // Removes what an earlier run reported; RunAnalysis writes the approval text only after the
    // last check.
    pnlMessage->clear();
    return true;
  }
  QString text;
  if (rule.ShowCount)
    text = QString::number(rule.Count) + QLatin1Char(' ') +
           (rule.IsAlert ? (rule.Count == 1 ? txtAlert : txtAlerts) : (rule.Count == 1 ? txtError : txtErrors));
  else
    text = rule.IsAlert ? txtAlert : txtError;
  if (rule.IsAlert) {
    // The hints speak of selected objects, and the count rule selects none, so an alert has no
    // tooltip.
    panel->setToolTip(QString());
    SetResultState(panel, StateAlert);
  } else {
    panel->setToolTip(rule.Count == 1 ? txtHintOne : txtHintMany);
    SetResultState(panel, StateErrors);
  }
  panel->setText(text);
  pnlMessage->setText(QStringLiteral("    ") + text + QStringLiteral(": ") + rule.Names);
  return false;
}

QString TfrmAnalyseSemantic::MessageText() const { return pnlMessage->text(); }

void TfrmAnalyseSemantic::actAnalyseExecute() { RunAnalysis(); }

void TfrmAnalyseSemantic::actCloseExecute() { reject(); }

void TfrmAnalyseSemantic::btnInfo_1Click()
{
  // sender() is null when the slot is called directly; then, as with an empty hint, nothing is
  // shown.
  auto *button = qobject_cast<QToolButton *>(sender());
  if (button && !button->toolTip().isEmpty())
    MsgShowInfo(button->toolTip());
}

void TfrmAnalyseSemantic::keyPressEvent(QKeyEvent *event)
{
  // Handles an Escape that arrives as a key press and not as the shortcut of actClose.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmAnalyseSemantic::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == pnlMenu || watched == lblFormTitle || watched == pnlMessage)) {
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  // Releasing the left button on the block or on a row closes the dialog. pnlBlock_1 is tested by
  // itself because it is a plain frame and fails the cast to QLabel. The title and the message
  // line are labels too, but they are drag handles, so a release there must not close anything.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
      (watched == pnlBlock_1 || qobject_cast<QLabel *>(watched))) {
    if (watched != lblFormTitle && watched != pnlMessage) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
