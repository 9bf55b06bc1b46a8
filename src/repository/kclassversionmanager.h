#pragma once
#include <QString>

class kAdoQuery;

// Keeps the software registration of a repository: one dbSoftware row per
// software name with the version, release and build of the schema the
// repository was last brought to. Works on the query it was given (not
// owned); shows no message and raises nothing.
class kClassVersionManager {
 public:
  kClassVersionManager();
  ~kClassVersionManager();

  // Keeps the query, the name and the numbers of the next write; the version
  // code is VersionCode(version, release).
  bool SetProgramVersion(kAdoQuery *query, const QString &softwareName, int version, int release,
                         int build);
  // True when a registered version of at least 1 was read; LastMessage says
  // what the read found.
  bool ReadRegisteredVersion();
  // Keeps the three numbers (not the code) and writes them.
  bool RegisterVersion(int version, int release, int build);
  bool WriteVersion();
  bool IsSoftwareRegistered(const QString &name);
  bool InsertSoftwareRow(const QString &name);
  bool UpdateSoftwareRow(const QString &name, int version, int release, int build);
  // -1 for a negative version, else version * 100 + release.
  static int VersionCode(int version, int release);

  QString RegisteredName;
  int RegisteredVersion = 0;
  int RegisteredRelease = 0;
  int RegisteredBuild = 0;
  int RegisteredVersionCode = 0;
  kAdoQuery *Query = nullptr;
  QString SoftwareName;
  int Version = 0;
  int Release = 0;
  int Build = 0;
  int ProgramVersionCode = 0;
  QString LastMessage;
};
