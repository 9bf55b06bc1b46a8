/*
 * Stands in for the window when template commands run in a test: questions are answered from
 * public fields that a test can set beforehand, and requests are written to public lists and a
 * counter that it can read afterwards. Only the lane command does real work, on the window and
 * undo stack handed in. The free function prepares the other half: it writes object types, object
 * rules and connector rules through a query, then has a methodology load them back, so the tables
 * must exist before it is called.
 */
#pragma once
// The main window's side of the template commands, as tests see it: fixed
// options and defaults, the real lane command, and a log of the calls.
#include <QStringList>

#include "kclasssmartmodel.h"
#include "kclassundostack.h"
#include "ktemplatehost.h"
#include "testmodelwindow.h"

class TestTemplateHost : public kTemplateHost {
 public:
  // Both are kept as references and not owned, so the window and the undo stack must outlive the
  // host.
  TestTemplateHost(TestModelWindow &window, kClassUndoStack &undo) : window_(window), undo_(undo) {}

  kClassMethodology &Methodology() override { return window_.methodology; }
  int SpacingLevel() const override { return spacingLevel; }
  void MoveNameAwayFromConnectors(comTObj &object, bool keep) override
  {
    // Moves nothing: the log gets the occurrence id, with a suffix when keep is set, so id "A"
    // gives "A keep" or plain "A".
    namesMoved.append(object.cObjectOccID + (keep ? QStringLiteral(" keep") : QString()));
  }
  void UpdateActionStates() override { ++actionUpdates; }
  bool LaneCommandEnabled(bool vertical) const override { return HasLanesOfOneOrientation(window_, vertical); }
  void RunLaneCommand(bool vertical) override
  {
    // Logged before the run, so the entry is there whatever the arrangement then does to the
    // window.
    laneRuns.append(vertical);
    RunLaneArrangement(undo_, smart, window_, vertical);
  }
  // The argument is ignored: the field is the answer for whatever type the caller passes.
  std::uint8_t DefaultActivityType(std::uint8_t) const override { return activityType; }
  std::uint8_t DefaultProcessType(std::uint8_t) const override { return processType; }
  std::uint8_t DefaultTaskType() const override { return taskType; }
  bool UseTemplates() const override { return useTemplates; }
  QString UserName() const override { return QStringLiteral("tester"); }
  QString MachineName() const override { return QStringLiteral("bench-01"); }
  void ShowStatus(const QString &text) override { statuses.append(text); }
  QString ExplorerGroupId() const override { return explorerGroup; }
  void AddSubLevelNode(const QString &modelId, const QString &name, std::uint8_t modelType) override
  {
    // One line per node, with the type as a number: "M1", "Vendas" and 20 give "M1 Vendas 20".
    nodes.append(QStringLiteral("%1 %2 %3").arg(modelId, name).arg(modelType));
  }
  QString ProjectId() const override { return projectId; }
  bool Editable() const override { return editable; }

  int spacingLevel = 3;
  // 11 and 10 are among the types FillTemplateMethodology inserts; the 190 of taskType is not.
  std::uint8_t activityType = 11;
  std::uint8_t processType = 10;
  std::uint8_t taskType = 190;
  bool useTemplates = false;
  bool editable = true;
  QString explorerGroup;
  QString projectId;
  QStringList namesMoved;
  QStringList statuses;
  QStringList nodes;
  QList<bool> laneRuns;
  int actionUpdates = 0;
  // One instance serves every lane run of this host, so whatever state it holds carries over
  // between runs.
  kClassSmartModel smart;

 private:
  TestModelWindow &window_;
  kClassUndoStack &undo_;
};

