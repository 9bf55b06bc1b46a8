/*
 * Drives the connection dialog through its own widgets and checks what a user would see and what
 * the dialog would connect with. A test calls Prepare, which loads the settings for one connection
 * code and shows the dialog, then fills fields or sends keys, and finally reads widgets or calls
 * cConnectToZorv. Messages and modal dialogs are read from logs shared between tests, so the
 * message log is cleared at the start and the modal log is compared by its growth. Stored settings
 * live in a file that outlasts the dialog and are therefore forgotten before and after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "adoquery.h"
#include "formadonative_login.h"
#include "repotestutil.h"

namespace {

class LoginDialogTest : public testing::Test {
 protected:
  void SetUp() override
  {
    repotest::ForgetStoredSettings();
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    dialog.hide();
    repotest::ForgetStoredSettings();
  }
  // Prepared and shown (not modally) so that visibility and focus are real.
  void Prepare(unsigned char code)
  {
    ASSERT_TRUE(dialog.LoadSettings(&connection, code));
    dialog.show();
    // Drops whatever loading and showing may have reported, so that the messages a test reads come
    // from its own actions.
    zorvtest::MessageLog().clear();
  }
  // Delivers press and release straight to the given widget, whether or not it has the focus.
  // sendEvent returns after the event is handled, so the effect can be checked on the next line.
  void Key(QWidget *w, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
  {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
  }
  // An empty log gives an empty string, so a missing message shows up as a failed comparison
  // instead of a read past the end of the list.
  QString LastMessage() const
  {
    return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
  }
  // Declared before the dialog and so destroyed after it: LoadSettings hands the dialog this
  // object's address.
  kAdoConnection connection;
  TfrmAdoNative_Login dialog;
};

}  // namespace

TEST_F(LoginDialogTest, RowsPerKind)
{
  struct Case {
    unsigned char code;
    bool databaseRow, portRow, browse;
    const char *server, *database;
  };
  // Codes 11 and 21 name a local file, so they have the browse button and neither a database nor a
  // port row. Code 31 adds the database row, and 41 and 51 add the port row as well.
  for (const Case c : {Case{11, false, false, true, "Arquivo de banco de dados", "Banco de dados ZORV"},
                       Case{21, false, false, true, "Arquivo de banco de dados", "Banco de dados ZORV"},
                       Case{31, true, false, false, "Servidor SQL-Server", "Banco de dados ZORV"},
                       Case{41, true, true, false, "Servidor Oracle", "SID Oracle"},
                       Case{51, true, true, false, "Servidor MySQL", "Schema MySQL"}}) {
    // The same dialog is prepared again for each code, so a row hidden for one kind has to come
    // back for a later one: the database row is hidden for 21 and visible for 31.
    Prepare(c.code);
    SCOPED_TRACE(int(c.code));
    EXPECT_TRUE(dialog.edtUsername->isVisible());
    EXPECT_TRUE(dialog.edtPassword->isVisible());
    EXPECT_EQ(dialog.edtDatabaseName->isVisible(), c.databaseRow);
    EXPECT_EQ(dialog.pnlDatabaseName->isVisible(), c.databaseRow);
    EXPECT_EQ(dialog.edtPortNumber->isVisible(), c.portRow);
    EXPECT_EQ(dialog.pnlPortNumber->isVisible(), c.portRow);
    EXPECT_EQ(dialog.btnServerAddress->isVisible(), c.browse);
    // The three leading blanks are part of the caption. The expected texts are stored as UTF-8 and
    // need fromUtf8 to keep accented letters.
    EXPECT_EQ(dialog.pnlServerAddress->text(), QStringLiteral("   ") + QString::fromUtf8(c.server));
    EXPECT_EQ(dialog.pnlDatabaseName->text(), QStringLiteral("   ") + QString::fromUtf8(c.database));
  }
  // Only the start of the title is compared: three blanks and "C O " make the seven characters.
  EXPECT_EQ(dialog.pnlTop->text().left(7), QStringLiteral("   C O "));
  EXPECT_EQ(dialog.pnlProvider->text(), QStringLiteral("   Nome do provedor OLE DB"));
  EXPECT_EQ(dialog.btnConnect->text(), QStringLiteral("Conectar"));
}

TEST_F(LoginDialogTest, LocalFilePresetFillsTheServerField)
{
  Prepare(21);
  // Worded for this system; the stored provider name stays.
  EXPECT_EQ(dialog.edtDatabaseDesc->text(), QStringLiteral("SQLite Local"));
  EXPECT_EQ(dialog.cboProvider->currentText(), QStringLiteral("SQLite (arquivo local)"));
  EXPECT_EQ(dialog.ProviderName(), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
  EXPECT_EQ(dialog.edtServerAddress->toolTip(),
            QStringLiteral("Nome do arquivo SQLite no qual\r\no banco de dados ZORV foi instalado"));
  EXPECT_EQ(dialog.cboProvider->toolTip(),
            QStringLiteral("Nome do provedor OLE DB\r\nutilizado pelo sistema para\r\nse conectar ao banco de dados"));
  EXPECT_EQ(dialog.edtServerAddress->text(), QStringLiteral("ZORV-Database-Local.sqlite"));
  EXPECT_TRUE(dialog.edtServerAddress->isReadOnly());  // chosen in the open dialog only
  EXPECT_EQ(dialog.edtUsername->text(), QStringLiteral("Admin"));
  EXPECT_FALSE(dialog.edtUsername->isEnabled());
  EXPECT_FALSE(dialog.edtPassword->isEnabled());
  // The preset password can be read back although its edit is disabled, while the displayed text
  // must not show its first letter.
  EXPECT_EQ(dialog.EnteredPassword(), QStringLiteral("k8m2z9q#415nuv"));
  EXPECT_FALSE(dialog.edtPassword->displayText().contains(QLatin1Char('k')));
  EXPECT_EQ(dialog.dlgChangeAccess->nameFilters(), QStringList{QStringLiteral("Banco de dados ZORV (*.sqlite)")});
  EXPECT_EQ(dialog.dlgChangeAccess->defaultSuffix(), QStringLiteral("sqlite"));
  // Both sides go through absolutePath, so that two spellings of the same folder compare equal.
  EXPECT_EQ(QDir(dialog.dlgChangeAccess->directory()).absolutePath(), QDir(RepositoryDataFolder()).absolutePath());
  // Taken before the switch to 41, whose database and port rows make the dialog higher. The lines
  // after the switch check that nothing of the local preset remains: the server is empty and
  // writable, and the user name is enabled.
  const int localHeight = dialog.sizeHint().height();
  Prepare(41);
  EXPECT_LT(localHeight, dialog.sizeHint().height());
  EXPECT_TRUE(dialog.edtServerAddress->text().isEmpty());
  EXPECT_FALSE(dialog.edtServerAddress->isReadOnly());
  EXPECT_TRUE(dialog.edtUsername->isEnabled());
}

TEST_F(LoginDialogTest, ProvidersOfferedPerKind)
{
  struct Case {
    const char *name;
    bool k10, k30, k40, k50;
  };
  // A listed provider belongs to one kind, or to none like MSOLAP, but a name the dialog does not
  // know is offered for all four. An unfamiliar driver is thus still selectable.
  for (const Case c : {Case{"Microsoft.Jet.OLEDB.4.0", true, false, false, false},
                       Case{"SQLNCLI11", false, true, false, false}, Case{"sqloledb", false, true, false, false},
                       Case{"MSDASQL", false, false, false, true}, Case{"MSDAORA", false, false, true, false},
                       Case{"OraOLEDB.Oracle", false, false, true, false}, Case{"MSOLAP", false, false, false, false},
                       Case{"Windows Search Data Source", false, false, false, false},
                       Case{"Outro.Provider", true, true, true, true}}) {
    const QString n = QLatin1String(c.name);
    // The second argument is the kind (10, 30, 40, 50), not the connection code (11 to 51) that
    // Prepare takes.
    EXPECT_EQ(TfrmAdoNative_Login::IsProviderOfferedForKind(n, 10), c.k10) << c.name;
    EXPECT_EQ(TfrmAdoNative_Login::IsProviderOfferedForKind(n, 30), c.k30) << c.name;
    EXPECT_EQ(TfrmAdoNative_Login::IsProviderOfferedForKind(n, 40), c.k40) << c.name;
    EXPECT_EQ(TfrmAdoNative_Login::IsProviderOfferedForKind(n, 50), c.k50) << c.name;
  }
  Prepare(51);
  EXPECT_EQ(dialog.cboProvider->currentText(), QStringLiteral("MSDASQL"));
  EXPECT_EQ(dialog.cboProvider->count(), 1);
}

TEST_F(LoginDialogTest, ChecksInOrderWithMessageAndFocus)
{
  // Code 41 shows the provider, user, password, server, database and port fields together, so one
  // run can reach the check of each.
  Prepare(41);
  struct Step {
    std::function<void()> fill;
    const char *message;
    QWidget *focus;
  };
  // The steps build on each other: each fill repairs the field the step before complained about,
  // so the next check in line is the first to fail. Entering the user name, for example, moves the
  // message on to the password. The port has three separate refusals: empty, "15x" as no integer,
  // and 70000 as an integer above 65535.
  const QList<Step> steps = {
      {[&] { dialog.cboProvider->setEditText(QString()); }, "   Nome do provedor OLE DB não especificado", dialog.cboProvider},
      {[&] { dialog.cboProvider->setEditText(QStringLiteral("OraOLEDB.Oracle")); }, "   Nome do usuário não especificado", dialog.edtUsername},
      {[&] { dialog.edtUsername->setText(QStringLiteral(" zorv ")); }, "   Senha do usuário não especificado", dialog.edtPassword},
      {[&] { dialog.edtPassword->setText(QStringLiteral("pw")); }, "   Servidor Oracle não especificado", dialog.edtServerAddress},
      {[&] { dialog.edtServerAddress->setText(QStringLiteral("127.0.0.2")); }, "   SID Oracle não especificado", dialog.edtDatabaseName},
      {[&] { dialog.edtDatabaseName->setText(QStringLiteral("ZORV")); }, "   Número da porta não especificado", dialog.edtPortNumber},
      {[&] { dialog.edtPortNumber->setText(QStringLiteral("15x")); }, "   Número da porta deve ser um valor inteiro", dialog.edtPortNumber},
      {[&] { dialog.edtPortNumber->setText(QStringLiteral("70000")); }, "   Número da porta deve estar entre 1 e 65535", dialog.edtPortNumber},
  };
  for (const Step &s : steps) {
    s.fill();
    // The focus first goes to a field other than the expected one, so finding it there afterwards
    // proves that the failed check moved it. The step that expects the server field starts from
    // the user name instead.
    dialog.edtServerAddress->setFocus();
    if (s.focus == dialog.edtServerAddress)
      dialog.edtUsername->setFocus();
    EXPECT_FALSE(dialog.cConnectToZorv());
    EXPECT_EQ(LastMessage(), QString::fromUtf8(s.message));
    EXPECT_EQ(dialog.focusWidget(), s.focus)
        << s.message;
  }
  // MSDAORA is refused with a warning before any attempt.
  dialog.edtPortNumber->setText(QStringLiteral("1521"));
  // All other fields are valid by now, so only the provider can cause the refusal. The lower-case
  // spelling shows that the name is matched without regard to case.
  dialog.cboProvider->setEditText(QStringLiteral("msdaora"));
  EXPECT_FALSE(dialog.cConnectToZorv());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_EQ(LastMessage(), QStringLiteral("MSDAORA não é totalmente compatível com o Oracle.\r\n\r\n"
                                         "Favor instalar o driver nativo do Oracle"));
  // No connection error recorded means no attempt was made, and a refused connection must not
  // create the settings file.
  EXPECT_TRUE(dialog.LastConnectionError().isEmpty());
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(LoginDialogTest, MissingLocalFileAndRefusedConnections)
{
  Prepare(11);
  // A precondition, since the next call has to meet a missing file. SQLite by default creates a
  // missing file when opening it; here the dialog must report the name instead.
  ASSERT_FALSE(QFile::exists(LocalRepositoryFile()));
  EXPECT_FALSE(dialog.cConnectToZorv());
  EXPECT_EQ(LastMessage(),
            QStringLiteral("Arquivo de banco de dados SQLite não encontrado: ZORV-Database-Local.sqlite"));

  // SQL Server needs its database name.
  Prepare(31);
  // Every field but the database name gets a value, and this kind shows no port row, so the
  // missing name is the only thing left to report.
  dialog.cboProvider->setEditText(QStringLiteral("SQLOLEDB"));
  dialog.edtUsername->setText(QStringLiteral("u"));
  dialog.edtPassword->setText(QStringLiteral("p"));
  dialog.edtServerAddress->setText(QStringLiteral("srv"));
  EXPECT_FALSE(dialog.cConnectToZorv());
  EXPECT_EQ(LastMessage(), QStringLiteral("   Banco de dados ZORV não especificado"));

  // A refused MySQL connection: warning with the reason, nothing saved, and
  // an empty port means the MySQL port.
  Prepare(51);
  dialog.edtUsername->setText(QStringLiteral("u"));
  dialog.edtPassword->setText(QStringLiteral("p"));
  dialog.edtServerAddress->setText(QStringLiteral("127.0.0.2"));
  EXPECT_FALSE(dialog.cConnectToZorv());
  // Read from the connection object, because the edit itself stays empty.
  EXPECT_EQ(dialog.AdoNative().Port, 3306);
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  // Only the fixed opening is compared literally. The reason after it comes from the failed
  // attempt and can vary, so it is checked against LastConnectionError at the end of the message.
  EXPECT_TRUE(LastMessage().startsWith(QStringLiteral(
      "Erro ao tentar se conectar ao servidor de banco de dados. \r\n\r\nDescrição do erro produzido ao tentar se conectar:\r\n\r\n")));
  EXPECT_FALSE(dialog.LastConnectionError().isEmpty());
  EXPECT_TRUE(LastMessage().endsWith(dialog.LastConnectionError()));
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(LoginDialogTest, PasswordEditIsMaskedAndLeavesTheClipboardAlone)
{
  Prepare(51);
  EXPECT_EQ(dialog.edtPassword->echoMode(), QLineEdit::Password);
  dialog.edtPassword->setFocus();
  for (const char *c : {"a", "b", "c"}) {
    // The key code is counted from Key_A: "c" gives Key_A + 2, which is Key_C. The text argument
    // carries the lower-case letter that ends up in the edit.
    Key(dialog.edtPassword, Qt::Key_A + (c[0] - 'a'), QLatin1String(c));
    EXPECT_FALSE(dialog.edtPassword->displayText().contains(QLatin1String(c)));
  }
  EXPECT_EQ(dialog.EnteredPassword(), QStringLiteral("abc"));
  // Some styles show the last typed character for a moment before masking it; a delay of 0 rules
  // that out.
  EXPECT_EQ(dialog.edtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordMaskDelay, nullptr, dialog.edtPassword), 0);

  // Enter after three characters stays; after four it moves to the server.
  Key(dialog.edtPassword, Qt::Key_Return);
  EXPECT_EQ(dialog.focusWidget(), dialog.edtPassword);
  Key(dialog.edtPassword, Qt::Key_D, QStringLiteral("d"));
  Key(dialog.edtPassword, Qt::Key_Return);
  EXPECT_EQ(dialog.focusWidget(), dialog.edtServerAddress);

  QClipboard *clipboard = QGuiApplication::clipboard();
  // The text contains a semicolon and an equals sign, which separate attributes in a connection
  // string. Pasting must bring it over whole, and the clipboard must still hold it afterwards.
  clipboard->setText(QStringLiteral("x;Port=1"));
  dialog.edtPassword->clear();
  dialog.edtPassword->setFocus();
  Key(dialog.edtPassword, Qt::Key_V, QString(), Qt::ControlModifier);
  EXPECT_EQ(dialog.EnteredPassword(), QStringLiteral("x;Port=1"));
  EXPECT_EQ(clipboard->text(), QStringLiteral("x;Port=1"));
  // Copying out of the password edit gives nothing.
  clipboard->setText(QStringLiteral("antes"));
  // Without a selection there would be nothing to copy, and the check below would pass for the
  // wrong reason.
  dialog.edtPassword->selectAll();
  Key(dialog.edtPassword, Qt::Key_C, QString(), Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("antes"));

  // Backspace starts the password again.
  dialog.edtPassword->setText(QStringLiteral("abcd"));
  Key(dialog.edtPassword, Qt::Key_Backspace);
  // One Backspace empties all four characters rather than leaving "abc", and the focus stays for
  // typing anew.
  EXPECT_TRUE(dialog.EnteredPassword().isEmpty());
  EXPECT_EQ(dialog.focusWidget(), dialog.edtPassword);
}

TEST_F(LoginDialogTest, ChosenFilesAreStoredRelativeToTheDataFolder)
{
  const QString base = RepositoryDataFolder();
  // A file directly in the data folder is stored by its bare name, one in a subfolder with "./" in
  // front, and one elsewhere with its full path.
  EXPECT_EQ(TfrmAdoNative_Login::RelativeDatabasePath(base + QStringLiteral("/repo.sqlite")), QStringLiteral("repo.sqlite"));
  EXPECT_EQ(TfrmAdoNative_Login::RelativeDatabasePath(base + QStringLiteral("/Data/repo.sqlite")),
            QStringLiteral("./Data/repo.sqlite"));
  EXPECT_EQ(TfrmAdoNative_Login::RelativeDatabasePath(QStringLiteral("/srv/outro/repo.sqlite")),
            QStringLiteral("/srv/outro/repo.sqlite"));
  // This folder's name merely begins with the data folder's name. A prefix comparison that ignored
  // the path separator would wrongly take the file for one inside it.
  EXPECT_EQ(TfrmAdoNative_Login::RelativeDatabasePath(base + QStringLiteral("x/repo.sqlite")),
            base + QStringLiteral("x/repo.sqlite"));
  // The way back: a stored relative name is resolved against the data folder again.
  EXPECT_EQ(kClassAdoNative::ResolveLocalFile(QStringLiteral("./Data/repo.sqlite")), base + QStringLiteral("/Data/repo.sqlite"));
}

// Enter in the provider box or a server field presses no button: it never
// opens the file chooser; the "..." button opens it through the
// modal-dialog seam, like every other dialog.
TEST_F(LoginDialogTest, EnterNeverOpensTheFileChooser)
{
  // Code 21 has the browse button that Enter might press, and 51 has the database field, which is
  // hidden for 21 and skipped there.
  for (unsigned char code : {21, 51}) {
    SCOPED_TRACE(int(code));
    Prepare(code);
    zorvtest::ShowForTest(dialog);
    const qsizetype before = zorvtest::ModalLog().size();
    for (QWidget *field : {static_cast<QWidget *>(dialog.cboProvider), static_cast<QWidget *>(dialog.edtServerAddress),
                           static_cast<QWidget *>(dialog.edtDatabaseName)}) {
      if (!field->isVisible())
        continue;
      field->setFocus();
      // Return and the keypad's Enter are different keys in Qt, so both are tried.
      zorvtest::SendKey(dialog, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      zorvtest::SendKey(dialog, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    }
    EXPECT_EQ(zorvtest::ModalLog().size(), before);
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
    // In a QDialog, Enter presses the default button, and an autoDefault button can become that
    // one. Both flags therefore have to be off on all four buttons.
    for (const QPushButton *b : {dialog.btnServerAddress, dialog.btnHelp, dialog.btnConnect, dialog.btnClose})
      EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->text().toStdString();
    EXPECT_TRUE(dialog.isVisible());
  }
  Prepare(21);
  // Counted anew, so that the click alone accounts for the one added entry.
  const qsizetype before = zorvtest::ModalLog().size();
  dialog.btnServerAddress->click();
  ASSERT_EQ(zorvtest::ModalLog().size(), before + 1);
  EXPECT_EQ(zorvtest::ModalLog().last(), QStringLiteral("QFileDialog"));
}

TEST_F(LoginDialogTest, FallBackTextsArePortuguese)
{
  // LoadSettings is never called on this dialog, so it shows the general caption instead of one
  // for a kind, such as "Servidor MySQL".
  TfrmAdoNative_Login unprepared;
  EXPECT_EQ(unprepared.pnlServerAddress->text(), QStringLiteral("   Servidor de banco de dados"));
}

// Every kind's dialog shows its whole texts; the pictures go to
// build/screenshots for people to look at.
TEST_F(LoginDialogTest, EveryKindShowsItsTextsWhole)
{
  for (unsigned char code : {11, 21, 31, 41, 51}) {
    SCOPED_TRACE(int(code));
    Prepare(code);
    zorvtest::ShowForTest(dialog);
    // Returns the texts that are cut off; joined by line breaks they name the culprits in the
    // failure message.
    const QStringList cut = zorvtest::TextsThatDoNotFit(dialog);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // The code is part of the picture's name, so the five pictures do not overwrite each other.
    EXPECT_TRUE(zorvtest::SaveScreenshot(dialog, QStringLiteral("connection-dialog-%1").arg(int(code))));
  }
}
