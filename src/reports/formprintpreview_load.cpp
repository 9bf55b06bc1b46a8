// Reading one model of the repository into the printable records: its
// objects, the automatic header, its connectors and its extent.
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "adoquery.h"
#include "currency.h"
#include "formprintpreview.h"
#include "kclassmethodology.h"
#include "kclassstream.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kmethodologystylesource.h"
#include "kzorv_functions.h"
#include "kzorvobjoccformat.h"
#include "programlocale.h"
#include "reportshost.h"
#include "zodov_functions_convert.h"

namespace {

// Reads a point from two neighbouring columns, x at the given column and y right after it, so the
// statements must keep each X and Y pair together in that order.
QPoint PointAt(const kAdoQuery &q, int column) { return QPoint(VariantToInt(q.Field(column)), VariantToInt(q.Field(column + 1))); }

// A value of the connector as the label shows it: the shortest decimal
// text in the program locale.
QString ValueText(const QVariant &value)
{
  // Null counts as 0. The value is scaled by 10000 and rounded to a whole number, so four decimals
  // remain: 12.34567 becomes 123457 and reads as 12.3457.
  const double v = value.isNull() ? 0.0 : value.toDouble();
  const Currency c = Currency::FromRaw(static_cast<std::int64_t>(std::llround(v * 10000.0)));
  return c.ToText(ProgramLocale().decimalPoint());
}

}  // namespace

// LoadObjects reads these columns by number, from ModelID at 0 to BlobImage at 23, so a new column
// must not shift them; the format columns come last for that reason. The ORDER BY also sets the
// order of the records in PrintObj, lowest ZOrder first.
QString TfrmPrintPreview::ObjectsQuery()
{
  return QStringLiteral(
             "SELECT MO.ModelID, OBJ.ObjectID, OCC.ObjectOccID, OBJ.ObjectType, OCC.ObjectOccType, OBJ.Subtype, "
          "OBJ.Status, OBJ.Name, OBJ.Identifier, OBJ.Description, OBJ.ModelIDChild, OBJ.ModelIDAlloc, OBJ.Link1, "
          "OBJ.Link2, OBJ.Link3, OCC.SizeX, OCC.SizeY, OCC.PositionX, OCC.PositionY, OCC.SizeLane, "
          "OBJ.NamePosition, OCC.NamePosition, OCC.FlagHideName, OBJ.BlobImage, ") +
      NotationOccFormatColumns(QStringLiteral("OCC.")) +
      QStringLiteral(" FROM dbModel MO, dbObjectOcc OCC, dbObject OBJ WHERE MO.ModelID = ? AND MO.ModelID = "
                     "OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID ORDER BY OCC.ZOrder ASC, OCC.PositionX ASC, "
                     "OCC.PositionY ASC");
}

// LoadConnectors reads this list by position: the ends at 4 and 5, six point pairs from 9 to 20,
// the three free values from 21 to 23 and the break pair at 24 and 25. Changing the order here
// means changing the numbers there.
QString TfrmPrintPreview::ConnectorsQuery()
{
  return QStringLiteral(
      "SELECT MO.ModelID, MO.Name, CXN.ConnectorType, CXN.Name, OCC.ObjectOccIDOrigin, OCC.ObjectOccIDDestiny, "
      "OCC.DockOrigin, OCC.DockDestiny, OCC.QuantPoints, OCC.Point1X, OCC.Point1Y, OCC.Point2X, OCC.Point2Y, "
      "OCC.Point3X, OCC.Point3Y, OCC.Point4X, OCC.Point4Y, OCC.Point5X, OCC.Point5Y, OCC.Point6X, OCC.Point6Y, "
      "CXN.FreeValue01, CXN.FreeValue02, CXN.FreeValue03, OCC.BreakX, OCC.BreakY FROM dbModel MO, dbConnectorOcc "
      "OCC, dbConnector CXN WHERE MO.ModelID = ? AND MO.ModelID = OCC.ModelID AND OCC.ConnectorID = "
      "CXN.ConnectorID");
}

