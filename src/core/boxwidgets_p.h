#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <QWidget>

// Building blocks shared by the two box forms.
namespace boxwidgets {

inline void SetBackground(QWidget *w, const QColor &color)
{
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, color);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

inline QColor BackgroundOf(const QWidget *w) { return w->palette().color(QPalette::Window); }

// Panel with a two-pixel bevel (raised or sunken) or none.
inline QFrame *MakePanel(QWidget *parent, const QRect &geometry, const QColor &color,
                         int shadow = -1)
{
  auto *p = new QFrame(parent);
  p->setGeometry(geometry);
  if (shadow >= 0) {
    p->setFrameStyle(QFrame::Panel | shadow);
    p->setLineWidth(2);
  }
  SetBackground(p, color);
  // A click on a panel is not a click on the form below it.
  p->setAttribute(Qt::WA_NoMousePropagation);
  return p;
}

inline QFont SegoeUi(int pixels, bool bold)
{
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The boxes open in the middle of their screen.
inline void CentreOnScreen(QWidget *w)
{
  if (const QScreen *s = w->screen()) {
    const QRect area = s->availableGeometry();
    w->move(area.left() + (area.width() - w->width()) / 2, area.top() + (area.height() - w->height()) / 2);
  }
}

// The largest size a box may take: its screen's free area.
inline QSize ScreenRoom(const QWidget *w)
{
  const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry().size() : QSize(1024, 768);
}

// Lines wider than maxWidth are broken where they reach it (between
// characters, never inside a surrogate pair), so nothing is cut at the
// box's edge; other lines stay as they are.
inline QString BreakToWidth(const QString &text, const QFontMetrics &fm, int maxWidth)
{
  QStringList out;
  for (QString line : text.split(QLatin1Char('\n'))) {
    while (line.size() > 1 && fm.horizontalAdvance(line) > maxWidth) {
      qsizetype n = 1;
      while (n < line.size() && fm.horizontalAdvance(line.left(n + 1)) <= maxWidth)
        ++n;
      if (n < line.size() && line.at(n).isLowSurrogate())
        --n;
      if (n < 1)
        n = line.at(0).isHighSurrogate() ? 2 : 1;
      // At the last blank that fits, when there is one: words stay whole;
      // only a word longer than the line is cut.
      const qsizetype blank = line.lastIndexOf(QLatin1Char(' '), n);
      if (blank > 0) {
        out << line.left(blank);
        line = line.mid(blank + 1);
        continue;
      }
      out << line.left(n);
      line = line.mid(n);
    }
    out << line;
  }
  return out.join(QLatin1Char('\n'));
}

// The label size a word-wrapped text needs: the designed size when it fits,
// else the narrowest width (up to maxSize) at which the text takes no more
// lines than it would at maxSize, with the height it then needs.
inline QSize FitWrappedText(const QFont &font, const QString &text, const QSize &design, const QSize &maxSize,
                            int flags)
{
  const QFontMetrics fm(font);
  const auto measure = [&](int width) {
    return fm.boundingRect(QRect(0, 0, width, 100000), flags | Qt::TextWordWrap, text).size();
  };
  const int widest = qMax(design.width(), maxSize.width());
  const int bestHeight = qMax(design.height(), measure(widest).height());
  int width = design.width();
  QSize need = measure(width);
  while ((need.width() > width || need.height() > bestHeight) && width < widest) {
    width = qMin(widest, width + 16);
    need = measure(width);
  }
  return {width, qMin(qMax(design.height(), need.height()), qMax(design.height(), maxSize.height()))};
}

// The label size an unwrapped text of several lines needs, never below the
// designed size nor above maxSize.
inline QSize FitPlainText(const QFont &font, const QString &text, const QSize &design, const QSize &maxSize)
{
  const QSize need = QFontMetrics(font).size(0, text);
  return {qBound(design.width(), need.width() + 8, qMax(design.width(), maxSize.width())),
          qBound(design.height(), need.height() + 4, qMax(design.height(), maxSize.height()))};
}

}  // namespace boxwidgets
