// A user's drawing as the master of a new one: read with every read
// bounded, kept part for part, and written again with the new pages and
// masters appended. Macro parts are never copied.
#include "vsdxdrawing.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include "vsdxpackagenames_p.h"

namespace {

// How deep a part's elements may nest. The drawing's pages are kept as
// they are, groups nested as deep as the program that drew them allowed
// (two levels per group, under the page's root and shape list); 256 holds
// more than a hundred nested groups and still costs the XML reader nothing.
constexpr int kMaxXmlDepth = 256;

// A relationship with its target kept as the file spells it, such as "../masters/master1.xml".
// Load needs this form twice: resolved against the source part to find what to keep, and
// unresolved to write the relationship back.
struct RawRelation {
  QString id, type, target;
  bool external = false;
};

// The relationships of a part as written (targets unresolved).
bool RawRelations(const kPackageReader &r, const QString &source, QList<RawRelation> &out, QString &why)
{
  // A part without a relationships part simply has no relationships, so that is success with
  // nothing added. Entries are appended to out, so a caller reusing its list must clear it first.
  const QString part = kPackageReader::RelationsPartOf(source);
  if (!r.Has(part))
    return true;
  QByteArray data;
  if (!r.XmlPart(part, vsdxpkg::kMaxPartBytes, kPackageListXmlDepth, data, why))
    return false;
  QXmlStreamReader x(data);
  while (PackageXmlNext(x))
    if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
      const auto a = x.attributes();
      out.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                  a.value(QLatin1String("Target")).toString(),
                  a.value(QLatin1String("TargetMode")) == QLatin1String("External")});
    }
  // The loop above ends at the end of the part and at an XML error alike; only this call tells the
  // two apart, so out counts only when it returns true.
  return PackageXmlFinish(x, part, why);
}

