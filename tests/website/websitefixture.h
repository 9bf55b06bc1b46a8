/*
 * Gives each test a freshly filled repository, an explorer tree that mirrors it, and a
 * kClassWebsite wired to both through small host classes. SetUp inserts the rows first, then adds
 * the same ids and names to the snapshot by hand, so a model added on one side must be added on
 * the other. Publishing then takes hierarchy answers from the snapshot and linked models from the
 * database. Tests change the hosts' public fields to vary rights, hidden models or addresses, and
 * read the result below the output folder.
 */
#pragma once
// A project published as a site: two groups, models three levels deep, an
// object of group A whose sub-level model lies in group B; fake main-window
// roles over the repository.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include "../seed/defaultrepositoryfixture.h"
#include "kclasscertifyuser.h"
#include "kclasseditfind.h"
#include "kclassmethodology.h"
#include "kclasswebsite.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "reportscopehost.h"
#include "testsupport.h"

namespace webtest {

using defaultrepo::Backend;

// Both query accessors hand out the same object, so whatever is done through one is seen through
// the other.
class Session : public kMaintenanceSession {
 public:
  explicit Session(kAdoQuery &query) : query_(query) {}
  kAdoQuery &MainQuery() override { return query_; }
  kAdoQuery &AuxQuery() override { return query_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return QString(); }

 private:
  // Held by reference: the query must outlive the session, which the fixture ensures by declaring
  // its repository first.
  kAdoQuery &query_;
  kClassMethodology methodology_;
  kClassCertifyUser user_;
};

// Hides the models named.
class HideModels : public kFindModelFilter {
 public:
  // Must agree with IsModelListed: true exactly when nothing is hidden, so a caller may skip the
  // check per model.
  bool ListsEveryModel() const override { return hidden.isEmpty(); }
  bool IsModelListed(const QString &, const QString &, const QString &modelId) const override
  {
    return !hidden.contains(modelId);
  }
  QStringList hidden;
};

// The subtree of a model is the model alone here, whatever lies below it in the snapshot. Right 17
// is granted while mayExport is set; every other right is refused.
class ScopeHost : public kReportScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return &filter; }
  bool HasRight(int right) override { return right == 17 && mayExport; }
  HideModels filter;
  bool mayExport = true;
};

class Support : public kSupportAddressHost {
 public:
  QString WebsiteAddress() override { return address; }
  QStringList FeedbackAddresses() override { return to; }
  QStringList FeedbackCopyAddresses() override { return cc; }
  QString address = QStringLiteral("www.zorv.com.br");
  QStringList to{QStringLiteral("suporte@example.com")}, cc{QStringLiteral("contato@example.com")};
};

// The explorer as a snapshot the test builds, with the hierarchy lookups
// the main window gives (the linked models read from the repository).
class Explorer : public kWebsiteExplorerHost {
 public:
  kWebsiteExplorerSnapshot TakeExplorerSnapshot(const QString &) override { return snap; }
  // Lists ancestors nearest first and stops at the first one whose level is below 2. With the root
  // at level 0, project and group are left out, so M3 yields M2, then M1. An unknown model gives
  // false and an empty list.
  bool GetParentModelIds(const QString &modelId, QStringList &ids) override
  {
    ids.clear();
    const int n = snap.Find(modelId);
    if (n < 0)
      return false;
    for (int p = snap.nodes[size_t(n)].parent; p >= 0 && snap.nodes[size_t(p)].level >= 2;
         p = snap.nodes[size_t(p)].parent)
      ids.append(snap.nodes[size_t(p)].id);
    return true;
  }
  // Both lists are cleared before the lookup can fail. The model itself is in neither; for M1 the
  // children are M2, M3, M4.
  bool GetModelHierarchyIds(const QString &modelId, QStringList &parentIds, QStringList &childIds) override
  {
    childIds.clear();
    if (!GetParentModelIds(modelId, parentIds))
      return false;
    Below(snap.Find(modelId), childIds);
    return true;
  }
  // Extends ids in place, pass by pass, with the models that objects on the current ones link to.
  // The start model is searched but not added for being the start. From M2 with an empty list,
  // pass one finds M6 and adds M7 from below it; pass two finds nothing on M6, and the work list
  // runs empty.
  bool CollectLinkedModelIds(kAdoQuery &query, QStringList &ids, bool, bool, const QString &modelId) override
  {
    QStringList work = ids;
    if (!work.contains(modelId))
      work.append(modelId);
    for (int pass = 0; pass < 99 && !work.isEmpty(); ++pass) {
      QStringList next;
      for (const QString &id : std::as_const(work)) {
        if (!SqlOpenQuery(query,
                          QStringLiteral("SELECT dbObject.ModelIDChild, dbObject.ModelIDAlloc FROM dbObjectOcc, "
                                         "dbObject WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = "
                                         "dbObject.ObjectID"),
                          {id}))
          return false;
        // Field 0 is the sub-level model, field 1 the allocation. Empty and "0" mean no link, and
        // skipping ids already listed is what ends cycles.
        for (; !query.Eof(); query.Next())
          for (int f = 0; f < 2; ++f) {
            const QString m = query.Field(f).toString();
            if (m.isEmpty() || m == QLatin1String("0") || ids.contains(m))
              continue;
            ids.append(m);
            next.append(m);
            // Only a sub-level link brings its descendants along; an allocation adds a single
            // model. Descendants are listed but not queued, so their own links are not followed.
            if (f == 0) {
              QStringList below;
              Below(snap.Find(m), below);
              for (const QString &b : below)
                if (!ids.contains(b))
                  ids.append(b);
            }
          }
        // The one query is reused for the next model, so its result is closed first.
        query.Close();
      }
      work = next;
    }
    return true;
  }

