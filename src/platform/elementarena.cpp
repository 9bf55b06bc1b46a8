#include "elementarena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

struct kElementArena::Mapping {
  char *base = nullptr;
  // Bytes mapped; the room handed out is the reservation.
  std::size_t size = 0;
  std::size_t room = 0;
  std::size_t used = 0;
  // Elements taken from the mapping and not yet freed.
  long live = 0;
  // Whether an arena still hands out its room.
  bool held = true;
};

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Arenas live on the GUI thread, but an element may be freed anywhere:
// the list of mappings is guarded.
std::mutex &Guard()
{
  static std::mutex guard;
  return guard;
}

std::vector<kElementArena::Mapping *> &Mappings()
{
  static auto *mappings = new std::vector<kElementArena::Mapping *>();
  return *mappings;
}

std::size_t &MinimumSetting()
{
  static std::size_t bytes = kHugePage;
  return bytes;
}

std::size_t PageSize()
{
  static const std::size_t size = std::size_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
  return size;
}

// "always" and "madvise" both give huge pages to a mapping that asks.
bool ReadHugePagesOffered()
{
  FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
  if (!f)
    return false;
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  return read && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]"));
}

// The mapping starts on a huge-page boundary so that every whole huge page
// of it can be one. It ends on one too unless that leaves more than a
// quarter of it unused: then its tail is in small pages, each a fault.
kElementArena::Mapping *Map(std::size_t bytes)
{
  const std::size_t page = PageSize();
  const std::size_t huge = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  const std::size_t size = huge - bytes <= bytes / 4 ? huge : (bytes + page - 1) / page * page;
  const std::size_t span = size + kHugePage;
  void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
  if (aligned > start)
    munmap(raw, aligned - start);
  const std::uintptr_t end = aligned + size;
  if (start + span > end)
    munmap(reinterpret_cast<void *>(end), start + span - end);
  char *base = reinterpret_cast<char *>(aligned);
  if (madvise(base, size, MADV_HUGEPAGE) != 0) {
    munmap(base, size);
    return nullptr;
  }
  auto *m = new (std::nothrow) kElementArena::Mapping;
  if (!m) {
    munmap(base, size);
    return nullptr;
  }
  m->base = base;
  m->size = size;
  m->room = bytes;
  Mappings().push_back(m);
  return m;
}

void Unmap(kElementArena::Mapping *m)
{
  auto &all = Mappings();
  all.erase(std::remove(all.begin(), all.end(), m), all.end());
  munmap(m->base, m->size);
  delete m;
}

// The arena lets go of its mapping: it goes now if no element holds it.
void Drop(kElementArena::Mapping *m)
{
  m->held = false;
  if (m->live == 0)
    Unmap(m);
}

kElementArena::Mapping *Holding(const void *p)
{
  const char *c = static_cast<const char *>(p);
  for (kElementArena::Mapping *m : Mappings())
    if (c >= m->base && c < m->base + m->size)
      return m;
  return nullptr;
}

}  // namespace

kElementArena::~kElementArena()
{
  std::lock_guard lock(Guard());
  if (mapping_)
    Drop(mapping_);
}

void kElementArena::Reserve(std::size_t bytes)
{
  if (bytes == 0 || bytes < MinimumBytes() || !HugePagesOffered())
    return;
  std::lock_guard lock(Guard());
  if (mapping_ && mapping_->room - mapping_->used >= bytes)
    return;
  if (mapping_)
    Drop(mapping_);
  mapping_ = Map(bytes);
}

void *kElementArena::Allocate(std::size_t size)
{
  const std::size_t footprint = Footprint(std::max<std::size_t>(size, 1));
  {
    std::lock_guard lock(Guard());
    if (mapping_ && mapping_->room - mapping_->used >= footprint) {
      void *p = mapping_->base + mapping_->used;
      mapping_->used += footprint;
      ++mapping_->live;
      return p;
    }
  }
  return ::operator new(size);
}

void kElementArena::Free(void *p) noexcept
{
  if (!p)
    return;
  {
    std::lock_guard lock(Guard());
    if (Mapping *m = Holding(p)) {
      if (--m->live == 0) {
        if (m->held)
          m->used = 0;  // every element is gone: the room is taken again
        else
          Unmap(m);
      }
      return;
    }
  }
  ::operator delete(p);
}

std::size_t kElementArena::RoomLeft() const
{
  std::lock_guard lock(Guard());
  return mapping_ ? mapping_->room - mapping_->used : 0;
}

bool kElementArena::InArena(const void *p)
{
  std::lock_guard lock(Guard());
  return Holding(p) != nullptr;
}

int kElementArena::MappingsAlive()
{
  std::lock_guard lock(Guard());
  return int(Mappings().size());
}

std::size_t kElementArena::BytesMapped()
{
  std::lock_guard lock(Guard());
  std::size_t bytes = 0;
  for (const Mapping *m : Mappings())
    bytes += m->size;
  return bytes;
}

std::size_t kElementArena::MinimumBytes()
{
  std::lock_guard lock(Guard());
  return MinimumSetting();
}

void kElementArena::SetMinimumBytes(std::size_t bytes)
{
  std::lock_guard lock(Guard());
  MinimumSetting() = bytes;
}

namespace {

int &OfferedSetting()
{
  static int offered = ReadHugePagesOffered() ? 1 : 0;
  return offered;
}

}  // namespace

bool kElementArena::HugePagesOffered()
{
  std::lock_guard lock(Guard());
  return OfferedSetting() != 0;
}

void kElementArena::SetHugePagesOffered(bool offered)
{
  std::lock_guard lock(Guard());
  OfferedSetting() = offered ? 1 : 0;
}
