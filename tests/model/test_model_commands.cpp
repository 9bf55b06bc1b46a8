// The object and connector commands of the model window: which entries the
// object popup offers with which captions, the element dialogs it opens
// (through a main-window double), links, F2 and F3, and decision branches.
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

#include "kelementdialogs.h"
#include "linkopener.h"
#include "modelmousemodes.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// The element dialogs as a double: they record what they were asked and
// play a user who renames.
struct FakeDialogs : kElementDialogs {
  // Answers a test sets beforehand: whether each preparation succeeds, and whether the connector
  // dialog reports a change.
  bool prepareName = true, prepareConnector = true, changed = false;
  bool lastEditable = false;
  int namesShown = 0, connectorsShown = 0;
  // Empty stands for a user who types nothing: both Show methods then leave the name as it is.
  QString typedName;
  // Filled by the Prepare method and used by the matching Show method, so with a typed name Show
  // relies on a Prepare before it.
  comTObj *nameObject = nullptr;
  comTCxn *connector = nullptr;

  bool PrepareObjectName(comTObj &object, bool editable) override
  {
    // The request is noted before the answer is given, so a test can see what was asked even when
    // the preparation is refused.
    nameObject = &object;
    lastEditable = editable;
    return prepareName;
  }
  void ShowObjectName() override
  {
    ++namesShown;
    if (!typedName.isEmpty())
      nameObject->cName = typedName;
  }
  bool PrepareConnectorProperties(comTCxn &c, bool editable) override
  {
    connector = &c;
    lastEditable = editable;
    return prepareConnector;
  }
  bool ShowConnectorProperties() override
  {
    ++connectorsShown;
    if (!typedName.isEmpty())
      connector->cName = typedName;
    // The answer does not depend on typedName: a test can rename and still report no change, or
    // the other way round.
    return changed;
  }
  // The commands tested here need no chooser, so reaching it ends the test with an exception
  // instead of going on with an invented answer.
  kConnectorTypeChooser &ConnectorTypeChooser() override { throw std::logic_error("no chooser here"); }
};

// Plays the main window for the model window: it writes down the requests and gives back fixed or
// settable answers. Most requests go into lists, so that tests can check their number and order as
// well as their content.
class CommandHost : public FakeHost {
 public:
  FakeDialogs dialogs;
  bool prepareProperties = true;
  QStringList propertiesOpened;
  QList<QPair<QString, QString>> opened;
  bool subLevelDelete = true;
  // Keyed by the slot number, which counts from 1: the menu entry at index 2 stores its occurrence
  // under key 3.
  QMap<int, QString> shortcuts;
  QList<std::pair<QString, int>> createdSubLevels;

  kElementDialogs *ElementDialogs() override { return &dialogs; }
  bool EditObjectProperties(TfrmModel &, comTObj &object) override
  {
    propertiesOpened << object.cObjectOccID;
    return prepareProperties;
  }
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) override
  {
    opened.append({modelId, occurrenceId});
    // False tells the window that no model was opened. The mouse test relies on this to see the
    // window start painting again after the attempt.
    return false;
  }
  bool SubLevelDeleteEnabled() const override { return subLevelDelete; }
  void SetOccurrenceShortcut(int slot, const QString &occ) override { shortcuts[slot] = occ; }
  int connectionChecks = 0;
  QList<std::pair<QString, bool>> deletedSubLevels;
  bool CheckConnection(bool) override
  {
    ++connectionChecks;
    return true;
  }
  bool DeleteSubLevel(TfrmModel &, comTObj &object, bool allocation) override
  {
    // The flag tells the two kinds apart: false for the sub-level in ModelIDChild, true for the
    // one in ModelIDAlloc. Returning true reports the deletion as done, and the window then clears
    // the object's id.
    deletedSubLevels.append({object.cObjectOccID, allocation});
    return true;
  }
  bool CreateSubLevel(TfrmModel &, comTObj &object, std::uint8_t type) override
  {
    createdSubLevels.append({object.cObjectOccID, type});
    return false;
  }
};

