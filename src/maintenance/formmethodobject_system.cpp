// The methodology form's pages that change the methodology as a whole: the
// system methodology (restore, cockpit), the colour themes and recolouring
// the models from the types' colours.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "adotransaction.h"
#include "formcockpitprocess.h"
#include "formmethodobject.h"
#include "formmethodsizecolor.h"
#include "hourglassguard.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "methodologyhost.h"
#include "methodsampleshape.h"
#include "restoredefaultmethodology.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// ApplyFixedTheme completes this text with the action's caption and the two colour theme with "
// customizado", so it has to read well as the start of a longer line.
const char *const kTextApplyingTheme = "Aplicando tema de cores";
const char *const kTextThemeApplied = "Objetos dos projetos foram atualizados \r\n\r\n conforme os padrões do tema de cores";
const char *const kTextSyncing = "Sincronizando cores dos objetos dos modelos";
const char *const kTextSynced = "Cores dos objetos dos modelos \r\n\r\n sincronizadas com a metodologia";
const char *const kTextCustomized = "A metodologia customizada \r\n\r\n está pronta para uso";
const char *const kTextRestoring = "Recuperando metodologia padrão do sistema";
const char *const kTextRestored = "Metodologia padrão do sistema \r\n\r\n recuperada com sucesso";
const char *const kTextAskRestore =
    "A metodologia do sistema será substituída pela metodologia padrão: as regras de modelagem voltam ao padrão e "
    "os objetos de todos os modelos do repositório recebem as cores do tema ZORV Neo.\r\n\r\nDeseja continuar?";

using zorvtext::U;

// Gives each group a horizontal layout. The builders below cast group->layout() back to
// QHBoxLayout to add the stretch, so another layout class here would make those casts invalid.
QGroupBox *NewGroup(QWidget *parent, const char *name, const char *title)
{
  auto *group = new QGroupBox(U(title), parent);
  group->setObjectName(QLatin1String(name));
  new QHBoxLayout(group);
  return group;
}

}  // namespace

kSampleShape::kSampleShape(QWidget *parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

void kSampleShape::SetFillColor(int color)
{
  fill_ = color;
  update();
}

void kSampleShape::SetBorderColor(int color)
{
  border_ = color;
  update();
}

// Both flags are set together because the check box handler passes the state of both boxes
// whichever of them was toggled.
void kSampleShape::SetEffects(bool draw3D, bool shadow)
{
  draw3D_ = draw3D;
  shadow_ = shadow;
  update();
}

void kSampleShape::paintEvent(QPaintEvent *)
{
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  // The right and bottom margins are wider to leave room for the shadow. In a widget of 100 by 80
  // the shape spans 12 to 80 across and 12 to 60 down; the shadow, moved by 6, ends at 86 and 66,
  // still inside the widget.
  const QRectF r = QRectF(rect()).adjusted(12, 12, -20, -20);
  // The shadow is painted first so that the body covers it and only a strip of 6 pixels shows at
  // the right and the bottom.
  if (shadow_) {
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 0, 0, 70));
    g.drawRoundedRect(r.translated(6, 6), 8, 8);
  }
  const QColor fill = ColorToQColor(fill_);
  if (draw3D_) {
    // The 3D look is a vertical gradient around the chosen colour, lighter at the top edge and
    // darker at the bottom edge. Both stops derive from the fill, so any colour picked keeps its
    // hue.
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, fill.lighter(125));
    gradient.setColorAt(1, fill.darker(115));
    g.setBrush(gradient);
  } else {
    g.setBrush(fill);
  }
  // The pen has to be set here again, since drawing the shadow leaves the painter with Qt::NoPen
  // and the body would then have no border.
  g.setPen(QPen(ColorToQColor(border_), 2));
  g.drawRoundedRect(r, 8, 8);
}

