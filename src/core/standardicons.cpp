#include "standardicons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

QHash<quint64, QIcon> &Icons()
{
  static QHash<quint64, QIcon> icons;
  return icons;
}

bool dropRegistered = false;

// The pixmaps go with the application, not after it.
void DropIcons()
{
  Icons().clear();
  dropRegistered = false;
}

}  // namespace

QIcon StandardIconFor(const QWidget *widget, QStyle::StandardPixmap which)
{
  QStyle *style = widget ? widget->style() : QApplication::style();
  if (style != QApplication::style())
    return style->standardIcon(which);
  // A new application style starts a new cache.
  static QPointer<QStyle> cachedStyle;
  static const QStyle *cachedAddress = nullptr;
  QHash<quint64, QIcon> &icons = Icons();
  if (cachedStyle.isNull() || cachedAddress != style) {
    icons.clear();
    cachedStyle = style;
    cachedAddress = style;
  }
  if (!dropRegistered) {
    qAddPostRoutine(DropIcons);
    dropRegistered = true;
  }
  // Asked without a widget, the style turns arrows by the application's direction.
  const quint64 key = (quint64(which) << 1) | (QApplication::isRightToLeft() ? 1u : 0u);
  auto it = icons.constFind(key);
  if (it == icons.constEnd())
    it = icons.insert(key, style->standardIcon(which));
  return *it;
}
