// Model pages: one page and one picture per chosen zoom, with the title
// bar, the navigation buttons and an image map over the picture.
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>

#include "kclassmethodology.h"
#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "kdbmidas_functions.h"
#include "modelnames.h"
#include "modelpicturehost.h"
#include "webescape.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

// Model pages lie in the data folder, so styles and pictures are reached one level up.
const QString kUpStyles = QStringLiteral("../ZORV_Styles/");
const QString kUpImages = QStringLiteral("../ZORV_Images/");
const QString kEnd = QStringLiteral("\n");

// An empty href gives a disabled button without a title, so the bar keeps the same buttons on
// every model page that shows them.
QString Button(const QString &picture, const QString &title, const QString &href)
{
  if (href.isEmpty())
    return QStringLiteral("  <button class='Button_Disabled'; title=''; > <img src='") + kUpImages + picture +
           QStringLiteral("'> </button>") + kEnd;
  // The href stands in a script string inside an HTML attribute and needs escaping for both; the
  // title needs only the HTML escape.
  return QStringLiteral("  <button class='Button_Enabled'; title='") + WebEscapeHtml(title) +
         QStringLiteral("'; ONCLICK=\"window.location.href='") + WebEscapeScriptInAttribute(href) +
         QStringLiteral("'\";> <img src='") + kUpImages + picture + QStringLiteral("'> </button>") + kEnd;
}

// An empty or blank target stays empty and so ends as a disabled button; "A1 " becomes "A1.HTML".
QString PageHref(const QString &target)
{
  const QString t = target.trimmed();
  return t.isEmpty() ? QString() : t + QStringLiteral(".HTML");
}

// Brings 64-bit coordinates into the int range that MapAreaLine is given. INT_MIN itself is left
// out, so the result can be negated without overflow.
int Clamp(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN + 1, INT_MAX)); }

// Models whose maps (and reports) are read together.
constexpr int kMapBatch = 32;

// A product formed before its division, truncated toward zero.
qint64 Scale(int zoom, qint64 value) { return qint64(zoom) * value / 100; }

}  // namespace

const QString kClassWebsite::TextWritingModel = QStringLiteral("Escrevendo modelo");
const QString kClassWebsite::TextBack = QStringLiteral("Retornar");
const QString kClassWebsite::TextLevelUp = QStringLiteral("Subir de nível");
const QString kClassWebsite::TextReport = QStringLiteral("Relatório do processo");
const QString kClassWebsite::TextZoomIn = QStringLiteral("Ampliar zoom");
const QString kClassWebsite::TextZoomOut = QStringLiteral("reduzir zoom");
const QString kClassWebsite::TextOpenSubLevel = QStringLiteral("Abrir subnível");
const QString kClassWebsite::TextOpenDetail = QStringLiteral("Abrir visão detalhada");
const QString kClassWebsite::TextOpenLink = QStringLiteral("Abrir link #");
const QString kClassWebsite::TextPicturesMissing =
    QStringLiteral("FIGURAS DE MODELOS NÃO GERADAS\r\n"
                   "Estas figuras são grandes demais para a memória e ficaram fora do website:\r\n");

// Goes through the browser's history, so it needs no target and is never disabled. With wrap it
// brings its own div; model pages pass false because their button bar already has one.
QString kClassWebsite::MakeBackButton(bool wrap)
{
  const QString button = QStringLiteral("  <button class=") + QStringLiteral("\"Button_Enabled\"") +
                         QStringLiteral("; title=") + StrDoubleQuote(TextBack) + QStringLiteral(" ONCLICK=") +
                         QStringLiteral("\"history.back()\"") + QStringLiteral("> <img src=") +
                         StrDoubleQuote(kUpImages + QStringLiteral("Button_Back.png")) +
                         QStringLiteral("> </button> ");
  if (!wrap)
    return button + kEnd;
  return QStringLiteral("<div class=\"Button_Object\">") + button + QStringLiteral("</div>") + kEnd;
}

QString kClassWebsite::MakeLevelUpButton(const QString &target)
{
  return Button(QStringLiteral("Button_LevelUp.png"), TextLevelUp, PageHref(target));
}

QString kClassWebsite::MakeZoomInButton(const QString &target)
{
  return Button(QStringLiteral("Button_ZoomIn.png"), TextZoomIn, PageHref(target));
}

QString kClassWebsite::MakeZoomOutButton(const QString &target)
{
  return Button(QStringLiteral("Button_ZoomOut.png"), TextZoomOut, PageHref(target));
}

