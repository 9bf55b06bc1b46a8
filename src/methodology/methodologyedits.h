#pragma once

class kClassZorvDatabase;

// The methodology editor's edits of the rule tables (dbModelObject,
// dbModelConnector, dbObjectTypeAlternative, dbModelType), run on the
// repository object's query. Codes are bound as values. Each edit runs in
// one transaction of its own: all of its statements take effect or none;
// a failing statement ends the edit with false, its text in LastError.
// The methodology in memory is not touched.

// Dimension of a model type by the fixed notation table; 99 for codes the
// table does not list.
int GetModelTypeDimension(int modelType);
// True for the process dimension and the dimensions of the process
// notations, which may never be removed.
bool IsProtectedDimension(int dimensionType);

// Removes every object type of the dimension (by dbObjectType.DimensionType)
// and every model type the table maps to it. A protected dimension is
// refused with a message and nothing changes.
bool RemoveDimension(kClassZorvDatabase &db, int dimensionType);
// Drops the model type's rules and every sub-level reference to it; the
// dbModelType row stays, no longer available at the first level.
bool RemoveModelType(kClassZorvDatabase &db, int modelType);
// Drops every rule and alternative of the object type; its dbObjectType row
// stays.
bool RemoveObjectType(kClassZorvDatabase &db, int objectType);
bool HideObjectTypeInModelType(kClassZorvDatabase &db, int objectType, int modelType);
// A negative occurrence type means the rows without one.
bool HideObjectOccTypeInModelType(kClassZorvDatabase &db, int objectType, int occType, int modelType);
// Also drops the type's alternatives once no model type allows it any more.
bool RemoveObjectTypeFromModelType(kClassZorvDatabase &db, int objectType, int modelType);
// One occurrence kind: the connector rules go by the occurrence type.
bool RemoveObjectTypeFromModelTypeFull(kClassZorvDatabase &db, int objectType, int occType, int modelType);

// Questions; false also when the repository cannot be asked.
bool IsDimensionUsed(kClassZorvDatabase &db, int dimensionType);
bool HasModelTypeRules(kClassZorvDatabase &db, int modelType);
bool HasObjectTypeRules(kClassZorvDatabase &db, int objectType);
bool IsObjectTypeOnToolbar(kClassZorvDatabase &db, int objectType, int modelType);
bool IsObjectOccTypeOnToolbar(kClassZorvDatabase &db, int objectType, int occType, int modelType);

// True only when the first rule row of the pair stores exactly 1.
bool GetCanCreateObjectDef(kClassZorvDatabase &db, int modelType, int objectType);
// Every rule row of the pair, whatever its occurrence type.
bool SetCanCreateObjectDef(kClassZorvDatabase &db, int modelType, int objectType, bool flag);
bool SetCanCreateObjectDefForDimension(kClassZorvDatabase &db, int modelType, int dimensionType, bool flag);

// The refusal shown for a protected dimension.
inline constexpr const char *kTextProtectedDimension =
    "Cannot delete data from all dimension Process - System protected";
