// The export run of the XPDL writer: the package, the processes, the data
// sections and the flows.
#include <algorithm>
#include <array>
#include <vector>

#include "adoquery.h"
#include "adorowreader.h"
#include "kclassxpdlexport.h"
#include "kclassxpdlexport_p.h"
#include "kdbmidas_functions.h"
#include "kzorv_methodology_connectors.h"
#include "clock.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

using namespace xpdlwrite;

namespace {

// Artifacts take this for border and fill alike; the colour stored with the occurrence plays no
// part. It is kept as text because it goes into the attribute as it stands.
const char *const kArtifactGrey = "-2763307";
// The border colour of a connector, shared by transitions and associations through
// PutConnectorGraphics.
const char *const kConnectorColor = "-8621687";

// The value is JSON whose quotes are already written as entities. It must go out as it is:
// escaping it again would turn each ampersand into an entity of its own and spoil the JSON for
// whoever reads it.
QString ProcessRuntimeProperties()
{
  return QStringLiteral(
      "<ExtendedAttribute Name=\"RuntimeProperties\" Value=\"{&quot;processClassProperties&quot;:{&quot;"
      "displayName&quot;:&quot;Main Process&quot;,&quot;accessType&quot;:&quot;Process&quot;,&quot;enableAlarms"
      "&quot;:false,&quot;enableNotifications&quot;:false},&quot;processProperties&quot;:{&quot;globalFormId&quot;"
      ":&quot;00000000-0000-0000-0000-000000000000&quot;,&quot;summaryFormId&quot;:&quot;00000000-0000-0000-0000-"
      "000000000000&quot;,&quot;mobileAccess&quot;:true}}\" />");
}

}  // namespace

// ---- The run ----------------------------------------------------------------------

bool kClassXPDLExport::ExportModel(const QString &filePath, const QString &modelId, bool convertColors,
                                   bool convertSizes)
{
  // Refused before a member or the file is touched, so a rejected call leaves the state of the
  // last run as it was.
  if (modelId.size() < 3 || filePath.isEmpty() || !QueriesSet)
    return false;
  // The options are kept as members because the section writers take no arguments for them. They
  // have to be set before the header is written, which already looks at ConvertSizes.
  ConvertColors = convertColors;
  ConvertSizes = convertSizes;
  RunFailed = false;
  if (!FCreateFile(filePath))
    return false;
  ModelID = modelId;
  // What the last run left in Wrappers has to go: FWriteWorkflowProcesses writes one process for
  // each entry, and stale ones would turn up in this package.
  WrapperWritten = false;
  Wrappers.clear();
  // Has to come before the sections: their rows take names, places and sizes from this one read,
  // and an occurrence not in it is left out.
  FLoadOccurrences();
  // A model that is gone is no model to export.
  if (!FWritePackageHeader())
    MarkFailed();
  // Comes before the associations and the processes because it draws up the table of reference
  // ids. Without it an association would point at the occurrence's own id, and each data store
  // reference would get a fresh id that no association knows.
  FWriteDataStores();
  FWritePools();
  FWriteAssociations();
  FWriteArtifacts();
  FWriteWorkflowProcesses();
  FWritePackageFooter();
  // The sections are cached under their SQL text, which does not contain the model's id, and their
  // rows point into Occurrences. Kept over to the next run, they would hand out this model's rows
  // for another model.
  NodeSections.clear();
  Flows = FlowSection();
  // What the section writers return is not looked at above. A failed read is noted by MarkFailed
  // instead, and the run goes on so that the file is closed here in either case.
  return FCloseFile();
}

// Counts the rows of a join over the occurrences of the model in ModelID, which ExportModel sets.
// The answer is 0 for a missing model or query and for a failed read too, so 0 alone does not
// prove that the model has no such lanes.
int kClassXPDLExport::CountVerticalLanes()
{
  if (ModelID.isEmpty() || !LookupQuery)
    return 0;
  if (!SqlOpenQuery(*LookupQuery,
                    QStringLiteral("SELECT dbObject.Name FROM dbObjectOcc, dbObject WHERE dbObjectOcc.ModelID = ? AND "
                                   "dbObjectOcc.ObjectOccType IN (147,243,244,148,245,246) AND dbObjectOcc.ObjectID = "
                                   "dbObject.ObjectID"),
                    {ModelID}))
    return 0;
  // The names selected are not used; the number of records is the answer.
  return LookupQuery->RecordCount();
}