// The suffix must match the file name WriteModelPages gives the report. Without a report or a page
// id the button is disabled.
QString kClassWebsite::MakeReportButton(const QString &modelId, bool hasReport)
{
  const QString page = PageId(modelId);
  const QString href = hasReport && !page.isEmpty() ? page + QStringLiteral("_REPT.html") : QString();
  return Button(QStringLiteral("Button_Report.png"), TextReport, href);
}

QString kClassWebsite::MakeObjectAreaTitle(const kClassMethodology &methodology, const QVariant &description,
                                           const QVariant &objectType)
{
  bool ok = false;
  // A null type leaves ok false, so it gives an empty title just as a value that is no number
  // does.
  const int type = objectType.isNull() ? 0 : objectType.toInt(&ok);
  if (!ok)
    return QString();
  // Only the low byte of the type counts: 260 is read as 4.
  QString title = StrRemoveQuotes(MakeObjectHint(methodology, description.toString(), std::uint8_t(type & 0xFF)));
  // Puts a space after each colon: "A:B" becomes "A: B".
  title.replace(QLatin1Char(':'), QStringLiteral(": "));
  return title;
}

// The order from large to small is relied on by WriteModelPages, which takes the entry before as
// zoom in and the one after as zoom out.
QList<int> kClassWebsite::ZoomList(const kWebsiteOptions &o)
{
  QList<int> zooms;
  if (o.Zoom100)
    zooms.append(100);
  if (o.Zoom75)
    zooms.append(75);
  if (o.Zoom50)
    zooms.append(50);
  if (o.Zoom25)
    zooms.append(25);
  return zooms;
}

