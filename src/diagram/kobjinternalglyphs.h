#pragma once
#include <QImage>
#include <QList>

// The 40 small marker pictures of the main window (28 x 20, black drawings on
// a white ground whose bottom-left pixel is the transparent key): gear,
// envelopes, person, hand, table, scroll, loop arrow, bars, triangles, tilde,
// plus, circle, crosses, pentagons, chevrons, clock, sheet, arrowheads,
// arrows, zigzags and a disc. Numbers 11 and 19 are blank.
const QList<QImage> &ObjInternalGlyphs();

constexpr int kObjInternalGlyphWidth = 28;
constexpr int kObjInternalGlyphHeight = 20;
constexpr int kObjInternalGlyphCount = 40;
