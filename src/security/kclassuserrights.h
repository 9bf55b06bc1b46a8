#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class kAdoQuery;

// One user view: a dbUserDatabase row that lets the user see one project,
// one group (with its contents) or one model (with its sub-levels).
class kClassUserRights {
 public:
  explicit kClassUserRights(kAdoQuery *query = nullptr) : Query(query) {}

  // Reads the row of RightID; false (and Loaded off) when there is none or
  // it cannot be read.
  bool Load();
  // Takes the columns of the current row of a query that selected
  // UserID, UserProfile, DatabaseID, GroupID, ModelID, DateSince, DateUntil.
  bool TakeRow(const kAdoQuery &rows);

  kAdoQuery *Query = nullptr;
  int RightID = 0;
  QString UserID, UserProfile, DatabaseID, GroupID, ModelID;
  QDateTime DateSince, DateUntil;
  bool Loaded = false;
  bool IsProjectView = false;
  bool IsGroupView = false;
  bool IsModelView = false;
};

// A date-time column as stored: a date-time value (server databases) or its
// text "yyyy-mm-dd hh:nn:ss" (the local file). Invalid when it is neither.
QDateTime StoredDateTime(const QVariant &value);
