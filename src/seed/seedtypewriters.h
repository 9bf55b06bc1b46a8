#pragma once

class kClassZorvDatabase;
class kSeedRunner;

// The writers of the default methodology's type tables. Each sets the
// database object's SeedRowCount and its four statement counters, advances
// the seed progress by one per row, and runs in one transaction: true when
// its rows were written and committed (single failed statements are only
// counted), false when it failed and nothing it wrote was kept.
//
// The type tables are not emptied: default codes get their default values
// back, other rows stay as they are. The alternatives table is emptied first
// and ends with exactly the default pairs. The one-argument forms run on the
// object's own query; the others send everything through the runner given.

bool SeedDimensionTypes(kClassZorvDatabase &db);
bool SeedDimensionTypes(kClassZorvDatabase &db, kSeedRunner &runner);

bool SeedModelTypes(kClassZorvDatabase &db);
bool SeedModelTypes(kClassZorvDatabase &db, kSeedRunner &runner);

bool SeedConnectorTypes(kClassZorvDatabase &db);
bool SeedConnectorTypes(kClassZorvDatabase &db, kSeedRunner &runner);

// An object type that was there already also has the labels and value lists
// of its custom properties (slots 01 to 10 and 21 to 40) emptied.
bool SeedObjectTypes(kClassZorvDatabase &db);
bool SeedObjectTypes(kClassZorvDatabase &db, kSeedRunner &runner);

bool SeedObjectTypeAlternatives(kClassZorvDatabase &db);
bool SeedObjectTypeAlternatives(kClassZorvDatabase &db, kSeedRunner &runner);