// Fills PrintObj from the model's occurrences and returns the number of records, the automatic
// header included, or -1 when there is no query or it cannot be opened. It also sets HeaderWidth,
// objectTypeOf_, ModelType and AutoHeader, which the later loading steps use.
int TfrmPrintPreview::LoadObjects(const QString &modelId)
{
  HeaderWidth = 0;
  ObjectCount = 0;
  objectTypeOf_.clear();
  if (!queryMain_)
    return -1;
  const kClassMethodology *methodology = host_ ? host_->Methodology() : nullptr;
  kAdoQuery &q = *queryMain_;
  const QString sql = ObjectsQuery();
  if (!SqlOpenQuery(q, sql, {modelId})) {
    PrintObj.clear();
    return -1;
  }
  // Every row is loaded: the record storage grows with the model.
  const int rows = std::max(0, q.RecordCount());
  // One slot beyond the rows is kept for the automatic header. The vector grows but does not
  // shrink here, so after a smaller model old records remain behind the new ones: ObjectCount, not
  // size(), tells how many are valid.
  if (int(PrintObj.size()) < rows + 1)
    PrintObj.resize(rows + 1, kClassPrintObj(methodology));
  // The label is never shown; it only carries the picture from the stream's loader to the record.
  QLabel holder;
  const kClassStream stream;
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    kClassPrintObj &o = PrintObj[i];
    // Slots are reused between loads, so each starts from a fresh record; otherwise values of the
    // previous model would survive wherever a step below sets nothing.
    o = kClassPrintObj(methodology);
    const int objectType = VariantToInt(q.Field(3));
    const int occType = VariantToInt(q.Field(4));
    o.ModelID = VariantToText(q.Field(0));
    o.ObjectID = VariantToText(q.Field(1));
    o.ObjectOccID = VariantToText(q.Field(2));
    o.Subtype = static_cast<std::uint8_t>(VariantToInt(q.Field(5)));
    o.Name = VariantToText(q.Field(7));
    o.Identifier = VariantToText(q.Field(8));
    o.Description = VariantToText(q.Field(9));
    o.ModelIDChild = VariantToText(q.Field(10));
    o.ModelIDAlloc = VariantToText(q.Field(11));
    o.Link1 = VariantToText(q.Field(12));
    o.Link2 = VariantToText(q.Field(13));
    o.Link3 = VariantToText(q.Field(14));
    o.SizeX = VariantToInt(q.Field(15));
    o.SizeY = VariantToInt(q.Field(16));
    o.PositionX = VariantToInt(q.Field(17));
    o.PositionY = VariantToInt(q.Field(18));
    o.SizeLane = VariantToInt(q.Field(19));
    // The occurrence's own name position wins, and a null there falls back to the object's. A
    // stored 0 is not null and therefore still overrides.
    o.NamePosition = VariantIsNull(q.Field(21)) ? VariantToInt(q.Field(20)) : VariantToInt(q.Field(21));
    o.DisplayName = !(VariantToInt(q.FieldByName(QStringLiteral("FlagHideName"))) != 0);
    // An occurrence type below 1 means none of its own: with occurrence type 0 and object type 5
    // the record gets 5.
    o.OccType = static_cast<std::uint8_t>(occType >= 1 ? occType : objectType);
    o.Monochrome = WhiteMode;
    // This reads the format from the current row of the main query, so it has to run before the
    // cursor moves. On failure the record keeps its default look and loading goes on.
    LoadOccurrenceFormat(o, objectType, o.OccType);
    o.TypeName = methodology ? methodology->GetObjectTypeName(static_cast<std::uint8_t>(objectType), false)
                             : kClassMethodology::GetBuiltInObjectTypeName(static_cast<std::uint8_t>(objectType));
    if (stream.LoadImageFromField(q, QStringLiteral("BlobImage"), &holder) && !holder.pixmap().isNull()) {
      const QImage image = holder.pixmap().toImage();
      o.SetImageBack(&image);
    } else {
      o.SetImageBack(nullptr);
    }
    LoadTaskIcon(o);
    LoadStatusIcon(o, VariantToInt(q.Field(6)));
    // The object's type is kept here, not the occurrence type, because LoadConnectors picks line
    // colours by it.
    objectTypeOf_.insert(o.ObjectOccID, objectType);
    HeaderWidth = std::max(HeaderWidth, o.PositionX + o.SizeX);
  }
  ObjectCount = i;
  // The width reaches 35 past the rightmost object edge: an object at 400 that is 120 wide gives
  // 555. A model without objects gives 35.
  HeaderWidth += 35;

  // Reopening the main query discards the object rows, so this has to follow the loop. The type
  // stays 0 when the model has no row.
  ModelType = 0;
  if (SqlOpenQuery(q, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId}) && !q.Eof())
    ModelType = VariantToInt(q.Field(0));
  AutoHeader = methodology && methodology->GetModelTypeAutoHeader(static_cast<std::uint8_t>(ModelType));
  if (AutoHeader)
    AddHeaderRecord(modelId);
  return ObjectCount;
}