  // Appends descendants depth first, each parent before its children, without the node itself. A
  // negative node, as Find gives for an unknown id, adds nothing.
  void Below(int node, QStringList &ids) const
  {
    if (node < 0)
      return;
    for (int c : snap.nodes[size_t(node)].children) {
      ids.append(snap.nodes[size_t(c)].id);
      Below(c, ids);
    }
  }
  kWebsiteExplorerSnapshot snap;
};

// Only the UUID is upper-cased; the kind stays as given. One letter of kind makes 39 characters,
// braces included.
inline QString NewId(const QString &kind)
{
  return kind + QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// The marker text keeps a file that cannot be opened distinct from an empty one.
inline QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every path below the folder with its bytes' hash (links as links).
inline QMap<QString, QByteArray> TreeState(const QString &folder)
{
  // The map sorts by path, so two states compare equal whatever order the directory was walked in.
  QMap<QString, QByteArray> state;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    const QString rel = QDir(folder).relativeFilePath(info.filePath());
    // Tested before isDir, which follows a link and would report one to a folder as a plain
    // folder.
    if (info.isSymLink())
      state.insert(rel, "link:" + info.symLinkTarget().toUtf8());
    else if (info.isDir())
      state.insert(rel, "dir");
    else
      state.insert(rel, QCryptographicHash::hash(ReadAll(info.filePath()), QCryptographicHash::Sha1));
  }
  return state;
}

