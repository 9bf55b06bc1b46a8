// The model window's element arena: elements take its room while there is
// some, the room goes back to the system when the window and its last
// element are gone, and a mapping the system refuses leaves the elements on
// the heap.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <QFile>

#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// Arenas map for any reservation in these tests; restored afterwards.
class ArenaSettings {
 public:
  explicit ArenaSettings(std::size_t minimum = 0, bool hugePages = true)
      : minimum_(kElementArena::MinimumBytes()), offered_(kElementArena::HugePagesOffered())
  {
    kElementArena::SetMinimumBytes(minimum);
    kElementArena::SetHugePagesOffered(hugePages);
  }
  ~ArenaSettings()
  {
    kElementArena::SetMinimumBytes(minimum_);
    kElementArena::SetHugePagesOffered(offered_);
  }

 private:
  std::size_t minimum_;
  bool offered_;
};

// Whether [p, p + bytes) is still mapped in the process.
bool Mapped(const void *p, std::size_t bytes)
{
  const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t start = at & ~(page - 1);
  const std::size_t length = at + bytes - start;
  std::vector<unsigned char> pages((length + page - 1) / page);
  return mincore(reinterpret_cast<void *>(start), length, pages.data()) == 0;
}

constexpr std::size_t kObject = kElementArena::Footprint(sizeof(comTObj));
constexpr std::size_t kConnector = kElementArena::Footprint(sizeof(comTCxn));

TEST(ElementArena, ElementsTakeTheRoomReservedThenTheHeap)
{
  struct Case {
    const char *name;
    std::size_t minimum;
    bool hugePages;
    int reservedObjects, reservedConnectors;
    // Made in this order: objects, then connectors.
    int objects, connectors;
    int objectsInArena, connectorsInArena;
  };
  const Case cases[] = {
      {"exact room", 0, true, 3, 2, 3, 2, 3, 2},
      {"full: the rest on the heap", 0, true, 2, 0, 4, 0, 2, 0},
      {"the objects took the room", 0, true, 2, 0, 2, 2, 2, 0},
      {"nothing reserved", 0, true, 0, 0, 2, 2, 0, 0},
      {"below the minimum", 1 << 20, true, 3, 2, 3, 2, 0, 0},
      {"no huge pages on the system", 0, false, 3, 2, 3, 2, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ArenaSettings settings(c.minimum, c.hugePages);
    const int mappings = kElementArena::MappingsAlive();
    const std::size_t bytes = kElementArena::BytesMapped();
    const std::size_t reserved = c.reservedObjects * kObject + c.reservedConnectors * kConnector;
    {
      kElementArena arena;
      arena.Reserve(reserved);
      const bool mapped = c.objectsInArena + c.connectorsInArena > 0;
      EXPECT_EQ(kElementArena::MappingsAlive(), mappings + (mapped ? 1 : 0));
      EXPECT_GE(kElementArena::BytesMapped(), bytes + (mapped ? reserved : 0));
      EXPECT_EQ(arena.RoomLeft(), mapped ? reserved : 0);
      std::vector<std::unique_ptr<comTObj>> objects;
      std::vector<std::unique_ptr<comTCxn>> connectors;
      for (int i = 0; i < c.objects; ++i)
        objects.emplace_back(new (arena) comTObj());
      for (int i = 0; i < c.connectors; ++i)
        connectors.emplace_back(new (arena) comTCxn());
      // Taken in order: the arena's room first, then the heap.
      for (int i = 0; i < c.objects; ++i) {
        EXPECT_EQ(kElementArena::InArena(objects[i].get()), i < c.objectsInArena) << i;
        objects[i]->cName = QStringLiteral("objeto %1").arg(i);
      }
      for (int i = 0; i < c.connectors; ++i) {
        EXPECT_EQ(kElementArena::InArena(connectors[i].get()), i < c.connectorsInArena) << i;
        connectors[i]->cName = QStringLiteral("conector %1").arg(i);
      }
      // Each element is whole and apart from the others.
      for (int i = 0; i < c.objects; ++i)
        EXPECT_EQ(QString(objects[i]->cName), QStringLiteral("objeto %1").arg(i));
      for (int i = 0; i < c.connectors; ++i)
        EXPECT_EQ(QString(connectors[i]->cName), QStringLiteral("conector %1").arg(i));
    }
    EXPECT_EQ(kElementArena::MappingsAlive(), mappings);
    EXPECT_EQ(kElementArena::BytesMapped(), bytes);
  }
}

TEST(ElementArena, TheRoomGoesWithTheArenaOrItsLastElementWhicheverIsLater)
{
  ArenaSettings settings;
  const int mappings = kElementArena::MappingsAlive();
  // An element outlives the window's arena (an undo step or the clipboard
  // may keep one): the room stays until it is freed.
  auto arena = std::make_unique<kElementArena>();
  arena->Reserve(4 * kObject);
  std::unique_ptr<comTObj> kept(new (*arena) comTObj());
  std::unique_ptr<comTObj> other(new (*arena) comTObj());
  ASSERT_TRUE(kElementArena::InArena(kept.get()));
  kept->cName = QStringLiteral("guardado");
  arena.reset();
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings + 1);
  other.reset();
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings + 1);
  EXPECT_EQ(QString(kept->cName), QStringLiteral("guardado"));
  const void *where = kept.get();
  EXPECT_TRUE(Mapped(where, kObject));
  kept.reset();
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings);
  EXPECT_FALSE(Mapped(where, kObject));

  // While the arena lives, its room is taken again once every element is
  // freed, and only then.
  kElementArena held;
  held.Reserve(2 * kObject);
  const std::size_t room = held.RoomLeft();
  std::unique_ptr<comTObj> first(new (held) comTObj());
  std::unique_ptr<comTObj> second(new (held) comTObj());
  const void *firstPlace = first.get();
  first.reset();
  EXPECT_EQ(held.RoomLeft(), room - 2 * kObject);
  second.reset();
  EXPECT_EQ(held.RoomLeft(), room);
  std::unique_ptr<comTObj> again(new (held) comTObj());
  EXPECT_EQ(static_cast<const void *>(again.get()), firstPlace);

  // A larger reservation maps anew; the old room lives on with its element.
  held.Reserve(room + kObject);
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings + 2);
  std::unique_ptr<comTCxn> next(new (held) comTCxn());
  EXPECT_TRUE(kElementArena::InArena(next.get()));
  again.reset();
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings + 1);
}