// Creates the restore and customize actions as part of the form and shows two of them as buttons.
// The group is returned without being placed in a layout of the page, which is left to the caller.
QWidget *TfrmMethodObject::BuildSystemGroup(QWidget *parent)
{
  QGroupBox *group = NewGroup(parent, "lblMenuMethod_10", "Metodologia do sistema");
  const auto action = [this](const char *name, const char *caption, void (TfrmMethodObject::*handler)()) {
    return methtree::AddFormAction(this, name, U(caption), {}, handler);
  };
  QAction *recover = action("actMethodSystem_RecoverPTB", "Recuperar\r\n(Português)",
                            &TfrmMethodObject::actMethodSystem_RecoverPTBExecute);
  QAction *customize =
      action("actMethodSystem_Customize", "Customizar\r\n", &TfrmMethodObject::actMethodSystem_CustomizeExecute);
  // Only the Portuguese restore is offered; the others stay in the list, hidden.
  action("actMethodSystem_RecoverENG", "Recuperar\r\n(Inglês)", &TfrmMethodObject::actMethodSystem_RecoverENGExecute)
      ->setVisible(false);
  action("actMethodSystem_RecoverSPA", "Recuperar\r\n(Espanhol)", &TfrmMethodObject::actMethodSystem_RecoverSPAExecute)
      ->setVisible(false);
  action("actMethodSystem_RecoverCZH", "Recuperar\r\n(Tcheco)", &TfrmMethodObject::actMethodSystem_RecoverCZHExecute)
      ->setVisible(false);
  // Only the two actions listed here get a button. The other three restores exist as hidden
  // actions without one, so showing such an action again would not bring a button with it.
  for (auto [name, a] : {std::pair{"btnMethodSystem_Recover", recover}, std::pair{"btnMethodSystem_Customize", customize}}) {
    auto *button = new QToolButton(group);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(a);
    // setDefaultAction copies the action's caption into the button, so the cleaned text has to be
    // set after it. "Recuperar\r\n(Português)" loses only the carriage return and stays on two
    // lines, while "Customizar\r\n" is trimmed to "Customizar".
    button->setText(a->text().remove(QLatin1Char('\r')).trimmed());
    button->setMinimumSize(110, 48);
    group->layout()->addWidget(button);
  }
  static_cast<QHBoxLayout *>(group->layout())->addStretch();
  return group;
}