// Opens model windows through an opener of its own, so that their requests reach the recording
// host ch and not the host of the base fixture. The rows still come from the base fixture's
// helpers, and both hosts therefore have to agree on project and group.
class ModelCommands : public ModelRepoTest {
 protected:
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    // A skip or a fatal failure in the base SetUp leaves just that function, so the state is asked
    // for here before the repository pointer is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    kAdoQuery &q = repo->query;
    // The types are loaded into ch itself, because TypeName and the windows opened here look there
    // and not in the base host.
    ASSERT_EQ(ch.methodology.LoadModelTypes(q), 1);
    ASSERT_EQ(ch.methodology.LoadObjectTypes(q), 1);
    ASSERT_EQ(ch.methodology.LoadConnectorTypes(q), 1);
    ch.methodology.LoadModelConnectorRules(q);
    ch.methodology.LoadModelObjectRules(q);
    // SubModel creates its rows under host.group, so ch has to name the same project and group.
    ch.project = host.project;
    ch.group = host.group;
    commandOpener = std::make_unique<kModelOpener>(&repo->connection, ch);
  }
  QString RepositoryName() const override { return QStringLiteral("modelcommands"); }

  // Fixes zoom at 100 and the scroll position at the origin, so tests can work out client pixels
  // from stored positions: an object at 100,100 of 192 by 112 has its centre at 196,156.
  TfrmModel *Open(const QString &id)
  {
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here,
    // and the caller checks the returned window for null.
    EXPECT_TRUE(commandOpener->OpenModel(id, false));
    TfrmModel *w = commandOpener->CurrentModelWindow();
    if (w) {
      w->ApplyZoom(100);
      w->ScrollTo(0, 0);
      w->show();
    }
    return w;
  }
  // Creates the model row alone. An object owns the model once a test has written the returned id
  // into its ModelIDChild or ModelIDAlloc.
  QString SubModel(const QString &name, unsigned char type)
  {
    const QString id = NewId("M");
    EXPECT_TRUE(DbCreateModelRow(repo->query, id, host.group, modelId, name, type, 2, QString(), host.user,
                                 host.machine));
    return id;
  }
  // Places an existing object once more, in the same or another model. The object id is the
  // caller's, so the new occurrence shares the object's name and sub-levels with the earlier ones.
  QString Occurrence(const QString &model, const QString &objectId, unsigned char type, int x, int y)
  {
    const QString occ = NewId("S");
    EXPECT_TRUE(DbCreateObjectOccRow(repo->query, occ, type, objectId, model, x, y, 192, 112, 0, -1, -1, -1,
                                     host.user, host.machine, 0, 0));
    return occ;
  }
  QString TypeName(unsigned char type) const { return ch.methodology.GetModelTypeName(type); }
  // Lists the shown entries in menu order, without separators. A submenu's action has no name of
  // its own, so the name of its menu is taken instead, which is how mnuObjectShortcut gets into
  // the list.
  static QStringList Visible(const QMenu &menu)
  {
    QStringList out;
    for (QAction *a : menu.actions())
      if (a->isVisible() && !a->isSeparator())
        out << (a->objectName().isEmpty() && a->menu() ? a->menu()->objectName() : a->objectName());
    return out;
  }
  static void Mouse(TfrmModel &w, QEvent::Type type, QPoint p, Qt::MouseButton button)
  {
    // Qt reports the buttons held after the event, so a release carries none, while a press or
    // double click includes its own button.
    QMouseEvent e(type, QPointF(p), w.viewport()->mapToGlobal(QPointF(p)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(w.viewport(), &e);
  }

  // Declared before the opener, so it is destroyed after it: members go in reverse order, and the
  // opener was given this host.
  CommandHost ch;
  std::unique_ptr<kModelOpener> commandOpener;
};

TEST_P(ModelCommands, ThePopupOffersTheEntriesOfTheObjectAndTheWindow)
{
  // A function (11) may own models 233, 150 and 21 in model type 233.
  const QString plain = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString withChild = AddObject(modelId, 11, 400, 100, 192, 112, 0, QStringLiteral("Aprovar"));
  const QString withAlloc = AddObject(modelId, 11, 700, 100, 192, 112, 0, QStringLiteral("Faturar"));
  const QString withBoth = AddObject(modelId, 11, 100, 400, 192, 112, 0, QStringLiteral("Entregar"));
  const QString event = AddObject(modelId, 13, 400, 400, 192, 112, 0, QStringLiteral("Pedido recebido"));
  const QString child = SubModel(QStringLiteral("Detalhe"), 233), alloc = SubModel(QStringLiteral("Visão"), 21);
  // Written before the window opens, so the loaded objects and their rows agree on the sub-levels.
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ? WHERE ObjectID = ?"), {child, ObjectIdOf(withChild)});
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDAlloc = ? WHERE ObjectID = ?"), {alloc, ObjectIdOf(withAlloc)});
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ?, ModelIDAlloc = ? WHERE ObjectID = ?"),
       {child, alloc, ObjectIdOf(withBoth)});
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);

  const QString create = QString::fromUtf8("Criar subnível  ( "), detail = QString::fromUtf8("Criar visão detalhada  ( ");
  struct Case {
    QString occ;
    QStringList entries;
    QStringList captions;  // of the visible sub-level entries, in menu order
  };
  // The lists are compared in order, so these five have to lead every popup of an editable window,
  // ahead of the entries that depend on the sub-levels.
  const QStringList common = {QStringLiteral("mnuObjectShortcut"), QStringLiteral("actObjEditName"),
                              QStringLiteral("actObjEditProperties"), QStringLiteral("actObjBringToFront"),
                              QStringLiteral("actObjSendToBack")};
  const Case cases[] = {
      {plain,
       common + QStringList{"actObjDeleteOcc", "actCreateSublevelType1", "actCreateSublevelType2",
                            "actCreateSublevelType3"},
       {create + TypeName(233) + " )", create + TypeName(150) + " )", detail + TypeName(21) + " )"}},
      // A detail model: only allocation types are offered; the owner may delete it.
      {withChild,
       common + QStringList{"actModelOpenChild", "actCreateSublevelType1", "actObjDeleteChild"},
       {QString::fromUtf8("Navegar para subnível  ( ") + TypeName(233) + " )", detail + TypeName(21) + " )",
        QString::fromUtf8("Apagar subnível  ( ") + TypeName(233) + " )"}},
      {withAlloc,
       common + QStringList{"actModelOpenAlloc", "actCreateSublevelType1", "actCreateSublevelType2",
                            "actObjDeleteAlloc"},
       {QString::fromUtf8("Navegar para visão detalhada  ( ") + TypeName(21) + " )", create + TypeName(233) + " )",
        create + TypeName(150) + " )", QString::fromUtf8("Apagar visão detalhada  ( ") + TypeName(21) + " )"}},
      // Both: nothing more to create; an object with a sub-level keeps its last occurrence.
      {withBoth,
       common + QStringList{"actModelOpenChild", "actModelOpenAlloc", "actObjDeleteChild", "actObjDeleteAlloc"},
       {QString::fromUtf8("Navegar para subnível  ( ") + TypeName(233) + " )",
        QString::fromUtf8("Navegar para visão detalhada  ( ") + TypeName(21) + " )",
        QString::fromUtf8("Apagar subnível  ( ") + TypeName(233) + " )",
        QString::fromUtf8("Apagar visão detalhada  ( ") + TypeName(21) + " )"}},
      {event, common + QStringList{"actObjDeleteOcc"}, {}},
  };
  for (const Case &c : cases) {
    comTObj *o = w->FindObjectByOccId(c.occ);
    ASSERT_TRUE(o);
    // The window has one object popup and prepares it anew for each object, so the entries have to
    // be read before the next case.
    ASSERT_TRUE(w->PrepareObjectPopup(*o));
    EXPECT_EQ(Visible(*w->popObject), c.entries) << o->cName.toStdString();
    QStringList captions;
    // Keeps the entries that concern sub-levels. As && binds tighter than ||, the exclusion at the
    // end touches just the actObjDelete names: actObjDeleteOcc deletes an occurrence, not a
    // sub-level, and its caption is not among the expected ones.
    for (QAction *a : w->popObject->actions())
      if (a->isVisible() && (a->objectName().startsWith(QLatin1String("actCreateSublevel")) ||
                             a->objectName().startsWith(QLatin1String("actModelOpen")) ||
                             a->objectName().startsWith(QLatin1String("actObjDelete")) &&
                                 a != w->actObjDeleteOcc))
        captions << a->text();
    EXPECT_EQ(captions, c.captions) << o->cName.toStdString();
  }
  // The creation entries remember their types; the read-only window offers no name editor,
  // no deletion and no z-order, and its creation entries are disabled.
  EXPECT_EQ(w->SublevelModelType[0], 233);
  EXPECT_EQ(w->actObjEditName->text(), QStringLiteral("Editar nome do objeto"));
  EXPECT_EQ(w->mnuOccurrences->title(), QString::fromUtf8("Navegar para ocorrência do objeto em"));
  // The popup reads this while it is being prepared, so it is set before the call. The same object
  // then goes from nine entries to five.
  w->Editable = false;
  ASSERT_TRUE(w->PrepareObjectPopup(*w->FindObjectByOccId(plain)));
  EXPECT_EQ(Visible(*w->popObject),
            QStringList({"mnuObjectShortcut", "actObjEditProperties", "actCreateSublevelType1", "actCreateSublevelType2",
                         "actCreateSublevelType3"}));
  EXPECT_FALSE(w->actCreateSublevelType[0]->isEnabled());
  // The sub-level shown in this very window is not offered for opening.
  w->Editable = true;
  // The window now passes for the child model itself, while the rows of withChild still point to
  // that model, so opening it would lead nowhere new.
  w->SetModelID(child);
  ASSERT_TRUE(w->PrepareObjectPopup(*w->FindObjectByOccId(withChild)));
  EXPECT_FALSE(w->actModelOpenChild->isVisible());
  // An object whose rows are gone gets no popup.
  comTObj *gone = w->FindObjectByOccId(event);
  // The row goes but the object stays in the window, so the refusal below has to come from the
  // repository and not from the object in memory.
  Exec(QStringLiteral("DELETE FROM dbObjectOcc WHERE ObjectOccID = ?"), {event});
  EXPECT_FALSE(w->PrepareObjectPopup(*gone));
}