// For each model writes the report first, then for each zoom the picture followed by the page that
// shows it. Files go into the stage, while results are reported under their final paths. With no
// zoom chosen a model gets its report but no page.
void kClassWebsite::WriteModelPages(Run &run)
{
  const QList<int> zooms = ZoomList(opt_);
  // The published models, ids and names only, as the preparation read them.
  const std::vector<ListedModel> *listed = PublishedModels();
  if (!listed) {
    Fail(run, QStringLiteral("lista dos modelos do website"));
    return;
  }
  const std::vector<ListedModel> &models = *listed;

  const int n = int(models.size());
  kClassHTML &writer = PageWriter;
  // The maps and the reports of a batch of models are each read together;
  // a model the batch did not answer is read on its own, as is every model
  // of a failed batch, so a failure still names its model.
  QHash<QString, std::vector<MapOccurrence>> maps;
  QHash<QString, ReportPlan> plans;
  // Maps are drawn only over pictures, so without a picture host or a zoom none are read.
  const bool anyPicture = pictures_ && !zooms.isEmpty();
  for (int i = 0; i < n && !run.stopped; ++i) {
    const ListedModel &m = models[size_t(i)];
    // A new batch starts at models 0, 32, 64 and so on. Ids without a page id and repeated ids are
    // left out of it.
    if (i % kMapBatch == 0) {
      QStringList batch;
      for (int k = i; k < n && k < i + kMapBatch; ++k)
        if (!PageId(models[size_t(k)].id).isEmpty() && !batch.contains(models[size_t(k)].id))
          batch.append(models[size_t(k)].id);
      ReadReportBatch(batch, plans);
      // Emptying the maps sends each model of the batch to ReadMapOccurrences further down.
      if (!anyPicture || batch.isEmpty() || !ReadMapBatch(run, batch, maps))
        maps.clear();
    }
    // Progress runs from 10 to 99: the 25th of 50 models gives 10 + 89 * 25 / 50 = 54, since the
    // division drops the fraction.
    ShowProgress(run, TextWritingModel + QStringLiteral(" %1 / %2").arg(i + 1).arg(n), 10 + (89 * (i + 1)) / n);
    // Tested again because the run may be stopped while progress is shown; nothing of this model
    // has been written by then.
    if (run.stopped)
      return;
    const QString page = PageId(m.id);
    if (page.isEmpty()) {
      // An id is listed once, even if several models share it.
      if (!report_.SkippedIds.contains(m.id))
        report_.SkippedIds.append(m.id);
      continue;
    }
    QString levelUp;
    // A parent that is not published, or has no page id, leaves the target empty and the button
    // disabled. Otherwise the link leads to the parent's page at the entry zoom.
    if (!m.parent.isEmpty() && IsModelPublished(m.parent) && !PageId(m.parent).isEmpty())
      levelUp = PageId(m.parent) + EntryZoomSuffix;

    // The report first; its button only when its page was written.
    bool hasReport = false;
    {
      const QString name = page + QStringLiteral("_REPT.html");
      QString failure;
      const auto plan = plans.constFind(m.id);
      const int r = WriteModelReport(m.id, m.name, run.stage.Data + name, &failure,
                                     plan == plans.constEnd() ? nullptr : &*plan);
      // A negative result is a failure, and the text "file" separates trouble with the file from
      // trouble with the model's data. A result of 1 means a page was written; any other leaves
      // the report button disabled.
      if (r < 0)
        Fail(run, failure == QLatin1String("file") ? OutputDir_.Data + name
                                                     : QStringLiteral("relatório do modelo ") + m.name);
      else if (r == 1)
        hasReport = Written(run, OutputDir_.Data + name, true);
    }

    // Held outside the zoom loop: the rows carry unscaled coordinates, so one read serves every
    // zoom of the model.
    std::vector<MapOccurrence> occurrences;
    bool mapRead = false;
    for (int j = 0; j < zooms.size(); ++j) {
      const int z = zooms.at(j);
      const QString base = page + GetZoomSuffix(z);
      const QString pictureName = base + QStringLiteral(".JPG");
      const QString pageName = base + QStringLiteral(".HTML");
      // With zooms 100, 75 and 25, the page at 75 links to 100 for zoom in and to 25 for zoom out.
      // At either end the target is empty and the button disabled.
      const QString zoomIn = j > 0 ? page + GetZoomSuffix(zooms.at(j - 1)) : QString();
      const QString zoomOut = j + 1 < zooms.size() ? page + GetZoomSuffix(zooms.at(j + 1)) : QString();

      // The picture call sets this origin and WriteModelImageMap subtracts it, so each zoom's map
      // must be written before the next picture is made.
      ModelPictureOrigin = QPoint(0, 0);
      bool picture = false;
      if (pictures_) {
        kModelPictureHost::WebsiteImageFailure why = kModelPictureHost::WebsiteImageFailure::None;
        picture = pictures_->SaveWebsiteModelImage(m.id, run.stage.Data + pictureName, z, ModelPictureOrigin, why);
        if (picture) {
          picture = Written(run, OutputDir_.Data + pictureName, true);
        } else {
          ModelPictureOrigin = QPoint(0, 0);
          // A picture too large for memory is listed for the user and the page is still written
          // without it; a picture that could not be written counts as a failure.
          if (why == kModelPictureHost::WebsiteImageFailure::TooLarge)
            report_.MissingPictures.append(m.name + QStringLiteral(" (%1 %)").arg(z));
          else if (why == kModelPictureHost::WebsiteImageFailure::WriteFailed)
            Fail(run, OutputDir_.Data + pictureName);
        }
      }

      if (!writer.OpenPage(run.stage.Data + pageName)) {
        Fail(run, OutputDir_.Data + pageName);
        // A page that cannot be opened ends the writing for all remaining models too, not just for
        // this one.
        return;
      }
      // Tabs and history tell the models apart by their names.
      writer.SetDefaultTexts();
      // The model's name goes before the default title, which was just set anew; without that
      // reset the names of earlier models would pile up. A blank name leaves the default as it is.
      if (const QString shown = StrNormalizeBlanks(m.name).trimmed(); !shown.isEmpty())
        writer.PageTitle = shown + QStringLiteral(" - ") + writer.PageTitle;
      bool ok = writer.WriteModelPageStart(kUpStyles + QStringLiteral("Style_Model.css"),
                                           Format.MakeIconLink(kUpStyles + QStringLiteral("Style_Icon.png")));
      QString body = QStringLiteral("<body>") + kEnd;
      body += QStringLiteral("<div class=\"Titlebar_Process\">") + WebEscapeHtml(m.name) + QStringLiteral("</div>") +
              kEnd;
      body += QStringLiteral("<div class=\"Button_Process\">") + kEnd;
      body += MakeBackButton(false);
      body += MakeLevelUpButton(levelUp);
      body += MakeReportButton(m.id, hasReport);
      // Without a picture there is nothing to zoom, and with a single zoom there is nowhere to go.
      if (picture && zooms.size() > 1) {
        body += MakeZoomInButton(zoomIn);
        body += MakeZoomOutButton(zoomOut);
      }
      body += QStringLiteral("</div>") + kEnd;
      // The call stands before "&& ok" so that it runs even after a failed write; the page is thus
      // carried through to ClosePage and one failure is still remembered.
      ok = writer.WriteLine(body) && ok;
      if (picture) {
        ok = writer.WriteModelImage(pictureName) && ok;
        if (!mapRead) {
          // Set before the read, so a map that cannot be read is reported once and not again for
          // every zoom.
          mapRead = true;
          const auto batched = maps.find(m.id);
          if (batched != maps.end()) {
            // Moved out and erased, as the rows are needed for this model only. Should the same id
            // come up again in the list, it is read on its own.
            occurrences = std::move(*batched);
            maps.erase(batched);
          } else if (!ReadMapOccurrences(run, m.id, occurrences)) {
            Fail(run, QStringLiteral("mapa do modelo ") + m.name);
          }
        }
        WriteModelImageMap(writer, occurrences, z);
      }
      ok = writer.WriteLine(QStringLiteral("</body>") + kEnd + QStringLiteral("</html>")) && ok;
      ok = writer.ClosePage() && ok;
      Written(run, OutputDir_.Data + pageName, ok);
    }
  }
}