// Adds three pages to pagMenu in a fixed order: ready themes, two colour themes and synchronizing.
// It also fills the member pointers to the sample shapes and the effect boxes, so the handlers
// that read them can run only after this method.
void TfrmMethodObject::BuildThemePages()
{
  // Creates an action on the form and a button for it in the group. The handlers of the fixed
  // themes look their action up by actionName, so the string given here and the one in the handler
  // must stay the same.
  const auto addButton = [this](QGroupBox *group, const char *buttonName, const char *actionName, const char *caption,
                                void (TfrmMethodObject::*handler)()) {
    QAction *a = methtree::AddFormAction(this, actionName, U(caption), {}, handler);
    auto *button = new QToolButton(group);
    button->setObjectName(QLatin1String(buttonName));
    button->setDefaultAction(a);
    button->setText(a->text().remove(QLatin1Char('\r')).trimmed());
    button->setMinimumSize(110, 48);
    group->layout()->addWidget(button);
    return a;
  };
  const auto finishGroup = [](QGroupBox *group) { static_cast<QHBoxLayout *>(group->layout())->addStretch(); };

  // "Temas de cores".
  auto *themes = new QWidget(pagMenu);
  themes->setObjectName(QStringLiteral("tabColorTheme_Predefined"));
  auto *themesLayout = new QVBoxLayout(themes);
  QGroupBox *zorv = NewGroup(themes, "lblMenuTheme_10", "Padrão ZORV");
  addButton(zorv, "btnTheme_ZorvLegacy", "actApplyTheme_Zorv_Legacy", "ZORV Legacy\r\n",
            &TfrmMethodObject::actApplyTheme_Zorv_LegacyExecute);
  addButton(zorv, "btnTheme_ZorvNeo", "actApplyTheme_Zorv_Neo", "ZORV Neo\r\n",
            &TfrmMethodObject::actApplyTheme_Zorv_NeoExecute);
  finishGroup(zorv);
  QGroupBox *mono = NewGroup(themes, "lblMenuTheme_20", "Monocromático");
  addButton(mono, "btnTheme_OnlyWhite", "actApplyTheme_Mono_White", "Branco\r\n",
            &TfrmMethodObject::actApplyTheme_Mono_WhiteExecute);
  addButton(mono, "btnTheme_OnlyBlue", "actApplyTheme_Mono_Blue", "Azul\r\n",
            &TfrmMethodObject::actApplyTheme_Mono_BlueExecute);
  addButton(mono, "btnTheme_OnlyGold", "actApplyTheme_Mono_Gold", "Dourado\r\n",
            &TfrmMethodObject::actApplyTheme_Mono_GoldExecute);
  finishGroup(mono);
  QGroupBox *other = NewGroup(themes, "lblMenuTheme_30", "Outras ferramentas");
  addButton(other, "btnTheme_Bizagi", "actApplyTheme_Other_Bizagi", "Bizagi\r\n",
            &TfrmMethodObject::actApplyTheme_Other_BizagiExecute);
  addButton(other, "btnTheme_ArisExpress", "actApplyTheme_Other_ArisExpress", "Aris Express\r\n",
            &TfrmMethodObject::actApplyTheme_Other_ArisExpressExecute);
  finishGroup(other);
  for (QGroupBox *g : {zorv, mono, other})
    themesLayout->addWidget(g);
  themesLayout->addStretch();
  pagMenu->addTab(themes, QStringLiteral("Temas de cores"));

  // "Temas de duas cores".
  auto *two = new QWidget(pagMenu);
  two->setObjectName(QStringLiteral("tabColorTheme_TwoColors"));
  auto *twoLayout = new QVBoxLayout(two);
  // Builds the settings of one side of the two colour theme. The check boxes are passed as
  // references to pointers, so this call is what assigns the form's members; it must come before
  // the loop below that connects them to the samples.
  const auto configGroup = [&](const char *name, const char *title, const char *prefix,
                               void (TfrmMethodObject::*fill)(), void (TfrmMethodObject::*border)(), QCheckBox *&box3D,
                               QCheckBox *&boxShadow, const char *box3DName, const char *shadowName) {
    QGroupBox *group = NewGroup(two, name, title);
    // The prefix gives both object names: "ConfigProcess" becomes "btnConfigProcess_ObjectColor"
    // and "actConfigProcess_ObjectColor". The temporary byte arrays live only until the call ends,
    // so addButton must not keep these pointers.
    addButton(group, QByteArray(QByteArray("btn") + prefix + "_ObjectColor").constData(),
              QByteArray(QByteArray("act") + prefix + "_ObjectColor").constData(), "Cor de\r\npreenchimento", fill);
    addButton(group, QByteArray(QByteArray("btn") + prefix + "_BorderColor").constData(),
              QByteArray(QByteArray("act") + prefix + "_BorderColor").constData(), "Cor da\r\nborda", border);
    auto *effects = new QVBoxLayout;
    box3D = new QCheckBox(QStringLiteral("Efeito 3D"), group);
    box3D->setObjectName(QLatin1String(box3DName));
    boxShadow = new QCheckBox(QStringLiteral("Efeito Sombra"), group);
    boxShadow->setObjectName(QLatin1String(shadowName));
    effects->addWidget(box3D);
    effects->addWidget(boxShadow);
    static_cast<QHBoxLayout *>(group->layout())->addLayout(effects);
    finishGroup(group);
    twoLayout->addWidget(group);
  };
  configGroup("lblMenuTwoColors_10", "Configurar objetos da dimensão processos", "ConfigProcess",
              &TfrmMethodObject::actConfigProcess_ObjectColorExecute,
              &TfrmMethodObject::actConfigProcess_BorderColorExecute, ckbProcess_3D, ckbProcess_Shadow,
              "ckbProcess_3D", "ckbProcess_Shadow");
  configGroup("lblMenuTwoColors_20", "Configurar objetos das demais dimensões", "ConfigDimensions",
              &TfrmMethodObject::actConfigDimensions_ObjectColorExecute,
              &TfrmMethodObject::actConfigDimensions_BorderColorExecute, ckbDimensions_3D, ckbDimensions_Shadow,
              "ckbDimensions_3D", "ckbDimensions_Shadow");
  QGroupBox *current = NewGroup(two, "lblMenuTwoColors_30", "Configuração atual");
  addButton(current, "btnApplyTheme_TwoColors", "actApplyTheme_TwoColors", "Aplicar tema\r\n",
            &TfrmMethodObject::actApplyTheme_TwoColorsExecute);
  // The shape is a reference to the member pointer, so the new sample is stored in shpProcess or
  // shpDimensions directly. ResetSamples and the connections below use these members.
  const auto samplePanel = [current](const char *name, const char *title, kSampleShape *&shape,
                                     const char *shapeName) {
    auto *panel = new QGroupBox(U(title), current);
    panel->setObjectName(QLatin1String(name));
    auto *panelLayout = new QVBoxLayout(panel);
    shape = new kSampleShape(panel);
    shape->setObjectName(QLatin1String(shapeName));
    panelLayout->addWidget(shape);
    current->layout()->addWidget(panel);
  };
  samplePanel("pnlSampleProcess", "Dimensão processos", shpProcess, "shpProcess");
  samplePanel("pnlSampleDimensions", "Demais dimensões", shpDimensions, "shpDimensions");
  finishGroup(current);
  twoLayout->addWidget(current);
  twoLayout->addStretch();
  // The samples show the effects as they are ticked.
  for (auto [shape, box3D, shadow] : {std::tuple{shpProcess, ckbProcess_3D, ckbProcess_Shadow},
                                      std::tuple{shpDimensions, ckbDimensions_3D, ckbDimensions_Shadow}})
    for (QCheckBox *box : {box3D, shadow})
      connect(box, &QCheckBox::toggled, shape,
              [shape, box3D, shadow] { shape->SetEffects(box3D->isChecked(), shadow->isChecked()); });
  pagMenu->addTab(two, QStringLiteral("Temas de duas cores"));

  // "Sincronizar".
  auto *sync = new QWidget(pagMenu);
  sync->setObjectName(QStringLiteral("tabSynchronize"));
  auto *syncLayout = new QVBoxLayout(sync);
  QGroupBox *models = NewGroup(sync, "lblMenuSynchronize_10", "Atualizar modelos");
  addButton(models, "btnSyncronize_AllModels", "actSyncronize_AllModels", "Aplicar tema\r\n",
            &TfrmMethodObject::actSyncronize_AllModelsExecute);
  finishGroup(models);
  syncLayout->addWidget(models);
  syncLayout->addStretch();
  pagMenu->addTab(sync, QStringLiteral("Sincronizar"));
  // Comes last because it writes to the two sample shapes, which exist only once the second page
  // is built.
  ResetSamples();
}

