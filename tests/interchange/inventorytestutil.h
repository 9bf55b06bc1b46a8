#pragma once
// Looking up what the account's own reading of a file listed.
#include <QString>

#include <cstddef>

#include "kimportinventory.h"

namespace inventorytest {

// The item of that id; null when none.
inline const kInventoryItem *ItemOf(const kImportInventory &inv, const QString &id)
{
  const int i = inv.Find(id);
  return i < 0 ? nullptr : &inv.Items[std::size_t(i)];
}
inline const kInventoryItem *ItemOf(const kImportInventory &inv, const char *id)
{
  return ItemOf(inv, QString::fromUtf8(id));
}

// The first line of that id; null when none.
inline const kInventoryLine *LineOf(const kImportInventory &inv, const QString &id)
{
  for (const kInventoryLine &l : inv.Lines)
    if (l.id == id)
      return &l;
  return nullptr;
}

}  // namespace inventorytest
