// Which models a site holds: the scope's lists, the user's views, and the
// lookups and listing the page writers filter by.
#include "kclasseditfind.h"
#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "kdbmidas_functions.h"
#include "reportscopehost.h"

// Settles which models the site publishes and lists them for the page writers. This step reads the
// group and type of the project's models into facts_, keyed by upper-case id, and has to run
// before the lookups that rely on it, ModelVisible above all; if the query fails, facts_ stays
// empty. CollectScopeModels then fills the path and scope lists, removes what the user may not see
// or reach, and copies them into the sets IsModelPublished tests. PublishedModels comes last, as
// it keeps its first successful listing.
bool kClassWebsite::LoadModelFacts(Run &)
{
  facts_.clear();
  kAdoQuery &q = *QryMethod;
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT M.ModelID, M.GroupID, M.ModelType FROM dbModel M, dbGroup G "
                                   "WHERE G.DatabaseID = ? AND G.GroupID = M.GroupID"),
                    {opt_.DatabaseID}))
    return false;
  for (; !q.Eof(); q.Next())
    facts_.insert(q.Field(0).toString().toUpper(), Facts{q.Field(1).toString(), q.Field(2).toInt()});
  q.Close();
  return true;
}

// Gives an empty text for a model outside the project.
QString kClassWebsite::ModelGroup(const QString &modelId) const
{
  const auto it = facts_.constFind(modelId.toUpper());
  return it == facts_.constEnd() ? QString() : it->group;
}

bool kClassWebsite::ModelVisible(const QString &modelId) const
{
  // Without a limiting filter any id counts as visible, even one facts_ does not hold.
  const kFindModelFilter *filter = scopeHost_.ModelFilter();
  if (!filter || filter->ListsEveryModel())
    return true;
  // A model outside the project is not shown to a user whose views limit it.
  const auto it = facts_.constFind(modelId.toUpper());
  return it != facts_.constEnd() && filter->IsModelListed(opt_.DatabaseID, it->group, modelId);
}

// Answers from facts_ where it can and asks the database just for models outside the project; that
// answer is not kept. A result of 0 can mean an unknown model or a failed query, but the failure
// is also passed to Fail.
int kClassWebsite::ModelType(Run &run, const QString &modelId)
{
  const auto it = facts_.constFind(modelId.toUpper());
  if (it != facts_.constEnd())
    return it->type;
  kAdoQuery &q = *QryMethod;
  if (!SqlOpenQuery(q, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId})) {
    Fail(run, QStringLiteral("tipo do modelo ") + modelId);
    return 0;
  }
  const int type = q.Eof() ? 0 : q.Field(0).toInt();
  q.Close();
  return type;
}

