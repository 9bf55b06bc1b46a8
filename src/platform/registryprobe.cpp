/*
 * Answers whether a registry key exists by scanning registry.ini line by line with the C library,
 * without Qt. The key path is stripped of outer backslashes and checked, the file is opened, and
 * each line that opens a section is compared with the key. The scan stops at the first match.
 * Every failure, from a bad path to a read error, gives false, and no exception leaves the probe.
 */
#include "registryprobe.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace {

bool IsProbeBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimProbeBlanks(std::string_view s)
{
  while (!s.empty() && IsProbeBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsProbeBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only, whatever the locale; the bytes of a non-ASCII UTF-8 letter pass
// unchanged and must match exactly.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameStart(std::string_view text, std::string_view start)
{
  if (text.size() < start.size())
    return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (FoldAscii(text[i]) != FoldAscii(start[i]))
      return false;
  return true;
}

// The section a line opens, or nothing (as the ini class reads lines).
bool SectionOf(std::string_view line, std::string_view *section)
{
  const std::string_view text = TrimProbeBlanks(line);
  if (text.empty() || text.front() != '[')
    return false;
  // The last bracket closes the name, so "[a]b] x" opens section "a]b" and what follows the
  // bracket is ignored.
  const std::size_t close = text.rfind(']');
  if (close == std::string_view::npos || close == 0)
    return false;
  *section = TrimProbeBlanks(text.substr(1, close - 1));
  return true;
}

bool NamesKey(std::string_view section, std::string_view key)
{
  if (!SameStart(section, key))
    return false;
  // The sizes are compared first: SameStart has shown that section is at least as long as key, so
  // the index is valid whenever they differ. For key "A\B", section "a\b\C" matches, while "A\BC"
  // does not.
  return section.size() == key.size() || section[key.size()] == '\\';
}

}  // namespace

std::string RegistryProbeFilePath()
{
  // The program's configuration folder: its organisation and application
  // name under the user's configuration home, as Qt places it.
  std::string folder;
  const char *config = std::getenv("XDG_CONFIG_HOME");
  // A variable set to an empty string counts as unset.
  if (config && *config) {
    folder = config;
  } else {
    const char *home = std::getenv("HOME");
    folder = std::string(home && *home ? home : "/") + "/.config";
  }
  return folder + "/ZORV/ZORV/registry.ini";
}

bool RegistryProbeKeyExists(std::string_view keyPath) noexcept
{
  while (!keyPath.empty() && keyPath.front() == '\\')
    keyPath.remove_prefix(1);
  while (!keyPath.empty() && keyPath.back() == '\\')
    keyPath.remove_suffix(1);
  // The explicit length of 4 keeps the NUL inside the set; without it the view would end there and
  // "]" would be allowed.
  if (TrimProbeBlanks(keyPath).empty() || keyPath.find_first_of(std::string_view("\r\n\0]", 4)) != std::string_view::npos)
    return false;

  std::string path;
  // Building the path allocates and may throw, which would end the program inside a noexcept
  // function.
  try {
    path = RegistryProbeFilePath();
  } catch (...) {
    return false;
  }
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  struct stat st {};
  bool found = false;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    char *buffer = nullptr;
    std::size_t capacity = 0;
    bool first = true;
    ssize_t n;
    // getline owns and grows the buffer, so the views made from it hold only until the next call,
    // and it is freed once after the loop.
    while (!found && (n = getline(&buffer, &capacity, f)) >= 0) {
      std::string_view line(buffer, std::size_t(n));
      if (first && line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
      first = false;
      // The LF goes first, since the CR of a CRLF ending is last only after that.
      if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
      std::string_view section;
      found = SectionOf(line, &section) && NamesKey(section, keyPath);
    }
    // A read error part-way reads as an unreadable file.
    if (std::ferror(f))
      found = false;
    std::free(buffer);
  }
  std::fclose(f);
  return found;
}
