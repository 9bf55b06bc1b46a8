#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class kClassZorvDatabase;
class kAdoTransaction;

// What the seed writers need of the database: a read of rows, a statement
// with bound values, one transaction around a writer, and the application's
// message pump. The writers talk only to this, so a test can record every
// statement they send and decide how each one ends.
class kSeedRunner {
 public:
  virtual ~kSeedRunner() = default;
  // The rows the read found, each as its values; nothing when it failed.
  virtual std::optional<QList<QVariantList>> Read(const QString &sql) = 0;
  // A statement whose "?" markers take the values in order (none for a
  // statement without markers). The writers send each text many times with
  // other values, so the runner may keep it prepared.
  virtual bool Execute(const QString &sql, const QVariantList &values) = 0;
  virtual bool BeginTransaction() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;
  virtual void ProcessMessages() = 0;
};

// The runner on the repository: statements go through the database object's
// runners on its own query with the message box off (a failure leaves its
// text in LastError); the transaction is the query's connection's, and while
// it is open the texts with bound values stay prepared on it. A
// transaction begun while one is open (the caller's or the runner's own) is
// a savepoint of it. The message pump only lets windows repaint.
class kSeedDatabaseRunner : public kSeedRunner {
 public:
  explicit kSeedDatabaseRunner(kClassZorvDatabase &db);
  ~kSeedDatabaseRunner() override;

  std::optional<QList<QVariantList>> Read(const QString &sql) override;
  bool Execute(const QString &sql, const QVariantList &values) override;
  bool BeginTransaction() override;
  bool Commit() override;
  void Rollback() override;
  void ProcessMessages() override;

 private:
  kClassZorvDatabase &db_;
  // Innermost last; whatever is still open at the end is rolled back.
  std::vector<std::unique_ptr<kAdoTransaction>> open_;
};
