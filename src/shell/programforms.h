#pragma once
#include <QLocale>
#include <memory>
#include <vector>

#include "shellservices.h"

class QWidget;
class TfrmMDI;
class TfrmAbout;
class TfrmWelcome;
class TfrmUserAccounts;
class TfrmUserProfiles;
class TfrmUserRoles;
class TfrmEditAccount;
class TfrmEditProfile;
class TfrmEditRole;
class TfrmAdoNative_Login;
class TfrmExportXPDL;
class TfrmImportBPMN;
class TfrmImportXPDL;
class TfrmExportManualKvarn;
class TfrmExportManualOxbel;
class TfrmExportManualMarivel;
class TfrmExportManualTrevan;
class TfrmExportWebsite;

// The forms the program creates at start-up, in the fixed order of its
// creation table (the main window first); forms of subsystems not built yet
// are left out. Each sets its global pointer; all are destroyed in reverse
// order with this object.
class kProgramForms {
 public:
  explicit kProgramForms(const kShellServices &services);
  ~kProgramForms();
  kProgramForms(const kProgramForms &) = delete;
  kProgramForms &operator=(const kProgramForms &) = delete;

  TfrmMDI &Main() const { return *main_; }
  // Class names in creation order, for the record.
  const std::vector<const char *> &CreationOrder() const { return order_; }

 private:
  std::unique_ptr<TfrmMDI> main_;
  std::vector<std::unique_ptr<QWidget>> forms_;  // after the main window, in order
  std::vector<const char *> order_;
};

extern TfrmAbout *frmAbout;
extern TfrmWelcome *frmWelcome;
extern TfrmUserAccounts *frmUserAccounts;
extern TfrmUserProfiles *frmUserProfiles;
extern TfrmUserRoles *frmUserRoles;
extern TfrmEditAccount *frmEditAccount;
extern TfrmEditProfile *frmEditProfile;
extern TfrmEditRole *frmEditRole;
extern TfrmAdoNative_Login *frmAdoNative_Login;
extern TfrmExportXPDL *frmExportXPDL;
extern TfrmImportXPDL *frmImportXPDL;
extern TfrmImportBPMN *frmImportBPMN;
extern TfrmExportManualKvarn *frmExportManualKvarn;
extern TfrmExportManualOxbel *frmExportManualOxbel;
extern TfrmExportManualMarivel *frmExportManualMarivel;
extern TfrmExportManualTrevan *frmExportManualTrevan;
extern TfrmExportWebsite *frmExportWebsite;

// Qt's own texts (file and print dialogs, their questions, standard
// buttons) in the language of the locale, from Qt's translation files;
// false when there are none for it. Installed once: a second call replaces
// the first.
bool InstallQtTranslations(const QLocale &locale);

// The program entry: single instance, application settings, the forms, the
// message loop. Returns 0 in every case.
int RunZorvProgram(int argc, char **argv);