bool IsMacro(const QString &name, const QString &type)
{
  // Either the name or the content type is enough. Load passes an empty type when it knows only a
  // relationship's target, and then the name alone decides.
  return name.endsWith(QLatin1String("vbaProject.bin"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String("vbaProjectSignature.bin"), Qt::CaseInsensitive) ||
         type.contains(QLatin1String("vbaProject"), Qt::CaseInsensitive) ||
         type.contains(QLatin1String("ms-office.activeX"), Qt::CaseInsensitive);
}

bool IsProperties(const QString &name)
{
  // These are left out of the kept parts because BuildOnBase hands the writer the document's own
  // properties. Load drops their package relationships by type for the same reason.
  return name.compare(QLatin1String("docProps/core.xml"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("docProps/app.xml"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("docProps/custom.xml"), Qt::CaseInsensitive) == 0;
}

// Walks a part to its end: well-formed, no DTD; the root's qualified name
// and the (ID, NameU) of its children named `entry`. Its nesting was
// bounded when it was read.
bool ScanPart(const QByteArray &data, const QString &part, const QString &entry, QString &root,
              QList<QPair<int, QString>> &entries, QString &why, int entryDepth = 2)
{
  // BuildOnBase splices new UTF-8 entries into the page and master lists as bytes, so a part in
  // UTF-16, known by its byte order mark, is refused here.
  if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
    why = QStringLiteral("Parte em codificação não suportada para reescrita: ") + part;
    return false;
  }
  QXmlStreamReader x(data);
  int depth = 0;
  while (PackageXmlNext(x)) {
    if (x.isStartElement()) {
      if (++depth == 1) {
        root = x.qualifiedName().toString();
        // An encoding that is not declared passes, since XML without a declaration or byte order
        // mark is UTF-8. Any other declared encoding is refused, for the same splicing.
        if (!x.documentEncoding().isEmpty() &&
            x.documentEncoding().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0) {
          why = QStringLiteral("Parte em codificação não suportada para reescrita: ") + part;
          return false;
        }
      } else if (depth == entryDepth && !entry.isEmpty() && x.name() == entry) {
        // The root is depth 1, so the default entryDepth of 2 finds Page under Pages. Load passes
        // 3 for StyleSheet, which sits under StyleSheets under VisioDocument. An ID that is
        // missing, not a number or negative fails the whole part, as the highest ID is worked out
        // from these.
        bool ok = false;
        const int id = x.attributes().value(QLatin1String("ID")).toInt(&ok);
        if (!ok || id < 0) {
          why = QStringLiteral("Identificador inválido em ") + part;
          return false;
        }
        // Added to what the list already holds; callers clear entries between parts.
        entries.append({id, x.attributes().value(QLatin1String("NameU")).toString()});
      }
    } else if (x.isEndElement()) {
      --depth;
    }
  }
  return PackageXmlFinish(x, part, why);
}

QString Relative(const QString &fromFolder, const QString &part)
{
  // Both inside "visio/": targets of pages and masters.
  if (part.startsWith(fromFolder))
    return part.mid(fromFolder.size());
  // Cuts the first folder and climbs one level, so fromFolder must lie exactly one folder below
  // it. From "visio/pages/", the part "visio/masters/master2.xml" becomes
  // "../masters/master2.xml".
  return QStringLiteral("../") + part.mid(part.indexOf(QLatin1Char('/')) + 1);
}

QString FreeRelId(const QList<RawRelation> &existing, int &next)
{
  // next goes on from call to call, so one counter serves a whole list. With rId1 and rId3
  // existing and next at 1, the first call gives rId2 and leaves next at 3; the second skips rId3
  // and gives rId4.
  QSet<QString> taken;
  for (const RawRelation &r : existing)
    taken.insert(r.id);
  QString id;
  do
    id = QStringLiteral("rId") + QString::number(next++);
  while (taken.contains(id));
  return id;
}

// The master list's entries: ID, NameU and the relationship naming each
// one's part.
struct MasterEntry {
  int id = 0;
  QString nameU, rid;
};

QList<MasterEntry> MasterEntries(const QByteArray &data)
{
  QList<MasterEntry> out;
  // ScanPart has already accepted these bytes when Load calls this, so a reading error is not
  // reported again.
  QXmlStreamReader x(data);
  int depth = 0;
  while (PackageXmlNext(x)) {
    if (x.isStartElement()) {
      ++depth;
      if (depth == 2 && x.name() == QLatin1String("Master")) {
        MasterEntry e;
        e.id = x.attributes().value(QLatin1String("ID")).toInt();
        e.nameU = x.attributes().value(QLatin1String("NameU")).toString();
        out.append(e);
      } else if (depth == 3 && x.name() == QLatin1String("Rel") && !out.isEmpty()) {
        // The Rel child comes after its Master's start tag, so it belongs to the entry appended
        // last. A master without one keeps an empty rid, and Load then finds no part for it.
        out.last().rid = x.attributes().value(vsdxpkg::kRelNs, QLatin1String("id")).toString();
      }
    } else if (x.isEndElement()) {
      --depth;
    }
  }
  return out;
}

void ReadCells(QXmlStreamReader &x, kVsdxCells &cells)
{
  // Takes the one Cell element the reader stands on. An attribute that is absent comes out as an
  // empty text.
  const auto a = x.attributes();
  cells.Set(a.value(QLatin1String("N")).toString(), a.value(QLatin1String("V")).toString(),
            a.value(QLatin1String("F")).toString(), a.value(QLatin1String("U")).toString());
}

// The first top-level shape of a master's contents: its cells, sections
// and text. Members of a group master are left to the master itself.
bool MasterShape(const QByteArray &data, kVsdxShape &shape)
{
  // Depths are counted from the root: MasterContents 1, Shapes 2, Shape 3. With shapeDepth 3, the
  // shape's cells and sections are at 4, a section's rows and own cells at 5, and the cells of a
  // row at 6.
  QXmlStreamReader x(data);
  int depth = 0, shapeDepth = -1;
  bool found = false;
  kVsdxSection *section = nullptr;
  kVsdxRow *row = nullptr;
  while (PackageXmlNext(x)) {
    if (x.isStartElement()) {
      ++depth;
      const auto n = x.name();
      if (!found && n == QLatin1String("Shape") && depth == 3) {
        found = true;
        shapeDepth = depth;
        const auto a = x.attributes();
        shape.id = a.value(QLatin1String("ID")).toInt();
        if (a.hasAttribute(QLatin1String("Type")))
          shape.type = a.value(QLatin1String("Type")).toString();
        continue;
      }
      if (shapeDepth < 0)
        continue;
      if (depth == shapeDepth + 1) {
        // Every direct child of the shape ends the section before it. This also keeps a group's
        // members out: below a nested Shapes element both pointers are null, so the deeper
        // branches take nothing.
        section = nullptr;
        row = nullptr;
        if (n == QLatin1String("Cell")) {
          ReadCells(x, shape.cells);
        } else if (n == QLatin1String("Section")) {
          kVsdxSection sec;
          sec.name = x.attributes().value(QLatin1String("N")).toString();
          bool ok = false;
          const int ix = x.attributes().value(QLatin1String("IX")).toInt(&ok);
          // -1 is the index of a section written without IX, so a missing or unreadable one must
          // not become 0, which is a real Geometry index.
          sec.index = ok ? ix : -1;
          shape.sections.append(sec);
          // A pointer into the list, good only until the next append. The next section is appended
          // only after the reset above, so it is never used stale; row is likewise set again after
          // each append.
          section = &shape.sections.last();
        } else if (n == QLatin1String("Text")) {
          // Text may hold formatting elements between its characters; their text is joined in and
          // the elements themselves are dropped.
          shape.text = x.readElementText(QXmlStreamReader::IncludeChildElements);
          shape.hasText = true;
          // readElementText has consumed the end tag, so the loop will not see it. Without this
          // step every later element would count one level too deep and the sections after the
          // text would be missed.
          --depth;
        }
      } else if (section && depth == shapeDepth + 2) {
        if (n == QLatin1String("Row")) {
          kVsdxRow r;
          r.name = x.attributes().value(QLatin1String("N")).toString();
          r.type = x.attributes().value(QLatin1String("T")).toString();
          section->rows.append(r);
          row = &section->rows.last();
        } else if (n == QLatin1String("Cell")) {
          ReadCells(x, section->cells);
        }
      } else if (row && depth == shapeDepth + 3 && n == QLatin1String("Cell")) {
        ReadCells(x, row->cells);
      }
    } else if (x.isEndElement()) {
      // Compared before depth is lowered, while it still counts the element being closed. From
      // here on shapeDepth is negative and found stays true, so the rest is read only to notice
      // XML errors.
      if (depth == shapeDepth) {
        shapeDepth = -1;
        section = nullptr;
        row = nullptr;
      }
      --depth;
    }
  }
  return found && !x.hasError();
}

}  // namespace

QStringList kVsdxDocument::BasePageNames() const
{
  return base_.pageNames;
}

bool kVsdxDocument::Load(const QString &path, QString &why)
{
  // Everything kept from an earlier drawing goes first. The members are then filled as reading
  // proceeds, so after a false return the document holds only part of the drawing and needs
  // another Load before it is used.
  base_ = Base();
  kPackageReader r;
  if (!r.Open(path, vsdxpkg::kMaxEntries, why))
    return false;
  QByteArray typesXml;
  if (!r.XmlPart(QStringLiteral("[Content_Types].xml"), vsdxpkg::kMaxPartBytes, kPackageListXmlDepth, typesXml, why))
    return false;
  // Keyed in lower case, extensions for defaults and part names for overrides. A PartName starts
  // with a slash that package names here lack, so "/visio/pages/page1.xml" is stored as
  // "visio/pages/page1.xml".
  QHash<QString, QString> defaults, overrides;
  {
    QXmlStreamReader x(typesXml);
    while (PackageXmlNext(x))
      if (x.isStartElement()) {
        const auto a = x.attributes();
        if (x.name() == QLatin1String("Default"))
          defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(),
                          a.value(QLatin1String("ContentType")).toString());
        else if (x.name() == QLatin1String("Override"))
          overrides.insert(a.value(QLatin1String("PartName")).toString().mid(1).toLower(),
                           a.value(QLatin1String("ContentType")).toString());
      }
    if (!PackageXmlFinish(x, QStringLiteral("[Content_Types].xml"), why))
      return false;
  }
  const auto typeOf = [&](const QString &name) {
    // An override for the very part wins over the default of its extension. For
    // "visio/media/image1.png" without an override the key looked up is "png"; a part covered by
    // neither gets an empty type.
    const QString key = name.toLower();
    if (overrides.contains(key))
      return overrides.value(key);
    return defaults.value(key.mid(key.lastIndexOf(QLatin1Char('.')) + 1));
  };

  // The package's relationships lead to the document, it to the pages and
  // masters; every target stays inside the package.
  QHash<QString, kPackageRelation> rels;
  if (!r.ReadRelations(QString(), vsdxpkg::kMaxPartBytes, true, rels, why))
    return false;
  for (const kPackageRelation &rel : rels)
    if (rel.type == vsdxpkg::kVisioRel + QStringLiteral("document"))
      base_.documentPart = rel.target;
  if (base_.documentPart.isEmpty() || !r.Has(base_.documentPart)) {
    why = QStringLiteral("O pacote não contém um desenho do Visio.");
    return false;
  }
  QHash<QString, kPackageRelation> docRels;
  if (!r.ReadRelations(base_.documentPart, vsdxpkg::kMaxPartBytes, true, docRels, why))
    return false;
  for (const kPackageRelation &rel : docRels) {
    if (rel.type == vsdxpkg::kVisioRel + QStringLiteral("pages"))
      base_.pagesPart = rel.target;
    else if (rel.type == vsdxpkg::kVisioRel + QStringLiteral("masters"))
      base_.mastersPart = rel.target;
    // A missing macro part is no error, as it would not be copied anyway. Any other target inside
    // the package must exist.
    if (!rel.external && !r.Has(rel.target) && !IsMacro(rel.target, QString())) {
      why = QStringLiteral("Uma relação aponta para uma parte que falta: ") + rel.target;
      return false;
    }
  }
  if (base_.pagesPart.isEmpty()) {
    why = QStringLiteral("O desenho não tem páginas.");
    return false;
  }

  // Every part, bounded one by one and in total; the XML ones must be
  // well formed and free of DTDs.
  // A part this reads as XML (xml) goes through the markup scan whatever
  // its name; pictures and other parts only kept hold no markup to bound.
  const auto readPart = [&](const QString &name, QByteArray &data, qint64 &total, bool xml) {
    if (!(xml ? r.XmlPart(name, vsdxpkg::kMaxPartBytes, kMaxXmlDepth, data, why) : r.Part(name, vsdxpkg::kMaxPartBytes, data, why)))
      return false;
    // A part read again counts again: a master's contents are read for its shape, once more for
    // the check and once more when kept. The limit therefore bounds all the reading Load does, not
    // just the size of the drawing.
    total += data.size();
    if (total > vsdxpkg::kMaxTotalBytes) {
      why = QStringLiteral("O desenho excede o tamanho que pode ser lido.");
      return false;
    }
    return true;
  };
  qint64 total = 0;
  QByteArray data;
  QString root;
  QList<QPair<int, QString>> entries;
  if (!readPart(base_.documentPart, data, total, true) ||
      !ScanPart(data, base_.documentPart, QStringLiteral("StyleSheet"), root, entries, why, 3))
    return false;
  // The master drawing's style sheets stay its own; shapes name them.
  styleSheets.clear();
  // Only the ID and NameU are taken, which is what finding a style by name needs; the styles'
  // contents stay in the document part.
  for (const auto &[id, name] : entries) {
    kVsdxStyleSheet st;
    st.id = id;
    st.nameU = name;
    styleSheets.append(st);
  }
  entries.clear();
  // The root may carry a prefix, which the check ignores: "v:VisioDocument" and "VisioDocument"
  // both pass.
  if (root.section(QLatin1Char(':'), -1) != QLatin1String("VisioDocument")) {
    why = QStringLiteral("A parte principal não é um documento do Visio.");
    return false;
  }
  if (!readPart(base_.pagesPart, base_.pagesXml, total, true) ||
      !ScanPart(base_.pagesXml, base_.pagesPart, QStringLiteral("Page"), base_.pagesRoot, entries, why))
    return false;
  for (const auto &[id, name] : entries) {
    // Starts at -1, so that a first page ID of 0 counts. The masters' maximum starts at 0 instead,
    // because a shape's master 0 means none.
    base_.maxPageId = std::max(base_.maxPageId, id);
    base_.pageNames.append(name);
  }
  base_.pageCount = int(entries.size());
  QHash<QString, kPackageRelation> pageRels;
  if (!r.ReadRelations(base_.pagesPart, vsdxpkg::kMaxPartBytes, false, pageRels, why))
    return false;
  QStringList contentParts;
  for (const kPackageRelation &rel : pageRels)
    contentParts.append(rel.target);
  masters.clear();
  if (!base_.mastersPart.isEmpty()) {
    // ScanPart appends, so without this the pages would be counted as masters too.
    entries.clear();
    if (!readPart(base_.mastersPart, base_.mastersXml, total, true) ||
        !ScanPart(base_.mastersXml, base_.mastersPart, QStringLiteral("Master"), base_.mastersRoot, entries, why))
      return false;
    for (const auto &[id, name] : entries) {
      base_.maxMasterId = std::max(base_.maxMasterId, id);
      base_.masterIds.insert(name, id);
    }
    base_.masterCount = int(entries.size());
    QHash<QString, kPackageRelation> masterRels;
    if (!r.ReadRelations(base_.mastersPart, vsdxpkg::kMaxPartBytes, false, masterRels, why))
      return false;
    for (const kPackageRelation &rel : masterRels)
      contentParts.append(rel.target);
    // The drawing's own masters, searched before the stencils' when shapes
    // are dropped; they stay in their parts as written.
    masters.clear();
    for (const MasterEntry &e : MasterEntries(base_.mastersXml)) {
      const auto rel = masterRels.constFind(e.rid);
      // An entry without a name or a part is not offered for dropping shapes. If its relationship
      // exists but the part does not, the check of contentParts below still fails the load.
      if (e.nameU.isEmpty() || rel == masterRels.constEnd() || !r.Has(rel->target))
        continue;
      QByteArray content;
      if (!readPart(rel->target, content, total, true))
        return false;
      auto m = std::make_shared<kVsdxMaster>();
      m->id = e.id;
      m->nameU = e.nameU;
      // A master with no top-level shape is passed over here, but its part is still kept and
      // written.
      if (MasterShape(content, m->shape))
        masters.push_back(m);
    }
  }
  for (const QString &part : contentParts) {
    if (!r.Has(part)) {
      why = QStringLiteral("Uma relação aponta para uma parte que falta: ") + part;
      return false;
    }
    QByteArray content;
    QString croot;
    QList<QPair<int, QString>> none;
    if (!readPart(part, content, total, true) || !ScanPart(content, part, {}, croot, none, why))
      return false;
    // Read only so that a bad relationship fails the load now; the result is not used.
    QHash<QString, kPackageRelation> inner;
    if (!r.ReadRelations(part, vsdxpkg::kMaxPartBytes, false, inner, why))
      return false;
  }

  // Keep the rest part for part, in the order the content types and
  // relationships name them.
  QStringList names = overrides.keys();
  names.sort();
  QSet<QString> seen;
  // BuildOnBase gives the writer these relationships one by one, from the lists filled at the end
  // of Load. Keeping the parts as well would write them twice.
  const QString regenerated[] = {QStringLiteral("_rels/.rels"),
                                 kPackageReader::RelationsPartOf(base_.documentPart).toLower(),
                                 kPackageReader::RelationsPartOf(base_.pagesPart).toLower(),
                                 kPackageReader::RelationsPartOf(base_.mastersPart).toLower()};
  // In a fixed order, so the same master gives the same bytes.
  contentParts.sort();
  QStringList linked;
  for (const kPackageRelation &rel : docRels)
    linked.append(rel.target);
  for (const kPackageRelation &rel : rels)
    linked.append(rel.target);
  linked.sort();
  // Pictures are often typed only by their extension and have no override, so only relationships
  // lead to them. The override names are in lower case and come after the linked ones, so a part
  // already listed keeps its name as the relationship spells it.
  QStringList candidates = contentParts;
  candidates.prepend(base_.documentPart);
  candidates.append(linked);
  for (const QString &name : names)
    candidates.append(name);
  // A worklist: every kept part brings the targets of its relationships.
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    // A copy, not a reference: the appends below can move the list's storage.
    const QString c = candidates.at(i);
    for (const QString &name : {c, kPackageReader::RelationsPartOf(c)}) {
      const QString key = name.toLower();
      // Compared without case. This keeps a picture shared by two pages from being stored twice,
      // and ends the walk when parts point at each other. Names that are not in the package are
      // passed over.
      if (seen.contains(key) || !r.Has(name))
        continue;
      seen.insert(key);
      const bool isRels = name.endsWith(QLatin1String(".rels"));
      const QString type = isRels ? QString() : typeOf(name);
      if (IsMacro(name, type) || IsProperties(name))
        continue;
      // Relationship parts have none of their own to follow. The limit on the list's length stops
      // the walk from growing without end.
      if (!isRels && candidates.size() < vsdxpkg::kMaxEntries) {
        QList<RawRelation> out;
        if (!RawRelations(r, name, out, why))
          return false;
        // Targets are relative to the part that names them: "../media/image1.png" in
        // "visio/pages/page1.xml" gives "visio/media/image1.png".
        for (const RawRelation &x : out)
          if (!x.external)
            candidates.append(kPackageReader::Resolve(name, x.target));
      }
      // Tested only after the relationships were followed, so what the two lists point to is still
      // queued. The lists themselves are held in pagesXml and mastersXml and written with the new
      // entries.
      if (key == base_.pagesPart.toLower() || key == base_.mastersPart.toLower() ||
          std::find(std::begin(regenerated), std::end(regenerated), key) != std::end(regenerated))
        continue;
      QByteArray bytes;
      const bool xml = name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
      if (!readPart(name, bytes, total, xml || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)))
        return false;
      if (xml) {
        QString xroot;
        QList<QPair<int, QString>> none;
        if (!ScanPart(bytes, name, {}, xroot, none, why))
          return false;
      }
      // A macro-enabled drawing gives its document part a type of its own. As the macro project is
      // left out, the part must be declared as a plain drawing.
      QString keptType = type;
      if (name == base_.documentPart)
        keptType = vsdxpkg::kTypeBase + QStringLiteral("drawing.main+xml");  // never macro-enabled
      base_.parts.append({name, keptType, bytes});
    }
  }
  // The regenerated relationship parts, as written.
  QList<RawRelation> raw;
  if (!RawRelations(r, QString(), raw, why))
    return false;
  for (const RawRelation &x : raw)
    if (!x.type.endsWith(QLatin1String("/core-properties")) &&
        !x.type.endsWith(QLatin1String("/extended-properties")) &&
        !x.type.endsWith(QLatin1String("/custom-properties")))
      base_.packageRelations.append({x.id, x.type, x.target, x.external});
  for (const QString &source : {base_.documentPart, base_.pagesPart, base_.mastersPart}) {
    // An empty source stands for the package itself, so a drawing without masters would otherwise
    // get the package's relationships as those of its master list.
    if (source.isEmpty())
      continue;
    raw.clear();
    if (!RawRelations(r, source, raw, why))
      return false;
    QList<kPackageRelation> &list = base_.relations[source];
    for (const RawRelation &x : raw)
      if (!x.type.endsWith(QLatin1String("/vbaProject")))
        list.append({x.id, x.type, x.target, x.external});
  }
  type = 1;
  // pages holds only the new pages; the drawing's own live in the kept parts and are counted in
  // base_.
  pages.clear();
  // The masters read in above stay: BuildOnBase writes only new ones.
  faceNames = {QStringLiteral("Arial")};
  colors = kVsdxDocument::NewDrawing()->colors;
  why.clear();
  return true;
}