// Writes everything from the XML declaration down to the external packages as one block. When the
// model's header cannot be read nothing is written, not even the opening of the package, and
// ExportModel marks the run as failed.
bool kClassXPDLExport::FWritePackageHeader()
{
  QString name, description, user, created, changed;
  if (!FReadModelHeader(ModelID, name, description, user, created, changed))
    return false;
  // Places and sizes left as the model keeps them: our reader takes them so
  // instead of measuring them as another tool's.
  QString modelSizes;
  if (!ConvertSizes)
    modelSizes = u' ' + QLatin1String(kNamespacePrefix) + QStringLiteral(":ModelSizes=\"true\"");
  Line = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Package") +
         Attr("xmlns:xsd", "http://www.w3.org/2001/XMLSchema") +
         Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance") + Attr("Id", FFormatId(ModelID)) +
         Attr("Name", StrNormalizeBlanks(name)) + Attr("xmlns", "http://www.wfmc.org/2009/XPDL2.2") +
         u' ' + QStringLiteral("xmlns:") + QLatin1String(kNamespacePrefix) + QStringLiteral("=\"") +
         QLatin1String(kNamespaceUri) + u'"' + modelSizes + QStringLiteral(">\n") + Ind(2) +
         QStringLiteral("<PackageHeader>\n") +
         Ind(4) + QStringLiteral("<XPDLVersion>2.2</XPDLVersion>\n") + Ind(4) + QStringLiteral("<Vendor>") +
         FXmlText(ToolName) + QStringLiteral("</Vendor>\n") + Ind(4) + QStringLiteral("<Created>") + created +
         QStringLiteral("</Created>\n") + Ind(4) + QStringLiteral("<ModificationDate>") + changed +
         QStringLiteral("</ModificationDate>\n") + Ind(4) + QStringLiteral("<Description>") + description +
         QStringLiteral("</Description>\n") + Ind(4) + QStringLiteral("<Documentation />\n") + Ind(2) +
         QStringLiteral("</PackageHeader>\n") + Ind(2) + QStringLiteral("<RedefinableHeader>\n") + Ind(4) +
         QStringLiteral("<Author>") + user + QStringLiteral("</Author>\n") + Ind(4) +
         QStringLiteral("<Version>1.0</Version>\n") + Ind(4) + QStringLiteral("<Countrykey>") + FXmlText(CountryKey) +
         QStringLiteral("</Countrykey>\n") + Ind(2) + QStringLiteral("</RedefinableHeader>\n") + Ind(2) +
         QStringLiteral("<ExternalPackages />");
  return FWriteLine();
}

// Writes a fixed main process without activities first, then one process per pool. The parts that
// are the same for each process are built once up front and reused.
bool kClassXPDLExport::FWriteWorkflowProcesses()
{
  // Taken once, so that all processes of a package carry the same creation time.
  const QString created = FDateTimeText(ClockNow());
  const QString header = Ind(6) + QStringLiteral("<ProcessHeader>\n") + Ind(8) + QStringLiteral("<Created>") + created +
                         QStringLiteral("</Created>\n") + Ind(8) + QStringLiteral("<Description />\n") + Ind(6) +
                         QStringLiteral("</ProcessHeader>\n") + Ind(6) + QStringLiteral("<RedefinableHeader>\n") +
                         Ind(8) + QStringLiteral("<Author />\n") + Ind(8) + QStringLiteral("<Version />\n") + Ind(8) +
                         QStringLiteral("<Countrykey>") + FXmlText(CountryKey) + QStringLiteral("</Countrykey>\n") +
                         Ind(6) + QStringLiteral("</RedefinableHeader>\n") + Ind(6) +
                         QStringLiteral("<ActivitySets />\n") + Ind(6) + QStringLiteral("<DataInputOutputs />");
  // Shared by the main process and the pools' processes, so a change here reaches both.
  const QString closing = Ind(6) + QStringLiteral("<ExtendedAttributes>\n") + Ind(8) + ProcessRuntimeProperties() +
                          u'\n' + Ind(6) + QStringLiteral("</ExtendedAttributes>\n") + Ind(4) +
                          QStringLiteral("</WorkflowProcess>");
  // Opens a process and adds the common header. The name is put in as it comes, so text from the
  // model has to be turned into XML text by the caller, as is done for the pool names below.
  auto start = [&](const QString &id, const QString &name) -> QString {
    return Ind(4) + QStringLiteral("<WorkflowProcess") + Attr("Id", FFormatId(id)) + Attr("Name", name) +
           QStringLiteral(">\n") + header;
  };
  // The index picks what belongs in this process: each of the four sections is filtered by it, and
  // a section without rows is still written as an empty element.
  auto process = [&](const QString &id, const QString &name, int poolIndex) {
    Line = start(id, name);
    FWriteLine();
    FWriteActivities(poolIndex);
    FWriteDataObjects(poolIndex);
    FWriteDataStoreReferences(poolIndex);
    FWriteTransitions(poolIndex);
    Line = closing;
    FWriteLine();
  };
  Line = Ind(2) + QStringLiteral("<WorkflowProcesses>");
  FWriteLine();
  // The main process has no pool index, so no node or flow is ever assigned to it; its activities
  // are written as an empty element.
  Line = start(MainProcessID, QStringLiteral("Main Process")) + u'\n' + Ind(6) + QStringLiteral("<Activities />\n") +
         closing;
  FWriteLine();
  // The pool rows' processes, then those of the pools round lanes in none.
  const int rows = int(PoolOccIDs.size());
  // The pool rows have the indexes from 0 and the wrappers follow on. With three pool rows and two
  // wrappers the processes get 0, 1, 2 and then 3, 4. These numbers are compared with what
  // OwningPool returns, so both have to count the same way.
  for (int i = 0; i < rows; ++i)
    process(PoolProcessIDs[i], StrNormalizeBlanks(FXmlText(PoolNames[i])), i);
  for (size_t k = 0; k < Wrappers.size(); ++k)
    process(Wrappers[k].processId, Wrappers[k].name, rows + int(k));
  Line = Ind(2) + QStringLiteral("</WorkflowProcesses>");
  return FWriteLine();
}

// Closes the package element that FWritePackageHeader opened, so it has to be the last thing
// written before the file is closed.
bool kClassXPDLExport::FWritePackageFooter()
{
  Line = Ind(2) + QStringLiteral("<ExtendedAttributes />\n</Package>");
  return FWriteLine();
}

// ---- Sections -------------------------------------------------------------------------