TEST_P(ModelCommands, LinkEntriesShowTitleOrTargetAndAnEmptyLinkIsAnError)
{
  const QString occ = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  // Gives one case per entry: link 1 stays empty and is hidden, link 2 is shown by its title, and
  // link 3, which has no title, by its target.
  Exec(QStringLiteral("UPDATE dbObject SET Link2 = ?, Link2Title = ?, Link3 = ? WHERE ObjectID = ?"),
       {QStringLiteral(".\\manuais\\conferência.pdf"), QStringLiteral("Manual d'uso"),
        QStringLiteral("https://example.org/pedidos?a=1&b=2"), ObjectIdOf(occ)});
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  comTObj *o = w->FindObjectByOccId(occ);
  ASSERT_TRUE(w->PrepareLinkActions(*o));
  EXPECT_FALSE(w->actObjOpenLink[0]->isVisible());
  EXPECT_TRUE(w->actObjOpenLink[1]->isVisible());
  EXPECT_EQ(w->actObjOpenLink[1]->text(), QStringLiteral("Abrir link # 2 (Manual d'uso)"));
  EXPECT_EQ(w->actObjOpenLink[2]->text(), QStringLiteral("Abrir link # 3 (https://example.org/pedidos?a=1&b=2)"));

  // A relative link opens from the link folder; an address as it is.
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("links"));
  QDir().mkpath(folder + QStringLiteral("/manuais"));
  QFile file(folder + QString::fromUtf8("/manuais/conferência.pdf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4\n");
  file.close();
  w->LinkFolder = folder;
  QList<QUrl> urls;
  // Takes the place of the real opener until the end of the test. Returning true reports success,
  // so a message in the log below would have another cause.
  ScopedLinkOpener recorder([&urls](const QUrl &u) {
    urls << u;
    return true;
  });
  // The log outlives single calls, so it is emptied before the clicks whose messages are counted.
  zorvtest::MessageLog().clear();
  // The action array counts from 0 and the links from 1, so index 1 opens link 2. LoadObjectLink
  // takes the link number.
  w->actObjOpenLink[1]->trigger();
  w->actObjOpenLink[2]->trigger();
  ASSERT_EQ(urls.size(), 2);
  EXPECT_EQ(urls[0], QUrl::fromLocalFile(folder + QString::fromUtf8("/manuais/conferência.pdf")));
  EXPECT_EQ(urls[1].toString(), QStringLiteral("https://example.org/pedidos?a=1&b=2"));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  // The first link is empty: the box says so and nothing opens.
  EXPECT_FALSE(w->LoadObjectLink(*o, 1));
  w->actObjOpenLink1Execute();
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text,
            QString::fromUtf8(" GERENCIAMENTO DE OBJETO \r\n \r\n Sistema não pôde abrir link vazio "));
  EXPECT_EQ(urls.size(), 2);
  // Links are numbered 1 to 3. A number outside that range gives false, just as the empty link 1
  // does, while the filled link 3 gives true.
  EXPECT_FALSE(w->LoadObjectLink(*o, 4));
  EXPECT_TRUE(w->LoadObjectLink(*o, 3));
}

