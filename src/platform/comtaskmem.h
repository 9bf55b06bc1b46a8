#pragma once
// The COM task allocator: memory handed across a library boundary to a
// caller who frees it. Backed by malloc, so a caller frees with free() from
// any module of the process (one heap).
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "comtypes.h"

void *CoTaskMemAlloc(std::size_t size);
inline void CoTaskMemFree(void *p) { std::free(p); }

// Frees a text the variant owns and leaves it empty (all zero).
inline HRESULT PropVariantClear(PROPVARIANT *pv)
{
  if (!pv)
    return E_INVALIDARG;
  if (pv->vt == VT_LPWSTR)
    CoTaskMemFree(pv->pwszVal);
  std::memset(static_cast<void *>(pv), 0, sizeof *pv);
  return S_OK;
}

// Test seam: replaces the allocator (nullptr restores malloc); returns the
// one it replaces. What it returns must be freeable with free().
using TaskAllocator = void *(*)(std::size_t);
TaskAllocator SetTaskAllocator(TaskAllocator allocator);