// Fills two lists: modelPathIds_ with the chosen model and what leads to it, for scopes 3 and 4,
// and scopeModelIds_ with the models of the project, the group or the hierarchy. The caller's
// query object is reused for one statement after another, so it must not be in use elsewhere.
bool kClassWebsite::CollectScopeModels(kAdoQuery &query)
{
  modelPathIds_.clear();
  scopeModelIds_.clear();
  bool ok = true;
  QStringList groupOwn;
  switch (opt_.Scope) {
    case 1:
      ok = SqlOpenQuery(query,
                        QStringLiteral("SELECT dbModel.ModelID FROM dbModel, dbGroup WHERE dbGroup.DatabaseID = ? AND  "
                                       "dbGroup.GroupID = dbModel.GroupID"),
                        {opt_.DatabaseID});
      for (; ok && !query.Eof(); query.Next())
        scopeModelIds_.append(query.Field(0).toString());
      query.Close();
      break;
    case 2:
      ok = SqlOpenQuery(query, QStringLiteral("SELECT ModelID FROM dbModel WHERE GroupID = ?"), {opt_.GroupID});
      for (; ok && !query.Eof(); query.Next())
        scopeModelIds_.append(query.Field(0).toString());
      query.Close();
      // Copied before the linked models are added: later steps need the group's own models as
      // starting points and to tell which ids came from outside.
      groupOwn = scopeModelIds_;
      ok = ok && explorer_.CollectLinkedModelIds(query, scopeModelIds_, false, false, QStringLiteral("0"));
      break;
    case 3:
      explorer_.GetParentModelIds(opt_.ModelID, modelPathIds_);
      modelPathIds_.append(opt_.ModelID);
      break;
    case 4:
      explorer_.GetModelHierarchyIds(opt_.ModelID, modelPathIds_, scopeModelIds_);
      ok = explorer_.CollectLinkedModelIds(query, scopeModelIds_, false, false, QStringLiteral("0"));
      modelPathIds_.append(opt_.ModelID);
      break;
    default:
      return false;
  }
  // Only what the user's views show is published, and a model reached
  // through objects only along models they show.
  const auto hidden = [this](const QString &id) { return !ModelVisible(id); };
  // Hidden models leave the lists before KeepReachable runs, because it takes its candidates from
  // what remains here.
  scopeModelIds_.removeIf(hidden);
  modelPathIds_.removeIf(hidden);
  const kFindModelFilter *filter = scopeHost_.ModelFilter();
  // Scopes 1 and 3 add no models through objects, so they need no reachability check.
  if (ok && filter && !filter->ListsEveryModel() && (opt_.Scope == 2 || opt_.Scope == 4)) {
    QStringList roots = opt_.Scope == 2 ? groupOwn : QStringList{opt_.ModelID};
    roots.removeIf(hidden);
    ok = KeepReachable(query, roots);
  }
  if (opt_.Scope == 2) {
    // One remaining model from outside the group is enough to set this, and MakeModelListSql then
    // has to read the whole project instead of the group.
    scopeLeavesGroup_ = false;
    for (const QString &id : std::as_const(scopeModelIds_))
      if (!ListContains(groupOwn, id))
        scopeLeavesGroup_ = true;
  }
  pathSet_.clear();
  scopeSet_.clear();
  // The sets hold upper-case ids so that lookups ignore case, while the lists keep the spelling
  // they were given.
  for (const QString &id : std::as_const(modelPathIds_))
    pathSet_.insert(id.toUpper());
  for (const QString &id : std::as_const(scopeModelIds_))
    scopeSet_.insert(id.toUpper());
  return ok;
}

// Walks outward from the roots, through the explorer tree and through objects' child and allocated
// models, and cuts scopeModelIds_ down to what it met. If A leads to a hidden B and B to C, then C
// is dropped unless another visible path reaches it. A failed query returns false and leaves the
// list uncut.
bool kClassWebsite::KeepReachable(kAdoQuery &query, const QStringList &roots)
{
  QSet<QString> candidates, reached;
  for (const QString &id : std::as_const(scopeModelIds_))
    candidates.insert(id.toUpper());
  QStringList queue;
  // A model enters the queue once, so models that link to each other in a circle do not keep the
  // walk going.
  const auto reach = [&](const QString &id) {
    if (reached.contains(id.toUpper()))
      return;
    reached.insert(id.toUpper());
    queue.append(id);
  };
  for (const QString &r : roots)
    reach(r);
  // The lambda receives itself as an argument in order to recurse. It goes below a child only if
  // that child is a visible candidate, so a hidden model closes off its branch on this path.
  const auto below = [&](const auto &self, int node) -> void {
    for (int c : snapshot_->nodes[size_t(node)].children) {
      const QString &id = snapshot_->nodes[size_t(c)].id;
      if (candidates.contains(id.toUpper()) && ModelVisible(id)) {
        reach(id);
        self(self, c);
      }
    }
  };
  for (qsizetype i = 0; i < queue.size(); ++i) {
    // A copy, not a reference: reach appends to the queue during this pass and can move its
    // elements. The loop uses an index for the same reason.
    const QString id = queue.at(i);
    if (snapshot_) {
      const int node = snapshot_->Find(id);
      if (node >= 0)
        below(below, node);
    }
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT dbObject.ModelIDChild, dbObject.ModelIDAlloc FROM dbObjectOcc, dbObject "
                                     "WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"),
                      {id}))
      return false;
    QStringList linked;
    for (; !query.Eof(); query.Next())
      linked << query.Field(0).toString() << query.Field(1).toString();
    query.Close();
    for (const QString &m : std::as_const(linked))
      if (candidates.contains(m.toUpper()) && ModelVisible(m))
        reach(m);
  }
  scopeModelIds_.removeIf([&](const QString &id) { return !reached.contains(id.toUpper()); });
  return true;
}