// Appends a record titled after what the model belongs to: the object that refers to it or,
// failing that, its group. With neither, nothing is added and ObjectCount stays, although
// AutoHeader remains true.
void TfrmPrintPreview::AddHeaderRecord(const QString &modelId)
{
  kAdoQuery &q = *queryMain_;
  // These three model types are looked up through the object's ModelIDAlloc, all others through
  // ModelIDChild.
  const bool allocation = ModelType == 21 || ModelType == 237 || ModelType == 238;
  const QString owner = allocation ? QStringLiteral("SELECT Name, Description FROM dbObject WHERE ModelIDAlloc = ?")
                                   : QStringLiteral("SELECT Name, Description FROM dbObject WHERE ModelIDChild = ?");
  bool found = SqlOpenQuery(q, owner, {modelId}) && !q.Eof();
  if (!found)
    found = SqlOpenQuery(q,
                         QStringLiteral("SELECT dbGroup.Name, dbGroup.Description FROM dbModel, dbGroup WHERE "
                                        "dbModel.ModelID = ? AND dbModel.GroupID = dbGroup.GroupID"),
                         {modelId}) &&
            !q.Eof();
  if (!found)
    return;
  const kClassMethodology *methodology = host_ ? host_->Methodology() : nullptr;
  if (int(PrintObj.size()) <= ObjectCount)
    PrintObj.resize(ObjectCount + 1, kClassPrintObj(methodology));
  // The reference is taken after the resize, which may move the records. The query must still
  // stand on the owner's row, since name and description are read from it below.
  kClassPrintObj &h = PrintObj[ObjectCount];
  h = kClassPrintObj(methodology);
  h.MinWidth = HeaderWidth;
  h.ModelID = modelId;
  h.OccType = 81;
  h.Name = VariantToText(q.Field(0));
  h.Identifier.clear();
  h.Description = VariantToText(q.Field(1));
  h.ModelIDChild = h.ModelIDAlloc = QStringLiteral("0");
  h.Link1 = h.Link2 = h.Link3 = QStringLiteral("0");
  h.Monochrome = WhiteMode;
  h.SetColor(0xECECEC);
  // The header's own style: black text in the default face, a plain frame.
  h.FontColor = WhiteMode ? 0x808080 : 0x000000;
  h.FontSize = 10;
  h.BorderSize = 1;
  h.BorderColor = 0x404040;
  h.SizeX = 10;
  h.SizeY = 10;
  h.TypeName = QStringLiteral("0");
  ++ObjectCount;
}

