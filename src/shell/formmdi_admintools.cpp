// The administrator's tools on the security page: the SQL view manager.
// Only a signed-in user of the administrator profile sees the button, and
// its command asks again when it runs.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QToolButton>

#include "admintoolshost.h"
#include "formcertifyuser.h"
#include "formmdi.h"
#include "formviewmanager.h"
#include "messageseam.h"

// Offers an SQL view manager to signed-in administrators. BuildAdminTools makes the action and its
// button, UpdateAdminTools matches both to the user's rights, and a click reaches
// btnViewManagerClick, which tests the right again before it shows the form modally. The form
// works through a host object that lends it one query of the main window and the same
// administrator test. Host and form are made on first use and kept for later runs.
class kMdiAdminToolsHost : public kAdminToolsHost {
 public:
  explicit kMdiAdminToolsHost(TfrmMDI &mdi) : mdi_(mdi) {}
  kAdoQuery &ToolQuery() override { return mdi_.qryPrintAux; }
  bool IsAdministrator() override { return mdi_.IsAdministrator(); }

 private:
  TfrmMDI &mdi_;
};

bool TfrmMDI::IsAdministrator() const
{
  // The pointer is tested first, so a missing certification form gives false instead of a null
  // access.
  return frmCertifyUser && frmCertifyUser->CertifyUser.LoggedIn && frmCertifyUser->CertifyUser.HasFullAccess();
}

kAdminToolsHost &TfrmMDI::AdminToolsHost()
{
  // make_shared stores the deleter with the object, so the header need not know the class defined
  // here.
  if (!AdminToolsHost_)
    AdminToolsHost_ = std::make_shared<kMdiAdminToolsHost>(*this);
  return *AdminToolsHost_;
}

TfrmViewManager &TfrmMDI::ViewManagerForm()
{
  if (!frmViewManager)
    frmViewManager = new TfrmViewManager(&AdminToolsHost(), this);
  return *frmViewManager;
}

void TfrmMDI::BuildAdminTools()
{
  actViewManager = new QAction(this);
  actViewManager->setObjectName(QStringLiteral("actViewManager"));
  SetActionTwoLineTexts(actViewManager, QStringLiteral("View"), QStringLiteral("Manager"),
                        QStringLiteral("Gerenciador de views ZORV"));
  connect(actViewManager, &QAction::triggered, this, &TfrmMDI::btnViewManagerClick);
  // Without the panel the action still exists; there is just no button for it.
  if (!pnlMenuSecurity_30)
    return;
  btnViewManager = new QToolButton(pnlMenuSecurity_30);
  btnViewManager->setObjectName(QStringLiteral("btnViewManager"));
  // The button takes its text and enabled state from the action, and a click on it triggers the
  // action.
  btnViewManager->setDefaultAction(actViewManager);
  btnViewManager->setAutoRaise(true);
  btnViewManager->setFocusPolicy(Qt::NoFocus);
  btnViewManager->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btnViewManager->setMinimumSize(64, 70);
  btnViewManager->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // Beside "Editar metodologia", in the panel's row of large buttons.
  if (QLayout *col = pnlMenuSecurity_30->layout())
    if (auto *row = col->count() > 0 ? qobject_cast<QHBoxLayout *>(col->itemAt(0)->layout()) : nullptr)
      row->addWidget(btnViewManager);
  UpdateAdminTools();
}

void TfrmMDI::UpdateAdminTools()
{
  const bool administrator = IsAdministrator();
  if (actViewManager)
    actViewManager->setEnabled(administrator);
  // Visibility does not follow from the action's enabled state, so the button is hidden
  // separately.
  if (btnViewManager)
    btnViewManager->setVisible(administrator);
  UpdateVaskTools();
}

void TfrmMDI::btnViewManagerClick()
{
  HideFloatingPalette();
  // The rights may have changed since the action was last enabled.
  if (!IsAdministrator())
    return;
  TfrmViewManager &form = ViewManagerForm();
  form.Configure(QStringLiteral("SELECT * FROM dbModel"), true, true, true);
  form.ApplySkinColors(DialogColors());
  ExecModal(form);
}
