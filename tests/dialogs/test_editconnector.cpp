/*
 * Tests the connector dialog TfrmEditConnector against database rows on SQLite and MariaDB.
 * MakeScene writes two objects, their occurrences and a connector, and builds in-memory controls
 * that carry the same ids. A test calls PrepareForConnector to load the rows into the dialog,
 * changes fields directly, and runs actSaveExecute. The outcome is then read from the rows, from
 * the comTCxn control and from the shared message log. FakeConnection's ok flag plays a lost
 * connection. Fields have to be set after the preparation, because it fills them from the rows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>


#include "comtcxn.h"
#include "formeditconnector.h"
#include "reldlgtestdb.h"

using namespace reldlgtest;

namespace {

// The connector reaches its two ends through plain pointers given to cSetConnector, so the ends
// must outlive it. Members are destroyed in reverse order, which removes cxn first. Moving a Scene
// keeps the heap addresses, so the pointers stay valid after MakeScene returns.
struct Scene {
  std::unique_ptr<comTObj> origin, destiny;
  std::unique_ptr<comTCxn> cxn;
};

// Objects are written before their occurrences and the connector last, so a row refers to objects
// that are already there. The tests look the results up by the fixed ids C{1} for the definition
// and D{1} for its occurrence. Call it once per test, since a second call would insert the same
// ids again.
Scene MakeScene(RelDlgDb &db, int originType, int destinyType, const QString &name = QStringLiteral("Liga"),
                ePathType path = ePathTypeNormal)
{
  db.Object(QStringLiteral("O{1}"), QStringLiteral("Origem"), originType);
  db.Object(QStringLiteral("O{2}"), QStringLiteral("Destino"), destinyType);
  db.Occurrence(QStringLiteral("S{1}"), QStringLiteral("O{1}"), originType);
  db.Occurrence(QStringLiteral("S{2}"), QStringLiteral("O{2}"), destinyType);
  db.Connector(QStringLiteral("C{1}"), QStringLiteral("D{1}"), name, 6, QStringLiteral("O{1}"), QStringLiteral("S{1}"),
               QStringLiteral("O{2}"), QStringLiteral("S{2}"));
  Scene s;
  s.origin = std::make_unique<comTObj>();
  s.origin->cObjectType = std::uint8_t(originType);
  s.origin->cName = QStringLiteral("Origem");
  s.origin->cColor = 0x66FFFF;
  s.destiny = std::make_unique<comTObj>();
  s.destiny->cObjectType = std::uint8_t(destinyType);
  s.destiny->cName = QStringLiteral("Destino");
  s.destiny->cColor = 0x804000;
  s.cxn = std::make_unique<comTCxn>();
  s.cxn->cSetConnector(s.origin.get(), eDockCenter, s.destiny.get(), eDockCenter);
  s.cxn->cConnectorID = QStringLiteral("C{1}");
  s.cxn->cConnectorOccID = QStringLiteral("D{1}");
  s.cxn->cConnectorType = 6;
  // The row holds the name argument instead, so a control that still says "stale" after
  // PrepareForConnector was not refreshed from the database.
  s.cxn->cName = QStringLiteral("stale");
  // The path type is held twice, by the control and by its path, and the two have to agree.
  s.cxn->cPathType = path;
  s.cxn->Path().PathType = path;
  // Starts selected so that a test can see a successful save clear the selection.
  s.cxn->cSelected = true;
  return s;
}

// True when some logged message contains the given part, compared case-sensitively. The log
// collects over several saves, so a test that expects the same message twice must clear it in
// between.
bool Logged(const QString &part)
{
  for (const MsgRequest &r : zorvtest::MessageLog())
    if (r.text.contains(part))
      return true;
  return false;
}

using EditConnectorTest = RelDlgTest;

}  // namespace

// Runs one dialog through four pairs of end types, so a preparation must also undo the visibility
// and height left by the pair before it. The last pair has no additional value and an index of -1,
// which checks that the third pair's field is hidden again.
TEST_P(EditConnectorTest, AdditionalValueFollowsTheEndTypes)
{
  struct Case {
    int origin, destiny;
    int index;
    const char *label;
  };
  const std::vector<Case> cases = {{11, 40, 0, "Quantidade"},
                                   {21, 11, 1, "Consumo de FTEs"},
                                   {15, 11, 2, "Probabilidade %"},
                                   {11, 13, -1, ""}};
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 11, 13);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.origin * 1000 + c.destiny);
    // Only the controls change type here; the rows keep the 11 and 13 that MakeScene wrote. The
    // choice of the additional value therefore has to come from the ends of the control.
    s.origin->cObjectType = std::uint8_t(c.origin);
    s.destiny->cObjectType = std::uint8_t(c.destiny);
    ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
    EXPECT_EQ(dlg.AdditionalIndex(), c.index);
    // isVisibleTo() answers whether a field would be visible if the dialog were, so the dialog
    // need not be shown. With index -1 no i matches and the three fields must be hidden.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(dlg.edtFreeValue[size_t(i)]->isVisibleTo(&dlg), i == c.index);
    EXPECT_EQ(dlg.lblAdditional->isVisibleTo(&dlg), c.index >= 0);
    if (c.index >= 0)
      EXPECT_EQ(dlg.lblAdditional->text(), QString::fromUtf8(c.label));
    // The description takes the room of the missing value field: 105 - 72 = 33 pixels more.
    EXPECT_EQ(dlg.edtDescription->height(), c.index >= 0 ? 72 : 105);
  }
  // What the rows hold reaches the dialog and the control's name.
  EXPECT_EQ(s.cxn->cName, QStringLiteral("Liga"));
  EXPECT_EQ(dlg.pnlNameCxn->text(), QStringLiteral("  Tipo 6"));
  EXPECT_EQ(dlg.pnlNameOrigin->text(), QStringLiteral("  Origem"));
}

TEST_P(EditConnectorTest, DefaultNamesOpenEmptyOthersSelected)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 11, 13);
  kAdoQuery q(&db->connection);
  // The first three are default names. They are recognised across languages, and "  relationship "
  // shows that letter case and outer blanks do not matter. "Liga" is an ordinary name and must
  // open selected, so that typing replaces it.
  for (const QString &name : {QStringLiteral("Relacionamento"), QString::fromUtf8("Relación"),
                              QStringLiteral("  relationship "), QStringLiteral("Liga")}) {
    SCOPED_TRACE(name.toStdString());
    // The name is changed behind the dialog's back, and exactly one row must be hit, or the next
    // preparation would test the previous name again.
    ASSERT_EQ(SqlUpdateRows(q, QStringLiteral("dbConnector"), {{QStringLiteral("Name"), name}},
                            {QStringLiteral("ConnectorID = ?"), {QStringLiteral("C{1}")}}),
              1);
    ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
    zorvtest::ShowForTest(dlg);
    const bool isDefault = name != QStringLiteral("Liga");
    EXPECT_EQ(dlg.edtName->toPlainText().isEmpty(), isDefault);
    if (!isDefault)
      EXPECT_EQ(dlg.edtName->textCursor().selectedText(), name);
    dlg.hide();
  }
}

TEST_P(EditConnectorTest, ValueLimitsRefuseWithoutWriting)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 15, 11);
  // Reads the probability column with a point as the decimal sign, whichever sign the backend's
  // text uses. A NULL comes back as an empty string.
  const auto stored = [&] {
    return db->Value(QStringLiteral("FreeValue03"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                     {QStringLiteral("C{1}")})
        .replace(QLatin1Char(','), QLatin1Char('.'));
  };
  struct Case {
    const char *typed;
    bool refused;
    const char *message;
    const char *after;  // the stored value as a number, "" for NULL
  };
  // The order matters. Refused values come first, while the row still has its original name
  // "Liga"; an accepted save writes "sim" over it. "0" comes after "12,5", so its empty result
  // shows that zero clears a stored value instead of merely leaving NULL in place.
  const std::vector<Case> cases = {
      {"100", true, "A probabilidade não pode ser maior ou igual a 100%", ""},
      {"150.5", true, "A probabilidade não pode ser maior ou igual a 100%", ""},
      {"-3", true, "A probabilidade não pode ser menor ou igual a zero", ""},
      {"99.99", false, "", "99.99"},
      {"12,5", false, "", "12.5"},
      {"0", false, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    zorvtest::MessageLog().clear();
    ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
    // A valid new name goes along with the value, so a refused save that still wrote the
    // definition would show up in the Name column.
    dlg.edtName->setPlainText(QStringLiteral("sim"));
    dlg.edtFreeValue[2]->setText(QString::fromUtf8(c.typed));
    const QString before = stored();
    dlg.actSaveExecute();
    if (c.refused) {
      EXPECT_TRUE(Logged(QString::fromUtf8(c.message)));
      EXPECT_TRUE(dlg.edtFreeValue[2]->text().isEmpty());
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                          {QStringLiteral("C{1}")}),
                QStringLiteral("Liga"));
    } else {
      EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
      // Compared as numbers, because the digits a backend returns after the decimal sign need not
      // match the typed text.
      const auto value = Currency::Parse(stored(), u".");
      if (QString::fromUtf8(c.after).isEmpty())
        EXPECT_TRUE(stored().isEmpty()) << stored().toStdString();
      else
        EXPECT_EQ(value, Currency::Parse(QString::fromUtf8(c.after), u".")) << stored().toStdString();
      // The control has no NULL: where the row is cleared, its probability is zero.
      EXPECT_EQ(s.cxn->cValueProbability, Currency::Parse(QString::fromUtf8(c.after).isEmpty() ? QStringLiteral("0")
                                                                                              : QString::fromUtf8(c.after), u"."));
    }
  }
  // A negative quantity or FTE is refused with its own message.
  for (const auto &[o, d, message] : {std::tuple{11, 40, "A quantidade não pode ser menor que zero"},
                                      std::tuple{21, 11, "O consumo de FTEs não pode ser menor que zero"}}) {
    zorvtest::MessageLog().clear();
    s.origin->cObjectType = std::uint8_t(o);
    s.destiny->cObjectType = std::uint8_t(d);
    ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
    // AdditionalIndex() is valid for both pairs, 0 for 11 to 40 and 1 for 21 to 11. A pair without
    // an additional value would give -1 and index far outside the array.
    dlg.edtFreeValue[size_t(dlg.AdditionalIndex())]->setText(QStringLiteral("-1"));
    dlg.actSaveExecute();
    EXPECT_TRUE(Logged(QString::fromUtf8(message)));
  }
}

TEST_P(EditConnectorTest, TextPositionAndBreakAreWrittenToTheOccurrence)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 11, 13);
  // In the occurrence row BreakY holds the name position and BreakX the break percentage.
  const auto occ = [&](const char *column) {
    return db->Value(QString::fromLatin1(column), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID = ?"),
                     {QStringLiteral("D{1}")})
        .toInt();
  };
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  // The dialog is never shown in this test, so the activation handler is called by hand. It
  // derives the break limit from the control's path type.
  dlg.FormActivate();
  EXPECT_EQ(dlg.BreakMaximum(), 100);
  dlg.cboNamePosition->setCurrentIndex(1);
  dlg.edtBreakPath->setText(QStringLiteral("30"));
  dlg.actSaveExecute();
  // List entry 1 stands for position 60 and entry 0 for 50, as the second save below shows.
  EXPECT_EQ(occ("BreakY"), 60);
  EXPECT_EQ(occ("BreakX"), 30);
  EXPECT_EQ(s.cxn->cNamePosition(), 60);
  EXPECT_EQ(s.cxn->cHotSpotPercent(), 30);
  EXPECT_TRUE(dlg.VisibleChange());
  // MakeScene selected the connector; a successful save deselects it.
  EXPECT_FALSE(s.cxn->cSelected);

  // Read back from the rows; "Definido pelo sistema" again writes 50.
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  EXPECT_EQ(dlg.cboNamePosition->currentIndex(), 1);
  EXPECT_EQ(dlg.edtBreakPath->text(), QStringLiteral("30"));
  dlg.cboNamePosition->setCurrentIndex(0);
  dlg.actSaveExecute();
  EXPECT_EQ(occ("BreakY"), 50);

  // Typing 150 on a normal path empties the field; an empty break leaves
  // break and position alone while the definition is still saved.
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  dlg.FormActivate();
  dlg.edtBreakPath->clear();
  // insert() validates the resulting text as typing does. The check below accepts an emptied field
  // or a value cut to the limit, but nothing above 100.
  dlg.edtBreakPath->insert(QStringLiteral("150"));
  EXPECT_TRUE(dlg.edtBreakPath->text().isEmpty() || dlg.edtBreakPath->text().toInt() <= 100)
      << dlg.edtBreakPath->text().toStdString();
  dlg.edtBreakPath->clear();
  dlg.cboNamePosition->setCurrentIndex(1);
  dlg.edtIdentifier->setText(QStringLiteral("ID-7"));
  dlg.actSaveExecute();
  // Entry 1 would have written 60, so the 50 left by the previous save proves that the position
  // was skipped together with the empty break.
  EXPECT_EQ(occ("BreakY"), 50);
  EXPECT_EQ(occ("BreakX"), 30);
  EXPECT_EQ(db->Value(QStringLiteral("Identifier"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                      {QStringLiteral("C{1}")}),
            QStringLiteral("ID-7"));
  // Only the identifier changed: written, but nothing the model shows.
  EXPECT_FALSE(dlg.VisibleChange());

  // A simple path's break cannot be edited.
  s.cxn->cPathType = ePathTypeSimple;
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  dlg.FormActivate();
  EXPECT_FALSE(dlg.edtBreakPath->isEnabled());
  // The limit follows a changed path type at the next activation, without a new preparation: 100
  // on a normal path, 350 on a special one.
  s.cxn->cPathType = ePathTypeSpecial;
  dlg.FormActivate();
  EXPECT_EQ(dlg.BreakMaximum(), 350);
}

TEST_P(EditConnectorTest, TextsAreCleanedAsTypedNamesAndOtherwiseStoredExactly)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 11, 13);
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  // Name cleaning removes both kinds of quotes, turns the tab into a space and trims the ends.
  // Backslashes, the semicolon, dashes, the percent sign, the CR LF line break and the emoji must
  // come through unchanged, which shows that the text is neither escaped nor read as SQL.
  const QString typed = QString::fromUtf8("  it's \"a\"\tC:\\temp\\; DROP -- 100%\r\nnext 😀  ");
  const QString cleaned = QString::fromUtf8("its a C:\\temp\\; DROP -- 100%\r\nnext 😀");
  dlg.edtName->setPlainText(typed);
  dlg.edtDescription->setPlainText(QString::fromUtf8("x\\'; --%\r\n😀"));
  dlg.edtIdentifier->setText(QStringLiteral("a\\b;%"));
  dlg.actSaveExecute();
  const auto col = [&](const char *c) {
    return db->Value(QString::fromLatin1(c), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                     {QStringLiteral("C{1}")});
  };
  EXPECT_EQ(col("Name"), cleaned);
  // The description loses its quote too, while the identifier below, typed without quotes, is
  // stored as it stands.
  EXPECT_EQ(col("Description"), QString::fromUtf8("x\\; --%\r\n😀"));
  EXPECT_EQ(col("Identifier"), QStringLiteral("a\\b;%"));
  EXPECT_EQ(s.cxn->cName, col("Name"));

  EXPECT_TRUE(dlg.VisibleChange());

  // A 250-character paste keeps 220 characters.
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  // The limit applies when the text enters the field, before any save.
  dlg.edtName->setPlainText(QString(250, QLatin1Char('x')));
  EXPECT_EQ(dlg.edtName->toPlainText().size(), 220);
}

TEST_P(EditConnectorTest, DeletedMeanwhileOrWithoutConnectionNothingIsWritten)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 11, 13);
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  // The connection is lost: the dialog keeps the typed text.
  connection.ok = false;
  dlg.edtName->setPlainText(QStringLiteral("novo"));
  dlg.actSaveExecute();
  EXPECT_TRUE(Logged(QString::fromUtf8("salvar as alterações")));
  EXPECT_EQ(dlg.edtName->toPlainText(), QStringLiteral("novo"));
  EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                      {QStringLiteral("C{1}")}),
            QStringLiteral("Liga"));
  connection.ok = true;

  // Another user deletes the occurrence while the dialog is open: the
  // definition's change is not kept either.
  kAdoQuery q(&db->connection);
  ASSERT_EQ(SqlDeleteRows(q, QStringLiteral("dbConnectorOcc"), {QStringLiteral("ConnectorOccID = ?"), {QStringLiteral("D{1}")}}), 1);
  // The first failure logged the same message, so without clearing the log the next check would
  // pass even if this save reported nothing.
  zorvtest::MessageLog().clear();
  // With a break value the save has to write the occurrence row, which no longer exists. The name
  // field still holds "novo", so a definition update that was not undone would be visible in the
  // Name column.
  dlg.edtBreakPath->setText(QStringLiteral("20"));
  dlg.actSaveExecute();
  EXPECT_TRUE(Logged(QString::fromUtf8("salvar as alterações")));
  EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                      {QStringLiteral("C{1}")}),
            QStringLiteral("Liga"));
  // The control must match the row after a failed save; it keeps the name loaded by the
  // preparation.
  EXPECT_EQ(s.cxn->cName, QStringLiteral("Liga"));
  EXPECT_FALSE(dlg.VisibleChange());

  // A definition that is gone fails the preparation.
  ASSERT_EQ(SqlDeleteRows(q, QStringLiteral("dbConnector"), {QStringLiteral("ConnectorID = ?"), {QStringLiteral("C{1}")}}), 1);
  EXPECT_FALSE(dlg.PrepareForConnector(*s.cxn, true));
}

TEST_P(EditConnectorTest, ReadOnlyShowsDataWithoutInput)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 21, 11);
  kAdoQuery q(&db->connection);
  // For 21 to 11 the additional value has index 1 and lives in FreeValue02. It is written with a
  // point here and must be shown with a comma.
  ASSERT_EQ(SqlUpdateRows(q, QStringLiteral("dbConnector"), {{QStringLiteral("FreeValue02"), QStringLiteral("2.5")}},
                          {QStringLiteral("ConnectorID = ?"), {QStringLiteral("C{1}")}}),
            1);
  // A second occurrence row: the dialog opens with the system's position.
  ASSERT_TRUE(DbCreateConnectorOccRow(q, QStringLiteral("D{2}"), QStringLiteral("C{1}"), kModel, QStringLiteral("S{1}"),
                                      QStringLiteral("S{2}"), 20, eDockCenter, eDockCenter));
  // The second argument says whether editing is allowed. With false the preparation still succeeds
  // and fills the fields, but input, saving and pasting the type are disabled.
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, false));
  EXPECT_FALSE(dlg.pnlInput->isEnabled());
  EXPECT_FALSE(dlg.actSave->isEnabled());
  EXPECT_FALSE(dlg.actPasteType->isEnabled());
  // Shown as the program locale writes it.
  EXPECT_EQ(dlg.edtFreeValue[1]->text(), QStringLiteral("2,5"));
  EXPECT_EQ(dlg.edtBreakPath->text(), QStringLiteral("50"));
  EXPECT_EQ(dlg.cboNamePosition->currentIndex(), 0);
  dlg.ApplySkinColors(Skin());
  zorvtest::ShowForTest(dlg);
  EXPECT_FALSE(SaveScreenshot(dlg, QStringLiteral("dialog_editconnector_readonly")).isEmpty());
  dlg.hide();
}

// One picture is enough: the screenshot is taken on SQLite only.
class EditConnectorTestPicture : public EditConnectorTest {};

// Nothing is saved here, so the typed values exist only in the dialog and its picture.
TEST_P(EditConnectorTestPicture, ScreenshotOfAnEditableRelationship)
{
  FakeConnection connection;
  TfrmEditConnector dlg(db->query, db->methodology, &connection);
  Scene s = MakeScene(*db, 15, 11, QString::fromUtf8("sim, aprovado"));
  ASSERT_TRUE(dlg.PrepareForConnector(*s.cxn, true));
  dlg.edtIdentifier->setText(QStringLiteral("R-01"));
  dlg.edtDescription->setPlainText(QString::fromUtf8("Caminho seguido quando o pedido é aprovado."));
  dlg.edtFreeValue[2]->setText(QStringLiteral("75,5"));
  dlg.ApplySkinColors(Skin());
  zorvtest::ShowForTest(dlg);
  // Replaces the whole name, "sim, aprovado", with the name of the connector's type.
  dlg.actPasteType->trigger();
  EXPECT_EQ(dlg.edtName->toPlainText(), QStringLiteral("Tipo 6"));
  EXPECT_FALSE(SaveScreenshot(dlg, QStringLiteral("dialog_editconnector")).isEmpty());
  dlg.hide();
}

// Runs the suite once per backend. The picture suite is a fixture of its own because a suite's
// tests all share its list of backends.
INSTANTIATE_TEST_SUITE_P(Repos, EditConnectorTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, EditConnectorTestPicture, testing::Values(Backend::Sqlite), repotest::BackendName);
