// The commands of the model window on one object or one relationship: the
// element dialogs, the object's sub-levels, links and other occurrences,
// the object popup that offers them, and the window's captions.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "adoquery.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_merge.h"
#include "kelementdialogs.h"
#include "kmodelhost.h"
#include "kzorv_methodology_types.h"
#include "modeleditbracket.h"
#include "modelmouse.h"
#include "modelmousemodes.h"
#include "repositorysettings.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"

namespace {

// Decides which of an object's two sub-model slots a type belongs to: these types fill the detail
// view (cAllocModelID), the others the sublevel (cChildModelID).
bool IsAllocationModelType(int type) { return type == 21 || type == 237 || type == 238; }

// Free texts and free shapes have no name editor of their own.
bool HasOnlyPropertiesDialog(const comTObj &object)
{
  return object.cObjectType == 80 || NotationIsFreeShapeType(object.cObjectType);
}

QAction *NewAction(QObject *owner, const char *name)
{
  auto *action = new QAction(owner);
  action->setObjectName(QLatin1String(name));
  return action;
}

void SetCaptionAndHint(QAction *action, const QString &text)
{
  action->setText(text);
  action->setToolTip(text);
  action->setStatusTip(text);
}

}  // namespace

// ---- Creation and captions.

void TfrmModel::CreateObjectCommands()
{
  // Relative link targets are resolved against this folder when a link is opened.
  LinkFolder = RepositoryDataFolder() + QStringLiteral("/Link");
  actObjEditProperties = NewAction(this, "actObjEditProperties");
  actObjEditName = NewAction(this, "actObjEditName");
  actCxnEditProperties = NewAction(this, "actCxnEditProperties");
  actModelOpenChild = NewAction(this, "actModelOpenChild");
  actModelOpenAlloc = NewAction(this, "actModelOpenAlloc");
  actObjBringToFront = NewAction(this, "actObjBringToFront");
  actObjSendToBack = NewAction(this, "actObjSendToBack");
  actObjDeleteOcc = NewAction(this, "actObjDeleteOcc");
  actObjDeleteChild = NewAction(this, "actObjDeleteChild");
  actObjDeleteAlloc = NewAction(this, "actObjDeleteAlloc");
  static const char *const kLinkNames[] = {"actObjOpenLink1", "actObjOpenLink2", "actObjOpenLink3"};
  for (int k = 0; k < 3; ++k) {
    actObjOpenLink[k] = NewAction(this, kLinkNames[k]);
    // The handler captures k by value, since the loop variable is gone when the action fires;
    // links count from 1 while the arrays count from 0.
    connect(actObjOpenLink[k], &QAction::triggered, this, [this, k] { OpenObjectLink(k + 1); });
  }
  static const char *const kSublevelNames[] = {"actCreateSublevelType1", "actCreateSublevelType2",
                                               "actCreateSublevelType3", "actCreateSublevelType4",
                                               "actCreateSublevelType5"};
  for (int k = 0; k < 5; ++k) {
    actCreateSublevelType[k] = NewAction(this, kSublevelNames[k]);
    connect(actCreateSublevelType[k], &QAction::triggered, this, [this, k] { actCreateSublevelExecute(k); });
  }
  connect(actObjEditProperties, &QAction::triggered, this, [this] { actObjEditPropertiesExecute(); });
  connect(actObjEditName, &QAction::triggered, this, [this] { actObjEditNameExecute(); });
  connect(actCxnEditProperties, &QAction::triggered, this, [this] { actCxnEditPropertiesExecute(); });
  connect(actModelOpenChild, &QAction::triggered, this, [this] { actModelOpenChildExecute(); });
  connect(actModelOpenAlloc, &QAction::triggered, this, [this] { actModelOpenAllocExecute(); });
  connect(actObjBringToFront, &QAction::triggered, this, [this] { actObjBringToFrontExecute(); });
  connect(actObjSendToBack, &QAction::triggered, this, [this] { actObjSendToBackExecute(); });
  connect(actObjDeleteOcc, &QAction::triggered, this, [this] { actObjDeleteOccExecute(); });
  connect(actObjDeleteChild, &QAction::triggered, this, [this] { actObjDeleteChildExecute(); });
  connect(actObjDeleteAlloc, &QAction::triggered, this, [this] { actObjDeleteAllocExecute(); });

  // The popup is built once and reused for each object: PrepareObjectPopup changes the visibility
  // and texts of these same actions before it is shown. The actions belong to the window, so a
  // menu merely refers to them.
  popObject = new QMenu(this);
  popObject->setObjectName(QStringLiteral("popObject"));
  mnuObjectShortcut = new QMenu(popObject);
  mnuObjectShortcut->setObjectName(QStringLiteral("mnuObjectShortcut"));
  for (int slot = 1; slot <= 9; ++slot) {
    QAction *item = mnuObjectShortcut->addAction(QStringLiteral("Control + %1").arg(slot));
    item->setObjectName(QStringLiteral("mnuObjShortcut_%1").arg(slot));
    connect(item, &QAction::triggered, this, [this, slot] { mnuObjShortcutClick(slot); });
    // Slot 1 is kept at index 0, and so on up to slot 9 at index 8.
    mnuObjShortcut[slot - 1] = item;
  }
  mnuOccurrences = new QMenu(popObject);
  mnuOccurrences->setObjectName(QStringLiteral("mnuOccurrences"));
  popObject->addMenu(mnuObjectShortcut);
  popObject->addSeparator();
  popObject->addAction(actObjEditName);
  popObject->addAction(actObjEditProperties);
  popObject->addSeparator();
  popObject->addAction(actObjBringToFront);
  popObject->addAction(actObjSendToBack);
  popObject->addSeparator();
  for (QAction *link : actObjOpenLink)
    popObject->addAction(link);
  popObject->addMenu(mnuOccurrences);
  popObject->addAction(actModelOpenChild);
  popObject->addAction(actModelOpenAlloc);
  popObject->addSeparator();
  popObject->addAction(actObjDeleteOcc);
  popObject->addSeparator();
  for (QAction *create : actCreateSublevelType)
    popObject->addAction(create);
  popObject->addAction(actObjDeleteChild);
  popObject->addAction(actObjDeleteAlloc);
  CreateConnectorCommands();
  // Must stay last: SetCaptions writes to the actions and submenus through their pointers, so they
  // have to exist by then.
  SetCaptions();
}

