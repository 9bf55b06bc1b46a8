/*
 * Tests the object name editor TfrmEditObjName: its size and position through static functions,
 * and its loading and saving against rows on SQLite and MariaDB. NameHost plays the surrounding
 * windows. It supplies the connection state and user name, settles names that are already taken,
 * and records the calls it receives. A test builds a comTObj with Control, calls PrepareForObject,
 * types into edtName and runs actSaveExecute. Scripted answers stand for the user's replies to
 * questions. The checks compare the rows, the control, the host's records and the message log.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QPlainTextEdit>

#include "formeditobjname.h"
#include "kdbmidas_functions_objects.h"
#include "reldlgtestdb.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

using namespace reldlgtest;

namespace {

// The main window and model window as the name editor sees them; the
// unique-name routine follows the main window's contract.
struct NameHost : kObjectNameHost {
  // Keeps a reference to the test database and opens its own query on the same connection, so the
  // database must outlive the host.
  explicit NameHost(RelDlgDb &db) : db_(db), q_(&db.connection) {}
  // Ignores its argument and returns the flag, which lets a test drop and restore the connection
  // between two steps.
  bool CheckConnection(bool) override { return connection; }
  std::uint8_t CurrentModelType() const override { return modelType; }
  QString ChangeUserName() const override { return QStringLiteral("renamer"); }
  QString ComputerName() const override { return QStringLiteral("host-1"); }
  // Settles the name in place. True means that name, and possibly object.cObjectID, can be used;
  // false means that the user cancelled or the query failed. When the user chooses to reuse an
  // existing object, the caller learns of it only through the changed cObjectID.
  bool MakeObjectNameUnique(QString &name, comTObj &object) override
  {
    ++uniqueCalls;
    name = name.trimmed();
    // The type's default name, and names of types that need not be unique, are accepted as typed.
    // Several objects may share them.
    if (StrNormalizeBlanks(name) == StrNormalizeBlanks(object.cDefaultName) ||
        !db_.methodology.GetObjectTypeNameUniqueness(object.cObjectType))
      return true;
    // A typed number is dropped before the search: "Aprovar pedido #02" is looked up as "Aprovar
    // pedido". If that base is free, the object gets it without the number.
    QString base = name.contains(QStringLiteral(" #")) ? name.left(name.indexOf(QStringLiteral(" #"))) : name;
    // Only other objects of the same type within the project's groups count. Leaving out the
    // object itself lets it keep its own name or change just the spelling.
    if (!SqlOpenQuery(q_,
                      QStringLiteral("SELECT Name, ObjectID FROM dbObject WHERE ObjectID <> ? AND ObjectType = ? AND "
                                     "GroupID IN (SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                      {object.cObjectID, int(object.cObjectType), QString::fromLatin1(kProject)}))
      return false;
    // The rows are copied and the query closed before a question can appear. The numbering below
    // can then test many candidates without asking the database again.
    std::vector<std::pair<QString, QString>> rows;
    for (; !q_.Eof(); q_.Next())
      rows.emplace_back(q_.Field(0).toString(), q_.Field(1).toString());
    q_.Close();
    // Compares by key instead of by exact text, so "  aprovar   PEDIDO " finds "Aprovar pedido".
    // The result points into rows and stays valid because rows does not change afterwards. The
    // cast on the null pointer gives both returns the same type, which the lambda's deduced return
    // type requires.
    const auto taken = [&](const QString &candidate) {
      for (const auto &r : rows)
        if (StrMakeCompareKey(r.first) == StrMakeCompareKey(candidate))
          return &r;
      return static_cast<const std::pair<QString, QString> *>(nullptr);
    };
    const auto *first = taken(base);
    if (!first) {
      name = base;
      return true;
    }
    // An object that owns a detail model is not offered the merge with an existing object; it goes
    // straight to the numbering.
    if (StrIsUnset(object.cChildModelID)) {
      const int answer = MsgAskYesNoCancel(QString::fromUtf8(
          " CONFIRMAÇÃO DO SISTEMA \r\n \r\n O sistema detectou que já existe \r\n \r\n objeto utilizando o nome "
          "digitado. \r\n \r\n Criar nova ocorrência do objeto existente ? "));
      // Yes: the control takes over the identity and the stored spelling of the existing object.
      // Moving the rows is left to the caller.
      if (answer == 0) {
        name = first->first;
        object.cObjectID = first->second;
        return true;
      }
      // Cancel puts the control's current name back. The remaining answer, 1 for No, falls through
      // to the numbering.
      if (answer == 2) {
        name = object.cName;
        return false;
      }
    }
    // Numbers are added to the spelling in the database, not to the typed one, so "vender" becomes
    // "Vender #01".
    const QString stored = first->first;
    // Takes the first free number from 01 up. With "Aprovar pedido #01" taken, the second pass
    // finds " #02" free. Two digits are a minimum width, so 100 still fits, and the loop ends
    // because the list of rows is finite.
    int counter = 1;
    do
      name = stored + QStringLiteral(" #") + QStringLiteral("%1").arg(counter++, 2, 10, QLatin1Char('0'));
    while (taken(name));
    return true;
  }
  // Fills the control from the row. When the query fails or the id is unknown it returns false
  // before touching the object.
  bool LoadObjectDefinition(const QString &objectId, comTObj &object) override
  {
    if (!SqlOpenQuery(q_, QStringLiteral("SELECT Name, ObjectType FROM dbObject WHERE ObjectID = ?"), {objectId}) ||
        q_.Eof())
      return false;
    object.cObjectID = objectId;
    object.cName = q_.Field(0).toString();
    object.cObjectType = std::uint8_t(q_.Field(1).toInt());
    q_.Close();
    return true;
  }
  // Stored as "id=name" in order of arrival, so a test can check which models were announced and
  // in what order.
  void ModelRenamed(const QString &modelId, const QString &name) override { renamed << modelId + QLatin1Char('=') + name; }
  void SetModelModified() override { ++modified; }
  // The origin and the size below are the same numbers that the placement test uses, so a prepared
  // dialog can be checked against the position worked out there.
  QPoint ModelAreaOrigin() const override { return {100, 60}; }
  QSize ModelClientSize() const override { return {900, 600}; }

  bool connection = true;
  std::uint8_t modelType = 20;
  int uniqueCalls = 0;
  int modified = 0;
  QStringList renamed;

 private:
  RelDlgDb &db_;
  kAdoQuery q_;
};

// Builds a control as it would stand in a model, without writing any row. Its name starts as
// "stale", so a test can tell whether the preparation loaded the real one. The size of 128 x 80 at
// 200, 150 leads to an editor of 200 x 124 at 269, 238.
std::unique_ptr<comTObj> Control(const QString &id, const QString &occ, std::uint8_t type, const QString &name)
{
  auto o = std::make_unique<comTObj>();
  o->cObjectID = id;
  o->cObjectOccID = occ;
  o->cObjectType = type;
  o->cObjOccType = type;
  o->cName = QStringLiteral("stale");
  o->cDefaultName = QString::fromUtf8("Função");
  o->cMetaWidth = 128;
  o->cMetaHeight = 80;
  o->Left = 200;
  o->Top = 150;
  o->cColor = 0xC0FFC0;
  (void)name;
  return o;
}

// True when some message in the shared log contains the part, compared case-sensitively.
bool LoggedMessage(const QString &part)
{
  for (const MsgRequest &r : zorvtest::MessageLog())
    if (r.text.contains(part))
      return true;
  return false;
}

using EditObjNameTest = RelDlgTest;

}  // namespace

// SizeFor is static, so no dialog or database is needed. The first two rows fit a share of the
// object plus a fixed margin: 112 + 92 = 204 wide for the process and 108 + 92 = 200 for the other
// object. Both heights fit 70 % plus 68: 67 + 68 = 135 and 56 + 68 = 124. The last two rows pin
// the limits, 183 to 640 wide and 120 to 300 high.
TEST(EditObjName, SizeFollowsTheObjectWithinLimits)
{
  struct Case {
    int type, width, height;
    QSize expected;
  };
  const std::vector<Case> cases = {
      {10, 160, 96, {204, 135}},     // a process: 70 % of the width
      {11, 128, 80, {200, 124}},     // other objects: 85 %
      {150, 400, 400, {300, 120}},   // fixed-size (events and the like)
      {240, 2000, 2000, {300, 120}}, // lanes too
      {11, 0, 0, {183, 120}},        // lower limits
      {11, 1000, 600, {640, 300}},   // upper limits
  };
  for (const Case &c : cases)
    EXPECT_EQ(TfrmEditObjName::SizeFor(std::uint8_t(c.type), c.width, c.height), c.expected) << c.type << " " << c.width;
  // The two groups are not the same: type 150 has a fixed size but is still placed over its
  // object.
  EXPECT_TRUE(TfrmEditObjName::IsFreeStandingType(241));
  EXPECT_FALSE(TfrmEditObjName::IsFreeStandingType(150));
  EXPECT_TRUE(TfrmEditObjName::IsFixedSizeType(150));
}

TEST(EditObjName, PlacedOverTheObjectAndKeptInsideTheModelArea)
{
  // The lowest position is 118, 125, which lies 18 and 65 beyond this origin. In the second case
  // centring would give 100 - 80 + 5 = 25 and 60 - 42 + 50 = 68, so both are raised. In the third
  // it would give 825 and 770, beyond the largest values of 718 and 605, so both are moved back.
  const QPoint origin(100, 60);
  const QSize client(900, 600);
  // Centred: 100 + 200 - (200 - 128) / 2 + 5, 60 + 150 - (124 - 80) / 2 + 50.
  EXPECT_EQ(TfrmEditObjName::PlaceFor({200, 124}, QRect(200, 150, 128, 80), origin, client, false, {}),
            QPoint(269, 238));
  // Near the top left: raised to the lowest left and top.
  EXPECT_EQ(TfrmEditObjName::PlaceFor({200, 124}, QRect(0, 0, 40, 40), origin, client, false, {}), QPoint(118, 125));
  // Past the right and bottom limits: moved back to end on them.
  EXPECT_EQ(TfrmEditObjName::PlaceFor({300, 120}, QRect(850, 700, 40, 40), origin, client, false, {}),
            QPoint(118 + 900 - 300, 125 + 600 - 120));
  // Free-standing types open at the cursor.
  EXPECT_EQ(TfrmEditObjName::PlaceFor({300, 120}, QRect(0, 0, 40, 40), origin, client, true, {400, 300}),
            QPoint(400, 300));
}

// Goes through the reasons for refusal one at a time: no right to edit, a type that the model does
// not define, a missing row and a lost connection. The same object then opens, which shows that
// the refusals left nothing behind that blocks it.
TEST_P(EditObjNameTest, PreparationNeedsRightsDefinitionAndRow)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{1}"), QStringLiteral("Aprovar"), 11);
  // The document has a row, so its refusal below comes from its type and not from missing data.
  db->Object(QStringLiteral("O{D}"), QStringLiteral("Contrato"), 40);
  auto o = Control(QStringLiteral("O{1}"), QStringLiteral("S{1}"), 11, QString());
  EXPECT_FALSE(dlg.PrepareForObject(*o, false));
  auto doc = Control(QStringLiteral("O{D}"), QStringLiteral("S{D}"), 40, QString());
  EXPECT_FALSE(dlg.PrepareForObject(*doc, true));  // the model type defines no documents
  auto missing = Control(QStringLiteral("O{none}"), QStringLiteral("S{9}"), 11, QString());
  EXPECT_FALSE(dlg.PrepareForObject(*missing, true));
  host.connection = false;
  EXPECT_FALSE(dlg.PrepareForObject(*o, true));
  host.connection = true;
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  EXPECT_EQ(o->cName, QStringLiteral("Aprovar"));
  EXPECT_EQ(dlg.edtName->toPlainText(), QStringLiteral("Aprovar"));
  // Type 11 at 128 x 80 gives 200 x 124, and the position is the centred case of the placement
  // test.
  EXPECT_EQ(dlg.size(), QSize(200, 124));
  EXPECT_EQ(dlg.pos(), QPoint(269, 238));
}

TEST_P(EditObjNameTest, RefusedNamesKeepTheDialogOpenAndWriteNothing)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{1}"), QStringLiteral("Aprovar"), 11);
  auto o = Control(QStringLiteral("O{1}"), QStringLiteral("S{1}"), 11, QString());
  // Rows are seeded with "tester" and a save through the host stamps "renamer", so the user column
  // reveals a write even when the name looks the same.
  const auto stamp = [&] {
    return db->Value(QStringLiteral("LastChangeUser"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                     {QStringLiteral("O{1}")});
  };
  // The third text consists of quotes only. It is empty once they are removed, so it is refused
  // like the blank ones.
  for (const QString &typed : {QString(), QStringLiteral("    "), QStringLiteral("'\"")}) {
    SCOPED_TRACE(typed.toStdString());
    ASSERT_TRUE(dlg.PrepareForObject(*o, true));
    dlg.edtName->setPlainText(typed);
    dlg.actSaveExecute();
    // After a refusal the editor offers the type's default name, not the object's current one.
    EXPECT_EQ(dlg.edtName->toPlainText(), QString::fromUtf8("Função"));
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(stamp(), QStringLiteral("tester"));
  }
  // Unchanged: nothing written.
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  dlg.actSaveExecute();
  EXPECT_EQ(stamp(), QStringLiteral("tester"));
  // Covers the three refused names as well: neither an empty nor an unchanged name reaches the
  // uniqueness check.
  EXPECT_EQ(host.uniqueCalls, 0);
  // The type's default name does not replace another name.
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  // The unchanged save above may have set a result, so it is reset. A zero after the next save
  // then means that this save did not accept.
  dlg.setResult(0);
  dlg.edtName->setPlainText(QString::fromUtf8("Função"));
  dlg.actSaveExecute();
  EXPECT_TRUE(LoggedMessage(QStringLiteral("Favor digitar outro Nome")));
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                      {QStringLiteral("O{1}")}),
            QStringLiteral("Aprovar"));
  // An object that still has its default name opens fully selected.
  db->Object(QStringLiteral("O{2}"), QString::fromUtf8("Função"), 11);
  auto fresh = Control(QStringLiteral("O{2}"), QStringLiteral("S{2}"), 11, QString());
  ASSERT_TRUE(dlg.PrepareForObject(*fresh, true));
  zorvtest::ShowForTest(dlg);
  EXPECT_EQ(dlg.edtName->textCursor().selectedText(), QString::fromUtf8("Função"));
  dlg.hide();
}

// The object has occurrences in three models, so renaming it affects them all and the user must
// confirm. Refusal is tested first, while the old name is still stored.
TEST_P(EditObjNameTest, ObjectInSeveralModelsAsksFirst)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{1}"), QStringLiteral("Aprovar"), 11);
  for (int i = 1; i <= 3; ++i) {
    const QString m = db->Model(QStringLiteral("M{%1}").arg(i + 10), QStringLiteral("Modelo %1").arg(i));
    db->Occurrence(QStringLiteral("S{%1}").arg(i), QStringLiteral("O{1}"), 11, m);
  }
  auto o = Control(QStringLiteral("O{1}"), QStringLiteral("S{1}"), 11, QString());
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    zorvtest::MessageLog().clear();
    // For this question 1 goes ahead and 0 stops. That differs from the question about a taken
    // name, where 0 is yes, 1 is no and 2 is cancel.
    zorvtest::ScopedMsgAnswers answers([&](const MsgRequest &) { return yes ? 1 : 0; });
    ASSERT_TRUE(dlg.PrepareForObject(*o, true));
    dlg.edtName->setPlainText(QStringLiteral("Aprovar compra"));
    dlg.actSaveExecute();
    EXPECT_TRUE(LoggedMessage(QStringLiteral("(total de 3)")));
    const QString stored = db->Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                                     {QStringLiteral("O{1}")});
    EXPECT_EQ(stored, yes ? QStringLiteral("Aprovar compra") : QStringLiteral("Aprovar"));
    // The control follows the row in both cases, so after a refusal it must not keep the typed
    // name.
    EXPECT_EQ(o->cName, stored);
  }
  EXPECT_EQ(db->Value(QStringLiteral("LastChangeUser"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                      {QStringLiteral("O{1}")}),
            QStringLiteral("renamer"));
}

// The three blocks share one object and build on each other: cancel leaves "Rascunho", no renames
// it to "Aprovar pedido #02", and yes then merges it into O{A}. Changing their order changes the
// expected values.
TEST_P(EditObjNameTest, TakenNameOffersReuseNumbersOrCancels)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{A}"), QStringLiteral("Aprovar pedido"), 11);
  // Occupies the first number, so that the answer no has to arrive at #02.
  db->Object(QStringLiteral("O{N}"), QStringLiteral("Aprovar pedido #01"), 11);
  db->Object(QStringLiteral("O{B}"), QStringLiteral("Rascunho"), 11);
  db->Object(QStringLiteral("O{E}"), QStringLiteral("Pedido recebido"), 13);
  db->Occurrence(QStringLiteral("S{B}"), QStringLiteral("O{B}"), 11);
  db->Occurrence(QStringLiteral("S{E}"), QStringLiteral("O{E}"), 13);
  db->Connector(QStringLiteral("C{1}"), QStringLiteral("D{1}"), QStringLiteral("r"), 5, QStringLiteral("O{B}"),
                QStringLiteral("S{B}"), QStringLiteral("O{E}"), QStringLiteral("S{E}"));
  const auto name = [&](const char *id) {
    return db->Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                     {QString::fromLatin1(id)});
  };
  auto o = Control(QStringLiteral("O{B}"), QStringLiteral("S{B}"), 11, QString());
  // Differs from the stored name in letter case and blanks only, and must still count as taken.
  const QString typed = QStringLiteral("  aprovar   PEDIDO ");

  {  // Cancel: nothing changes.
    zorvtest::ScopedMsgAnswers answers([](const MsgRequest &) { return 2; });
    ASSERT_TRUE(dlg.PrepareForObject(*o, true));
    dlg.edtName->setPlainText(typed);
    dlg.actSaveExecute();
    EXPECT_EQ(name("O{B}"), QStringLiteral("Rascunho"));
    EXPECT_EQ(o->cName, QStringLiteral("Rascunho"));
    EXPECT_EQ(o->cObjectID, QStringLiteral("O{B}"));
  }
  {  // No: the first free number after the stored spelling.
    zorvtest::ScopedMsgAnswers answers([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(dlg.PrepareForObject(*o, true));
    dlg.edtName->setPlainText(typed);
    dlg.actSaveExecute();
    EXPECT_EQ(name("O{B}"), QStringLiteral("Aprovar pedido #02"));
    EXPECT_EQ(o->cName, QStringLiteral("Aprovar pedido #02"));
  }
  {  // Yes: the occurrence and the old object's connector move to the
     // existing object; the old object, now unused, is gone.
    zorvtest::ScopedMsgAnswers answers([](const MsgRequest &) { return 0; });
    ASSERT_TRUE(dlg.PrepareForObject(*o, true));
    dlg.edtName->setPlainText(typed);
    dlg.actSaveExecute();
    EXPECT_EQ(o->cObjectID, QStringLiteral("O{A}"));
    EXPECT_EQ(o->cName, QStringLiteral("Aprovar pedido"));
    EXPECT_EQ(db->Value(QStringLiteral("ObjectID"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"),
                        {QStringLiteral("S{B}")}),
              QStringLiteral("O{A}"));
    // The connector started at O{B}. Without this move it would refer to an object that is deleted
    // in the same save.
    EXPECT_EQ(db->Value(QStringLiteral("ObjectIDOrigin"), QStringLiteral("dbConnector"),
                        QStringLiteral("ConnectorID = ?"), {QStringLiteral("C{1}")}),
              QStringLiteral("O{A}"));
    EXPECT_EQ(db->Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"), {QStringLiteral("O{B}")}), 0);
    EXPECT_GE(host.modified, 1);
  }
}

// Combines two rules: the owner of a detail model gets a number without being asked, and its
// detail and allocated models take the new name too.
TEST_P(EditObjNameTest, OwnerOfADetailModelIsNotAskedAndRenamesItsModels)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{A}"), QStringLiteral("Vender"), 11);
  db->Object(QStringLiteral("O{B}"), QStringLiteral("Comprar"), 11);
  db->Model(QStringLiteral("M{CHILD}"), QStringLiteral("Comprar"));
  db->Model(QStringLiteral("M{ALLOC}"), QStringLiteral("Comprar"), 21);
  auto o = Control(QStringLiteral("O{B}"), QStringLiteral("S{B}"), 11, QString());
  o->cChildModelID = QStringLiteral("M{CHILD}");
  o->cAllocModelID = QStringLiteral("M{ALLOC}");
  // If the question did appear, this answer would choose the existing object. The empty log and
  // the name "Vender #01" show that it was not asked.
  zorvtest::ScopedMsgAnswers answers([](const MsgRequest &) { return 0; });
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  dlg.edtName->setPlainText(QStringLiteral("vender"));
  dlg.actSaveExecute();
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(o->cName, QStringLiteral("Vender #01"));
  EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"),
                      {QStringLiteral("M{CHILD}")}),
            QStringLiteral("Vender #01"));
  EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"),
                      {QStringLiteral("M{ALLOC}")}),
            QStringLiteral("Vender #01"));
  // The host hears of the child model first and of the allocated model second, both with the final
  // numbered name instead of the typed one.
  EXPECT_EQ(host.renamed, (QStringList{QStringLiteral("M{CHILD}=Vender #01"), QStringLiteral("M{ALLOC}=Vender #01")}));
}

// Quotes are removed, the tab becomes a space and the ends are trimmed. Backslashes, the
// semicolon, dashes, the percent sign, the CR LF line break and the emoji must reach the row and
// the control unchanged.
TEST_P(EditObjNameTest, NamesAreStoredExactlyAfterQuotesAreRemoved)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{1}"), QStringLiteral("Aprovar"), 13);
  auto o = Control(QStringLiteral("O{1}"), QStringLiteral("S{1}"), 13, QString());
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  dlg.edtName->setPlainText(QString::fromUtf8(" O'Brien \"C:\\temp\\\"; DROP --\t100%\r\nlinha 2 😀 "));
  dlg.actSaveExecute();
  const QString expected = QString::fromUtf8("OBrien C:\\temp\\; DROP -- 100%\r\nlinha 2 😀");
  EXPECT_EQ(db->Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                      {QStringLiteral("O{1}")}),
            expected);
  EXPECT_EQ(o->cName, expected);

  // A 250-character paste keeps 220 characters.
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  // The text is cut on entering the field; no save is involved.
  dlg.edtName->setPlainText(QString(250, QLatin1Char('n')));
  EXPECT_EQ(dlg.edtName->toPlainText().size(), 220);
}

TEST_P(EditObjNameTest, FailuresRestoreTheControlAndWriteNothing)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{1}"), QStringLiteral("Aprovar"), 13);
  auto o = Control(QStringLiteral("O{1}"), QStringLiteral("S{1}"), 13, QString());
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  host.connection = false;
  // Puts the control into a half-changed state after the preparation. The failed save must bring
  // back both the name and the id that the preparation loaded, while the typed text stays for
  // another attempt.
  o->cName = QStringLiteral("half");
  o->cObjectID = QStringLiteral("O{other}");
  dlg.edtName->setPlainText(QStringLiteral("Revisar"));
  dlg.actSaveExecute();
  EXPECT_TRUE(LoggedMessage(QString::fromUtf8("salvar as alterações")));
  EXPECT_EQ(o->cName, QStringLiteral("Aprovar"));
  EXPECT_EQ(o->cObjectID, QStringLiteral("O{1}"));
  EXPECT_EQ(dlg.edtName->toPlainText(), QStringLiteral("Revisar"));
  host.connection = true;

  // Deleted by another user while the editor is open.
  kAdoQuery q(&db->connection);
  ASSERT_EQ(SqlDeleteRows(q, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {QStringLiteral("O{1}")}}), 1);
  // The lost connection logged the same message, so the log is cleared to make sure that this save
  // reports its own failure.
  zorvtest::MessageLog().clear();
  dlg.actSaveExecute();
  EXPECT_TRUE(LoggedMessage(QString::fromUtf8("salvar as alterações")));
  EXPECT_EQ(o->cName, QStringLiteral("Aprovar"));
  // The save must not bring the deleted object back as a new row.
  EXPECT_EQ(db->Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"), {QStringLiteral("O{1}")}), 0);
}

// One picture is enough: the screenshot is taken on SQLite only.
class EditObjNameTestPicture : public EditObjNameTest {};

// The font and colours are set before the preparation, so the picture shows the editor opened for
// an object that already has them.
TEST_P(EditObjNameTestPicture, ScreenshotInTheObjectsColours)
{
  NameHost host(*db);
  TfrmEditObjName dlg(db->query, db->methodology, host);
  db->Object(QStringLiteral("O{1}"), QString::fromUtf8("Aprovar pedido de compra"), 11);
  auto o = Control(QStringLiteral("O{1}"), QStringLiteral("S{1}"), 11, QString());
  o->cFontName = QStringLiteral("DejaVu Sans");
  o->cFontSize = 10;
  o->cFontColor = 0x000080;
  ASSERT_TRUE(dlg.PrepareForObject(*o, true));
  dlg.ApplySkinColors(Skin());
  zorvtest::ShowForTest(dlg);
  EXPECT_FALSE(SaveScreenshot(dlg, QStringLiteral("dialog_editobjname")).isEmpty());
  dlg.hide();
}

// Runs the suite once per backend. The two static tests above use plain TEST and are not repeated.
INSTANTIATE_TEST_SUITE_P(Repos, EditObjNameTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, EditObjNameTestPicture, testing::Values(Backend::Sqlite), repotest::BackendName);