// Scope 1 is decided from facts_ and the views alone; the other scopes depend on the sets
// CollectScopeModels filled. An unknown scope publishes nothing.
bool kClassWebsite::IsModelPublished(const QString &modelId) const
{
  const QString key = modelId.toUpper();
  switch (opt_.Scope) {
    case 1:
      // The whole project, as far as the user's views show it.
      return facts_.contains(key) && ModelVisible(modelId);
    case 2:
      return scopeSet_.contains(key);
    case 3:
      return pathSet_.contains(key);
    case 4:
      return scopeSet_.contains(key) || pathSet_.contains(key);
    default:
      return false;
  }
}

// Builds a condition with one placeholder per id, path ids first, and values in the same order.
// One path id and two scope ids give ModelID IN (?,?,?). With no ids it returns false, since an
// empty IN list is not valid SQL, and the caller must then skip its query.
bool kClassWebsite::MakeModelScopeCondition(QString &condition, QVariantList &values) const
{
  condition.clear();
  values.clear();
  const QStringList &a = modelPathIds_;
  const QStringList &b = scopeModelIds_;
  const qsizetype n = a.size() + b.size();
  if (n == 0)
    return false;
  if (n == 1) {
    condition = QStringLiteral("ModelID = ?");
    values.append(a.isEmpty() ? b.first() : a.first());
    return true;
  }
  QStringList marks;
  for (const QString &id : a) {
    marks.append(QStringLiteral("?"));
    values.append(id);
  }
  for (const QString &id : b) {
    marks.append(QStringLiteral("?"));
    values.append(id);
  }
  condition = QStringLiteral("ModelID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
  return true;
}

// An empty text means there is nothing to list. Otherwise the result may cover more models than
// are published, so the caller filters the rows with IsModelPublished.
QString kClassWebsite::MakeModelListSql(QVariantList &values) const
{
  values.clear();
  const QString head = QStringLiteral(
      "SELECT G.Name, M.Name, M.ModelIDParent, M.ModelID, M.ModelLevel, M.ModelType  FROM dbGroup G, dbModel M");
  const QString tail = QStringLiteral(" ORDER BY G.Name ASC, M.ModelLevel ASC, M.Name ASC ");
  switch (opt_.Scope) {
    case 2:
      // The narrow statement fits as long as the scope stays inside the group; with linked models
      // from other groups it falls through to the whole project.
      if (!scopeLeavesGroup_) {
        values.append(opt_.GroupID);
        return head + QStringLiteral(" WHERE G.GroupID = ? AND G.GroupID = M.GroupID") + tail;
      }
      [[fallthrough]];
    case 1:
    case 3:
    case 4:
      // The project's models in the listing's order; the caller keeps the
      // published ones, so no scope needs a list of ids in the statement.
      if (opt_.Scope != 1 && modelPathIds_.isEmpty() && scopeModelIds_.isEmpty())
        return QString();
      values.append(opt_.DatabaseID);
      return head + QStringLiteral(" WHERE G.DatabaseID = ? AND G.GroupID = M.GroupID") + tail;
    default:
      return QString();
  }
}

// Reads the listing once and then returns the same vector, which this object owns. A null pointer
// means the query failed; listedRead_ stays false in that case, so the next call tries again.
const std::vector<kClassWebsite::ListedModel> *kClassWebsite::PublishedModels()
{
  if (listedRead_)
    return &listed_;
  listed_.clear();
  QVariantList values;
  const QString sql = MakeModelListSql(values);
  if (!sql.isEmpty()) {
    kAdoQuery &q = *QryExclusive;
    if (!SqlOpenQuery(q, sql, values))
      return nullptr;
    for (; !q.Eof(); q.Next()) {
      ListedModel m{q.Field(0).toString(), q.Field(1).toString(),
                    q.Field(2).isNull() ? QString() : q.Field(2).toString(), q.Field(3).toString(),
                    q.Field(4).toInt(), q.Field(5).toInt()};
      if (IsModelPublished(m.id))
        listed_.push_back(std::move(m));
    }
    q.Close();
  }
  // Set even if there was no statement to run, because an empty list is a valid answer too.
  listedRead_ = true;
  return &listed_;
}
