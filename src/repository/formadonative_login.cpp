/*
 * Shows the modal dialog that collects the connection settings for the repository database and
 * tries to connect with them. LoadSettings has to run before the dialog is shown: it derives the
 * database kind from the type code, and that kind decides the captions, the visible rows, the
 * providers offered and the checks made later. The connect button and F2 both end in
 * cConnectToZorv, which checks the fields, connects and lets the dialog close only on success. For
 * two type codes a preset fills the fields, and its password is held apart from the masked text on
 * screen.
 */
#include "formadonative_login.h"
#include "zodov_functions_text.h"
#include "zodov_functions_escape.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>
#include <QWindow>

#include "adoquery.h"
#include "messageseam.h"
#include "repositorysettings.h"
#include "zodov_functions_messages.h"

namespace {

// The function-local static is created on first use, so a runner can be set at any point of
// program start. SetLoginDialogRunner writes it through this reference and RunLoginDialog reads
// it.
kLoginDialogRunner &Runner()
{
  static kLoginDialogRunner runner;
  return runner;
}

// The password edit never lets the last typed character show.
class NoMaskDelayStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *ret) const override
  {
    // The hint is the time in milliseconds that a typed character stays readable; 0 masks it at
    // once.
    if (hint == QStyle::SH_LineEdit_PasswordMaskDelay)
      return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

// Leading blanks of every field caption. cConnectToZorv builds its messages from the caption
// texts, so they begin with these blanks as well.
const QString kLead = QStringLiteral("   ");

// Shows the wait cursor for the lifetime of the object. Qt keeps override cursors on a stack, so
// each set needs its restore, and the destructor provides it on every way out of the scope.
struct CursorGuard {
  CursorGuard() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorGuard() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void SetLoginDialogRunner(kLoginDialogRunner runner) { Runner() = std::move(runner); }

// A runner that has been set replaces the modal loop and its result is returned as the dialog's;
// without one the dialog runs through ExecModal.
int RunLoginDialog(TfrmAdoNative_Login &dialog)
{
  if (Runner())
    return Runner()(dialog);
  return ExecModal(dialog);
}

TfrmAdoNative_Login::TfrmAdoNative_Login(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("frmAdoNative_Login"));
  setModal(true);
  auto *outer = new QVBoxLayout(this);
  pnlTop = new QLabel(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setMinimumHeight(28);
  outer->addWidget(pnlTop);

  auto *contents = new QWidget(this);
  auto *grid = new QGridLayout(contents);
  int row = 0;
  // Adds one grid row and creates its caption label, handing it back through the reference. The
  // captions stay without text until SetTexts runs.
  const auto addRow = [&](QLabel *&caption, QWidget *field, QWidget *extra = nullptr) {
    caption = new QLabel(contents);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    if (extra)
      grid->addWidget(extra, row, 2);
    ++row;
  };
  edtDatabaseDesc = new QLineEdit(contents);
  edtDatabaseDesc->setEnabled(false);
  edtDatabaseDesc->setFocusPolicy(Qt::NoFocus);
  addRow(pnlDatabaseDesc, edtDatabaseDesc);
  cboProvider = new QComboBox(contents);
  cboProvider->setEditable(true);
  cboProvider->setMaxVisibleItems(20);
  // A typed name is used as typed; Enter does not add it to the list.
  cboProvider->setInsertPolicy(QComboBox::NoInsert);
  addRow(pnlProvider, cboProvider);
  edtUsername = new QLineEdit(contents);
  addRow(pnlUsername, edtUsername);
  edtPassword = new QLineEdit(contents);
  auto *style = new NoMaskDelayStyle;
  // QWidget::setStyle does not take ownership of the style, so the edit is made its parent and
  // deletes it.
  style->setParent(edtPassword);
  edtPassword->setStyle(style);
  edtPassword->setEchoMode(QLineEdit::Password);
  edtPassword->setContextMenuPolicy(Qt::NoContextMenu);
  // eventFilter sees the keys of this edit before the edit does, which lets a correction key clear
  // the whole password.
  edtPassword->installEventFilter(this);
  addRow(pnlPassword, edtPassword);
  edtServerAddress = new QLineEdit(contents);
  edtServerAddress->installEventFilter(this);
  btnServerAddress = new QPushButton(QStringLiteral("..."), contents);
  addRow(pnlServerAddress, edtServerAddress, btnServerAddress);
  edtDatabaseName = new QLineEdit(contents);
  addRow(pnlDatabaseName, edtDatabaseName);
  edtPortNumber = new QLineEdit(contents);
  // Six characters still allow 999999, so the range is checked again in cConnectToZorv.
  edtPortNumber->setMaxLength(6);
  addRow(pnlPortNumber, edtPortNumber);
  outer->addWidget(contents);

  auto *bottom = new QHBoxLayout;
  btnHelp = new QPushButton(this);
  btnConnect = new QPushButton(this);
  btnClose = new QPushButton(this);
  bottom->addWidget(btnHelp);
  bottom->addStretch();
  bottom->addWidget(btnConnect);
  bottom->addWidget(btnClose);
  outer->addLayout(bottom);
  // Keeps the dialog at the size its layout asks for, so it follows the rows that LoadSettings
  // shows or hides and cannot be resized by hand.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  // Enter in a field never presses a button: no button is the default one,
  // so it neither opens the file chooser nor connects.
  for (QPushButton *b : {btnServerAddress, btnHelp, btnConnect, btnClose}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  actConnect = new QAction(this);
  actConnect->setShortcut(Qt::Key_F2);
  actClose = new QAction(this);
  actClose->setShortcut(Qt::Key_Escape);
  actHelp = new QAction(this);
  actHelp->setShortcut(Qt::Key_F1);
  // A shortcut works only once its action belongs to a widget, so the actions are added to the
  // dialog itself.
  addAction(actConnect);
  addAction(actClose);
  addAction(actHelp);
  connect(actConnect, &QAction::triggered, this, &TfrmAdoNative_Login::actConnectExecute);
  connect(actClose, &QAction::triggered, this, &TfrmAdoNative_Login::actCloseExecute);
  // The buttons trigger the actions instead of calling the slots, so click and shortcut take the
  // same path.
  connect(btnConnect, &QPushButton::clicked, actConnect, &QAction::trigger);
  connect(btnClose, &QPushButton::clicked, actClose, &QAction::trigger);
  connect(btnServerAddress, &QPushButton::clicked, this, &TfrmAdoNative_Login::btnServerAddressClick);
  // Enter moves on to the server address only from four characters up: with three the focus stays
  // in the password, with four it moves.
  connect(edtPassword, &QLineEdit::returnPressed, this, [this] {
    if (edtPassword->text().size() >= 4)
      actPasswordCompletedExecute();
  });

  dlgChangeAccess.setFileMode(QFileDialog::ExistingFile);
  dlgChangeAccess.setAcceptMode(QFileDialog::AcceptOpen);
  dlgChangeAccess.setOption(QFileDialog::ReadOnly, false);
  dlgChangeAccess.setDefaultSuffix(QStringLiteral("sqlite"));
  // Needs all widgets and actions to exist, so it comes last. LoadSettings calls it again once the
  // kind is known.
  SetTexts();
}

TfrmAdoNative_Login::~TfrmAdoNative_Login() = default;

// Sets every text that depends on kind_, so it has to run again whenever kind_ changes.
void TfrmAdoNative_Login::SetTexts()
{
  pnlTop->setText(StrLetterSpaceTitle(QStringLiteral("Configurar conexão com banco de dados ZORV"), true));
  pnlDatabaseDesc->setText(kLead + QStringLiteral("Tipo de banco de dados"));
  pnlProvider->setText(kLead + QStringLiteral("Nome do provedor OLE DB"));
  pnlUsername->setText(kLead + QStringLiteral("Nome do usuário"));
  pnlPassword->setText(kLead + QStringLiteral("Senha do usuário"));
  pnlPortNumber->setText(kLead + QStringLiteral("Número da porta"));
  QString server, database, databaseHint;
  switch (kind_) {
  case 10:
    server = QStringLiteral("Arquivo de banco de dados");
    database = QStringLiteral("Banco de dados ZORV");
    databaseHint = QStringLiteral("Nome do banco de dados ZORV");
    break;
  case 30:
    server = QStringLiteral("Servidor SQL-Server");
    database = QStringLiteral("Banco de dados ZORV");
    databaseHint = QStringLiteral("Nome do banco de dados ZORV");
    break;
  case 40:
    server = QStringLiteral("Servidor Oracle");
    database = QStringLiteral("SID Oracle");
    databaseHint = QStringLiteral("Nome do SID Oracle");
    break;
  case 50:
    server = QStringLiteral("Servidor MySQL");
    database = QStringLiteral("Schema MySQL");
    databaseHint = QStringLiteral("Nome do Schema MySQL");
    break;
  // The database caption and its hint stay empty here; LoadSettings shows that row only for kinds
  // 30, 40 and 50.
  default:
    server = QStringLiteral("Servidor de banco de dados");
    break;
  }
  pnlServerAddress->setText(kLead + server);
  pnlDatabaseName->setText(kLead + database);
  actConnect->setText(QStringLiteral("Conectar"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Fechar"));
  btnConnect->setText(actConnect->text());
  btnHelp->setText(actHelp->text());
  btnClose->setText(actClose->text());

  const QString onServer = QStringLiteral("\r\nno servidor de banco de dados");
  edtDatabaseDesc->setToolTip(QStringLiteral("Tipo de banco de dados\r\nutilizado pelo sistema"));
  cboProvider->setToolTip(QStringLiteral(
      "Nome do provedor OLE DB\r\nutilizado pelo sistema para\r\nse conectar ao banco de dados"));
  edtUsername->setToolTip(QStringLiteral("Nome  do usuário do ZORV") + onServer);
  edtPassword->setToolTip(QStringLiteral("Senha do usuário do ZORV") + onServer);
  edtServerAddress->setToolTip(
      (kind_ == 10 ? QStringLiteral("Nome do arquivo SQLite no qual") : QStringLiteral("Nome do servidor no qual")) +
      QStringLiteral("\r\no banco de dados ZORV foi instalado"));
  btnServerAddress->setToolTip(QStringLiteral("Alterar arquivo de banco de dados"));
  edtPortNumber->setToolTip(QStringLiteral("Número da porta utilizada\r\npara se conectar ao servidor"));
  // Without a hint there is no tool tip at all, rather than one made of the server suffix alone.
  edtDatabaseName->setToolTip(databaseHint.isEmpty() ? QString() : databaseHint + onServer);

  dlgChangeAccess.setWindowTitle(QStringLiteral("Selecionar arquivo de banco de dados"));
  dlgChangeAccess.setNameFilter(QStringLiteral("Banco de dados ZORV (*.sqlite)"));
  dlgChangeAccess.setDirectory(RepositoryDataFolder());
}

void TfrmAdoNative_Login::SetRowVisible(QLabel *caption, QWidget *field, bool visible)
{
  caption->setVisible(visible);
  field->setVisible(visible);
}

// Prepares the dialog for one type code and discards what an earlier use left behind. The
// connection pointer is kept for cConnectToZorv, so the connection must still exist when the user
// connects.
bool TfrmAdoNative_Login::LoadSettings(kAdoConnection *connection, unsigned char typeCode)
{
  connection_ = connection;
  typeCode_ = typeCode;
  // Has to come first: Kind, RdbmsName and the default Provider are read from adoNative_ after
  // this call.
  adoNative_.SetConnectionType(connection, typeCode);
  kind_ = adoNative_.Kind;
  rdbmsName_ = adoNative_.RdbmsName;
  SetTexts();

  const bool local = kind_ == 10;
  btnServerAddress->setVisible(local);
  // The local file is only chosen in the open dialog, never typed.
  edtServerAddress->setReadOnly(local);

  SetRowVisible(pnlUsername, edtUsername, true);
  SetRowVisible(pnlPassword, edtPassword, true);
  SetRowVisible(pnlDatabaseName, edtDatabaseName, kind_ == 30 || kind_ == 40 || kind_ == 50);
  SetRowVisible(pnlPortNumber, edtPortNumber, kind_ == 40 || kind_ == 50);

  edtDatabaseDesc->setText(adoNative_.RdbmsDisplayName());
  // The fields are emptied and enabled before the preset below, which would otherwise be wiped; it
  // also undoes the disabling left by an earlier preset.
  edtUsername->clear();
  edtPassword->clear();
  edtServerAddress->clear();
  edtDatabaseName->clear();
  edtPortNumber->clear();
  edtUsername->setEnabled(true);
  edtPassword->setEnabled(true);
  presetPassword_.clear();
  presetActive_ = false;
  lastConnectionError_.clear();

  // The list must be filled before SelectProvider, which can only pick an entry already in it.
  FillProviderList();
  SelectProvider(adoNative_.Provider);

  // Type code 11 takes preset 10 and type code 21 takes preset 20. User and password are then
  // locked, so they cannot drift from the preset.
  if (typeCode == 11 || typeCode == 21) {
    ApplyAccessPreset(typeCode == 11 ? 10 : 20);
    edtUsername->setEnabled(false);
    edtPassword->setEnabled(false);
  }
  adjustSize();
  return true;
}

// Decides by name, ignoring case, whether a provider suits a kind. The first match wins: the
// excluded names, then those tied to a single kind.
bool TfrmAdoNative_Login::IsProviderOfferedForKind(const QString &name, unsigned char kind)
{
  const auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
  for (const char *never : {"MSDMine", "MSDataShape", "ADsDSOObject", "SSISOLEDB", "Windows Search Data Source",
                            "MSOLAP", "MSDAOSP"})
    if (is(never))
      return false;
  if (is("Microsoft.Jet.OLEDB.4.0"))
    return kind == 10;
  if (is("OraOLEDB.Oracle") || is("MSDAORA"))
    return kind == 40;
  if (is("SQLOLEDB") || is("SQLNCLI11"))
    return kind == 30;
  if (is("MSDASQL"))
    return kind == 50;
  // A name that is not listed above is accepted for every kind.
  return true;
}

bool TfrmAdoNative_Login::IsProviderOffered(const QString &name) const
{
  return IsProviderOfferedForKind(name, kind_);
}

void TfrmAdoNative_Login::FillProviderList()
{
  // The providers that the installed database drivers stand in for.
  QStringList installed;
  const QStringList drivers = QSqlDatabase::drivers();
  if (drivers.contains(QStringLiteral("QSQLITE")))
    installed << QStringLiteral("Microsoft.Jet.OLEDB.4.0");
  if (drivers.contains(QStringLiteral("QODBC")))
    installed << QStringLiteral("SQLOLEDB") << QStringLiteral("SQLNCLI11") << QStringLiteral("OraOLEDB.Oracle")
              << QStringLiteral("MSDAORA");
  if (drivers.contains(QStringLiteral("QMYSQL")))
    installed << QStringLiteral("MSDASQL");
  cboProvider->clear();
  // The item text is for display and the item data holds the real provider name, which
  // SelectProvider and ProviderName rely on. With only QODBC installed, kind 30 lists SQLOLEDB and
  // SQLNCLI11.
  for (const QString &name : installed)
    if (IsProviderOffered(name))
      cboProvider->addItem(ProviderDisplayName(name), name);
}

QString TfrmAdoNative_Login::ProviderDisplayName(const QString &provider)
{
  // The local file is SQLite here; the stored provider name stays.
  if (provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("SQLite (arquivo local)");
  return provider;
}

QString TfrmAdoNative_Login::ProviderName() const
{
  const int index = cboProvider->currentIndex();
  // An editable combo box can keep its index while other text is typed, so the index counts only
  // if the text still matches. Choosing "SQLite (arquivo local)" gives "Microsoft.Jet.OLEDB.4.0";
  // anything typed over it is returned as typed.
  if (index >= 0 && cboProvider->currentText() == cboProvider->itemText(index)) {
    const QString stored = cboProvider->itemData(index).toString();
    if (!stored.isEmpty())
      return stored;
  }
  return cboProvider->currentText();
}

const QString &TfrmAdoNative_Login::TextLocalFileNotFound()
{
  static const QString text = QStringLiteral("Arquivo de banco de dados SQLite não encontrado");
  return text;
}

// Compares the stored names exactly, including case. Without a match the box is left empty, and
// cConnectToZorv then asks for a provider.
bool TfrmAdoNative_Login::SelectProvider(const QString &name)
{
  for (int i = 0; i < cboProvider->count(); ++i)
    if (cboProvider->itemData(i).toString() == name) {
      cboProvider->setCurrentIndex(i);
      return true;
    }
  cboProvider->setCurrentIndex(-1);
  cboProvider->setEditText(QString());
  return false;
}

bool TfrmAdoNative_Login::ApplyAccessPreset(int preset)
{
  // Another number changes nothing, so the fields are never half filled.
  if (preset != 10 && preset != 20)
    return false;
  // Just the file name, the same form RelativeDatabasePath gives for a file directly in the data
  // folder.
  edtServerAddress->setText(QFileInfo(LocalRepositoryFile()).fileName());
  edtUsername->setText(QStringLiteral("Admin"));
  presetPassword_ = LocalPresetPassword(preset);
  presetActive_ = true;
  // A fixed-length mask: the field does not tell the password's length.
  edtPassword->setText(QStringLiteral("********"));
  edtDatabaseName->setText(QStringLiteral("Vask 2022"));
  // cConnectToZorv reads the database name and port even when their rows are hidden, so these
  // texts are passed on as well.
  edtPortNumber->setText(QStringLiteral("1234"));
  return true;
}

// While a preset is active the edit holds only the mask, so its text must not be used as the
// password.
QString TfrmAdoNative_Login::EnteredPassword() const
{
  return presetActive_ ? presetPassword_ : edtPassword->text();
}

// The name is resolved first, so a relative one is tested at its resolved place. A folder of that
// name does not count.
bool TfrmAdoNative_Login::AccessFileExists(const QString &file)
{
  return QFileInfo(kClassAdoNative::ResolveLocalFile(file)).isFile();
}

// Shortens a path inside the data folder. With /data as that folder, /data/a.sqlite becomes
// a.sqlite, /data/sub/a.sqlite becomes ./sub/a.sqlite, and /other/a.sqlite stays absolute. The
// slash added to both folders keeps /data2 from passing as a part of /data.
QString TfrmAdoNative_Login::RelativeDatabasePath(const QString &chosenFile)
{
  const QString base = QDir::cleanPath(RepositoryDataFolder()) + QLatin1Char('/');
  const QFileInfo info(chosenFile);
  const QString folder = QDir::cleanPath(info.absolutePath()) + QLatin1Char('/');
  if (folder == base)
    return info.fileName();
  if (folder.startsWith(base))
    return QStringLiteral("./") + folder.mid(base.size()) + info.fileName();
  return info.absoluteFilePath();
}

bool TfrmAdoNative_Login::FocusEdit(QLineEdit *edit)
{
  // isVisibleTo asks whether the edit would show along with the dialog, so it also works before
  // the dialog is on screen. Hidden rows and locked preset fields are refused.
  if (!edit || !edit->isVisibleTo(this) || !edit->isEnabled())
    return false;
  edit->setFocus();
  edit->setCursorPosition(edit->text().size());
  return true;
}

bool TfrmAdoNative_Login::FocusCombo(QComboBox *combo)
{
  if (!combo || !combo->isVisibleTo(this) || !combo->isEnabled())
    return false;
  combo->setFocus();
  if (combo->lineEdit())
    combo->lineEdit()->setCursorPosition(combo->currentText().size());
  return true;
}

// Checks the fields from top to bottom and stops at the first problem with one message, in most
// cases moving the focus to the field concerned. Only when all checks pass is a connection
// attempted.
bool TfrmAdoNative_Login::cConnectToZorv()
{
  const QString provider = ProviderName().trimmed();
  const QString user = edtUsername->text().trimmed();
  // Trimming makes a password of blanks alone count as missing, and blanks at either end are not
  // sent.
  const QString password = EnteredPassword().trimmed();
  const QString server = edtServerAddress->text().trimmed();
  const QString database = edtDatabaseName->text().trimmed();
  const QString portText = edtPortNumber->text().trimmed();
  const QString missing = QStringLiteral(" não especificado");
  const QString notNumber = QStringLiteral(" deve ser um valor inteiro");

  if (provider.isEmpty()) {
    ShowPlainMessage(pnlProvider->text() + missing);
    FocusCombo(cboProvider);
    return false;
  }
  if (user.isEmpty()) {
    ShowPlainMessage(pnlUsername->text() + missing);
    FocusEdit(edtUsername);
    return false;
  }
  if (password.isEmpty()) {
    ShowPlainMessage(pnlPassword->text() + missing);
    FocusEdit(edtPassword);
    return false;
  }
  if (server.isEmpty()) {
    ShowPlainMessage(pnlServerAddress->text() + missing);
    FocusEdit(edtServerAddress);
    return false;
  }
  // Looks for the name anywhere in the text, so a typed variant such as msdaora.1 is refused too.
  if (kind_ == 40 && provider.contains(QLatin1String("MSDAORA"), Qt::CaseInsensitive)) {
    MsgShowWarning(QStringLiteral(
        "MSDAORA não é totalmente compatível com o Oracle.\r\n\r\nFavor instalar o driver nativo do Oracle"));
    return false;
  }
  // SQLite by default creates a missing file when it opens one, so the file has to be looked for
  // before connecting.
  if (kind_ == 10 && !AccessFileExists(server)) {
    ShowPlainMessage(TextLocalFileNotFound() + QStringLiteral(": ") + server);
    FocusEdit(edtServerAddress);
    return false;
  }
  // Kind 50 may go on without a database name.
  if ((kind_ == 30 || kind_ == 40) && database.isEmpty()) {
    ShowPlainMessage(pnlDatabaseName->text() + missing);
    FocusEdit(edtDatabaseName);
    return false;
  }
  if (kind_ == 40 && portText.isEmpty()) {
    ShowPlainMessage(pnlPortNumber->text() + missing);
    FocusEdit(edtPortNumber);
    return false;
  }
  if ((kind_ == 40 || kind_ == 50) && !portText.isEmpty()) {
    if (!StrIsNumberNotZero(portText)) {
      ShowPlainMessage(pnlPortNumber->text() + notNumber);
      FocusEdit(edtPortNumber);
      return false;
    }
    // A number too large for int makes toInt return 0, which the lower limit rejects; 70000
    // converts but fails the upper one.
    const int value = portText.toInt();
    if (value < 1 || value > 65535) {
      ShowPlainMessage(pnlPortNumber->text() + QStringLiteral(" deve estar entre 1 e 65535"));
      FocusEdit(edtPortNumber);
      return false;
    }
  }

  // Kind 30 has no visible port row, so its blank text ends as 1433; a blank port for kind 50
  // becomes 3306.
  int port = StrIsNumberNotZero(portText) ? portText.toInt() : 0;
  if (port == 0)
    port = kind_ == 50 ? 3306 : kind_ == 30 ? 1433 : 1521;

  bool connected = false;
  {
    // The inner block ends the wait cursor before the warning below opens; otherwise it would stay
    // on over the message box.
    CursorGuard hourglass;
    connected = adoNative_.ConnectWithSettings(connection_, typeCode_, provider, user, password, server,
                                               database, port);
    lastConnectionError_ = adoNative_.Status;
  }
  if (connected)
    return true;
  MsgShowWarning(QStringLiteral("Erro ao tentar se conectar ao servidor de banco de dados.") +
                 QStringLiteral(" \r\n\r\n") + QStringLiteral("Descrição do erro produzido ao tentar se conectar") +
                 QStringLiteral(":\r\n\r\n") + lastConnectionError_);
  return false;
}

void TfrmAdoNative_Login::actConnectExecute()
{
  // After a failure the dialog stays open with its entries, so the user can correct them and try
  // again.
  if (cConnectToZorv())
    accept();
}

void TfrmAdoNative_Login::actCloseExecute() { reject(); }

// Drops the preset together with the text; otherwise EnteredPassword would go on returning the
// preset password whatever was typed.
void TfrmAdoNative_Login::actResetPasswordExecute()
{
  presetActive_ = false;
  presetPassword_.clear();
  edtPassword->clear();
  FocusEdit(edtPassword);
}

void TfrmAdoNative_Login::actPasswordCompletedExecute() { FocusEdit(edtServerAddress); }

void TfrmAdoNative_Login::btnServerAddressClick()
{
  dlgChangeAccess->setDirectory(RepositoryDataFolder());
  if (ExecModal(*dlgChangeAccess) != QDialog::Accepted || dlgChangeAccess->selectedFiles().isEmpty())
    return;
  // The edit is read-only for the local file, but that stops only typing; setText still works.
  edtServerAddress->setText(RelativeDatabasePath(dlgChangeAccess->selectedFiles().constFirst()));
  edtServerAddress->setCursorPosition(edtServerAddress->text().size());
}

void TfrmAdoNative_Login::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Starts in the server address, for a local file the field whose keys open the file chooser.
  FocusEdit(edtServerAddress);
}

bool TfrmAdoNative_Login::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const auto *key = static_cast<QKeyEvent *>(event);
  // Left counts as a correction because it would move the caret back into masked text. Returning
  // true keeps the key from the edit, which has just been cleared.
  if (watched == edtPassword && key->modifiers() == Qt::NoModifier &&
      (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Clear || key->key() == Qt::Key_Left)) {
    // Any correction starts the password again.
    actResetPasswordExecute();
    return true;
  }
  // Only keys that give a printable character open the chooser, so Tab and the function keys keep
  // their usual effect.
  if (watched == edtServerAddress && kind_ == 10 && !key->text().isEmpty() && key->text().at(0).isPrint()) {
    // The local file is chosen in the open dialog, not typed.
    btnServerAddressClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The window system carries out the drag once startSystemMove is called, so no move or release
// events are handled here. The window handle is null until the native window exists, hence the
// test. The position is relative to the dialog, as is the geometry of pnlTop.
void TfrmAdoNative_Login::mousePressEvent(QMouseEvent *event)
{
  // Dragging the title panel moves the borderless window.
  if (event->button() == Qt::LeftButton && pnlTop->geometry().contains(event->position().toPoint()) &&
      windowHandle())
    windowHandle()->startSystemMove();
  QDialog::mousePressEvent(event);
}
