// Which objects get a page, collected before any page is written, and the
// hrefs of the links that objects carry.
#include <QDir>
#include <QFileInfo>

#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "kdbmidas_functions.h"
#include "repositorysettings.h"
#include "webescape.h"
#include "websiteobjects.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace {

QString &LinkFolderOverride()
{
  static QString folder;
  return folder;
}

// Upper case one character at a time, so that positions keep their place.
QString UpperKeepingPositions(const QString &text)
{
  QString u = text;
  for (QChar &c : u)
    c = c.toUpper();
  return u;
}

// 1-based position of the first occurrence, 0 when absent.
qsizetype Position(const QString &upper, const QString &what)
{
  return upper.indexOf(what) + 1;
}

}  // namespace

QString WebsiteLinkFolder()
{
  if (!LinkFolderOverride().isEmpty())
    return LinkFolderOverride();
  return RepositoryDataFolder() + QStringLiteral("/Link");
}

void WebsiteSetLinkFolder(const QString &folder)
{
  QString f = folder;
  while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
    f.chop(1);
  LinkFolderOverride() = f;
}

QString WebsiteRelativeLinkPath(const QString &link)
{
  const QString trimmed = StrTrim(link);
  if (!trimmed.startsWith(QLatin1Char('.')))
    return QString();
  // As the program opens it: backslashes as "/", a leading "./" dropped.
  QString rest = trimmed;
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (rest.startsWith(QLatin1String("./")))
    rest.remove(0, 2);
  if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')))
    return QString();
  const QStringList parts = rest.split(QLatin1Char('/'));
  for (const QString &p : parts)
    if (p == QLatin1String(".."))
      return QString();
  const QString path = QDir::cleanPath(rest);
  if (path.isEmpty() || path == QLatin1String(".") || path.startsWith(QLatin1Char('/')))
    return QString();
  // A file that a symbolic link takes out of the folder is refused too.
  const QString folder = WebsiteLinkFolder();
  const QFileInfo file(folder + QLatin1Char('/') + path);
  if (file.exists() || file.isSymLink()) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty() ||
        !canonicalFile.startsWith(canonicalFolder + QLatin1Char('/')))
      return QString();
  }
  return path;
}

QString WebsiteBareEmailHref(const QString &link)
{
  const QString t = StrTrim(link);
  // Something before one "@", a dot after it, and no path separator or
  // blank: "/x/ana@example.com/doc.pdf" is a path, not an address.
  const qsizetype at = t.indexOf(QLatin1Char('@'));
  if (at < 1 || t.indexOf(QLatin1Char('@'), at + 1) >= 0 || t.indexOf(QLatin1Char('.'), at + 1) < 0)
    return QString();
  for (const QChar c : t)
    if (c == u'/' || c == u'\\' || c.isSpace())
      return QString();
  if (!WebLinkScheme(t).isEmpty() || QFileInfo(t).isFile())
    return QString();
  return QStringLiteral("mailto:") + t;
}

bool kClassWebsite::IsGraphicObjectType(std::uint8_t code)
{
  static constexpr std::uint8_t kGraphic[] = {0,  142, 109, 94, 93, 97, 95, 96, 98, 99,
                                              86, 87,  88,  89, 82, 83, 84, 85, 81};
  for (std::uint8_t g : kGraphic)
    if (g == code)
      return true;
  return false;
}

bool kClassWebsite::ObjectHasContent(kAdoQuery &query, const QString &objectId)
{
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT Description, Link1, Link2, Link3, ModelIDChild, ModelIDAlloc FROM dbObject "
                                   "WHERE ObjectID = ?"),
                    {objectId}))
    return false;
  bool content = false;
  if (query.RecordCount() == 1)
    for (int f = 0; f < 6 && !content; ++f)
      content = query.Field(f).toString().size() > 1;
  query.Close();
  return content;
}

bool kClassWebsite::HasObjectPage(kAdoQuery &query, const QString &objectId, std::uint8_t code)
{
  return !IsGraphicObjectType(code) || ObjectHasContent(query, objectId);
}

QString kClassWebsite::LinkToHref(const QString &link, bool *relative)
{
  if (relative)
    *relative = false;
  const QString l = StrTrim(link);
  if (l.size() <= 2)
    return QString();
  const QString u = UpperKeepingPositions(l);
  const qsizetype colon = Position(u, QStringLiteral(":"));
  if (const qsizetype m = Position(u, QStringLiteral("MAILTO")); m > 0) {
    const qsizetype at = Position(u, QStringLiteral("@"));
    return colon > m + 5 && colon < at ? l : QString();
  }
  if (const qsizetype h = Position(u, QStringLiteral("HTTP")); h > 0) {
    const qsizetype slashes = Position(u, QStringLiteral("//"));
    return colon > h + 3 && colon < slashes ? l : QString();
  }
  if (u.startsWith(QLatin1String("WWW")))
    return Position(u, QStringLiteral(".")) > 3 ? UrlAddHttpPrefix(l) : QString();
  if (l.startsWith(QLatin1Char('.'))) {
    // The copy of the file the program opens, in the site's mirror of the
    // link folder; a link that would leave the folder is refused.
    if (relative)
      *relative = true;
    const QString path = WebsiteRelativeLinkPath(l);
    return path.isEmpty() ? QString() : QLatin1String(kWebsiteLinkMirror) + WebFileNameInHref(path);
  }
  // A bare address is mailed to, as the link report judges it.
  if (const QString mail = WebsiteBareEmailHref(l); !mail.isEmpty())
    return mail;
  // Only an absolute path becomes a file link; "javascript:...", "file:..."
  // or a path the browser would take for a host name stays text.
  return WebFileHref(l);
}

