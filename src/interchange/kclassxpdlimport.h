#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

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
  // The bytes the open file holds, as read (shared, not copied).
  const QByteArray &Bytes() const { return bytes_; }
  // Reads the opened file into the records. False, with zero counts and
  // ErrorMessage() naming line and column, when the file is not a
  // well-formed XPDL document.
  bool ReadFile(const ProgressFn &progress = {});
  // Reads XPDL text given in memory (tests, benchmarks).
  bool ReadBytes(const QByteArray &bytes, const ProgressFn &progress = {});
  const QString &ErrorMessage() const { return error_; }

  void FitSwimlanesToNodes(const std::vector<bool> &leftOut) override;
  // A lane's nodes are those whose graphics name it (LaneId), when any does.
  std::optional<std::vector<int>> SwimlaneNodes(bool pool, int index) const override;
  // Pools and lanes narrower or lower than 3 are drawn by no tool.
  int SwimlaneLeastSize() const override { return 3; }
  // Our own writer marks the files it writes without the size conversion.
  bool DrawnAtModelSizes() const override { return modelSizes_; }
  bool WrittenByUs() const override;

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
  // The pools drawn with a place whose lanes with a place the file draws
  // at the drawing's own places, as some tools write them, not from the
  // pool's corner: each lies within its pool along the way they follow one
  // another where read so, and not every one does where read from the
  // corner. poolOf gives a lane element's pool id.
  QSet<QString> PoolsOfLanesAtOwnPlaces(const std::vector<int> &sections,
                                        const std::function<QString(int)> &poolOf) const;
  void ReadArtifacts(int section);
  void ReadActivities(const std::vector<int> &sections, bool dataObjects);
  void ReadDataStoreReferences(const std::vector<int> &sections);
  void ReadDataStores(int section);
  void ReadConnectors(const std::vector<int> &sections, int elementCode, int &counter);
  void ResolveDocks();
  // Lanes and pools whose graphics give no position or size: in a pool
  // likewise drawn (or in none) they follow one another as their tool draws
  // them, each node that names such a lane read from the lane's corner
  // (FitFramedPools); in a pool drawn with a place they take the band their
  // activities occupy. Those with nothing in them and no size are dropped.
  void PlaceUnplacedSwimlanes();
  void FitFramedPools(const std::vector<bool> &leftOut);
  // Where what the file gives places of its own ends below: the pools and
  // lanes with places, and the nodes kept that stand in no pool without a
  // place; the lowest long long when the file places no pool or lane.
  long long PlacedDrawingBottom(const std::function<bool(int)> &kept) const;
  // The nodes that name each lane, for the import to size a lane drawn
  // narrower or lower than 3, of a negative size or past the drawing area
  // around them.
  void NoteWhatLanesHold();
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
  // What the bands of the lanes without place in a pool with one are made
  // of, kept for the import to make them again without the nodes it leaves
  // out: each lane with its nodes (indices into Nodes), by the id of its
  // pool; each pool's Visible before the bands.
  struct Band {
    int index = 0;
    std::vector<int> nodes;
  };
  struct LaneGroup {
    QString poolId;
    bool vertical = false;
    std::vector<Band> lanes;
  };
  std::vector<LaneGroup> laneBands_;
  // The lanes without a place holding only lanes, each by its id with the
  // ids of the lanes it holds: placed round them once they are placed.
  std::vector<std::pair<QString, QStringList>> roundLanes_;
  void FitBandsToNodes(const std::vector<bool> &leftOut);
  void FitRoundLanes();
  std::vector<bool> poolShown_, poolUnplaced_;
  // Each pool element of the file by id, kept or not: whether its graphics
  // give it a place, whether it is drawn vertical, its size where the file
  // gives one without a place (0 none), and where it stands in the file.
  struct PoolFrame {
    bool placed = false;
    bool vertical = false;
    int width = 0, height = 0;
    int element = 0;
    QString why;  // a size written negative: why it is named when it holds nothing
    // Our own writer's pool standing for a pool row of the model: its lanes'
    // places are the model's, not offsets from the pool.
    bool ownRow = false;
    // Its lanes and itself drawn as the model keeps them, heads inside.
    bool headInside = false;
  };
  QHash<QString, PoolFrame> poolFrames_;
  // A lane without a place as read: the pool it stands in (its ParentPool,
  // else the pool it is written in), its size where the file gives one,
  // its element; by index into Lanes while they are read.
  struct LaneFrame {
    QString pool;
    int width = 0, height = 0;
    int element = 0;
    QString why;
  };
  QHash<int, LaneFrame> laneFrames_;
  // The pools without a place, in the file's order, one below the other:
  // their lanes (or, holding none, the pool itself) each with the nodes
  // that name it and where the file puts them from its corner. Kept to be
  // made again without the nodes the import leaves out.
  struct FramedBand {
    int index = 0;   // into Lanes, or into Pools for the pool itself
    int along = 0;   // the size the file gives along the pool (a lane's height, a column's width)
    int across = 0;  // and across it
    std::vector<int> nodes;
    std::vector<QPoint> at;
  };
  struct FramedPool {
    int pool = -1;  // into Pools; -1 for lanes of no pool kept
    bool vertical = false;
    int across = 0;
    int element = 0;
    std::vector<FramedBand> lanes;
    FramedBand self;  // the pool as its own band, holding no lane
  };
  std::vector<FramedPool> framed_;
  // The nodes that name each lane (by index into Lanes), kept for the
  // import: a lane it sizes holds them and nothing else.
  std::vector<std::vector<int>> laneHolds_;
  bool namesLanes_ = false;  // some node names a lane read
  bool ownFile_ = false;     // written by our own writer
  bool modelSizes_ = false;  // our own file at the model's places and sizes
};

// The description processing of the XPDL reader on text the XML reader has
// decoded: closing paragraph tags become line breaks, other tags go, the
// letter entities become letters, line breaks become CR LF.
QString XpdlCleanDescription(const QString &text);
// The integer part of a number text (cut at "." then ","); false when it is
// not a 32-bit integer.
bool XpdlNormalizeInteger(QString &text);
