#pragma once
#include <QString>
#include <cstdint>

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

// The hover hint of an object: the type's name for free texts and titles,
// else the description on one line, cut to 1000 characters and "...".
QString MakeObjectHint(const kClassMethodology &methodology, const QString &description, std::uint8_t objectType);

bool SaveObjectNamePosition(kAdoQuery &query, const QString &objectId, int position);
// Events and gateways only: the caption goes to the first free side of
// bottom, top, left, right; the choice is stored with the object.
bool MoveNameAwayFromConnectors(TfrmModel &window, kAdoQuery &query, comTObj &object, bool keep);
bool MoveNamesAwayFromConnectors(TfrmModel &window, kAdoQuery &query);