TEST(ModelCommandLinks, StoredLinksResolveAgainstTheLinkFolder)
{
  const QString f = QStringLiteral("/data/ZORV/Link");
  // Relative links lose a leading dot part, get forward slashes and are put under the folder.
  // Surrounding blanks are cut off. Addresses, absolute paths and drive paths keep their text,
  // backslashes included, and an empty link stays empty instead of becoming the folder.
  const std::pair<const char *, const char *> cases[] = {
      {".\\manuais\\a.pdf", "/data/ZORV/Link/manuais/a.pdf"},
      {"./b.txt", "/data/ZORV/Link/b.txt"},
      {"sub\\c.odt", "/data/ZORV/Link/sub/c.odt"},
      {"  http://exemplo.com.br/x  ", "http://exemplo.com.br/x"},
      {"mailto:suporte@exemplo.com", "mailto:suporte@exemplo.com"},
      {"www.exemplo.com", "www.exemplo.com"},
      {"/home/ana/doc.pdf", "/home/ana/doc.pdf"},
      {"C:\\docs\\d.pdf", "C:\\docs\\d.pdf"},
      {"", ""},
  };
  for (auto [in, out] : cases)
    EXPECT_EQ(TfrmModel::ResolveObjectLink(f, QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_P(ModelCommands, TheOccurrenceMenuListsEveryModelSortedByNameWithTheCurrentOneDisabled)
{
  const QString occ = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString single = AddObject(modelId, 13, 400, 100, 192, 112, 0, QStringLiteral("Início"));
  const QString obj = ObjectIdOf(occ);
  const QString beta = AddModel(QStringLiteral("Beta"), 20), alfa = AddModel(QStringLiteral("Alfa"), 150);
  // The models were added as Beta and then Alfa, after the test model, so the order expected below
  // cannot come from the order of insertion.
  const QString inBeta = Occurrence(beta, obj, 11, 60, 60), inAlfa = Occurrence(alfa, obj, 11, 60, 60);
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  // An object that occurs just once has nowhere else to go: the call returns false and the submenu
  // is hidden.
  EXPECT_FALSE(w->FillOccurrencesMenu(ObjectIdOf(single), single));
  EXPECT_FALSE(w->mnuOccurrences->menuAction()->isVisible());
  ASSERT_TRUE(w->FillOccurrencesMenu(obj, occ));
  EXPECT_TRUE(w->mnuOccurrences->menuAction()->isVisible());
  const QList<QAction *> items = w->mnuOccurrences->actions();
  ASSERT_EQ(items.size(), 3);
  const QString level = QString::fromUtf8("   |   Nível 1");
  // A caption is built from the model's name, its type name and its level, with bars in between.
  EXPECT_EQ(items[0]->text(), QStringLiteral("  Alfa   |   ") + TypeName(150) + level);
  EXPECT_EQ(items[1]->text(), QStringLiteral("  Beta   |   ") + TypeName(20) + level);
  EXPECT_EQ(items[2]->text(), QStringLiteral("  Modelo de teste   |   ") + TypeName(233) + level);
  EXPECT_TRUE(items[0]->isEnabled());
  // This entry stands for the occurrence the menu was filled for, so it is listed but cannot be
  // chosen.
  EXPECT_FALSE(items[2]->isEnabled());
  // With 0 as the type, the middle part and its bar are left out, so name X at level 3 gives two
  // parts instead of three.
  EXPECT_EQ(w->FormatOccurrenceCaption(QStringLiteral("X"), 0, 3), QString::fromUtf8("  X   |   Nível 3"));
  // A click opens that model at that occurrence once the menu has closed.
  items[1]->trigger();
  EXPECT_TRUE(ch.opened.isEmpty());
  // The click has just queued the opening. It runs when the event loop turns, which is why the
  // list was still empty before this call.
  QCoreApplication::processEvents();
  ASSERT_EQ(ch.opened.size(), 1);
  EXPECT_EQ(ch.opened[0], qMakePair(beta, inBeta));
  Q_UNUSED(inAlfa);
}

TEST_P(ModelCommands, AnObjectWithMoreThanFiveHundredOccurrencesListsThemAll)
{
  const QString occ = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString obj = ObjectIdOf(occ);
  const QString many = AddModel(QStringLiteral("Muitos"), 233);
  // One transaction around the 510 inserts spares a commit for every row, which would slow the
  // test down.
  ASSERT_TRUE(repo->query.Connection()->Database().transaction());
  // Lays the occurrences out in rows of 50, so none covers another: number 509 lands in column 9
  // of row 10, at 1840,1540.
  for (int i = 0; i < 510; ++i)
    Occurrence(many, obj, 11, 40 + (i % 50) * 200, 40 + (i / 50) * 150);
  ASSERT_TRUE(repo->query.Connection()->Database().commit());
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->FillOccurrencesMenu(obj, occ));
  const QList<QAction *> items = w->mnuOccurrences->actions();
  // The 510 occurrences in the second model and the one in the open model make 511.
  ASSERT_EQ(items.size(), 511);
  // The last entry still opens its own occurrence.
  items.back()->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(ch.opened.size(), 1);
  // The id list runs parallel to the menu entries, so the last entry has to open the last id. A
  // limit on either one would break the pairing.
  EXPECT_EQ(ch.opened[0].second, w->OccurrenceObjectOccIDs.back());
  EXPECT_EQ(w->OccurrenceObjectOccIDs.size(), 511);
}

TEST_P(ModelCommands, MouseOpensThePopupTheDialogsAndTheSubLevel)
{
  const QString a = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString b = AddObject(modelId, 13, 500, 100, 192, 112, 0, QStringLiteral("Pedido aceito"));
  const QString cxn = AddConnector(modelId, a, b, 51);
  const QString child = SubModel(QStringLiteral("Detalhe"), 233);
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ? WHERE ObjectID = ?"), {child, ObjectIdOf(a)});
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  // Centres of the two objects: 100 + 192 / 2 = 196 and 500 + 192 / 2 = 596 across, 100 + 112 / 2
  // = 156 down.
  const QPoint ca(196, 156), cb(596, 156);
  // A right click shows the popup over the object alone; its entry runs.
  QStringList shown;
  // Stands in for running the menu and waiting for the user: it notes what would be shown and
  // returns the entry taken as chosen. The menu it is given tells whether an object or a connector
  // was hit.
  w->PopupRunner = [&](QMenu &menu, QPoint) -> QAction * {
    shown << Visible(menu).join(QLatin1Char(','));
    return &menu == w->popConnector ? w->actCxnEditProperties : w->actObjEditProperties;
  };
  // The other object is selected first, so the test can see the right click move the selection
  // instead of adding to it.
  w->FindObjectByOccId(b)->FSetcSelected(true);
  Mouse(*w, QEvent::MouseButtonPress, ca, Qt::RightButton);
  Mouse(*w, QEvent::MouseButtonRelease, ca, Qt::RightButton);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("actModelOpenChild")));
  EXPECT_TRUE(w->FindObjectByOccId(a)->cSelected);
  EXPECT_FALSE(w->FindObjectByOccId(b)->cSelected);
  EXPECT_EQ(ch.propertiesOpened, QStringList({a}));
  // A double click opens the properties dialog; a failed preparation is reported.
  ch.prepareProperties = false;
  Mouse(*w, QEvent::MouseButtonDblClick, cb, Qt::LeftButton);
  Mouse(*w, QEvent::MouseButtonRelease, cb, Qt::LeftButton);
  EXPECT_EQ(ch.propertiesOpened, QStringList({a, b}));
  EXPECT_TRUE(ch.Said(QStringLiteral("System could not prepare to edit the object")));
  // The failed preparation must not leave the window in some other mouse mode, or the clicks that
  // follow would be taken differently.
  EXPECT_EQ(w->EditMode, modelmouse::kEdit);
  // A right click on the connector shows its popup, whose first entry opens
  // the relationship's properties.
  comTCxn *c = w->FindConnectorByOccId(cxn);
  ASSERT_TRUE(c);
  w->UnselectAll();
  int count = 0;
  std::array<QPoint, comTCxn::kRoutePoints> points{};
  c->cReadPoints(count, points);
  ASSERT_GE(count, 2);
  QPoint onLine;
  // Starts below zero, so the first segment is taken even if its length is 0. The middle of the
  // longest segment lies well away from the objects at both ends, where a click could hit them
  // instead.
  int longest = -1;
  for (int i = 0; i + 1 < count; ++i)
    if ((points[i + 1] - points[i]).manhattanLength() > longest) {
      longest = (points[i + 1] - points[i]).manhattanLength();
      onLine = (points[i] + points[i + 1]) / 2;
    }
  // Makes sure the point really hits the connector, so a failure further down is about the popup
  // and not about the aim.
  ASSERT_EQ(w->FindConnectorAt(onLine.x(), onLine.y()), c);
  Mouse(*w, QEvent::MouseButtonPress, onLine, Qt::RightButton);
  Mouse(*w, QEvent::MouseButtonRelease, onLine, Qt::RightButton);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[1].startsWith(QStringLiteral("actCxnEditProperties,actCxnShape15")));
  EXPECT_EQ(ch.dialogs.connectorsShown, 1);
  EXPECT_EQ(ch.dialogs.connector, c);
  // The popup's sub-level entry opens the detail model after the event.
  w->PopupRunner = [&](QMenu &, QPoint) -> QAction * { return w->actModelOpenChild; };
  const QRgb white = QColor(Qt::white).rgb();
  // The pixel has to show the object first, otherwise finding it white later would prove nothing.
  ASSERT_NE(ViewAtRatioOne(*w).pixel(ca), white);
  Mouse(*w, QEvent::MouseButtonPress, ca, Qt::RightButton);
  Mouse(*w, QEvent::MouseButtonRelease, ca, Qt::RightButton);
  EXPECT_TRUE(ch.opened.isEmpty());
  // Meanwhile the window paints nothing.
  EXPECT_EQ(ViewAtRatioOne(*w).pixel(ca), white);
  // The queued opening runs here. The host answers false, which sends the window back to normal
  // painting.
  QCoreApplication::processEvents();
  ASSERT_EQ(ch.opened.size(), 1);
  EXPECT_EQ(ch.opened[0], qMakePair(child, QString()));
  // The host could not open it: the window paints again.
  EXPECT_NE(ViewAtRatioOne(*w).pixel(ca), white);
}

