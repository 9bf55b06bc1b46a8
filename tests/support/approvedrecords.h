#pragma once
// Approved records: the whole outcome of every form a test runs, kept in a
// text file under tests/ that people read and approve. A file holds one
// section per test case, each a list of forms, each form's outcome one line
// per row:
//
//   === <section>
//   --- <form>
//     <outcome line>
//
// A test case adds the outcome of each of its forms and checks them at its
// end against its section: a form whose outcome changed, went missing or
// is new fails the case, showing the old and new lines. With
// ZORV_UPDATE_RECORDS=1 the section is written instead (the file's other
// sections kept) and the case passes. Both databases check against the same
// section, so a record also shows that they read alike.
//
// A run of every case of a test executable (no filter, no shards) also
// fails at its end when a record file it used holds a section that no case
// of the run checked (a case renamed or removed leaves its section behind);
// under ZORV_UPDATE_RECORDS=1 such sections are dropped instead. A skipped
// or failed case keeps the section named after it.
#include <QString>
#include <QStringList>

#include <vector>

namespace testing {
class Environment;
}

namespace zorvtest {

class ApprovedRecord {
 public:
  // relative: the file, from the tests' folder ("shell/records/x.txt").
  ApprovedRecord(const QString &relative, const QString &section);
  // The section named after the running test case, without its
  // parameter's name ("Case/Sqlite" -> "Case").
  explicit ApprovedRecord(const QString &relative);

  // The outcome of one form, its lines separated by '\n'. A name given
  // twice gets " #2", " #3" ... after it.
  void Add(const QString &form, const QString &outcome);
  void Add(const QString &form, const QStringList &lines);
  // Compares the section with the file, or writes it under
  // ZORV_UPDATE_RECORDS=1. A case that added no form passes when the file
  // has no section for it (an update drops the section it had).
  void Check();

  // For a case whose forms differ by database by design: it keeps no
  // record (an update drops the section it had).
  void KeepNone()
  {
    keepNone_ = true;
    forms_.clear();
  }

  const QString &Section() const { return section_; }
  int Forms() const { return int(forms_.size()); }
  static bool Updating();
  // The running test case's name without its parameter's name.
  static QString CurrentCaseName();

 private:
  struct Form {
    QString name;
    QStringList lines;
  };
  QString path_;
  QString section_;
  std::vector<Form> forms_;
  bool keepNone_ = false;
};

// A text made safe for one line of a record: line breaks shown as \n.
QString RecordText(const QString &text);

// The check of the sections no case checked, at the end of the run: the
// tests' main adds it as a GoogleTest environment.
testing::Environment *NewRecordSectionsCheck();

}  // namespace zorvtest
