#pragma once
#include <QString>

#include "kdbmidas_functions.h"

class kAdoQuery;

// Views that make a new project visible to the user who made it.

// The profile the user should get on a new project: the user's own profile,
// else that of the user's current whole-project view of the given project
// (may be empty), else the first by name of the profiles that may create
// projects among the user's current whole-project views, else "Guest". The
// master profile is never handed out this way. "" when none fits or on
// failure.
QString SqlGetUserProfileForProject(kAdoQuery &query, const QString &userId, const QString &projectId);
// Inserts a view row (the given columns, RightID not among them) under the
// next RightID, read and written in one transaction: RightID is the table's
// key, so a client racing another one for the same id tries again with a
// fresh one. Texts are written exactly as given.
// The new RightID, or -1 when nothing was written.
qint64 SqlInsertUserView(kAdoQuery &query, const SqlColumnValues &columns);
// Inserts a whole-project view from the day before today to 1096 days after
// it (both at 00:00:00) under the next RightID, read and written in one
// transaction (the id is the table's key: a grant racing another one tries
// again with a fresh id). True when the row was written. Refuses "Master"
// and an empty user, profile or project.
bool SqlGrantProjectView(kAdoQuery &query, const QString &userId, const QString &profile, const QString &projectId);
