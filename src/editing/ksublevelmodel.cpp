/*
 * Creates a detail or allocation model for an object in the open window and links the object to
 * it. CreateSubLevelForObject is the guarded way in: it checks write access, the object's
 * occurrence rows and an existing sub-level, then hands over to CreateSubLevelModel. That function
 * writes the model row, its content and the link in dbObject in one transaction whose callback
 * stops at the first failing step. The controls receive the new id only after the transaction has
 * succeeded, so they do not point at a model that was rolled back.
 */
#include "ksublevelmodel.h"

#include <QCursor>
#include <QGuiApplication>

#include "adoquery.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_trees.h"
#include "kdbmidas_rowsupport.h"
#include "kmodelcontentcopy.h"
#include "kmodelwindowaccess.h"
#include "ktemplatehost.h"
#include "messageseam.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

const QString kSubLevelWaitText = QStringLiteral(" Favor aguardar - criando subnível ");
const QString kSubLevelDoneText = QStringLiteral(" Subnível criado com sucesso ");
const QString kSubLevelReadOnlyText =
    QStringLiteral(" AVISO DO SISTEMA \r\n \r\n Este modelo está aberto somente para leitura. \r\n \r\n"
                   " O subnível não foi criado. ");
const QString kSubLevelExistsText =
    QStringLiteral(" AVISO DO SISTEMA \r\n \r\n Este objeto já possui um subnível deste tipo. \r\n \r\n"
                   " O subnível não foi criado. ");
const QString kSubLevelFailedText =
    QStringLiteral(" AVISO DO SISTEMA \r\n \r\n Não foi possível gravar o novo subnível no banco de dados. \r\n \r\n"
                   " Nada foi alterado. ");

namespace {

// Used both to look for templates and to exclude the group itself, so a sub-level created inside a
// template group is not filled from a template.
const QString kTemplatesGroup = QStringLiteral("_Templates");

// The hourglass while the sub-level is made, back to the default on every
// path.
class WaitCursor {
 public:
  WaitCursor()
  {
    // Without a QGuiApplication there is no cursor to override. Qt keeps override cursors on a
    // stack, so on_ makes the destructor pop only the entry pushed here.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      on_ = true;
    }
  }
  ~WaitCursor()
  {
    if (on_)
      QGuiApplication::restoreOverrideCursor();
  }

 private:
  bool on_ = false;
};

// The object's detail or allocation model id as stored ("" for none).
QString StoredSubLevel(kAdoQuery &query, const QString &objectId, bool allocation)
{
  return SqlSelectValue(query, allocation ? QStringLiteral("ModelIDAlloc") : QStringLiteral("ModelIDChild"),
                        QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {objectId}});
}

bool HasSubLevel(const QString &id) { return !StrIsUnsetOrZero(id); }

}  // namespace

// This test decides which column and which member hold the link: a type added here has its link
// stored in ModelIDAlloc instead of ModelIDChild.
bool IsAllocationModelType(std::uint8_t modelType) { return modelType == 21 || modelType == 237 || modelType == 238; }

bool CreateSubLevelForObject(kModelWindowAccess &window, kTemplateHost &host, comTObj &object,
                             std::uint8_t subLevelType)
{
  if (!host.Editable()) {
    ShowPlainMessage(kSubLevelReadOnlyText);
    return false;
  }
  if (SqlCountRows(window.Query(), QStringLiteral("dbObjectOcc"),
                   {QStringLiteral("ObjectID = ?"), {object.cObjectID}}) <= 0)
    return false;
  const bool allocation = IsAllocationModelType(subLevelType);
  // The control is asked first, which spares the query when it already holds an id. The stored row
  // is asked as well, because the control can be older than the database.
  if (HasSubLevel(allocation ? object.cAllocModelID : object.cChildModelID) ||
      HasSubLevel(StoredSubLevel(window.Query(), object.cObjectID, allocation))) {
    ShowPlainMessage(kSubLevelExistsText);
    return false;
  }
  CreateSubLevelModel(window, host, object, subLevelType);
  window.SetModified();
  object.FSetcSelected(false);
  window.Repaint();
  return true;
}

