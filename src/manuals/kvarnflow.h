#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <vector>

#include "kvarnmanualdata.h"

class QCollator;
class kAdoRowReader;

// The key columns as the SELECT list of a long read names them. MariaDB
// hands the repository's texts (binary collation) over as bytes, which the
// reader then decodes into texts: asked for as texts, each is made once.
// Not for texts users type: the driver's decoding drops a leading U+FEFF,
// which the reader's keeps.
QString KvarnTextColumns(const kAdoQuery &query, const QStringList &columns);

// Numbers by text, the texts' characters kept side by side in blocks of
// the index's own: thousands of look-ups stay within a small stretch of
// memory, where texts read one by one lie wherever they were made.
class kKvarnTextIndex {
 public:
  void Reserve(qsizetype count) { index_.reserve(count); }
  qsizetype Size() const { return index_.size(); }
  int Value(QStringView text, int missing = -1) const { return index_.value(text, missing); }
  // Keeps a text not there yet with its number; the kept text, good as
  // long as the index.
  QStringView Add(QStringView text, int value);

 private:
  struct Block {
    std::unique_ptr<char16_t[]> chars;
    qsizetype used;
  };
  QHash<QStringView, int> index_;
  std::vector<Block> blocks_;
  qsizetype left_ = 0;
};

// The direct flow neighbours of the activities of one process model. The
// occurrences and connector occurrences of the model are read once; an
// occurrence of another model that a connector occurrence reaches is read
// when it is first met. Only occurrences joined by one connector
// occurrence count: no walk, so loops need no care, and a neighbour joined
// twice is listed twice. Occurrences are kept by a number of their own,
// their ids looked up once, when first met.
class kKvarnFlowGraph {
 public:
  kKvarnFlowGraph(kAdoQuery &query, const kKvarnTexts &texts, const QCollator &collator);

  // Once per graph: its tables are laid out for that one model. False when
  // the model's rows could not be read (the graph is then empty for it, and
  // occurrences are read one by one as they are met), and for any call
  // after the first, which reads nothing.
  bool LoadModel(const QString &modelId);

  // An occurrence as the walk needs it; its texts apart, so that the walk
  // stays within a small table.
  struct Occ {
    QStringView id;  // in the graph's own keeping, as long as the graph
    std::uint8_t type = 0;  // its object type; 0, in no family, for a code outside a byte
    int texts = -1;  // its Texts, once its row is read
    int shown = -1;  // its Shown, once it is shown as a neighbour
    // Edges leaving and reaching it: those drawn in the loaded model side
    // by side in one table, those read later in lists of its own.
    int outAt = 0, outCount = 0, inAt = 0, inCount = 0;
    int more = -1;
    // Connections with flow objects, leaving and reaching it; -1 until counted.
    int flowOut = -1, flowIn = -1;
    bool read = false;  // its row was looked for
    bool exists = false;
    bool inModel = false;  // one of the loaded model's
    bool identified = false;  // the identifier is not NULL
    // Its connector occurrences are known (those of the loaded model), or
    // were asked for.
    bool edgesRead = false;
    bool start = false, end = false;  // its mark, once shown
  };
  // Its object's columns: the names of flow objects as read and cleaned,
  // their descriptions cleaned (with the final period), the cleaned type
  // names of processes and operators, the object id and identifier of
  // activities as read (the rest is not shown, so not decoded).
  struct Texts {
    QString name, cleanName, description, typeName, objectId, identifier;
  };
  // Whether the model's occurrences were read, and they in the order read.
  bool ModelOccurrencesRead() const { return modelRead_; }
  const std::vector<int> &ModelOccurrences() const { return modelOccs_; }
  const Occ &At(int occ) const { return occs_[size_t(occ)]; }
  // Good until the next read of an occurrence.
  const Texts &TextsOf(int occ) const;
  // An activity's texts, for its reader to take: the walk never shows
  // activities as neighbours.
  Texts &ActivityTexts(int occ) { return texts_[size_t(occs_[size_t(occ)].texts)]; }

  // Appends the entries of what leads to (predecessors) or follows the
  // occurrence: processes, then operators, then events.
  void AddFlowNeighbours(int occ, bool predecessors, std::vector<kKvarnFlowEntry> &flow);

  int StatementCount() const { return statements_; }

 private:
  enum Kind { kProcess, kOperator, kEvent, kKinds };
  struct Near {
    int occ;
  };
  using NearList = QVarLengthArray<Near, 4>;
  // The neighbours of the kinds asked for (bits of Kind), each kind in
  // output order: start-marked, unmarked, end-marked, each by name.
  void Neighbours(int occ, bool predecessors, unsigned kinds, NearList (&near)[kKinds]);
  // Connector occurrences leaving and reaching the occurrence whose other
  // end is a flow object, counted once.
  void CountFlowConnections(int occ, int &outgoing, int &incoming);
  // The texts as the flow shows them, made once: the cleaned name with its
  // start or end mark and, for processes, the type name; its event entry.
  struct Shown {
    QString text, eventEntry;
  };
  // The occurrence as a neighbour shows it; its row must have been read.
  // May read edges: the tables can grow.
  const Shown &Show(int occ);

  struct Edge {
    int origin, destiny;
  };
  // The number of the occurrence, an unread one added when first met.
  int Intern(QStringView occId);
  // The occurrence, its row read when first asked for.
  Occ &Info(int occ);
  void EnsureEdges(int occ);
  // The edges leaving (or reaching) the occurrence, the k-th of them.
  size_t EdgeCount(int occ, bool reaching) const;
  int EdgeAt(int occ, bool reaching, size_t k) const;
  // An edge drawn outside the loaded model, or read through an occurrence
  // of another model; once, by its id.
  void AddEdge(const QString &id, const QString &origin, const QString &destiny);
  // Whether the id is one of the loaded model's occurrences.
  bool InModel(const QString &occId) const;
  bool ReadOccurrences(const QString &sql, const QVariantList &values, std::vector<int> *read);

  kAdoQuery &query_;
  const kKvarnTexts &words_;
  const QCollator &collator_;
  // Grows as occurrences are met: a reference into it holds until the
  // next Intern (AddEdge, EnsureEdges, a read adding rows); Info only
  // fills the occurrence it is given.
  std::vector<Occ> occs_;
  std::vector<Texts> texts_;
  std::vector<Shown> shown_;
  std::vector<std::pair<std::vector<int>, std::vector<int>>> more_;  // leaving, reaching
  kKvarnTextIndex index_;  // the occurrences by id
  std::vector<Edge> edges_;
  std::vector<int> modelEdges_;  // the table of the edges drawn in the loaded model
  QSet<QString> addedEdges_;  // the ids AddEdge took
  QString model_;
  bool loaded_ = false;  // LoadModel ran
  bool modelRead_ = false;
  bool modelEdgesRead_ = false;  // those drawn in the model, all of them
  std::vector<int> modelOccs_;
  int statements_ = 0;
};
