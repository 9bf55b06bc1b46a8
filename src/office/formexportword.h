#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>

#include "formexportframe.h"

class QCheckBox;
class QComboBox;
class QProgressBar;
class kClassMSWord;
class kClassMethodology;
class kMaintenanceSession;
class kModelPictureHost;

// The Word process document of a scope: cover, contents placeholder,
// introduction, a picture and an object description per model, the team's
// conclusion tables and the appendix, written through kClassMSWord.
class TfrmExportWord : public TfrmExportFrame {
  Q_OBJECT
 public:
  static constexpr int kSortCriteria = 17;
  static constexpr int kPropertyCount = 106;
  static constexpr int kFixedCaptions = 46;

  TfrmExportWord(kMaintenanceSession &session, kReportScopeHost *scopeHost, kModelPictureHost &pictures,
                 kOfficeWindowHost *window, QWidget *parent = nullptr);
  ~TfrmExportWord() override;

  static kExportDialogKind WordKind();

  bool FillSortOrders();
  void ShowSectionProgress(bool show);
  // Maximum -1 keeps the bar's maximum; 0 hides the bar and does nothing else.
  void SetSectionProgress(QProgressBar *bar, int position, int maximum);

  // The model list: its SQL with one placeholder per bound id, in order.
  bool BuildModelQuery(QString &sql, QVariantList &binds);
  // The description lines of the object row the query stands on.
  QString FormatObjectProperties(const kAdoQuery &query);
  // One "caption: value" line; empty for an empty value or "0". Only the
  // first property (the description) keeps its line breaks.
  static QString FormatPropertyLine(const QString &value, const QString &caption, bool first);
  QString GetPropertyCaption(int index) const;
  // The object query of one model (its id bound).
  QString ObjectQuerySql() const;
  static const QStringList &PropertyColumns();

  // The run; true when the document was saved under the target file.
  bool CreateDocument();

  QCheckBox *ckbFrontpage = nullptr, *ckbIndex = nullptr, *ckbIntroduction = nullptr, *ckbModels = nullptr,
            *ckbModelHeader = nullptr, *ckbDescription = nullptr, *ckbConclusions = nullptr, *ckbAppendix = nullptr;
  QComboBox *cboSortOrder = nullptr, *cboOrientation = nullptr;
  QProgressBar *barFrontpage = nullptr, *barIndex = nullptr, *barIntroduction = nullptr, *barDiagrams = nullptr,
               *barActivities = nullptr, *barConclusions = nullptr, *barAppendix = nullptr;
  QFrame *pnlPanel_32 = nullptr;

  // The private folder the last run's pictures went through (removed when
  // the run ended).
  QString LastPictureFolder() const { return lastPictureFolder_; }

 protected:
  bool Generate() override { return CreateDocument(); }
  void RunBegins() override {}
  void RunEnds() override { ShowSectionProgress(false); }
  void ViewCreatedFile() override;
  void PaintInnerPanels(const QColor &color) override;

 private:
  void BuildOptions();
  // The object description of one model; false (the box text in why) when
  // its query failed.
  bool WriteObjectDescription(kClassMSWord &word, const QString &modelId, const QString &modelName, QString &why);
  bool SaveDocument(kClassMSWord &word);
  QString DatabaseError(const kAdoQuery &query) const;

  kMaintenanceSession &session_;
  kModelPictureHost &pictures_;
  const kClassMethodology *methodology_ = nullptr;
  QString sortKey_[3][kSortCriteria];
  std::uint8_t objectType_ = 0;
  QString lastPictureFolder_;
};
