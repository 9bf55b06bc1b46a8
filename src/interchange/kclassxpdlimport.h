#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>

#include "interchangerecords.h"
#include "kxmltree.h"

// Reads an XPDL 2.x file (any version's namespace, or none, with any
// prefix) into interchange records: pools and lanes, nodes (artifacts,
// activities, data objects, data store references, in that order) and
// connectors (transitions, associations, message flows), with the docks of
// each connector's ends. The reader owns no widget: the caller gives it a
// progress callback and shows the counts.
class kClassXPDLImport : public kInterchangeRecords {
 public:
  using ProgressFn = std::function<void(int position)>;

  kClassXPDLImport();

  // Clears the records and counts, then loads the file (read-only, within
  // the size limit). False, with ErrorMessage(), when it cannot be read.
  bool OpenFile(const QString &path);
  bool CloseFile();
  bool IsOpen() const { return open_; }
  // Reads the opened file into the records. False, with zero counts and
  // ErrorMessage() naming line and column, when the file is not a
  // well-formed XPDL document.
  bool ReadFile(const ProgressFn &progress = {});
  // Reads XPDL text given in memory (tests, benchmarks).
  bool ReadBytes(const QByteArray &bytes, const ProgressFn &progress = {});
  const QString &ErrorMessage() const { return error_; }

  void FitSwimlanesToNodes(const std::vector<bool> &leftOut) override;

  // Activity classification codes, for tests: object type, kind, subtype.
  struct Classification {
    std::uint8_t ObjectType = 0;
    std::uint8_t Kind = 0;
    std::uint8_t Subtype = 0;
  };

 private:
  bool ReadTree(const ProgressFn &progress);
  void ReadPools(int section);
  void ReadLanes(const std::vector<int> &sections);
  void ReadArtifacts(int section);
  void ReadActivities(const std::vector<int> &sections, bool dataObjects);
  void ReadDataStoreReferences(const std::vector<int> &sections);
  void ReadDataStores(int section);
  void ReadConnectors(const std::vector<int> &sections, int elementCode, int &counter);
  void ResolveDocks();
  // Lanes and pools whose graphics give no position or size take the band
  // their activities occupy; those with no activity are dropped.
  void PlaceUnplacedSwimlanes();
  // Where a node was drawn: the lane its graphics name and its process.
  void NotePlacement(int element, const QString &id);
  void FindPlacements();

  bool BuildNode(int element, xpdl_Object &node, bool dataStoreReference);
  // An element that became no node, for the import to name.
  void NoteLeftOut(int element, const QString &what);
  // A pool or lane by its id, whether kept or not.
  void NoteSwimlane(int element, const QString &what);
  bool BuildConnector(int element, xpdl_Connector &cxn, bool transition);
  // With boundsMissing given, a block without position or size (or no
  // block) is no failure: the flag is set and the colours are read.
  bool ReadNodeGraphics(int element, xpdl_Object &node, bool *boundsMissing = nullptr) const;
  bool ReadField(int element, xpdl_Field &field) const;
  // Reads the fields in order; false at the first that fails.
  bool ReadFields(int element, std::initializer_list<xpdl_Field *> fields) const;
  QString ReadDescription(int element, int code, bool *found = nullptr) const;
  Classification ClassifyActivity(int activity);
  std::uint8_t ImplementationType(int implementation) const;
  std::uint8_t LoopMarker(int activity) const;
  std::uint8_t RouteType(int route) const;
  std::uint8_t EventType(int event) const;

  kXmlTree tree_;
  QByteArray bytes_;
  bool open_ = false;
  QString path_;
  QString error_;
  struct DataStore {
    QString Name;
    QString Description;
  };
  QHash<QString, DataStore> dataStores_;
  struct Placement {
    QString Lane;
    QString Process;
  };
  QHash<QString, Placement> placements_;  // node id -> where it was drawn
  std::vector<std::pair<int, QString>> noted_;  // element and id of each node read, in order
  mutable QString lastToolId_, lastConnectorToolId_;
  std::vector<int> unplacedPools_, unplacedLanes_;  // indices into Pools and Lanes
  // What the bands of the pools and lanes without place are made of, kept
  // for the import to make them again without the nodes it leaves out:
  // each swimlane with its nodes (indices into Nodes); the lanes by the id
  // of their pool; each pool's Visible before the bands.
  struct Band {
    int index = 0;
    std::vector<int> nodes;
  };
  struct LaneGroup {
    QString poolId;
    std::vector<Band> lanes;
  };
  std::vector<LaneGroup> laneBands_;
  std::vector<Band> poolBands_;
  std::vector<bool> poolShown_, poolUnplaced_;
};

// The description processing of the XPDL reader on text the XML reader has
// decoded: closing paragraph tags become line breaks, other tags go, the
// letter entities become letters, line breaks become CR LF.
QString XpdlCleanDescription(const QString &text);
// The integer part of a number text (cut at "." then ","); false when it is
// not a 32-bit integer.
bool XpdlNormalizeInteger(QString &text);
