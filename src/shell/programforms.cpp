/*
 * Builds the main window and the other forms in a fixed sequence, publishes many of them through
 * global pointers, and takes them down again. Forms owned here live in forms_, while those owned
 * by the main window are only requested from it; order_ records the names of both kinds in table
 * order. The main window comes first and goes last, because other forms keep pointers to its query
 * and methodology.
 */
#include "programforms.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "formabout.h"
#include "formadonative_login.h"
#include "formcertifyuser.h"
#include "formexportmanualkvarn.h"
#include "formexportmanualmarivel.h"
#include "formexportmanualoxbel.h"
#include "formexportmanualtrevan.h"
#include "formeditaccount.h"
#include "formeditrole.h"
#include "formexportword.h"
#include "formexportwebsite.h"
#include "formimportmodel.h"
#include "formmdi.h"
#include "formpasswordchange.h"
#include "formsystemconfirmation.h"
#include "formsystemmessage.h"
#include "formuseraccounts.h"
#include "formuserprofiles.h"
#include "formuserroles.h"
#include "formwelcome.h"
#include "messageseam.h"
#include "zodov_functions_messages.h"

// These pointers own nothing. They are null until the constructor sets them and null again once
// the destructor has run.
TfrmAbout *frmAbout = nullptr;
TfrmWelcome *frmWelcome = nullptr;
TfrmUserAccounts *frmUserAccounts = nullptr;
TfrmUserProfiles *frmUserProfiles = nullptr;
TfrmUserRoles *frmUserRoles = nullptr;
TfrmEditAccount *frmEditAccount = nullptr;
TfrmEditProfile *frmEditProfile = nullptr;
TfrmEditRole *frmEditRole = nullptr;
TfrmAdoNative_Login *frmAdoNative_Login = nullptr;
TfrmExportXPDL *frmExportXPDL = nullptr;
TfrmImportXPDL *frmImportXPDL = nullptr;
TfrmImportBPMN *frmImportBPMN = nullptr;
TfrmExportManualKvarn *frmExportManualKvarn = nullptr;
TfrmExportManualOxbel *frmExportManualOxbel = nullptr;
TfrmExportManualMarivel *frmExportManualMarivel = nullptr;
TfrmExportManualTrevan *frmExportManualTrevan = nullptr;
TfrmExportWebsite *frmExportWebsite = nullptr;

namespace {

// Takes ownership of a freshly made form, notes its name and sets the global pointer, which is
// passed by reference. The name is stored as a bare pointer, so it must be a string literal or
// live as long as the list.
template <typename Form>
Form *Keep(std::vector<std::unique_ptr<QWidget>> &forms, std::vector<const char *> &order, const char *name,
           Form *form, Form *&pointer)
{
  forms.emplace_back(form);
  order.push_back(name);
  pointer = form;
  return form;
}

}  // namespace

