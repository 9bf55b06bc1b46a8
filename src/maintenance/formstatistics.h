#pragma once
#include <QString>
#include <array>

#include "projecttoolform.h"

class QLabel;
class kAdoQuery;

// Shows, for one project, its name, five counts (groups, models, objects
// and relationships of its repository group, object occurrences of all its
// models) and the model changed last. It only reads; everything is filled
// before the form shows, and any key closes it.
class TfrmStatistics : public kProjectToolForm {
  Q_OBJECT
 public:
  enum Row { RowGroups = 0, RowModels, RowObjects, RowOccurrences, RowRelationships, RowCount };

  explicit TfrmStatistics(kProjectToolsHost *host, QWidget *parent = nullptr);

  // Stores the three and fills every panel.
  void SetSource(kAdoQuery *query, const QString &databaseId, const QString &repositoryGroupId);
  void ApplySkinColors(const SkinDialogColors &colors);
  QString DateFormat;

  // For tests: what the panels show.
  QString NameText() const;
  QString ValueText(Row row) const;
  QString LastChangeModelText() const;
  QString LastChangeTypeText() const;
  QString LastChangeDateText() const;

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void SetTexts();
  void FillCounts();
  bool FillLastChange();

  kAdoQuery *query_ = nullptr;
  QString databaseId_, repositoryGroupId_;

  QWidget *pnlProject = nullptr;
  QLabel *pnlProjectCaption = nullptr;
  QLabel *pnlName = nullptr;
  QWidget *pnlContents = nullptr;
  QLabel *pnlContentsCaption = nullptr;
  std::array<QLabel *, RowCount> texts_{};
  std::array<QWidget *, RowCount> valuePanels_{};
  std::array<QLabel *, RowCount> values_{};
  QWidget *pnlLastChange = nullptr;
  QLabel *pnlLastChangeCaption = nullptr;
  QLabel *pnlLastChangeModel = nullptr;
  QLabel *pnlLastChangeType = nullptr;
  QLabel *pnlLastChangeDate = nullptr;
};