class WebsiteRepository : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    // The log outlives a test; without this, Boxes would count messages of earlier ones.
    zorvtest::MessageLog().clear();
    if (!repo.Open(GetParam())) {
      // Only a missing MariaDB server skips the test; any other failure to open is an error.
      // TearDown still runs in both cases, with site null.
      if (GetParam() == Backend::MariaDb && !zorvtest::TestMariaDb())
        GTEST_SKIP() << "no MariaDB test server";
      FAIL() << "repository not opened: " << repo.Error.toStdString();
    }
    P = NewId("P");
    A = NewId("G");
    B = NewId("G");
    for (auto *m : {&M1, &M2, &M3, &M4, &M5, &M6, &M7})
      *m = NewId("M");
    ASSERT_TRUE(DbCreateDatabaseRow(repo.query, P, "Projeto \"Exemplo\"", QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(repo.query, A, "Grupo A", P, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(repo.query, B, "Grupo B", P, QString(), "u", "m"));
    // M1 to M4 form one chain, parents first, with "0" as the parent of a top model. The names
    // hold quotes, a backslash, a closing script tag, a line separator and a character outside the
    // BMP, all of which the pages must carry intact.
    Model(M1, A, "Caixa d'Água", "0", 1, 20);
    Model(M2, A, "Sub \\ nível </script>", M1, 2, 20);
    Model(M3, A, "Terceiro nível", M2, 3, 20);
    Model(M4, A, QString::fromUtf8("Quarto \u2028 nível \xF0\x9F\x98\x80"), M3, 4, 21);
    Model(M5, A, "Modelo solto", "0", 1, 10);
    Model(M6, B, "Destino em B", "0", 1, 30);
    Model(M7, B, "Abaixo do destino", M6, 2, 30);
    // An object of A's level-2 model whose sub-level lies in group B.
    const QString o = NewId("O");
    ASSERT_EQ(SqlInsertRow(repo.query, "dbObject",
                           {{"ObjectID", o}, {"GroupID", A}, {"Name", "liga"}, {"ObjectType", 11},
                            {"ModelIDChild", M6}, {"FlagOpen", 0}}),
              1);
    // The link to M6 is found through this occurrence: CollectLinkedModelIds joins from
    // dbObjectOcc, so the object row alone would not count.
    ASSERT_EQ(SqlInsertRow(repo.query, "dbObjectOcc",
                           {{"ObjectOccID", NewId("S")}, {"ObjectID", o}, {"ModelID", M2}, {"PositionX", 10},
                            {"PositionY", 10}, {"SizeX", 128}, {"SizeY", 64}, {"Color", 0}, {"FlagOpen", 0}}),
              1);
    auto &s = explorer.snap;
    // Add returns the node's index, which its children need as parent; -1 marks the root.
    const int p = s.Add(P, "Projeto \"Exemplo\"", -1);
    const int a = s.Add(A, "Grupo A", p);
    const int m1 = s.Add(M1, "Caixa d'Água", a);
    const int m2 = s.Add(M2, "Sub \\ nível </script>", m1);
    const int m3 = s.Add(M3, "Terceiro nível", m2);
    s.Add(M4, QString::fromUtf8("Quarto \u2028 nível \xF0\x9F\x98\x80"), m3);
    s.Add(M5, "Modelo solto", a);
    const int b = s.Add(B, "Grupo B", p);
    const int m6 = s.Add(M6, "Destino em B", b);
    s.Add(M7, "Abaixo do destino", m6);

    // Only the parent folder is made here, not "site" itself.
    out = zorvtest::MakeTempDir("site") + "/site";
    site = std::make_unique<kClassWebsite>(session, scope, explorer, support);
  }
  // The seam is static, so one set by a test would otherwise reach the next.
  void TearDown() override { kClassWebsite::SetWriteSeam({}); }

  // A failed assertion leaves only this helper; SetUp carries on, but the test body is not run.
  void Model(const QString &id, const QString &group, const QString &name, const QString &parent, int level,
             int type)
  {
    ASSERT_TRUE(DbCreateModelRow(repo.query, id, group, parent, name, std::uint8_t(type), level, QString(), "u",
                                 "m"));
  }

  // Scope 1 names the project alone, 2 adds group A, 3 and above add group A and model M3. EXPECT
  // is used because ASSERT cannot return from a function with a value.
  kWebsiteOptions Options(int scopeKind = 1, kWebsiteOptions::Explorer kind = kWebsiteOptions::ScriptTree) const
  {
    kWebsiteOptions o;
    o.Scope = scopeKind;
    o.DatabaseID = P;
    o.GroupID = scopeKind == 2 ? A : (scopeKind >= 3 ? A : QString());
    o.ModelID = scopeKind >= 3 ? M3 : QString();
    o.ExplorerKind = kind;
    o.OutputFolder = out;
    kClassWebTheme theme;
    theme.FontFamily = QStringLiteral("Arial,Verdana,Times,Helvetica");
    theme.MakeShades(0xED9564);  // cornflower blue, as BGR
    theme.MakeElementStyles();
    EXPECT_TRUE(MakeWebStyleTexts(theme, kind == kWebsiteOptions::TextLevels, o.Styles));
    return o;
  }
  QString Page(const QString &modelId) const { return kClassWebsite::PageId(modelId) + "_Z075.HTML"; }
  QString Text(const QString &rel) const { return QString::fromUtf8(ReadAll(out + "/" + rel)); }
  static int Boxes(MsgKind kind)
  {
    int n = 0;
    for (const MsgRequest &r : zorvtest::MessageLog())
      n += r.kind == kind;
    return n;
  }

  defaultrepo::DefaultRepository repo{QStringLiteral("website")};
  Session session{repo.query};
  ScopeHost scope;
  Explorer explorer;
  Support support;
  // Declared after the hosts, so it is destroyed before them.
  std::unique_ptr<kClassWebsite> site;
  QString P, A, B, M1, M2, M3, M4, M5, M6, M7, out;
};

}  // namespace webtest
