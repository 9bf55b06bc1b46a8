#pragma once
#include <QList>
#include <QString>

#include "kclassprofilerights.h"
#include "kclassuserrights.h"

class kAdoQuery;

// What the user views need of the explorer tree: whether a model lies in
// the tree at or below a view's model. A model not in the tree is covered
// by no view.
class kUserViewTree {
 public:
  virtual ~kUserViewTree() = default;
  virtual bool IsModelOrSublevelOf(const QString &modelId, const QString &viewModelId) const = 0;
};

// Which levels of the current project, group and model the user may change.
struct kContentEditFlags {
  bool project = false;
  bool group = false;
  bool model = false;
};

// The user of the running program: who is signed in, with the rights of
// its profile and its views valid today. Signing in needs the account's
// password; a failed login or a failed reload leaves no rights and no views.
class kClassCertifyUser : public kClassProfileRights {
 public:
  explicit kClassCertifyUser(kAdoQuery *query = nullptr);

  // Signed out: LoggedIn off, texts "0", no views, every right off.
  void Clear();
  void Reset() { Clear(); }

  // Checks the user ID and password against dbUser, loads the profile's
  // rights and today's views. An unknown user and a wrong password get one
  // and the same message; failures are logged (never the password) and
  // slowed down when repeated. A stored password from before the hashes is
  // accepted once and replaced by its hash at once.
  bool Login(const QString &userId, const QString &password);
  // Rights and views again for the signed-in user; false (and nothing kept)
  // when either fails.
  bool ReloadRights();
  // The views valid today (from and until compared with today at midnight).
  bool LoadViews();

  // Only the administrator profile is exempt from view limits.
  bool HasFullAccess() const;
  bool HasProjectView(const QString &databaseId) const;
  bool HasGroupView(const QString &groupId) const;
  bool HasModelView(const QString &modelId) const;

  // The explorer lists every project with the right to see them all (40),
  // otherwise only projects with a view valid today.
  bool CanListAllProjects() const;
  bool CanListProject(const QString &databaseId) const;
  // The may-edit rule of the current project, group and model: everything
  // with full access or the right to change all contents (42); else a
  // project view allows all three levels, a group view group and model, a
  // model view the model alone.
  kContentEditFlags ContentEditFlags(const QString &databaseId, const QString &groupId,
                                     const QString &modelId) const;

  void SetViewTree(const kUserViewTree *tree) { ViewTree = tree; }

  QList<kClassUserRights> Views;
  int ViewCount = 0;
  kAdoQuery *Query = nullptr;
  const kUserViewTree *ViewTree = nullptr;
  bool LoggedIn = false;
  QString UserID, FullName, Email;
  // The account must choose a new password before it works.
  bool PasswordChangeRequested = false;

  static const QString &TextLoginInvalid();
  static const QString &TextLoginPaused();
  static const QString &TextLoginNoProfile();
  static const QString &TextLoginDatabaseError();

 private:
  void FailQuietly();
  bool Refuse(const QString &userId);
};

// Replaces the stored password of the user by the hash of the new one and
// clears the change request, in one statement; true when exactly one row
// changed. An empty password is refused.
bool StorePasswordHash(kAdoQuery &query, const QString &userId, const QString &password);