// Besides labelling the actions, this fills the caption parts that PrepareSublevelActions,
// PrepareLinkActions and FormatOccurrenceCaption later join with type names, link titles and
// levels. The create actions get no text here, because theirs depends on the model type offered
// for the object at hand.
void TfrmModel::SetCaptions()
{
  LevelCaption = QString::fromUtf8("Nível");
  LinkHintPrefix = QStringLiteral("Abrir link # ");
  CreateSublevelCaption = QString::fromUtf8("Criar subnível");
  OpenSublevelCaption = QString::fromUtf8("Navegar para subnível");
  DeleteSublevelCaption = QString::fromUtf8("Apagar subnível");
  CreateDetailViewCaption = QString::fromUtf8("Criar visão detalhada");
  OpenDetailViewCaption = QString::fromUtf8("Navegar para visão detalhada");
  DeleteDetailViewCaption = QString::fromUtf8("Apagar visão detalhada");
  SetCaptionAndHint(actCxnEditProperties, QStringLiteral("Editar propriedades do relacionamento"));
  SetCaptionAndHint(actObjEditName, QStringLiteral("Editar nome do objeto"));
  SetCaptionAndHint(actObjEditProperties, QStringLiteral("Editar todas propriedades do objeto"));
  SetCaptionAndHint(actModelOpenChild, QString::fromUtf8("Abrir subnível"));
  SetCaptionAndHint(actModelOpenAlloc, QString::fromUtf8("Abrir visão detalhada"));
  SetCaptionAndHint(actObjBringToFront, QStringLiteral("Trazer para frente"));
  SetCaptionAndHint(actObjSendToBack, QString::fromUtf8("Enviar para trás"));
  SetCaptionAndHint(actObjDeleteOcc, QString::fromUtf8("Apagar ocorrência do objeto"));
  for (int k = 0; k < 3; ++k)
    SetCaptionAndHint(actObjOpenLink[k], LinkHintPrefix + QString::number(k + 1));
  mnuOccurrences->setTitle(QString::fromUtf8("Navegar para ocorrência do objeto em"));
  mnuOccurrences->menuAction()->setToolTip(mnuOccurrences->title());
  mnuOccurrences->menuAction()->setStatusTip(mnuOccurrences->title());
  mnuObjectShortcut->setTitle(QString::fromUtf8("Definir atalho para ocorrência do objeto"));
  actObjDeleteChild->setText(DeleteSublevelCaption);
  actObjDeleteAlloc->setText(DeleteDetailViewCaption);
}

// ---- Small selection steps of the commands.

namespace {

// The order matters: clearing the selection after marking the object would unselect it again.
void SelectAlone(TfrmModel &window, comTObj &object)
{
  window.UnselectAll();
  object.FSetcSelected(true);
  object.cFirstSelected = true;
  window.viewport()->update();
}

// The object an edit command works on, made current and alone in the
// selection; none: the status line says so.
comTObj *ObjectToEdit(TfrmModel &window)
{
  // A connector being drawn or moved by its end is abandoned first, so that the dialog does not
  // open in the middle of that gesture.
  if (window.EditMode == modelmouse::kDrawConnector || window.EditMode == modelmouse::kMoveConnectorEnd)
    window.Mouse().ReturnToEditMode();
  // The current object wins over the selection; the single selected object is the fallback when no
  // press or popup has set one.
  comTObj *object = window.CurrentObject ? window.CurrentObject : window.GetSingleSelectedObject();
  if (!object) {
    window.Host().ShowStatus(QStringLiteral("System could not select the object to edit"));
    return nullptr;
  }
  window.CurrentObject = object;
  SelectAlone(window, *object);
  // The status bar and commands follow the selection while the dialog is open.
  window.Host().UpdateActionStates();
  return object;
}

// After an edit the window is back in edit mode with the object current.
void FinishObjectEdit(TfrmModel &window, comTObj *object)
{
  window.viewport()->update();
  window.SetEditMode(modelmouse::kEdit);
  // Assigned after the mode change so that the value passed in is the one that stays. It may be
  // null, when the edited object no longer exists after its dialog.
  window.CurrentObject = object;
  window.Host().UpdateActionStates();
}

}  // namespace

