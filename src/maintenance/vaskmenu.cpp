/*
 * Builds the whole "Vask" menu tree in one pass and binds each item to a call on the tools object.
 * Small helpers create submenus and items, give them object names and hide some of them, and the
 * builder feeds them from literal tables or single calls. A click runs a stored closure that calls
 * one handler through a pointer to the tools, so that object has to outlive the menu. Items appear
 * in the order they are created, which makes the order of the statements the layout of the menu.
 * No state is kept here after the menu is returned.
 */
#include "vaskmenu.h"

#include <QAction>
#include <QMenu>
#include <functional>

#include "vasktools.h"

namespace {

// Gives the menu and its menuAction the same object name. A submenu can then be looked up either
// as a QMenu or as the QAction that stands for it in the parent, and Conceal works on the latter.
QMenu *Submenu(QMenu *parent, const char *name, const char *caption)
{
  QMenu *menu = parent->addMenu(QString::fromUtf8(caption));
  menu->setObjectName(QString::fromUtf8(name));
  menu->menuAction()->setObjectName(QString::fromUtf8(name));
  return menu;
}

// Returns the new action so that a caller can go on with it in the same expression, to set a tool
// tip or pass it to Conceal. The menu owns the action.
QAction *Item(QMenu *menu, const char *name, const char *caption, std::function<void()> run)
{
  QAction *a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(QString::fromUtf8(name));
  // The menu is the context object, so the connection ends with it. The lambda takes no argument,
  // which drops the checked flag that triggered sends.
  QObject::connect(a, &QAction::triggered, menu, [run = std::move(run)] { run(); });
  return a;
}

// Hides an action while leaving it in the menu, where it can still be found by its object name.
// With disable false this helper makes no setEnabled call. Given a submenu's menuAction, it takes
// the whole submenu out of sight.
void Conceal(QAction *a, bool disable)
{
  a->setVisible(false);
  if (disable)
    a->setEnabled(false);
}

}  // namespace

