#pragma once
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

#include "kzorv_methodology_docks.h"

class comTObj;
class kClassUndoStack;
class kModelWindowAccess;
class kTemplateHost;

// Groups of connected objects built with one click from the template
// popups: chains, L shapes, activities with their resources, splits, event
// splits and trees. Every element is created through the window's creation
// operations (rows at once); a build is one undo step, and the new group is
// the window's selection. Geometry is in client pixels at the window's zoom.
class kTemplateBuilder {
 public:
  kTemplateBuilder(kModelWindowAccess &window, kTemplateHost &host, kClassUndoStack &undo);

  // Where the context menu was asked for, in client pixels after
  // scrolling: the place of the group and the point an anchor is sought
  // from.
  QPoint TemplatePoint;

  // ---- Builders: false when refused (count out of range, a type 0) or
  // when an element could not be created. Vertical: the group grows
  // downwards.
  bool BuildObjectChain(int count, bool vertical, std::uint8_t type, bool connected);
  bool BuildObjectLShape(int count, bool vertical, std::uint8_t rootType, std::uint8_t memberType);
  // Organisation and system type 0 mean none.
  bool BuildActivityChainWithResources(int count, bool vertical, std::uint8_t activityType,
                                       std::uint8_t organisationType, std::uint8_t systemType);
  bool BuildSplit(int count, bool vertical, std::uint8_t splitType, std::uint8_t branchType);
  bool BuildEventSplit(int count, bool vertical, std::uint8_t gatewayType, std::uint8_t eventType,
                       std::uint8_t branchType);
  bool BuildObjectTree(int count, bool vertical, std::uint8_t parentType, std::uint8_t childType);

  // ---- Fixed-argument wrappers of the rule, decision and gateway items;
  // the default activity and task types are read now.
  bool CreateDecisionTemplate(bool vertical);
  bool CreateAndSplitTemplate(int count, bool vertical);
  bool CreateXorEventSplitTemplate(int count, bool vertical);
  bool CreateBpmnAndSplitTemplate(int count, bool vertical);
  bool CreateBpmnXorSplitTemplate(int count, bool vertical);
  bool CreateBpmnXorEventSplitTemplate(int count, bool vertical);

  // ---- Helpers.
  // The type's default size scaled by the window's zoom.
  QSize GetScaledTypeSize(std::uint8_t type) const;
  // The object wholly above (vertical) or left of (horizontal) the point
  // whose span covers the point's other coordinate, nearest first (ties:
  // the earlier in control order), closer than 120 pixels at 100 %.
  comTObj *FindNearestObjectBefore(bool vertical, QPoint point) const;
  // That object, or the one in the other direction, when the methodology
  // lets it connect with the type either way.
  comTObj *FindTemplateAnchor(std::uint8_t type, bool vertical, QPoint point);
  comTObj *CreateTemplateObject(std::uint8_t type, QPoint centre);
  comTObj *CreateLinkedObject(comTObj &anchor, std::uint8_t type, eDock anchorDock, eDock newDock, int breakPosition);
  comTObj *CreateNextObject(comTObj &reference, std::uint8_t type, bool vertical);
  void KeepInsideCanvasMargin(comTObj &object);

 private:
  // The common frame: undo step, spacings, anchor, the group, lanes.
  bool Run(std::uint8_t firstType, bool vertical, const std::function<bool(comTObj *anchor)> &body);
  // Places the split, gateway, chain start or first activity after the
  // anchor (linked, anchor put back) or at the template point.
  comTObj *FirstAfter(comTObj *anchor, std::uint8_t type, bool vertical);
  void PlaceAfter(const comTObj &reference, comTObj &object, bool vertical) const;
  static void Move(comTObj &object, int left, int top);

  kModelWindowAccess &window_;
  kTemplateHost &host_;
  kClassUndoStack &undo_;
  int hs_ = 0;
  int vs_ = 0;
};