namespace {


// Picks the rows of one pool, or of the whole model for a negative index, in the order the section
// holds them. The result points into rows, so it is good only as long as that vector is not
// changed. An empty kinds means that rows are not told apart by kind.
template <class Row, class OwnerOf>
std::vector<const Row *> RowsOfPool(std::vector<Row> &rows, std::vector<int> &owners, int &poolStamp,
                                    const std::vector<int> &kinds, int stamp, int poolIndex, int kind,
                                    const OwnerOf &ownerOf)
{
  // Each row's pool is found once per run, not once per pool.
  if (poolIndex >= 0 && poolStamp != stamp) {
    // owners runs parallel to rows: owners[3] is the pool of rows[3]. Sorting or extending the
    // rows after this would break the pairing.
    owners.clear();
    owners.reserve(rows.size());
    for (const Row &row : rows)
      owners.push_back(ownerOf(row));
    // Remembers for which state of the pools the owners hold. A call with another stamp works them
    // out again.
    poolStamp = stamp;
  }
  std::vector<const Row *> taken;
  taken.reserve(rows.size());
  // The test for a negative index comes first because owners may still be empty then: it is not
  // filled for the whole model.
  for (size_t at = 0; at < rows.size(); ++at)
    if ((poolIndex < 0 || owners[at] == poolIndex) && (kinds.empty() || kinds[at] == kind))
      taken.push_back(&rows[at]);
  return taken;
}

}  // namespace

// Reads a section through its query and keeps it under the SQL text, so that a later call with the
// same text costs no query. A failed read returns null and leaves the section unread, and the next
// call tries again.
kClassXPDLExport::NodeSection *kClassXPDLExport::FNodeSection(const QString &sql, int idColumn, RowType type)
{
  NodeSection &section = NodeSections[sql];
  if (section.read)
    return &section;
  kAdoRowReader reader(Query->Connection());
  // The model's id is the one value bound, so a section's SQL has to hold exactly one placeholder.
  if (!reader.Open(sql, {ModelID})) {
    MarkFailed();
    return nullptr;
  }
  std::vector<NodeRow> rows;
  // A section holds some of the model's occurrences: no growth on the way.
  rows.reserve(size_t(Occurrences.size()));
  while (reader.Next()) {
    // The section's query gives its rows and their order; the values are
    // those of the run's one read of the occurrences. (An occurrence made
    // since that read is not in it: it is left out.)
    const QString key = ReadText(reader, idColumn);
    const auto occ = Occurrences.constFind(key);
    if (occ == Occurrences.constEnd())
      continue;
    // Type and subtype keep their low eight bits, so a stored 300 would become 44. The last member
    // points into Occurrences, which therefore must not change while the section is in use.
    rows.push_back(NodeRow{occ.key(), occ->name, occ->description,
                           (type == RowType::Occurrence ? occ->occType : occ->objectType) & 0xFF,
                           occ->subtype & 0xFF, occ->x, occ->y, occ->width, occ->height, occ->color, &*occ});
  }
  // The loop ends in the same way at the last row and at an error. Only this check tells them
  // apart, and the rows read so far are then dropped, so that a part is not taken for the whole.
  if (!reader.LastError().isEmpty()) {
    MarkFailed();
    return nullptr;
  }
  section.rows = std::move(rows);
  section.read = true;
  return &section;
}

// Gives the rows that the query would give, but from the places already in memory, without asking
// the database. That works only where the place alone settles the order; otherwise FNodeSection
// runs the query, and idColumn is needed just for that case.
kClassXPDLExport::NodeSection *kClassXPDLExport::FPlacedSection(const QString &rowsSql, int idColumn, RowType type,
                                                                std::initializer_list<int> types)
{
  // The types complete the text: for 80 and 142 it ends in "IN (80,142)" followed by the order by
  // X and Y. The finished text is also the key of the cached section, so the same list in another
  // order would make a second section.
  QStringList list;
  for (const int t : types)
    list << QString::number(t);
  const QString sql = rowsSql + u'(' + list.join(u',') +
                      QStringLiteral(") ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY");
  // The sections written per pool come here once for each process; from the second process on they
  // are served from this cache. A first call leaves an unread entry behind, which one of the two
  // ways below fills.
  if (NodeSections[sql].read)
    return &NodeSections[sql];
  // The place key and the index into OccurrenceOrder of each row picked.
  std::vector<std::pair<quint64, quint32>> picked;
  // Stays true while each place picked is made of whole numbers. Places that are not picked have
  // no say in it.
  bool whole = true;
  // A lookup table for types 0 to 255, so that the loop over all places need not search the list
  // each time. A type outside that range is searched for in the list itself.
  std::array<bool, 256> wanted{};
  for (const int t : types)
    if (t >= 0 && t < 256)
      wanted[size_t(t)] = true;
  for (size_t at = 0; at < Places.size(); ++at) {
    const Place &p = Places[at];
    // The query's join: only occurrences of an existing object.
    if (!p.hasObject)
      continue;
    // The unmasked type is compared here, as the query does it; the low eight bits are taken only
    // when the row is built.
    const int t = type == RowType::Occurrence ? p.occType : p.objectType;
    if (t >= 0 && t < 256 ? !wanted[size_t(t)] : std::find(types.begin(), types.end(), t) == types.end())
      continue;
    whole = whole && p.wholePlace;
    // The key has to sort as the query's ORDER BY does, X before Y. The index leads back to the
    // occurrence after sorting.
    picked.emplace_back(p.key, quint32(at));
  }
  // Pairs with equal keys would fall back on the index, but that order is not used: any equal
  // neighbours send the section to the query below.
  std::sort(picked.begin(), picked.end());
  const bool shared = std::adjacent_find(picked.begin(), picked.end(), [](const auto &a, const auto &b) {
                        return a.first == b.first;
                      }) != picked.end();
  // With two nodes on one spot, or a place that is not whole, memory cannot tell which row the
  // database puts first. The query decides, so the order in the file stays the database's.
  if (!whole || shared)
    return FNodeSection(sql, idColumn, type);
  NodeSection &section = NodeSections[sql];
  section.rows.reserve(picked.size());
  for (const auto &[placeKey, at] : picked) {
    // Places and OccurrenceOrder share their index: entry 7 of one describes entry 7 of the other.
    const QString *key = &OccurrenceOrder[at].first;
    const OccRow *occ = OccurrenceOrder[at].second;
    // The same row as FNodeSection builds. The two have to stay in step, or the output would
    // depend on which way was taken.
    section.rows.push_back(NodeRow{*key, occ->name, occ->description,
                                   (type == RowType::Occurrence ? occ->occType : occ->objectType) & 0xFF,
                                   occ->subtype & 0xFF, occ->x, occ->y, occ->width, occ->height, occ->color, occ});
  }
  section.read = true;
  return &section;
}

