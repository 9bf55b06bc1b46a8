#pragma once
#include <QHash>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

class comTObj;
class comTCxn;

// What the model window's paints and hit tests ask instead of walking every
// element: the reach of each element (what its drawing can touch) on a grid
// of canvas cells, the connectors of each object, and the pools and lanes.
// Sync compares every element with what was indexed and re-files only what
// changed, so none of the many places that move, add or remove elements has
// to tell it. The elements' fields are compared only when some field a reach
// is made of was written since (ElementFieldWrites) or the view moved; the
// lists themselves are compared every time. Positions are control-order
// positions in the window's lists.
class ModelElementIndex {
 public:
  using ObjectList = std::vector<std::unique_ptr<comTObj>>;
  using ConnectorList = std::vector<std::unique_ptr<comTCxn>>;

  // Client-pixel rectangles (both corners inside) that hold everything the
  // element draws: an object's box with its shadow, marks, handles and
  // captions spilling past it; a connector's route around its two ends with
  // its caption. Empty for a connector missing an end.
  static QRect ObjectReach(const comTObj &object, int zoom);
  // pinned: set when no route can be worked out, so the connector draws the
  // points it last had, in client pixels wherever the view is scrolled.
  static QRect ConnectorReach(const comTCxn &connector, int zoom, bool *pinned = nullptr);
  static bool Meets(const QRect &a, const QRect &b)
  {
    return !a.isEmpty() && !b.isEmpty() && a.left() <= b.right() && a.right() >= b.left() && a.top() <= b.bottom() && a.bottom() >= b.top();
  }

  // scroll: the canvas point at the client's top-left (the grid is filed in
  // canvas pixels, so scrolling re-files nothing). Without connectors only
  // the objects' part is brought up to date (for object hit tests).
  void Sync(const ObjectList &objects, const ConnectorList &connectors, int zoom, QPoint scroll,
            bool withConnectors = true);
  // Ascending positions of the elements whose reach meets the client rectangle.
  void ObjectsMeeting(const QRect &client, std::vector<int> &out) const;
  void ConnectorsMeeting(const QRect &client, std::vector<int> &out) const;
  // Positions of the connectors ending at the object at a position, ascending.
  struct Span {
    const int *first = nullptr, *last = nullptr;
    const int *begin() const { return first; }
    const int *end() const { return last; }
  };
  Span ConnectorsAt(int object) const
  {
    const int *list = ends_.data();
    return Span{list + endStart_[std::size_t(object)], list + endStart_[std::size_t(object) + 1]};
  }
  // Whether the connector's reach, as of the last sync, meets the client rectangle.
  bool ConnectorMeets(int connector, const QRect &client) const
  {
    return Meets(cxns_[std::size_t(connector)].reach, client.translated(scroll_));
  }
  // Positions of the pools and of the lanes, ascending.
  const std::vector<int> &Pools() const { return pools_; }
  const std::vector<int> &Lanes() const { return lanes_; }
  // Position of a connector's end objects (-1: none).
  int OriginPosition(int connector) const { return cxns_[connector].originPos; }
  int DestinyPosition(int connector) const { return cxns_[connector].destinyPos; }
  int FullRebuilds() const { return rebuilds_; }
  // Passes over the objects' or the connectors' fields made and skipped
  // (nothing written, same zoom and scroll) by the syncs so far.
  int FieldPasses() const { return fieldPasses_; }
  int FieldPassesSkipped() const { return fieldPassesSkipped_; }
  // The reaches as filed at the last sync, in client pixels (for checks).
  QRect FiledObjectReach(int object) const { return objects_[std::size_t(object)].reach.translated(-scroll_); }
  QRect FiledConnectorReach(int connector) const { return cxns_[std::size_t(connector)].reach.translated(-scroll_); }

 private:
  // The raw fields an object's reach and box are made of (canvas pixels),
  // kept side by side so the check before each use is a tight compare.
  struct ObjectSnap {
    int left = 0, top = 0, width = 0, height = 0;
    int fontSize = 0, name = 0, identifier = 0, description = 0;
    std::uint8_t type = 0;
    bool operator==(const ObjectSnap &) const = default;
  };
  static ObjectSnap SnapOf(const comTObj &object, QPoint scroll);
  static QRect ReachOf(const ObjectSnap &snap, int zoom);  // canvas pixels
  struct ObjectEntry {
    ObjectSnap snap;
    QRect reach;  // canvas pixels
    unsigned char kind = 0;  // 0 other, 1 pool, 2 lane
    bool big = false;
  };
  // What a connector's route follows besides its ends' boxes.
  struct RouteKey {
    const comTObj *origin = nullptr, *destiny = nullptr;
    int originDock = 0, destinyDock = 0, hotSpot = 0, pathType = 0, namePosition = 0, nameLength = 0, flags = 0;
    bool operator==(const RouteKey &) const = default;
  };
  static RouteKey KeyOf(const comTCxn &connector);
  struct ConnectorEntry {
    RouteKey key;
    int originPos = -1, destinyPos = -1;
    QRect reach;  // canvas pixels; empty: not filed
    bool big = false;
    bool pinned = false;
    QPoint scroll;  // the scroll its reach was worked out at
  };
  struct Grid {
    int cell = 256, nx = 1, ny = 1;
    std::vector<std::vector<int>> cells;
    std::vector<int> big;  // items covering too many cells to file
    void Reset(int cellSize, int extent);
    bool Range(const QRect &r, int &x0, int &y0, int &x1, int &y1) const;
    bool Add(int id, const QRect &r);  // false: filed as big
    void Remove(int id, const QRect &r, bool big);
  };
  void Rebuild(const ObjectList &objects, const ConnectorList &connectors, int zoom, std::uint64_t writes);
  void SyncObjectFields(const ObjectList &objects, QPoint scroll, int zoom);
  void SyncConnectorFields(const ConnectorList &connectors, QPoint scroll, int zoom);
  void RebuildEnds();
  void Refile(Grid &grid, int id, const QRect &old, bool oldBig, const QRect &now, bool &nowBig);
  void Collect(const Grid &grid, const QRect &canvas, std::vector<int> &out, std::vector<unsigned> &seen,
               bool objects) const;

  int zoom_ = 0;
  QPoint scroll_;
  std::vector<ObjectEntry> objects_;
  std::vector<ConnectorEntry> cxns_;
  // The elements as filed, side by side, for the compare made every time.
  std::vector<const comTObj *> objectList_;
  std::vector<const comTCxn *> cxnList_;
  // Each part's fields were last compared at this count of field writes and
  // this scroll (at the current zoom).
  struct Seen {
    std::uint64_t writes = 0;
    QPoint scroll;
    bool valid = false;
    bool Current(std::uint64_t now, QPoint at) const { return valid && writes == now && scroll == at; }
  };
  Seen objectsSeen_, cxnsSeen_;
  int fieldPasses_ = 0, fieldPassesSkipped_ = 0;
  Grid objectGrid_, cxnGrid_;
  std::vector<int> pools_, lanes_;
  // The connectors of the object at position i: ends_[endStart_[i] .. endStart_[i + 1]).
  std::vector<int> endStart_, ends_;
  QHash<const comTObj *, int> positionOf_;
  std::vector<char> moved_;
  mutable std::vector<unsigned> objectSeen_, cxnSeen_;
  mutable unsigned stamp_ = 0;
  int rebuilds_ = 0;
};
