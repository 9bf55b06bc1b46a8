#pragma once
#include <QString>

// Upkeep of the local repository file: a start counter in the registry
// stand-in says when the file is due for compaction, and compaction rewrites
// the file small (VACUUM INTO a temporary file, then an atomic rename over
// the original, so a failure never loses the repository).
class kClassODBC {
 public:
  kClassODBC();
  ~kClassODBC();

  // Advances the named counter; true when compaction is due (every 31st
  // start, the counter then back to "0").
  bool AdvanceStartCounter(const QString &valueName);
  // Compacts the given file; with an empty file name, the file registered
  // for the data source, else the local repository file.
  bool CompactRepositoryFile(const QString &folder, const QString &file);
  bool FindDsnFile(const QString &dataSourceName, QString &path);
  bool CompactAccessFile(const QString &folder, const QString &file, QString &report, const QString &password);
};

// Registry key of the start counters and the data source the program's
// repository file may be registered under.
extern const char *const kZorvRegistryKey;
extern const char *const kZorvDataSourceName;
