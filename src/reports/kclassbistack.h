#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPlainTextEdit;

// The SQL Miner's history: up to 20 statements, one of them current, shown
// in the editor with a counter ("3 / 7"), saved to and loaded from ".ssf"
// files (UTF-8 with its mark, one statement a line).
class kClassBIStack {
 public:
  static constexpr int kCapacity = 20;
  // Runs a statement on the viewer's grid; true when it opened.
  using Runner = std::function<bool(const QString &)>;

  kClassBIStack();
  bool Attach(Runner runner, QPlainTextEdit *editor, QLabel *counter);
  int GetCount() const { return int(statements_.size()); }
  int Current() const { return current_; }
  const QStringList &Statements() const { return statements_; }
  void UpdateDisplay();
  bool Find(const QString &statement, int &index) const;
  void Push(const QString &statement);
  void DeleteCurrent();
  void GoBack();
  void GoForward();
  void ExecuteCurrent(bool emptyEditor);
  void Clear();
  bool ImportFile(const QString &path);
  bool ExportFile(const QString &path);

  QString LastGood = QStringLiteral("SELECT COUNT(*) AS QuantModel FROM dbModel");

 private:
  Runner runner_;
  QPlainTextEdit *editor_ = nullptr;
  QLabel *counter_ = nullptr;
  QStringList statements_;
  int current_ = 0;
};
