#pragma once
#include <QString>
#include <QVariantList>

#include <initializer_list>

class kAdoConnection;
class kAdoQuery;
class kAdoRowReader;

// A read that joins the repository's large tables (occurrences, objects,
// connectors) keeps one plan on MariaDB, whatever the server's statistics
// say of the tables' sizes: stale ones (tables filled right after they were
// analysed) made it scan a whole table for every block of rows. There the
// tables are joined in the order the text writes them, the small side
// first, each entered by the index written beside it. SQLite plans such
// reads well by its own rules: there the texts stay as they were.
class kJoinPlan {
 public:
  explicit kJoinPlan(unsigned char dialect);
  explicit kJoinPlan(const kAdoQuery &query);
  explicit kJoinPlan(kAdoConnection *connection);

  // Whether the texts carry a plan (MariaDB).
  bool Planned() const { return mariaDb_; }
  // "STRAIGHT_JOIN ", to follow "SELECT " or "SELECT DISTINCT "; empty
  // elsewhere.
  QString InOrder() const;
  // The table under its alias (none when empty), entered by its index on
  // the column, the primary key when the column is the key's: on MariaDB
  // "dbObjectOcc D FORCE INDEX (IX_dbObjectOcc_2)", elsewhere
  // "dbObjectOcc D".
  QString Table(const QString &table, const QString &column, const QString &alias = QString()) const;
  struct Entry {
    const char *table;
    const char *column;
    const char *alias = nullptr;
  };
  // A FROM list: on MariaDB the entries in their order, each as Table gives
  // it, joined by ", "; elsewhere the list as written.
  QString Tables(const QString &written, std::initializer_list<Entry> planned) const;

  // The occurrences of one model (its id bound) with their objects, as
  // Tables gives "dbObjectOcc, dbObject" from the occurrences by the
  // models' index to the objects by their key.
  QString ModelObjects(const QString &written) const;

  // The text without the plan's words: the same rows, planned by the server.
  static QString Unplanned(const QString &sql);

 private:
  bool mariaDb_ = false;
};

// Opens the text, and where the server refuses it while it carries a plan
// (a repository whose indexes this program did not make, under other
// names), the text without its plan.
bool OpenPlanned(kAdoRowReader &reader, const QString &sql, const QVariantList &values);
bool OpenPlanned(kAdoQuery &query, const QString &sql, const QVariantList &values);