// Reads the format stored in the current row, then completes it from the methodology's styles for
// the two types. The record is written only after both steps succeed, so a false result leaves it
// untouched.
bool TfrmPrintPreview::LoadOccurrenceFormat(kClassPrintObj &o, int objectType, int occurrenceType)
{
  kZorvObjOccFormat f;
  if (!NotationReadOccFormat(f, *queryMain_))
    return false;
  // Stands in when there is no host or it has no methodology, so that the style source always has
  // an object to refer to.
  static const kClassMethodology empty;
  const kClassMethodology *methodology = host_ && host_->Methodology() ? host_->Methodology() : &empty;
  const kMethodologyStyleSource styles(*methodology);
  if (!NotationCompleteOccFormat(f, styles, static_cast<std::uint8_t>(objectType),
                                 static_cast<std::uint8_t>(occurrenceType)))
    return false;
  o.SetColor(f.Color);
  o.ColorLaneHead = f.ColorLaneHead;
  o.BorderLine = f.BorderLine;
  o.BorderSize = f.BorderSize;
  o.BorderColor = f.BorderColor;
  o.Shadow = f.Shadow;
  o.Fuzzy = f.Fuzzy;
  o.FontName = f.FontName;
  o.FontSize = f.FontSize;
  o.FontColor = f.FontColor;
  o.FontBold = f.Bold;
  o.FontItalic = f.Italic;
  return true;
}

// The icon follows the occurrence type. Without a host or an icon index for that type the record
// is left as it is, while a null picture from the host clears the icon.
void TfrmPrintPreview::LoadTaskIcon(kClassPrintObj &o)
{
  int index = -1;
  if (!host_ || !GetTaskIconIndex(o.OccType, index))
    return;
  const QImage icon = host_->TaskIcon(index);
  o.SetImageIcon(icon.isNull() ? nullptr : &icon);
}

void TfrmPrintPreview::LoadStatusIcon(kClassPrintObj &o, int status)
{
  // Valid statuses run from 1 to the image count less one: with 5 images, 1 to 4 show a picture,
  // while 0 and 5 clear it.
  if (!host_ || status < 1 || status >= host_->StatusImageCount()) {
    o.SetImageStatus(nullptr);
    return;
  }
  const QImage image = host_->StatusImage(status);
  o.SetImageStatus(image.isNull() ? nullptr : &image);
}

// Turns position and size into edges: position 40, 60 with size 100, 50 gives 40, 60, 140, 110. A
// failed query yields a 100 by 100 square at the origin, an unknown id a default rectangle.
PrintRect TfrmPrintPreview::GetOccurrenceRect(kAdoQuery &query, const QString &occurrenceId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT PositionX, PositionY, SizeX, SizeY FROM dbObjectOcc WHERE "
                                          "ObjectOccID = ?"),
                    {occurrenceId}))
    return PrintRect{0, 0, 100, 100};
  if (query.Eof())
    return PrintRect{};
  const int x = VariantToInt(query.Field(0)), y = VariantToInt(query.Field(1));
  return PrintRect{x, y, x + VariantToInt(query.Field(2)), y + VariantToInt(query.Field(3))};
}

