// Commands of the main window that open the forms of other subsystems: the
// about form, the password change, the user administration and support.
#include "formmdi.h"

#include <QAction>

#include "formabout.h"
#include "formcertifyuser.h"
#include "formpasswordchange.h"
#include "formuseraccounts.h"
#include "formuserprofiles.h"
#include "formuserroles.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "programforms.h"
#include "shellsettings.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"

namespace {

// Hands out a pointer into the sign-in form itself, not a copy, so it must not be kept beyond the
// life of frmCertifyUser. Null means either that the form does not exist or that nobody is logged
// in.
const kClassCertifyUser *SignedInUser()
{
  if (!frmCertifyUser || !frmCertifyUser->CertifyUser.LoggedIn)
    return nullptr;
  return &frmCertifyUser->CertifyUser;
}

// The commands check the right themselves: a disabled button is not the
// only way in (shortcuts, other callers).
bool MayRun(int right)
{
  const kClassCertifyUser *user = SignedInUser();
  // A right of 0 asks only for a signed-in user: MayRun(0) passes without calling Right(), while
  // MayRun(39) depends on it. With nobody signed in, even 0 is refused.
  if (user && (right == 0 || user->Right(right)))
    return true;
  MsgShowInfo(QStringLiteral("SEGURANÇA DO SISTEMA\r\n\r\n\r\nSeu perfil de usuário não permite utilizar esta funcionalidade."));
  return false;
}

}  // namespace

void TfrmMDI::actPasswordChangeExecute()
{
  // The right is tested before the form pointer, so a refused user gets the message from MayRun
  // even when the form is missing. A permitted user without the form gets a silent return.
  if (!MayRun(0) || !frmPasswordChange)
    return;
  ShowActionHint(actPasswordChange);
  frmPasswordChange->SetColors(DialogColorValues());
  // The form object outlives a single command, so its inputs are set again before each ExecModal;
  // otherwise values from an earlier opening could remain.
  frmPasswordChange->UserID = CurrentUserID;
  frmPasswordChange->SetCurrentPasswordRequired(true);
  ExecModal(*frmPasswordChange);
}

void TfrmMDI::actSecurityProfilesExecute()
{
  if (!MayRun(1) || !frmUserProfiles)
    return;
  ShowActionHint(actSecurityProfiles);
  frmUserProfiles->SignedInUserID = CurrentUserID;
  ExecModal(*frmUserProfiles);
}

void TfrmMDI::actSecurityUsersExecute()
{
  if (!MayRun(2) || !frmUserAccounts)
    return;
  ShowActionHint(actSecurityUsers);
  frmUserAccounts->SignedInUserID = CurrentUserID;
  ExecModal(*frmUserAccounts);
}

void TfrmMDI::actSecurityViewsExecute()
{
  if (!MayRun(39) || !frmUserRoles)
    return;
  ShowActionHint(actSecurityViews);
  ExecModal(*frmUserRoles);
}

void TfrmMDI::actSupportHelpAboutExecute()
{
  // No MayRun here: the about form opens without a signed-in user.
  HideFloatingPalette();
  ShowActionHint(actSupportHelpAbout);
  if (!frmAbout)
    return;
  frmAbout->ApplySkinColors(DialogColors());
  frmAbout->RepositoryName = ZorvDatabase.DataSource.isEmpty() ? QStringLiteral(" ND") : ZorvDatabase.DataSource;
  // The kind actually connected, named as this system has it.
  switch (ZorvDatabase.ConnectionKind) {
  case 10:
    frmAbout->DatabaseTypeName = QStringLiteral("SQLite (arquivo local)");
    break;
  case 30:
    frmAbout->DatabaseTypeName = QStringLiteral("SQL Server");
    break;
  case 40:
    frmAbout->DatabaseTypeName = QStringLiteral("Oracle");
    break;
  case 50:
    frmAbout->DatabaseTypeName = QStringLiteral("MariaDB");
    break;
  // Other kinds, such as 20, end here. The assignment also replaces a name left from an earlier
  // opening.
  default:
    frmAbout->DatabaseTypeName = QStringLiteral(" ND");
  }
  ExecModal(*frmAbout);
}

void TfrmMDI::actSupportHelpIndexExecute()
{
  HideFloatingPalette();
  ReturnToEditMode();
  ShowActionHint(actSupportHelpIndex);
  OpenHelpTopic(0);
}

void TfrmMDI::actSupportTrainingExecute()
{
  HideFloatingPalette();
  // The slash belongs to the literal, so the base address has to come without a trailing one.
  ShellOpenAddress(ShellDownloadBaseAddress() + QStringLiteral("/ZORV-Training-PTB.pdf"),
                   QStringLiteral("MATERIAL DE TREINAMENTO"));
}

void TfrmMDI::actSupportFeedbackExecute()
{
  HideFloatingPalette();
  // The flag selects the link: true for feedback, false for a support request.
  ShellOpenAddress(SupportMailLink(true), QStringLiteral("ENVIAR FEEDBACK"));
}

void TfrmMDI::actSupportSupportExecute()
{
  HideFloatingPalette();
  ShellOpenAddress(SupportMailLink(false), QStringLiteral("PEDIR SUPORTE"));
}

void TfrmMDI::actSupportReleaseNotesExecute()
{
  ShellOpenAddress(ShellReleaseNotesBaseAddress() + QStringLiteral("/ZORV-Release-Notes-PTB.pdf"),
                   QStringLiteral("NOTAS DA VERSÃO"));
}