// One object as drawn in one model, in unscaled model coordinates. An empty href means that the
// area does not exist; all hrefs and titles are already escaped.
struct kClassWebsite::MapOccurrence {
  QString objectId, childHref, allocHref, wholeTitle, wholeHref;
  qint64 x = 0, y = 0, sx = 0, sy = 0, lane = 0;
  std::uint8_t type = 0;
  struct Link {
    QString title, href;
  };
  // Numbers can have gaps: when the second link is refused, strips 0 and 2 remain and keep their
  // places.
  std::vector<std::pair<int, Link>> links;  // strip number 0..2
};

namespace {

// The map's columns after the model's id; the batch reads the id first.
const QString kMapColumns = QStringLiteral(
    "OBJ.ObjectID, OBJ.ObjectType, OBJ.Description, OBJ.ModelIDChild, "
    "OBJ.ModelIDAlloc, OBJ.Link1, OBJ.Link2, OBJ.Link3, OCC.PositionX, OCC.PositionY, OCC.SizeX, "
    "OCC.SizeY, OCC.SizeLane, OCC.ObjectOccType ");
// Occurrence ids are unique, so the order is total: a model's rows come in
// the same order whether it is read alone or with others.
const QString kMapOrder = QStringLiteral("OCC.ZOrder DESC, OCC.SizeX + OCC.SizeY ASC, OCC.ObjectOccID ASC");

}  // namespace

// Turns the current row into an occurrence; false means the row is to be left out. The offset c is
// 0 when a model is read alone and 1 in a batch, where the model's id comes first. Field numbers
// follow the order of kMapColumns, so a change there must be made here too.
bool kClassWebsite::TakeMapRow(Run &run, kAdoQuery &q, int c, MapOccurrence &o)
{
  const auto field = [&q, c](int f) { return q.Field(c + f); };
  const auto toInt = [](const QVariant &v) { return v.isNull() ? qint64(0) : v.toLongLong(); };
  o.objectId = field(0).toString();
  const qint64 occType = toInt(field(13));
  // The occurrence's own type wins when it is 1 or more; a null or 0 falls back to the object's
  // type. Only the low byte is kept.
  o.type = std::uint8_t((occType >= 1 ? occType : toInt(field(1))) & 0xFF);
  // The page test of a graphic object, from the fields it reads, which
  // the row holds already.
  if (IsGraphicObjectType(o.type)) {
    // A graphic object needs more than one character in its description, one of its links, or its
    // child or detail model id; otherwise the row is dropped.
    bool content = false;
    for (int f : {2, 5, 6, 7, 3, 4})
      content = content || field(f).toString().size() > 1;
    if (!content)
      return false;
  }
  o.x = toInt(field(8));
  o.y = toInt(field(9));
  o.sx = toInt(field(10));
  o.sy = toInt(field(11));
  o.lane = toInt(field(12));
  // Titles and hrefs are kept escaped, as every zoom's map writes them.
  const QString child = field(3).toString();
  // A link to a model needs that model to be published and to have a page id, or it would lead to
  // no page.
  if (!child.isEmpty() && IsModelPublished(child) && !PageId(child).isEmpty())
    o.childHref = kClassHTML::MapAreaHref(PageId(child) + EntryZoomSuffix + QStringLiteral(".HTML"));
  const QString alloc = field(4).toString();
  if (!alloc.isEmpty() && IsModelPublished(alloc) && !PageId(alloc).isEmpty())
    o.allocHref = kClassHTML::MapAreaHref(PageId(alloc) + EntryZoomSuffix + QStringLiteral(".HTML"));
  for (int k = 0; k < 3; ++k) {
    const QString link = field(5 + k).toString();
    if (link.isEmpty())
      continue;
    // A link the rules refuse gets no strip: it would only reopen the page;
    // nor does a relative link whose file is not in the site: its strip
    // would be a dead link. The strip leads where the object page's row does.
    QString shown;
    const QString href = PageLinkHref(link, run.relativeLinkInSite, &shown);
    if (href.isEmpty())
      continue;
    // The strip counts from 0 but its title from 1, so strip 0 reads "Abrir link #1: (...)".
    o.links.push_back({k,
                       {WebEscapeHtml(TextOpenLink + QString::number(k + 1) + QStringLiteral(": (") +
                                      shown + QStringLiteral(")")),
                        kClassHTML::MapAreaHref(href)}});
  }
  // The area over the whole object exists only when object pages are wanted and this object has
  // one. Without a methodology the title is empty but the link remains.
  if (opt_.ObjectProperties && !o.objectId.isEmpty() && IsObjectPublished(o.objectId)) {
    const kClassMethodology *methodology = run.methodology;
    o.wholeTitle =
        WebEscapeHtml(methodology ? MakeObjectAreaTitle(*methodology, field(2), field(1)) : QString());
    o.wholeHref = kClassHTML::MapAreaHref(PageId(o.objectId) + QStringLiteral(".HTML"));
  }
  return true;
}

