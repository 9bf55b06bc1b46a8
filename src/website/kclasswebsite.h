#pragma once
#include <QColor>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "adoquery.h"
#include "kclassformathtml.h"
#include "kclasshtml.h"
#include "kclasswebtheme.h"
#include "websitehosts.h"

class kMaintenanceSession;
class kReportScopeHost;
class kModelPictureHost;
class kClassMethodology;

// The four folders of one site tree, each ending with "/".
struct _WebsiteDir {
  QString Root;
  QString Styles;  // Root + "ZORV_Styles/"
  QString Images;  // Root + "ZORV_Images/"
  QString Data;    // Root + "ZORV_Data/"
  static _WebsiteDir Of(const QString &root);
};

// What one publishing run is asked to do. The export dialog fills it from
// its controls and the theme; tests fill it directly.
struct kWebsiteOptions {
  // 1 project, 2 group, 3 single model, 4 model with its sub-levels.
  int Scope = 1;
  QString DatabaseID;
  QString GroupID;  // scope 2; also given for scopes 3 and 4
  QString ModelID;  // scopes 3 and 4
  bool Zoom25 = false, Zoom50 = false, Zoom75 = true, Zoom100 = false;
  bool ObjectProperties = false, ObjectOccurrences = false, ObjectRelations = false;
  bool Utf8 = false;
  // Copy options as the dialog reads them from its enabled, checked boxes.
  bool CopyHtml = false, CopyCss = false, ShowLogo = false;
  enum Explorer { ScriptTree, TextLevels, TextDots };
  Explorer ExplorerKind = ScriptTree;
  // The four style sheets and the highlight expression (MakeWebStyleTexts).
  kWebStyleTexts Styles;
  // Empty: the installation template / the default output folder.
  QString TemplateFolder;
  QString OutputFolder;
};

// How a run talks to whoever started it. Every member may be empty.
struct kWebsiteCallbacks {
  // The message panel's text (four blanks before the message) and the bar's
  // position 0..100; a negative position leaves the bar as it is.
  std::function<void(const QString &message, int position)> Progress;
  // The bar is shown from the first page to the end of the run.
  std::function<void(bool visible)> ShowBar;
  // Asked at every progress step; true ends the run as a failure with the
  // output left as it was.
  std::function<bool()> StopRequested;
  // The link label of the dialog: "Links aprovados: a / n" in its colour.
  std::function<void(const QString &text, const QColor &colour)> LinkLabel;
};

// What the last run did.
struct kWebsiteRunReport {
  bool Ok = false;
  bool Stopped = false;
  QString FirstFailure;    // the first file or query that failed
  int FailureCount = 0;
  QStringList SkippedIds;  // ids not of the program's form: no page, no link
  // Model pictures left out as too large to draw: "model name (zoom %)".
  QStringList MissingPictures;
};

// What the template folder holds (its pages, sheets, logo and icon).
struct kWebsiteTemplateCounts {
  int Pages = 0, Styles = 0, Icon = 0, Logo = 0;
  bool CopyHtmlEnabled() const { return Pages > 0; }
  bool CopyCssEnabled() const { return Styles > 0; }
  bool ShowLogoEnabled() const { return Logo > 0; }
};

// The web-site publisher: turns a project, a group or a model of the
// repository into a static site that a browser opens from disk.
//
// A run (Publish) reads in one read transaction, pumps only repaints, and
// writes the new site into a hidden folder of its own inside the output
// root; only when every file is written does it move the new files over the
// old ones (each file is old or new at any moment) and the new ZORV_Data in
// place of the old. A failure, a stop or a kill leaves the output as it was;
// the next run removes a leftover folder of ours.
//
// Every name and id that reaches a page or a script is escaped where it
// enters (webescape.h); every id reaching SQL is bound. Only models the
// signed-in user's views show are published or named.
class kClassWebsite {
 public:
  kClassWebsite(kMaintenanceSession &session, kReportScopeHost &scopeHost, kWebsiteExplorerHost &explorer,
                kSupportAddressHost &support, kModelPictureHost *pictures = nullptr);
  ~kClassWebsite();
  kClassWebsite(const kClassWebsite &) = delete;
  kClassWebsite &operator=(const kClassWebsite &) = delete;

