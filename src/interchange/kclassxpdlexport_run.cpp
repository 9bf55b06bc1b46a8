// The export run of the XPDL writer: the package, the processes, the data
// sections and the flows.
#include <algorithm>
#include <vector>

#include "adoquery.h"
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

const char *const kArtifactGrey = "-2763307";
const char *const kConnectorColor = "-8621687";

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
  if (modelId.size() < 3 || filePath.isEmpty() || !QueriesSet)
    return false;
  ConvertColors = convertColors;
  ConvertSizes = convertSizes;
  RunFailed = false;
  if (!FCreateFile(filePath))
    return false;
  ModelID = modelId;
  WrapperWritten = false;
  Sections.clear();
  FLoadOccurrences();
  // A model that is gone is no model to export.
  if (!FWritePackageHeader())
    MarkFailed();
  FWriteDataStores();
  FWritePools();
  FWriteAssociations();
  FWriteArtifacts();
  FWriteWorkflowProcesses();
  FWritePackageFooter();
  Sections.clear();
  return FCloseFile();
}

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
  return LookupQuery->RecordCount();
}

bool kClassXPDLExport::FWritePackageHeader()
{
  QString name, description, user, created, changed;
  if (!FReadModelHeader(ModelID, name, description, user, created, changed))
    return false;
  Line = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Package") +
         Attr("xmlns:xsd", "http://www.w3.org/2001/XMLSchema") +
         Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance") + Attr("Id", FFormatId(ModelID)) +
         Attr("Name", StrNormalizeBlanks(name)) + Attr("xmlns", "http://www.wfmc.org/2009/XPDL2.2") +
         u' ' + QStringLiteral("xmlns:") + QLatin1String(kNamespacePrefix) + QStringLiteral("=\"") +
         QLatin1String(kNamespaceUri) + QStringLiteral("\">\n") + Ind(2) + QStringLiteral("<PackageHeader>\n") +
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

bool kClassXPDLExport::FWriteWorkflowProcesses()
{
  const QString created = FDateTimeText(ClockNow());
  const QString header = Ind(6) + QStringLiteral("<ProcessHeader>\n") + Ind(8) + QStringLiteral("<Created>") + created +
                         QStringLiteral("</Created>\n") + Ind(8) + QStringLiteral("<Description />\n") + Ind(6) +
                         QStringLiteral("</ProcessHeader>\n") + Ind(6) + QStringLiteral("<RedefinableHeader>\n") +
                         Ind(8) + QStringLiteral("<Author />\n") + Ind(8) + QStringLiteral("<Version />\n") + Ind(8) +
                         QStringLiteral("<Countrykey>") + FXmlText(CountryKey) + QStringLiteral("</Countrykey>\n") +
                         Ind(6) + QStringLiteral("</RedefinableHeader>\n") + Ind(6) +
                         QStringLiteral("<ActivitySets />\n") + Ind(6) + QStringLiteral("<DataInputOutputs />");
  const QString closing = Ind(6) + QStringLiteral("<ExtendedAttributes>\n") + Ind(8) + ProcessRuntimeProperties() +
                          u'\n' + Ind(6) + QStringLiteral("</ExtendedAttributes>\n") + Ind(4) +
                          QStringLiteral("</WorkflowProcess>");
  auto start = [&](const QString &id, const QString &name) -> QString {
    return Ind(4) + QStringLiteral("<WorkflowProcess") + Attr("Id", FFormatId(id)) + Attr("Name", name) +
           QStringLiteral(">\n") + header;
  };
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
  Line = start(MainProcessID, QStringLiteral("Main Process")) + u'\n' + Ind(6) + QStringLiteral("<Activities />\n") +
         closing;
  FWriteLine();
  if (WrapperWritten)
    process(WrapperProcessID, WrapperPoolName, 0);
  else
    for (int i = 0; i < PoolCount; ++i)
      process(PoolProcessIDs[i], StrNormalizeBlanks(FXmlText(PoolNames[i])), i);
  Line = Ind(2) + QStringLiteral("</WorkflowProcesses>");
  return FWriteLine();
}

bool kClassXPDLExport::FWritePackageFooter()
{
  Line = Ind(2) + QStringLiteral("<ExtendedAttributes />\n</Package>");
  return FWriteLine();
}

// ---- Sections -------------------------------------------------------------------------

bool kClassXPDLExport::FBeginSection(const QString &sql, const QVariantList &values, int idColumn, int poolIndex,
                                     std::vector<int> &taken, const std::function<int()> &classify, int kind)
{
  taken.clear();
  SectionRows &section = Sections[sql];
  if (!section.rows) {
    auto read = std::make_unique<kAdoQuery>(Query->Connection());
    if (!Open(*read, sql, values))
      return false;
    section.rows = std::move(read);
    if (classify) {
      kAdoQuery *const own = Query;
      Query = section.rows.get();
      for (Query->First(); !Query->Eof(); Query->Next())
        section.kinds.push_back(classify());
      Query = own;
    }
  }
  kAdoQuery &rows = *section.rows;
  const bool byPool = poolIndex >= 0 && idColumn >= 0;
  // Each row's pool is found once per run, not once per pool.
  if (byPool && section.poolStamp != PoolStamp) {
    section.owners.clear();
    section.owners.reserve(size_t(std::max(rows.RecordCount(), 0)));
    for (rows.First(); !rows.Eof(); rows.Next())
      section.owners.push_back(FOwningPool(VariantToText(rows.Field(idColumn))));
    section.poolStamp = PoolStamp;
  }
  const int count = std::max(rows.RecordCount(), 0);
  taken.reserve(size_t(count));
  for (int at = 0; at < count; ++at)
    if ((!byPool || section.owners[size_t(at)] == poolIndex) &&
        (section.kinds.empty() || section.kinds[size_t(at)] == kind))
      taken.push_back(at);
  // The writers read the current row of Query: the kept rows stand in for
  // it meanwhile.
  SectionOwnQuery = Query;
  Query = &rows;
  return true;
}

void kClassXPDLExport::FEachTaken(const std::vector<int> &taken, const std::function<void()> &write)
{
  int at = 0;
  std::size_t next = 0;
  for (Query->First(); !Query->Eof() && next < taken.size(); Query->Next(), ++at)
    if (at == taken[next]) {
      ++next;
      write();
    }
}

void kClassXPDLExport::FEndSection()
{
  if (SectionOwnQuery)
    Query = SectionOwnQuery;
  SectionOwnQuery = nullptr;
}

bool kClassXPDLExport::FWriteSection(int indent, const QString &name, const QString &sql, const QVariantList &values,
                                     int idColumn, int poolIndex, const std::function<void()> &write,
                                     bool omitWhenEmpty, const std::function<int()> &classify, int kind)
{
  std::vector<int> taken;
  if (!FBeginSection(sql, values, idColumn, poolIndex, taken, classify, kind))
    return false;
  bool written = true;
  if (taken.empty() && omitWhenEmpty) {
    // an empty section that the format wants left out
  } else if (taken.empty()) {
    Line = Ind(indent) + u'<' + name + QStringLiteral(" />");
    written = FWriteLine();
  } else {
    Line = Ind(indent) + u'<' + name + u'>';
    FWriteLine();
    FEachTaken(taken, write);
    Line = Ind(indent) + QStringLiteral("</") + name + u'>';
    written = FWriteLine();
  }
  FEndSection();
  return written;
}

bool kClassXPDLExport::FWriteArtifacts()
{
  return FWriteSection(
      2, QStringLiteral("Artifacts"),
      QStringLiteral("SELECT dbObjectOcc.ObjectOccType, dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description, "
                     "dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, dbObjectOcc.SizeY, "
                     "dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ObjectID = dbObject.ObjectID "
                     "AND dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN (80,142) "
                     "ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
      {ModelID}, -1, -1,
      [&] {
        const kAdoQuery &q = *Query;
        const int type = VariantToInt(q.Field(0)) & 0xFF;
        const QString name = VariantToText(q.Field(2));
        const QString text = type == 80 ? name + u' ' + VariantToText(q.Field(3)) : name;
        FWriteArtifact(VariantToText(q.Field(1)), type, text, VariantToInt(q.Field(4)), VariantToInt(q.Field(5)),
                       VariantToInt(q.Field(6)), VariantToInt(q.Field(7)));
      },
      true);
}

bool kClassXPDLExport::FWriteArtifact(const QString &occurrenceId, int occurrenceType, const QString &text, int x,
                                      int y, int width, int height)
{
  const QString t = FXmlText(text);
  const QString id = FFormatId(occurrenceId);
  QString head;
  if (occurrenceType == 80)
    head = Ind(4) + QStringLiteral("<Artifact") + Attr("Id", id) + Attr("ArtifactType", "Annotation") +
           Attr("TextAnnotation", FXmlLineBreaks(t)) + QStringLiteral(">\n");
  else if (occurrenceType == 142)
    head = Ind(4) + QStringLiteral("<Artifact") + Attr("Id", id) + Attr("Name", StrNormalizeBlanks(t)) +
           Attr("ArtifactType", "Group") + QStringLiteral(">\n") + Ind(4) + QStringLiteral("<Group") +
           Attr("Id", id) + Attr("Name", StrNormalizeBlanks(t)) + QStringLiteral(" />\n");
  else
    return false;
  FConvertBounds(6, x, y, width, height);
  const QString grey = QLatin1String(kArtifactGrey);
  Line = head + NodeGraphicsText(6, x, y, width, height, grey, grey) + Ind(4) + QStringLiteral("</Artifact>");
  return FWriteLine();
}

bool kClassXPDLExport::FWriteDataObjects(int poolIndex)
{
  return FWriteSection(
      6, QStringLiteral("DataObjects"),
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description, dbObjectOcc.PositionX, "
                     "dbObjectOcc.PositionY, dbObjectOcc.SizeX, dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, "
                     "dbObjectOcc WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND "
                     "dbObjectOcc.ObjectOccType IN (140,143) ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
      {ModelID}, 0, poolIndex,
      [&] {
        const kAdoQuery &q = *Query;
        int border = 0, fill = VariantToInt(q.Field(7));
        FGetTypeColors(140, border, fill);
        FWriteDataObject(VariantToText(q.Field(0)), VariantToText(q.Field(1)), VariantToText(q.Field(2)),
                         VariantToInt(q.Field(3)), VariantToInt(q.Field(4)), VariantToInt(q.Field(5)),
                         VariantToInt(q.Field(6)), border, fill);
      });
}

bool kClassXPDLExport::FWriteDataObject(const QString &occurrenceId, const QString &name, const QString &description,
                                        int x, int y, int width, int height, int borderColor, int fillColor)
{
  const QString id = FFormatId(occurrenceId);
  FConvertBounds(6, x, y, width, height);
  Line = Ind(8) + QStringLiteral("<DataObject") + Attr("Id", id) + Attr("Name", StrNormalizeBlanks(FXmlText(name))) +
         Attr("State", QString()) + QStringLiteral(">\n") + Ind(10) + QStringLiteral("<DataFields />\n") + Ind(10) +
         QStringLiteral("<Object") + Attr("Id", id + QStringLiteral("-object")) + QStringLiteral(">\n") +
         FDocumentationElement(12, FXmlText(description)) + Ind(10) + QStringLiteral("</Object>\n") +
         NodeGraphics(10, x, y, width, height, borderColor, fillColor) + Ind(8) + QStringLiteral("</DataObject>");
  return FWriteLine();
}

bool kClassXPDLExport::FWriteDataStores()
{
  DataStoreCount = 0;
  DataStoreKeys.clear();
  DataStoreValues.clear();
  DataStoreIndex.clear();
  return FWriteSection(
      2, QStringLiteral("DataStores"),
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc "
                     "WHERE dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND "
                     "dbObjectOcc.ObjectOccType IN (144) ORDER BY dbObject.Name, dbObjectOcc.ObjectOccID"),
      {ModelID}, -1, -1,
      [&] {
        FWriteDataStore(VariantToText(Query->Field(0)), VariantToText(Query->Field(1)),
                        VariantToText(Query->Field(2)));
      });
}

bool kClassXPDLExport::FWriteDataStore(const QString &occurrenceId, const QString &name, const QString &description)
{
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

bool kClassXPDLExport::FAddDataStoreRef(const QString &occurrenceId, const QString &referenceId)
{
  if (!DataStoreIndex.contains(occurrenceId))  // a later twin keeps the first place
    DataStoreIndex.insert(occurrenceId, DataStoreKeys.size());
  DataStoreKeys.append(occurrenceId);
  DataStoreValues.append(referenceId);
  DataStoreCount = int(DataStoreKeys.size());
  return true;
}

bool kClassXPDLExport::FFindDataStoreRef(const QString &occurrenceId, QString &id) const
{
  const qsizetype at = DataStoreIndex.value(occurrenceId, -1);
  id = at >= 0 && at < DataStoreCount ? DataStoreValues[at] : occurrenceId;
  return at >= 0 && at < DataStoreCount;
}

bool kClassXPDLExport::FWriteDataStoreReferences(int poolIndex)
{
  return FWriteSection(
      6, QStringLiteral("DataStoreReferences"),
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
                     "dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ObjectID = "
                     "dbObject.ObjectID AND dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN (144) "
                     "ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
      {ModelID}, 0, poolIndex,
      [&] {
        const kAdoQuery &q = *Query;
        int border = 0, fill = VariantToInt(q.Field(5));
        FGetTypeColors(144, border, fill);
        FWriteDataStoreReference(VariantToText(q.Field(0)), VariantToInt(q.Field(1)), VariantToInt(q.Field(2)),
                                 VariantToInt(q.Field(3)), VariantToInt(q.Field(4)), border, fill);
      });
}

bool kClassXPDLExport::FWriteDataStoreReference(const QString &occurrenceId, int x, int y, int width, int height,
                                                int borderColor, int fillColor)
{
  QString reference;
  if (!FFindDataStoreRef(occurrenceId, reference))
    reference = GuidCreateText();
  FConvertBounds(7, x, y, width, height);
  Line = Ind(8) + QStringLiteral("<DataStoreReference") + Attr("DataStoreRef", FFormatId(occurrenceId)) +
         Attr("Id", FFormatId(reference)) + Attr("State", QString()) + QStringLiteral(">\n") +
         NodeGraphics(10, x, y, width, height, borderColor, fillColor) + Ind(10) +
         QStringLiteral("<ExtendedAttributes />\n") + Ind(8) + QStringLiteral("</DataStoreReference>");
  return FWriteLine();
}

// ---- Flows ------------------------------------------------------------------------------

bool kClassXPDLExport::FGetOccurrenceType(const QString &occurrenceId, int &type) const
{
  type = 0;
  const auto row = Occurrences.constFind(occurrenceId);
  if (row == Occurrences.constEnd())
    return false;
  type = (row->occType > 0 ? row->occType : row->objectType) & 0xFF;
  return row->occType > 0 || row->objectType > 0;
}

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
  const auto row = Occurrences.constFind(occurrenceId);
  if (row == Occurrences.constEnd())
    return false;
  int x = row->x, y = row->y, w = row->width, h = row->height;
  int type = 0, kind = 1;
  if (FGetOccurrenceType(occurrenceId, type))
    FGetShapeKind(type, kind);
  FConvertBounds(kind, x, y, w, h);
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

kClassXPDLExport::Route kClassXPDLExport::FReadRoute()
{
  const kAdoQuery &q = *Query;
  Route r;
  r.name = VariantToText(q.Field(0));
  r.description = VariantToText(q.Field(1));
  r.id = VariantToText(q.Field(2));
  r.origin = VariantToText(q.Field(3));
  r.destiny = VariantToText(q.Field(4));
  const int dockOrigin = VariantToInt(q.Field(5)) & 0xFF;
  const int dockDestiny = VariantToInt(q.Field(6)) & 0xFF;
  // Routes hold one to six points; a stored count outside that is clamped.
  r.count = std::clamp(VariantToInt(q.Field(7)), 1, 6);
  double f = 1, unused = 1;
  FGetPositionFactors(f, unused);
  for (int i = 0; i < 6; ++i)
    r.points[i] = QPoint(TruncMul(VariantToInt(q.Field(8 + 2 * i)), f), TruncMul(VariantToInt(q.Field(9 + 2 * i)), f));
  FGetDockPoint(r.origin, dockOrigin, r.points[0]);
  FGetDockPoint(r.destiny, dockDestiny, r.points[r.count - 1]);
  if (NotationIsDefaultConnectorName(r.name))
    r.name.clear();
  return r;
}

namespace {

// Every connector of the model, read once for both its flows and its
// associations.
QString ConnectorSql()
{
  return QStringLiteral(
             "SELECT dbConnector.Name, dbConnector.Description, dbConnectorOcc.ConnectorOccID, "
             "dbConnectorOcc.ObjectOccIDOrigin, dbConnectorOcc.ObjectOccIDDestiny, dbConnectorOcc.DockOrigin, "
             "dbConnectorOcc.DockDestiny, dbConnectorOcc.QuantPoints, dbConnectorOcc.Point1X, dbConnectorOcc.Point1Y, "
             "dbConnectorOcc.Point2X, dbConnectorOcc.Point2Y, dbConnectorOcc.Point3X, dbConnectorOcc.Point3Y, "
             "dbConnectorOcc.Point4X, dbConnectorOcc.Point4Y, dbConnectorOcc.Point5X, dbConnectorOcc.Point5Y, "
             "dbConnectorOcc.Point6X, dbConnectorOcc.Point6Y FROM dbConnector, dbConnectorOcc WHERE "
             "dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND dbConnectorOcc.ModelID = ? "
             "ORDER BY dbConnectorOcc.Point1X, dbConnectorOcc.Point1Y");
}

}  // namespace

QString kClassXPDLExport::ConnectorGraphics(int indent, int count, const QPoint *points) const
{
  QString out = Ind(indent) + QStringLiteral("<ConnectorGraphicsInfos>\n") + Ind(indent + 2) +
                QStringLiteral("<ConnectorGraphicsInfo") + Attr("ToolId", FXmlText(ToolName)) +
                Attr("BorderColor", QLatin1String(kConnectorColor)) + QStringLiteral(">\n");
  for (int i = 0; i < count; ++i)
    out += Ind(indent + 4) + QStringLiteral("<Coordinates") + Attr("XCoordinate", points[i].x()) +
           Attr("YCoordinate", points[i].y()) + QStringLiteral(" />\n");
  return out + Ind(indent + 2) + QStringLiteral("</ConnectorGraphicsInfo>\n") + Ind(indent) +
         QStringLiteral("</ConnectorGraphicsInfos>\n");
}

bool kClassXPDLExport::FWriteTransitions(int poolIndex)
{
  return FWriteSection(
      6, QStringLiteral("Transitions"), ConnectorSql(), {ModelID}, 3, poolIndex,
      [&] {
        const Route r = FReadRoute();
        FWriteTransition(r.id, r.origin, r.destiny, r.name, r.description, r.count, r.points);
      },
      false, [&] { return FConnectorKind(); }, 1);
}

bool kClassXPDLExport::FWriteTransition(const QString &id, const QString &origin, const QString &destiny,
                                        const QString &name, const QString &description, int count,
                                        const QPoint *points)
{
  Line = Ind(8) + QStringLiteral("<Transition") + Attr("Id", FFormatId(id)) + Attr("From", FFormatId(origin)) +
         Attr("To", FFormatId(destiny)) + Attr("Name", FXmlLineBreaks(FXmlText(name))) + QStringLiteral(">\n") +
         Ind(10) + QStringLiteral("<Condition />\n") + FDescriptionElement(10, FXmlText(description)) + Ind(10) +
         QStringLiteral("<ExtendedAttributes />\n") + ConnectorGraphics(10, count, points) + Ind(8) +
         QStringLiteral("</Transition>");
  return FWriteLine();
}

bool kClassXPDLExport::FWriteAssociations()
{
  return FWriteSection(
      2, QStringLiteral("Associations"), ConnectorSql(), {ModelID}, -1, -1,
      [&] {
        const Route r = FReadRoute();
        FWriteAssociation(r.id, r.origin, r.destiny, r.name, r.count, r.points);
      },
      true, [&] { return FConnectorKind(); }, 2);
}

bool kClassXPDLExport::FWriteAssociation(const QString &id, const QString &origin, const QString &destiny,
                                         const QString &name, int count, const QPoint *points)
{
  QString source, target;
  FFindDataStoreRef(origin, source);
  FFindDataStoreRef(destiny, target);
  Line = Ind(4) + QStringLiteral("<Association") + Attr("Id", FFormatId(id)) + Attr("Source", FFormatId(source)) +
         Attr("Target", FFormatId(target)) + Attr("Name", FXmlLineBreaks(FXmlText(name))) + QStringLiteral(">\n") +
         Ind(6) + QStringLiteral("<Object") + Attr("Id", FFormatId(id) + QStringLiteral("-object")) +
         QStringLiteral(" />\n") + ConnectorGraphics(6, count, points) + Ind(4) + QStringLiteral("</Association>");
  return FWriteLine();
}
