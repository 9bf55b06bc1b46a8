// The main window's side of the template popups and of the object
// sub-levels: the template host over the main window and one model window,
// the popups of a window, and the object commands' sub-level creation and
// deletion.
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "comtobj.h"
#include "explorerbuilder.h"
#include "explorerpanel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kclassminiobjects.h"
#include "kdbmidas_functions.h"
#include "kmodelwindowadapter.h"
#include "ksublevelmodel.h"
#include "ktemplatebuilder.h"
#include "ktemplatehost.h"
#include "ktemplatemenus.h"
#include "modelnames.h"
#include "zodov_functions_escape.h"

namespace {

// The window as the template and sub-level operations see it: the main
// window's adapter while it is the open window (the undo stack knows it),
// else one of its own for the call.
class WindowAccess {
 public:
  WindowAccess(TfrmMDI &mdi, TfrmModel &window)
  {
    if (mdi.CurrentModelWindow == &window && mdi.ModelWindowAccess()) {
      access_ = mdi.ModelWindowAccess();
    } else {
      own_ = std::make_unique<kModelWindowAdapter>(window, &mdi.ModelOpener());
      access_ = own_.get();
    }
  }
  kModelWindowAccess &operator*() const { return *access_; }

 private:
  std::unique_ptr<kModelWindowAdapter> own_;
  kModelWindowAccess *access_ = nullptr;
};

// The lane arrangement after a template group, as the lane commands run it:
// its own undo brackets, the window modified and repainted, the actions.
void ArrangeLanesAfterTemplate(TfrmMDI &mdi, kModelWindowAccess &access, bool vertical)
{
  RunLaneArrangement(mdi.UndoStack, mdi.SmartModel, access, vertical);
  mdi.UpdateActionStates();
}

// The main window and one model window as the template builders and the
// sub-level creation see them.
class kMdiTemplateHost : public kTemplateHost {
 public:
  kMdiTemplateHost(TfrmMDI &mdi, TfrmModel &window, kModelWindowAccess &access)
      : mdi_(mdi), window_(window), access_(access)
  {
  }

  kClassMethodology &Methodology() override { return mdi_.Methodology; }
  int SpacingLevel() const override { return mdi_.GetSpacingLevel(); }
  void MoveNameAwayFromConnectors(comTObj &object, bool keepFreePosition) override
  {
    ::MoveNameAwayFromConnectors(window_, access_.Query(), object, keepFreePosition);
  }
  void UpdateActionStates() override { mdi_.UpdateActionStates(); }
  // The rule of the lane commands' enabled state, for this window.
  bool LaneCommandEnabled(bool vertical) const override
  {
    return window_.Editable && HasLanesOfOneOrientation(access_, vertical);
  }
  void RunLaneCommand(bool vertical) override { ArrangeLanesAfterTemplate(mdi_, access_, vertical); }
  std::uint8_t DefaultActivityType(std::uint8_t modelType) const override
  {
    return mdi_.GetDefaultActivityType(modelType);
  }
  std::uint8_t DefaultProcessType(std::uint8_t modelType) const override
  {
    return mdi_.GetDefaultProcessType(modelType);
  }
  std::uint8_t DefaultTaskType() const override { return mdi_.GetDefaultTaskType(); }
  bool UseTemplates() const override
  {
    return mdi_.actOptionsUseTemplates && mdi_.actOptionsUseTemplates->isChecked();
  }
  QString UserName() const override { return mdi_.ChangeUserName; }
  QString MachineName() const override { return mdi_.ComputerName; }
  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text); }
  // The explorer's group while it lies in the window's project; otherwise
  // the copied objects would land in another project: the window's group.
  QString ExplorerGroupId() const override
  {
    if (mdi_.ProcessExplorer) {
      const kClassProcessExplorer &e = mdi_.ProcessExplorer->Explorer();
      if (!e.GroupID.isEmpty() && e.DatabaseID == window_.ProjectID)
        return e.GroupID;
    }
    return window_.GroupID;
  }
  // Under the node of the window's model, whatever the explorer shows now.
  void AddSubLevelNode(const QString &modelId, const QString &name, std::uint8_t modelType) override
  {
    kExplorerPanel *panel = mdi_.ProcessExplorer;
    if (!panel)
      return;
    QTreeWidgetItem *parent = panel->Explorer().FindNodeById(window_.ModelID());
    if (!parent)
      return;
    panel->AddExplorerNode(panel->Tree(), parent, name, modelId, modelType);
    kExplorerBuilder::SortNodes(parent);
    parent->setExpanded(true);
  }
  QString ProjectId() const override { return window_.ProjectID; }
  bool Editable() const override { return window_.Editable; }

 private:
  TfrmMDI &mdi_;
  TfrmModel &window_;
  kModelWindowAccess &access_;
};