// Neither way of reading a node section fills its kinds, so the kind 0 passed on filters nothing
// here.
std::vector<const kClassXPDLExport::NodeRow *> kClassXPDLExport::FRowsOfPool(NodeSection &section, int poolIndex)
{
  const std::vector<const OccRow *> pools = PoolRows();
  return RowsOfPool(section.rows, section.owners, section.poolStamp, section.kinds, PoolStamp, poolIndex, 0,
                    [&](const NodeRow &row) { return OwningPool(row.occ ? row.occ : FindOccurrence(row.key), pools); });
}

// A flow belongs to the pool of its origin. One that runs from a node in pool 0 to a node in pool
// 1 is thus written once, in the process of pool 0.
std::vector<const kClassXPDLExport::FlowRow *> kClassXPDLExport::FRowsOfPool(FlowSection &section, int poolIndex,
                                                                             int kind)
{
  const std::vector<const OccRow *> pools = PoolRows();
  return RowsOfPool(section.rows, section.owners, section.poolStamp, section.kinds, PoolStamp, poolIndex, kind,
                    [&](const FlowRow &row) {
                      // The pointer kept with the row saves a lookup by id; the lookup is left for
                      // rows that have none.
                      return OwningPool(row.originRow ? row.originRow : FindOccurrence(row.origin), pools);
                    });
}

// Has three outcomes: rows between a start and an end tag, an empty element when there are none,
// or nothing at all when omitWhenEmpty is set. The result is that of the last line written; what
// write returns for a single row is not passed on.
template <class Row>
bool kClassXPDLExport::FWriteRows(int indent, const QString &name, const std::vector<const Row *> &rows,
                                  const std::function<void(const Row &)> &write, bool omitWhenEmpty)
{
  if (rows.empty() && omitWhenEmpty)
    return true;  // an empty section that the format wants left out
  if (rows.empty()) {
    Line = Ind(indent) + u'<' + name + QStringLiteral(" />");
    return FWriteLine();
  }
  Line = Ind(indent) + u'<' + name + u'>';
  FWriteLine();
  for (const Row *row : rows)
    write(*row);
  Line = Ind(indent) + QStringLiteral("</") + name + u'>';
  return FWriteLine();
}

// Artifacts stand at package level, so the rows of the whole model are taken at once. The query's
// first column is the type, which is why the id is in column 1 here and in column 0 for the other
// sections.
bool kClassXPDLExport::FWriteArtifacts()
{
  // Where nodes share a place the section's query gives their order, so
  // each section keeps the query it always had.
  NodeSection *section = FPlacedSection(
      QStringLiteral("SELECT dbObjectOcc.ObjectOccType, dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description, "
                     "dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, dbObjectOcc.SizeY, "
                     "dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ObjectID = dbObject.ObjectID "
                     "AND dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN "),
      1, RowType::Occurrence, {80, 142});
  if (!section)
    return false;
  return FWriteRows<NodeRow>(
      2, QStringLiteral("Artifacts"), FRowsOfPool(*section, -1),
      [&](const NodeRow &r) {
        // An annotation is shown with its name and description joined by a blank; a group has just
        // its name. The bare name is passed as well, for FWriteArtifact to write beside the joined
        // text.
        const QString text = r.type == 80 ? r.name + u' ' + r.description : r.name;
        FWriteArtifact(r.key, r.type, text, r.x, r.y, r.width, r.height, r.name);
      },
      true);
}

// Writes an annotation (80) or a group (142); for any other type it returns false and writes
// nothing. The kinds used for the bounds, 9 and 8, are those FGetShapeKind gives for these types,
// so connector ends computed by DockPoint are converted alike.
bool kClassXPDLExport::FWriteArtifact(const QString &occurrenceId, int occurrenceType, const QString &text, int x,
                                      int y, int width, int height, const QString &name)
{
  const QString t = FXmlText(text);
  const QString id = FFormatId(occurrenceId);
  QString head;
  if (occurrenceType == 80) {
    // The text is the name and the description: the name alone goes with
    // it, so that our reader gives the two back apart.
    const QString shown = FXmlLineBreaks(t);
    // Goes through the same two steps as the shown text, so that the comparison below is between
    // like and like. The name is left out when it is empty or when it would merely repeat the
    // text.
    const QString named = FXmlLineBreaks(FXmlText(name));
    head = Ind(4) + QStringLiteral("<Artifact") + Attr("Id", id) +
           (named.isEmpty() || named == shown ? QString() : Attr("Name", named)) +
           Attr("ArtifactType", "Annotation") + Attr("TextAnnotation", shown) + QStringLiteral(">\n");
  } else if (occurrenceType == 142)
    head = Ind(4) + QStringLiteral("<Artifact") + Attr("Id", id) + Attr("Name", StrNormalizeBlanks(t)) +
           Attr("ArtifactType", "Group") + QStringLiteral(">\n") + Ind(4) + QStringLiteral("<Group") +
           Attr("Id", id) + Attr("Name", StrNormalizeBlanks(t)) + QStringLiteral(" />\n");
  else
    return false;
  // An annotation or a group at the scale the reader gives them back, the
  // places' own: at a data object's they come back smaller each time, an
  // annotation's text fitted from its corner, a group off what it holds.
  FConvertBounds(occurrenceType == 80 ? 9 : 8, x, y, width, height);
  const QString grey = QLatin1String(kArtifactGrey);
  Line = head + NodeGraphicsText(6, x, y, width, height, grey, grey) + Ind(4) + QStringLiteral("</Artifact>");
  return FWriteLine();
}

