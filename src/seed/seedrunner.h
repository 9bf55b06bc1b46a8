#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class kClassZorvDatabase;
class kAdoTransaction;

// What the seed writers need of the database: a lookup that counts the rows
// it finds, a statement, one transaction around a writer, and the
// application's message pump. The writers talk only to this, so a test can
// record every statement they send and decide how each one ends.
class kSeedRunner {
 public:
  virtual ~kSeedRunner() = default;
  // Rows the lookup found; nothing when the lookup failed.
  virtual std::optional<int> Lookup(const QString &sql) = 0;
  virtual bool Execute(const QString &sql) = 0;
  virtual bool BeginTransaction() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;
  virtual void ProcessMessages() = 0;
};

// The runner on the repository: statements go through the database object's
// runners on its own query with the message box off (a failure leaves its
// text in LastError); the transaction is the query's connection's. A
// transaction begun while one is open (the caller's or the runner's own) is
// a savepoint of it. The message pump only lets windows repaint.
class kSeedDatabaseRunner : public kSeedRunner {
 public:
  explicit kSeedDatabaseRunner(kClassZorvDatabase &db);
  ~kSeedDatabaseRunner() override;

  std::optional<int> Lookup(const QString &sql) override;
  bool Execute(const QString &sql) override;
  bool BeginTransaction() override;
  bool Commit() override;
  void Rollback() override;
  void ProcessMessages() override;

 private:
  kClassZorvDatabase &db_;
  // Innermost last; whatever is still open at the end is rolled back.
  std::vector<std::unique_ptr<kAdoTransaction>> open_;
};
