#pragma once
#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

#include "kvarnmanualdata.h"

class QCollator;

// The direct flow neighbours of the activities of one process model. The
// occurrences and connector occurrences of the model are read once; an
// occurrence of another model that a connector occurrence reaches is read
// when it is first met. Only occurrences joined by one connector
// occurrence count: no walk, so loops need no care, and a neighbour joined
// twice is listed twice.
class kKvarnFlowGraph {
 public:
  kKvarnFlowGraph(kAdoQuery &query, const kKvarnTexts &texts, const QCollator &collator);

  // False when the model's rows could not be read (the graph is then empty
  // for it, and occurrences are read one by one as they are met).
  bool LoadModel(const QString &modelId);

  // Appends the entries of what leads to (predecessors) or follows the
  // occurrence: processes, then operators, then events.
  void AddFlowNeighbours(const QString &occId, bool predecessors, std::vector<kKvarnFlowEntry> &flow);

  struct Neighbour {
    QString text;  // cleaned name, its mark, and for processes the type name
    QString description;
    QString occId;
    int type = 0;
    bool start = false, end = false;
  };
  enum class Kind { Process, Operator, Event };
  // The neighbours of one kind in output order: start-marked, unmarked,
  // end-marked, each by name.
  std::vector<Neighbour> QueryNeighbours(const QString &occId, bool predecessors, Kind kind);
  // Connector occurrences leaving and reaching the occurrence whose other
  // end is a flow object.
  bool CountFlowConnections(const QString &occId, int &outgoing, int &incoming);

  int StatementCount() const { return statements_; }

 private:
  struct Occ {
    bool exists = false;
    QString name, description, typeName;
    int type = 0;
    // An occurrence of the loaded model: its connector occurrences are known.
    bool edgesRead = false;
    // The texts as the flow shows them, cleaned on first use.
    bool cleaned = false;
    QString cleanName, cleanDescription, cleanTypeName;
  };
  // The occurrence's cleaned texts, made once.
  static const Occ &Cleaned(Occ &o);
  struct Edge {
    QString id, origin, destiny;
  };
  Occ &Info(const QString &occId);
  void EnsureEdges(const QString &occId);
  void AddEdge(const QString &id, const QString &origin, const QString &destiny);
  bool ReadOccurrences(const QString &sql, const QVariantList &values);

  kAdoQuery &query_;
  const kKvarnTexts &texts_;
  const QCollator &collator_;
  QHash<QString, Occ> occs_;
  std::vector<Edge> edges_;
  QSet<QString> edgeIds_;
  QHash<QString, std::vector<int>> out_, in_;  // occurrence -> edges
  QSet<QString> edgesRead_;  // occurrences of other models whose edges were read
  int statements_ = 0;
};