  // One publishing run on the GUI thread, in the order: preparation (output
  // and template folders, pictures, template copies, the scope's models),
  // style sheets, home and welcome pages, the explorer of the chosen kind.
  // True when the whole site was written and moved in. False, with the
  // output as it was, when:
  //  - the preparation refused the run (no right 17, the output is the
  //    template, folders that cannot be made, missing pictures, the project
  //    gone, no connection): its own boxes were shown;
  //  - a file or a query failed: one error box names the first failure and
  //    the count (LastRun() holds them);
  //  - the caller's StopRequested answered true: no box.
  // The options are kept until the next run; the page lookups below answer
  // for the last run.
  bool Publish(const kWebsiteOptions &options, const kWebsiteCallbacks &callbacks = {});
  const kWebsiteRunReport &LastRun() const { return report_; }

  // Folders. A text under 2 characters is refused; a trailing "/" (or "\")
  // makes no difference.
  bool SetTemplateFolder(const QString &folder);
  bool SetOutputFolder(const QString &folder);
  const _WebsiteDir &TemplateDir() const { return TemplateDir_; }
  const _WebsiteDir &OutputDir() const { return OutputDir_; }
  // The template's contents as the dialog shows them; refreshed by
  // SetTemplateFolder.
  bool ScanTemplateFolder();
  const kWebsiteTemplateCounts &TemplateCounts() const { return counts_; }
  // "Website" in the data folder, ending with "/".
  static QString InstallTemplateFolder();
  // "ZORV Website" in the home folder.
  static QString DefaultOutputFolder();
  // Draws into the installation template every picture, the icon and the
  // logo that it lacks; a file already there is never replaced. False when
  // one could not be written.
  static bool FillInstallTemplate(const QString &folder);

  // Questions of the dialog about the output folder.
  bool IsSiteComplete(bool scriptTree, bool textLevels, bool objectProperties, bool logo) const;
  bool GetIndexPage(QString &path) const;
  bool GetLinkReportPage(QString &path) const;
  bool LinkReportExists() const;

  // Lookups of the page writers.
  bool IsModelPublished(const QString &modelId) const;
  // True for an object whose page this run writes (websiteobjects.h).
  bool IsObjectPublished(const QString &objectId) const;
  // The condition on ModelID of the scope's two lists with placeholders,
  // values in order; false and empty when neither list holds an id.
  bool MakeModelScopeCondition(QString &condition, QVariantList &values) const;
  // The listing query of groups and models; the caller keeps only the rows
  // IsModelPublished accepts (no IN list, however large the scope).
  QString MakeModelListSql(QVariantList &values) const;
  // A published model of the listing: ids and names only.
  struct ListedModel {
    QString group, name, parent, id;
    int level = 0, type = 0;
  };
  // The published models in the listing's order, read once per run after
  // the scope is collected; null when the query fails.
  const std::vector<ListedModel> *PublishedModels();
  bool CollectScopeModels(kAdoQuery &query);
  static bool ListContains(const QStringList &list, const QString &id);

  // File names.
  static int GetEntryZoom(bool z25, bool z50, bool z75, bool z100);
  static QString GetZoomSuffix(int zoom);
  // The id without braces when it is of the program's form (an optional
  // kind letter and a GUID in braces); empty otherwise.
  static QString PageId(const QString &id);
  static QStringList StyleFileNames();
  static QStringList ButtonFileNames();
  static QStringList ExplorerImageFileNames();
  static QList<int> ModelTypeCodes();

  // Page pieces (exposed for tests).
  static QString FormatModelTypeNumber(int modelType);
  static QString MakeScriptVarName(const QString &id);
  static QString MakeBlanks(int count);

  // Scope as the last run stored it.
  int Scope() const { return opt_.Scope; }
  bool ScopeLeavesGroup() const { return scopeLeavesGroup_; }
  const QStringList &ModelPathIds() const { return modelPathIds_; }
  const QStringList &ScopeModelIds() const { return scopeModelIds_; }
  // The objects that get a page in this run, collected in the preparation
  // (websiteobjects.h), and their names, in the same order.
  QStringList ObjectPageIds;
  QStringList ObjectPageNames;
  QString EntryZoomSuffix = QStringLiteral("_Z075");
  int EntryZoom = 75;
  QPoint ModelPictureOrigin;