// The pictures of the second and third levels: the orientation (a row or a
// column of small boxes, an arrow for the counts) and the two kinds of
// activity groups (the activity with an organisation or with a position).
QIcon LevelPicture(bool count, int kind)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  if (count) {
    // An arrow to the right (0) or down (1).
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2B, 0x6C, 0xB0));
    QPolygon arrow;
    if (kind == 0)
      arrow << QPoint(3, 6) << QPoint(9, 6) << QPoint(9, 2) << QPoint(14, 8) << QPoint(9, 14) << QPoint(9, 10)
            << QPoint(3, 10);
    else
      arrow << QPoint(6, 3) << QPoint(6, 9) << QPoint(2, 9) << QPoint(8, 14) << QPoint(14, 9) << QPoint(10, 9)
            << QPoint(10, 3);
    p.drawPolygon(arrow);
    return QIcon(pixmap);
  }
  const QColor activity(0x60, 0xC8, 0x90), resource(0xF0, 0xD0, 0x50);
  switch (kind) {
    case 0:
    case 1:
      p.setBrush(activity);
      for (int i = 0; i < 3; ++i)
        kind == 0 ? p.drawRect(i * 5 + 1, 6, 3, 4) : p.drawRect(6, i * 5 + 1, 4, 3);
      break;
    default:
      // The resource (an ellipse for the organisation, a box for the
      // position) joined to its activity.
      p.setBrush(resource);
      kind == 2 ? p.drawEllipse(0, 5, 6, 6) : p.drawRect(0, 5, 5, 5);
      p.drawLine(6, 8, 8, 8);
      p.setBrush(activity);
      p.drawRect(8, 3, 7, 10);
      break;
  }
  return QIcon(pixmap);
}

// The template popups of one model window, made at its first right click
// and freed with it, and the point of the click that opened one.
class kWindowTemplatePopups : public kTemplatePopups {
 public:
  kWindowTemplatePopups(TfrmMDI &mdi, TfrmModel &window) : kTemplatePopups(&window)
  {
    QPointer<TfrmModel> guarded(&window);
    OnLeaf = [&mdi, guarded, this](const kTemplateLeaf &leaf) {
      if (guarded)
        Build(mdi, *guarded, leaf);
    };
    // The first level shows the type pictures at their own size.
    for (QMenu *popup : {popVAC, popEPC, popORG, popSYS, popBPMN}) {
      auto *style = new FirstLevelStyle();
      style->setParent(popup);
      popup->setStyle(style);
    }
    SetLevelPictures();
  }
  QPoint TemplatePoint;

 private:
  class FirstLevelStyle : public QProxyStyle {
   public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
      if (metric == PM_SmallIconSize)
        return kClassMiniObjects::kCellWidth;
      return QProxyStyle::pixelMetric(metric, option, widget);
    }
  };

  void SetLevelPictures()
  {
    const QIcon counts[] = {LevelPicture(true, 0), LevelPicture(true, 1)};
    const QIcon orientations[] = {LevelPicture(false, 0), LevelPicture(false, 1)};
    const QIcon organisation = LevelPicture(false, 2), position = LevelPicture(false, 3);
    for (const kTemplateLeaf &leaf : TemplateLeaves()) {
      QAction *item = Item(leaf.Name);
      if (!item)
        continue;
      item->setIcon(counts[leaf.Vertical]);
      // The orientation item above the counts (none above the decision's).
      auto *owner = qobject_cast<QMenu *>(item->parent());
      if (!owner || owner->menuAction()->objectName() == leaf.Item)
        continue;
      owner->menuAction()->setIcon(orientations[leaf.Vertical]);
      if (leaf.Kind == kTemplateKind::ActivityResources)
        if (QAction *group = Item(leaf.Item))
          group->setIcon(leaf.Type2 == 20 ? organisation : position);
    }
  }

  void Build(TfrmMDI &mdi, TfrmModel &window, const kTemplateLeaf &leaf) const
  {
    if (!window.Editable)
      return;
    WindowAccess access(mdi, window);
    kMdiTemplateHost host(mdi, window, *access);
    kTemplateBuilder builder(*access, host, mdi.UndoStack);
    builder.TemplatePoint = TemplatePoint;
    RunTemplateLeaf(leaf, builder, host, window.ModelType);
  }
};

kWindowTemplatePopups &PopupsOf(TfrmMDI &mdi, TfrmModel &window)
{
  for (QObject *child : window.children())
    if (auto *popups = dynamic_cast<kWindowTemplatePopups *>(child))
      return *popups;
  return *new kWindowTemplatePopups(mdi, window);
}