// ---- The element dialogs.

void TfrmModel::actObjEditPropertiesExecute()
{
  // An exception from the dialog or the database ends the command here instead of travelling on
  // into Qt's event loop, which does not support exceptions passing through it.
  try {
    comTObj *object = ObjectToEdit(*this);
    if (!object)
      return;
    if (!host_.EditObjectProperties(*this, *object)) {
      host_.ShowStatus(QStringLiteral("System could not prepare to edit the object"));
      return;
    }
    // The dialog may have changed the window; the object is looked up again.
    if (std::none_of(objects_.begin(), objects_.end(), [object](const auto &o) { return o.get() == object; }))
      object = nullptr;
    // Read after the dialog, not before: losing the model's claim during a save clears Editable,
    // and a read-only window keeps no selection after the edit.
    if (!Editable)
      UnselectAll();
    FinishObjectEdit(*this, object);
  } catch (...) {
  }
}

void TfrmModel::actObjEditNameExecute()
{
  try {
    comTObj *object = ObjectToEdit(*this);
    if (!object)
      return;
    // These objects are handed to the properties command, which selects the object again and does
    // its own finishing, hence the return.
    if (HasOnlyPropertiesDialog(*object)) {
      actObjEditPropertiesExecute();
      return;
    }
    kElementDialogs *dialogs = host_.ElementDialogs();
    if (!dialogs || !dialogs->PrepareObjectName(*object, Editable)) {
      host_.ShowStatus(QStringLiteral("System could not prepare to edit the object"));
      return;
    }
    host_.HideFloatingPalette();
    dialogs->ShowObjectName();
    // A read-only window can show the name, but has nothing to copy to the object's other
    // occurrences.
    if (Editable)
      SyncOtherOccurrences(object);
    FinishObjectEdit(*this, object);
  } catch (...) {
  }
}

// Unlike the object commands, this one has no fallback to the selection: without a
// CurrentConnector it does nothing. The connector is selected alone before the dialog opens, and a
// read-only window still gets the dialog, but neither an undo step nor a sync.
void TfrmModel::actCxnEditPropertiesExecute()
{
  try {
    comTCxn *connector = CurrentConnector;
    if (!connector)
      return;
    UnselectAll();
    connector->SetcSelected(true);
    viewport()->update();
    kElementDialogs *dialogs = host_.ElementDialogs();
    if (!dialogs || !dialogs->PrepareConnectorProperties(*connector, Editable))
      return;
    {
      // A dialog closed without a change leaves the undo history as it was.
      std::optional<kModelEditBracket> step;
      if (Editable)
        step.emplace(host_, QStringLiteral("Edit Connection"));
      // The bracket is open before the dialog and closes at the end of this block, so the changes
      // copied to the connector's other occurrences fall inside the same step.
      dialogs->ShowConnectorProperties();
      if (step)
        SyncOtherConnectorOccurrences(connector);
    }
    viewport()->update();
    SetEditMode(modelmouse::kEdit);
    host_.UpdateActionStates();
  } catch (...) {
  }
}

// ---- Detail and allocation models.

void TfrmModel::OpenSubModel(bool allocation)
{
  // Opens the model stored in the object's sublevel or detail view slot. An object without a
  // database row, or with an unset id, leaves the window as it is. Otherwise painting is switched
  // off at once and the open itself is queued; if it fails and this window still exists, painting
  // is switched on again, as the window would otherwise stay blank.
  try {
    comTObj *object = CurrentObject;
    if (!object || !IsObjectInDatabase(*object))
      return;
    const QString target = allocation ? object->cAllocModelID : object->cChildModelID;
    if (StrIsUnset(target))
      return;
    SetPaintNothing(true);
    CurrentObject = nullptr;
    // Opening another model frees this window: it runs once the event that
    // led here (a press, a menu entry) has left the window.
    QPointer<TfrmModel> self(this);
    kModelHost *host = &host_;
    // The id is copied and the window is held by a QPointer, which turns null when the window is
    // destroyed. The host pointer is used without such a check, so the host must outlive the
    // queued call.
    QTimer::singleShot(0, QCoreApplication::instance(), [self, host, target] {
      const bool opened = host->OpenModelAtOccurrence(target, QString());
      if (self && !opened)
        self->SetPaintNothing(false);
    });
  } catch (...) {
  }
}

