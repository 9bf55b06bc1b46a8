#pragma once
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>

// Small pieces shared by the borderless dialogs of this file group.
namespace dlgparts {

inline void Paint(QWidget *w, const QColor &color)
{
  if (!w)
    return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

inline void PaintText(QWidget *w, const QColor &background, const QColor &text)
{
  Paint(w, background);
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Text, text);
  w->setPalette(p);
}

// A read-only panel is disabled, yet its texts stay as readable as when
// enabled: the disabled colours of its texts become the active ones.
inline void KeepReadableWhenDisabled(QWidget *root)
{
  if (!root)
    return;
  QList<QWidget *> widgets = root->findChildren<QWidget *>();
  widgets.prepend(root);
  for (QWidget *w : widgets) {
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    w->setPalette(p);
  }
}

inline QFrame *Panel(QWidget *parent, const char *name)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setAutoFillBackground(true);
  return f;
}

// A flat title-bar button bound to an action.
inline QToolButton *Button(QWidget *parent, const char *name, QAction *action, const QString &glyph)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(glyph);
  // The glyph stays; state and hint follow the action.
  QObject::connect(b, &QToolButton::clicked, action, &QAction::trigger);
  QObject::connect(action, &QAction::changed, b, [b, action] {
    b->setEnabled(action->isEnabled());
    b->setToolTip(action->toolTip());
  });
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A read-only name panel: sunken, one line, text left.
inline QLabel *NamePanel(QWidget *parent, const char *name)
{
  auto *l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAutoFillBackground(true);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// Keeps a memo to a number of characters whatever is typed or pasted into
// it (a character outside the basic plane is not split).
inline void LimitMemo(QPlainTextEdit *memo, int limit)
{
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
    const QString text = memo->toPlainText();
    if (text.size() <= limit)
      return;
    int cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
      --cut;
    const QSignalBlocker block(memo);
    memo->setPlainText(text.left(cut));
    memo->moveCursor(QTextCursor::End);
  });
}

// A memo's text with the program's line breaks (CR LF): the memo itself
// holds plain line feeds.
inline QString MemoText(const QPlainTextEdit *memo)
{
  QString text = memo->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

// The dialogs' own face at a pixel size.
inline QFont SegoeUi(int pixels, bool bold)
{
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The hourglass for the length of a step, also on an early return.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

inline QString SaveFailureText()
{
  return QString::fromUtf8(" SALVAMENTO DE PROCESSO \r\n \r\n Sistema não pôde \r\n \r\n salvar as alterações ");
}

}  // namespace dlgparts
