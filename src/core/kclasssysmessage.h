#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;

// Turns a message text into the title and the body of short, evenly spaced
// lines that the message box shows. The layout itself needs no labels, so it
// can be checked on its own; Bind gives it the two labels to fill.
class kClassSysMessage {
 public:
  static constexpr int MaxLines = 20;
  static constexpr int MaxSourceLines = 10;
  static constexpr int WrapWidth = 70;
  static constexpr int TitleWidth = 48;

  kClassSysMessage();

  bool Bind(QLabel *titleLabel, QLabel *bodyLabel);
  bool ShowText(const QString &text, unsigned char level);
  bool ShowTitledText(const QString &title, const QString &text, bool indent, unsigned char level);
  QString GetDefaultTitle() const;
  bool SetTitle(const QString &title);
  bool SetBody(const QString &text, bool indent);

  // Steps of the body layout.
  bool SplitLines();
  void AddWrappedLine(const QString &line);
  // 1-based position where the line breaks, 0 when it does not. With
  // *hardCut set, nothing is dropped: the line goes on at that position;
  // otherwise the blank at that position is dropped.
  static int FindWrapPosition(const QString &line, bool *hardCut);
  bool JoinLines();

  // The lines the body makes of these texts, long ones broken as the box
  // breaks them.
  static int WrappedLineCount(const QStringList &lines);
  // Of the items, one a line, as many as the box shows below the lines
  // used, then more(k) for the k left out; the lines to append.
  static QStringList ItemsThatFit(const QStringList &used, const QStringList &items,
                                  const std::function<QString(qsizetype)> &more);

  QLabel *TitleLabel = nullptr;
  QLabel *BodyLabel = nullptr;
  unsigned char Level = 0;
  QString Text;
  QString Title;
  QString Body;
  bool Indent = false;
  int LineCount = 0;
  std::array<QString, MaxLines> Lines;

 private:
  void AppendLine(const QString &line);
};