void TfrmModel::actModelOpenChildExecute() { OpenSubModel(false); }
void TfrmModel::actModelOpenAllocExecute() { OpenSubModel(true); }

// Sets up the open and create entries for one object, and the texts of the delete entries, whose
// visibility UpdateSublevelDeleteActions decides. Returns false only after an exception; the open
// and create entries not yet reached by then stay hidden if the initial hiding was completed.
bool TfrmModel::PrepareSublevelActions(const comTObj &object)
{
  try {
    // The actions still carry the state of the object shown before, so all of them are hidden
    // before the ones that apply are shown.
    actModelOpenChild->setVisible(false);
    actModelOpenAlloc->setVisible(false);
    for (QAction *create : actCreateSublevelType)
      create->setVisible(false);
    const kClassMethodology &methodology = host_.Methodology();
    kAdoQuery q(connection_);
    const bool hasAlloc = !StrIsUnset(object.cAllocModelID);
    const bool hasChild = !StrIsUnset(object.cChildModelID);
    if (hasAlloc) {
      const QString name = methodology.GetModelTypeName(
          static_cast<std::uint8_t>(SqlGetModelType(q, object.cAllocModelID)));
      const QString suffix = QStringLiteral("  ( ") + name + QStringLiteral(" )");
      // An object can point at the very model it is drawn in; opening that from here would lead
      // nowhere, so the entry stays hidden.
      actModelOpenAlloc->setVisible(object.cAllocModelID != modelId_);
      SetCaptionAndHint(actModelOpenAlloc, OpenDetailViewCaption + suffix);
      actObjDeleteAlloc->setText(DeleteDetailViewCaption + suffix);
    }
    if (hasChild) {
      const QString name = methodology.GetModelTypeName(
          static_cast<std::uint8_t>(SqlGetModelType(q, object.cChildModelID)));
      const QString suffix = QStringLiteral("  ( ") + name + QStringLiteral(" )");
      actModelOpenChild->setVisible(object.cChildModelID != modelId_);
      SetCaptionAndHint(actModelOpenChild, OpenSublevelCaption + suffix);
      actObjDeleteChild->setText(DeleteSublevelCaption + suffix);
    }
    // Both slots are taken, so there is no sub-model left to create.
    if (hasAlloc && hasChild)
      return true;
    std::vector<std::uint8_t> types;
    methodology.GetSubLevelModelTypes(ModelType, object.cObjectType, types);
    // next counts the entries filled, not the types read, so the visible entries have no gaps.
    // With types 0, 21 and 5 and a detail view already present, 0 is skipped, 21 is skipped as a
    // second detail view, and 5 takes entry 0.
    std::size_t next = 0;
    for (std::uint8_t type : types) {
      if (type == 0)
        continue;
      const bool allocType = IsAllocationModelType(type);
      if ((hasAlloc && allocType) || (hasChild && !allocType))
        continue;
      // There are as many entries as actions in the array; further types are not offered.
      if (next >= actCreateSublevelType.size())
        break;
      QAction *create = actCreateSublevelType[next];
      const QString name = methodology.GetModelTypeName(type);
      SetCaptionAndHint(create, (allocType ? CreateDetailViewCaption : CreateSublevelCaption) +
                                    QStringLiteral("  ( ") + name + QStringLiteral(" )"));
      create->setVisible(true);
      create->setEnabled(Editable);
      // actCreateSublevelExecute finds the type by the entry's index, so this must be written at
      // the same index as the caption.
      SublevelModelType[next] = type;
      ++next;
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TfrmModel::actCreateSublevelExecute(int index)
{
  if (!CurrentObject || index < 0 || index >= int(SublevelModelType.size()) || !Editable)
    return;
  // The new model may replace this window: after the menu has closed, and
  // only while the window and the object are still there.
  QPointer<TfrmModel> self(this);
  // The occurrence id is kept instead of the pointer, because the object may be deleted or rebuilt
  // before the timer fires. The type is copied too, since preparing another popup overwrites
  // SublevelModelType.
  const QString occ = CurrentObject->cObjectOccID;
  const std::uint8_t type = SublevelModelType[index];
  QTimer::singleShot(0, QCoreApplication::instance(), [self, occ, type] {
    if (!self)
      return;
    if (comTObj *object = self->FindObjectByOccId(occ))
      self->host_.CreateSubLevel(*self, *object, type);
  });
}

namespace {

// The stored detail (or allocation) model id of the object; false without one.
bool StoredSubModelId(kAdoQuery &q, const QString &objectId, bool allocation, QString &id)
{
  id.clear();
  // A column name cannot be bound as a query parameter, so it is chosen from two literals; the
  // object id is bound.
  const QString column = allocation ? QStringLiteral("ModelIDAlloc") : QStringLiteral("ModelIDChild");
  if (!SqlOpenQuery(q, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM dbObject WHERE ObjectID = ?"),
                    {objectId}) ||
      q.Eof())
    return false;
  id = VariantToText(q.Field(0));
  return !id.isEmpty();
}

// True when the model exists and names parentId as its parent. A model that is merely referred to
// from there does not pass.
bool IsSublevelOf(kAdoQuery &q, const QString &modelId, const QString &parentId)
{
  return SqlOpenQuery(q, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ? AND ModelIDParent = ?"),
                      {modelId, parentId}) &&
         !q.Eof();
}

}  // namespace

// The id in memory must equal the one stored for the object, and that model must have this one as
// its parent. A sublevel that hangs under another model, or an id that has changed in the database
// since loading, therefore gives no delete entry. A failed query also counts as not owned.
bool TfrmModel::OwnsChildModel(const comTObj &object)
{
  kAdoQuery q(connection_);
  QString id;
  return StoredSubModelId(q, object.cObjectID, false, id) && id == object.cChildModelID &&
         IsSublevelOf(q, id, modelId_);
}

// The same test as OwnsChildModel, on the ModelIDAlloc column and cAllocModelID.
bool TfrmModel::OwnsAllocModel(const comTObj &object)
{
  kAdoQuery q(connection_);
  QString id;
  return StoredSubModelId(q, object.cObjectID, true, id) && id == object.cAllocModelID &&
         IsSublevelOf(q, id, modelId_);
}

bool TfrmModel::UpdateSublevelDeleteActions(const comTObj &object)
{
  const bool allowed = host_.SubLevelDeleteEnabled() && Editable;
  // The right and Editable are tested first, so no ownership query runs when deleting is not
  // allowed anyway.
  actObjDeleteChild->setVisible(allowed && OwnsChildModel(object));
  actObjDeleteAlloc->setVisible(allowed && OwnsAllocModel(object));
  return true;
}

void TfrmModel::actObjDeleteChildExecute()
{
  comTObj *object = CurrentObject;
  // The right is asked again: the entry may have been shown before it changed.
  if (!object || !Editable || !host_.SubLevelDeleteEnabled() || !host_.DeleteSubLevel(*this, *object, false))
    return;
  // DeleteSubLevel may have changed the object list, so the pointer is looked up by address before
  // it is used. Clearing the id removes the reference to the deleted model here, and the sync
  // passes that on to the other occurrences.
  if (std::any_of(objects_.begin(), objects_.end(), [object](const auto &o) { return o.get() == object; })) {
    object->cChildModelID.clear();
    SyncOtherOccurrences(object);
  }
}

void TfrmModel::actObjDeleteAllocExecute()
{
  comTObj *object = CurrentObject;
  // The right is asked again: the entry may have been shown before it changed.
  if (!object || !Editable || !host_.SubLevelDeleteEnabled() || !host_.DeleteSubLevel(*this, *object, true))
    return;
  // Same precaution as for the sublevel: the pointer is used only if the object is still in the
  // list.
  if (std::any_of(objects_.begin(), objects_.end(), [object](const auto &o) { return o.get() == object; })) {
    object->cAllocModelID.clear();
    SyncOtherOccurrences(object);
  }
}

// ---- Links.

QString TfrmModel::ResolveObjectLink(const QString &linkFolder, const QString &target)
{
  // Blanks around the target are dropped, and a target of blanks alone comes back empty instead of
  // becoming the link folder itself.
  const QString link = target.trimmed();
  if (link.isEmpty())
    return link;
  // An address ("http:", "mailto:", "www.") or an absolute path stays.
  const qsizetype colon = link.indexOf(QLatin1Char(':'));
  // A scheme needs at least two characters before the colon, so a single letter is left to the
  // drive test below, where a colon at index 1 marks a path such as C:\docs. A name like "my
  // file:1" fails on its space and goes on as a relative path.
  if (colon >= 2) {
    bool scheme = true;
    for (qsizetype i = 0; i < colon && scheme; ++i)
      scheme = link[i].isLetterOrNumber() || link[i] == u'+' || link[i] == u'-' || link[i] == u'.';
    if (scheme)
      return link;
  }
  if (link.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || link.startsWith(QLatin1Char('/')) ||
      link.startsWith(QLatin1Char('\\')) || (colon == 1))
    return link;
  // Stored targets may use backslashes; Qt's paths use forward slashes. With the folder
  // /data/Link, ".\docs\a.pdf" becomes "./docs/a.pdf", then "docs/a.pdf", and the result is
  // /data/Link/docs/a.pdf.
  QString rest = link;
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (rest.startsWith(QLatin1String("./")))
    rest.remove(0, 2);
  return QDir::cleanPath(linkFolder + QLatin1Char('/') + rest);
}

// Reads the object's three links in one query and keeps them in LinkTargets, LinkTitles and
// LinkParameters, from where OpenObjectLink takes them when an entry is chosen. The entry of an
// empty link is hidden.
bool TfrmModel::PrepareLinkActions(const comTObj &object)
{
  try {
    kAdoQuery q(connection_);
    if (!SqlOpenQuery(q,
                      QStringLiteral("SELECT Link1, Link1Title, Link1Parameter, Link2, Link2Title, Link2Parameter, "
                                     "Link3, Link3Title, Link3Parameter FROM dbObject WHERE ObjectID = ?"),
                      {object.cObjectID}) ||
        q.Eof()) {
      for (QAction *link : actObjOpenLink)
        link->setVisible(false);
      // Without this, OpenObjectLink would still find the previous object's links marked as
      // present.
      LinkPresent = {};
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      // The columns come in groups of three, target, title and parameter: link 2 has k = 1 and
      // uses fields 3, 4 and 5.
      LinkTargets[k] = VariantToText(q.Field(3 * k));
      LinkPresent[k] = !LinkTargets[k].isEmpty();
      QString caption = LinkHintPrefix + QString::number(k + 1);
      if (LinkPresent[k]) {
        LinkTitles[k] = VariantToText(q.Field(3 * k + 1));
        LinkParameters[k] = VariantToText(q.Field(3 * k + 2));
        // The title goes in the brackets, or the target when there is no title: "Abrir link # 2
        // (Manual)".
        caption += QStringLiteral(" (") + (LinkTitles[k].isEmpty() ? LinkTargets[k] : LinkTitles[k]) +
                   QStringLiteral(")");
      }
      SetCaptionAndHint(actObjOpenLink[k], caption);
      actObjOpenLink[k]->setVisible(LinkPresent[k]);
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Loads a single link for a press on its symbol, where no popup has filled the arrays. It returns
// true only for a link with a target, and ObjectPressCommand calls OpenObjectLink only then.
bool TfrmModel::LoadObjectLink(const comTObj &object, int link)
{
  try {
    // The number becomes part of the column names and, less one, an array index, so it is checked
    // before either use.
    if (link < 1 || link > 3)
      return false;
    const QString n = QString::number(link);
    kAdoQuery q(connection_);
    if (!SqlOpenQuery(q,
                      QStringLiteral("SELECT Link") + n + QStringLiteral(", Link") + n +
                          QStringLiteral("Parameter FROM dbObject WHERE ObjectID = ?"),
                      {object.cObjectID}) ||
        q.Eof())
      return false;
    LinkTargets[link - 1] = VariantToText(q.Field(0));
    LinkParameters[link - 1] = VariantToText(q.Field(1));
    LinkPresent[link - 1] = !LinkTargets[link - 1].isEmpty();
    return LinkPresent[link - 1];
  } catch (...) {
    return false;
  }
}

void TfrmModel::OpenObjectLink(int link)
{
  if (link < 1 || link > 3)
    return;
  const int k = link - 1;
  try {
    // Depends on PrepareLinkActions or LoadObjectLink having run for the object in question, since
    // this method is given a number and no object.
    if (!LinkPresent[k]) {
      MsgShowError(QString::fromUtf8(" GERENCIAMENTO DE OBJETO \r\n \r\n Sistema não pôde abrir link vazio "));
      return;
    }
    // Parameters stay unused: no program is started with stored arguments.
    ShellOpenLink(ResolveObjectLink(LinkFolder, LinkTargets[k]), LinkParameters[k]);
  } catch (...) {
    MsgShowError(QString::fromUtf8(" GERENCIAMENTO DE OBJETO \r\n \r\n Sistema não pôde abrir o link \r\n \r\n "));
  }
}

// ---- Other occurrences of the object.

QString TfrmModel::FormatOccurrenceCaption(const QString &modelName, std::uint8_t modelType, int modelLevel) const
{
  // For a model "Vendas" at level 2 the parts are the name, the type's name and "Nível 2", divided
  // by bars; type 0 leaves the middle part out.
  QString caption = QStringLiteral("  ") + modelName;
  if (modelType != 0)
    caption += QStringLiteral("   |   ") + host_.Methodology().GetModelTypeName(modelType);
  return caption + QStringLiteral("   |   ") + LevelCaption + QLatin1Char(' ') + QString::number(modelLevel);
}

// Lists the models in which the object occurs, ordered by name and level. With one row or none
// there is nowhere else to go, so the submenu is hidden. The inner join on dbModelType leaves out
// occurrences whose model type has no row there.
bool TfrmModel::FillOccurrencesMenu(const QString &objectId, const QString &objectOccId)
{
  try {
    kAdoQuery q(connection_);
    if (!SqlOpenQuery(q,
                      QStringLiteral("SELECT m.ModelLevel, m.Name, m.ModelID, o.ObjectOccID, m.ModelType "
                                     "FROM dbObjectOcc o INNER JOIN dbModel m ON o.ModelID = m.ModelID "
                                     "INNER JOIN dbModelType t ON m.ModelType = t.ModelType "
                                     "WHERE o.ObjectID = ? ORDER BY m.Name, m.ModelLevel"),
                      {objectId}) ||
        q.RecordCount() <= 1) {
      mnuOccurrences->menuAction()->setVisible(false);
      return false;
    }
    mnuOccurrences->menuAction()->setVisible(true);
    // QMenu::clear deletes the entries the menu owns, and their connections go with them. The two
    // id lists are emptied along with it because an entry's number is its position in both.
    mnuOccurrences->clear();
    OccurrenceModelIDs.clear();
    OccurrenceObjectOccIDs.clear();
    // Every occurrence gets its entry: the list grows as the rows come.
    for (int i = 0; !q.Eof(); q.Next(), ++i) {
      const QString occ = VariantToText(q.Field(3));
      OccurrenceModelIDs << VariantToText(q.Field(2));
      OccurrenceObjectOccIDs << occ;
      QAction *item = mnuOccurrences->addAction(FormatOccurrenceCaption(
          VariantToText(q.Field(1)), static_cast<std::uint8_t>(q.Field(4).toInt()), q.Field(0).toInt()));
      item->setData(i);
      // The occurrence the menu was opened on is listed but cannot be chosen.
      item->setEnabled(occ != objectOccId);
      connect(item, &QAction::triggered, this, [this, i] { mnuOccurrenceClick(i); });
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TfrmModel::mnuOccurrenceClick(int tag)
{
  if (tag < 0 || tag >= OccurrenceModelIDs.size())
    return;
  // Copies, because the lists belong to the window and the queued call runs after it may have been
  // destroyed. The call captures no window at all, only the host and the two ids.
  const QString model = OccurrenceModelIDs[tag], occ = OccurrenceObjectOccIDs[tag];
  kModelHost *host = &host_;
  // The open replaces this window: after the menu has closed.
  QTimer::singleShot(0, QCoreApplication::instance(), [host, model, occ] {
    // The call runs straight from the event loop, so there is no caller's handler left to catch an
    // exception.
    try {
      host->OpenModelAtOccurrence(model, occ);
    } catch (...) {
    }
  });
}

// ---- Z-order and shortcuts of the popup.

void TfrmModel::actObjBringToFrontExecute()
{
  comTObj *object = CurrentObject;
  if (!object || !Editable)
    return;
  {
    // The new order is set between the two pushes, so that both states around the change are
    // handed over for undo. The object is unselected after the first push, so that push still sees
    // it selected.
    host_.PushBeforeEdit(QStringLiteral("Bring to front"));
    object->FSetcSelected(false);
    BringObjectToFront(object, true);
    host_.PushAfterEdit();
  }
  viewport()->update();
  host_.UpdateActionStates();
}

void TfrmModel::actObjSendToBackExecute()
{
  comTObj *object = CurrentObject;
  if (!object || !Editable)
    return;
  {
    // The same order of calls as in actObjBringToFrontExecute.
    host_.PushBeforeEdit(QStringLiteral("Send to back"));
    object->FSetcSelected(false);
    SendObjectToBack(object, true);
    host_.PushAfterEdit();
  }
  viewport()->update();
  host_.UpdateActionStates();
}

void TfrmModel::mnuObjShortcutClick(int slot)
{
  // Editable is not asked for: a shortcut can be set from a read-only window too.
  if (CurrentObject && slot >= 1 && slot <= 9)
    host_.SetOccurrenceShortcut(slot, CurrentObject->cObjectOccID);
}

// ---- Decision branches.

void TfrmModel::SuggestDecisionBranchName(const comTObj &origin, QString &name) const
{
  // Only an origin of type 15 gets a suggestion; otherwise name keeps the caller's value.
  if (origin.cObjectType != 15)
    return;
  bool hasYes = false, hasNo = false;
  const QString no = QString::fromUtf8("não");
  // Looks at the connectors leaving this origin. The first branch is offered "sim", the next
  // "não", and once both are in use name stays as it was. The comparison is exact, so a branch
  // called "Sim" does not count as "sim".
  for (const auto &c : connectors_) {
    if (c->cOrigin() != &origin)
      continue;
    hasYes = hasYes || c->cName == QLatin1String("sim");
    hasNo = hasNo || c->cName == no;
  }
  if (!hasYes)
    name = QStringLiteral("sim");
  else if (!hasNo)
    name = no;
}

// ---- The object popup.

bool TfrmModel::PrepareObjectPopup(comTObj &object)
{
  // An object without a database row gets no popup, as the entries below work on its stored data.
  if (!IsObjectInDatabase(object))
    return false;
  actObjEditProperties->setVisible(true);
  actObjEditName->setVisible(Editable);
  bool mayDelete = false;
  if (Editable) {
    kAdoQuery q(connection_);
    // This check queries the database, so it is skipped in a read-only window, where the entry is
    // hidden in any case.
    mayDelete = SqlCanDeleteObjectOcc(q, modelId_, object.cObjectID, object.cChildModelID,
                                      object.cAllocModelID) == SqlOccDeleteCheck::Allowed;
  }
  actObjDeleteOcc->setVisible(mayDelete);
  // With a single object there is no order to change.
  actObjBringToFront->setVisible(Editable && CountObjects() > 1);
  actObjSendToBack->setVisible(actObjBringToFront->isVisible());
  mnuObjectShortcut->menuAction()->setVisible(true);
  // The results of these helpers are not used: if one fails, the popup still opens with the
  // entries that could be prepared.
  PrepareSublevelActions(object);
  PrepareLinkActions(object);
  FillOccurrencesMenu(object.cObjectID, object.cObjectOccID);
  UpdateSublevelDeleteActions(object);
  return true;
}

bool TfrmModel::ShowObjectPopup(comTObj &object, QPoint screen)
{
  try {
    if (EditMode == modelmouse::kDrawConnector)
      return false;
    // Prepared before the mode, the current object and the selection are touched, so a refusal
    // leaves them as they were.
    if (!PrepareObjectPopup(object)) {
      // The rows are gone: perhaps the connection was lost.
      host_.CheckConnection(true);
      return false;
    }
    if (EditMode != modelmouse::kEdit)
      Mouse().ReturnToEditMode();
    SetEditMode(modelmouse::kEdit);
    // Set before the menu opens, because the commands take their object from CurrentObject when an
    // entry is triggered.
    CurrentObject = &object;
    SelectAlone(*this, object);
    host_.HideFloatingPalette();
    // When set, PopupRunner takes the place of the blocking exec: it is given the menu and returns
    // the chosen action, or null for none, which is then triggered by hand.
    if (PopupRunner) {
      if (QAction *chosen = PopupRunner(*popObject, screen))
        chosen->trigger();
    } else {
      popObject->exec(screen);
    }
    return true;
  } catch (...) {
    return false;
  }
}

// ---- Mouse and keyboard entries.

bool TfrmModel::ObjectPressCommand(comTObj &object, QPoint local, bool doubleClick)
{
  // Returns true when the press was used up by a command. The symbols drawn on the object are
  // tested before the double click, so a double click on one follows the symbol instead of opening
  // the properties. On false the object has still become current.
  CurrentObject = &object;
  if (object.cIsOverSublevelChild(local.x(), local.y())) {
    SetEditMode(modelmouse::kEdit);
    actModelOpenChildExecute();
    return true;
  }
  if (object.cIsOverSublevelAlloc(local.x(), local.y())) {
    SetEditMode(modelmouse::kEdit);
    actModelOpenAllocExecute();
    return true;
  }
  if (const int link = object.cIsOverLink(local.x(), local.y()); link >= 1 && link <= 3) {
    // The press is consumed even when the link cannot be loaded, so it does not go on to start a
    // drag.
    if (LoadObjectLink(object, link))
      OpenObjectLink(link);
    return true;
  }
  if (doubleClick) {
    SetEditMode(modelmouse::kEdit);
    actObjEditPropertiesExecute();
    return true;
  }
  return false;
}

bool TfrmModel::ConnectorPressCommand(comTCxn &connector, Qt::MouseButton button, bool doubleClick, QPoint screen)
{
  CurrentConnector = &connector;
  // A right double click falls to the second branch and edits the properties, like a left one. A
  // plain left press returns false with the mode unchanged, leaving the connector current for the
  // caller.
  if (button == Qt::RightButton && !doubleClick) {
    ShowConnectorPopup(connector, screen);
  } else if (doubleClick) {
    actCxnEditPropertiesExecute();
  } else {
    return false;
  }
  SetEditMode(modelmouse::kEdit);
  return true;
}

void TfrmModel::EditElementUnderCursor(bool nameOnly)
{
  // Tries the candidates from most to least specific: a connector, a flow object, any object that
  // is not a shape, the single selected object, and last whatever else lies there, except
  // occurrence type 81. A selected object thus wins over a shape under the cursor. The position is
  // the one last stored by UpdateMousePosition.
  const int x = CursorClient.x(), y = CursorClient.y();
  if (comTCxn *connector = FindConnectorAt(x, y)) {
    CurrentConnector = connector;
    actCxnEditPropertiesExecute();
    return;
  }
  comTObj *object = FindFlowObjectAt(nullptr, x, y);
  if (!object)
    object = FindNonShapeObjectAt(nullptr, x, y);
  if (!object)
    object = GetSingleSelectedObject();
  if (!object) {
    object = FindObjectAt(nullptr, x, y);
    if (object && object->cObjOccType == 81)
      object = nullptr;
  }
  if (!object)
    return;
  CurrentObject = object;
  // A read-only model has no name editor: its properties open read-only.
  if (nameOnly && Editable && !HasOnlyPropertiesDialog(*object))
    actObjEditNameExecute();
  else
    actObjEditPropertiesExecute();
}
