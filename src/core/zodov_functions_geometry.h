#pragma once
#include <QPoint>
#include <QRect>

// Integer pixel geometry, y pointing down. Rectangles carry left, top, right
// and bottom as given (QRect::setCoords); nothing is normalised.

bool PointIsNearSegment(int tolerance, const QPoint &p, const QPoint &a, const QPoint &b);
bool PointEquals(const QPoint &a, const QPoint &b);
QPoint PointScale(const QPoint &p, double factor);
QRect RectScale(const QRect &r, double factor);
QRect RectOffset(const QRect &r, const QPoint &offset);
double PointGetDistance(int x1, int y1, int x2, int y2);
// A step of 0 returns the value unchanged.
int MathSnapToStep(int value, int step);
int MathScalePercent(int value, int percent);
bool ObjectTypeIsPoolOrLane(unsigned char objectType);
