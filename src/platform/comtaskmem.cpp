/*
 * Allocates with malloc unless a swappable atomic function pointer is set.
 */
#include "comtaskmem.h"

#include <atomic>

namespace {

std::atomic<TaskAllocator> g_allocator{nullptr};

}  // namespace

void *CoTaskMemAlloc(std::size_t size)
{
  // Loaded once, so a concurrent swap cannot null it between test and call.
  const TaskAllocator allocator = g_allocator.load(std::memory_order_acquire);
  return allocator ? allocator(size) : std::malloc(size);
}

TaskAllocator SetTaskAllocator(TaskAllocator allocator)
{
  return g_allocator.exchange(allocator, std::memory_order_acq_rel);
}
