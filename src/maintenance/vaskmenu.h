#pragma once
#include <QString>

class QMenu;
class QWidget;
class kVaskTools;

// The "Vask" menu ("Internal use only") with its submenus and items, each
// item named after its control and bound to its handler. The submenus and
// items the tools keep out of sight are made hidden (and disabled where
// they are so kept), as they are meant to be.
QMenu *BuildVaskMenu(QWidget *parent, kVaskTools &tools);