bool kVsdxDocument::BuildOnBase(kPackageWriter &pw, QString &why) const
{
  pw.properties = properties;
  // Names already in the package, in lower case, so that a new part cannot differ from a kept one
  // by case alone.
  QSet<QString> taken;
  for (const BasePart &p : base_.parts) {
    taken.insert(p.name.toLower());
    if (!p.name.endsWith(QLatin1String(".rels")))
      pw.AddPart(p.name, p.contentType, p.data);
  }
  for (const BasePart &p : base_.parts)
    if (p.name.endsWith(QLatin1String(".rels")))
      pw.AddPart(p.name, QString(), p.data);
  const auto freeName = [&](const QString &folder, const QString &stem) {
    // Takes the lowest free number and reserves it at once, so gaps are filled: beside page1.xml
    // and page3.xml the next two are page2.xml and page4.xml.
    for (int n = 1;; ++n) {
      const QString name = folder + stem + QString::number(n) + QStringLiteral(".xml");
      if (!taken.contains(name.toLower())) {
        taken.insert(name.toLower());
        return name;
      }
    }
  };
  // The folder with its slash, "visio/" for "visio/document.xml", or an empty text for a part at
  // the top of the package.
  const QString visio = base_.documentPart.left(base_.documentPart.lastIndexOf(QLatin1Char('/')) + 1);
  const QString pagesFolder = base_.pagesPart.left(base_.pagesPart.lastIndexOf(QLatin1Char('/')) + 1);
  QString mastersPart = base_.mastersPart;
  // The drawing had no master list but new masters need one. With no masters at all the name stays
  // empty, and no list is written further down.
  if (mastersPart.isEmpty() && !masters.empty()) {
    mastersPart = visio + QStringLiteral("masters/masters.xml");
    if (taken.contains(mastersPart.toLower())) {
      why = QStringLiteral("O desenho mestre já usa o nome da parte de masters.");
      return false;
    }
  }
  const QString mastersFolder = mastersPart.left(mastersPart.lastIndexOf(QLatin1Char('/')) + 1);

  // Masters first: the pages name their parts.
  QHash<int, QString> masterPart;
  QList<RawRelation> masterRels;
  for (const kPackageRelation &x : base_.relations.value(base_.mastersPart))
    masterRels.append({x.id, x.type, x.target, x.external});
  QByteArray masterEntries;
  int next = 1;
  for (const auto &m : masters) {
    // The drawing's own masters were written above with the kept parts. Both name and ID must
    // match, so a master that only shares the name is still written as a new one.
    if (base_.masterIds.contains(m->nameU) && base_.masterIds.value(m->nameU) == m->id)
      continue;
    const QString part = freeName(mastersFolder, QStringLiteral("master"));
    masterPart.insert(m->id, part);
    const QString rid = FreeRelId(masterRels, next);
    // The target is relative to the list's folder: "visio/masters/master5.xml" becomes
    // "master5.xml".
    masterRels.append({rid, vsdxpkg::kVisioRel + QStringLiteral("master"), part.mid(mastersFolder.size()), false});
    masterEntries += VsdxMasterEntryXml(*m, rid);
    pw.AddPart(part, vsdxpkg::kTypeBase + QStringLiteral("master+xml"), VsdxMasterContentsXml(*m));
  }

  // Pages: appended after the drawing's own, ids above its own.
  QList<RawRelation> pageRels;
  for (const kPackageRelation &x : base_.relations.value(base_.pagesPart))
    pageRels.append({x.id, x.type, x.target, x.external});
  QByteArray pageEntries;
  // Relationship IDs need to be unique only within one source part, so the page list counts from 1
  // again.
  next = 1;
  for (const auto &p : pages) {
    const QString part = freeName(pagesFolder, QStringLiteral("page"));
    const QString rid = FreeRelId(pageRels, next);
    pageRels.append({rid, vsdxpkg::kVisioRel + QStringLiteral("page"), part.mid(pagesFolder.size()), false});
    pageEntries += VsdxPageEntryXml(*p, rid);
    pw.AddProducedPart(part, vsdxpkg::kTypeBase + QStringLiteral("page+xml"), VsdxPageProducer(p));
    // A new page has no relationships yet, so its IDs can simply be counted. used holds the
    // masters already seen, so five shapes of one new master share a single relationship.
    int r = 1;
    QHash<int, bool> used;
    for (const auto &s : p->shapes)
      if (s->master > 0 && !used.contains(s->master)) {
        used.insert(s->master, true);
        if (masterPart.contains(s->master))
          pw.AddRelation(part, {QStringLiteral("rId%1").arg(r++), vsdxpkg::kVisioRel + QStringLiteral("master"),
                                Relative(pagesFolder, masterPart.value(s->master)), false});
      }
  }

  const auto insertBefore = [&](const QByteArray &xml, const QString &root, const QByteArray &add, QString &w) {
    // root is the qualified name, so a prefixed closing tag is found as well. "<Pages>A</Pages>"
    // with B added gives "<Pages>AB</Pages>". A list written as a single empty tag has no closing
    // tag and fails; the empty result tells the caller so.
    const QByteArray close = "</" + root.toUtf8();
    const qsizetype at = xml.lastIndexOf(close);
    if (at < 0) {
      w = QStringLiteral("A lista do desenho mestre não pôde ser estendida.");
      return QByteArray();
    }
    return QByteArray(xml.left(at) + add + xml.mid(at));
  };
  const QByteArray newPages = insertBefore(base_.pagesXml, base_.pagesRoot, pageEntries, why);
  if (newPages.isEmpty())
    return false;
  pw.AddPart(base_.pagesPart, vsdxpkg::kTypeBase + QStringLiteral("pages+xml"), newPages);
  // The kept IDs must stay as they were, since the entries in pagesXml name their parts by them.
  for (const RawRelation &x : pageRels)
    pw.AddRelation(base_.pagesPart, {x.id, x.type, x.target, x.external});

  QList<kPackageRelation> docRels = base_.relations.value(base_.documentPart);
  if (!mastersPart.isEmpty()) {
    QByteArray newMasters;
    if (base_.mastersPart.isEmpty()) {
      QXmlStreamWriter w(&newMasters);
      w.writeStartDocument(QStringLiteral("1.0"), true);
      w.writeStartElement(QStringLiteral("Masters"));
      w.writeDefaultNamespace(vsdxpkg::kVisioNs);
      // Writing characters ends the start tag, so the document closes with a separate
      // "</Masters>". An element with nothing written into it would end as "<Masters/>", and
      // insertBefore would find no place for the entries.
      w.writeCharacters(QString());
      w.writeEndDocument();
      newMasters = insertBefore(newMasters, QStringLiteral("Masters"), masterEntries, why);
      QList<RawRelation> existing;
      for (const kPackageRelation &x : docRels)
        existing.append({x.id, x.type, x.target, x.external});
      int n = 1;
      // The document must point to the new list, under an ID its other relationships do not use.
      // The target is relative to the document's folder: "masters/masters.xml".
      docRels.append({FreeRelId(existing, n), vsdxpkg::kVisioRel + QStringLiteral("masters"),
                      mastersPart.mid(visio.size()), false});
    } else {
      // Without new masters nothing is inserted and the list goes out byte for byte as it was
      // read.
      newMasters = insertBefore(base_.mastersXml, base_.mastersRoot, masterEntries, why);
    }
    if (newMasters.isEmpty())
      return false;
    pw.AddPart(mastersPart, vsdxpkg::kTypeBase + QStringLiteral("masters+xml"), newMasters);
    for (const RawRelation &x : masterRels)
      pw.AddRelation(mastersPart, {x.id, x.type, x.target, x.external});
  }
  for (const kPackageRelation &x : docRels)
    pw.AddRelation(base_.documentPart, x);
  // Renumbered: the writer numbers the properties' relationships after them.
  int n = 1;
  for (kPackageRelation x : base_.packageRelations) {
    x.id = QStringLiteral("rId") + QString::number(n++);
    pw.AddRelation(QString(), x);
  }
  why.clear();
  return true;
}