// The parent owns the menu, but nothing here adds it to a menu bar or shows it, so placing it is
// up to the caller. The tools are held by address only and must live as long as an item can be
// triggered.
QMenu *BuildVaskMenu(QWidget *parent, kVaskTools &tools)
{
  auto *vask = new QMenu(QStringLiteral("Vask"), parent);
  vask->setObjectName(QStringLiteral("mnuVaskTools"));
  vask->menuAction()->setObjectName(QStringLiteral("mnuVaskTools"));
  vask->setToolTip(QStringLiteral("Internal use only"));
  vask->menuAction()->setToolTip(QStringLiteral("Internal use only"));
  vask->menuAction()->setStatusTip(QStringLiteral("Internal use only"));
  // QMenu shows no tool tips of its actions unless told to, and the setting belongs to this one
  // menu; submenus do not inherit it.
  vask->setToolTipsVisible(true);
  // The closures copy this pointer. Capturing the reference by value would copy the tools object
  // instead, and the handlers would work on the copy.
  kVaskTools *t = &tools;

  // ---- Current model.
  QMenu *models = Submenu(vask, "mnuVaskModels", "Current model");
  QMenu *convert = Submenu(models, "mnuVaskConvModelType", "Change model type");
  // One row of the table below. The type is the number handed to ConvertCurrentModelType, and
  // separator asks for a dividing line after the item, not before it.
  struct ModelType {
    const char *name, *caption;
    std::uint8_t type;
    bool separator;
  };
  // The rows are temporary, but name and caption point to string literals, and Item turns them
  // into QStrings at once. To add a model type, add a row; its place here is its place in the
  // menu.
  for (const ModelType &m : {ModelType{"mnuConvModelVAC1", "Change to VAC Level 1", 10, false},
                             ModelType{"mnuConvModelVAC2", "Change to VAC Level 2", 231, true},
                             ModelType{"mnuConvModelBPMN", "Change to BPMN", 150, false},
                             ModelType{"mnuConvModelEPC", "Change to EPC", 233, false},
                             ModelType{"mnuConvModelEEPC", "Change to eEPC", 20, true},
                             ModelType{"mnuConvModelFAD", "Change to FAD", 21, false},
                             ModelType{"mnuConvModelSIPOC", "Change to SIPOC", 238, false},
                             ModelType{"mnuConvModelFT", "Change to FT", 30, true},
                             ModelType{"mnuConvModelORG", "Change to Organizational map", 40, false},
                             ModelType{"mnuConvModelSYS", "Change to System map", 50, false}}) {
    // Copied out of the row because the closure runs on a later click, when the table no longer
    // exists.
    const std::uint8_t type = m.type;
    Item(convert, m.name, m.caption, [t, type] { t->ConvertCurrentModelType(type); });
    if (m.separator)
      convert->addSeparator();
  }
  models->addSeparator();
  Item(models, "mnuVaskModelFindParentObject", "Find parent object", [t] { t->mnuVaskModelFindParentObjectClick(); });
  Item(models, "mnuVaskModelCreateParentObject", "Create parent object (orphan model)",
       [t] { t->mnuVaskModelCreateParentObjectClick(); });
  Item(models, "mnuVaskModelUpdateChildLevels", "Update Model Level of all childs",
       [t] { t->mnuVaskModelUpdateChildLevelsClick(); });
  models->addSeparator();
  // The flip and suggest items share one handler and differ only in the action name they pass; the
  // transpose item has a handler of its own. The submenu is built in full and concealed at the
  // end.
  QMenu *flow = Submenu(models, "mnuVaskModelSuggestFlow", "Change process flow");
  Item(flow, "mnuVaskFlowFlipHorizontal", "Process flow: Flip horizontal",
       [t] { t->RunFlowCommand(QStringLiteral("actAdjustFlipHorizontal")); });
  Item(flow, "mnuVaskFlowFlipVertical", "Process flow: Flip vertical",
       [t] { t->RunFlowCommand(QStringLiteral("actAdjustFlipVertical")); });
  Item(flow, "mnuAdjFlipAll", "Process Flow: Flip horizontal and vertical",
       [t] { t->RunFlowCommand(QStringLiteral("actAdjustFlipAll")); });
  flow->addSeparator();
  Item(flow, "VaskTransposeFlow", "Process Flow: Transpose", [t] { t->VaskTransposeFlowClick(); });
  flow->addSeparator();
  Item(flow, "mnuAdjSuggestHorizontal", "Process flow: Suggest horizontal",
       [t] { t->RunFlowCommand(QStringLiteral("actSuggestHorizontal")); });
  Item(flow, "mnuAdjSuggestVertical", "Process flow: Suggest vertical",
       [t] { t->RunFlowCommand(QStringLiteral("actSuggestVertical")); });
  // Only the submenu's own action is hidden and disabled. The items inside keep their state, so
  // removing this line brings the whole group back.
  Conceal(flow->menuAction(), true);
  Conceal(Item(models, "mnuVaskModelAvoidOverlap", "Avoid overlap of objects",
               [t] { t->RunFlowCommand(QStringLiteral("actAdjustObjectOverlap")); }),
          true);

  // ---- Selected objects.
  QMenu *objects = Submenu(vask, "mnuVaskObjects", "Selected objects in model");
  QMenu *objectTypes = Submenu(objects, "mnuVaskConvObjectType", "Change object type");
  // As the model table, with an occurrence type added. Occurrence 0 means that only the object
  // type is changed; another value sets both.
  struct ObjectType {
    const char *name, *caption;
    std::uint8_t type, occurrence;
    bool separator;
  };
  // The object type alone does not identify a row. Type 20 occurs three times: with occurrence 146
  // for the horizontal lane, 148 for the vertical lane and 0 for the organizational unit.
  for (const ObjectType &o :
       {ObjectType{"mnuConvObjProcessNormal", "Change to VAC Process", 10, 0, false},
        ObjectType{"mnuConvObjProcessStart", "Change to VAC Process Start", 10, 5, true},
        ObjectType{"mnuConvObjLaneHorz", "Change to Horizontal Lane", 20, 146, false},
        ObjectType{"mnuConvObjLaneVert", "Change to Vertical Lane", 20, 148, true},
        ObjectType{"mnuConvObjBpmnTask", "Change to BPMN Task None", 190, 0, false},
        ObjectType{"mnuConvObjBpmnGateway", "Change to BPMN Gateway", 150, 0, false},
        ObjectType{"mnuConvObjBpmnEventStart", "Change to BPMN Event Start", 160, 0, false},
        ObjectType{"mnuConvObjBpmnEventInter", "Change to BPMN Event Intermediate", 170, 0, false},
        ObjectType{"mnuConvObjBpmnEventEnd", "Change to BPMN Event End", 180, 0, true},
        ObjectType{"mnuConvObjEpcActivity", "Change to EPC Activity", 11, 0, false},
        ObjectType{"mnuConvObjEvent", "Change to EPC Event", 13, 0, false},
        ObjectType{"mnuConvObjProcInterface", "Change to EPC Process Interface", 14, 0, true},
        ObjectType{"mnuConvObjOrgUnit", "Change to Organizational Unit", 20, 0, false},
        ObjectType{"mnuConvObjSystem", "Change to System", 30, 0, false}}) {
    const std::uint8_t type = o.type, occurrence = o.occurrence;
    Item(objectTypes, o.name, o.caption, [t, type, occurrence] { t->ConvertSelectedObjectsType(type, occurrence); });
    if (o.separator)
      objectTypes->addSeparator();
  }
  Item(objects, "mnuVaskObjConsolidateNames", "Consolidate similar names", [t] { t->mnuVaskObjConsolidateNamesClick(); })
      ->setToolTip(QStringLiteral("Based on the selected object"));
  Item(objects, "mnuVaskObjMoveIdentifer", "Move Identifier to Name", [t] { t->mnuVaskObjMoveIdentiferClick(); });
  objects->addSeparator();
  Item(objects, "mnuVaskObjMoveAssignments", "Move Assigments to occurrence",
       [t] { t->mnuVaskObjMoveAssignmentsClick(); });
  Item(objects, "mnuVaskObjMoveFads", "Move FADs to occurrence", [t] { t->mnuVaskObjMoveFadsClick(); });
  objects->addSeparator();
  Conceal(Item(objects, "mnuVaskObjNormalizeFADs", "Adjust Occ Size and Color at all FAD models",
               [t] { t->mnuVaskObjNormalizeFADsClick(); }),
          true);

  // ---- Database direct actions.
  QMenu *database = Submenu(vask, "mnuVaskDatabase", "Database direct actions");
  // The elements of a braced list are evaluated from left to right, so the object item is created,
  // and placed, before the connector item. Both then get the same tool tip and are concealed.
  for (QAction *a : {Item(database, "mnuVaskDatabaseFindObjOcc", "Find Object occurrence (needs GUID)",
                          [t] { t->mnuVaskDatabaseFindObjOccClick(); }),
                     Item(database, "mnuVaskDatabaseFindCxnOcc", "Find Connector occurrence (needs GUID)",
                          [t] { t->mnuVaskDatabaseFindCxnOccClick(); })}) {
    a->setToolTip(QStringLiteral("Edit call parameter before run"));
    Conceal(a, true);
  }
  database->addSeparator();
  Conceal(Item(database, "mnuVaskDatabaseConsolidateObjType",
               "All objects - Consolidate all objects of an specific type",
               [t] { t->mnuVaskDatabaseConsolidateObjTypeClick(); }),
          true);
  Item(database, "mnuVaskDatabaseApplyDefaultSizeColor",
       "All objects - Apply default Size and Color (except pools and lanes)",
       [t] { t->mnuVaskDatabaseApplyDefaultSizeColorClick(); });
  Item(database, "mnuVaskDatabaseSuggestNamePosition", "All objects - Suggest Name Position for BPMN Events",
       [t] { t->mnuVaskDatabaseSuggestNamePositionClick(); });
  database->addSeparator();
  Item(database, "mnuVaskDatabaseSuggestDockpoints", "All connectors - Suggest Dock Points",
       [t] { t->mnuVaskDatabaseSuggestDockpointsClick(); });
  database->addSeparator();
  Item(database, "mnuVaskDatabaseEnsureOccGateway", "Ensure only one occurrence - BPMN Gateways",
       [t] { t->mnuVaskDatabaseEnsureOccGatewayClick(); });
  Item(database, "mnuVaskDatabaseEnsureCxnGateway", "Ensure only one occurrence - BPMN Gateway connectors",
       [t] { t->mnuVaskDatabaseEnsureCxnGatewayClick(); });
  Item(database, "mnuVaskDatabaseEnsureOccEvent", "Ensure only one occurrence - BPMN Events",
       [t] { t->mnuVaskDatabaseEnsureOccEventClick(); });
  vask->addSeparator();

  // ---- Delivery and migration.
  QMenu *delivery = Submenu(vask, "Migrationdelivery1", "Migration delivery");
  Item(delivery, "mnuDeliveryVisitAllModels", "All models from project - Visit",
       [t] { t->mnuDeliveryVisitAllModelsClick(); });
  vask->addSeparator();
  // All four migration items are created and bound before the submenu is concealed, so their
  // actions exist by name although the menu does not show them.
  QMenu *migration = Submenu(vask, "mnuVaskMigration", "Migration from ARIS to ZORV");
  Item(migration, "mnuVaskMigrationUlmerCountStatus", "ULMER - Count BPMN models status",
       [t] { t->mnuVaskMigrationUlmerCountStatusClick(); });
  Item(migration, "mnuVaskMigrationUlmerAdjustBpmn", "ULMER - First adjustments of a BPMN Model",
       [t] { t->mnuVaskMigrationUlmerAdjustBpmnClick(); });
  migration->addSeparator();
  Item(migration, "mnuVaskMigrationDovraFormatA", "DOVRA - Format flow and change  Y",
       [t] { t->mnuVaskMigrationDovraFormatAClick(); });
  Item(migration, "mnuVaskMigrationDovraFormatB", "DOVRA - Format flow and dont change  Y",
       [t] { t->mnuVaskMigrationDovraFormatBClick(); });
  Conceal(migration->menuAction(), true);

  // The false means that Conceal only hides this item and does not call setEnabled on it, unlike
  // the other concealed entries.
  Conceal(Item(vask, "xxx1", "xxx", [t] { t->xxx1Click(); }), false);

  // ---- The developer handlers no control of the window binds.
  QMenu *developer = Submenu(vask, "mnuVaskDeveloper", "Developer");
  Item(developer, "btnDev1", "Link model to its placeholder object", [t] { t->btnDev1Click(); });
  Item(developer, "btnDev2", "Link BPMN child models to their placeholder objects", [t] { t->btnDev2Click(); });
  Item(developer, "btnDev3", "Show types of the selected objects", [t] { t->btnDev3Click(); });
  return vask;
}