// Puts the starting colours into the samples and leaves the effect boxes as they are. The pair for
// the other dimensions is the same one the gold monochrome theme uses. Nothing is stored: the
// samples only hold the colours until a theme is applied.
void TfrmMethodObject::ResetSamples()
{
  shpProcess->SetFillColor(ColorFromRgb(188, 211, 230));
  shpProcess->SetBorderColor(ColorFromRgb(73, 135, 187));
  shpDimensions->SetFillColor(ColorFromRgb(236, 214, 136));
  shpDimensions->SetBorderColor(ColorFromRgb(128, 128, 0));
}

// Makes Database work on the session's own connection, with qryMethod_ as the form's query.
// Without a connection it returns false before Database is touched, and the callers use that to
// skip the database step through the && that follows.
bool TfrmMethodObject::AttachDatabase()
{
  kAdoConnection *connection = session_.MainQuery().Connection();
  return connection && Database.AttachConnection(connection, &qryMethod_);
}

// The save handler returns nothing, so its outcome is read from MethodologyEdited. With nothing
// pending the flag is already clear and the result is true. Callers must stop on false, or they
// would work from stored data that differs from what the form shows.
bool TfrmMethodObject::SavePendingEdits()
{
  actObjects_Methodology_SaveExecute();
  // The save told its failure; the edits are still pending then.
  return !MethodologyEdited;
}

