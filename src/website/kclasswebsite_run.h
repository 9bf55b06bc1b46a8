#pragma once
// The state of one publishing run, shared by the publisher's sources.
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "kclasswebsite.h"

class kClassMethodology;

struct kClassWebsite::Run {
  explicit Run(const kWebsiteCallbacks &callbacks) : cb(callbacks) {}
  const kWebsiteCallbacks &cb;
  kWebsiteExplorerSnapshot snap;
  int projectNode = -1, groupNode = -1, modelNode = -1;
  QString projectName;
  // Where the run writes: a hidden folder of ours inside the output root,
  // with the site's three subfolders, and the old files it replaces or
  // deletes, kept until the run is done.
  _WebsiteDir stage;
  QString stageRoot;
  QString trash;
  // Root and style files the clearing deletes unless the run writes them anew.
  QSet<QString> deleteRoot, deleteStyles;
  kClassMethodology *methodology = nullptr;
  // Whether a relative link's file is in the site, copied by the object
  // pages' link check; unset (no file copied) without object pages.
  std::function<bool(const QString &link)> relativeLinkInSite;
  bool stopped = false;
};

// A report's lanes and activities, as one query per model or a batch's
// queries read them.
struct kClassWebsite::ReportLane {
  QString name;
  qint64 position, size;
};

struct kClassWebsite::ReportActivity {
  QString objectId, name, type, description;
  QVariant edge;
};

struct kClassWebsite::ReportPlan {
  int horizontal = 1;
  std::vector<ReportLane> lanes;
  std::vector<ReportActivity> activities;
};

namespace websitefiles {
// A run's stage: ".zorv-website-stage" and its owner's mark, so that only
// this machine's ended runs' stages are ever taken back.
inline constexpr const char *kStagePrefix = ".zorv-website-stage";
inline constexpr const char *kStyles = "ZORV_Styles";
inline constexpr const char *kImages = "ZORV_Images";
inline constexpr const char *kData = "ZORV_Data";
}  // namespace websitefiles