// Types 140 and 143 are both written as data objects, row by row in order of place, for the one
// pool given.
bool kClassXPDLExport::FWriteDataObjects(int poolIndex)
{
  NodeSection *section = FPlacedSection(
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description, dbObjectOcc.PositionX, "
                     "dbObjectOcc.PositionY, dbObjectOcc.SizeX, dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, "
                     "dbObjectOcc WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND "
                     "dbObjectOcc.ObjectOccType IN "),
      0, RowType::Occurrence, {140, 143});
  if (!section)
    return false;
  return FWriteRows<NodeRow>(6, QStringLiteral("DataObjects"), FRowsOfPool(*section, poolIndex), [&](const NodeRow &r) {
    int border = 0, fill = r.color;
    // Type 140 is passed for rows of type 143 too, so both get their colours by the same rule.
    FGetTypeColors(140, border, fill);
    FWriteDataObject(r.key, r.name, r.description, r.x, r.y, r.width, r.height, border, fill);
  });
}

bool kClassXPDLExport::FWriteDataObject(const QString &occurrenceId, const QString &name, const QString &description,
                                        int x, int y, int width, int height, int borderColor, int fillColor)
{
  // Kind 6 is what FGetShapeKind gives for 140 and 143. The box written here and the connector
  // ends from DockPoint thus go through the same conversion and meet.
  FConvertBounds(6, x, y, width, height);
  // NewLine hands out the text that FWriteLine sends off at the end, so nothing in between may
  // write a line of its own.
  QString &o = NewLine();
  o += Ind(8);
  o += QStringView(u"<DataObject");
  PutIdAttr(o, "Id", occurrenceId);
  PutAttr(o, "Name", StrNormalizeBlanks(FXmlText(name)));
  o += QStringView(u" State=\"\">\n");
  o += Ind(10);
  o += QStringView(u"<DataFields />\n");
  o += Ind(10);
  // The inner object takes the outer id with a suffix, because an id has to be unique and the
  // plain one is already in use.
  o += QStringView(u"<Object Id=\"");
  PutId(o, occurrenceId);
  o += QStringView(u"-object\">\n");
  PutRichText(o, true, 12, FXmlText(description));
  o += Ind(10);
  o += QStringView(u"</Object>\n");
  PutNodeGraphics(o, 10, x, y, width, height, borderColor, fillColor);
  o += Ind(8);
  o += QStringView(u"</DataObject>");
  return FWriteLine();
}

// Writes the stores of the whole model at package level and fills the table of reference ids as it
// goes. Each store appears again in its pool's process through FWriteDataStoreReferences, which is
// where it gets a place and colours.
bool kClassXPDLExport::FWriteDataStores()
{
  // Emptied before the read, so that even when it fails no id from an earlier run can be found.
  DataStoreCount = 0;
  DataStoreKeys.clear();
  DataStoreValues.clear();
  DataStoreIndex.clear();
  // Ordered by name and id, not by place, so the shortcut of FPlacedSection does not apply. The
  // SQL differs from that of the references, and the same occurrences are cached as two sections.
  NodeSection *section = FNodeSection(
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ObjectID = "
                     "dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN (144) "
                     "ORDER BY dbObject.Name, dbObjectOcc.ObjectOccID"),
      0, RowType::Occurrence);
  if (!section)
    return false;
  return FWriteRows<NodeRow>(2, QStringLiteral("DataStores"), FRowsOfPool(*section, -1),
                             [&](const NodeRow &r) { FWriteDataStore(r.key, r.name, r.description); });
}

bool kClassXPDLExport::FWriteDataStore(const QString &occurrenceId, const QString &name, const QString &description)
{
  // A new id for each store on each run: two exports of the same model differ here. The store
  // keeps its occurrence's id, while this one is for the reference element.
  const QString reference = GuidCreateText();
  FAddDataStoreRef(occurrenceId, reference);
  const QString id = FFormatId(occurrenceId);
  Line = Ind(4) + QStringLiteral("<DataStore") + Attr("Id", id) + Attr("Name", StrNormalizeBlanks(FXmlText(name))) +
         Attr("IsUnlimited", "true") + QStringLiteral(">\n") + Ind(6) + QStringLiteral("<Object") +
         Attr("Id", id + QStringLiteral("-object")) + QStringLiteral(">\n") +
         FDocumentationElement(12, FXmlText(description)) + Ind(6) + QStringLiteral("</Object>\n") + Ind(4) +
         QStringLiteral("</DataStore>");
  return FWriteLine();
}

// Keeps ids and references as two parallel lists, with an index from occurrence to position. If A,
// B and A are added, the index has A at 0 and B at 1; the third entry is counted but
// FFindDataStoreRef gives the first.
bool kClassXPDLExport::FAddDataStoreRef(const QString &occurrenceId, const QString &referenceId)
{
  if (!DataStoreIndex.contains(occurrenceId))  // a later twin keeps the first place
    DataStoreIndex.insert(occurrenceId, DataStoreKeys.size());
  DataStoreKeys.append(occurrenceId);
  DataStoreValues.append(referenceId);
  DataStoreCount = int(DataStoreKeys.size());
  return true;
}