TEST_P(ModelCommands, TheConnectorPopupOffersThePropertiesAndTheFiveBreaksWhereTheModelMayChange)
{
  const QString a = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString b = AddObject(modelId, 13, 500, 300, 192, 112, 0, QStringLiteral("Pedido aceito"));
  const QString cxn = AddConnector(modelId, a, b, 51);
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  // A connector knows its route once it has been drawn, so the window is rendered before the
  // points are read.
  w->Render();
  comTCxn *c = w->FindConnectorByOccId(cxn);
  int count = 0;
  std::array<QPoint, comTCxn::kRoutePoints> points{};
  c->cReadPoints(count, points);
  ASSERT_GE(count, 2);
  const QPoint onLine = points[0] + (points[1] - points[0]) / 2;
  ASSERT_EQ(w->FindConnectorAt(onLine.x(), onLine.y()), c);
  QStringList entries, captions;
  QImage popup;
  // Captured by reference, so later steps change the chosen entry without installing a new runner.
  // Null stands for a popup closed without a choice.
  QAction *answer = nullptr;
  w->PopupRunner = [&](QMenu &menu, QPoint screen) -> QAction * {
    entries = Visible(menu);
    captions.clear();
    for (QAction *e : menu.actions())
      if (e->isVisible() && !e->isSeparator())
        captions << e->text();
    // The popup as the user sees it, over the window.
    menu.popup(screen);
    popup = menu.grab().toImage();
    menu.hide();
    return answer;
  };
  const auto rightClick = [&](QPoint p) {
    Mouse(*w, QEvent::MouseButtonPress, p, Qt::RightButton);
    Mouse(*w, QEvent::MouseButtonRelease, p, Qt::RightButton);
  };
  rightClick(onLine);
  EXPECT_EQ(entries, QStringList({QStringLiteral("actCxnEditProperties"), QStringLiteral("actCxnShape15"),
                                  QStringLiteral("actCxnShape35"), QStringLiteral("actCxnShape50"),
                                  QStringLiteral("actCxnShape65"), QStringLiteral("actCxnShape85")}));
  EXPECT_EQ(captions, QStringList({QStringLiteral("Editar propriedades do relacionamento"),
                                   QStringLiteral("Break near the &origin"),
                                   QStringLiteral("Break &between middle and origin"),
                                   QStringLiteral("Break in the &middle (default)"),
                                   QStringLiteral("Break be&tween middle and destiny"),
                                   QStringLiteral("Break near the &destiny")}));
  // Dismissing the popup opens no dialog, but the connector under the click stays selected and
  // current, which is what the commands act on.
  EXPECT_EQ(w->CurrentConnector, c);
  EXPECT_TRUE(c->cSelected);
  EXPECT_EQ(ch.dialogs.connectorsShown, 0);
  EXPECT_EQ(w->EditMode, modelmouse::kEdit);
  {
    // The popup is a window of its own and not part of what Render draws, so its image is painted
    // onto the shot near the place of the click.
    QImage shot = w->Render();
    ASSERT_FALSE(popup.isNull());
    QPainter p(&shot);
    p.drawImage(onLine + QPoint(2, 2), popup);
    p.end();
    SaveScreenshot(shot, QStringLiteral("model_connector_popup"));
  }
  // The preset chosen there moves the break at once.
  answer = w->actCxnShape65;
  rightClick(onLine);
  EXPECT_EQ(c->cHotSpotPercent(), 65);
  EXPECT_EQ(ch.undoSteps, QStringList({QStringLiteral("Change HotSpot")}));
  // A double click still opens the properties at once.
  answer = nullptr;
  // The break has just moved from its old place, so the route is drawn and read again. A point
  // taken from the old route could miss the connector.
  w->Render();
  c->cReadPoints(count, points);
  const QPoint again = points[0] + (points[1] - points[0]) / 2;
  ASSERT_EQ(w->FindConnectorAt(again.x(), again.y()), c);
  // Emptied so that a popup shown by the double click would leave its entries here.
  entries.clear();
  Mouse(*w, QEvent::MouseButtonDblClick, again, Qt::LeftButton);
  Mouse(*w, QEvent::MouseButtonRelease, again, Qt::LeftButton);
  EXPECT_TRUE(entries.isEmpty());
  EXPECT_EQ(ch.dialogs.connectorsShown, 1);
  // Read-only: only what reads is offered, and a preset run anyway changes nothing.
  w->Editable = false;
  rightClick(again);
  EXPECT_EQ(entries, QStringList({QStringLiteral("actCxnEditProperties")}));
  answer = w->actCxnEditProperties;
  rightClick(again);
  EXPECT_EQ(ch.dialogs.connectorsShown, 2);
  EXPECT_FALSE(ch.dialogs.lastEditable);
  const int steps = ch.undoSteps.size();
  // Called directly, past the popup that no longer offers it. The command has to check for itself
  // whether the model may change.
  w->actCxnShape15Execute();
  EXPECT_EQ(c->cHotSpotPercent(), 65);
  EXPECT_EQ(ch.undoSteps.size(), steps);
}

