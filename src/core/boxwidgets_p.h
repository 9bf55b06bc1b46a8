#pragma once
#include <QFont>
#include <QFrame>
#include <QPalette>
#include <QScreen>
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

}  // namespace boxwidgets