QString CreateSubLevelModel(kModelWindowAccess &window, kTemplateHost &host, comTObj &object,
                            std::uint8_t subLevelType)
{
  const QString failed = QStringLiteral("0");
  kAdoQuery &query = window.Query();
  kClassMethodology &m = host.Methodology();
  const bool allocation = IsAllocationModelType(subLevelType);
  QString name = StrNormalizeBlanks(object.cName);
  // Made before the transaction because the rows, the object's link, the explorer node and the
  // return value all use this one id.
  const QString modelId = QStringLiteral("M") + GuidCreateText();
  const QString parent = object.cModelID;

  WaitCursor wait;
  window.Repaint();
  host.ShowStatus(kSubLevelWaitText);
  // The name has to be final before the transaction, since the model row stores it and the
  // explorer node shows the same text.
  window.MakeObjectNameUnique(name, object, false);

  // The window's claim first, in the same transaction.
  const bool done = window.RunCommandTransaction([&] {
    // Each later step runs only while ok holds. Returning false at the end takes back whatever the
    // earlier steps wrote.
    bool ok = true;
    // Someone else may have given the object its sub-level meanwhile.
    ok = ok && !HasSubLevel(StoredSubLevel(query, object.cObjectID, allocation));
    ok = ok && DbCreateModelRow(query, modelId, window.GroupId(), parent, name, subLevelType,
                                    window.ModelLevel() + 1, QString(), host.UserName(), host.MachineName());
    if (ok) {
      const bool withOccurrence = m.IsSubLevelWithOccurrence(window.ModelType(), object.cObjectType, subLevelType);
      QString templateId;
      // A template that holds nothing is no template.
      const bool useTemplate =
          host.UseTemplates() &&
          SqlFindLatestModelOfType(query, host.ProjectId(), kTemplatesGroup, subLevelType, templateId) &&
          !SqlGroupNameEquals(query, window.GroupId(), kTemplatesGroup) &&
          SqlCountRows(query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {templateId}}) > 0;
      if (useTemplate) {
        // The copied objects go to the explorer's group; with a project
        // selected there (no group) to the window's, never to none.
        const QString group = host.ExplorerGroupId().isEmpty() ? window.GroupId() : host.ExplorerGroupId();
        ok = CopyTemplateModelContents(query, m, host.ProjectId(), group, modelId, templateId, host.UserName(),
                                         host.MachineName()) == 1;
        // The copied occurrences that stand for the object are made its own;
        // none qualifying leaves the copy as it is.
        if (ok && allocation)
          SqlReplaceModelObjects(query, modelId, object.cObjectType, object.cObjectID);
        else if (ok && withOccurrence)
          SqlReplaceTopLeftOccOfType(query, modelId, object.cObjectType, object.cObjOccType, object.cObjectID);
      } else if (withOccurrence) {
        // Size and fill colour are looked up by object type, but the border colour by occurrence
        // type.
        const QSize size = m.GetObjectTypeSize(object.cObjectType);
        ok = DbCreateObjectOccRowAutoId(query, object.cObjectID, object.cObjectType, object.cObjOccType, size,
                                          m.GetObjectTypeColor(object.cObjectType),
                                          m.GetObjectTypeBorderColor(object.cObjOccType), modelId, host.UserName(),
                                          host.MachineName(), false, 0);
      }
      // Exactly one definition row must take the link. If it has gone, the count is 0 and the
      // model row and its copied content are rolled back too.
      ok = ok && SqlUpdateRows(query, QStringLiteral("dbObject"),
                                   {{allocation ? QStringLiteral("ModelIDAlloc") : QStringLiteral("ModelIDChild"),
                                     modelId}},
                                   {QStringLiteral("ObjectID = ?"), {object.cObjectID}}) == 1;
    }
    return ok;
  });
  if (!done) {
    host.ShowStatus(QString());
    // A lost claim has said so already.
    if (window.Writable())
      ShowPlainMessage(kSubLevelFailedText);
    return failed;
  }
  (allocation ? object.cAllocModelID : object.cChildModelID) = modelId;
  // Reached only after the commit, so the explorer gets no node for a model that was not stored.
  host.AddSubLevelNode(modelId, name, subLevelType);
  // The object's other occurrences in the window show the same definition.
  for (comTObj *other : window.Objects())
    if (other != &object && other->cObjectID == object.cObjectID) {
      other->cChildModelID = object.cChildModelID;
      other->cAllocModelID = object.cAllocModelID;
      other->cName = object.cName;
    }
  host.ShowStatus(kSubLevelDoneText);
  window.Repaint();
  return modelId;
}
