#pragma once

class kClassZorvDatabase;
class kSeedRunner;

// The writers of the default methodology's two rule tables: the palette of
// each model type (dbModelObject, 808 rows) and the connector types allowed
// between two object types in a model type (dbModelConnector, 4286 rows).
//
// Each empties its table first and ends with exactly the default rows, so
// rules the user added or changed are gone. A 0 in ObjOccType or in a
// SubLevelType column means none and is stored as NULL. Each sets the
// database object's SeedRowCount and its four statement counters, advances
// the seed progress by one per row, processes messages after every 52nd row
// and runs in one transaction: true when the rows were written and committed
// (single failed statements are only counted), false when the emptying, the
// read of the keys, the start or the commit failed, and then nothing it
// wrote is kept.
// The one-argument forms run on the object's own query.

bool SeedModelObjectRules(kClassZorvDatabase &db);
bool SeedModelObjectRules(kClassZorvDatabase &db, kSeedRunner &runner);

bool SeedModelConnectorRules(kClassZorvDatabase &db);
bool SeedModelConnectorRules(kClassZorvDatabase &db, kSeedRunner &runner);
