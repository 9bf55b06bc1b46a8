// The main window's action states: (context, rights) -> enabled actions.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "actionstates.h"
#include "kclassprofilerights.h"

namespace {

// Works on its own copy, so the shared lists keep their order. Duplicates stay in: an action named
// in two of the lists added up for a case would fail the comparison, because the computed states
// hold each name once.
QStringList Sorted(QStringList list)
{
  list.sort();
  return list;
}

// Enabled for a signed-in user whatever the context and the rights.
const QStringList kAlways{
    "actSupportReleaseNotes", "actExplorerWidthIncrease", "actExplorerWidthDecrease", "actExportAris_OLD",
    "actOptionsAdherence", "actFileExit", "actSpacing_Image", "actSpacing_Submenu", "actSpacing_One",
    "actSpacing_Two", "actSpacing_Three", "actSpacing_Four", "actSpacing_Five", "actFileRefresh",
    "actViewPageBreaks", "actViewFreezedLanes", "actOptionsFTE", "actImportAris", "actSupportHelpAbout",
    "actSupportHelpIndex", "actSupportTraining", "actSupportFeedback", "actSupportSupport",
    "actOptionsSuggestCxn", "actOptionsSnapConnect", "actOptionsSnapChange", "actOptionsUseTemplates",
    "actOptionsSnapTiny", "actOptionsSnapSmall", "actOptionsSnapAverage", "actOptionsSnapLarge",
    "actOptionsSnapBig", "actMergeOptionOccurrence", "actMergeOptionRename"};
// All that nobody signed in may run, whatever the context and the rights.
const QStringList kWithoutUser{"actFileExit",         "actSupportReleaseNotes", "actSupportHelpAbout",
                               "actSupportHelpIndex", "actSupportTraining",     "actSupportFeedback",
                               "actSupportSupport"};
// Added by every right when signed in, whatever the context.
const QStringList kMasterAnywhere{"actProjectCreate_Empty", "actProjectCreate_Dimensions", "actProjectCreate_Groups",
                                  "actBackupRestore", "actImportProjExcel", "actSecurityProfiles", "actSecurityUsers",
                                  "actSecurityViews", "actPasswordChange", "actMzorvMethodology"};
// Code 21 with the rights of the master profile.
const QStringList kNodeCommands{"actProjectRename", "actGroupRename", "actExplorerDelete", "actGroupDelete",
                                "actEditFind", "actReportProcess", "actReportFad", "actReportRaci",
                                "actExportWebsite", "actExportPowerpoint", "actExportWord", "actExportAris",
                                "actExportVisio"};
// Shared by the two cases that open an editable model with every right, objects and a selection.
// The window with its title only can't use it and spells out a shorter list.
const QStringList kModelOpen{"actBackupCreate", "actExplorerShowHide", "actModelOneRename", "actModelOneDelete",
                             "actExplorerLevelUp", "actModelDeleteSublevel", "actModelClose", "actMzorvUnlockModel",
                             "actFormatCopy_Standard", "actImportExcel", "actImportVisio", "actEditClear",
                             "actViewZoomCombo", "actViewZoomOut", "actViewZoomReset", "actViewZoomIn",
                             "actReportSemantic", "actExportPrinter", "actExportClipboard", "actExportImage",
                             "actAdjustObjectOverlap", "actEditCopy", "actFormatPaste_All", "actFormatPaste_Size",
                             "actFormatPaste_Color", "actFormatPaste_Border", "actFormatPaste_Font",
                             "actInsertSpaceHorizontal", "actInsertSpaceVertical", "actEditSelectInvert",
                             "actEditSelectNone"};

// One row of the table. setUp changes a fresh context and fresh rights, so it names only what
// differs from their defaults; expected is the complete set of enabled actions, not just the ones
// of interest.
struct Case {
  const char *name;
  std::function<void(kActionContext &, kClassProfileRights &)> setUp;
  QStringList expected;
};

// Lets a case add its own names to the shared lists. The right side must be written out as an
// initializer_list, since C++ takes no bare braces as an operand. The left list comes by value, so
// kAlways and the others stay unchanged.
QStringList operator+(QStringList a, const std::initializer_list<const char *> &b)
{
  for (const char *s : b)
    a.append(QLatin1String(s));
  return a;
}

// Compares whole sets, so an action enabled by mistake fails a case just as a missing one does.
TEST(ActionStates, EveryActionFollowsItsCodeAndTheRights)
{
  // The mayEdit flags are context fields of their own beside the rights, so granting every right
  // is paired with setting all three. No tree is set, which lets this set-up serve directly as the
  // empty tree case.
  auto master = [](kActionContext &c, kClassProfileRights &r) {
    c.signedIn = true;
    r.GrantAll();
    c.mayEditProject = c.mayEditGroup = c.mayEditModel = true;
  };
  auto projectNode = [&](kActionContext &c, kClassProfileRights &r) {
    master(c, r);
    c.treeNotEmpty = true;
    c.level = 0;
    // Level and code are separate inputs. The cases pair level 0 with -2, level 1 with -1, level 2
    // with 1 and level 5 with 4.
    c.levelCode = -2;
    c.loadedProjects = 1;
    c.nodeHasChildren = true;
  };
  // Leaves out signedIn, the rights and editable, so that the signed-out, editable and read-only
  // cases can share one model and differ only in those.
  auto bpmnModel = [](kActionContext &c) {
    c.treeNotEmpty = true;
    c.level = 2;
    c.levelCode = 1;
    c.loadedProjects = 1;
    c.modelOpen = true;
    c.modelType = 150;
    c.objects = 3;
    // Two selected objects go with the align and spacing tools in the editable case; the EPC case
    // selects one and expects none of them.
    c.selectedObjects = 2;
    c.connectors = 2;
    c.horzLanes = true;
    c.undoCount = 2;
    c.canUndo = true;
    c.hasCopy = true;
    c.copyModelType = 20;
    c.canPasteInto = true;
    c.copyFromSameProject = true;
    // Asks the real function instead of writing true, so actEditPasteConvert in the editable case
    // also rests on 20 to 150 being a convertible pair.
    c.flowConversionPair = IsFlowConversionPair(20, 150);
    c.historyCount = 3;
    // Index 1 of three entries leaves room both ways, so the previous and next level commands are
    // both expected.
    c.historyIndex = 1;
  };

  const QList<Case> cases = {
      {"signed out", [](kActionContext &, kClassProfileRights &) {}, kWithoutUser},
      {"signed out, every right, an editable model with a selection",
       [&](kActionContext &c, kClassProfileRights &r) {
         // Grants the rights by hand because master would also sign the user in. Everything but
         // signedIn favours the commands here, and still only the signed-out list may remain.
         r.GrantAll();
         c.mayEditProject = c.mayEditGroup = c.mayEditModel = true;
         bpmnModel(c);
         c.editable = true;
       },
       kWithoutUser},
      {"signed in without rights", [](kActionContext &c, kClassProfileRights &) { c.signedIn = true; },
       kAlways + std::initializer_list<const char *>{"actPasswordChange"}},
      {"security rights 01 and 39",
       [](kActionContext &c, kClassProfileRights &r) {
         c.signedIn = true;
         // The two rights are granted together, so this case shows what they add as a pair:
         // profiles and views, but not actSecurityUsers.
         r.Right01 = r.Right39 = true;
       },
       kAlways + std::initializer_list<const char *>{"actPasswordChange", "actSecurityProfiles", "actSecurityViews"}},
      {"empty tree, master", master, kAlways + kMasterAnywhere},
      {"project node", projectNode,
       kAlways + kMasterAnywhere + kNodeCommands +
           std::initializer_list<const char *>{"actBackupCreate", "actGroupCreate", "actProjectDelete",
                                               "actProjectStatistics", "actProjectReorganize", "actProjectDefrag",
                                               "actExplorerLevelDown"}},
      {"project node, nothing loaded",
       [&](kActionContext &c, kClassProfileRights &r) {
         projectNode(c, r);
         // Must follow projectNode, which sets the count to 1. With 0 the eight find, report and
         // export commands of kNodeCommands drop out; rename, delete and actExportAris stay.
         c.loadedProjects = 0;
       },
       kAlways + kMasterAnywhere +
           std::initializer_list<const char *>{"actProjectRename", "actGroupRename", "actExplorerDelete",
                                               "actGroupDelete", "actExportAris", "actBackupCreate", "actGroupCreate",
                                               "actProjectDelete", "actProjectStatistics", "actProjectReorganize",
                                               "actProjectDefrag", "actExplorerLevelDown"}},
      {"group node, group view",
       [](kActionContext &c, kClassProfileRights &r) {
         c.signedIn = true;
         // A partial set of rights, with mayEditProject left unset: actGroupRename is expected
         // without actProjectRename. This is also the one case that expects actModelOneCreate.
         for (int n : {3, 5, 6, 7, 8, 9, 10, 11, 12, 16, 41})
           r.SetRight(n, true);
         c.mayEditGroup = c.mayEditModel = true;
         c.treeNotEmpty = true;
         c.level = 1;
         c.levelCode = -1;
         c.loadedProjects = 1;
       },
       kAlways + std::initializer_list<const char *>{"actProjectCreate_Empty", "actProjectCreate_Dimensions",
                                                     "actProjectCreate_Groups", "actPasswordChange", "actGroupRename",
                                                     "actExplorerDelete", "actGroupDelete", "actEditFind",
                                                     "actReportProcess", "actExportAris", "actModelOneRename",
                                                     "actExplorerLevelUp", "actModelOneCreate"}},
      {"editable BPMN model with a selection and a copy",
       [&](kActionContext &c, kClassProfileRights &r) {
         master(c, r);
         bpmnModel(c);
         c.editable = true;
         // The only case with a modified model, and so the only one that expects actModelSave.
         c.modified = true;
       },
       kAlways + kMasterAnywhere + kNodeCommands + kModelOpen +
           std::initializer_list<const char *>{
               "actModelSave", "actImportXPDL", "actImportBPMN", "actExportXpdl", "actEditUndo", "actObjConsolidate",
               "actToolsSpaceHorizontally", "actToolsSpaceVertically", "actToolsAlignLeft", "actToolsAlignCenter",
               "actToolsAlignRight", "actToolsAlignTop", "actToolsAlignMiddle", "actToolsAlignBottom",
               "actEditSelectAll", "actEditSelectAllObj", "actEditSelectAllCxn", "actPaste_Image", "actPaste_Submenu",
               "actEditPasteStructure", "actEditPasteDefinition", "actEditPasteVask", "actEditPasteOccurrence",
               "actEditPasteConvert", "actFormatHorzLanes", "actExplorerLevelPrevious", "actExplorerLevelNext",
               "actExportCustomWord_Marivel"}},
      {"read-only BPMN model, viewer rights",
       [&](kActionContext &c, kClassProfileRights &r) {
         c.signedIn = true;
         // Neither editable nor a mayEdit flag is set, while the undo steps and the copy from
         // bpmnModel remain. Undo, paste and actEditCopy must stay off all the same; viewing,
         // printing and exporting as an image stay on.
         for (int n : {14, 15, 34, 36})
           r.SetRight(n, true);
         bpmnModel(c);
       },
       kAlways + std::initializer_list<const char *>{
                     "actPasswordChange", "actExplorerShowHide", "actEditFind", "actExportAris", "actExplorerLevelUp",
                     "actModelClose", "actFormatCopy_Standard", "actViewZoomCombo", "actViewZoomOut",
                     "actViewZoomReset", "actViewZoomIn", "actReportSemantic", "actExportPrinter",
                     "actExportClipboard", "actExportImage", "actExplorerLevelPrevious", "actExplorerLevelNext"}},
      {"EPC sub-level of level 5, one object of type 70",
       [&](kActionContext &c, kClassProfileRights &r) {
         master(c, r);
         c.treeNotEmpty = true;
         c.level = 5;
         c.levelCode = 4;
         c.loadedProjects = 1;
         c.modelOpen = true;
         c.modelType = 20;
         c.editable = true;
         c.objects = 1;
         c.selectedObjects = 1;
         // No object copy or undo step is set, so the actEditPaste commands and actEditUndo are
         // absent. The actFormatPaste commands still come with kModelOpen, which shows that they
         // don't depend on hasCopy.
         c.lastSelectedObjectType = 70;
       },
       kAlways + kMasterAnywhere + kNodeCommands + kModelOpen +
           std::initializer_list<const char *>{
               "actExplorerLevelMacro", "actObjFormatCopy", "actSuggestHorizontal", "actSuggestVertical",
               "actSimulateCostsAll", "actSimulateTimesAll", "actSimulateAllAll", "actSimulateCostsSelected",
               "actSimulateTimesSelected", "actSimulateAllSelected", "actAnalyseCostsAll", "actAnalyseTimesAll",
               "actAnalyseCostsSelected", "actAnalyseTimesSelected", "actExportCustomWord_Kvarn",
               "actExportCustomWord_PDD", "actExportCustomWord_Oxbel", "actExportCustomWord_Marivel",
               "actExportCustomWord_GAP"}},
      {"model window with its title only",
       [&](kActionContext &c, kClassProfileRights &r) {
         master(c, r);
         c.treeNotEmpty = true;
         c.level = 2;
         c.levelCode = 1;
         c.loadedProjects = 1;
         c.modelOpen = true;
         // No objects or selection are set, so the window can be closed, renamed or deleted, but
         // zoom, copy and print commands are not expected. Of the analysis commands only the two
         // for the whole model appear.
         c.modelType = 10;
         c.editable = true;
       },
       kAlways + kMasterAnywhere + kNodeCommands +
           std::initializer_list<const char *>{"actBackupCreate", "actExplorerShowHide", "actModelOneRename",
                                               "actModelOneDelete", "actExplorerLevelUp", "actModelDeleteSublevel",
                                               "actModelClose", "actMzorvUnlockModel", "actFormatCopy_Standard",
                                               "actImportExcel", "actImportVisio", "actAnalyseCostsAll",
                                               "actAnalyseTimesAll"}},
  };

  for (const Case &tc : cases) {
    // Made anew for each case, so no flag or right carries over to the next.
    kActionContext context;
    kClassProfileRights rights;
    tc.setUp(context, rights);
    // The context only points to the rights; both live until the end of this pass, after the
    // states are computed.
    context.rights = &rights;
    const QHash<QString, bool> states = ComputeActionStates(context);
    QStringList enabled;
    for (auto it = states.begin(); it != states.end(); ++it)
      if (it.value())
        enabled.append(it.key());
    // QHash gives its keys in no fixed order, so both sides are sorted before they are compared.
    EXPECT_EQ(Sorted(enabled), Sorted(tc.expected)) << tc.name;
    // The table decides every action it names, and nothing else.
    EXPECT_EQ(QSet<QString>(states.keyBegin(), states.keyEnd()),
              QSet<QString>(ActionStateNames().begin(), ActionStateNames().end()))
        << tc.name;
  }
}

// An empty name means that the key runs nothing at that level. Renaming has a command for levels 0
// to 2 and none at 3, while deleting still has one at level 4; level -1 has none.
TEST(ActionStates, ExplorerKeysRunTheCommandOfTheNodesLevel)
{
  EXPECT_EQ(ExplorerRenameActionForLevel(0), QStringLiteral("actProjectRename"));
  EXPECT_EQ(ExplorerRenameActionForLevel(1), QStringLiteral("actGroupRename"));
  EXPECT_EQ(ExplorerRenameActionForLevel(2), QStringLiteral("actModelOneRename"));
  EXPECT_TRUE(ExplorerRenameActionForLevel(3).isEmpty());
  EXPECT_EQ(ExplorerDeleteActionForLevel(4), QStringLiteral("actModelDeleteSublevel"));
  EXPECT_TRUE(ExplorerDeleteActionForLevel(-1).isEmpty());
  EXPECT_TRUE(IsFlowConversionPair(20, 150));
  // A type doesn't pair with itself, nor with any other type at will: 20 with 10 is refused too.
  EXPECT_FALSE(IsFlowConversionPair(20, 20));
  EXPECT_FALSE(IsFlowConversionPair(20, 10));
  EXPECT_EQ(ActionStateCode(QStringLiteral("actEditPasteWithFad")), 83);
  // Code 0 is the answer for a name the table doesn't know.
  EXPECT_EQ(ActionStateCode(QStringLiteral("actUnknown")), 0);
}

}  // namespace