// In a child process, the address space is capped below what the mapping
// needs: the mapping is refused and the elements come from the heap. Exits
// 0 when so.
[[noreturn]] void ReserveUnderACap()
{
  ArenaSettings settings;
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    std::_Exit(2);
  const std::size_t used = statm.readAll().split(' ').value(0).toULongLong() * std::size_t(sysconf(_SC_PAGESIZE));
  rlimit cap{};
  cap.rlim_cur = cap.rlim_max = used + (std::size_t(4) << 20);
  if (setrlimit(RLIMIT_AS, &cap) != 0)
    std::_Exit(3);
  kElementArena arena;
  arena.Reserve(std::size_t(64) << 20);
  if (kElementArena::MappingsAlive() != 0 || arena.RoomLeft() != 0)
    std::_Exit(4);
  std::unique_ptr<comTObj> o(new (arena) comTObj());
  o->cName = QStringLiteral("no heap");
  if (kElementArena::InArena(o.get()) || QString(o->cName) != QStringLiteral("no heap"))
    std::_Exit(5);
  o.reset();
  std::_Exit(0);
}

TEST(ElementArenaDeathTest, ARefusedMappingLeavesTheElementsOnTheHeap)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReserveUnderACap(), testing::ExitedWithCode(0), "");
}

class ModelElementArena : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("modelarena"); }
};

// Each open maps the room its rows need and each close gives it back: no
// room is left behind however often the model opens.
TEST_P(ModelElementArena, EachCloseGivesTheWindowsRoomBack)
{
  std::vector<QString> occs;
  for (int i = 0; i < 40; ++i)
    occs.push_back(AddObject(modelId, 13, 100 + 200 * (i % 8), 100 + 150 * (i / 8), 128, 80));
  for (int i = 0; i + 1 < 40; i += 2)
    AddConnector(modelId, occs[i], occs[i + 1], 14);
  ArenaSettings settings;
  const int mappings = kElementArena::MappingsAlive();
  const std::size_t bytes = kElementArena::BytesMapped();
  const void *firstRoom = nullptr;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    TfrmModel *w = opener->LoadModelWindow(modelId, false);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->CountObjects(), 40);
    ASSERT_EQ(w->ConnectorList().size(), 20u);
    EXPECT_EQ(kElementArena::MappingsAlive(), mappings + 1);
    // The room holds every element read (and the title).
    EXPECT_GE(kElementArena::BytesMapped() - bytes, 41 * kObject + 20 * kConnector);
    for (const auto &o : w->ObjectList())
      EXPECT_TRUE(kElementArena::InArena(o.get()));
    for (const auto &c : w->ConnectorList())
      EXPECT_TRUE(kElementArena::InArena(c.get()));
    firstRoom = w->ObjectList().front().get();
    EXPECT_TRUE(Mapped(firstRoom, kObject));
    opener->DestroyModelWindow(w);
    EXPECT_EQ(kElementArena::MappingsAlive(), mappings);
    EXPECT_EQ(kElementArena::BytesMapped(), bytes);
    EXPECT_FALSE(Mapped(firstRoom, kObject));
  }
  // A reload drops every element and reads them again into the same room.
  TfrmModel *w = opener->LoadModelWindow(modelId, false);
  ASSERT_TRUE(w);
  const void *before = w->ObjectList().front().get();
  ASSERT_TRUE(opener->ReloadModel(*w));
  EXPECT_EQ(w->CountObjects(), 40);
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings + 1);
  EXPECT_EQ(static_cast<const void *>(w->ObjectList().front().get()), before);
  opener->DestroyModelWindow(w);
  EXPECT_EQ(kElementArena::MappingsAlive(), mappings);
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelElementArena,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