  // Which objects get a page, and the hrefs of objects' links
  // (kclasswebsite_objects.cpp, websiteobjects.h).
  static bool IsGraphicObjectType(std::uint8_t code);
  static bool ObjectHasContent(kAdoQuery &query, const QString &objectId);
  static bool HasObjectPage(kAdoQuery &query, const QString &objectId, std::uint8_t code);
  // relative, when given, tells whether the link is a relative one, whose
  // href leads to its file's copy in the site.
  static QString LinkToHref(const QString &link, bool *relative = nullptr);
  // The one href the site gives an object's link: its row on the object
  // page, its strip on the model page and its anchor in the link report.
  // LinkToHref's, empty where WebMakeHref refuses it; a relative link leads
  // only to its file's copy, when inSite says the site holds it. The link's
  // parameter is no part of it: after a blank it would change the address
  // ("mailto:ana@example.com%20p%201").
  // shown, when given, gets LinkToHref's href, whether the site holds it or not.
  static QString PageLinkHref(const QString &link, const std::function<bool(const QString &link)> &inSite,
                              QString *shown = nullptr);

  // Model pages and their reports (kclasswebsite_modelpages.cpp,
  // websitereports.cpp). Button lines end with a line feed.
  static QString MakeBackButton(bool wrap);
  static QString MakeLevelUpButton(const QString &target);
  static QString MakeZoomInButton(const QString &target);
  static QString MakeZoomOutButton(const QString &target);
  static QString MakeReportButton(const QString &modelId, bool hasReport);
  // The hover text of a whole-object area, quotes removed and ":" as ": ";
  // still to be escaped where it is written.
  static QString MakeObjectAreaTitle(const kClassMethodology &methodology, const QVariant &description,
                                     const QVariant &objectType);
  // The zoom levels of the options, largest first.
  static QList<int> ZoomList(const kWebsiteOptions &options);
  static bool IsReportModelType(kAdoQuery &query, const QString &modelId);
  static bool ModelHasOccurrenceType(kAdoQuery &query, const QString &modelId, int occurrenceType);
  // True when the model gets a report page; horizontal then 1 or 0.
  static bool GetReportOrientation(kAdoQuery &query, const QString &modelId, int &horizontal);
  // True when the page was written; false for a model without lanes of the
  // orientation, a failed query or a file that could not be written.
  bool WriteModelReportPage(kAdoQuery &query, const QString &modelId, int horizontal, const QString &modelName,
                            const QString &path);
  QString MakeLaneActivityTable(kAdoQuery &query, const QString &modelId, int horizontal, const QString &laneName,
                                qint64 lanePosition, qint64 laneSize, bool *failed = nullptr);

  static const QString TextWritingModel, TextBack, TextLevelUp, TextReport, TextZoomIn, TextZoomOut,
      TextOpenSubLevel, TextOpenDetail, TextOpenLink, TextReportTitle, TextReportHeading, TextReportCaption,
      TextHintObject, TextPicturesMissing;
  static const QStringList TextReportHeads;

  // Tests only: a write the seam answers false for fails as a full disk
  // would (the path is the file's final place in the output).
  static void SetWriteSeam(std::function<bool(const QString &finalPath)> seam);

  // The object pages of a run (kclasswebsite_objectpages.h).
  struct ObjectPages;

  // Fixed texts.
  static const QString TextStarting, TextWritingIndex, TextFinished, TextFolderError, TextNeedJavaScript,
      TextLevelModels, TextMissingImages, TextMissingImagesSolution;

 private:
  struct Run;
  friend struct Run;