QString kClassWebsite::PageLinkHref(const QString &link, const std::function<bool(const QString &link)> &inSite,
                                    QString *shown)
{
  bool relative = false;
  const QString href = LinkToHref(link, &relative);
  if (shown)
    *shown = href;
  if (href.isEmpty() || WebMakeHref(href).isEmpty())
    return QString();
  if (relative)
    return inSite && inSite(link) ? href : QString();
  return href;
}

bool kClassWebsite::IsObjectPublished(const QString &objectId) const
{
  return objectSet_.contains(objectId.toUpper());
}

bool kClassWebsite::CollectObjectPages(Run &run)
{
  ObjectPageIds.clear();
  ObjectPageNames.clear();
  objectSet_.clear();
  if (!opt_.ObjectProperties)
    return true;
  // The published models in the listing's order.
  const std::vector<ListedModel> *listed = PublishedModels();
  if (!listed)
    return false;
  QStringList models;
  for (const ListedModel &m : *listed)
    models.append(m.id);
  kAdoQuery &q = *QryExclusive;
  // A project's objects are those of its groups; a smaller scope's, any
  // object that occurs on one of its models. The group test is a scalar
  // lookup, not IN: MariaDB turned IN into a join that walked every object
  // of the project for each model instead of the model's occurrences.
  // The models are asked a batch at a time, their rows grouped by model and
  // taken in the listing's order.
  const bool project = opt_.Scope == 1;
  const QString head = QStringLiteral(
      "SELECT DISTINCT dbObjectOcc.ModelID, dbObject.ObjectID, dbObject.ObjectType, dbObject.Name"
      " FROM dbObjectOcc, dbObject WHERE (");
  const QString tail =
      QStringLiteral(") AND dbObject.ObjectID = dbObjectOcc.ObjectID") +
      (project ? QStringLiteral(" AND (SELECT dbGroup.DatabaseID FROM dbGroup "
                                "WHERE dbGroup.GroupID = dbObject.GroupID) = ?")
               : QString()) +
      QStringLiteral(" ORDER BY dbObjectOcc.ModelID, dbObject.ObjectID");
  // Objects met already: those kept are in the object set, so only the
  // few refused need a set of their own.
  QSet<QString> refused;
  struct Row {
    QString id, name;
    std::uint8_t type;
  };
  QHash<QString, std::vector<Row>> byModel;
  constexpr qsizetype kModelBatch = 64;
  for (qsizetype i = 0; i < models.size(); ++i) {
    if (i % kModelBatch == 0) {
      byModel.clear();
      const SqlCondition in = SqlBuildInList(QStringLiteral("dbObjectOcc.ModelID"), models.mid(i, kModelBatch));
      QVariantList v = in.Values;
      if (project)
        v.append(opt_.DatabaseID);
      if (in.Text.isEmpty() || !SqlOpenQuery(q, head + in.Text + tail, v))
        return false;
      for (; !q.Eof(); q.Next()) {
        const QString id = q.Field(1).toString();
        if (id.isEmpty())
          continue;
        const QString key = id.toUpper();
        if (objectSet_.contains(key) || refused.contains(key))
          continue;
        byModel[q.Field(0).toString()].push_back({id, q.Field(3).toString(), std::uint8_t(q.Field(2).toInt() & 0xFF)});
      }
      q.Close();
    }
    const auto found = byModel.constFind(models.at(i));
    for (const Row &r : found == byModel.constEnd() ? std::vector<Row>() : *found) {
      const QString key = r.id.toUpper();
      if (objectSet_.contains(key) || refused.contains(key))
        continue;  // met on an earlier model, or the same id in another case
      // Only an id of the program's form names a file.
      if (PageId(r.id).isEmpty()) {
        refused.insert(key);
        if (!report_.SkippedIds.contains(r.id))
          report_.SkippedIds.append(r.id);
        continue;
      }
      if (!HasObjectPage(*QryMethod, r.id, r.type)) {
        refused.insert(key);
        continue;
      }
      ObjectPageIds.append(r.id);
      ObjectPageNames.append(StrNormalizeBlanks(r.name));
      objectSet_.insert(key);
    }
    if (run.stopped)
      return true;
  }
  return true;
}