// Must follow LoadObjects for the same model, because the ends are resolved from PrintObj,
// ObjectCount and objectTypeOf_. Returns the number of connectors, or -1 with CxnCount at 0 and an
// empty end index.
int TfrmPrintPreview::LoadConnectors(const QString &modelId)
{
  CxnCount = 0;
  connectorsByEnd_.clear();
  if (!queryMain_ || !queryAux_)
    return -1;
  const kClassMethodology *methodology = host_ ? host_->Methodology() : nullptr;
  kAdoQuery &q = *queryMain_;
  const QString sql = ConnectorsQuery();
  if (!SqlOpenQuery(q, sql, {modelId}))
    return -1;
  // End rectangles and types come from the objects already loaded; a query
  // only for an end that lies outside the model.
  QHash<QString, int> loaded;
  for (int k = 0; k < ObjectCount; ++k)
    loaded.insert(PrintObj[k].ObjectOccID, k);
  auto endOf = [&](const QString &id, PrintRect &rect, int &type) {
    const auto it = loaded.constFind(id);
    if (it != loaded.constEnd()) {
      const kClassPrintObj &o = PrintObj[*it];
      rect = PrintRect{o.PositionX, o.PositionY, o.PositionX + o.SizeX, o.PositionY + o.SizeY};
      type = objectTypeOf_.value(id);
      return;
    }
    // The second query is needed here because the main one is still walking the connector rows;
    // reusing it would end the loop's result set.
    rect = GetOccurrenceRect(*queryAux_, id);
    type = SqlGetOccObjectType(*queryAux_, id);
  };
  const bool showValues = host_ && host_->ShowConnectorValues();
  const int rows = std::max(0, q.RecordCount());
  if (int(PrintCxn.size()) < rows)
    PrintCxn.resize(rows, kClassPrintCxn(methodology));
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    kClassPrintCxn &c = PrintCxn[i];
    c = kClassPrintCxn(methodology);
    c.ConnectorType = static_cast<std::uint8_t>(VariantToInt(q.Field(2)));
    const QString name = VariantToText(q.Field(3));
    c.OriginOccID = VariantToText(q.Field(4));
    c.DestinyOccID = VariantToText(q.Field(5));
    PrintRect originRect, destinyRect;
    int originType = 0, destinyType = 0;
    endOf(c.OriginOccID, originRect, originType);
    endOf(c.DestinyOccID, destinyRect, destinyType);
    // A QRect built from two corners includes both, so right() and bottom() return the exact edges
    // but width() is one more than their difference: 40 to 140 has width 101.
    c.OriginRect = QRect(QPoint(originRect.l, originRect.t), QPoint(originRect.r, originRect.b));
    c.DestinyRect = QRect(QPoint(destinyRect.l, destinyRect.t), QPoint(destinyRect.r, destinyRect.b));
    c.LineColor = methodology ? methodology->GetConnectorLineColor(static_cast<std::uint8_t>(originType),
                                                                   static_cast<std::uint8_t>(destinyType))
                              : 0x000000;
    c.OriginDock = static_cast<std::uint8_t>(VariantToInt(q.Field(6)));
    c.DestinyDock = static_cast<std::uint8_t>(VariantToInt(q.Field(7)));
    c.PointCount = VariantToInt(q.Field(8));
    // Every slot is read whatever PointCount says. Slot p starts at column 9 + 2p, so the third
    // point (p = 2) comes from columns 13 and 14.
    for (int p = 0; p < kClassPrintCxn::kPointCapacity; ++p)
      c.StoredPoints[p] = PointAt(q, 9 + 2 * p);
    c.Points = c.StoredPoints;
    c.Caption = name;
    // The first free value above zero replaces the name as caption, and only the third carries a
    // percent sign. Null, 0 and 12.5 give 12.5%, with the locale's decimal point; with no positive
    // value the name stays.
    if (showValues) {
      for (int v = 0; v < 3; ++v) {
        const QVariant value = q.Field(21 + v);
        if (!value.isNull() && value.toDouble() > 0) {
          c.Caption = ValueText(value) + (v == 2 ? QStringLiteral("%") : QString());
          break;
        }
      }
    }
    // The break pair is not used as a point: BreakX goes to HotSpot and BreakY to NamePosition.
    c.HotSpot = VariantToInt(q.Field(24));
    c.NamePosition = VariantToInt(q.Field(25));
  }
  CxnCount = i;
  IndexConnectors();
  return CxnCount;
}