// Common end of the fixed and the two colour themes. Success marks the theme as applied and
// reloads the form from the repository; failure leaves the form's data and flags alone. In both
// cases the progress display is closed and the main window refreshed.
void TfrmMethodObject::FinishTheme(bool ok)
{
  {
    kHourglassGuard hourglass;
    if (ok) {
      ThemeApplied = true;
      ReloadAll();
      MethodologyEdited = false;
      UpdateSaveState();
    }
    Progress.Finish();
    RefreshMainWindow(true, true);
  }
  // The message comes after the inner block so that the hourglass guard is already gone while the
  // box waits for the user.
  if (ok)
    MsgShowInfo(U(kTextThemeApplied));
  else
    MsgShowError(QStringLiteral("O tema de cores não foi aplicado; as cores ficaram como estavam.\r\n\r\n") +
                 Database.ColorTheme.LastError());
}

// Runs one ready theme, given as a pointer to a member of kClassZorvDatabase, so the handlers
// differ only in action and method. The action must not be null because its caption is read for
// the progress text: "ZORV Legacy\r\n" yields "Aplicando tema de cores ZORV Legacy".
void TfrmMethodObject::ApplyFixedTheme(QAction *action, bool (kClassZorvDatabase::*apply)(QProgressBar *, bool, bool))
{
  bool ok = false;
  {
    kHourglassGuard hourglass;
    Progress.ShowText(U(kTextApplyingTheme) + QLatin1Char(' ') + action->text().remove(QLatin1Char('\r')).simplified(), QString());
    // The theme method is called only when the attach succeeded; otherwise ok stays false and
    // FinishTheme reports the failure.
    ok = AttachDatabase() && (Database.*apply)(proExecution, true, true);
  }
  FinishTheme(ok);
}

// The name must match the one registered in BuildThemePages. With a different name findChild
// returns null, which ApplyFixedTheme would dereference. The same holds for the other fixed themes
// below.
void TfrmMethodObject::actApplyTheme_Zorv_LegacyExecute()
{
  ApplyFixedTheme(findChild<QAction *>(QStringLiteral("actApplyTheme_Zorv_Legacy")),
                  &kClassZorvDatabase::ApplyThemeZorvLegacy);
}

void TfrmMethodObject::actApplyTheme_Zorv_NeoExecute()
{
  ApplyFixedTheme(findChild<QAction *>(QStringLiteral("actApplyTheme_Zorv_Neo")),
                  &kClassZorvDatabase::ApplyThemeZorvNeo);
}

void TfrmMethodObject::actApplyTheme_Other_BizagiExecute()
{
  ApplyFixedTheme(findChild<QAction *>(QStringLiteral("actApplyTheme_Other_Bizagi")),
                  &kClassZorvDatabase::ApplyThemeBizagi);
}

void TfrmMethodObject::actApplyTheme_Other_ArisExpressExecute()
{
  ApplyFixedTheme(findChild<QAction *>(QStringLiteral("actApplyTheme_Other_ArisExpress")),
                  &kClassZorvDatabase::ApplyThemeArisExpress);
}

// A monochrome theme is a two colour theme with equal sides. The samples and boxes are set first
// because actApplyTheme_TwoColorsExecute reads its input from them, and they go on showing these
// colours afterwards as the current configuration.
void TfrmMethodObject::ApplyMonochrome(int fill, int border, bool effects)
{
  for (kSampleShape *shape : {shpProcess, shpDimensions}) {
    shape->SetFillColor(fill);
    shape->SetBorderColor(border);
  }
  // setChecked emits toggled only for a box whose state changes, and that signal carries the new
  // effects to the sample through the connections made in BuildThemePages.
  for (QCheckBox *box : {ckbProcess_3D, ckbProcess_Shadow, ckbDimensions_3D, ckbDimensions_Shadow})
    box->setChecked(effects);
  actApplyTheme_TwoColorsExecute();
}

