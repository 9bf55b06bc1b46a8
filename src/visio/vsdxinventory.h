#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

#include "kimportinventory.h"

// What the import makes of the shapes of a kind: nothing (no rule maps it),
// an element, a pool or a lane; Text is an element that keeps the shape's
// text as its text (a free text), not as its name.
enum class kVsdxInventoryKind { None, Element, Pool, Lane, Text };

// Given a shape's master name as the drawing writes it (NameU, empty for a
// shape without a master).
using kVsdxInventoryKindOf = std::function<kVsdxInventoryKind(const QString &masterName)>;

// Reads the page of a .vsdx the import reads (the page its window shows,
// else the first foreground page) into the account's inventory, a second
// time and by rules of its own: every shape that stands on its own (a
// shape of the page, each shape a group without master or text gathers,
// each element a group read as one holds when it holds two or more) whose
// kind kindOf maps, with its text and its rectangle on the page (inches,
// from the page's top-left corner, composed through its groups), and every
// connector with the shapes its ends are glued to or lie in (one drawn in a
// group only when glued to two shapes at both ends). Ids are the
// shapes' ID attributes; a group gathering one shape is that shape under
// the group's id. False, with Error set, on a drawing it cannot read.
bool VsdxReadInventory(const QString &path, const kVsdxInventoryKindOf &kindOf, kImportInventory &out);