// Maps each occurrence id to the positions in PrintCxn of the connectors that touch it. A
// connector with the same occurrence at both ends is entered once, so a lookup does not return it
// twice. Any reload of PrintCxn needs a new index.
void TfrmPrintPreview::IndexConnectors()
{
  connectorsByEnd_.clear();
  for (int i = 0; i < CxnCount; ++i) {
    connectorsByEnd_[PrintCxn[i].OriginOccID].push_back(i);
    if (PrintCxn[i].DestinyOccID != PrintCxn[i].OriginOccID)
      connectorsByEnd_[PrintCxn[i].DestinyOccID].push_back(i);
  }
}

// Computes the rectangle around objects and connector points plus margins. The fallback set first
// uses HeaderWidth, so LoadObjects comes before; it remains in place on every false return,
// because the result is stored only at the end.
bool TfrmPrintPreview::LoadModelExtent(const QString &modelId, bool zeroOrigin)
{
  ModelExtent = PrintRect{0, 0, 100, HeaderWidth};
  if (!queryMain_)
    return false;
  kAdoQuery &q = *queryMain_;
  if (!SqlOpenQuery(q, QStringLiteral("SELECT PositionX, SizeX, PositionY, SizeY FROM dbObjectOcc WHERE ModelID = ?"),
                    {modelId}) ||
      q.Eof())
    return false;
  PrintRect e;
  bool first = true;
  for (q.First(); !q.Eof(); q.Next()) {
    const int x = VariantToInt(q.Field(0)), w = VariantToInt(q.Field(1));
    const int y = VariantToInt(q.Field(2)), h = VariantToInt(q.Field(3));
    // The first occurrence seeds the rectangle. Starting from zeros instead would pull the origin
    // into the extent of a model that lies far from it.
    if (first) {
      e = PrintRect{x, y, x + w, y + h};
      first = false;
    } else {
      e.l = std::min(e.l, x);
      e.t = std::min(e.t, y);
      e.r = std::max(e.r, x + w);
      e.b = std::max(e.b, y + h);
    }
  }
  if (!SqlOpenQuery(q, QStringLiteral("SELECT Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, Point4X, "
                                      "Point4Y, Point5X, Point5Y, Point6X, Point6Y FROM dbConnectorOcc WHERE "
                                      "ModelID = ?"),
                    {modelId}))
    return false;
  for (q.First(); !q.Eof(); q.Next())
    for (int p = 0; p < 6; ++p) {
      const QPoint pt = PointAt(q, 2 * p);
      // A point with neither coordinate above zero ends the row's list, so empty trailing slots do
      // not stretch the extent to the origin. A point such as 0, 50 still counts.
      if (pt.x() <= 0 && pt.y() <= 0)
        break;
      // The else is enough because the left edge is never right of the right edge for objects of
      // non-negative size, so one point cannot pass both.
      if (pt.x() < e.l)
        e.l = pt.x();
      else if (pt.x() > e.r)
        e.r = pt.x();
      if (pt.y() < e.t)
        e.t = pt.y();
      else if (pt.y() > e.b)
        e.b = pt.y();
    }
  // Objects and points spanning 100 to 500 across and 80 to 300 down give 70, 50, 542, 330 with
  // margins, or 0, 0, 542, 330 with the zero origin.
  if (zeroOrigin) {
    e.l = 0;
    e.t = 0;
  } else {
    e.l -= 30;
    e.t -= 30;
  }
  e.r += 42;
  e.b += 30;
  ModelExtent = e;
  return true;
}

// The order matters: LoadObjects provides the records for the connector ends, the HeaderWidth for
// the fallback extent and the AutoHeader that chooses the zero origin. Results are not checked, so
// a failed step does not stop the following ones.
void TfrmPrintPreview::LoadSequence()
{
  LoadObjects(ModelID);
  LoadConnectors(ModelID);
  LoadModelExtent(ModelID, AutoHeader);
  LoadModelName();
}

void TfrmPrintPreview::LoadModelName() { ModelName = queryMain_ ? SqlGetModelName(*queryMain_, ModelID) : QString(); }