// Reads the map of a single model, for use when the batch gave no answer. The rows are cleared
// first, so a failed query leaves none of another model's.
bool kClassWebsite::ReadMapOccurrences(Run &run, const QString &modelId, std::vector<MapOccurrence> &rows)
{
  rows.clear();
  // The batch read uses this same query object, so each read closes it before returning from a
  // finished pass.
  kAdoQuery &q = *QryAux2;
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT ") + kMapColumns +
                        QStringLiteral("FROM dbObject OBJ, dbObjectOcc OCC WHERE OCC.ModelID = ? AND "
                                       "OCC.ObjectID = OBJ.ObjectID ORDER BY ") +
                        kMapOrder,
                    {modelId}))
    return false;
  for (; !q.Eof(); q.Next()) {
    MapOccurrence o;
    if (TakeMapRow(run, q, 0, o))
      rows.push_back(std::move(o));
  }
  // A model whose every occurrence fails the page test still has its map.
  if (q.RecordCount() > 0 && rows.empty())
    rows.push_back(MapOccurrence{});
  q.Close();
  return true;
}

// True means that every id asked for has an entry, even if an empty one; false leaves the maps
// empty, and the caller then reads each model alone.
bool kClassWebsite::ReadMapBatch(Run &run, const QStringList &modelIds,
                                 QHash<QString, std::vector<MapOccurrence>> &maps)
{
  maps.clear();
  const SqlCondition in = SqlBuildInList(QStringLiteral("OCC.ModelID"), modelIds);
  if (in.Text.isEmpty())
    return false;
  kAdoQuery &q = *QryAux2;
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT OCC.ModelID, ") + kMapColumns +
                        QStringLiteral("FROM dbObject OBJ, dbObjectOcc OCC WHERE (") + in.Text +
                        QStringLiteral(") AND OCC.ObjectID = OBJ.ObjectID ORDER BY OCC.ModelID, ") + kMapOrder,
                    in.Values))
    return false;
  // Entries are made beforehand so that a model without occurrences counts as answered and is not
  // read again. It also means the loop inserts nothing, which keeps the rows pointer valid.
  for (const QString &id : modelIds)
    maps.insert(id, {});
  QSet<QString> seen;
  std::vector<MapOccurrence> *rows = nullptr;
  QString current;
  bool exact = true;
  for (; !q.Eof(); q.Next()) {
    const QString model = q.Field(0).toString();
    // Rows come sorted by model, so the lookup is needed only when the id changes.
    if (!rows || model != current) {
      current = model;
      const auto it = maps.find(model);
      // A row whose id is not one of the batch's as written was matched
      // by the database's own comparison: those models are read alone.
      if (it == maps.end()) {
        // For example, "abc" was asked for and the row says "ABC". The whole batch is given up, as
        // its rows could not be assigned by exact id.
        exact = false;
        break;
      }
      rows = &*it;
      seen.insert(model);
    }
    MapOccurrence o;
    if (TakeMapRow(run, q, 1, o))
      rows->push_back(std::move(o));
  }
  // Reached after the early break as well, so the query is free for the single reads that follow.
  q.Close();
  if (!exact) {
    maps.clear();
    return false;
  }
  // A model whose every occurrence fails the page test still has its map.
  for (const QString &model : std::as_const(seen)) {
    std::vector<MapOccurrence> &kept = maps[model];
    if (kept.empty())
      kept.push_back(MapOccurrence{});
  }
  return true;
}

