/*
 * Tests the object properties dialog against a repository, on each of two database backends, plus
 * a few helper functions that need no stored data. The fixture creates a project, group and model;
 * Place then adds an object both as rows and as a window control. A typical test calls
 * PrepareForObject, edits widgets found by name, runs actSaveExecute, and compares the stored
 * columns, the control and the logged messages. PrepareForObject has to come before the edits,
 * because it loads the fields from the repository again. FakeEditHost stands for the model window
 * and records what the dialog asks of it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "findtestdb.h"
#include "formeditobject.h"
#include "kmethodologystylesource.h"
#include "programlocale.h"

using dlgtest::Backend;

namespace {

// The model window as the dialog sees it: its elements and what it was
// asked to do.
class FakeEditHost : public kEditObjectHost {
 public:
  // Keeps references only, so the query and the methodology must outlive the host.
  FakeEditHost(kAdoQuery &q, const kClassMethodology &m) : query(q), methodology(m) {}
  bool CheckConnection(bool) override { return connected; }
  std::uint8_t ModelType() const override { return modelType; }
  QString ProjectId() const override { return project; }
  QString GroupId() const override { return group; }
  QString ModelId() const override { return model; }
  int ZoomPercent() const override { return zoom; }
  QString ChangeUserName() const override { return QStringLiteral("ana"); }
  QString MachineName() const override { return QStringLiteral("pc1"); }
  std::vector<comTObj *> WindowObjects() const override { return objects; }
  std::vector<comTCxn *> WindowConnectors() const override { return connectors; }
  void MarkModified() override { ++modified; }
  void AssignTypeIcon(comTObj &) override {}
  // Records the status in the control, so a test can see which icon was asked for.
  void AssignStatusIcon(comTObj &o, int status) override { o.cIndexIconStatus = status; }
  bool LoadObjectDefinition(const QString &id, comTObj &o) override
  {
    // Switches the control to the given object and takes its name from the repository. This
    // matters when an occurrence is moved to another existing object.
    o.cObjectID = id;
    o.cName = SqlSelectValue(query, QStringLiteral("Name"), QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {id}});
    return true;
  }
  bool MakeObjectNameUnique(QString &name, comTObj &o, bool ask) override
  {
    // Runs the real naming rules within the host's project, so the tests on taken names cover the
    // numbering and the questions to the user.
    return EditObjectMakeNameUnique(query, methodology, project, name, o, ask);
  }
  bool RenameModel(const QString &id, const QString &name) override
  {
    // Only notes the request as "id=name"; no model row is changed.
    renamed << id + QLatin1Char('=') + name;
    return true;
  }
  void ShowStatus(const QString &) override {}

  kAdoQuery &query;
  const kClassMethodology &methodology;
  bool connected = true;
  std::uint8_t modelType = 20;
  QString project, group, model;
  int zoom = 100;
  std::vector<comTObj *> objects;
  std::vector<comTCxn *> connectors;
  int modified = 0;
  QStringList renamed;
};

// Holds the repository rows, the host, the dialog and the controls of one test. The type table is
// shared data, so changes made to it through SetTypeColumn are remembered and undone in TearDown.
class ObjectDialog : public dlgtest::FindRepository {
 protected:
  void SetUp() override
  {
    FindRepository::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it must be
    // checked here before the repository is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    // Under this locale the decimal sign is a comma, which makes the difference between shown,
    // typed and stored numbers visible.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    host = std::make_unique<FakeEditHost>(repo.query, dlgtest::DefaultMethodology());
    host->project = Id(QStringLiteral("D"), QStringLiteral("p"));
    host->group = Id(QStringLiteral("G"), QStringLiteral("g"));
    host->model = Id(QStringLiteral("M"), QStringLiteral("m"));
    Project(host->project, QStringLiteral("Projeto"));
    Group(host->group, QStringLiteral("Grupo"), host->project);
    Model(host->model, host->group, QStringLiteral("Modelo"));
    dialog = std::make_unique<TfrmEditObject>(&repo.query, &dlgtest::DefaultMethodology());
  }
  void TearDown() override
  {
    // Puts the old column values back through the repository query, hence before the base class
    // tears down. One type code is kept for the whole list, so a test may change columns of a
    // single type only, and each column once. After a skipped SetUp the list is empty and nothing
    // runs.
    for (const auto &[column, value] : restoreType)
      SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{column, value}},
                    {QStringLiteral("ObjectType = ?"), {restoreTypeCode}});
    FindRepository::TearDown();
  }

  // An object row and its occurrence on the window.
  comTObj *Place(const QString &key, int type, const QString &name, int occType = 0)
  {
    // The ids are derived from the key, so each call within a test needs its own key. The same ids
    // go into the rows and the control, which is how the dialog finds the stored definition.
    const QString id = Id(QStringLiteral("O"), key);
    Object(id, host->group, name, type);
    const QString occ = Id(QStringLiteral("S"), key);
    Occurrence(occ, id, host->model);
    auto o = std::make_unique<comTObj>();
    o->cSetMethodology(&style);
    o->FSetcObjectType(std::uint8_t(type));
    // Zero keeps the occurrence type that follows from the object type; a test on shapes passes a
    // different one.
    if (occType)
      o->cChangeObjType(std::uint8_t(type), std::uint8_t(occType));
    o->cObjectID = id;
    o->cObjectOccID = occ;
    o->cModelID = host->model;
    o->cName = name;
    // Width, height and lane head, all multiples of the grid step of 16.
    o->cResize(128, 64, 112);
    // Cleared last, so that a set flag seen later comes from the dialog.
    o->cPositionChanged = false;
    controls.push_back(std::move(o));
    // The host gets a plain pointer while the fixture owns the control. Growing the vector moves
    // only the owning pointers, so addresses already handed out stay valid.
    host->objects.push_back(controls.back().get());
    return controls.back().get();
  }
  // Reads the old value before writing the new one, for TearDown to restore. The assertion
  // requires that the type row exists; it leaves this helper only, not the calling test.
  void SetTypeColumn(int type, const QString &column, const QVariant &value)
  {
    restoreTypeCode = type;
    restoreType.append({column, SqlSelectValue(repo.query, column, QStringLiteral("dbObjectType"),
                                               {QStringLiteral("ObjectType = ?"), {type}})});
    ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{column, value}},
                            {QStringLiteral("ObjectType = ?"), {type}}),
              1);
  }
  QString Stored(const comTObj *o, const QString &column, const QString &table = QStringLiteral("dbObject"))
  {
    // Occurrence rows are found by the occurrence id, object rows by the object id. An unset
    // column comes back as an empty text, which the tests compare with QString().
    const bool occ = table == QLatin1String("dbObjectOcc");
    return SqlSelectValue(repo.query, column, table,
                          {occ ? QStringLiteral("ObjectOccID = ?") : QStringLiteral("ObjectID = ?"),
                           {occ ? o->cObjectOccID : o->cObjectID}});
  }
  // Numbers come back as text in the program locale.
  double StoredNumber(const comTObj *o, const QString &column)
  {
    // Turns "10,25" into 10.25. A text with both separators would not convert and would give 0.
    return Stored(o, column).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  }
  // Gives null when the name or the widget class does not match, and callers use the result
  // directly, so a renamed widget crashes the test.
  template <class T> T *W(const char *name) { return dialog->findChild<T *>(QLatin1String(name)); }
  // Lists the logged texts so far; tests that loop over cases clear the log first.
  QStringList Messages()
  {
    QStringList l;
    for (const auto &m : zorvtest::MessageLog())
      l << m.text;
    return l;
  }

  // The controls hold a pointer to this source, so it is declared before them and destroyed after
  // them.
  kMethodologyStyleSource style{dlgtest::DefaultMethodology()};
  std::unique_ptr<FakeEditHost> host;
  std::unique_ptr<TfrmEditObject> dialog;
  std::vector<std::unique_ptr<comTObj>> controls;
  SqlColumnValues restoreType;
  int restoreTypeCode = 0;
};

}  // namespace

// Captions and hints must be readable from a dialog that has neither a connected query nor a
// prepared object. Custom fields then still show their built-in caption, such as "Custom Label
// 40"; the label of a type replaces it only when an object is prepared.
TEST(ObjectDialogCaptions, ExistRightAfterConstructionForTheSpreadsheetImport)
{
  kAdoQuery query;
  TfrmEditObject dialog(&query, &dlgtest::DefaultMethodology());
  EXPECT_EQ(dialog.ControlCaption(QStringLiteral("lblName")), QStringLiteral("Nome"));
  EXPECT_EQ(dialog.ControlCaption(QStringLiteral("lblObjStatus")), QStringLiteral("Status"));
  EXPECT_EQ(dialog.ControlCaption(QStringLiteral("lblCostMaterial")), QStringLiteral("Custo de material"));
  EXPECT_EQ(dialog.ControlCaption(QStringLiteral("lblFreeValue40")), QStringLiteral("Custom Label 40"));
  EXPECT_EQ(dialog.ControlHint(QStringLiteral("edtBench1Value")), QStringLiteral("Valor do indicador 1"));
  EXPECT_EQ(dialog.ControlHint(QStringLiteral("edtLink1String")), QStringLiteral("Especificação do link 1"));
  EXPECT_EQ(dialog.ControlHint(QStringLiteral("edtWidth")), QStringLiteral("Comprimento"));
  EXPECT_TRUE(dialog.ControlCaption(QStringLiteral("lblFormTitle")).contains(QStringLiteral("P R O P R I E D A D E S")));
}

// Each row lists a type and the expected flags in the order of the struct. Types 10 and 232 have
// everything but the name position, which belongs to 150 and 160. Size and format are independent:
// 80 allows only the format, 142 only the size.
TEST(ObjectDialogVisibility, FieldsFollowTheTypeFamilies)
{
  struct Case {
    int type;
    bool responsible, bibliography, version, keywords, execution, size, format, namePosition;
  };
  const Case cases[] = {
      {10, true, true, true, true, true, true, true, false},    {232, true, true, true, true, true, true, true, false},
      {11, false, true, true, true, true, true, true, false},   {195, false, true, true, true, true, true, true, false},
      {40, false, false, true, true, false, true, true, false}, {111, false, false, true, true, false, true, true, false},
      {13, false, false, false, false, false, true, true, false}, {80, false, false, false, false, false, false, true, false},
      {142, false, false, false, false, false, true, false, false}, {160, false, false, false, false, false, true, true, true},
      {150, false, false, false, false, false, true, true, true},
  };
  for (const Case &c : cases) {
    const auto v = EditObjectVisibilityFor(dlgtest::DefaultMethodology(), std::uint8_t(c.type));
    SCOPED_TRACE(c.type);
    EXPECT_EQ(v.responsible, c.responsible);
    EXPECT_EQ(v.bibliography, c.bibliography);
    EXPECT_EQ(v.version, c.version);
    EXPECT_EQ(v.keywords, c.keywords);
    EXPECT_EQ(v.execution, c.execution);
    EXPECT_EQ(v.sizeEditable, c.size);
    EXPECT_EQ(v.formatEditable, c.format);
    EXPECT_EQ(v.namePosition, c.namePosition);
  }
}

TEST(ObjectDialogNumbers, ListItemsCompareAsNumbersWithPointOrComma)
{
  // Point and comma both count as the decimal sign, and trailing zeros do not matter.
  EXPECT_TRUE(EditObjectNumbersEqual(QStringLiteral("1.50"), QStringLiteral("1,5")));
  EXPECT_TRUE(EditObjectNumbersEqual(QStringLiteral("2"), QStringLiteral("2.0")));
  EXPECT_FALSE(EditObjectNumbersEqual(QStringLiteral("1.5"), QStringLiteral("1,6")));
  // Starts as true, so the false checked below must have been set by the function.
  bool converted = true;
  EXPECT_FALSE(EditObjectNumbersEqual(QStringLiteral("abc"), QStringLiteral("1"), &converted));
  EXPECT_FALSE(converted);
  // Grouping is not understood: a text with both separators does not equal 1234.5.
  EXPECT_FALSE(EditObjectNumbersEqual(QStringLiteral("1.234,5"), QStringLiteral("1234.5")));
}

TEST(ObjectDialogLinks, RelativeOnlyInsideTheLinkFolderAtASeparator)
{
  QString r;
  // The path below the link folder is written with a leading dot and backslashes, whatever
  // separators came in.
  EXPECT_TRUE(EditObjectMakeLinkRelative(QStringLiteral("/data/ZORV/Link"), QStringLiteral("/data/ZORV/Link/sub/f.txt"), r));
  EXPECT_EQ(r, QStringLiteral(".\\sub\\f.txt"));
  // "Links" begins with "Link", but the next character is no separator, so the file lies outside
  // the folder and the result is the full path.
  EXPECT_FALSE(EditObjectMakeLinkRelative(QStringLiteral("/data/ZORV/Link"), QStringLiteral("/data/ZORV/Links/f.txt"), r));
  EXPECT_EQ(r, QStringLiteral("/data/ZORV/Links/f.txt"));
  // The folder's text occurs in the middle of this path, which does not count; it must be at the
  // start. The folder itself, tested next, has nothing below it and is refused too.
  EXPECT_FALSE(EditObjectMakeLinkRelative(QStringLiteral("/opt/app"), QStringLiteral("/home/u/opt/app/x"), r));
  EXPECT_FALSE(EditObjectMakeLinkRelative(QStringLiteral("/data/ZORV/Link"), QStringLiteral("/data/ZORV/Link"), r));
}

TEST(ObjectDialogCodes, ItemCodesAndKeys)
{
  QString code;
  // Codes run from 0 to 9 and then from A for item 10, so 35 is Z and 36 has no code left.
  ASSERT_TRUE(TfrmEditObject::GetItemCode(35, code));
  EXPECT_EQ(code, QStringLiteral("Z"));
  EXPECT_FALSE(TfrmEditObject::GetItemCode(36, code));
  kAdoQuery query;
  TfrmEditObject dialog(&query, &dlgtest::DefaultMethodology());
  auto *status = dialog.findChild<QComboBox *>(QStringLiteral("cboStatus"));
  ASSERT_EQ(status->count(), 19);
  EXPECT_EQ(status->itemText(10), QStringLiteral("A. Bandeira vermelha"));
  EXPECT_TRUE(dialog.SelectComboItemByKey(status, u'5'));
  EXPECT_EQ(status->currentIndex(), 5);
  // J would be item 19, but the list ends at 18. A key that is not found leaves the selection as
  // it was.
  EXPECT_FALSE(dialog.SelectComboItemByKey(status, u'J'));
  EXPECT_EQ(status->currentIndex(), 5);
  // A disabled combo must not react to keys either, even when the key exists.
  status->setEnabled(false);
  EXPECT_FALSE(dialog.SelectComboItemByKey(status, u'3'));
  // The comparison ignores case, outer blanks and line breaks, so a type name wrapped over two
  // lines still counts as the default.
  EXPECT_TRUE(TfrmEditObject::IsDefaultTypeName(QStringLiteral("  atividade\r\n de  teste "), QStringLiteral("Atividade de teste")));
}

TEST_P(ObjectDialog, LoadsTheStoredDefinitionWithPointNumbersAndTheStoredName)
{
  comTObj *o = Place(QStringLiteral("a"), 11, QStringLiteral("Nome 'antigo' \\ x"));
  ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObject"),
                          {{QStringLiteral("Identifier"), QStringLiteral("ID-1")},
                           {QStringLiteral("CostMaterial"), 12.5},
                           {QStringLiteral("TimeWait"), 1.5},
                           {QStringLiteral("Status"), 19}},
                          {QStringLiteral("ObjectID = ?"), {o->cObjectID}}),
            1);
  // The control's name differs from the stored one on purpose: preparing must take the stored name
  // and correct the control.
  o->cName = QStringLiteral("outro nome");
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  EXPECT_EQ(o->cName, QStringLiteral("Nome 'antigo' \\ x"));
  EXPECT_EQ(W<QPlainTextEdit>("edtName")->toPlainText(), QStringLiteral("Nome 'antigo' \\ x"));
  // Shown with a point although the program locale uses a comma. Material is the only cost set, so
  // the total is the same 12.5.
  EXPECT_EQ(W<QLineEdit>("edtCostMaterial")->text(), QStringLiteral("12.5"));
  EXPECT_EQ(W<QLabel>("txtCostTotal")->text(), QStringLiteral("12.5"));
  EXPECT_EQ(W<QLabel>("txtTimeThroughput")->text(), QStringLiteral("1.5"));
  // The list ends at 18, so the stored 19 falls back to item 0, no status.
  EXPECT_EQ(W<QComboBox>("cboStatus")->currentIndex(), 0);
  EXPECT_EQ(W<QLineEdit>("edtLaneHead")->text(), QStringLiteral("0"));
  EXPECT_TRUE(W<QComboBox>("cboSubtype")->isHidden());
}

// The control is still on the window, but without its row there is no definition to load, so
// preparing must fail.
TEST_P(ObjectDialog, ADeletedObjectIsNotPrepared)
{
  comTObj *o = Place(QStringLiteral("del"), 11, QStringLiteral("Some"));
  SqlDeleteRows(repo.query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {o->cObjectID}});
  EXPECT_FALSE(dialog->PrepareForObject(o, true, host.get()));
}

TEST_P(ObjectDialog, CustomPropertiesShowLabelsListsAndRedMismatches)
{
  const int type = 13;
  // Three ways to fill a list column: "A;;B;" has empty parts that are dropped, ";;;" leaves no
  // item at all, and "VERDE;AZUL" does not contain the stored "verde" in the same case.
  SetTypeColumn(type, QStringLiteral("FreeText21Label"), QStringLiteral("Cor"));
  SetTypeColumn(type, QStringLiteral("FreeText21Combo"), QStringLiteral("A;;B;"));
  SetTypeColumn(type, QStringLiteral("FreeText22Label"), QStringLiteral("Só ;"));
  SetTypeColumn(type, QStringLiteral("FreeText22Combo"), QStringLiteral(";;;"));
  SetTypeColumn(type, QStringLiteral("FreeText23Label"), QStringLiteral("Caixa"));
  SetTypeColumn(type, QStringLiteral("FreeText23Combo"), QStringLiteral("VERDE;AZUL"));
  SetTypeColumn(type, QStringLiteral("FreeValue05Label"), QStringLiteral("Peso"));
  SetTypeColumn(type, QStringLiteral("FreeValue05Combo"), QStringLiteral("2;1,5"));
  comTObj *o = Place(QStringLiteral("c"), type, QStringLiteral("Evento"));
  ASSERT_GE(SqlUpdateRows(repo.query, QStringLiteral("dbObject"),
                          {{QStringLiteral("FreeText23"), QStringLiteral("verde")}, {QStringLiteral("FreeValue05"), 1.5}},
                          {QStringLiteral("ObjectID = ?"), {o->cObjectID}}),
            1);
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  auto *combo21 = W<QComboBox>("cboFreeText21");
  ASSERT_FALSE(combo21->isHidden());
  // A blank item comes first, then A and B. Nothing is stored for this field, so no item is
  // selected, not even the blank one.
  EXPECT_EQ(combo21->count(), 3);
  EXPECT_EQ(combo21->itemText(0), QString());
  EXPECT_EQ(combo21->currentIndex(), -1);
  // A list without items counts as no list, and the field becomes a plain edit.
  EXPECT_TRUE(W<QComboBox>("cboFreeText22")->isHidden());
  EXPECT_FALSE(W<QLineEdit>("edtFreeText22")->isHidden());
  // The stored text is in no item, so it is shown in the edit, in red, instead of being lost
  // behind a combo without a selection.
  auto *memo23 = W<QLineEdit>("edtFreeText23");
  EXPECT_FALSE(memo23->isHidden());
  EXPECT_EQ(memo23->text(), QStringLiteral("verde"));
  EXPECT_EQ(memo23->palette().color(QPalette::Text), QColor(Qt::red));
  // Numbers are matched by value: the stored 1.5 finds the item written "1,5".
  EXPECT_EQ(W<QComboBox>("cboFreeValue05")->currentText(), QStringLiteral("1,5"));
  auto *texts = W<QTabWidget>("pagFreeText");
  // A page without any labelled field is hidden. The labelled texts 21 to 23 are on page 1, so
  // pages 0 and 2 disappear.
  EXPECT_FALSE(texts->isTabVisible(0));
  EXPECT_TRUE(texts->isTabVisible(1));
  EXPECT_FALSE(texts->isTabVisible(2));
  EXPECT_EQ(dialog->ControlCaption(QStringLiteral("lblFreeText21")), QStringLiteral("Cor"));

  // The next object shows its text in the normal colour.
  comTObj *p = Place(QStringLiteral("c2"), type, QStringLiteral("Outro"));
  // The same edit widget is used again for the next object, so the red must be taken back here.
  ASSERT_TRUE(dialog->PrepareForObject(p, true, host.get()));
  EXPECT_NE(memo23->palette().color(QPalette::Text), QColor(Qt::red));
  // Saving the combo's choice writes the item.
  W<QComboBox>("cboFreeValue05")->setCurrentIndex(1);
  dialog->actSaveExecute();
  // Item 0 is the blank one, so index 1 is the "2" of "2;1,5".
  EXPECT_EQ(StoredNumber(p, QStringLiteral("FreeValue05")), 2.0);
}

TEST_P(ObjectDialog, SaveWritesTextsExactlyNumbersAndFormatAndReadsBack)
{
  comTObj *o = Place(QStringLiteral("s"), 11, QStringLiteral("Atividade A"));
  // Out of the lists: no item is selected, and the save writes the defaults.
  o->cBorderSize = 25;
  // Sizes 25 and 250 are in neither list. Both combos stay at -1, and the save below then writes
  // width 2 and font size 11.
  o->cFontSize = 250;
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  EXPECT_EQ(W<QComboBox>("cboBorderWidth")->currentIndex(), -1);
  EXPECT_EQ(W<QComboBox>("cboFontSize")->currentIndex(), -1);
  // Quotes, backslashes, commas and dashes have to come back from both backends character by
  // character.
  W<QLineEdit>("edtIdentifier")->setText(QStringLiteral("x\\"));
  W<QPlainTextEdit>("edtDescription")->setPlainText(QStringLiteral(",Status=1 -- 'a' \"b\" \\n"));
  // One number is typed with a comma and one with a point; both are accepted, and the total
  // becomes 10.25 + 2.5 = 12.75.
  W<QLineEdit>("edtCostMaterial")->setText(QStringLiteral("10,25"));
  W<QLineEdit>("edtCostEnergy")->setText(QStringLiteral("2.5"));
  W<QLineEdit>("edtLink1String")->setText(QStringLiteral("www.exemplo.org"));
  W<QComboBox>("cboStatus")->setCurrentIndex(4);
  dialog->actSaveExecute();
  EXPECT_EQ(Stored(o, QStringLiteral("Identifier")), QStringLiteral("x\\"));
  EXPECT_EQ(Stored(o, QStringLiteral("Description")), QStringLiteral(",Status=1 -- 'a' \"b\" \\n"));
  EXPECT_DOUBLE_EQ(StoredNumber(o, QStringLiteral("CostMaterial")), 10.25);
  EXPECT_DOUBLE_EQ(StoredNumber(o, QStringLiteral("CostTotal")), 12.75);
  EXPECT_EQ(Stored(o, QStringLiteral("Link1")), QStringLiteral("http://www.exemplo.org"));
  EXPECT_EQ(Stored(o, QStringLiteral("Status")), QStringLiteral("4"));
  EXPECT_EQ(Stored(o, QStringLiteral("LastChangeUser")), QStringLiteral("ana"));
  EXPECT_EQ(Stored(o, QStringLiteral("BorderSize"), QStringLiteral("dbObjectOcc")), QStringLiteral("2"));
  EXPECT_EQ(Stored(o, QStringLiteral("FontSize"), QStringLiteral("dbObjectOcc")), QStringLiteral("11"));
  EXPECT_EQ(o->cIdentifier, QStringLiteral("x\\"));
  EXPECT_EQ(o->cIndexIconStatus, 4);
  EXPECT_TRUE(dialog->OccurrenceChanged());

  // Status back to item 0: NULL.
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  // The typed comma comes back as a point once the value has been stored and loaded.
  EXPECT_EQ(W<QLineEdit>("edtCostMaterial")->text(), QStringLiteral("10.25"));
  W<QComboBox>("cboStatus")->setCurrentIndex(0);
  dialog->actSaveExecute();
  EXPECT_EQ(Stored(o, QStringLiteral("Status")), QString());
}

// Sizes are rounded to steps of 16, with a remainder of 4 going down and 5 going up: 20 gives 16
// and 21 gives 32. Rounding precedes the range check, so 8 becomes 16 and passes, while 4 becomes
// 0 and is refused as below 16. 30008 has a remainder of 8 and ends above 30000. Text that is not
// entirely a number gets the message without a limit.
TEST_P(ObjectDialog, SizesSnapToTheGridAndOutOfRangeOrBadNumbersAreRefused)
{
  struct Case {
    QString width;
    int stored;  // 0: refused
    QString message;
  };
  const Case cases[] = {
      {QStringLiteral("20"), 16, {}},   {QStringLiteral("21"), 32, {}},
      {QStringLiteral("8"), 16, {}},    {QStringLiteral("4"), 0, QStringLiteral("Comprimento inválido\r\n\r\n< 16")},
      {QStringLiteral("30008"), 0, QStringLiteral("Comprimento inválido\r\n\r\n> 30000")},
      {QStringLiteral("0 --"), 0, QStringLiteral("Comprimento inválido")},
      {QStringLiteral("abc"), 0, QStringLiteral("Comprimento inválido")},
  };
  comTObj *o = Place(QStringLiteral("z"), 11, QStringLiteral("Atividade Z"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width.toStdString());
    zorvtest::MessageLog().clear();
    // An accepted case has changed the width, so every round starts again from 128.
    o->cResize(128, 64, 112);
    ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
    W<QLineEdit>("edtWidth")->setText(c.width);
    W<QLineEdit>("edtIdentifier")->setText(QStringLiteral("changed ") + c.width);
    dialog->actSaveExecute();
    if (c.stored) {
      EXPECT_EQ(o->cMetaWidth, c.stored);
      EXPECT_EQ(Stored(o, QStringLiteral("Identifier")), QStringLiteral("changed ") + c.width);
    } else {
      // A refused width stops the whole save: the control keeps its size and the identifier edited
      // along with it is not written.
      EXPECT_EQ(o->cMetaWidth, 128);
      EXPECT_TRUE(Messages().contains(c.message)) << Messages().join(QLatin1Char('|')).toStdString();
      EXPECT_NE(Stored(o, QStringLiteral("Identifier")), QStringLiteral("changed ") + c.width);
    }
  }
}

TEST_P(ObjectDialog, APastedCostThatIsNoNumberIsRefusedAndNothingIsWritten)
{
  comTObj *o = Place(QStringLiteral("n"), 11, QStringLiteral("Atividade N"));
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  W<QLineEdit>("edtIdentifier")->setText(QStringLiteral("novo"));
  // Setting the text from code, like pasting, does not pass through the key filter, so the save
  // itself has to check the number. The identifier is valid but must not be written on its own.
  W<QLineEdit>("edtCostOthers")->setText(QStringLiteral("0 --"));
  dialog->actSaveExecute();
  EXPECT_TRUE(Messages().join(QLatin1Char('|')).contains(QStringLiteral("Valor numérico inválido")));
  EXPECT_EQ(Stored(o, QStringLiteral("Identifier")), QString());
  EXPECT_EQ(Stored(o, QStringLiteral("CostOthers")), QString());
}

// Three quarters of the width 400 are 300. The typed head is first rounded to the grid: 292
// becomes 288 and fits, 293 becomes 304 and is refused.
TEST_P(ObjectDialog, LaneHeadIsMeasuredAgainstThreeQuartersOfTheLane)
{
  comTObj *lane = Place(QStringLiteral("l"), 146, QStringLiteral("Raia"));
  for (const auto &[typed, ok] : {std::pair{QStringLiteral("292"), true}, {QStringLiteral("293"), false}}) {
    zorvtest::MessageLog().clear();
    lane->cResize(400, 160, 112);
    // Resized just before, so both rounds load the same stored state of the lane whatever the
    // previous one did.
    ASSERT_TRUE(dialog->PrepareForObject(lane, true, host.get()));
    ASSERT_FALSE(W<QLineEdit>("edtLaneHead")->isHidden());
    W<QLineEdit>("edtWidth")->setText(QStringLiteral("400"));
    W<QLineEdit>("edtLaneHead")->setText(typed);
    dialog->actSaveExecute();
    EXPECT_EQ(Messages().contains(QStringLiteral("Cabeçalho da Lane inválida")), !ok) << typed.toStdString();
    if (ok) {
      EXPECT_EQ(lane->cMetaLane, 288);
    }
  }
}

TEST_P(ObjectDialog, ATypeChangeIsWrittenOnlyAfterYesAndNoRestoresTheControl)
{
  comTObj *o = Place(QStringLiteral("t"), 11, QStringLiteral("Atividade T"));
  const QString id = o->cObjectID;
  // Two more occurrences in other models: the object is shared.
  for (const char *m : {"m2", "m3"}) {
    Model(Id(QStringLiteral("M"), QLatin1String(m)), host->group, QLatin1String(m));
    Occurrence(Id(QStringLiteral("S"), QLatin1String(m)), id, Id(QStringLiteral("M"), QLatin1String(m)));
  }
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  auto *type = W<QComboBox>("cboType");
  // Which alternatives exist depends on the methodology data, so the test is skipped when type 11
  // has none.
  if (type->count() < 2)
    GTEST_SKIP() << "no alternative type for 11 in model type 20";
  type->setCurrentIndex(1);
  // Taken before the save, to be compared with what the second, accepted attempt stores.
  const std::uint8_t chosen = dialog->ChosenObjectType();
  W<QLineEdit>("edtIdentifier")->setText(QStringLiteral("id novo"));
  {
    // What an answer number means depends on the kind of message: 0 declines a YesNo question,
    // while in a YesNoCancel one it picks Yes. The answers apply only inside this block; after it
    // the default accepts the change.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &r) { return r.kind == MsgKind::YesNo ? 0 : 1; });
    dialog->actSaveExecute();
  }
  // The question names the number of occurrences: the one from Place and the two added above.
  EXPECT_TRUE(Messages().join(QLatin1Char('|')).contains(QStringLiteral("(total de 3)")));
  EXPECT_EQ(Stored(o, QStringLiteral("ObjectType")), QStringLiteral("11"));
  // Declining drops the whole save, not just the type: the new identifier reaches neither the row
  // nor the control.
  EXPECT_EQ(Stored(o, QStringLiteral("Identifier")), QString());
  EXPECT_EQ(o->cObjectType, 11);
  EXPECT_EQ(o->cIdentifier, QString());

  // A type-only change, with Yes, is written to the definition and every occurrence.
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  type->setCurrentIndex(1);
  dialog->actSaveExecute();
  EXPECT_EQ(Stored(o, QStringLiteral("ObjectType")), QString::number(chosen));
  // The occurrence type must change in all three models, not only in the one that is open.
  EXPECT_EQ(SqlCountRows(repo.query, QStringLiteral("dbObjectOcc"),
                         {QStringLiteral("ObjectID = ? AND ObjectOccType = ?"), {id, int(chosen)}}),
            3);
  EXPECT_EQ(o->cObjectType, chosen);
}

TEST_P(ObjectDialog, AnObjectDeletedMeanwhileIsReportedAndNotRecreated)
{
  comTObj *o = Place(QStringLiteral("gone"), 11, QStringLiteral("Atividade G"));
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  // The row disappears after the fields were loaded, as when somebody else deletes the object. The
  // save finds no row to update; it must report that and must not insert one, and the control
  // keeps its old values.
  SqlDeleteRows(repo.query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {o->cObjectID}});
  W<QLineEdit>("edtIdentifier")->setText(QStringLiteral("x"));
  dialog->actSaveExecute();
  EXPECT_TRUE(Messages().join(QLatin1Char('|')).contains(QStringLiteral("salvar as alterações")));
  EXPECT_EQ(SqlCountRows(repo.query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {o->cObjectID}}), 0);
  EXPECT_EQ(o->cIdentifier, QString());
}

// The limit is on the area, not on the sides: 800 x 384 is 307200 pixels and fits, 641 x 480 is
// 307680 and does not, and 1000 x 300 is wide but has only 300000.
TEST_P(ObjectDialog, PicturesAboveTheLimitAreRefusedKeepingTheOldOne)
{
  comTObj *o = Place(QStringLiteral("img"), 11, QStringLiteral("Atividade I"));
  o->cCanHaveImageBack = true;
  const QString dir = zorvtest::MakeTempDir();
  auto bmp = [&](int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = dir + QStringLiteral("/p%1x%2.bmp").arg(w).arg(h);
    EXPECT_TRUE(img.save(path, "BMP"));
    return path;
  };
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  EXPECT_TRUE(dialog->LoadImageFile(bmp(800, 384)));
  EXPECT_EQ(dialog->Picture().size(), QSize(800, 384));
  EXPECT_FALSE(dialog->LoadImageFile(bmp(641, 480)));
  EXPECT_TRUE(Messages().contains(dialog->MsgImageTooBig));
  EXPECT_EQ(dialog->Picture().size(), QSize(800, 384));
  // The extension promises a bitmap but the content is plain text. Loading must fail and leave the
  // earlier picture in place.
  QFile text(dir + QStringLiteral("/not.bmp"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("no picture here");
  text.close();
  EXPECT_FALSE(dialog->LoadImageFile(text.fileName()));
  EXPECT_EQ(dialog->Picture().size(), QSize(800, 384));
  EXPECT_TRUE(dialog->LoadImageFile(bmp(1000, 300)));
  dialog->actSaveExecute();
  EXPECT_TRUE(o->cHasImageBack);
  // Preparing again reads the picture from the repository, so the size checked here is that of the
  // saved image.
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  EXPECT_EQ(dialog->Picture().size(), QSize(1000, 300));
}

TEST_P(ObjectDialog, OtherOccurrencesFollowWithTheirOwnLaneHead)
{
  comTObj *a = Place(QStringLiteral("la"), 146, QStringLiteral("Raia X"));
  a->cResize(400, 160, 64);
  // A second occurrence of the same object that exists only on the window, with its own width 480
  // and lane head 48. The test owns it; the host sees a plain pointer.
  auto twin = std::make_unique<comTObj>();
  twin->cSetMethodology(&style);
  twin->FSetcObjectType(146);
  twin->cObjectID = a->cObjectID;
  twin->cObjectOccID = Id(QStringLiteral("S"), QStringLiteral("twin"));
  twin->cResize(480, 160, 48);
  host->objects.push_back(twin.get());
  ASSERT_TRUE(dialog->PrepareForObject(a, true, host.get()));
  W<QPlainTextEdit>("edtName")->setPlainText(QStringLiteral("Raia Y"));
  dialog->actSaveExecute();
  EXPECT_EQ(Stored(a, QStringLiteral("Name")), QStringLiteral("Raia Y"));
  EXPECT_EQ(twin->cName, QStringLiteral("Raia Y"));
  // The name belongs to the object and is shared, whereas the sizes belong to the occurrence. The
  // twin must keep its 48 and not take the 64 of the edited lane, yet it is marked as changed.
  EXPECT_EQ(twin->cMetaLane, 48);
  EXPECT_EQ(twin->cMetaWidth, 480);
  EXPECT_TRUE(twin->cPositionChanged);
}

TEST_P(ObjectDialog, ScreenshotsOfSeveralTypeFamilies)
{
  SetTypeColumn(11, QStringLiteral("FreeValue21Label"), QStringLiteral("Peso"));
  SetTypeColumn(11, QStringLiteral("FreeValue21Combo"), QStringLiteral("1;2;3"));
  SetTypeColumn(11, QStringLiteral("FreeValue22Label"), QStringLiteral("Prazo em dias"));
  // The three arrays run in parallel: object type, page to open and name of the picture, one entry
  // per screenshot.
  const int types[5] = {10, 11, 146, 160, 11};
  const int pages[5] = {0, 1, 1, 0, 7};
  const char *names[5] = {"objectdialog_process", "objectdialog_activity_format", "objectdialog_lane_format",
                          "objectdialog_event", "objectdialog_activity_numbers"};
  for (int i = 0; i < 5; ++i) {
    comTObj *o = Place(QStringLiteral("shot%1").arg(i), types[i], QStringLiteral("Objeto de exemplo %1").arg(i));
    o->cCanHaveImageBack = i == 0;
    // The model type is chosen to suit the object: 150 for the event, 10 for the process, 20 for
    // the rest.
    host->modelType = types[i] == 160 ? 150 : (types[i] == 10 ? 10 : 20);
    ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
    if (i == 0) {
      QImage img(320, 200, QImage::Format_RGB32);
      img.fill(QColor(40, 120, 200));
      const QString file = zorvtest::MakeTempDir() + QStringLiteral("/p.bmp");
      img.save(file, "BMP");
      dialog->LoadImageFile(file);
    }
    dialog->show();
    W<QTabWidget>("pagEdition")->setCurrentIndex(pages[i]);
    // The labelled values 21 and 22 are on the second page of the inner tabs.
    if (i == 4)
      W<QTabWidget>("pagFreeValue")->setCurrentIndex(1);
    // Lets the pending layout and paint events run, so the picture shows the finished dialog.
    QCoreApplication::processEvents();
    // Both backends go through the display, but one of them is enough to write the files.
    if (GetParam() == Backend::Sqlite) {
      EXPECT_FALSE(dlgtest::SaveScreenshot(*dialog, QLatin1String(names[i])).isEmpty());
    }
    dialog->hide();
  }
}

TEST_P(ObjectDialog, ANameTakenInTheProjectIsNumberedOrReusedAsTheUserAnswers)
{
  comTObj *old = Place(QStringLiteral("u1"), 10, QStringLiteral("Vendas"));
  comTObj *o = Place(QStringLiteral("u2"), 10, QStringLiteral("Compras"));
  // Kept because the control's object id changes when the occurrence moves, and the old row must
  // still be looked up at the end.
  const QString own = o->cObjectID;
  // No: the stored name with the first free number.
  {
    // Answer 1 is No in a YesNoCancel question: keep a separate object under a numbered name.
    zorvtest::ScopedMsgAnswers no([](const MsgRequest &r) { return r.kind == MsgKind::YesNoCancel ? 1 : 1; });
    ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
    W<QPlainTextEdit>("edtName")->setPlainText(QStringLiteral("vendas"));
    dialog->actSaveExecute();
  }
  // "vendas" collides with "Vendas" although the case differs, and the new name uses the stored
  // spelling plus the first number.
  EXPECT_EQ(Stored(o, QStringLiteral("Name")), QStringLiteral("Vendas #01"));
  // Yes: the occurrence moves to the existing object; the old one, left
  // without occurrences, is deleted.
  {
    zorvtest::ScopedMsgAnswers yes([](const MsgRequest &r) { return r.kind == MsgKind::YesNoCancel ? 0 : 1; });
    ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
    W<QPlainTextEdit>("edtName")->setPlainText(QStringLiteral("Vendas"));
    dialog->actSaveExecute();
  }
  EXPECT_EQ(o->cObjectID, old->cObjectID);
  EXPECT_EQ(SqlSelectValue(repo.query, QStringLiteral("ObjectID"), QStringLiteral("dbObjectOcc"),
                           {QStringLiteral("ObjectOccID = ?"), {o->cObjectOccID}}),
            old->cObjectID);
  EXPECT_EQ(SqlCountRows(repo.query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {own}}), 0);
}

TEST_P(ObjectDialog, ANewNameRenamesTheDetailModelButNotAnUnsetOne)
{
  comTObj *o = Place(QStringLiteral("r"), 11, QStringLiteral("Atividade R"));
  // Two links to other models: a real child id, which must be renamed along, and an allocation id
  // holding the mark for "not set", which must be left out.
  o->cChildModelID = Id(QStringLiteral("M"), QStringLiteral("child"));
  o->cAllocModelID = QStringLiteral("xxZORVxx");
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  W<QPlainTextEdit>("edtName")->setPlainText(QStringLiteral("Atividade \\'S'"));
  dialog->actSaveExecute();
  // Names lose their quotes, as typed names always do.
  EXPECT_EQ(Stored(o, QStringLiteral("Name")), QStringLiteral("Atividade \\S"));
  // The list holds exactly one request, so the unset id was skipped, and the model gets the name
  // after the quotes were removed.
  EXPECT_EQ(host->renamed, QStringList{o->cChildModelID + QStringLiteral("=Atividade \\S")});
}

TEST_P(ObjectDialog, WithoutTheEditRightNothingCanBeChanged)
{
  comTObj *o = Place(QStringLiteral("ro"), 11, QStringLiteral("Atividade RO"));
  // Preparing succeeds without the right, so the properties can still be viewed.
  ASSERT_TRUE(dialog->PrepareForObject(o, false, host.get()));
  auto *pages = W<QTabWidget>("pagEdition");
  EXPECT_FALSE(pages->isTabEnabled(0));
  EXPECT_FALSE(pages->isTabEnabled(1));
  EXPECT_FALSE(W<QComboBox>("cboType")->isEnabled());
  // Changes the field from code, past the disabled tabs; the save itself must also refuse to
  // write.
  W<QLineEdit>("edtIdentifier")->setText(QStringLiteral("no"));
  dialog->actSaveExecute();
  EXPECT_EQ(Stored(o, QStringLiteral("Identifier")), QString());
}

TEST_P(ObjectDialog, TypeCandidatesKeepTheModelAndConnectorRules)
{
  comTObj *o = Place(QStringLiteral("k"), 11, QStringLiteral("Atividade K"));
  comTObj *event = Place(QStringLiteral("k2"), 13, QStringLiteral("Evento K"));
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  const auto free = dialog->TypeCandidates();
  // The rule queries are not const methods, so the shared methodology is cast to call them; the
  // test does not change its rules.
  auto &rules = const_cast<kClassMethodology &>(dlgtest::DefaultMethodology());
  const int cxnType = rules.GetDefaultConnectorType(20, 11, 13);
  if (cxnType == 0)
    GTEST_SKIP() << "no connector from 11 to 13 in model type 20";
  comTCxn cxn;
  cxn.cConnectorType = std::uint8_t(cxnType);
  // Ties the object to an event. A new type for it must now also be allowed as the start of this
  // connector, so the candidates can only stay the same or become fewer.
  cxn.cSetConnector(o, eDockCenter, event, eDockCenter);
  host->connectors.push_back(&cxn);
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  const auto bound = dialog->TypeCandidates();
  EXPECT_LE(bound.size(), free.size());
  for (std::uint8_t c : bound) {
    EXPECT_TRUE(rules.IsObjectAllowedInModel(20, c)) << int(c);
    EXPECT_TRUE(rules.IsConnectorAllowedForBaseTypes(20, c, 13, std::uint8_t(cxnType))) << int(c);
  }
  // One more than the candidates, because item 0 is the current type.
  EXPECT_EQ(W<QComboBox>("cboType")->count(), int(bound.size()) + 1);
  // The host holds a pointer to the local connector, so it is dropped before the connector goes
  // out of scope.
  host->connectors.clear();
}

TEST_P(ObjectDialog, AProcessKeepsItsObjectTypeWhenItsShapeChanges)
{
  // The occurrence is drawn as type 5 while the object is a process of type 10. Choosing another
  // shape must change the occurrence type only.
  comTObj *o = Place(QStringLiteral("p10"), 10, QStringLiteral("Processo"), 5);
  host->modelType = 10;
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  auto *type = W<QComboBox>("cboType");
  if (type->count() < 2)
    GTEST_SKIP() << "no alternative for occurrence type 5";
  type->setCurrentIndex(1);
  EXPECT_EQ(dialog->ChosenObjectType(), 10);
  // Item 0 is the present shape, so item 1 corresponds to the first candidate.
  EXPECT_EQ(dialog->ChosenOccType(), dialog->TypeCandidates().front());
  type->setCurrentIndex(0);
  EXPECT_EQ(dialog->ChosenOccType(), 5);
}

TEST_P(ObjectDialog, LinkFilesBecomeRelativeAndOverlongOnesAreRefused)
{
  comTObj *o = Place(QStringLiteral("lk"), 10, QStringLiteral("Processo L"));
  const QString folder = zorvtest::MakeTempDir();
  dialog->SetLinkFolder(folder);
  QString answer = folder + QStringLiteral("/docs/manual.pdf");
  // Replaces the file dialog. The answer is captured by reference, so assigning the variable later
  // changes what the next click returns.
  dialog->SetFileChooser([&](const QString &, const QString &, const QString &) { return answer; });
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  auto *link = W<QLineEdit>("edtLink1String");
  dialog->btnLink1Click();
  EXPECT_EQ(link->text(), QStringLiteral(".\\docs\\manual.pdf"));
  // With the 7 characters of the folder this makes 263, above the limit of 250. It also lies
  // outside the link folder, so it cannot be shortened to a relative path.
  answer = QStringLiteral("/outro/") + QString(256, QLatin1Char('a'));
  dialog->btnLink1Click();
  // A refused file empties the field; the link chosen before it is not kept.
  EXPECT_EQ(link->text(), QString());
  EXPECT_TRUE(Messages().join(QLatin1Char('|')).contains(QStringLiteral("no máximo 250 caracteres")));
}

// Widths map to the item one below the size, so 20 selects item 19; 0 selects the first and 21
// none. A font size missing from the list can take a neighbour: 21 selects "22". Line style 7
// falls back to item 0, not to an empty selection.
TEST_P(ObjectDialog, StoredLookValuesSelectTheirListItems)
{
  struct Case {
    int borderSize, fontSize, borderLine;
    int widthItem, sizeItem, lineItem;
  };
  const Case cases[] = {
      {0, 21, 7, 0, 14, 0},     // width "1", size "22", line "Sólida"
      {20, 7, 3, 19, 0, 3},
      {21, 200, 5, -1, 35, 5},
  };
  comTObj *o = Place(QStringLiteral("fmt"), 11, QStringLiteral("Atividade F"));
  for (const Case &c : cases) {
    o->cBorderSize = c.borderSize;
    o->cFontSize = c.fontSize;
    o->cBorderLine = c.borderLine;
    ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
    EXPECT_EQ(W<QComboBox>("cboBorderWidth")->currentIndex(), c.widthItem) << c.borderSize;
    EXPECT_EQ(W<QComboBox>("cboFontSize")->currentIndex(), c.sizeItem) << c.fontSize;
    EXPECT_EQ(W<QComboBox>("cboBorderLine")->currentIndex(), c.lineItem) << c.borderLine;
  }
  EXPECT_EQ(W<QComboBox>("cboBorderLine")->itemText(4), QStringLiteral("Traço Ponto Ponto"));
}

TEST_P(ObjectDialog, AHugePictureIsRefusedFromItsHeaderAlone)
{
  comTObj *o = Place(QStringLiteral("huge"), 11, QStringLiteral("Atividade H"));
  o->cCanHaveImageBack = true;
  // A bitmap header that claims 4000 x 3000 pixels, without the pixels.
  QByteArray bmp(54, '\0');
  // Writes the number with its lowest byte first, as the bitmap format requires: 4000 becomes A0
  // 0F 00 00.
  auto put32 = [&](int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
      bmp[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 54);
  // The pixels would start at byte 54, exactly where the file ends, so decoding them is
  // impossible.
  put32(10, 54);
  put32(14, 40);
  put32(18, 4000);
  put32(22, 3000);
  bmp[26] = 1;
  bmp[28] = 24;
  const QString file = zorvtest::MakeTempDir() + QStringLiteral("/huge.bmp");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bmp);
  f.close();
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  EXPECT_FALSE(dialog->LoadImageFile(file));
  // The message must be the one about the size, not a reading error, which shows that the 12
  // million pixels were judged before any decoding.
  EXPECT_TRUE(Messages().contains(dialog->MsgImageTooBig));
  EXPECT_FALSE(dialog->ImageChanged());
}

TEST_P(ObjectDialog, TheSizeHintForLanesShowsOncePerRun)
{
  comTObj *lane = Place(QStringLiteral("hint"), 146, QStringLiteral("Raia H"));
  for (int i = 0; i < 2; ++i) {
    lane->cResize(400, 160, 112);
    ASSERT_TRUE(dialog->PrepareForObject(lane, true, host.get()));
    // The heights are 192 and then 208, both on the grid and both different from the 160 set
    // above, so each round saves a real size change. The suggestion may still appear only once.
    W<QLineEdit>("edtHeight")->setText(QString::number(192 + 16 * i));
    dialog->actSaveExecute();
  }
  EXPECT_EQ(Messages().filter(QStringLiteral("SUGESTÃO DE MELHOR PRÁTICA")).size(), 1);
}

TEST_P(ObjectDialog, NumberFieldsFilterTheirKeysAndF2Saves)
{
  comTObj *o = Place(QStringLiteral("keys"), 11, QStringLiteral("Atividade K"));
  ASSERT_TRUE(dialog->PrepareForObject(o, true, host.get()));
  zorvtest::ShowForTest(*dialog);
  // Sends one key event per character, so the text passes through the dialog's key filter, which
  // setText would bypass. The edit must be on the visible page, or it cannot take the focus.
  auto type = [&](QLineEdit *edit, const QString &keys) {
    edit->setFocus();
    edit->clear();
    for (QChar c : keys)
      zorvtest::SendKey(*dialog, 0, Qt::NoModifier, QString(c));
  };
  W<QTabWidget>("pagEdition")->setCurrentIndex(4);
  auto *cost = W<QLineEdit>("edtCostEnergy");
  type(cost, QStringLiteral("1a2,5x"));
  // Letters are dropped and the comma is turned into a point.
  EXPECT_EQ(cost->text(), QStringLiteral("12.5"));
  W<QTabWidget>("pagEdition")->setCurrentIndex(1);
  auto *width = W<QLineEdit>("edtWidth");
  type(width, QStringLiteral("2-0x8"));
  // A size accepts digits only. 208 is 13 x 16, so rounding to the grid leaves it unchanged when
  // it is saved.
  EXPECT_EQ(width->text(), QStringLiteral("208"));
  zorvtest::SendKey(*dialog, Qt::Key_F2);
  // F2 saves and also closes the dialog, so the values are checked in the repository and the
  // control.
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_DOUBLE_EQ(StoredNumber(o, QStringLiteral("CostEnergy")), 12.5);
  EXPECT_EQ(o->cMetaWidth, 208);
}

// Each TEST_P above runs once per backend; the plain TEST cases run a single time.
INSTANTIATE_TEST_SUITE_P(Backends, ObjectDialog, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);
