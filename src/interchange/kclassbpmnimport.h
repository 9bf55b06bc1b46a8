#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "interchangerecords.h"
#include "kxmltree.h"

// Reads a BPMN 2.0 XML file into interchange records: participants as pools
// (never visible), lanes, tasks, gateways, events, data objects and stores,
// groups and text annotations as nodes; sequence flows, message flows,
// associations (and, in the bpmn: dialect, data associations) as
// connectors; geometry from the first diagram, docks from the way points.
// Elements are matched by namespace and local name whatever the prefix; the
// dialect recognised at the start of the file chooses only a few rules.
class kClassBPMNImport : public kInterchangeRecords {
 public:
  using ProgressFn = std::function<void(int position)>;

  kClassBPMNImport();

  // Reads the file; a file that cannot be read or is not well-formed shows
  // "Cannot read file named " + the path (with line and column) and leaves
  // every count at 0.
  // bytesRead, where given, takes the bytes the records were read from.
  bool ReadFile(const ProgressFn &progress, const QString &path, QByteArray *bytesRead = nullptr);
  // Reads BPMN text given in memory (tests, benchmarks); no box is shown.
  bool ReadBytes(const QByteArray &bytes, const ProgressFn &progress = {});
  const QString &ErrorMessage() const { return error_; }

  // A lane's nodes: those it lists, or the whole process of the
  // participant it was copied from; unknown for a lane that lists none.
  std::optional<std::vector<int>> SwimlaneNodes(bool pool, int index) const override;

  void SetLanguage(std::uint8_t code);
  static QString LanguageTagOf(std::uint8_t code);

  std::uint8_t Dialect = 0;       // 1 bpmn2:, 2 bpmn:, 3 default namespace, 4 ARIS, 255 other
  std::uint8_t LanguageCode = 20; // 10 en, 20 pt, 30 es, 40 de, 50 fr
  QString LanguageTag;
  std::array<bool, 5> HasLanguage{};  // en, pt, es, de, fr
  int OffsetX = 0;
  int OffsetY = 0;

  // Helpers with the reader's own conversions, public for tests.
  static int TextToInt(QStringView text);
  static bool TextToBool(QStringView text);
  static std::uint8_t DetectDialect(const QString &documentStart);
  // Own rectangle left, top, right, bottom; the other rectangle decides a centre.
  static std::uint8_t NearestDock(const int other[4], const int own[4], QPoint point);

 private:
  bool ReadTree(const QByteArray &bytes, const ProgressFn &progress);
  void ReadParticipants();
  void ReadLanes();
  void ReadNodes();
  void ReadGroups();
  void ReadShapes();
  // Lanes drawn as columns become vertical lanes.
  void FindColumns();
  void MoveToOrigin();
  void ReadFlows();
  void NameUnreadEnds();
  void ReadEdges();
  void ResolveDocks();

  QString ReadName(int element, int width) const;
  QString ReadFlowName(int element) const;
  QString Translation(int element, bool valueForm) const;
  std::uint8_t LoopSubtype(int element) const;
  std::uint8_t EventType(int eventCode, int element) const;
  void AddNode(int element, std::uint8_t type, std::uint8_t occType, std::uint8_t kind,
               const QString &name);

  kXmlTree tree_;
  QString error_;
  // What each lane holds, by the lanes' order: the ids of the nodes it
  // lists, or its participant's whole process.
  struct LaneHold {
    QStringList refs;
    bool wholeProcess = false;
    // The lane set it stands in (its tree index), for the lanes drawn side by side.
    int set = -1;
    // isHorizontal on its shape: 1 true, 0 false, -1 not written.
    int horizontal = -1;
    // The listed nodes' indices, found on the first asking after the read
    // (which indexes the nodes for the last time) and kept.
    mutable std::vector<int> listed{};
    mutable bool found = false;
  };
  std::vector<LaneHold> laneHolds_;
  // isHorizontal on each participant's shape, by the pools' order: 1 true,
  // 0 false, -1 not written or not drawn.
  std::vector<int> poolHorizontal_;
  std::vector<int> processes_;
  std::vector<int> collaborations_;
  int firstDiagram_ = -1;
};