// The first-level pictures of the popup: the type icons of the family, as
// the palette draws them.
void SetFirstLevelPictures(TfrmMDI &mdi, kTemplatePopups &popups, QMenu *popup, TfrmModel &window)
{
  const std::uint8_t model = window.ModelType;
  kClassMiniObjects mini;
  mini.SetMethodology(&window.Styles());
  kMiniImageList list;
  std::vector<QIcon> pictures;
  for (std::uint8_t type : kTemplatePopups::PopupImageTypes(model, mdi.GetDefaultProcessType(model),
                                                            mdi.GetDefaultActivityType(model),
                                                            mdi.GetDefaultTaskType())) {
    if (mini.DrawTypeIcon(type) && mini.AddToImageList(list) == 1)
      pictures.emplace_back(QPixmap::fromImage(list.Images.back()));
    else
      pictures.emplace_back();
  }
  popups.SetPopupImages(popup, pictures);
}

}  // namespace

bool TfrmMDI::ShowTemplatePopup(TfrmModel &window, const QPoint &clientPoint)
{
  if (!window.Editable || window.EditMode != 0)
    return false;
  kWindowTemplatePopups &popups = PopupsOf(*this, window);
  QMenu *popup = popups.PopupFor(Methodology, window.ModelType, window.Editable, window.EditMode,
                                 GetDefaultActivityType(window.ModelType));
  if (!popup)
    return false;
  {
    // No selection is left, and the point is where the group goes.
    WindowAccess access(*this, window);
    kMdiTemplateHost host(*this, window, *access);
    kTemplateBuilder builder(*access, host, UndoStack);
    PrepareTemplatePopup(*access, builder, clientPoint);
    popups.TemplatePoint = builder.TemplatePoint;
  }
  HideFloatingPalette();
  SetFirstLevelPictures(*this, popups, popup, window);
  AddImportFromClipboardEntry(*popup);
  UpdateActionStates();
  const QPoint global = window.viewport()->mapToGlobal(clientPoint);
  if (ShowTemplatePopupAt)
    ShowTemplatePopupAt(*popup, global);
  else
    popup->popup(global);
  return true;
}

bool TfrmMDI::CreateObjectSubLevel(TfrmModel &window, comTObj &object, std::uint8_t modelType)
{
  // The object commands offer only what the methodology allows; the
  // command checks it again when it runs.
  if (!Methodology.IsSubLevelAllowed(window.ModelType, object.cObjectType, modelType))
    return false;
  HideFloatingPalette();
  const bool allocation = IsAllocationModelType(modelType);
  const QString before = allocation ? object.cAllocModelID : object.cChildModelID;
  bool attempted = false;
  {
    WindowAccess access(*this, window);
    kMdiTemplateHost host(*this, window, *access);
    attempted = CreateSubLevelForObject(*access, host, object, modelType);
  }
  if (attempted && ProcessExplorer)
    ProcessExplorer->ExpandExplorerNode(nullptr);
  UpdateActionStates();
  const QString after = allocation ? object.cAllocModelID : object.cChildModelID;
  return attempted && after != before && !StrIsUnsetOrZero(after);
}

bool TfrmMDI::DeleteObjectSubLevel(TfrmModel &window, comTObj &object, bool allocation)
{
  const QString id = allocation ? object.cAllocModelID : object.cChildModelID;
  if (!window.Editable || StrIsUnsetOrZero(id))
    return false;
  // The right of the explorer's sub-level deletion.
  UpdateActionStates();
  if (!actModelDeleteSublevel || !actModelDeleteSublevel->isEnabled())
    return false;
  // Only the object's own sub-level of this model, as stored: never a model
  // the object merely points to from elsewhere.
  const QString column = allocation ? QStringLiteral("ModelIDAlloc") : QStringLiteral("ModelIDChild");
  if (SqlSelectValue(qryAux1, column, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {object.cObjectID}}) !=
          id ||
      SqlCountRows(qryAux1, QStringLiteral("dbModel"),
                   {QStringLiteral("ModelID = ? AND ModelIDParent = ?"), {id, window.ModelID()}}) != 1)
    return false;
  HideFloatingPalette();
  DeleteSublevelModel(window.ModelID(), id);
  // Deleted when the model row is gone (the user may have said No, or the
  // deletion may have been rolled back).
  if (SqlCountRows(qryAux1, QStringLiteral("dbModel"), {QStringLiteral("ModelID = ?"), {id}}) != 0)
    return false;
  (allocation ? object.cAllocModelID : object.cChildModelID).clear();
  window.SyncOtherOccurrences(&object);
  window.viewport()->update();
  UpdateActionStates();
  return true;
}

void TfrmMDI::actOptionsUseTemplatesExecute() { ShowOptionState(actOptionsUseTemplates); }