void TfrmMethodObject::actApplyTheme_Mono_WhiteExecute()
{
  // White is the one monochrome theme without 3D and shadow; blue and gold turn both on.
  ApplyMonochrome(ColorFromRgb(255, 255, 255), ColorFromRgb(128, 128, 128), false);
}

void TfrmMethodObject::actApplyTheme_Mono_BlueExecute()
{
  ApplyMonochrome(ColorFromRgb(202, 225, 255), ColorFromRgb(108, 123, 139), true);
}

void TfrmMethodObject::actApplyTheme_Mono_GoldExecute()
{
  ApplyMonochrome(ColorFromRgb(236, 214, 136), ColorFromRgb(128, 128, 0), true);
}

// When PickColor returns no value, value_or puts the current colour back, so the sample stays as
// it was. A choice changes the sample alone; the methodology takes the colour only when the two
// colour theme is applied.
void TfrmMethodObject::ChooseFillColor(kSampleShape *shape)
{
  shape->SetFillColor(TfrmMethodSizeColor::PickColor(shape->FillColor(), this).value_or(shape->FillColor()));
}

void TfrmMethodObject::ChooseBorderColor(kSampleShape *shape)
{
  shape->SetBorderColor(TfrmMethodSizeColor::PickColor(shape->BorderColor(), this).value_or(shape->BorderColor()));
}

void TfrmMethodObject::actConfigProcess_ObjectColorExecute() { ChooseFillColor(shpProcess); }
void TfrmMethodObject::actConfigProcess_BorderColorExecute() { ChooseBorderColor(shpProcess); }
void TfrmMethodObject::actConfigDimensions_ObjectColorExecute() { ChooseFillColor(shpDimensions); }
void TfrmMethodObject::actConfigDimensions_BorderColorExecute() { ChooseBorderColor(shpDimensions); }

// The sample shapes and the effect boxes are the only source of this theme. They are copied into
// two constant styles before the work starts, one for the process dimension and one for all the
// others, each in the order fill, border, 3D, shadow.
void TfrmMethodObject::actApplyTheme_TwoColorsExecute()
{
  const kColorThemeStyle process{shpProcess->FillColor(), shpProcess->BorderColor(), ckbProcess_3D->isChecked(),
                                 ckbProcess_Shadow->isChecked()};
  const kColorThemeStyle others{shpDimensions->FillColor(), shpDimensions->BorderColor(),
                                ckbDimensions_3D->isChecked(), ckbDimensions_Shadow->isChecked()};
  bool ok = false;
  {
    kHourglassGuard hourglass;
    Progress.ShowText(U(kTextApplyingTheme) + QStringLiteral(" customizado"), QString());
    // The process style must come before the other one: both have the same type, so swapping them
    // would still compile and would exchange the colours of the two sides.
    ok = AttachDatabase() && Database.ApplyThemeTwoColors(proExecution, true, true, process, others);
  }
  FinishTheme(ok);
}

// Copies the methodology's colours to the models without changing the methodology. That is why,
// unlike FinishTheme, it neither sets ThemeApplied nor reloads the form.
void TfrmMethodObject::actSyncronize_AllModelsExecute()
{
  // The models take the colours the form shows.
  if (!SavePendingEdits())
    return;
  bool ok = false;
  {
    kHourglassGuard hourglass;
    Progress.ShowText(U(kTextSyncing), QString());
    ok = AttachDatabase() && Database.SyncModelColors(proExecution);
    Progress.Finish();
  }
  {
    kHourglassGuard hourglass;
    RefreshMainWindow(true, true);
  }
  if (ok)
    MsgShowInfo(U(kTextSynced));
  else
    MsgShowError(QStringLiteral("As cores dos modelos não foram sincronizadas; ficaram como estavam.\r\n\r\n") +
                 Database.ColorTheme.LastError());
}

// The cockpit is created on first use and kept for later calls. The form is its parent, so Qt
// deletes it together with the form and callers must not delete it.
TfrmCockpitProcess *TfrmMethodObject::CockpitForm()
{
  if (!cockpit_)
    cockpit_ = new TfrmCockpitProcess(this);
  return cockpit_;
}

