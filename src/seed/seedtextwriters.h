#pragma once

class kClassZorvDatabase;
class kSeedRunner;

// The text stages of a methodology restore: the descriptions of the default
// dimension, model, connector and object types, and the labels and value
// lists of the object types' custom properties 01 to 10, in the language of
// the database object's SeedLanguage (0 Portuguese, 2 Spanish, any other
// English). They only UPDATE rows the type writers wrote.
//
// Each sets SeedRowCount to its number of statements, the four counters to
// 0, counts every statement in SeedUpdated or SeedUpdateFailed, advances the
// seed progress by one per statement and runs in one transaction. True when
// every statement succeeded and the transaction committed; false when one
// failed (the others still run and are kept) or the transaction could not
// start or commit (nothing is kept).

bool SeedDimensionTypeTexts(kClassZorvDatabase &db);
bool SeedDimensionTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner);

bool SeedModelTypeTexts(kClassZorvDatabase &db);
bool SeedModelTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner);

bool SeedConnectorTypeTexts(kClassZorvDatabase &db);
bool SeedConnectorTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner);

// 178 descriptions, then the 178 text-property statements, then the 178
// numeric-property statements; messages are processed after every 52nd.
bool SeedObjectTypeTexts(kClassZorvDatabase &db);
bool SeedObjectTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner);
