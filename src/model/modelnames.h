#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class comTObj;
class kAdoQuery;
class kClassMethodology;
class TfrmModel;

// Name helpers of objects: unique names within a project for the types whose
// names identify them, hover hints, and captions of events and gateways
// moved to a side where no connector docks.

// The text before the first " #" (with the flag: before the second one);
// a name without it stays whole.
QString StripNameNumber(const QString &name, bool secondMark);

// Makes the name unique among the project's other objects of the object's
// type, by comparison keys, numbering it " #01", " #02" ... after the
// stored spelling of the first clash. With ask, the first clash offers to
// reuse the existing object (Yes: the object takes its id and name; Cancel:
// the name becomes the type's default name and the result is false).
bool MakeObjectNameUnique(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                          QString &name, comTObj &object, bool ask);

struct kObjectNameRow {
  QString name, id, key;
};

// The same rule for a command that names many objects in a row (a paste):
// the project's names of each type are read once, and the command tells the
// book every name it writes, so each answer is the one MakeObjectNameUnique
// would give at that moment. Never asks.
class kObjectNameBook {
 public:
  kObjectNameBook(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId);
  bool MakeUnique(QString &name, comTObj &object);
  // The object's row (in the group) now holds the object's name.
  void Written(const comTObj &object, const QString &groupId);
  // Rows were written behind the book's back: read again when next needed.
  void Forget();
  // Names kept with their " #n" tail (an import's, as its file writes
  // them); numbered only where another object of the project has one.
  void KeepNumbers(bool keep) { keepNumbers_ = keep; }

 private:
  struct Type {
    std::vector<kObjectNameRow> rows;  // in read order, new rows last
    QHash<QString, int> byId;
    QHash<QString, std::vector<int>> byKey;  // ascending row indexes
  };
  Type *Read(std::uint8_t objectType);
  static void Put(Type &t, const QString &id, const QString &name);
  const kObjectNameRow *FirstOther(const Type &t, const QString &key, const QString &ownId) const;

  kAdoQuery &query_;
  const kClassMethodology &methodology_;
  QString projectId_;
  std::map<std::uint8_t, Type> types_;
  QSet<QString> groups_;
  bool keepNumbers_ = false;
};

// The hover hint of an object: the type's name for free texts and titles,
// else the description on one line, cut to 1000 characters and "...".
QString MakeObjectHint(const kClassMethodology &methodology, const QString &description, std::uint8_t objectType);

bool SaveObjectNamePosition(kAdoQuery &query, const QString &objectId, int position);
// Events and gateways only: the caption goes to the first free side of
// bottom, top, left, right; the choice is stored with the object.
bool MoveNameAwayFromConnectors(TfrmModel &window, kAdoQuery &query, comTObj &object, bool keep);
bool MoveNamesAwayFromConnectors(TfrmModel &window, kAdoQuery &query);