  // Run steps (kclasswebsite_folders.cpp).
  bool PrepareOutput(Run &run);
  bool CreateStage(Run &run);
  bool EnsureImageFiles(Run &run, bool buttons);
  void CopyTemplateFiles(Run &run);
  bool Commit(Run &run);
  bool FileInSite(const Run &run, const QString &folderKind, const QString &name) const;
  // Entry pages (kclasswebsite_pages.cpp).
  void WriteHomePage(Run &run);
  void WriteWelcomePage(Run &run);
  void WriteTreeExplorerPage(Run &run);
  void WriteTreeDataScript(Run &run);
  void WriteLevelsExplorerPage(Run &run);
  void WriteDotsExplorerPage(Run &run);
  QString MakeExplorerHead(kClassHTML &writer, const QString &styleName);
  QString MakeTitleAndLogo(Run &run, bool scriptTree);
  QString MakeTreeNodeScript(Run &run, int node, bool recurse);
  QString MakeDotsNodeHtml(Run &run, int node, bool recurse);
  QString MakeDotsAncestorsHtml(Run &run, int node);
  QString ModelHref(Run &run, const QString &modelId);
  // Client scripts of the script tree (kclasswebsite_scripts.cpp).
  void WriteBrowserScript(Run &run);
  void WriteEngineScript(Run &run);
  void WriteFeedbackScript(Run &run);
  // The run's plumbing (kclasswebsite.cpp).
  void ShowProgress(Run &run, const QString &message, int position);
  bool Written(Run &run, const QString &finalPath, bool ok);
  void Fail(Run &run, const QString &what);
  bool ModelVisible(const QString &modelId) const;
  QString ModelGroup(const QString &modelId) const;
  int ModelType(Run &run, const QString &modelId);
  // Keeps in the scope list the models reached from the roots through
  // models the user's views show (objects' sub-levels and allocations, and
  // the explorer's sub-levels).
  bool KeepReachable(kAdoQuery &query, const QStringList &roots);
  // The run's object list (kclasswebsite_objects.cpp).
  bool CollectObjectPages(Run &run);
  // Model pages with their pictures, maps and reports.
  void WriteModelPages(Run &run);
  // The occurrences that get areas, read once per model for all its zooms.
  struct MapOccurrence;
  bool ReadMapOccurrences(Run &run, const QString &modelId, std::vector<MapOccurrence> &rows);
  // The maps of several models in one query, by model id; false when the
  // query fails or a row's model is not one of the ids as written.
  bool ReadMapBatch(Run &run, const QStringList &modelIds, QHash<QString, std::vector<MapOccurrence>> &maps);
  // One row of a map query from column c on; false for a row without area.
  bool TakeMapRow(Run &run, kAdoQuery &q, int c, MapOccurrence &o);
  void WriteModelImageMap(kClassHTML &writer, const std::vector<MapOccurrence> &rows, int zoom);
  // 1 written, 0 no lanes of the orientation, -1 a failed query or file.
  int WriteReportPage(kAdoQuery &query, const QString &modelId, int horizontal, const QString &modelName,
                      const QString &path, QString *failure);
 public:
  struct ReportLane;

 private:
  // The run's report of a model: its type from the run's facts, the
  // orientation from its lanes, and its activities read once.
  // A report the batch read already is written from its plan.
  struct ReportActivity;
  struct ReportPlan;
  int WriteModelReport(const QString &modelId, const QString &modelName, const QString &path, QString *failure,
                       const ReportPlan *plan = nullptr);
  // The reports of several models read together, by model id; a model left
  // out (a failed query, lanes or activities the database may hold tied)
  // is read on its own.
  void ReadReportBatch(const QStringList &modelIds, QHash<QString, ReportPlan> &plans);
  bool ReadActivities(kAdoQuery &query, const QString &modelId, bool h, std::vector<ReportActivity> &activities);
  int WriteLanePage(const QString &modelId, const std::vector<ReportLane> &lanes,
                    const std::vector<ReportActivity> &activities, const QString &modelName, const QString &path,
                    QString *failure);
  int WriteLaneReport(kAdoQuery &query, const QString &modelId, int horizontal, const std::vector<ReportLane> &lanes,
                      const QString &modelName, const QString &path, QString *failure);
  QString LaneTableStart(const QString &laneName);
  QString LaneTableRow(const QString &objectId, const QString &objectName, const QString &typeName,
                       const QString &objectDescription);
  static QString LaneTableEnd();
  bool LoadModelFacts(Run &run);

  kMaintenanceSession &session_;
  kReportScopeHost &scopeHost_;
  kWebsiteExplorerHost &explorer_;
  kSupportAddressHost &support_;
  kModelPictureHost *pictures_ = nullptr;
  // Queries of our own on the session's connection, so a list stays
  // readable while others run.
  std::unique_ptr<kAdoQuery> QryExclusive, QryAux2, QryMethod;
  kClassHTML PageWriter, TreeWriter;
  kClassFormatHTML Format;

  kWebsiteOptions opt_;
  _WebsiteDir TemplateDir_, OutputDir_;
  kWebsiteTemplateCounts counts_;
  kWebsiteRunReport report_;
  QStringList modelPathIds_, scopeModelIds_;
  QSet<QString> pathSet_, scopeSet_, objectSet_;
  bool scopeLeavesGroup_ = false;
  struct Facts {
    QString group;
    int type = 0;
  };
  QHash<QString, Facts> facts_;  // models of the project, by upper-cased id
  std::vector<ListedModel> listed_;
  bool listedRead_ = false;
  const kWebsiteExplorerSnapshot *snapshot_ = nullptr;  // the run's, while it lasts
  QString LineEnd = QStringLiteral("\n");
};