// Fills id in either case: with the reference when the occurrence is a known data store, otherwise
// with the occurrence's own id. The result tells the two apart for callers that need to know.
bool kClassXPDLExport::FFindDataStoreRef(const QString &occurrenceId, QString &id) const
{
  const qsizetype at = DataStoreIndex.value(occurrenceId, -1);
  id = at >= 0 && at < DataStoreCount ? DataStoreValues[at] : occurrenceId;
  return at >= 0 && at < DataStoreCount;
}

// Relies on FWriteDataStores having run before, since the references it writes take their ids from
// that table.
bool kClassXPDLExport::FWriteDataStoreReferences(int poolIndex)
{
  NodeSection *section = FPlacedSection(
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
                     "dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ObjectID = "
                     "dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN "),
      0, RowType::Occurrence, {144});
  if (!section)
    return false;
  return FWriteRows<NodeRow>(6, QStringLiteral("DataStoreReferences"), FRowsOfPool(*section, poolIndex),
                             [&](const NodeRow &r) {
                               int border = 0, fill = r.color;
                               FGetTypeColors(144, border, fill);
                               FWriteDataStoreReference(r.key, r.x, r.y, r.width, r.height, border, fill);
                             });
}

bool kClassXPDLExport::FWriteDataStoreReference(const QString &occurrenceId, int x, int y, int width, int height,
                                                int borderColor, int fillColor)
{
  QString reference;
  // An unknown store would come back with its own occurrence id, which DataStoreRef below already
  // carries. A new id keeps the reference distinct from the store.
  if (!FFindDataStoreRef(occurrenceId, reference))
    reference = GuidCreateText();
  // Kind 7 is what FGetShapeKind gives for 144, so connectors dock on the box as it is written
  // here.
  FConvertBounds(7, x, y, width, height);
  QString &o = NewLine();
  o += Ind(8);
  o += QStringView(u"<DataStoreReference");
  // DataStoreRef names the store by its occurrence; Id is the reference's own, the one an
  // association's source or target uses.
  PutIdAttr(o, "DataStoreRef", occurrenceId);
  PutIdAttr(o, "Id", reference);
  o += QStringView(u" State=\"\">\n");
  PutNodeGraphics(o, 10, x, y, width, height, borderColor, fillColor);
  o += Ind(10);
  o += QStringView(u"<ExtendedAttributes />\n");
  o += Ind(8);
  o += QStringView(u"</DataStoreReference>");
  return FWriteLine();
}

// ---- Flows ------------------------------------------------------------------------------

bool kClassXPDLExport::FGetOccurrenceType(const QString &occurrenceId, int &type) const
{
  // Set first, so that an occurrence that is not found leaves 0 and not the caller's old value.
  type = 0;
  const auto row = Occurrences.constFind(occurrenceId);
  if (row == Occurrences.constEnd())
    return false;
  // The occurrence's own type goes before that of its object. With an occurrence type of 0 and an
  // object type of 144 the answer is 144.
  type = (row->occType > 0 ? row->occType : row->objectType) & 0xFF;
  return row->occType > 0 || row->objectType > 0;
}

// Sorts object types into the kinds that FConvertBounds takes. The ranges include both ends and do
// not overlap, so the order of the tests does not matter. What falls in none of them gets kind 1:
// 169, for example, lies between 160 to 168 and 170 to 189.
bool kClassXPDLExport::FGetShapeKind(int objectType, int &kind) const
{
  auto in = [&](std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto &[low, high] : ranges)
      if (objectType >= low && objectType <= high)
        return true;
    return false;
  };
  if (in({{145, 148}, {239, 246}}))
    kind = 2;
  else if (in({{5, 5}, {7, 7}, {10, 11}, {14, 14}, {16, 17}, {130, 135}, {190, 197}, {231, 235}, {238, 238}}))
    kind = 3;
  else if (in({{15, 15}, {90, 92}, {150, 156}}))
    kind = 4;
  else if (in({{13, 13}, {160, 168}, {170, 189}, {205, 216}, {237, 237}}))
    kind = 5;
  else if (in({{140, 140}, {143, 143}}))
    kind = 6;
  else if (objectType == 144)
    kind = 7;
  else if (objectType == 142)
    kind = 8;
  else if (in({{80, 80}, {141, 141}}))
    kind = 9;
  else
    kind = 1;
  return true;
}

bool kClassXPDLExport::FGetDockPoint(const QString &occurrenceId, int dock, QPoint &point) const
{
  return DockPoint(FindOccurrence(occurrenceId), dock, point);
}

// Finds where a connector meets a node: the middle of one side of its box. Returns false when
// there is no row. For a dock outside 2 to 14 it returns true but leaves point as it was, which
// FReadRoute relies on to keep the stored point.
bool kClassXPDLExport::DockPoint(const OccRow *row, int dock, QPoint &point) const
{
  if (!row)
    return false;
  int x = row->x, y = row->y, w = row->width, h = row->height;
  // The type as FGetOccurrenceType gives it, from the row already found.
  const int type = (row->occType > 0 ? row->occType : row->objectType) & 0xFF;
  int kind = 1;
  if (row->occType > 0 || row->objectType > 0)
    FGetShapeKind(type, kind);
  // Converted before the middle is taken, so that the point lies on the box as written and not on
  // the one stored.
  FConvertBounds(kind, x, y, w, h);
  // For a converted box at 100, 50 with width 80 and height 40, docks 2 to 5 give 140, 50; 6 to 8
  // give 140, 90; 9 to 11 give 100, 70; and 12 to 14 give 180, 70. An odd size is halved downward,
  // 81 to 40.
  if (dock >= 2 && dock <= 5)
    point = QPoint(x + w / 2, y);
  else if (dock >= 6 && dock <= 8)
    point = QPoint(x + w / 2, y + h);
  else if (dock >= 9 && dock <= 11)
    point = QPoint(x, y + h / 2);
  else if (dock >= 12 && dock <= 14)
    point = QPoint(x + w, y + h / 2);
  return true;
}

