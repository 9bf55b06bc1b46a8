/*
 * Lays a message out as an upper-case title and a body of wrapped lines, then writes both to the
 * bound labels, if there are any. ShowText picks the title and hands over to ShowTitledText, which
 * runs SetTitle and SetBody; SplitLines fills Lines through AddWrappedLine, and JoinLines builds
 * Body from them. Level must be set before GetDefaultTitle is asked, and Text and Indent before
 * SplitLines runs, since these steps read the fields. The static helpers wrap on a throwaway
 * object, so a list can be shortened before it is shown.
 */
#include "kclasssysmessage.h"

#include <QLabel>

#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

kClassSysMessage::kClassSysMessage() = default;

bool kClassSysMessage::Bind(QLabel *titleLabel, QLabel *bodyLabel)
{
  TitleLabel = titleLabel;
  BodyLabel = bodyLabel;
  return true;
}

bool kClassSysMessage::ShowText(const QString &text, unsigned char level)
{
  Level = level;
  QString title = GetDefaultTitle();
  QString body = text;
  const qsizetype cut = text.indexOf(CrLf);
  if (cut >= 0) {
    // An empty first line also equals its upper-case form; the title is then empty and
    // ShowTitledText falls back to the default one.
    const QString first = StrTrim(text.left(cut));
    // A first line without lower-case letters is the title.
    if (StrToUpper(first) == first) {
      title = first;
      body = text.mid(cut + 2);
    }
  }
  return ShowTitledText(title, body, false, level);
}

bool kClassSysMessage::ShowTitledText(const QString &title, const QString &text, bool indent,
                                      unsigned char level)
{
  Level = level;
  const QString shown = title.isEmpty() ? GetDefaultTitle() : title;
  const bool titleOk = SetTitle(shown);
  const bool bodyOk = SetBody(text, indent);
  if (!titleOk || !bodyOk)
    return false;
  if (TitleLabel)
    TitleLabel->setText(Title);
  if (BodyLabel) {
    BodyLabel->setAlignment(Indent ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    // The label breaks lines at LF only.
    QString display = Body;
    display.replace(CrLf, QStringLiteral("\n"));
    BodyLabel->setText(display);
  }
  return true;
}

QString kClassSysMessage::GetDefaultTitle() const
{
  switch (Level) {
    case 0: return QStringLiteral("Mensagem informativa");
    case 1: return QStringLiteral("Mensagem de alerta");
    case 2: return QStringLiteral("Mensagem de erro");
    default: return QStringLiteral("Mensagem do sistema");
  }
}

bool kClassSysMessage::SetTitle(const QString &title)
{
  QString cut = title;
  if (cut.size() > TitleWidth) {
    // Never inside a character of two UTF-16 units.
    const int keep = cut.at(TitleWidth - 1).isHighSurrogate() ? TitleWidth - 1 : TitleWidth;
    // A title of 60 units keeps 48 and gets three dots; one of exactly 48 stays whole.
    cut = cut.left(keep) + QStringLiteral("...");
  }
  Title = StrToUpper(cut);
  return true;
}

bool kClassSysMessage::SetBody(const QString &text, bool indent)
{
  Body.clear();
  Text = text;
  Indent = indent;
  if (!SplitLines())
    return false;
  return JoinLines();
}

bool kClassSysMessage::SplitLines()
{
  LineCount = 0;
  QString rest = Text;
  for (;;) {
    const qsizetype cut = rest.indexOf(CrLf);
    if (cut < 0) {
      AddWrappedLine(rest);
      break;
    }
    AddWrappedLine(StrTrim(rest.left(cut)));
    rest = rest.mid(cut + 2);
    // The limit counts wrapped lines already stored, so one long piece may pass 10 before this
    // test ends the loop.
    if (LineCount >= MaxSourceLines)
      break;
  }
  return true;
}

void kClassSysMessage::AppendLine(const QString &line)
{
  // Pieces beyond the last slot are dropped.
  if (LineCount < MaxLines)
    Lines[LineCount++] = line;
}

void kClassSysMessage::AddWrappedLine(const QString &line)
{
  if (line.isEmpty())
    return;
  if (line.size() <= WrapWidth) {
    AppendLine(line);
    return;
  }
  const QString lead = Indent ? QStringLiteral("     ") : QString();
  QString rest = line;
  bool first = true;
  bool hard = false;
  while (const int p = FindWrapPosition(rest, &hard)) {
    AppendLine(first ? rest.left(p - 1) : lead + rest.left(p - 1));
    // Without blanks, 100 units break at position 70: 69 go into the first line and the rest
    // resumes at the 70th, nothing lost. At a blank, the blank itself is skipped.
    rest = rest.mid(hard ? p - 1 : p);
    first = false;
  }
  AppendLine(first ? rest : lead + rest);
}

int kClassSysMessage::FindWrapPosition(const QString &line, bool *hardCut)
{
  if (hardCut)
    *hardCut = false;
  if (line.size() < WrapWidth)
    return 0;
  if (!line.contains(QLatin1Char(' '))) {
    if (hardCut)
      *hardCut = true;
    // The piece is the first WrapWidth - 1 units: a character of two units
    // at its end goes on to the next piece whole.
    return line.at(WrapWidth - 2).isHighSurrogate() ? WrapWidth - 1 : WrapWidth;
  }
  // Position 1 is not tried: a break there would give an empty piece.
  for (int p = WrapWidth - 1; p >= 2; --p) {
    if (line.at(p - 1) == QLatin1Char(' '))
      return p;
  }
  return 0;
}

bool kClassSysMessage::JoinLines()
{
  Body.clear();
  if (LineCount <= 0)
    return true;
  const QString prefix = Indent ? QStringLiteral("      ") : QString();
  QString sep;
  // Fewer lines stand wider apart: two empty lines between 2, one between 3 to 5, none from 6 on.
  if (LineCount == 2)
    sep = CrLf + CrLf + CrLf;
  else if (LineCount >= 3 && LineCount <= 5)
    sep = CrLf + CrLf;
  else if (LineCount >= 6)
    sep = CrLf;
  Body = prefix + Lines[0];
  for (int i = 1; i < LineCount; ++i)
    Body += sep + prefix + Lines[i];
  return true;
}

int kClassSysMessage::WrappedLineCount(const QStringList &lines)
{
  int count = 0;
  for (const QString &line : lines) {
    kClassSysMessage layout;
    // A fresh object for each text starts with LineCount 0 and no indent; an empty text adds
    // nothing.
    layout.AddWrappedLine(line.trimmed());
    count += layout.LineCount;
  }
  return count;
}

QStringList kClassSysMessage::ItemsThatFit(const QStringList &used, const QStringList &items,
                                           const std::function<QString(qsizetype)> &more)
{
  const qsizetype n = items.size();
  QStringList shown;
  for (qsizetype i = 0; i < n; ++i) {
    QStringList next = used + shown;
    next << items[i];
    if (i + 1 < n)
      next << more(n - i - 1);
    // Each item is tried together with the closing line it would need. With 2 lines used and 12
    // short items, the eighth makes 2 + 7 + 1 + 1 = 11, so 7 are shown and more(5) fills the tenth
    // line. The last item needs no closing line.
    if (WrappedLineCount(next) > MaxSourceLines) {
      shown << more(n - i);
      break;
    }
    shown << items[i];
  }
  return shown;
}
