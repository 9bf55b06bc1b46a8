#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class comTObj;
class kAdoQuery;
class kModelWindowAccess;
class kVaskToolsHost;

// Progress of a repository-wide pass: row n (from 1) of total.
using kVaskProgress = std::function<void(int n, int total)>;

// What one "ensure only one occurrence" pass did.
struct kVaskEnsureResult {
  bool Ok = false;
  int Duplicated = 0;   // objects with more than one occurrence
  int Occurrences = 0;  // occurrences moved to objects of their own
  int Origins = 0;      // connector occurrences starting at them
  int Destinies = 0;    // and ending at them
};

// The internal maintenance tools of the "Vask" menu and the developer
// buttons: type conversions, flow layouts, object and model repairs and
// repository-wide repairs. Every handler asks the host whether the user is
// an administrator first and does nothing otherwise. Repository-wide
// actions ask before they run, run as one transaction and are logged.
class kVaskTools {
 public:
  explicit kVaskTools(kVaskToolsHost &host) : host_(host) {}

  // ---- Type conversions.
  bool ConvertCurrentModelType(std::uint8_t modelType);
  bool ConvertSelectedObjectsType(std::uint8_t objectType, std::uint8_t occurrenceType);
  void xxx1Click();

  // ---- Flow layouts of the open model.
  void RunFlowCommand(const QString &actionName);
  void VaskTransposeFlowClick();
  void mnuVaskMigrationDovraFormatAClick() { DovraFormat(true); }
  void mnuVaskMigrationDovraFormatBClick() { DovraFormat(false); }

  // ---- Selected objects.
  void mnuVaskObjConsolidateNamesClick();
  int ConsolidateSimilarNames(const comTObj &object);
  void mnuVaskObjMoveIdentiferClick();
  void mnuVaskObjMoveAssignmentsClick();
  void mnuVaskObjMoveFadsClick();
  void mnuVaskObjNormalizeFADsClick();

  // ---- The current model's links.
  void mnuVaskModelFindParentObjectClick();
  bool FindParentObjectOfModel(kAdoQuery &query, const QString &modelId, bool open);
  void mnuVaskModelCreateParentObjectClick();
  bool CreateParentObjectForModel(kAdoQuery &query, const QString &modelId, const QString &groupId);
  void mnuVaskModelUpdateChildLevelsClick();
  // Rewrites the levels below the model at every depth, in one
  // transaction; the number of models rewritten, -1 when it failed.
  static int UpdateChildLevels(kAdoQuery &query, const QString &modelId, int level);

  // ---- Database direct actions.
  void mnuVaskDatabaseFindObjOccClick();
  void mnuVaskDatabaseFindCxnOccClick();
  bool OpenObjectOccurrenceById(kAdoQuery &query, const QString &objectId);
  bool OpenConnectorOccurrenceById(kAdoQuery &query, const QString &connectorId);
  void mnuVaskDatabaseConsolidateObjTypeClick();
  int ConsolidateObjectsOfType(std::uint8_t objectType);
  void mnuVaskDatabaseApplyDefaultSizeColorClick();
  void mnuVaskDatabaseSuggestNamePositionClick();
  void mnuVaskDatabaseSuggestDockpointsClick();
  void mnuVaskDatabaseEnsureOccGatewayClick();
  void mnuVaskDatabaseEnsureCxnGatewayClick();
  void mnuVaskDatabaseEnsureOccEventClick();

  // The repository-wide passes themselves, each one transaction: rows
  // written, -1 when it failed (nothing written then).
  static int ApplyDefaultSizeAndColor(kAdoQuery &query, const kVaskProgress &progress = {});
  static int SuggestNamePositions(kAdoQuery &query);
  static int SuggestDockPoints(kAdoQuery &query, const kVaskProgress &progress = {});
  // The middle dock of a dock's side; other docks unchanged.
  static int MiddleDock(int dock);
  // Name position from the used sides: top, bottom, right, left; top when
  // every side is used.
  static int FreeNamePosition(bool top, bool bottom, bool left, bool right);
  // Object types lowest to highest. Every occurrence of a type's object
  // that occurs more than once gets a copy of the object (every column but the id; a gateway's copy has its own
  // creation id, an event's keeps the source's); the source definition
  // stays. The user and machine are not used: the copy keeps the source's
  // stamps.
  static kVaskEnsureResult EnsureOneOccurrence(kAdoQuery &query, int lowestType, int highestType,
                                               bool keepCreationGuid, const QString &user, const QString &machine);
  // Connector occurrences at gateway occurrences whose definition does not
  // end at that occurrence's object, at the origin and at the destiny.
  static bool CountGatewayConnectorProblems(kAdoQuery &query, int &origin, int &destiny);

  // ---- Migrations and delivery.
  void mnuVaskMigrationUlmerCountStatusClick();
  void mnuVaskMigrationUlmerAdjustBpmnClick();
  void mnuDeliveryVisitAllModelsClick();

  // ---- Methodology and developer buttons.
  void btnMethod_InsertClick();
  void btnMethod_HideClick() { SetVerticalLane(false); }
  void btnMethod_ShowClick() { SetVerticalLane(true); }
  static bool InsertBpmnModelObjectRule(kAdoQuery &query, std::uint8_t objectType, std::uint8_t occurrenceType,
                                        bool toolbar, int listPosition);
  // 1 changed, 0 no rule to change ("Please insert data ..."), -1 failed.
  static int SetBpmnModelObjectToolbar(kAdoQuery &query, std::uint8_t objectType, std::uint8_t occurrenceType,
                                       bool toolbar);
  void btnDebug01Click();
  void btnDev1Click();
  void btnDev2Click();
  void btnDev3Click();
  bool LinkModelToPlaceholderObject(kAdoQuery &query, const QString &modelId, const QString &modelName);

 private:
  bool Allowed();
  // The open model, or the message and null.
  kModelWindowAccess *ModelOrMessage();
  // The open model when the user may change it (message when none).
  kModelWindowAccess *EditableModel();
  // Asks about a repository-wide action naming its scope; false when No.
  bool Confirm(const QString &question);
  void DovraFormat(bool centreRows);
  void MoveModels(bool alloc);
  void SetVerticalLane(bool show);
  void RunEnsure(int lowest, int highest, bool events);
  // Ends a repository-wide action: the action log on success, the failure
  // told otherwise.
  void Finish(const QString &caption, bool ok, int rows);
  // Asks for an element id of the given letter and opens the model at its first occurrence.
  void FindOccurrenceById(const QString &prompt, QChar letter, const char *invalid,
                          bool (kVaskTools::*open)(kAdoQuery &, const QString &));
  bool OpenFirstOccurrence(kAdoQuery &query, const QString &sql, const QString &id, const char *missing);
  // A repository-wide pass, asked first, that counts its rows on the status line.
  void RunCountedPass(const QString &question, const QString &counted, const QString &caption,
                      int (*pass)(kAdoQuery &, const kVaskProgress &));

  kVaskToolsHost &host_;
};

// Texts of the tools that more than one place shows.
inline constexpr const char *kVaskOpenModelText = "Abra um modelo antes de executar esta rotina";
inline constexpr const char *kVaskNotConfirmedText = "Ação não confirmada";
