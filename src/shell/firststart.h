#pragma once
#include <QString>

class QWidget;
class kAdoQuery;
class kClassZorvDatabase;

// The first start on a machine: no stored connection works and the local
// repository file does not exist yet.
bool NeedsFirstStart(int typeCode);

// Fills an empty, connected database with a whole repository: the tables,
// the default methodology in Portuguese with colour theme Neo, the profile
// "Master" and the account "duruv", whose password the user sets in the
// password change dialog. False with a reason when any step fails or the
// password dialog is left without a password.
bool FillNewRepository(kClassZorvDatabase &db, kAdoQuery &query, QWidget *parent, QString *reason);

// Creates the local repository file in one go: built under a temporary name,
// renamed when complete, then stored as the start-up connection of the type
// code. A failed or cancelled attempt leaves no file behind. False with a
// reason.
bool CreateLocalRepository(int typeCode, QWidget *parent, QString *reason);

// True when the connected database holds none of the repository's tables.
bool IsEmptyDatabase(kClassZorvDatabase &db);