// Turns a row as stored into the route as written: points scaled, ends moved to the docks, a
// default name removed. The row itself stays unchanged, so the cached section can be used again.
kClassXPDLExport::Route kClassXPDLExport::FReadRoute(const FlowRow &row) const
{
  Route r;
  r.name = row.name;
  r.description = row.description;
  r.id = row.id;
  r.origin = row.origin;
  r.destiny = row.destiny;
  const int dockOrigin = row.dockOrigin & 0xFF;
  const int dockDestiny = row.dockDestiny & 0xFF;
  // Routes hold one to six points; a stored count outside that is clamped.
  r.count = RouteLength(row.count);
  double f = 1, unused = 1;
  // One factor serves both coordinates of a point. With 0.5 a stored 75 becomes 37, as TruncMul
  // cuts toward zero.
  FGetPositionFactors(f, unused);
  // Only the route's own points are written.
  for (int i = 0; i < r.count; ++i)
    r.points[i] = QPoint(TruncMul(row.points[2 * i], f), TruncMul(row.points[2 * i + 1], f));
  // Done after the scaling, because a dock point is already converted and must not be scaled
  // again. Where the node or the dock gives no point, the scaled one stays.
  DockPoint(row.originRow ? row.originRow : FindOccurrence(r.origin), dockOrigin, r.points[0]);
  // A route of one point has its first and last in the same place, so a dock point found at the
  // destination then replaces that of the origin.
  DockPoint(row.destinyRow ? row.destinyRow : FindOccurrence(r.destiny), dockDestiny, r.points[r.count - 1]);
  // A default name counts as no name: the element gets an empty one.
  if (NotationIsDefaultConnectorName(r.name))
    r.name.clear();
  return r;
}

namespace {

// Every connector of the model, read once for both its flows and its
// associations; ordered, by the query or in memory, by its first point.
QString ConnectorSql(bool ordered)
{
  const QString order = QStringLiteral(" ORDER BY dbConnectorOcc.Point1X, dbConnectorOcc.Point1Y");
  // FFlowSection reads these columns by number: names and ids in 0 to 4, docks in 5 and 6, the
  // count in 7 and the points from 8 on, X before Y. A change to the list has to be made there
  // too.
  return QStringLiteral(
             "SELECT dbConnector.Name, dbConnector.Description, dbConnectorOcc.ConnectorOccID, "
             "dbConnectorOcc.ObjectOccIDOrigin, dbConnectorOcc.ObjectOccIDDestiny, dbConnectorOcc.DockOrigin, "
             "dbConnectorOcc.DockDestiny, dbConnectorOcc.QuantPoints, dbConnectorOcc.Point1X, dbConnectorOcc.Point1Y, "
             "dbConnectorOcc.Point2X, dbConnectorOcc.Point2Y, dbConnectorOcc.Point3X, dbConnectorOcc.Point3Y, "
             "dbConnectorOcc.Point4X, dbConnectorOcc.Point4Y, dbConnectorOcc.Point5X, dbConnectorOcc.Point5Y, "
             "dbConnectorOcc.Point6X, dbConnectorOcc.Point6Y FROM dbConnector, dbConnectorOcc WHERE "
             "dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND dbConnectorOcc.ModelID = ?") +
         (ordered ? order : QString());
}

}  // namespace

// Writes the points in route order, origin first. They are taken as final, already scaled and
// docked, and points has to hold at least count of them.
void kClassXPDLExport::PutConnectorGraphics(QString &out, int indent, int count, const QPoint *points) const
{
  out += Ind(indent) + u"<ConnectorGraphicsInfos>\n" + Ind(indent + 2) + u"<ConnectorGraphicsInfo ToolId=\"" +
         ToolIdToken() + u"\" BorderColor=\"" + QLatin1String(kConnectorColor) + u"\">\n";
  for (int i = 0; i < count; ++i)
    out += Ind(indent + 4) + u"<Coordinates XCoordinate=\"" + Number(points[i].x()) + u"\" YCoordinate=\"" +
           Number(points[i].y()) + u"\" />\n";
  out += Ind(indent + 2) + u"</ConnectorGraphicsInfo>\n" + Ind(indent) + u"</ConnectorGraphicsInfos>\n";
}

