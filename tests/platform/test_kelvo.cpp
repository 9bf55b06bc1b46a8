/*
 * Checks the kelvo library from two sides: as the built shared file, opened with dlopen and called
 * through its exported functions, and in-process, where the property table and the lookup are
 * called directly with a replaced registry probe or allocator. LoadedKelvo carries the first kind;
 * its tests depend on a full unload, because the library keeps its table for as long as it stays
 * mapped. The registry file is shared state on disk, so the Kelvo fixture removes it before and
 * after each test. Variants filled with a pattern show which bytes a lookup wrote.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "comtaskmem.h"
#include "kelvo.h"
#include "propertytable.h"
#include "registryprobe.h"
#include "registrystore.h"
#include "settingslocation.h"

namespace {

using namespace std::string_view_literals;

// Compared as a set with the symbols the built file defines, so a new export has to be added here
// as well.
const char *const kExports[] = {
    "GetProductNameDll",         "GetCompanyNameDll",         "GetProductDisplayNameDll",
    "GetDefaultAppName32Dll",    "GetDefaultAppName64Dll",    "GetProductVersionMajorDll",
    "GetProductVersionMinorDll", "GetProductVersionPatchDll", "GetProductVersionRTMDll",
    "GetProductVersionUserDll",  "GetMerrowKelvo",
};

// Text that does not parse gives a null QUuid, which fails the running test instead of quietly
// looking up an all-zero key.
PROPERTYKEY KeyOf(const char *guidText, std::uint32_t pid = 0)
{
  const QUuid u = QUuid::fromString(QLatin1String(guidText));
  EXPECT_FALSE(u.isNull()) << guidText;
  PROPERTYKEY key{};
  key.fmtid.Data1 = u.data1;
  key.fmtid.Data2 = u.data2;
  key.fmtid.Data3 = u.data3;
  std::memcpy(key.fmtid.Data4, u.data4, 8);
  key.pid = pid;
  return key;
}

// The one entry whose text depends on the registry: TolvaneAPO4 when the audio object's key
// exists, TolvaneV3 when it does not.
const char kEntry4Guid[] = "{3A76CD51-A0DC-47B6-B7AD-9DA54A3C44AB}";

// A variant filled with a pattern, to see which bytes a call writes.
constexpr unsigned char kFill = 0xA5;
PROPVARIANT FilledVariant()
{
  PROPVARIANT pv;
  std::memset(static_cast<void *>(&pv), kFill, sizeof pv);
  return pv;
}

// Bytes of the variant that differ from the fill pattern.
std::set<std::size_t> WrittenBytes(const PROPVARIANT &pv)
{
  // A write of the byte A5 itself would go unnoticed, so values checked this way must not contain
  // it. 16777216, which is 01000000 in hexadecimal, and 2.5f, which is 40200000, do not.
  std::set<std::size_t> written;
  const auto *bytes = reinterpret_cast<const unsigned char *>(&pv);
  for (std::size_t i = 0; i < sizeof pv; ++i)
    if (bytes[i] != kFill)
      written.insert(i);
  return written;
}

// Tells a variant that was cleared, which is zero throughout, from one that was left alone and
// still holds the pattern.
bool AllZero(const PROPVARIANT &pv)
{
  const auto *bytes = reinterpret_cast<const unsigned char *>(&pv);
  return std::all_of(bytes, bytes + sizeof pv, [](unsigned char b) { return b == 0; });
}

// One loaded copy of the built library.
class LoadedKelvo {
 public:
  // RTLD_NOW makes an unresolved symbol fail here rather than in a later call, and RTLD_LOCAL
  // keeps the library's names from resolving symbols of libraries loaded afterwards. After a
  // failed load the handle is null, and the methods below answer null or an error code.
  LoadedKelvo() : handle_(dlopen(KELVO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedKelvo() { Unload(); }
  // The handle has a single owner; a copy would close it a second time.
  LoadedKelvo(const LoadedKelvo &) = delete;
  LoadedKelvo &operator=(const LoadedKelvo &) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  void *Symbol(const char *name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
  // The text lies inside the library, so the pointer is good only until Unload.
  const char16_t *Text(const char *getter) const
  {
    auto fn = reinterpret_cast<KelvoTextGetter>(Symbol(getter));
    return fn ? fn() : nullptr;
  }
  HRESULT Lookup(const PROPERTYKEY *key, PROPVARIANT *pv) const
  {
    auto fn = reinterpret_cast<KelvoPropertyLookup>(Symbol("GetMerrowKelvo"));
    int unused = 0;
    // The fallback code differs from each result the tests expect, so a missing library or symbol
    // shows up as a failed comparison and not as a crash.
    return fn ? fn(key, &unused, pv) : E_FAIL_NO_LIBRARY;
  }
  // Entry 4's text, or a marker when the lookup fails.
  std::u16string Entry4() const
  {
    const PROPERTYKEY key = KeyOf(kEntry4Guid);
    PROPVARIANT pv{};
    if (Lookup(&key, &pv) != S_OK || pv.vt != VT_LPWSTR)
      return u"<failed>";
    // The text is copied first because PropVariantClear frees the block it lies in.
    std::u16string text(pv.pwszVal);
    PropVariantClear(&pv);
    return text;
  }
  // True when no copy of the library stays mapped afterwards.
  bool Unload()
  {
    if (handle_)
      dlclose(handle_);
    // With the handle reset, a second Unload, such as the one from the destructor, does not close
    // it again.
    handle_ = nullptr;
    // RTLD_NOLOAD yields a handle only if the library is still mapped. That handle counts as a new
    // reference, so it has to be closed too.
    void *still = dlopen(KELVO_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (!still)
      return true;
    dlclose(still);
    return false;
  }

  static constexpr HRESULT E_FAIL_NO_LIBRARY = static_cast<HRESULT>(0x80004005u);

 private:
  void *handle_;
};

QString Entry4RegistryKey() { return QString::fromLatin1(kelvo::kAudioProcessingObjectKey); }

// Every test starts without a registry file.
class Kelvo : public ::testing::Test {
 protected:
  void SetUp() override { ClearRegistry(); }
  void TearDown() override { ClearRegistry(); }
  static void ClearRegistry()
  {
    // Some tests put a folder at the registry path. QFile::remove does not delete a folder, so the
    // recursive removal covers that case.
    QFile::remove(RegistryFilePath());
    QDir(RegistryFilePath()).removeRecursively();
  }
  static void WriteRegistry(const QByteArray &bytes)
  {
    // The folder of the registry file may not exist yet, and opening a file for writing does not
    // create it.
    QDir().mkpath(QFileInfo(RegistryFilePath()).absolutePath());
    QFile f(RegistryFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
};

// ELF facts of the built file.
struct ElfDynamic {
  std::set<std::string> definedSymbols;
  std::string soname;
  std::vector<std::string> needed;
};

// Walks the section headers of a 64-bit ELF file and collects the defined dynamic symbols, the
// soname and the needed libraries. Returns false when the file is not of that kind or has no
// dynamic symbol table, so an empty symbol set cannot be mistaken for a result.
bool ReadElfDynamic(const char *path, ElfDynamic *out)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_CLASS] != ELFCLASS64)
    return false;
  Elf64_Ehdr eh;
  // Headers and records are copied out with memcpy, because the char buffer does not promise their
  // alignment at an arbitrary offset.
  std::memcpy(&eh, file.data(), sizeof eh);
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shoff + eh.e_shnum * sizeof(Elf64_Shdr) > file.size())
    return false;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  std::memcpy(sections.data(), file.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
  // Names are stored as offsets into a string table, which the section's sh_link field points to,
  // and end at the first zero byte.
  auto stringAt = [&](const Elf64_Shdr &strtab, std::size_t offset) {
    const std::size_t at = strtab.sh_offset + offset;
    return at < file.size() ? std::string(file.data() + at) : std::string();
  };
  bool sawDynsym = false;
  for (const Elf64_Shdr &s : sections) {
    // Sections such as .bss state a size that takes up no room in the file, so their range can
    // pass its end.
    if (s.sh_link >= sections.size() || s.sh_offset + s.sh_size > file.size())
      continue;
    const Elf64_Shdr &strtab = sections[s.sh_link];
    if (s.sh_type == SHT_DYNSYM) {
      sawDynsym = true;
      for (std::size_t i = 0; i < s.sh_size / sizeof(Elf64_Sym); ++i) {
        Elf64_Sym sym;
        std::memcpy(&sym, file.data() + s.sh_offset + i * sizeof sym, sizeof sym);
        const std::string name = stringAt(strtab, sym.st_name);
        // Symbols without a section are imports from other libraries; the first record of the
        // table is an empty placeholder. Neither is an export.
        if (sym.st_shndx != SHN_UNDEF && !name.empty())
          out->definedSymbols.insert(name);
      }
    } else if (s.sh_type == SHT_DYNAMIC) {
      for (std::size_t i = 0; i < s.sh_size / sizeof(Elf64_Dyn); ++i) {
        Elf64_Dyn d;
        std::memcpy(&d, file.data() + s.sh_offset + i * sizeof d, sizeof d);
        if (d.d_tag == DT_SONAME)
          out->soname = stringAt(strtab, d.d_un.d_val);
        else if (d.d_tag == DT_NEEDED)
          out->needed.push_back(stringAt(strtab, d.d_un.d_val));
      }
    }
  }
  return sawDynsym;
}

}  // namespace

TEST_F(Kelvo, ExportsExactlyTheElevenNamesAndNeedsNoQt)
{
  ElfDynamic elf;
  ASSERT_TRUE(ReadElfDynamic(KELVO_LIBRARY_FILE, &elf)) << KELVO_LIBRARY_FILE;
  // Equality works both ways: a helper symbol that becomes visible by accident fails just like a
  // lost export.
  EXPECT_EQ(elf.definedSymbols, std::set<std::string>(std::begin(kExports), std::end(kExports)));
  EXPECT_EQ(QFileInfo(QStringLiteral(KELVO_LIBRARY_FILE)).fileName(), QStringLiteral("libkelvo.so.1.5.13"));
  EXPECT_EQ(elf.soname, "libkelvo.so.1");
  // Only direct dependencies are listed in the file, so libraries that these load in turn are not
  // covered.
  for (const std::string &lib : elf.needed)
    EXPECT_EQ(lib.find("Qt"), std::string::npos) << lib;

  LoadedKelvo lib;
  ASSERT_TRUE(lib.Loaded()) << dlerror();
  for (const char *name : kExports)
    EXPECT_NE(lib.Symbol(name), nullptr) << name;
}

TEST_F(Kelvo, GettersAnswerConstantZeroEndedUtf16Texts)
{
  struct Case {
    const char *getter;
    std::u16string_view text;
  };
  const Case cases[] = {
      {"GetProductNameDll", u"HollinInc.QuorlithSoundCenter"},
      {"GetCompanyNameDll", u"Tolvane"},
      {"GetProductDisplayNameDll", u"\"Halvard KPN\""},
      {"GetDefaultAppName32Dll", u"HollinInc.QuorlithSoundCentersvc32.exe"},
      {"GetDefaultAppName64Dll", u"HollinInc.QuorlithSoundCentersvc64.exe"},
      {"GetProductVersionMajorDll", u"1"},
      {"GetProductVersionMinorDll", u"5"},
      {"GetProductVersionPatchDll", u"13"},
      {"GetProductVersionRTMDll", u""},
      {"GetProductVersionUserDll", u""},
  };
  LoadedKelvo lib;
  ASSERT_TRUE(lib.Loaded()) << dlerror();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.getter);
    const char16_t *text = lib.Text(c.getter);
    ASSERT_NE(text, nullptr);
    // Exactly the expected number of characters is compared, and the next line checks that the
    // terminator follows at once, so a longer text fails too.
    EXPECT_EQ(std::u16string_view(text, c.text.size()), c.text);
    EXPECT_EQ(text[c.text.size()], u'\0');
    EXPECT_EQ(lib.Text(c.getter), text);  // the same constant on every call
  }
  // The quotation marks belong to the name: 11 characters plus 2 quotes make 13.
  EXPECT_EQ(std::u16string_view(lib.Text("GetProductDisplayNameDll")).size(), 13u);
  // Both getters return the same empty constant, so the addresses are compared and not just the
  // texts.
  EXPECT_EQ(lib.Text("GetProductVersionRTMDll"), lib.Text("GetProductVersionUserDll"));
}

TEST_F(Kelvo, LookupAnswersEveryEntryAndRefusesWhatItDoesNotKnow)
{
  // Selects which member of the variant is checked and which bytes the lookup may have written.
  enum Kind { Flag, Integer, Text, Untouched };
  struct Case {
    const char *what;
    const char *guid;  // nullptr: a null key pointer
    std::uint32_t pid;
    bool nullValue;
    HRESULT result;
    Kind kind;
    std::int32_t value;          // Flag: the VARIANT_BOOL; Integer: the integer
    std::u16string_view text;
  };
  const std::u16string_view product = u"HollinInc.QuorlithSoundCenter";
  const Case cases[] = {
      {"1 product", "{9246B310-9CF8-4E51-A810-794A33FFBDA3}", 0, false, S_OK, Text, 0, product},
      {"2 company", "{55ABB0E4-1D9B-4CC8-AF40-9CAF4341CE1F}", 0, false, S_OK, Text, 0, u"Tolvane"},
      {"3 product", "{19BD6362-640F-459C-8DF1-5C5CBAEB1326}", 0, false, S_OK, Text, 0, product},
      {"4 no audio object", kEntry4Guid, 0, false, S_OK, Text, 0, u"TolvaneV3"},
      {"5", "{FFCC1318-258A-4435-BEF1-3B98089F27BF}", 0, false, S_OK, Flag, VARIANT_FALSE, {}},
      {"6", "{987F4419-92EE-4037-96CB-E80A38C07372}", 0, false, S_OK, Flag, VARIANT_TRUE, {}},
      {"7 devices", "{52473212-4FE2-4793-B9D4-46FD451CD15F}", 0, false, S_OK, Text, 0, kelvo::kDeviceList},
      {"8", "{FB33AD94-FA80-4C48-AF77-E82ABDBF5A4D}", 0, false, S_OK, Flag, VARIANT_TRUE, {}},
      {"9", "{AF69CC4C-F299-4F44-B8EF-BD2866B86763}", 0, false, S_OK, Flag, VARIANT_TRUE, {}},
      {"10", "{34B29FB3-F24F-4954-811B-15F421EA6092}", 0, false, S_OK, Flag, VARIANT_FALSE, {}},
      {"11", "{387B0CED-1304-44C5-A57C-20D9B13BC97C}", 0, false, S_OK, Flag, VARIANT_FALSE, {}},
      {"12", "{E350AFA1-2C9E-4D1B-8A92-F8D41053E6EF}", 0, false, S_OK, Flag, VARIANT_FALSE, {}},
      {"13", "{2797454E-C6BC-4112-AA30-511FE6FE8B0D}", 0, false, S_OK, Flag, VARIANT_FALSE, {}},
      {"14", "{C68A8655-513D-440A-A228-FDB85A58F6F4}", 0, false, S_OK, Integer, 16777216, {}},
      {"known GUID, other pid", "{987F4419-92EE-4037-96CB-E80A38C07372}", 1, false, E_NOTIMPL, Untouched, 0, {}},
      {"known pid, last GUID byte off", "{987F4419-92EE-4037-96CB-E80A38C07373}", 0, false, E_NOTIMPL, Untouched,
       0, {}},
      {"unknown key", "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", 0, false, E_NOTIMPL, Untouched, 0, {}},
      {"null key", nullptr, 0, false, E_INVALIDARG, Untouched, 0, {}},
      {"null value", "{987F4419-92EE-4037-96CB-E80A38C07372}", 0, true, E_INVALIDARG, Untouched, 0, {}},
  };
  LoadedKelvo lib;
  ASSERT_TRUE(lib.Loaded()) << dlerror();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The null-key case still needs an object here, but the call below receives a null pointer
    // instead of its address.
    const PROPERTYKEY key = c.guid ? KeyOf(c.guid, c.pid) : PROPERTYKEY{};
    // A fresh pattern for each case keeps the bytes of an earlier answer from being counted.
    PROPVARIANT pv = FilledVariant();
    EXPECT_EQ(lib.Lookup(c.guid ? &key : nullptr, c.nullValue ? nullptr : &pv), c.result);
    switch (c.kind) {
      case Flag:
        EXPECT_EQ(pv.vt, VT_BOOL);
        EXPECT_EQ(pv.boolVal, c.value);
        // Bytes 0 and 1 hold vt, and the value starts at offset 8 after the reserved fields. A
        // VARIANT_BOOL takes two bytes, so the reserved fields and the rest of the value must keep
        // the pattern.
        EXPECT_EQ(WrittenBytes(pv), (std::set<std::size_t>{0, 1, 8, 9}));
        break;
      case Integer:
        EXPECT_EQ(pv.vt, VT_I4);
        EXPECT_EQ(pv.lVal, c.value);
        // The integer's top byte is 1, the rest of it zero: all four written.
        EXPECT_EQ(WrittenBytes(pv), (std::set<std::size_t>{0, 1, 8, 9, 10, 11}));
        break;
      case Text: {
        ASSERT_EQ(pv.vt, VT_LPWSTR);
        ASSERT_NE(pv.pwszVal, nullptr);
        EXPECT_EQ(std::u16string_view(pv.pwszVal, c.text.size()), c.text);
        EXPECT_EQ(pv.pwszVal[c.text.size()], u'\0');
        // A new copy on every call, each freed by the caller.
        PROPVARIANT again{};
        // The first text is still allocated during this call, so different addresses prove two
        // separate blocks.
        ASSERT_EQ(lib.Lookup(&key, &again), S_OK);
        EXPECT_NE(again.pwszVal, pv.pwszVal);
        EXPECT_EQ(std::u16string_view(again.pwszVal), c.text);
        PropVariantClear(&again);
        PropVariantClear(&pv);
        EXPECT_TRUE(AllZero(pv));
        break;
      }
      case Untouched:
        // A refused lookup leaves the caller's variant exactly as it was, without even resetting
        // vt.
        EXPECT_TRUE(WrittenBytes(pv).empty());
        break;
    }
  }
}

TEST_F(Kelvo, DeviceListIsTwentyFivePatternsOfTheFixedForms)
{
  LoadedKelvo lib;
  ASSERT_TRUE(lib.Loaded()) << dlerror();
  const PROPERTYKEY key = KeyOf("{52473212-4FE2-4793-B9D4-46FD451CD15F}");
  PROPVARIANT pv{};
  ASSERT_EQ(lib.Lookup(&key, &pv), S_OK);
  const std::u16string list(pv.pwszVal);
  PropVariantClear(&pv);

  // The total follows from the forms below: 2 patterns of 17 characters, 1 of 15 and 22 of 33 make
  // 775, and the 24 bars between 25 patterns bring it to 799.
  EXPECT_EQ(list.size(), 799u);
  EXPECT_EQ(list.find(u' '), std::u16string::npos);
  ASSERT_FALSE(list.empty());
  EXPECT_NE(list.front(), u'|');
  EXPECT_NE(list.back(), u'|');

  std::vector<std::u16string> patterns;
  for (std::size_t from = 0;;) {
    const std::size_t bar = list.find(u'|', from);
    // After the last bar the count is npos, which takes the rest of the list. Two bars in a row
    // would give an empty pattern, which then matches none of the forms.
    patterns.push_back(list.substr(from, bar == std::u16string::npos ? bar : bar - from));
    if (bar == std::u16string::npos)
      break;
    from = bar + 1;
  }
  ASSERT_EQ(patterns.size(), 25u);
  // 'h' stands for one upper-case hexadecimal digit.
  auto matches = [](std::u16string_view text, std::string_view form) {
    if (text.size() != form.size())
      return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
      const char16_t c = text[i];
      const bool hex = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
      // The forms contain no lower-case h of their own, so the placeholder cannot clash with a
      // literal character.
      const bool ok = form[i] == 'h' ? hex : c == char16_t(form[i]);
      if (!ok)
        return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    // Positions count from 1: the first two are USB style, number 20 has only the subsystem part,
    // and the others have the full form.
    const std::size_t n = i + 1;
    const std::string_view form = n <= 2    ? "VID_hhhh&PID_hhhh"sv
                                  : n == 20 ? "SUBSYS_hhhhhhhh"sv
                                            : "VEN_10EC&DEV_hhhh&SUBSYS_hhhhhhhh"sv;
    EXPECT_TRUE(matches(patterns[i], form))
        << "pattern " << n << ": " << QString::fromStdU16String(patterns[i]).toStdString();
  }
  // A set drops duplicates, so a size of 25 means that no pattern is repeated.
  EXPECT_EQ(std::set<std::u16string>(patterns.begin(), patterns.end()).size(), 25u);
}

TEST_F(Kelvo, Entry4AsksTheRegistryOncePerLoad)
{
  {
    LoadedKelvo lib;
    ASSERT_TRUE(lib.Loaded()) << dlerror();
    // The registry is read at the first lookup, not at load; a refused
    // call builds nothing.
    PROPVARIANT pv = FilledVariant();
    const PROPERTYKEY key = KeyOf(kEntry4Guid);
    // The key does not exist yet. Had one of these refused calls built the table, the lookup
    // further down would answer TolvaneV3.
    EXPECT_EQ(lib.Lookup(nullptr, &pv), E_INVALIDARG);
    EXPECT_EQ(lib.Lookup(&key, nullptr), E_INVALIDARG);
    EXPECT_TRUE(WrittenBytes(pv).empty());
    ASSERT_TRUE(RegistryCreateKey(Entry4RegistryKey()));
    EXPECT_EQ(lib.Entry4(), u"TolvaneAPO4");
    ClearRegistry();
    // The key is gone, but the table built by the first lookup keeps its answer.
    EXPECT_EQ(lib.Entry4(), u"TolvaneAPO4");
    // If the library stayed mapped, the next block would get this table again instead of building
    // its own.
    ASSERT_TRUE(lib.Unload());
  }
  {
    LoadedKelvo lib;
    EXPECT_EQ(lib.Entry4(), u"TolvaneV3");
    // The opposite direction: a key that appears after the first lookup is not noticed either.
    ASSERT_TRUE(RegistryCreateKey(Entry4RegistryKey()));
    EXPECT_EQ(lib.Entry4(), u"TolvaneV3");
    ASSERT_TRUE(lib.Unload());
  }
  {
    // A subkey's section is the key too; a registry that cannot be read
    // holds no key.
    ClearRegistry();
    ASSERT_TRUE(RegistryCreateKey(Entry4RegistryKey() + QStringLiteral("\\Properties")));
    LoadedKelvo lib;
    EXPECT_EQ(lib.Entry4(), u"TolvaneAPO4");
    ASSERT_TRUE(lib.Unload());
    ClearRegistry();
    // Creates a folder at the registry file's own path, which therefore cannot be opened as a
    // file.
    QDir().mkpath(RegistryFilePath() + "/" + Entry4RegistryKey());
    LoadedKelvo unreadable;
    EXPECT_EQ(unreadable.Entry4(), u"TolvaneV3");
  }
}

TEST_F(Kelvo, ConcurrentFirstLookupsAllGetTheTable)
{
  ASSERT_TRUE(RegistryCreateKey(Entry4RegistryKey()));
  constexpr int kThreads = 8;
  // A load has only one first lookup, so the race is repeated with a freshly loaded library in
  // each round.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    LoadedKelvo lib;
    ASSERT_TRUE(lib.Loaded()) << dlerror();
    // Holds the threads until all eight have arrived, so that their first lookups overlap.
    std::latch start(kThreads);
    // Sized before the threads start. Each thread writes only its own slot, and the slots are read
    // after the joins, so no lock is needed.
    std::vector<std::u16string> entry4(kThreads);
    std::vector<std::int32_t> entry14(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        entry4[t] = lib.Entry4();
        const PROPERTYKEY key = KeyOf("{C68A8655-513D-440A-A228-FDB85A58F6F4}");
        PROPVARIANT pv{};
        if (lib.Lookup(&key, &pv) == S_OK)
          entry14[t] = pv.lVal;
      });
    for (std::thread &t : threads)
      t.join();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_EQ(entry4[t], u"TolvaneAPO4");
      EXPECT_EQ(entry14[t], 16777216);
    }
    // Without a full unload the next round would find a finished table and test nothing.
    ASSERT_TRUE(lib.Unload());
  }
}

// In-process: the table build itself, and the lookup with the allocator seam.

namespace {

// Atomic because a faulty build could run the probe on several threads at once, and the count must
// still be right then.
std::atomic<int> g_probeCalls{0};

bool SlowRegisteredProbe()
{
  ++g_probeCalls;
  // Keeps the build running long enough for the other threads to arrive while it is unfinished.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return true;
}

// Installs an allocator for the length of a scope and puts back the one that SetTaskAllocator
// returned. Nested scopes unwind correctly because they end in reverse order.
class ScopedTaskAllocator {
 public:
  explicit ScopedTaskAllocator(TaskAllocator allocator) : previous_(SetTaskAllocator(allocator)) {}
  ~ScopedTaskAllocator() { SetTaskAllocator(previous_); }

 private:
  TaskAllocator previous_;
};

void *NoMemory(std::size_t) { return nullptr; }

// A plain vector without a lock: only the single-threaded allocation test uses it, and that test
// clears it before each measurement.
std::vector<std::size_t> g_requested;
void *RecordingAllocator(std::size_t size)
{
  g_requested.push_back(size);
  return std::malloc(size);
}

}  // namespace

TEST(KelvoTable, OneCallerBuildsWhileConcurrentFirstCallersWait)
{
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<const kelvo::PropertyTable *> seen(kThreads, nullptr);
  std::vector<std::u16string> entry4(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // The table is shared by the whole process and the probe runs only while it is built. A test
      // that used it earlier in the same process would leave the probe count at 0 here.
      const kelvo::PropertyTable &table = kelvo::SharedPropertyTable(&SlowRegisteredProbe);
      seen[t] = &table;
      entry4[t] = table.Entries()[3].text;
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(g_probeCalls.load(), 1);
  for (int t = 0; t < kThreads; ++t) {
    // Equal addresses show that the callers share one table and did not each build an equal one.
    EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(entry4[t], u"TolvaneAPO4");
  }
}

TEST(KelvoTable, FailedTextCopyLeavesTheVariantEmpty)
{
  const kelvo::PropertyTable table(false);
  // Indexes count from 0, so these are entries 1 to 4 and 7, the ones that hold text.
  const std::size_t textEntries[] = {0, 1, 2, 3, 6};
  for (std::size_t i : textEntries) {
    SCOPED_TRACE(i + 1);
    const PROPERTYKEY key = table.Entries()[i].key;
    {
      // The inner block ends this allocator's scope before the successful lookup below needs
      // memory.
      ScopedTaskAllocator failing(&NoMemory);
      PROPVARIANT pv = FilledVariant();
      EXPECT_EQ(kelvo::LookupProperty(table.Entries(), table.kCount, &key, &pv), E_OUTOFMEMORY);
      // Unlike a refused lookup, a failed copy has already begun to fill the variant and must
      // leave it zeroed, so that clearing it later frees nothing.
      EXPECT_TRUE(AllZero(pv));
    }
    {
      // One block of (characters + 1) × 2 bytes per text.
      g_requested.clear();
      ScopedTaskAllocator recording(&RecordingAllocator);
      PROPVARIANT pv{};
      ASSERT_EQ(kelvo::LookupProperty(table.Entries(), table.kCount, &key, &pv), S_OK);
      // For entry 2, "Tolvane", that is (7 + 1) × 2 = 16 bytes. The single element also rules out
      // a second allocation.
      EXPECT_EQ(g_requested,
                std::vector<std::size_t>{(std::char_traits<char16_t>::length(table.Entries()[i].text) + 1) * 2});
      PropVariantClear(&pv);
    }
  }
  // Flags and integers allocate nothing.
  g_requested.clear();
  ScopedTaskAllocator recording(&RecordingAllocator);
  PROPVARIANT pv{};
  // Index 13 is entry 14, the integer.
  EXPECT_EQ(kelvo::LookupProperty(table.Entries(), table.kCount, &table.Entries()[13].key, &pv), S_OK);
  EXPECT_TRUE(g_requested.empty());
}

TEST(KelvoTable, KindsNoEntryHoldsAndTheFirstMatch)
{
  const PROPERTYKEY a = KeyOf("{11111111-2222-3333-4444-555555555555}");
  PROPERTYKEY aPid7 = a;
  aPid7.pid = 7;
  const PROPERTYKEY b = KeyOf("{66666666-7777-8888-9999-AAAAAAAAAAAA}");
  const PROPERTYKEY c = KeyOf("{BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF}");
  // A table made by hand for cases the real one lacks: the same GUID with two pids, a key listed
  // twice, a kind outside the enumeration and a text entry without text.
  const kelvo::PropertyEntry entries[] = {
      {aPid7, kelvo::PropertyKind::Integer, false, 7, 0.0f, nullptr},
      {a, kelvo::PropertyKind::Number, false, 0, 2.5f, nullptr},
      {a, kelvo::PropertyKind::Integer, false, 99, 0.0f, nullptr},
      {b, static_cast<kelvo::PropertyKind>(42), false, 0, 0.0f, nullptr},
      {c, kelvo::PropertyKind::ConstantText, false, 0, 0.0f, nullptr},
  };
  const std::size_t n = std::size(entries);

  PROPVARIANT pv = FilledVariant();
  // The first entry has the same GUID but pid 7, so it is passed over. The second one answers with
  // 2.5, and the integer 99 under the same key is never reached.
  EXPECT_EQ(kelvo::LookupProperty(entries, n, &a, &pv), S_OK);
  EXPECT_EQ(pv.vt, VT_R4);
  EXPECT_EQ(pv.fltVal, 2.5f);
  // A float fills four bytes from offset 8, the same room as the integer.
  EXPECT_EQ(WrittenBytes(pv), (std::set<std::size_t>{0, 1, 8, 9, 10, 11}));

  pv = FilledVariant();
  EXPECT_EQ(kelvo::LookupProperty(entries, n, &aPid7, &pv), S_OK);
  EXPECT_EQ(pv.lVal, 7);

  pv = FilledVariant();
  // An unknown kind is answered like an unknown key, with the variant untouched.
  EXPECT_EQ(kelvo::LookupProperty(entries, n, &b, &pv), E_NOTIMPL);
  EXPECT_TRUE(WrittenBytes(pv).empty());

  pv = FilledVariant();
  // The key is found but its text is null. This fails with the same code as a null argument, yet
  // the variant is zeroed, as after a failed copy.
  EXPECT_EQ(kelvo::LookupProperty(entries, n, &c, &pv), E_INVALIDARG);
  EXPECT_TRUE(AllZero(pv));
}

TEST_F(Kelvo, RegistryProbeReadsTheProgramsRegistryFileAlike)
{
  // The library needs no Qt and finds the registry file with code of its own, so both sides must
  // arrive at the same path.
  EXPECT_EQ(QString::fromStdString(RegistryProbeFilePath()), RegistryFilePath());

  const QByteArray key = kelvo::kAudioProcessingObjectKey;
  // Each file is put to the program's reader and to the library's probe, which must agree on
  // whether the key exists.
  struct Case {
    const char *what;
    QByteArray file;  // empty: no file
    bool exists;
  };
  const std::string wrapped = QByteArray("\\" + key + "\\").toStdString();  // leading, trailing backslash
  // A section counts when its name is the key itself or continues it with a backslash. Case, outer
  // blanks, a byte order mark and CR LF make no difference, while a longer name, the parent alone,
  // a comment or a value does not count.
  const Case cases[] = {
      {"no file", {}, false},
      {"the key", "[" + key + "]\n", true},
      {"other case, BOM, CR LF", "\xEF\xBB\xBF[A=1\r\n[" + key.toUpper() + "]\r\n", true},
      {"blanks around", "  [ \t" + key + "  ]  \nX=1\n", true},
      {"a subkey", "[" + key + "\\Sub]\nA=1\n", true},
      {"a longer name", "[" + key + "X]\n", false},
      {"the parent", "[AudioEngine\\AudioProcessingObjects]\n", false},
      {"a comment", ";[" + key + "]\n#[" + key + "]\n", false},
      {"a value", "[Other]\nName=[" + key + "]\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ClearRegistry();
    if (!c.file.isEmpty())
      WriteRegistry(c.file);
    EXPECT_EQ(RegistryKeyExists(Entry4RegistryKey()), c.exists);
    EXPECT_EQ(RegistryProbeKeyExists(kelvo::kAudioProcessingObjectKey), c.exists);
    // Backslashes around the key passed to the probe are ignored, so the wrapped form gives the
    // same answer.
    EXPECT_EQ(RegistryProbeKeyExists(wrapped), c.exists);
  }
  // A folder where the file should be holds no keys.
  ClearRegistry();
  QDir().mkpath(RegistryFilePath() + "/" + QString::fromLatin1(key));
  EXPECT_FALSE(RegistryKeyExists(Entry4RegistryKey()));
  EXPECT_FALSE(RegistryProbeKeyExists(kelvo::kAudioProcessingObjectKey));
  EXPECT_FALSE(RegistryProbeKeyExists(""));
  EXPECT_FALSE(RegistryProbeKeyExists("\\\\"));
}
