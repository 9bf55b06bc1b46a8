#pragma once
#include <QDialog>
#include <functional>

#include "filedialogondemand.h"
#include "kclassadonative.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class kAdoConnection;

// Asks the user for the repository connection when no stored settings work:
// the fields the connection kind needs, the providers that suit it, the two
// local-file presets; checks the entries, connects through its own settings
// object (which saves them on success) and shows a refused connection with
// the driver's message.
class TfrmAdoNative_Login : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAdoNative_Login(QWidget *parent = nullptr);
  ~TfrmAdoNative_Login() override;

  bool LoadSettings(kAdoConnection *connection, unsigned char typeCode);
  bool cConnectToZorv();

  void SetTexts();
  void FillProviderList();
  bool SelectProvider(const QString &name);
  // The provider as listed; the provider itself is the item's data.
  static QString ProviderDisplayName(const QString &provider);
  // The chosen provider's name (what is typed when it is no listed one).
  QString ProviderName() const;
  static const QString &TextLocalFileNotFound();
  bool IsProviderOffered(const QString &name) const;
  static bool IsProviderOfferedForKind(const QString &name, unsigned char kind);
  bool ApplyAccessPreset(int preset);
  static bool AccessFileExists(const QString &file);
  // The chosen file as stored: the name alone in the data folder, "./" and
  // the rest below it, else the full path.
  static QString RelativeDatabasePath(const QString &chosenFile);
  bool FocusEdit(QLineEdit *edit);
  bool FocusCombo(QComboBox *combo);

  // What the dialog connected with (after a successful connection).
  const kClassAdoNative &AdoNative() const { return adoNative_; }
  const QString &LastConnectionError() const { return lastConnectionError_; }
  unsigned char ConnectionKind() const { return kind_; }
  QString EnteredPassword() const;

  QLabel *pnlTop = nullptr;
  QLabel *pnlDatabaseDesc = nullptr;
  QLineEdit *edtDatabaseDesc = nullptr;
  QLabel *pnlProvider = nullptr;
  QComboBox *cboProvider = nullptr;
  QLabel *pnlUsername = nullptr;
  QLineEdit *edtUsername = nullptr;
  QLabel *pnlPassword = nullptr;
  QLineEdit *edtPassword = nullptr;
  QLabel *pnlServerAddress = nullptr;
  QLineEdit *edtServerAddress = nullptr;
  QPushButton *btnServerAddress = nullptr;
  QLabel *pnlDatabaseName = nullptr;
  QLineEdit *edtDatabaseName = nullptr;
  QLabel *pnlPortNumber = nullptr;
  QLineEdit *edtPortNumber = nullptr;
  QPushButton *btnConnect = nullptr;
  QPushButton *btnClose = nullptr;
  QPushButton *btnHelp = nullptr;
  QAction *actConnect = nullptr;
  QAction *actClose = nullptr;
  QAction *actHelp = nullptr;
  kFileDialogOnDemand dlgChangeAccess{this, QString()};

 public Q_SLOTS:
  void actConnectExecute();
  void actCloseExecute();
  void actResetPasswordExecute();
  void actPasswordCompletedExecute();
  void btnServerAddressClick();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void SetRowVisible(QLabel *caption, QWidget *field, bool visible);

  kClassAdoNative adoNative_;
  kAdoConnection *connection_ = nullptr;
  unsigned char typeCode_ = 0;
  unsigned char kind_ = 255;
  QString presetPassword_;
  bool presetActive_ = false;
  QString rdbmsName_;
  QString lastConnectionError_;
};

// Shows the dialog modally and returns its result. Tests replace the
// runner so that no modal loop ever starts.
using kLoginDialogRunner = std::function<int(TfrmAdoNative_Login &)>;
void SetLoginDialogRunner(kLoginDialogRunner runner);
int RunLoginDialog(TfrmAdoNative_Login &dialog);
