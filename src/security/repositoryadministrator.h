#pragma once
#include <QString>

class QWidget;
class kAdoQuery;

// Gives a repository its administrator: the profile "Master" and the
// account "duruv" of that profile are made when missing (in one
// transaction), and an account without a usable password gets one through
// the password change dialog. Until it has one nobody can sign in as it.
// True when the administrator exists with a password.
bool EnsureRepositoryAdministrator(kAdoQuery &query, QWidget *parent = nullptr);

// The two steps on their own: the rows, then whether a password is set.
bool EnsureAdministratorRows(kAdoQuery &query);
bool AdministratorHasPassword(kAdoQuery &query);