TEST_P(ModelCommands, RelationshipDialogBracketsOneUndoStepOnlyWhenEditable)
{
  const QString a = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString b = AddObject(modelId, 13, 500, 100, 192, 112, 0, QStringLiteral("Pedido aceito"));
  const QString cxn = AddConnector(modelId, a, b, 51);
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  // The command works on CurrentConnector, which a click would normally set. No click is made
  // here, so the test sets it.
  w->CurrentConnector = w->FindConnectorByOccId(cxn);
  // Each showing opens a step and closes it, changed or not (the stack
  // keeps a step only when the window changed).
  w->actCxnEditPropertiesExecute();
  EXPECT_EQ(ch.undoSteps, QStringList({QStringLiteral("Edit Connection")}));
  // One step opened and one closed: the two counts have to move together, or the host would be
  // left with a step still open.
  EXPECT_EQ(ch.undoAfters, 1);
  EXPECT_TRUE(ch.dialogs.lastEditable);
  ch.dialogs.changed = true;
  w->actCxnEditPropertiesExecute();
  EXPECT_EQ(ch.undoAfters, 2);
  // Refused preparation: nothing shown, no step.
  ch.dialogs.prepareConnector = false;
  w->actCxnEditPropertiesExecute();
  // Still the two showings from before, so the refusal came ahead of both the dialog and the undo
  // step.
  EXPECT_EQ(ch.dialogs.connectorsShown, 2);
  EXPECT_EQ(ch.undoSteps.size(), 2);
  EXPECT_EQ(ch.undoAfters, 2);
  // Read-only: the dialog shows the data, no undo step.
  ch.dialogs.prepareConnector = true;
  w->Editable = false;
  w->actCxnEditPropertiesExecute();
  EXPECT_FALSE(ch.dialogs.lastEditable);
  EXPECT_EQ(ch.undoSteps.size(), 2);
  EXPECT_EQ(ch.undoAfters, 2);
}

