#pragma once
// The link check of a publishing run: judges the links objects carry while
// their pages are written, counts the verdicts for the export dialog's
// label, copies the files of relative links into the site, and writes the
// report page "@Website_Links.html".
#include <QColor>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

#include "kclassformathtml.h"
#include "kclasshtml.h"

class kAdoQuery;
class kClassMethodology;
class QTemporaryFile;

// One verdict as the report shows it.
struct _Link_Analysis {
  QString LinkType;
  QString Details;
};

class kClassWebLink {
 public:
  enum Kind : int { KindEmail = 0, KindWeb = 1, KindRelative = 2, KindFile = 3, KindInvalid = 255 };
  // The nine verdicts, numbered as the report's legend numbers them.
  enum Verdict : int {
    VerdictEmail = 1,
    VerdictWeb = 2,
    VerdictRelativeValid = 3,
    VerdictRelativeInvalid = 4,
    VerdictFileValid = 5,
    VerdictFileLocalMaybe = 6,
    VerdictFileLocal = 7,
    VerdictFileMissing = 8,
    VerdictInvalid = 9
  };

  // Shows the label's text in its colour.
  using LabelSink = std::function<void(const QString &text, const QColor &colour)>;
  // For a relative link: the file the program opens for it (empty when the
  // link names none) and the href the site's pages give it ("Link/...",
  // "Link/a%231.pdf" for "a#1.pdf"); the copy goes where that href leads.
  using LinkMapper = std::function<QString(const QString &link)>;

  kClassWebLink();
  ~kClassWebLink();
  kClassWebLink(const kClassWebLink &) = delete;
  kClassWebLink &operator=(const kClassWebLink &) = delete;

  // The methodology names object types; the report goes to reportPath; the
  // files of relative links come from below linkSourceFolder and land below
  // dataFolder (both ending with "/").
  bool Configure(kClassMethodology *methodology, LabelSink label, const QString &reportPath,
                 const QString &styleHref, const QString &linkSourceFolder, const QString &dataFolder);
  // How relative links map to files and hrefs; unset, no relative link is
  // valid.
  void SetRelativeLinkMapping(LinkMapper source, LinkMapper href);
  // The href the site's pages give a link (empty where they show it as
  // text): a link the report judges valid leads there. Unset, the report's
  // own href, and a relative link's the mapping's.
  void SetPageHref(LinkMapper pageHref);
  bool BeginCheck(bool utf8, const QString &stylesFolderName, const QString &iconFileName);
  // The object's three links from its dbObject row.
  void CheckObjectLinks(const kAdoQuery &row);
  void CheckObjectLinks(const QString &objectId, const QVariant &name, const QVariant &objectType,
                        const QVariant &link1, const QVariant &link2, const QVariant &link3);
  // True when the page was written whole (or nothing needed writing
  // because Configure was not called).
  bool WriteReportPage();

  // Pieces, public for tests.
  bool SetReportTexts();
  static QString MakeLinkHref(const QString &link, int *kind = nullptr);
  QString MakeLinkAnchor(const QString &link, int &kind) const;
  static int ClassifyFileLink(const QString &link);
  // True when the relative link's file is now in the site: copied by this
  // check, once per run. A link refused once stays refused for the run.
  bool CopyRelativeLinkFile(const QString &link);
  void CheckLink(const QString &objectName, const QString &objectTypeName, const QString &link);
  QString MakeDetailsRow(const QString &status, const QString &linkType, const QString &details,
                         const QString &objectName, const QString &objectTypeName, const QString &anchor,
                         bool red) const;
  void ShowLinkCount();
  QString MakeSummaryTable() const;
  QString MakeDetailsTable() const;
  QString MakeReportBody() const;
  QString ReportBodyStart() const;
  QString DetailsTableStart() const;
  QString DetailsTableEnd() const;
  bool HasDetailsTable() const;

  static _Link_Analysis Analysis(int verdict);
  static QString Status(int verdict);
  static bool IsRed(int verdict);

  int ApprovedCount() const { return approved_; }
  int WarningCount() const { return warnings_; }
  int NotApprovedCount() const { return notApproved_; }
  // The detail rows written so far, in order (read back from their spool).
  QString DetailsRows() const;
  // Paths of the files copied by this check (below the data folder).
  const QSet<QString> &CopiedFiles() const { return copied_; }

  static const QString TextTitle, TextLabelStart;
  // Tests only: called with the source path just before a copy opens it.
  static void SetCopySeamForTests(std::function<void(const QString &source)> seam);

 private:
  kClassMethodology *methodology_ = nullptr;
  LabelSink label_;
  LinkMapper source_, href_, pageHref_;
  kClassHTML writer_;
  kClassFormatHTML format_;
  QString reportPath_, styleHref_, linkSource_, dataFolder_;
  QString stylesFolder_, iconFile_;
  bool utf8_ = false;
  bool configured_ = false;
  // Detail rows wait in a temporary file, so the report's memory does not
  // grow with the links; in details_ only when no such file can be made.
  std::unique_ptr<QTemporaryFile> spool_;
  QString details_;
  bool hasDetails_ = false;
  void AddDetailsRow(const QString &row);
  // The rows in pieces of whole lines, in order; false when a piece failed.
  bool ForEachDetailsPiece(const std::function<bool(const QString &)> &piece) const;
  QString lineEnd_ = QStringLiteral("\n");
  QString objectId_;
  int approved_ = 0, warnings_ = 0, notApproved_ = 0;
  QSet<QString> copied_;
  QSet<QString> refused_;  // trimmed links whose file could not be copied
  bool CopyRelativeFile(const QString &trimmedLink);
  // Fixed texts (SetReportTexts).
  QString summaryCaption_, detailsCaption_, statusOk_, statusCheck_, statusNot_, objectTitle_;
  std::array<QString, 2> summaryHeads_;
  std::array<QString, 3> summaryRows_;
  std::array<QString, 6> detailsHeads_;
};
