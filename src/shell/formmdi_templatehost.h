/*
 * Lets the template builders and the sub-level routine work on the main window and one open model
 * through the kTemplateHost interface. Options, defaults and names are read from the main window
 * at each call, so a changed option counts at once; the project, the model's id and the connection
 * come from the model window. The constructor looks up the explorer node of that model, and
 * AddSubLevelNode later hangs the new model's node below it. The host owns none of what it refers
 * to, so callers make it on the stack for a single operation.
 */
#pragma once
// The main window and its open model as the template builders and the
// sub-level routine see them (formmdi_sublevels.cpp, formmdi_templatepopups.cpp).
#include <QAction>
#include <QTreeWidget>

#include "adoquery.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "ktemplatehost.h"
#include "modelnames.h"

class kMdiTemplateHost : public kTemplateHost {
 public:
  kMdiTemplateHost(TfrmMDI &mdi, TfrmModel &window) : mdi_(mdi), window_(window)
  {
    // The node selected when the creation began takes the new model.
    if (mdi_.ProcessExplorer)
      parentNode_ = mdi_.ProcessExplorer->Explorer().FindNodeById(window_.ModelID());
  }

  kClassMethodology &Methodology() override { return mdi_.Methodology; }
  int SpacingLevel() const override { return mdi_.GetSpacingLevel(); }
  void MoveNameAwayFromConnectors(comTObj &object, bool keepFreePosition) override
  {
    // A query made for this one call leaves the main window's shared queries alone.
    kAdoQuery q(window_.Connection());
    ::MoveNameAwayFromConnectors(window_, q, object, keepFreePosition);
  }
  void UpdateActionStates() override { mdi_.UpdateActionStates(); }
  bool LaneCommandEnabled(bool vertical) const override
  {
    const QAction *a = vertical ? mdi_.actFormatVertLanes : mdi_.actFormatHorzLanes;
    return a && a->isEnabled();
  }
  void RunLaneCommand(bool vertical) override
  {
    // Triggering a disabled QAction does nothing, so the command's own enabled state still rules
    // here.
    if (QAction *a = vertical ? mdi_.actFormatVertLanes : mdi_.actFormatHorzLanes)
      a->trigger();
  }
  std::uint8_t DefaultActivityType(std::uint8_t modelType) const override
  {
    return mdi_.GetDefaultActivityType(modelType);
  }
  std::uint8_t DefaultProcessType(std::uint8_t modelType) const override
  {
    return mdi_.GetDefaultProcessType(modelType);
  }
  std::uint8_t DefaultTaskType() const override { return mdi_.GetDefaultTaskType(); }
  bool UseTemplates() const override { return mdi_.actOptionsUseTemplates && mdi_.actOptionsUseTemplates->isChecked(); }
  QString UserName() const override { return mdi_.ChangeUserName; }
  QString MachineName() const override { return mdi_.ComputerName; }
  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text); }
  QString ExplorerGroupId() const override
  {
    return mdi_.ProcessExplorer ? mdi_.ProcessExplorer->Explorer().GroupID : QString();
  }
  void AddSubLevelNode(const QString &modelId, const QString &name, std::uint8_t modelType) override
  {
    if (!mdi_.ProcessExplorer)
      return;
    kExplorerPanel &panel = *mdi_.ProcessExplorer;
    // Falls back to the explorer's current node when the constructor found none for the model.
    QTreeWidgetItem *parent = parentNode_ ? parentNode_ : panel.Explorer().CurrentNode;
    if (!parent || !panel.AddExplorerNode(panel.Tree(), parent, name, modelId, modelType))
      return;
    parent->sortChildren(0, Qt::AscendingOrder);
    panel.ExpandExplorerNode(parent);
  }
  QString ProjectId() const override { return window_.ProjectID; }
  bool Editable() const override { return mdi_.CurrentModelEditable && window_.Editable; }

 private:
  TfrmMDI &mdi_;
  TfrmModel &window_;
  // Not owned: the node belongs to the tree and must outlive this host.
  QTreeWidgetItem *parentNode_ = nullptr;
};