// Pending edits are saved first, and a failed save ends the action before the cockpit opens. The
// cockpit then works on the same connection and query as this form.
void TfrmMethodObject::actMethodSystem_CustomizeExecute()
{
  if (!SavePendingEdits())
    return;
  TfrmCockpitProcess *cockpit = CockpitForm();
  kAdoConnection *connection = session_.MainQuery().Connection();
  if (!connection || !cockpit->AttachConnection(connection, &qryMethod_))
    return;
  ExecModal(*cockpit);
  // Closing the cockpit without saved changes needs no reload and no message, so the form stays as
  // it was.
  if (!cockpit->ChangesSaved)
    return;
  // The rules may have changed which types the form lists.
  ReloadAll();
  MsgShowInfo(U(kTextCustomized));
}

// Returns true only after the commit. The language must be 0 to 3, and a restore already under way
// refuses a second one; both cases return false without a message, as does a "no" to the question.
bool TfrmMethodObject::RestoreSystemMethodology(int language)
{
  if (language < 0 || language > 3 || IsRestoringDefaultMethodology())
    return false;
  // Everything the rules hold and every model's colours are replaced.
  if (!MsgAskYesNo(U(kTextAskRestore)))
    return false;
  bool ok = false;
  // Holds the text of whichever step failed, so that one message can be shown after the progress
  // display is closed and the hourglass guard is gone.
  QString error;
  {
    kHourglassGuard hourglass;
    Progress.ShowText(U(kTextRestoring), QString());
    if (!AttachDatabase()) {
      error = QStringLiteral("Sem conexão com o repositório.");
    } else {
      // The default rows and their colours together: a restored methodology
      // never keeps types without colours.
      kAdoTransaction tx(session_.MainQuery().Connection()->Database());
      if (!tx.Started()) {
        error = tx.LastError();
      } else {
        // The cast loses nothing because the check at the top already limited the language to 0 to
        // 3.
        ok = RestoreDefaultMethodology(Database, static_cast<unsigned char>(language), proExecution);
        if (!ok)
          error = Database.LastError;
        // The theme runs only on restored rows and inside the same transaction. If it fails, ok
        // turns false again and the restored rows are rolled back with it.
        if (ok && !Database.ApplyThemeZorvNeo(proExecution, true, true)) {
          ok = false;
          error = Database.ColorTheme.LastError();
        }
        // Closed on success and on failure alike, before the transaction ends, so the form's query
        // is not left open across the commit or the rollback.
        qryMethod_.Close();
        if (ok && !tx.Commit()) {
          ok = false;
          error = tx.LastError();
        }
        // Reached with ok false when the restore, the theme or the commit itself failed, so all
        // three undo the work in the same place.
        if (!ok)
          tx.Rollback();
      }
    }
    Progress.Finish();
  }
  if (!ok) {
    MsgShowError(
        QStringLiteral("A metodologia padrão não foi recuperada; a metodologia e as cores ficaram como estavam.\r\n\r\n") +
        error);
    return false;
  }
  // The restore recolours: the main window re-tints its side bars too.
  ThemeApplied = true;
  {
    kHourglassGuard hourglass;
    ReloadAll();
    MethodologyEdited = false;
    UpdateSaveState();
    RefreshMainWindow(true, false);
  }
  MsgShowInfo(U(kTextRestored));
  return true;
}

// The argument is the language code RestoreSystemMethodology checks: 0 Portuguese, 1 English, 2
// Spanish, 3 Czech. The result is dropped because the method has already told the user how it
// ended.
void TfrmMethodObject::actMethodSystem_RecoverPTBExecute() { RestoreSystemMethodology(0); }
void TfrmMethodObject::actMethodSystem_RecoverENGExecute() { RestoreSystemMethodology(1); }
void TfrmMethodObject::actMethodSystem_RecoverSPAExecute() { RestoreSystemMethodology(2); }
void TfrmMethodObject::actMethodSystem_RecoverCZHExecute() { RestoreSystemMethodology(3); }