kProgramForms::kProgramForms(const kShellServices &services)
{
  main_ = std::make_unique<TfrmMDI>(services);
  order_.push_back("TfrmMDI");
  TfrmMDI &m = *main_;
  // The security forms work on the main window's second auxiliary query.
  kAdoQuery *q = &m.qryAux2;
  Keep(forms_, order_, "TfrmCertifyUser", new TfrmCertifyUser(q), frmCertifyUser);
  frmEditAccount = new TfrmEditAccount(q);
  Keep(forms_, order_, "TfrmUserAccounts", new TfrmUserAccounts(q, frmEditAccount), frmUserAccounts);
  Keep(forms_, order_, "TfrmSystemConfirmation", new TfrmSystemConfirmation(), frmSystemConfirmation);
  // Owned by the main window, which also makes it on first use.
  frmExportWebsite = &m.ExportWebsiteForm();
  order_.push_back("TfrmExportWebsite");
  Keep(forms_, order_, "TfrmSystemMessage", new TfrmSystemMessage(), frmSystemMessage);
  // The account editor exists from here in the table; it was made above
  // because the accounts list holds it.
  forms_.emplace_back(frmEditAccount);
  order_.push_back("TfrmEditAccount");
  // The editor must exist before the profiles list, whose constructor takes it. Being stored ahead
  // of the list, it is also destroyed after it, since teardown runs from the back. The role editor
  // and its list follow the same pattern.
  frmEditProfile = new TfrmEditProfile(q);
  forms_.emplace_back(frmEditProfile);
  order_.push_back("TfrmEditProfile");
  Keep(forms_, order_, "TfrmUserProfiles", new TfrmUserProfiles(q, frmEditProfile), frmUserProfiles);
  frmEditRole = new TfrmEditRole(q, &m.Methodology);
  forms_.emplace_back(frmEditRole);
  order_.push_back("TfrmEditRole");
  Keep(forms_, order_, "TfrmUserRoles", new TfrmUserRoles(q, frmEditRole), frmUserRoles);
  Keep(forms_, order_, "TfrmAbout", new TfrmAbout(), frmAbout);
  Keep(forms_, order_, "TfrmWelcome", new TfrmWelcome(), frmWelcome);
  Keep(forms_, order_, "TfrmPasswordChange", new TfrmPasswordChange(q), frmPasswordChange);
  // Owned by the main window, which also makes it on first use.
  frmExportXPDL = &m.ExportXpdlForm();
  order_.push_back("TfrmExportXPDL");
  frmImportXPDL = &m.ImportXpdlForm();
  order_.push_back("TfrmImportXPDL");
  frmImportBPMN = &m.ImportBpmnForm();
  order_.push_back("TfrmImportBPMN");
  // Called for its effect of creating the form; the result is dropped, as no global pointer is set
  // for the PowerPoint, Word and Visio exports.
  m.ExportPowerpointForm();
  order_.push_back("TfrmExportPowerpoint");
  m.ExportWordForm();
  order_.push_back("TfrmExportWord");
  m.ExportVisioForm();
  order_.push_back("TfrmExportVisio");
  frmExportManualKvarn = &m.ManualKvarnForm();
  order_.push_back("TfrmExportManualKvarn");
  frmExportManualOxbel = &m.ManualOxbelForm();
  order_.push_back("TfrmExportManualOxbel");
  frmExportManualMarivel = &m.ManualMarivelForm();
  order_.push_back("TfrmExportManualMarivel");
  frmExportManualTrevan = &m.ManualTrevanForm();
  order_.push_back("TfrmExportManualTrevan");
  Keep(forms_, order_, "TfrmAdoNative_Login", new TfrmAdoNative_Login(), frmAdoNative_Login);
}

// The forms are popped one by one because std::vector does not promise an order for destroying its
// elements. The main window must outlast them: the security forms were given the address of its
// qryAux2, and the role editor that of its Methodology.
kProgramForms::~kProgramForms()
{
  // Reverse order; the lists hold their editors, so those go after them.
  while (!forms_.empty())
    forms_.pop_back();
  // Every global set by the constructor is cleared here, before the main window goes, so none is
  // left pointing at a destroyed form. A form added to the constructor with a global pointer needs
  // its line here too.
  frmExportWebsite = nullptr;
  frmExportXPDL = nullptr;
  frmImportXPDL = nullptr;
  frmImportBPMN = nullptr;
  frmExportManualKvarn = nullptr;
  frmExportManualOxbel = nullptr;
  frmExportManualMarivel = nullptr;
  frmExportManualTrevan = nullptr;
  frmAbout = nullptr;
  frmWelcome = nullptr;
  frmUserAccounts = nullptr;
  frmUserProfiles = nullptr;
  frmUserRoles = nullptr;
  frmEditAccount = nullptr;
  frmEditProfile = nullptr;
  frmEditRole = nullptr;
  frmAdoNative_Login = nullptr;
  frmCertifyUser = nullptr;
  frmPasswordChange = nullptr;
  frmSystemMessage = nullptr;
  frmSystemConfirmation = nullptr;
  main_.reset();
}