TEST_P(ModelCommands, F2RenamesF3EditsAndFreeTextsAndReadOnlyModelsGetTheProperties)
{
  const QString a = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString text = AddObject(modelId, 80, 500, 100, 192, 112, 0, QStringLiteral("Nota"));
  // The same object twice in the window: a new name reaches both.
  const QString twin = Occurrence(modelId, ObjectIdOf(a), 11, 100, 400);
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  // Takes the place of the real mouse position. The keys act on the object under this point, which
  // here is the centre of the first one.
  w->CursorClient = QPoint(196, 156);
  ch.dialogs.typedName = QStringLiteral("Conferir pedido");
  Key(*w, Qt::Key_F2);
  EXPECT_EQ(ch.dialogs.namesShown, 1);
  // The double renames just the object it was given. The window has to carry the name over to
  // other occurrences with the same object id.
  EXPECT_EQ(w->FindObjectByOccId(twin)->cName, QStringLiteral("Conferir pedido"));
  // The key opens no undo step through the host for a rename, unlike the connector dialog, which
  // brackets its showing with one.
  EXPECT_TRUE(ch.undoSteps.isEmpty());
  EXPECT_TRUE(ch.propertiesOpened.isEmpty());
  Key(*w, Qt::Key_F3);
  EXPECT_EQ(ch.propertiesOpened, QStringList({a}));
  // Now over the text object of type 80, for which F2 opens the properties, so the count of name
  // editors stays at 1.
  w->CursorClient = QPoint(596, 156);
  Key(*w, Qt::Key_F2);
  EXPECT_EQ(ch.propertiesOpened, QStringList({a, text}));
  EXPECT_EQ(ch.dialogs.namesShown, 1);
  // Nothing under the cursor and nothing selected: nothing opens.
  w->UnselectAll();
  // Cleared along with the selection, so no object from the earlier keys is left for F3 to act on.
  // The point set next lies outside all three objects.
  w->CurrentObject = nullptr;
  w->CursorClient = QPoint(900, 500);
  Key(*w, Qt::Key_F3);
  EXPECT_EQ(ch.propertiesOpened.size(), 2);
  // A failed name editor is reported.
  ch.dialogs.prepareName = false;
  w->CursorClient = QPoint(196, 156);
  Key(*w, Qt::Key_F2);
  EXPECT_TRUE(ch.Said(QStringLiteral("System could not prepare to edit the object")));
  // Read-only: F2 and F3 open the properties (read-only); Esc still works.
  w->Editable = false;
  // The cursor is still over the first object, so each of the two keys adds it once more to the
  // opened properties.
  Key(*w, Qt::Key_F2);
  Key(*w, Qt::Key_F3);
  EXPECT_EQ(ch.propertiesOpened, QStringList({a, text, a, a}));
  Key(*w, Qt::Key_Escape);
  EXPECT_EQ(w->EditMode, modelmouse::kEdit);
}

TEST_P(ModelCommands, PopupEntriesForShortcutsZOrderAndSubLevelCreation)
{
  const QString a = AddObject(modelId, 11, 100, 100, 192, 112, 0, QStringLiteral("Conferir"));
  const QString b = AddObject(modelId, 11, 150, 150, 192, 112, 0, QStringLiteral("Aprovar"));
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  comTObj *oa = w->FindObjectByOccId(a);
  ASSERT_TRUE(w->PrepareObjectPopup(*oa));
  // The popup's commands act on CurrentObject. No click sets it here, so the test does, and does
  // so again before later commands instead of relying on what the previous one left.
  w->CurrentObject = oa;
  w->mnuObjShortcut[2]->trigger();
  EXPECT_EQ(ch.shortcuts.value(3), a);
  EXPECT_EQ(w->mnuObjShortcut[8]->text(), QStringLiteral("Control + 9"));
  w->actObjBringToFront->trigger();
  // The object list is in drawing order: the last one is painted on top and the first one lies at
  // the bottom.
  EXPECT_EQ(w->Objects().back(), oa);
  EXPECT_EQ(ch.undoSteps, QStringList({QStringLiteral("Bring to front")}));
  EXPECT_EQ(ch.undoAfters, 1);
  w->CurrentObject = oa;
  w->actObjSendToBack->trigger();
  EXPECT_EQ(w->Objects().front(), oa);
  w->CurrentObject = oa;
  // Index 1 is the second type on offer, 150, after 233. The request is queued like the opening of
  // a model, so it reaches the host once events are processed.
  w->actCreateSublevelType[1]->trigger();
  EXPECT_TRUE(ch.createdSubLevels.isEmpty());
  QCoreApplication::processEvents();
  ASSERT_EQ(ch.createdSubLevels.size(), 1);
  EXPECT_EQ(ch.createdSubLevels[0].second, 150);
  // Deleting a sub-level asks the right again; done, the object forgets it.
  oa->cChildModelID = QStringLiteral("M-child");
  w->FindObjectByOccId(b)->cObjectID = oa->cObjectID;
  ch.subLevelDelete = false;
  // The right is asked for at the moment of the click, so an entry that was prepared while
  // deletion was allowed does nothing after the right is gone.
  w->actObjDeleteChild->trigger();
  EXPECT_TRUE(ch.deletedSubLevels.isEmpty());
  ch.subLevelDelete = true;
  // Deletion runs inside the trigger and is not queued as creation is, so the result can be
  // checked without processing events.
  w->actObjDeleteChild->trigger();
  ASSERT_EQ(ch.deletedSubLevels.size(), 1);
  EXPECT_EQ(ch.deletedSubLevels[0], std::make_pair(a, false));
  EXPECT_TRUE(oa->cChildModelID.isEmpty());
  // An object whose rows are gone shows no popup; the connection is checked.
  Exec(QStringLiteral("DELETE FROM dbObjectOcc WHERE ObjectOccID = ?"), {a});
  // Counts the calls of the runner: for an object without rows the method has to give up before
  // any menu is run.
  int shown = 0;
  w->PopupRunner = [&](QMenu &, QPoint) -> QAction * {
    ++shown;
    return nullptr;
  };
  EXPECT_FALSE(w->ShowObjectPopup(*oa, QPoint(10, 10)));
  EXPECT_EQ(shown, 0);
  // Missing rows can also mean a lost connection, so the failed preparation leads to exactly one
  // check by the host.
  EXPECT_EQ(ch.connectionChecks, 1);
}

