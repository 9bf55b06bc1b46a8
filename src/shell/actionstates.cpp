/*
 * Decides which of the main window's actions are enabled for a given context. Most actions belong
 * to a numbered code, and ActionCodeEnabled holds one condition per code on the selection, the
 * model, the tree level and similar state. ComputeActionStates starts from those results and then
 * applies rights, navigation history, loaded projects and sign-in, each step working on the states
 * left by the one before, so the order of its steps is part of the rules. The result depends only
 * on the context passed in; the shared tables are built once and then only read.
 */
#include "actionstates.h"

#include <utility>

#include "kclassprofilerights.h"

namespace {

// Actions in one group share one condition. To give an action a condition of its own, move it to
// another code, and add a case to ActionCodeEnabled if that code is new, as a code without a case
// is disabled.
struct CodeGroup {
  int code;
  std::initializer_list<const char *> actions;
};

// The codes the main window gives its actions.
const CodeGroup kCodes[] = {
    {10, {"actSupportReleaseNotes", "actExplorerWidthIncrease", "actExplorerWidthDecrease", "actExportAris_OLD",
          "actOptionsAdherence", "actProjectCreate_Empty", "actProjectCreate_Dimensions", "actProjectCreate_Groups",
          "actBackupRestore", "actFileExit", "actSpacing_Image", "actSpacing_Submenu", "actSpacing_One",
          "actSpacing_Two", "actSpacing_Three", "actSpacing_Four", "actSpacing_Five", "actFileRefresh",
          "actViewPageBreaks", "actViewFreezedLanes", "actOptionsFTE", "actImportAris", "actImportProjExcel",
          "actSecurityProfiles", "actSecurityUsers", "actSecurityViews", "actPasswordChange", "actMzorvMethodology",
          "actSupportHelpAbout", "actSupportHelpIndex", "actSupportTraining", "actSupportFeedback",
          "actSupportSupport"}},
    {12, {"actBackupCreate"}},
    {20, {"actExplorerShowHide"}},
    {21, {"actProjectRename", "actGroupRename", "actExplorerDelete", "actGroupDelete", "actEditFind",
          "actReportProcess", "actReportFad", "actReportRaci", "actExportWebsite", "actExportPowerpoint",
          "actExportWord", "actExportAris", "actExportVisio"}},
    {22, {"actModelOneRename", "actModelOneDelete", "actExplorerLevelUp"}},
    {23, {"actModelDeleteSublevel"}},
    {24, {"actExplorerLevelDown"}},
    {25, {"actGroupCreate", "actProjectDelete", "actProjectStatistics", "actProjectReorganize", "actProjectDefrag"}},
    {26, {"actModelOneCreate"}},
    {30, {"actExplorerLevelMacro"}},
    {31, {"actModelSave"}},
    {32, {"actImportXPDL", "actImportBPMN", "actExportXpdl"}},
    {40, {"actModelClose", "actMzorvUnlockModel", "actFormatCopy_Standard", "actImportExcel", "actImportVisio"}},
    {50, {"actEditUndo"}},
    {51, {"actEditRedo"}},
    {60, {"actEditClear"}},
    {61, {"actViewZoomCombo", "actViewZoomOut", "actViewZoomReset", "actViewZoomIn", "actReportSemantic",
          "actExportPrinter", "actExportClipboard", "actExportImage"}},
    {64, {"actObjFormatCopy"}},
    {65, {"actAdjustObjectOverlap", "actEditCopy", "actFormatPaste_All", "actFormatPaste_Size",
          "actFormatPaste_Color", "actFormatPaste_Border", "actFormatPaste_Font"}},
    {66, {"actObjFormatResetDockpoints"}},
    {67, {"actInsertSpaceHorizontal", "actInsertSpaceVertical"}},
    {68, {"actObjConsolidate", "actToolsSpaceHorizontally", "actToolsSpaceVertically", "actToolsAlignLeft",
          "actToolsAlignCenter", "actToolsAlignRight", "actToolsAlignTop", "actToolsAlignMiddle",
          "actToolsAlignBottom"}},
    {69, {"actToolsDistributeHorizontally", "actToolsDistributeVertically"}},
    {70, {"actEditSelectAll"}},
    {71, {"actEditSelectAllObj"}},
    {72, {"actEditSelectAllCxn"}},
    {73, {"actEditSelectInvert"}},
    {74, {"actEditSelectNone"}},
    {80, {"actPaste_Image", "actPaste_Submenu", "actEditPasteStructure", "actEditPasteDefinition",
          "actEditPasteVask"}},
    {81, {"actEditPasteOccurrence"}},
    {82, {"actEditPasteConvert"}},
    {83, {"actEditPasteWithFad"}},
    {85, {"actAdjustFlipHorizontal", "actAdjustFlipVertical", "actAdjustFlipAll", "actAdjustCxnTemplate"}},
    {86, {"actSuggestHorizontal", "actSuggestVertical"}},
    {87, {"actSimulateCostsAll", "actSimulateTimesAll", "actSimulateAllAll"}},
    {88, {"actSimulateCostsSelected", "actSimulateTimesSelected", "actSimulateAllSelected"}},
    {89, {"actAnalyseCostsAll", "actAnalyseTimesAll"}},
    {90, {"actAnalyseCostsSelected", "actAnalyseTimesSelected"}},
    {91, {"actFormatHorzLanes"}},
    {92, {"actFormatVertLanes"}},
    {93, {"actExplorerLevelPrevious", "actExplorerLevelNext"}},
    {94, {"actExportCustomWord_Kvarn"}},
    {95, {"actExportCustomWord_PDD", "actExportCustomWord_Oxbel"}},
    {96, {"actExportCustomWord_Marivel"}},
    {97, {"actExportCustomWord_GAP"}},
};

// The option actions carry no code and are always enabled.
const char *const kOptionActions[] = {
    "actOptionsSuggestCxn", "actOptionsSnapConnect", "actOptionsSnapChange", "actOptionsUseTemplates",
    "actOptionsSnapTiny",   "actOptionsSnapSmall",   "actOptionsSnapAverage", "actOptionsSnapLarge",
    "actOptionsSnapBig",    "actMergeOptionOccurrence", "actMergeOptionRename"};

// Until somebody signs in, only these may run: nothing else has a user to
// work for (the options too belong to a user).
const char *const kWithoutUserActions[] = {"actFileExit",          "actSupportReleaseNotes", "actSupportHelpAbout",
                                           "actSupportHelpIndex",  "actSupportTraining",     "actSupportFeedback",
                                           "actSupportSupport"};

// Turns the groups into a lookup from name to code, built on the first call. A name should stand
// in one group only: insert replaces an earlier entry, so the last group would win, while
// ActionStateNames would list the name twice.
const QHash<QString, int> &CodeTable()
{
  static const QHash<QString, int> table = [] {
    QHash<QString, int> t;
    for (const CodeGroup &g : kCodes)
      for (const char *name : g.actions)
        t.insert(QLatin1String(name), g.code);
    return t;
  }();
  return table;
}

// Without a rights object every right counts as missing, so the actions that depend on one are
// switched off instead of the pointer being used.
bool Has(const kActionContext &c, int right)
{
  return c.rights && c.rights->Right(right);
}

// Covers types 20, 150 and 233 to 236. These are the types of IsEpcType (20, 233, 234) together
// with those that code 32 accepts (150, 235, 236).
bool IsActivityFlowType(int t)
{
  return t == 20 || t == 150 || (t >= 233 && t <= 236);
}

bool IsEpcType(int t)
{
  return t == 20 || t == 233 || t == 234;
}

}  // namespace

