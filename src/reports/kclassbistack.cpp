/*
 * Keeps a short history of SQL statements with one current position, mirrors it in an editor and a
 * counter, and runs the current statement through a callback. Attach supplies the callback and the
 * widgets; until then display updates and execution do nothing. The methods that change the list
 * or the position finish with UpdateDisplay, and they keep current_ a valid index, or 0 when the
 * list is empty. Import replaces the whole history, and export writes it in the one-line form that
 * import reads.
 */
#include "kclassbistack.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>

#include "kclassfile.h"
#include "zodov_functions_messages.h"

namespace {

// Statements that differ only in letter case or outer blanks share a key; blanks inside the text
// still count.
QString Key(const QString &statement) { return statement.trimmed().toUpper(); }

// One line of the file: line breaks inside a statement become blanks, so a
// statement comes back whole.
QString OneLine(QString statement)
{
  // The pair goes first, so that a Windows line break becomes one blank and not two.
  statement.replace(QLatin1String("\r\n"), QLatin1String(" "));
  statement.replace(QLatin1Char('\r'), QLatin1Char(' '));
  statement.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return statement;
}

constexpr qsizetype kMaxLineBytes = 1 << 20;

}  // namespace

kClassBIStack::kClassBIStack() = default;

bool kClassBIStack::Attach(Runner runner, QPlainTextEdit *editor, QLabel *counter)
{
  QString missing;
  if (!runner)
    missing = QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Objeto interno TADOQuery \r\n \r\n não especificado ");
  else if (!editor)
    missing = QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Objeto interno TEdit \r\n \r\n não especificado ");
  else if (!counter)
    missing = QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Objeto interno TPanel \r\n \r\n não especificado ");
  if (!missing.isEmpty()) {
    MsgShowError(missing);
    return false;
  }
  // Stored after all three checks, so a failed Attach leaves an earlier attachment in place.
  runner_ = std::move(runner);
  editor_ = editor;
  counter_ = counter;
  return true;
}

void kClassBIStack::UpdateDisplay()
{
  if (!editor_ || !counter_)
    return;
  // With no history the editor falls back to the last statement that ran successfully.
  if (statements_.isEmpty()) {
    editor_->setPlainText(LastGood);
    counter_->setText(QStringLiteral("0 / 0"));
  } else {
    editor_->setPlainText(statements_.at(current_));
    counter_->setText(QString::number(current_ + 1) + QStringLiteral(" / ") + QString::number(statements_.size()));
  }
}

// Leaves index untouched when nothing matches, so callers must test the result first.
bool kClassBIStack::Find(const QString &statement, int &index) const
{
  const QString key = Key(statement);
  for (int i = 0; i < statements_.size(); ++i)
    if (Key(statements_.at(i)) == key) {
      index = i;
      return true;
    }
  return false;
}

void kClassBIStack::Push(const QString &statement)
{
  int found = 0;
  if (Find(statement, found)) {
    // A known statement becomes current in its old place and with its stored spelling; the list
    // does not grow or change order.
    current_ = found;
  } else {
    // The list is in order of arrival, so the first entry is the oldest and makes room for the new
    // one.
    if (statements_.size() >= kCapacity)
      statements_.removeFirst();
    statements_.append(statement);
    current_ = int(statements_.size()) - 1;
  }
  UpdateDisplay();
}

void kClassBIStack::DeleteCurrent()
{
  if (statements_.isEmpty())
    return;
  // The statement that followed moves into the same index and becomes current. After deleting the
  // last of three, index 2 is past the end and steps back to 1.
  statements_.removeAt(current_);
  if (statements_.isEmpty())
    current_ = 0;
  else if (current_ >= statements_.size())
    current_ = int(statements_.size()) - 1;
  UpdateDisplay();
}

void kClassBIStack::GoBack()
{
  if (statements_.isEmpty())
    return;
  // Wraps from the first statement to the last, as GoForward wraps from the last to the first.
  current_ = current_ == 0 ? int(statements_.size()) - 1 : current_ - 1;
  UpdateDisplay();
}

void kClassBIStack::GoForward()
{
  if (statements_.isEmpty())
    return;
  current_ = current_ + 1 >= statements_.size() ? 0 : current_ + 1;
  UpdateDisplay();
}

void kClassBIStack::ExecuteCurrent(bool emptyEditor)
{
  if (statements_.isEmpty() || !runner_)
    return;
  // A copy, so the text recorded in LastGood is the one that was run even if the runner changes
  // the history.
  const QString statement = statements_.at(current_);
  if (runner_(statement))
    LastGood = statement;
  if (editor_ && editor_->isVisible()) {
    if (emptyEditor)
      editor_->clear();
    editor_->setFocus();
  }
}

void kClassBIStack::Clear()
{
  statements_.clear();
  current_ = 0;
  UpdateDisplay();
}

bool kClassBIStack::ImportFile(const QString &path)
{
  const QString name = path.trimmed();
  if (name.isEmpty()) {
    MsgShowError(QStringLiteral(
        " EXCESSÃO DE SQL MINER \r\n \r\n Sistema não pôde \r\n \r\n encontrar arquivo para importar SQL "));
    return false;
  }
  kClassFile file;
  file.MaxLineBytes = kMaxLineBytes;
  if (!file.OpenForReading(name)) {
    MsgShowError(QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Erro ao abrir arquivo \r\n \r\n ") + name);
    return false;
  }
  QStringList read;
  QString line;
  // The capacity is tested before reading, so lines after the twentieth statement are not read.
  while (read.size() < kCapacity && file.ReadLine(line)) {
    // Line ends and NUL characters are not part of a statement.
    line.replace(QChar(0), QLatin1Char(' '));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    if (line.trimmed() == QLatin1String("<<END_OF_FILE>>"))
      break;
    if (line.trimmed().isEmpty())
      continue;
    read.append(line);
  }
  const bool tooLong = file.LineTooLong;
  file.Close();
  // Checked before the list is replaced, so a refused file leaves the current history as it was.
  if (tooLong && read.size() < kCapacity) {
    MsgShowError(QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Erro ao abrir arquivo \r\n \r\n ") + name);
    return false;
  }
  statements_ = read;
  current_ = 0;
  UpdateDisplay();
  return true;
}

bool kClassBIStack::ExportFile(const QString &path)
{
  if (statements_.isEmpty()) {
    MsgShowInfo(QStringLiteral(" EXCESSÃO DE SQL MINER \r\n \r\n Não há dados SQL para exportar "));
    return false;
  }
  const QString name = path.trimmed();
  if (name.isEmpty()) {
    MsgShowError(QStringLiteral(
        " EXCESSÃO DE SQL MINER \r\n \r\n Sistema não pôde \r\n \r\n encontrar arquivo para exportar SQL "));
    return false;
  }
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString &statement : statements_)
    bytes += OneLine(statement).toUtf8() + "\r\n";
  // The closing blank line is harmless on import, which skips blank lines.
  bytes += "\r\n";
  // Written under a temporary name and renamed when complete.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    MsgShowError(QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Erro ao abrir arquivo \r\n \r\n ") + name);
    return false;
  }
  return true;
}
