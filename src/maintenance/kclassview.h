#pragma once
#include <QString>

class QListWidget;
class kAdoQuery;

// Creates and drops named SQL views in the repository database and lists
// those that exist. Every statement runs on the repository's own
// connection through the query it is given; it never opens, reconnects or
// closes that connection. A view name keeps only letters, digits and "_"
// and is quoted as the driver quotes identifiers; a SELECT text must be one
// statement, and is tried read-only inside a transaction that is always
// rolled back before the view is made from it.
class kClassView {
 public:
  // The view manager's own kind codes (not the repository dialect codes).
  enum Kind : unsigned char {
    KindAccess = 1,
    KindSqlServer = 2,
    KindOracle = 3,
    KindMySql = 4,
    KindLocalFile = 5,  // the local repository file (SQLite)
    KindNone = 255
  };
  static constexpr int kMaxSelectLength = 65535;
  static constexpr int kMaxNameLength = 64;

  kClassView() = default;

  // The kind that follows the connection actually open (KindNone when it
  // is neither of the two this program runs on).
  static unsigned char KindOfQuery(const kAdoQuery &query);

  bool Prepare(kAdoQuery *query, unsigned char kind, QListWidget *list);
  bool SetDatabaseType(unsigned char kind);
  void Reset();
  bool Prepared() const { return prepared_; }
  unsigned char DatabaseType() const { return kind_; }
  bool HasCatalog() const { return catalog_; }
  bool KeepsBlanks() const { return keepBlanks_; }

  bool EnsureConnected();
  // The kind's catalog query; false ("NA") for a kind without one.
  bool BuildCatalogQuery(QString &sql) const;
  // The statements as the kind writes them (the name already checked).
  QString QuotedName(const QString &name) const;
  QString CreateStatement(const QString &name, const QString &select) const;
  QString DropStatement(const QString &name) const;

  bool ListViews();
  bool ViewExists(const QString &name);
  bool CreateView(QString &name, const QString &select);
  bool DropView(QString &name);

  bool CheckViewName(const QString &name);
  // The SELECT text as one statement (a final ";" dropped) or a message;
  // nothing runs.
  static bool CheckSelectText(const QString &select, QString &statement, QString &message);
  // The trial text: up to the first "ORDER BY", blanks folded.
  static QString TrialText(const QString &statement);
  // The text checked as above, then by the report viewer's allowlist, then
  // tried read-only; runnable is the text a view is made from.
  bool CheckSelect(const QString &select, QString *runnable = nullptr);
  bool SanitizeViewName(QString &name) const;

  void ShowInfo(const QString &message, const QString &detail = QString()) const;
  void ShowError(const QString &message, const QString &detail = QString()) const;
  void ReportFailure(const QString &message, const QString &detail) const;

 private:
  bool TrySelectReadOnly(const QString &trial, QString &error);

  kAdoQuery *query_ = nullptr;
  QListWidget *list_ = nullptr;
  bool prepared_ = false;
  unsigned char kind_ = KindNone;
  bool keepBlanks_ = false;
  bool catalog_ = false;
};