// Returns 0 for an unknown name and also for the option actions. ActionCodeEnabled answers false
// for 0, so the state of an option has to come from ComputeActionStates.
int ActionStateCode(const QString &actionName)
{
  return CodeTable().value(actionName, 0);
}

// Goes through the groups instead of the hash, so the names come in the order they are written,
// with the options last.
const QStringList &ActionStateNames()
{
  static const QStringList names = [] {
    QStringList n;
    for (const CodeGroup &g : kCodes)
      for (const char *name : g.actions)
        n.append(QLatin1String(name));
    for (const char *name : kOptionActions)
      n.append(QLatin1String(name));
    return n;
  }();
  return names;
}

// True only for two different types that are both flow types: 20 to 233 is a pair, while 20 to 20
// and 20 to 10 are not. The type list is the same as in IsActivityFlowType, so a new flow type has
// to be added in both places.
bool IsFlowConversionPair(int copyModelType, int targetModelType)
{
  auto flow = [](int t) { return t == 20 || t == 150 || (t >= 233 && t <= 236); };
  return copyModelType != targetModelType && flow(copyModelType) && flow(targetModelType);
}

// Looks only at the context, not at rights or sign-in, so true means that the situation allows the
// action, not that the user may run it. ComputeActionStates adds those checks.
bool ActionCodeEnabled(int code, const kActionContext &c)
{
  // Objects and connectors together, for the codes that accept either kind.
  const int sel = c.selectedObjects + c.selectedConnectors;
  const bool e = c.editable;
  switch (code) {
    case 10: return true;
    case 12: return c.treeNotEmpty;
    case 20: return c.modelOpen;
    // Codes 21 to 23 test levelCode, which is a separate field from level and can be negative.
    // With levelCode -1 and one loaded project, codes 21 and 22 are enabled and 23 is not.
    case 21: return c.levelCode >= -2;
    case 22: return c.levelCode >= -1 && c.loadedProjects >= 1;
    case 23: return c.levelCode >= 1;
    case 24: return c.nodeHasChildren;
    case 25: return c.level == 0;
    case 26: return c.level == 1;
    case 30: return c.level >= 3;
    case 31: return c.modified && e;
    case 32: return c.modelType == 150 || c.modelType == 235 || c.modelType == 236;
    case 40: return c.modelType != 0;
    case 50: return c.modelOpen && c.level >= 2 && c.undoCount >= 1 && e && c.canUndo;
    case 51: return c.modelOpen && c.level >= 2 && c.undoCount >= 1 && e && c.canRedo;
    case 60: return sel >= 1 && e;
    case 61: return c.objects >= 1 && c.modelOpen && c.level >= 2;
    case 64: return c.selectedObjects == 1 && e;
    case 65: return c.selectedObjects >= 1 && e;
    case 66: return c.selectedConnectors >= 1 && e;
    case 67: return c.objects >= 1 && e;
    case 68: return c.selectedObjects >= 2 && c.level >= 2 && e;
    case 69: return c.selectedObjects >= 3 && c.level >= 2 && e;
    // Off once everything is selected. With 5 objects and 3 connectors, a selection of 7 leaves it
    // enabled and a selection of 8 disables it. A model without objects never enables it.
    case 70: return c.objects >= 1 && sel < c.objects + c.connectors && e;
    case 71: return c.objects >= 1 && c.selectedObjects < c.objects && e;
    case 72: return c.connectors >= 1 && c.selectedConnectors < c.connectors && e;
    case 73: return c.objects >= 1 && e;
    case 74: return sel >= 1 && e;
    // Codes 80 to 83 all need an open, editable model and something copied. Code 81 also requires
    // the copy to come from the same project. Codes 82 and 83 do not look at canPasteInto: 82
    // relies on the conversion flag, and 83 on equal model types and allocated models in the copy.
    case 80: return c.modelOpen && c.hasCopy && c.canPasteInto && e;
    case 81: return c.modelOpen && c.hasCopy && c.canPasteInto && e && c.copyFromSameProject;
    case 82: return c.modelOpen && c.hasCopy && e && c.flowConversionPair;
    case 83: return c.modelOpen && c.hasCopy && c.copyHasAllocModels && c.copyModelType == c.modelType && e;
    case 85: return c.selectedObjects >= 2 && IsEpcType(c.modelType) && e;
    case 86: return c.selectedObjects == 1 && IsEpcType(c.modelType) && e;
    case 87: return c.modelType == 20 && e;
    case 88: return c.modelType == 20 && c.selectedObjects >= 1 && e;
    // The analysis codes 89 and 90 accept model type 10 as well as 20, while the simulation codes
    // 87 and 88 accept only 20.
    case 89: return (c.modelType == 10 || c.modelType == 20) && e;
    case 90: return (c.modelType == 10 || c.modelType == 20) && c.selectedObjects >= 1 && e;
    // Codes 91 and 92 exclude each other: each needs its own kind of lane and none of the other,
    // so a model with both kinds, or with neither, enables neither code.
    case 91: return c.horzLanes && !c.vertLanes && e;
    case 92: return c.vertLanes && !c.horzLanes && e;
    // Only a first answer for both directions; ComputeActionStates replaces it with one that knows
    // the position in the history.
    case 93: return c.historyCount > 1;
    case 94:
    // Code 94 falls through to this condition. Code 96 accepts the same model types on any level.
    case 95: return c.level == 5 && IsActivityFlowType(c.modelType);
    case 96: return IsActivityFlowType(c.modelType);
    case 97: return c.selectedObjects == 1 && c.lastSelectedObjectType == 70;
    // Also catches 0, the code ActionStateCode returns for a name without one.
    default: return false;
  }
}