// A small methodology: types with their sizes and the rules the template
// and sub-level tests use (EPC model type 20).
inline bool FillTemplateMethodology(kAdoQuery &query, kClassMethodology &m)
{
  // name is UTF-8 and goes through fromUtf8 below, which keeps the accents intact.
  struct Type {
    int code;
    const char *name;
    int w, h;
    int unique;
  };
  const Type types[] = {{5, "Início", 128, 80, 0},      {10, "Processo", 128, 80, 0},
                        {11, "Atividade", 160, 80, 0},  {13, "Evento", 128, 48, 0},
                        {15, "Decisão", 64, 64, 0},     {20, "Unidade\r\norganizacional", 144, 64, 1},
                        {21, "Cargo", 128, 64, 1},      {22, "Pessoa", 96, 64, 1},
                        {30, "Sistema", 96, 64, 1},     {31, "Módulo", 96, 48, 1},
                        {80, "Texto", 128, 32, 0},      {82, "Título", 320, 48, 0},
                        {90, "E", 48, 48, 0},           {92, "OU exclusivo", 48, 48, 0},
                        {145, "Pool", 1024, 256, 0}};
  // Once an insert fails, the && chain skips all the later ones, and the function returns false.
  bool ok = true;
  // Runs on through both tables: the 15 types take 1 to 15 and the first model rule starts at 16.
  int position = 0;
  for (const Type &t : types)
    ok = ok && SqlInsertRow(query, QStringLiteral("dbObjectType"),
                            {{QStringLiteral("ObjectType"), t.code},
                             {QStringLiteral("Description"), QString::fromUtf8(t.name)},
                             {QStringLiteral("SizeX"), t.w},
                             {QStringLiteral("SizeY"), t.h},
                             {QStringLiteral("NameUniqueness"), t.unique},
                             {QStringLiteral("DimensionType"), 1},
                             {QStringLiteral("ListPosition"), ++position}}) == 1;
  // Model type, object type, occurrence type, detail sub-level with occurrence, allocation sub-level.
  struct Rule {
    int model, object, occ, sub1, with1, sub2;
  };
  // The first rule gives object type 11 a sub-level of type 20 with occurrence and a second of
  // type 21; types 5, 22, 80 and 82 exist but have no rule here.
  const Rule rules[] = {{20, 11, 11, 20, 1, 21}, {20, 13, 13, 0, 0, 0}, {20, 15, 15, 0, 0, 0},
                        {20, 20, 20, 0, 0, 0},   {20, 21, 21, 0, 0, 0}, {20, 30, 30, 0, 0, 0},
                        {20, 31, 31, 0, 0, 0},   {20, 90, 90, 0, 0, 0}, {20, 92, 92, 0, 0, 0},
                        {20, 10, 10, 20, 0, 0},  {20, 145, 145, 0, 0, 0}};
  for (const Rule &r : rules) {
    SqlColumnValues row{{QStringLiteral("ModelType"), r.model},     {QStringLiteral("ListPosition"), ++position},
                        {QStringLiteral("ObjectType"), r.object},   {QStringLiteral("ObjOccType"), r.occ},
                        {QStringLiteral("AvailableOnToolbar"), 1},  {QStringLiteral("CanCreateObjectDef"), 1}};
    // Zero means no sub-level: the columns are left out of the row rather than written as 0.
    if (r.sub1) {
      row.append({QStringLiteral("SubLevelType1"), r.sub1});
      row.append({QStringLiteral("SublevelWithOcc1"), r.with1});
    }
    if (r.sub2) {
      row.append({QStringLiteral("SubLevelType2"), r.sub2});
      row.append({QStringLiteral("SublevelWithOcc2"), 0});
    }
    ok = ok && SqlInsertRow(query, QStringLiteral("dbModelObject"), row) == 1;
  }
  // Connector rules: origin, destiny, connector type. The organisation
  // reaches the activity only in that direction.
  const int connectors[][3] = {{11, 11, 50}, {90, 11, 51}, {15, 11, 52}, {92, 13, 53}, {13, 11, 54},
                               {10, 10, 55}, {20, 11, 60}, {11, 30, 70}, {11, 31, 71}, {21, 11, 61},
                               {20, 20, 62}, {20, 21, 63}};
  int combo = 0;
  for (const auto &c : connectors)
    ok = ok && SqlInsertRow(query, QStringLiteral("dbModelConnector"),
                            {{QStringLiteral("ModelType"), 20},
                             {QStringLiteral("ObjectTypeOrigin"), c[0]},
                             {QStringLiteral("ObjectTypeDestiny"), c[1]},
                             {QStringLiteral("ConnectorType"), c[2]},
                             {QStringLiteral("ComboPosition"), ++combo}}) == 1;
  // Loading comes last because it reads the rows just written; after a failed insert nothing is
  // loaded, and a load that yields no entries also counts as failure.
  return ok && m.LoadObjectTypes(query) > 0 && m.LoadModelObjectRules(query) > 0 &&
         m.LoadModelConnectorRules(query) > 0;
}