TEST_P(ModelCommands, DecisionBranchesAreNamedSimThenNao)
{
  const QString d = AddObject(modelId, 15, 100, 100, 96, 96, 0, QStringLiteral("Aprovado?"));
  const QString f = AddObject(modelId, 11, 400, 100, 192, 112, 0, QStringLiteral("Faturar"));
  const QString g = AddObject(modelId, 11, 400, 400, 192, 112, 0, QStringLiteral("Devolver"));
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  comTObj *decision = w->FindObjectByOccId(d);
  QString name = QStringLiteral("Relacionamento");
  // The decision has no branches yet, so the first of the two names is free and replaces the
  // caller's text.
  w->SuggestDecisionBranchName(*decision, name);
  EXPECT_EQ(name, QStringLiteral("sim"));
  const QString c1 = AddConnector(modelId, d, f, 51, 6, 5, QStringLiteral("sim"));
  const QString c2 = AddConnector(modelId, d, g, 51, 4, 3, QString::fromUtf8("não"));
  // The connectors were written to the repository behind the first window, so the model is opened
  // again to load them, and the decision is looked up anew because the old pointer belongs to the
  // earlier load.
  w = Open(modelId);
  decision = w->FindObjectByOccId(d);
  // Changed in memory alone. The suggestion follows the names in the window: with this branch
  // renamed, "sim" is taken and "não" is free again.
  w->FindConnectorByOccId(c2)->cName = QStringLiteral("talvez");
  name = QStringLiteral("x");
  w->SuggestDecisionBranchName(*decision, name);
  EXPECT_EQ(name, QString::fromUtf8("não"));
  w->FindConnectorByOccId(c2)->cName = QString::fromUtf8("não");
  name = QStringLiteral("x");
  // Both names are now in use, so the caller's text is left untouched. That is the rule for the
  // third and later branches.
  w->SuggestDecisionBranchName(*decision, name);
  EXPECT_EQ(name, QStringLiteral("x"));
  // Only decisions.
  name = QStringLiteral("x");
  w->SuggestDecisionBranchName(*w->FindObjectByOccId(f), name);
  EXPECT_EQ(name, QStringLiteral("x"));
  Q_UNUSED(c1);
}

TEST_P(ModelCommands, NewBranchesOfADecisionAreNamedAsTheyAreMade)
{
  const QString d = AddObject(modelId, 15, 100, 100, 96, 96, 0, QStringLiteral("Aprovado?"));
  const QString f = AddObject(modelId, 11, 400, 100, 192, 112, 0, QStringLiteral("Faturar"));
  const QString g = AddObject(modelId, 11, 400, 400, 192, 112, 0, QStringLiteral("Devolver"));
  TfrmModel *w = Open(modelId);
  ASSERT_TRUE(w);
  comTObj *decision = w->FindObjectByOccId(d);
  comTObj *fo = w->FindObjectByOccId(f), *go = w->FindObjectByOccId(g);
  const QStringList expected = {QStringLiteral("sim"), QString::fromUtf8("não"), QStringLiteral("talvez")};
  QStringList names;
  // The third branch goes to the first target again: what counts is the names already used at the
  // decision, not where the branches lead. With both taken, it keeps the "talvez" it was given.
  for (comTObj *to : {fo, go, fo}) {
    comTCxn *c = w->CreateConnector(decision, eDockCenter, to, eDockCenter, 51, QStringLiteral("talvez"), -1,
                                    ePathTypeSimple, false, 0);
    ASSERT_TRUE(c);
    names << c->cName;
    // The row has to hold the same name as the connector in the window. If the name were changed
    // after saving, the two would differ until the next save.
    EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"),
                    c->cConnectorID)
                  .toString(),
              c->cName);
  }
  EXPECT_EQ(names, expected);
  // A relationship from any other object keeps its name.
  comTCxn *plain = w->CreateConnector(fo, eDockCenter, go, eDockCenter, 51, QStringLiteral("talvez"), -1,
                                      ePathTypeSimple, false, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->cName, QStringLiteral("talvez"));
}

// Runs the fixture's tests once per backend. The link test declared with TEST needs no repository,
// belongs to another suite and runs once.
INSTANTIATE_TEST_SUITE_P(Repos, ModelCommands,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