// Levels below 0 and above 2 have no rename command and give an empty string.
QString ExplorerRenameActionForLevel(int level)
{
  switch (level) {
    case 0: return QStringLiteral("actProjectRename");
    case 1: return QStringLiteral("actGroupRename");
    case 2: return QStringLiteral("actModelOneRename");
    default: return QString();
  }
}

QString ExplorerDeleteActionForLevel(int level)
{
  // Without this test a negative level would reach the default below and get the command for
  // deleting a sublevel. Levels of 3 and more are meant to end there, unlike in the rename
  // function, which has nothing for them.
  if (level < 0)
    return QString();
  switch (level) {
    case 0: return QStringLiteral("actProjectDelete");
    case 1: return QStringLiteral("actGroupDelete");
    case 2: return QStringLiteral("actModelOneDelete");
    default: return QStringLiteral("actModelDeleteSublevel");
  }
}

// Later steps read states that earlier ones have already narrowed, so moving a step can change the
// result. The returned hash holds every action with a code and every option.
QHash<QString, bool> ComputeActionStates(const kActionContext &c)
{
  QHash<QString, bool> s;
  const QHash<QString, int> &codes = CodeTable();
  for (auto it = codes.begin(); it != codes.end(); ++it)
    s.insert(it.key(), ActionCodeEnabled(it.value(), c));
  for (const char *name : kOptionActions)
    s.insert(QLatin1String(name), true);

  // Can switch an action off but never on, so the condition of its code keeps applying. A name
  // that is not in the hash yet is added as false and stays false, which is how a misspelled name
  // would show.
  auto narrow = [&s](const char *name, bool condition) {
    bool &state = s[QLatin1String(name)];
    state = state && condition;
  };
  const bool e = c.editable;
  // Rights: an action keeps its state only where its right holds too.
  narrow("actProjectCreate_Empty", Has(c, 3));
  narrow("actProjectCreate_Dimensions", Has(c, 3));
  narrow("actProjectCreate_Groups", Has(c, 3));
  narrow("actProjectRename", Has(c, 5) && c.mayEditProject);
  narrow("actProjectDelete", Has(c, 4) && c.mayEditProject);
  narrow("actProjectStatistics", Has(c, 20) && c.mayEditProject);
  narrow("actProjectReorganize", Has(c, 21) && c.mayEditProject);
  narrow("actProjectDefrag", Has(c, 22) && c.mayEditProject);
  narrow("actGroupCreate", Has(c, 6) && c.mayEditProject);
  narrow("actGroupRename", Has(c, 8) && c.mayEditGroup);
  narrow("actGroupDelete", Has(c, 7) && c.mayEditGroup);
  narrow("actModelOneCreate", Has(c, 9) && c.mayEditGroup);
  narrow("actModelOneRename", Has(c, 11) && c.mayEditModel);
  // Code 22 does not ask for an editable model, so it is added here for deleting. Renaming, one
  // line above, does without it and stays possible in a model that is not editable.
  narrow("actModelOneDelete", Has(c, 10) && c.mayEditModel && e);
  narrow("actModelDeleteSublevel", Has(c, 12) && c.mayEditModel && e);
  narrow("actBackupCreate", Has(c, 28));
  // Needs right 3 as well, the same one that creating a project asks for; the project import from
  // Excel below does so too.
  narrow("actBackupRestore", Has(c, 27) && Has(c, 3));
  narrow("actImportProjExcel", Has(c, 29) && Has(c, 3));
  narrow("actImportExcel", Has(c, 29) && e);
  narrow("actImportVisio", Has(c, 32) && e);
  narrow("actImportXPDL", Has(c, 33) && e);
  narrow("actImportBPMN", Has(c, 33) && e);
  narrow("actExportPrinter", Has(c, 14));
  narrow("actExportClipboard", Has(c, 15));
  narrow("actExportImage", Has(c, 34));
  narrow("actExportXpdl", Has(c, 35));
  narrow("actExportWebsite", Has(c, 17));
  narrow("actExportPowerpoint", Has(c, 18));
  narrow("actExportVisio", Has(c, 26));
  narrow("actExportWord", Has(c, 19));
  // Must come after the line for actExportWord, because it reads the narrowed state. The custom
  // Word exports thus need right 19 too, on top of the conditions of their own codes.
  for (const char *name : {"actExportCustomWord_Kvarn", "actExportCustomWord_PDD", "actExportCustomWord_Oxbel",
                           "actExportCustomWord_Marivel", "actExportCustomWord_GAP"})
    narrow(name, s.value(QStringLiteral("actExportWord")));
  narrow("actReportSemantic", Has(c, 36));
  narrow("actReportProcess", Has(c, 16));
  narrow("actReportFad", Has(c, 37));
  narrow("actReportRaci", Has(c, 38));
  narrow("actMzorvUnlockModel", Has(c, 13));
  // Assigned instead of narrowed; its code 10 is enabled in any context, so the right alone
  // decides.
  s[QStringLiteral("actMzorvMethodology")] = Has(c, 30);
  // The explorer's delete runs the delete command of the node's level, so it
  // follows that command's rights.
  const QString levelDelete = ExplorerDeleteActionForLevel(c.level);
  // Has to follow the lines that narrow the delete commands. On level 1, for example, it takes
  // over the state of actGroupDelete, including right 7 and mayEditGroup.
  narrow("actExplorerDelete", !levelDelete.isEmpty() && s.value(levelDelete));

  // Navigation history.
  const bool entries = c.historyCount > 0;
  // Replaces the state from code 93. With 3 entries, index 0 allows only the next one, index 1
  // both directions and index 2 only the previous one.
  s[QStringLiteral("actExplorerLevelPrevious")] = entries && c.historyIndex > 0;
  s[QStringLiteral("actExplorerLevelNext")] = entries && c.historyIndex < c.historyCount - 1;

  // Format paste follows its "all" command.
  narrow("actFormatPaste_All", e);
  // Read after the line above has narrowed it, so the four single format commands can never differ
  // from the command for all of them.
  const bool pasteAll = s.value(QStringLiteral("actFormatPaste_All"));
  for (const char *name : {"actFormatPaste_Size", "actFormatPaste_Color", "actFormatPaste_Border", "actFormatPaste_Font"})
    s[QLatin1String(name)] = pasteAll;

  // Without a loaded project nothing can be searched, exported or reported.
  if (c.loadedProjects == 0)
    for (const char *name :
         {"actEditFind", "actExportPrinter", "actExportImage", "actExportClipboard", "actExportXpdl",
          "actExportCustomWord_Kvarn", "actExportCustomWord_PDD", "actExportCustomWord_Oxbel",
          "actExportCustomWord_Marivel", "actExportCustomWord_GAP", "actReportProcess", "actReportFad",
          "actReportRaci", "actExportWebsite", "actExportPowerpoint", "actExportVisio", "actExportWord"})
      s[QLatin1String(name)] = false;

  // Security: the administration forms follow their rights; every signed-in
  // user may change the own password.
  s[QStringLiteral("actSecurityProfiles")] = c.signedIn && Has(c, 1);
  // These assignments replace the state from code 10, which is enabled in any context, so sign-in
  // and the right are the whole condition.
  s[QStringLiteral("actSecurityUsers")] = c.signedIn && Has(c, 2);
  s[QStringLiteral("actSecurityViews")] = c.signedIn && Has(c, 39);
  s[QStringLiteral("actPasswordChange")] = c.signedIn;

  // Kept as the last step because it overrides all the others. Every state is cleared, the options
  // included, and then the seven listed actions are switched on. A step placed after it could
  // enable an action again while nobody is signed in.
  if (!c.signedIn) {
    for (bool &state : s)
      state = false;
    for (const char *name : kWithoutUserActions)
      s[QLatin1String(name)] = true;
  }
  return s;
}