// Writes the areas for one zoom. Browsers take the first area that matches a point, so order
// decides: rows come with the highest ZOrder first, and within an object the small areas come
// before the whole one.
void kClassWebsite::WriteModelImageMap(kClassHTML &writer, const std::vector<MapOccurrence> &rows, int zoom)
{
  if (rows.empty())
    return;
  // The whole map as one text, each line with the line end a line write
  // adds; a failed write shows when the page is closed.
  static const QString lineEnd = QStringLiteral("\r\n");
  static const QString subLevel = WebEscapeHtml(TextOpenSubLevel), detail = WebEscapeHtml(TextOpenDetail);
  QString map = kClassHTML::MapStartLine(QStringLiteral("ModelMap")) + lineEnd;
  const QPoint origin = ModelPictureOrigin;
  for (const MapOccurrence &o : rows) {
    // Skips objects with nothing to open, among them the empty placeholder row, which is there
    // only so that the map's start and end lines are still written.
    if (o.objectId.isEmpty() && o.wholeHref.isEmpty() && o.childHref.isEmpty() && o.allocHref.isEmpty() &&
        o.links.empty())
      continue;
    // The origin is taken off before scaling: at zoom 50, x = 130 with origin 25 gives 105 * 50 /
    // 100 = 52.
    const qint64 x1 = Scale(zoom, o.x - origin.x());
    const qint64 y1 = Scale(zoom, o.y - origin.y());
    qint64 x2 = 0, y2 = 0;
    // A horizontal swimlane is active only over its lane's width and a vertical one only over its
    // lane's height; other objects use their full size.
    if (kClassMethodology::IsHorizontalSwimlaneType(o.type)) {
      x2 = Scale(zoom, o.lane) + x1;
      y2 = Scale(zoom, o.sy) + y1;
    } else if (kClassMethodology::IsVerticalSwimlaneType(o.type)) {
      x2 = Scale(zoom, o.sx) + x1;
      y2 = Scale(zoom, o.lane) + y1;
    } else {
      x2 = Scale(zoom, o.sx) + x1;
      y2 = Scale(zoom, o.sy) + y1;
    }
    // Side of the corner squares, a fifth of the shorter side: a box of 120 by 42 gives 8.
    const qint64 s = qint64(std::trunc(0.2L * (long double)std::min(y2 - y1, x2 - x1)));
    // Link strips take the right quarter: from x1 = 100 to x2 = 180 they start at 160.
    const qint64 xq = qint64(std::trunc((long double)x1 + 0.75L * (long double)(x2 - x1)));
    const auto area = [&](const QString &title, const QString &href, qint64 l, qint64 t, qint64 r, qint64 b,
                          bool newWindow) {
      map += kClassHTML::MapAreaLine(title, href, Clamp(l), Clamp(t), Clamp(r), Clamp(b), newWindow);
      map += lineEnd;
    };
    // The sublevel square sits in the lower right corner, the detail square in the lower left.
    if (!o.childHref.isEmpty())
      area(subLevel, o.childHref, x2 - s, y2 - s, x2, y2, false);
    if (!o.allocHref.isEmpty())
      area(detail, o.allocHref, x1, y2 - s, x1 + s, y2, false);
    // Strips are stacked from the top, 8 pixels apart at every zoom: strip 0 covers y1 + 1 to y1 +
    // 7, strip 2 covers y1 + 17 to y1 + 23. They alone open a new window.
    for (const auto &[k, link] : o.links)
      area(link.title, link.href, xq, y1 + 1 + 8 * k, x2, y1 + 7 + 8 * k, true);
    // Must stay last for its object: it covers the corners and strips, and placed earlier it would
    // catch their clicks.
    if (!o.wholeHref.isEmpty())
      area(o.wholeTitle, o.wholeHref, x1, y1, x2, y2, false);
  }
  map += kClassHTML::MapEndLine() + lineEnd;
  writer.WriteText(map);
}
