#pragma once
#include <QIcon>
#include <QStyle>

class QWidget;

// The standard icon of the widget's style, as widget->style()->standardIcon(which)
// gives it. The application style's icons are read from their image files
// once per process and shared (forms made at start-up ask for the same few
// dozens of times); a widget with a style of its own asks it every time.
QIcon StandardIconFor(const QWidget *widget, QStyle::StandardPixmap which);
