#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

#include "projecttoolform.h"

class QProgressBar;
class QTimer;
class kAdoQuery;

// Repairs the repository around one project: models left in a repository
// group are rescued into the "_Recovered" group of the project that owns
// most of their objects; connector ends are set to the objects their drawn
// occurrences join; then connectors and objects without any occurrence are
// deleted. The whole run is one transaction: a failure leaves every row as
// it was and the form says so in place of the counts. It starts by itself
// when shown and closes only with OK once it has ended.
class TfrmReorganize : public kProjectToolForm {
  Q_OBJECT
 public:
  explicit TfrmReorganize(kProjectToolsHost *host, QWidget *parent = nullptr);

  // main: the selections; aux: counts, lookups and writes. Both on the
  // repository connection; not owned.
  void SetSource(kAdoQuery *mainQuery, kAdoQuery *auxQuery, const QString &databaseId,
                 const QString &repositoryGroupId);
  void ApplySkinColors(const SkinDialogColors &colors);
  // The question the caller asks before showing the form.
  QString ConfirmText;

  // The three steps, as the timer's tick runs them.
  void Execute();
  bool Succeeded() const { return succeeded_; }
  // Why the last run failed; empty after a success.
  const QString &FailureText() const { return failure_; }

  // For tests: counters, bars and the result line.
  QString ConnectorsDeletedText() const;
  QString ConnectorsTotalText() const;
  QString ObjectsDeletedText() const;
  QString ObjectsTotalText() const;
  QString MessageText() const;
  const QProgressBar *ConnectorBar() const { return barCxn; }
  const QProgressBar *ObjectBar() const { return barObj; }
  int ConnectorTotal() const { return connectorTotal_; }
  int ObjectTotal() const { return objectTotal_; }
  int ModelsRecovered() const { return modelsRecovered_; }
  // Ids per delete statement.
  static constexpr int kBatch = 200;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  struct Failure {
    QString text;
  };

  void SetTexts();
  void FormActivate();
  void tmrExecutionTimer();
  QString CountProjectRows(const QString &table);
  QString CountProjectConnectors() { return CountProjectRows(QStringLiteral("dbConnector")); }
  QString CountProjectObjects() { return CountProjectRows(QStringLiteral("dbObject")); }
  void RunSteps();
  void RecoverRepositoryModels();
  bool FindModelProject(const QString &modelId, QString &databaseId);
  bool GetRecoveredGroup(const QString &databaseId, QString &groupId);
  void RepairConnectorEnds();
  void DeleteOrphans();
  // Those of the objects a connector of theirs still joins two existing occurrences.
  QSet<QString> StillDrawn(const QStringList &objectIds);
  int DeleteConnectorsIfUnused(const QStringList &connectorIds);
  int DeleteObjectsIfUnused(const QStringList &objectIds);
  bool MayChange(const QString &databaseId);

  // Statements that must work, or the run is rolled back.
  void Open(kAdoQuery &query, const QString &sql, const QVariantList &values);
  int Exec(kAdoQuery &query, const QString &sql, const QVariantList &values);
  QStringList Column(kAdoQuery &query, const QString &sql, const QVariantList &values, int column = 0);
  void ShowFailure();

  kAdoQuery *main_ = nullptr;
  kAdoQuery *aux_ = nullptr;
  QString databaseId_, repositoryGroupId_;
  int connectorTotal_ = 0;
  int objectTotal_ = 0;
  int modelsRecovered_ = 0;
  bool succeeded_ = false;
  QString failure_;

  QWidget *pnlConnectors = nullptr;
  QLabel *pnlConnectorsCaption = nullptr;
  QLabel *pnlCxn_QuantDeleted = nullptr;
  QLabel *pnlCxn_QuantAux = nullptr;
  QLabel *pnlCxn_QuantTotal = nullptr;
  QWidget *pnlCxn_Progress = nullptr;
  QProgressBar *barCxn = nullptr;
  QWidget *pnlObjects = nullptr;
  QLabel *pnlObjectsCaption = nullptr;
  QLabel *pnlObj_QuantDeleted = nullptr;
  QLabel *pnlObj_QuantAux = nullptr;
  QLabel *pnlObj_QuantTotal = nullptr;
  QWidget *pnlObj_Progress = nullptr;
  QProgressBar *barObj = nullptr;
};