// Reads the connectors once for both transitions and associations and marks each with its kind.
// Returns null when a read fails and then leaves Flows unread.
kClassXPDLExport::FlowSection *kClassXPDLExport::FFlowSection()
{
  if (Flows.read)
    return &Flows;
  // The connectors are read unordered and sorted here by their first point.
  // Where two share that point, or a coordinate is not a whole number, the
  // order is the database's: the ordered query is run instead.
  for (const bool ordered : {false, true}) {
    kAdoRowReader reader(Query->Connection());
    if (!reader.Open(ConnectorSql(ordered), {ModelID})) {
      MarkFailed();
      return nullptr;
    }
    std::vector<FlowRow> rows;
    // Models hold about as many connectors as occurrences.
    rows.reserve(size_t(Occurrences.size()));
    bool whole = true;
    while (reader.Next()) {
      FlowRow &r = rows.emplace_back();
      r.name = ReadText(reader, 0);
      r.description = ReadText(reader, 1);
      r.id = ReadText(reader, 2);
      r.originNull = reader.IsNull(3);
      r.destinyNull = reader.IsNull(4);
      r.origin = ReadText(reader, 3);
      r.destiny = ReadText(reader, 4);
      // Null when the id belongs to no occurrence that was read; the users of the row then look it
      // up by id or do without a dock point.
      r.originRow = FindOccurrence(r.origin);
      r.destinyRow = FindOccurrence(r.destiny);
      r.dockOrigin = ReadInt(reader, 5);
      r.dockDestiny = ReadInt(reader, 6);
      r.count = ReadInt(reader, 7);
      // The first point orders the rows; past the route's own points the
      // values are never written, so they are not read.
      bool wholeX = false, wholeY = false;
      r.points[0] = ReadInt(reader, 8, wholeX);
      r.points[1] = ReadInt(reader, 9, wholeY);
      // Once the query has set the order, fractions in the first point no longer matter.
      whole = whole && (ordered || (wholeX && wholeY));
      // The count is stored as read but clamped here by the same rule as in FReadRoute, so the
      // points read are those used later. A count of 3 fills values 2 to 5 from columns 10 to 13.
      for (int i = 2; i < 2 * RouteLength(r.count); ++i)
        r.points[i] = ReadInt(reader, 8 + i);
    }
    if (!reader.LastError().isEmpty()) {
      MarkFailed();
      return nullptr;
    }
    if (!ordered) {
      const auto first = [](const FlowRow &a, const FlowRow &b) {
        return std::pair(a.points[0], a.points[1]) < std::pair(b.points[0], b.points[1]);
      };
      std::sort(rows.begin(), rows.end(), first);
      // In sorted rows a neighbour that is not smaller than the next is equal to it, so this finds
      // connectors that start at the same point.
      const bool shared = std::adjacent_find(rows.begin(), rows.end(), [&](const FlowRow &a, const FlowRow &b) {
                            return !first(a, b);
                          }) != rows.end();
      // Drops the rows and goes on to the ordered query. That second pass skips this block, so it
      // ends in a result or an error.
      if (!whole || shared)
        continue;
    }
    // Built after the sorting, since kinds is matched to rows by position.
    std::vector<int> kinds;
    kinds.reserve(rows.size());
    for (const FlowRow &r : rows)
      kinds.push_back(FConnectorKind(r));
    // Starting from a fresh section also drops any owners and stamp from before, which would not
    // fit the new rows.
    Flows = FlowSection();
    Flows.rows = std::move(rows);
    Flows.kinds = std::move(kinds);
    Flows.read = true;
    break;
  }
  return &Flows;
}

// Takes the flows of kind 1 whose origin lies in this pool. Those of kind 2 go to
// FWriteAssociations, and a row of another kind is written by neither.
bool kClassXPDLExport::FWriteTransitions(int poolIndex)
{
  FlowSection *section = FFlowSection();
  if (!section)
    return false;
  return FWriteRows<FlowRow>(6, QStringLiteral("Transitions"), FRowsOfPool(*section, poolIndex, 1),
                             [&](const FlowRow &row) {
                               const Route r = FReadRoute(row);
                               FWriteTransition(r.id, r.origin, r.destiny, r.name, r.description, r.count, r.points);
                             });
}

// Both ends are written as the ids of the occurrences themselves; unlike an association's, they do
// not go through the table of data store references.
bool kClassXPDLExport::FWriteTransition(const QString &id, const QString &origin, const QString &destiny,
                                        const QString &name, const QString &description, int count,
                                        const QPoint *points)
{
  QString &o = NewLine();
  o += Ind(8) + u"<Transition Id=\"";
  PutId(o, id);
  o += u"\" From=\"";
  PutId(o, origin);
  o += u"\" To=\"";
  PutId(o, destiny);
  o += u"\" Name=\"" + FXmlLineBreaks(FXmlText(name)) + u"\">\n" + Ind(10) + u"<Condition />\n";
  PutRichText(o, false, 10, FXmlText(description));
  o += Ind(10) + u"<ExtendedAttributes />\n";
  PutConnectorGraphics(o, 10, count, points);
  o += Ind(8) + u"</Transition>";
  return FWriteLine();
}

// Takes the flows of kind 2 for the whole model, without regard to pools, and leaves the section
// out when there are none.
bool kClassXPDLExport::FWriteAssociations()
{
  FlowSection *section = FFlowSection();
  if (!section)
    return false;
  return FWriteRows<FlowRow>(
      2, QStringLiteral("Associations"), FRowsOfPool(*section, -1, 2),
      [&](const FlowRow &row) {
        const Route r = FReadRoute(row);
        FWriteAssociation(r.id, r.origin, r.destiny, r.name, r.count, r.points);
      },
      true);
}

bool kClassXPDLExport::FWriteAssociation(const QString &id, const QString &origin, const QString &destiny,
                                         const QString &name, int count, const QPoint *points)
{
  QString source, target;
  // The result can be ignored: for an end that is not a data store the occurrence's own id comes
  // back. An end at a data store is led to the reference drawn in the process, not to the store at
  // package level.
  FFindDataStoreRef(origin, source);
  FFindDataStoreRef(destiny, target);
  QString &o = NewLine();
  o += Ind(4);
  o += QStringView(u"<Association");
  PutIdAttr(o, "Id", id);
  PutIdAttr(o, "Source", source);
  PutIdAttr(o, "Target", target);
  PutAttr(o, "Name", FXmlLineBreaks(FXmlText(name)));
  o += QStringView(u">\n");
  o += Ind(6);
  o += QStringView(u"<Object Id=\"");
  PutId(o, id);
  o += QStringView(u"-object\" />\n");
  PutConnectorGraphics(o, 6, count, points);
  o += Ind(4);
  o += QStringView(u"</Association>");
  return FWriteLine();
}
