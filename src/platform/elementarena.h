#pragma once
#include <cstddef>

// Room for the elements of one model window (its objects and connectors):
// one mapping sized for the rows an open is about to read, backed by huge
// pages where the system gives them for the asking. A large model's first
// open then touches a handful of pages instead of thousands of fresh 4 KB
// ones, each a page fault (about 20 us each on a virtual machine).
//
// The window holds its arena, and every element taken from it holds the
// mapping too: the mapping is returned to the system when the window and
// all such elements are gone, whichever comes last. Room of freed elements
// is taken again only once all of them are freed. Without room (nothing
// reserved, too little to be worth a mapping, full, or no huge pages on
// this system) Allocate takes plain heap memory, as any object does.
class kElementArena {
 public:
  kElementArena() = default;
  ~kElementArena();
  kElementArena(const kElementArena &) = delete;
  kElementArena &operator=(const kElementArena &) = delete;

  // Room for `bytes` more of elements: a new mapping when the current one
  // lacks it (the old one lives on until its elements are freed).
  void Reserve(std::size_t bytes);
  // `size` bytes from the arena's room, or from the heap; throws
  // std::bad_alloc as operator new does.
  void *Allocate(std::size_t size);
  // Frees what Allocate (or the plain operator new) gave.
  static void Free(void *p) noexcept;

  // Room an element of `size` bytes takes in an arena.
  static constexpr std::size_t Footprint(std::size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }
  // Bytes left in the current mapping (0 without one).
  std::size_t RoomLeft() const;
  // Whether p lies in a mapping of any arena.
  static bool InArena(const void *p);

  // Mappings alive in the process and their bytes (tests, benchmarks).
  static int MappingsAlive();
  static std::size_t BytesMapped();
  // Reservations below this many bytes take the heap (a mapping pays from
  // one huge page on). Tests lower it to send small models through arenas
  // and set it beyond reach to keep them on the heap.
  static std::size_t MinimumBytes();
  static void SetMinimumBytes(std::size_t bytes);
  // Whether this system gives huge pages to a mapping that asks for them;
  // tests set the answer to take either path on any system.
  static bool HugePagesOffered();
  static void SetHugePagesOffered(bool offered);

  struct Mapping;  // opaque outside elementarena.cpp

 private:
  static constexpr std::size_t kAlign = 16;
  Mapping *mapping_ = nullptr;
};

// The allocation of an element a model window may take from its arena:
// `new (arena) T` takes its room, plain `new T` the heap; delete frees
// either kind. Empty, so it adds no bytes to the element.
struct kArenaElement {
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void *operator new(std::size_t size, kElementArena &arena) { return arena.Allocate(size); }
  static void operator delete(void *p) noexcept { kElementArena::Free(p); }
  static void operator delete(void *p, kElementArena &) noexcept { kElementArena::Free(p); }
  static void *operator new(std::size_t, void *place) noexcept { return place; }
  static void operator delete(void *, void *) noexcept {}
};
