/*
 * Builds .vsdx drawings through an object model shaped like Visio's automation interface, with
 * documents, pages, masters and shapes held in memory until they are saved. StartApplication comes
 * first, then a document, its stencils and a page; after that DropObjectShape places masters and
 * ConnectShapes joins them. The members ending in Object hold the current application, document,
 * page, master and shape, so SetShapeText works on whatever the last drop left in ShapeObject.
 * Shapes are found again by the occurrence id in data1. The cell helpers throw kAutomationError,
 * and the methods around them turn it into a failed result.
 */
#include "kclassmsvisio.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

#include "clock.h"
#include "kclassmethodology.h"
#include "kzorv_methodology_connectors.h"
#include "zodov_functions_colors.h"
#include "messageseam.h"
#include "programlocale.h"
#include "vsdxstencil.h"

namespace {

// One probe shared by every instance, replaced for a time by ScopedVisioStartProbe. It decides
// whether the application starts and which members fail.
kVisioStartProbe &Probe()
{
  static kVisioStartProbe probe;
  return probe;
}

// Throws when the probe lists this member. It stands before the step it names, so a forced failure
// leaves that step undone.
void Fail(const char *member)
{
  if (Probe().failingMembers.contains(QLatin1String(member)))
    throw kAutomationError(member);
}

const QString kTitle = QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n ");

QString VisioCouldNot(const QString &what)
{
  return kTitle + QStringLiteral("Visio não pôde \r\n \r\n ") + what;
}

// Upper case for a to z only, as the master search compares names.
QString AsciiUpper(const QString &s)
{
  QString out = s;
  // Accented letters stay as they are: "Ação" becomes "AçãO".
  for (QChar &c : out)
    if (c.unicode() >= 'a' && c.unicode() <= 'z')
      c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

// Black stands in for a missing document and for an index outside its colour table.
QString ColorIndexText(const kVsdxDocument *doc, int index)
{
  if (doc && index >= 0 && index < doc->colors.size())
    return doc->colors.at(index);
  return QStringLiteral("#000000");
}

// The item at `index` of a list "a;b;c", without splitting the list.
bool NthItem(QStringView list, int index, QStringView &out)
{
  if (index < 0)
    return false;
  // Skips index separators, then takes the text up to the next one. In "a;b;c" index 1 gives "b"
  // and index 3 fails, while an empty list still has one empty item at index 0. The result is a
  // view into the caller's text and must not outlive it.
  qsizetype from = 0;
  for (int i = 0; i < index; ++i) {
    const qsizetype semi = list.indexOf(QLatin1Char(';'), from);
    if (semi < 0)
      return false;
    from = semi + 1;
  }
  const qsizetype semi = list.indexOf(QLatin1Char(';'), from);
  out = list.mid(from, semi < 0 ? list.size() - from : semi - from);
  return true;
}

// Whether a list "a;b;c" holds the item.
bool HasItem(QStringView list, QStringView item)
{
  // Compares whole items and minds the case, so "1" is not found in "10;11". An empty item is
  // found in an empty list.
  qsizetype from = 0;
  for (;;) {
    const qsizetype semi = list.indexOf(QLatin1Char(';'), from);
    const QStringView at = list.mid(from, semi < 0 ? list.size() - from : semi - from);
    if (at == item)
      return true;
    if (semi < 0)
      return false;
    from = semi + 1;
  }
}

// The Format list of a property row: a text cell; empty when missing.
const kVsdxCell *PropFormat(const kVsdxShape &shape, QStringView prop)
{
  // The loop has no break: with several Property sections the last one counts, and within it the
  // first row of that name.
  const kVsdxSection *sec = nullptr;
  for (const kVsdxSection &s : shape.sections)
    if (s.name == QLatin1String("Property"))
      sec = &s;
  if (!sec)
    return nullptr;
  for (const kVsdxRow &r : sec->rows)
    if (r.name == prop)
      return r.cells.Find(QStringLiteral("Format"));
  return nullptr;
}

// The cached value of a formula the program writes: sizes, RGB colours,
// booleans and the INDEX forms of the property rows.
bool ListItem(const kVsdxShape &shape, QStringView prop, int index, QString &out)
{
  // out is left untouched unless the row, its Format cell and the item are all there.
  const kVsdxCell *f = PropFormat(shape, prop);
  if (!f)
    return false;
  const QString list = f->Value();
  QStringView item;
  if (!NthItem(list, index, item))
    return false;
  // The view points into the local list, so the item must be copied before returning.
  out = item.toString();
  return true;
}

// "INDEX(n,Prop.Name.Format)" at the start of the text: n and Name.
bool ParseIndexCall(QStringView f, qsizetype from, int &n, QStringView &prop, qsizetype &end)
{
  if (f.mid(from, 6) != QLatin1String("INDEX("))
    return false;
  // In "INDEX(2,Prop.BpmnEventType.Format)" this gives n = 2, prop = "BpmnEventType" and end just
  // past the closing parenthesis. A missing comma or parenthesis makes the parse fail.
  const qsizetype comma = f.indexOf(QLatin1Char(','), from + 6);
  const qsizetype close = f.indexOf(QLatin1Char(')'), from + 6);
  if (comma < 0 || close < comma)
    return false;
  bool ok = false;
  n = f.mid(from + 6, comma - from - 6).trimmed().toInt(&ok);
  const QStringView arg = f.mid(comma + 1, close - comma - 1).trimmed();
  if (!ok || !arg.startsWith(QLatin1String("Prop.")) || !arg.endsWith(QLatin1String(".Format")))
    return false;
  // Cuts the 5 characters of "Prop." and the 7 of ".Format", together 12.
  prop = arg.mid(5, arg.size() - 12);
  end = close + 1;
  return true;
}

// Works out the value text that belongs to a formula. The few forms known here are tried in turn,
// and a formula that fits none of them, or whose list item is missing, gives back the previous
// value. unit is changed only for TRUE and FALSE.
QString EvaluateFormula(const kVsdxShape &shape, const QString &f, const QString &previous, QString *unit)
{
  if (f == QLatin1String("TRUE") || f == QLatin1String("FALSE")) {
    if (unit)
      *unit = QStringLiteral("BOOL");
    return f == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
  }
  if (f.startsWith(QLatin1String("RGB(")) && f.endsWith(QLatin1Char(')'))) {
    // Three parts between the commas, read where they lie.
    const QStringView args = QStringView(f).mid(4, f.size() - 5);
    // For "RGB(255,128,0)" args is "255,128,0" with commas at 3 and 7. A third comma means a
    // fourth part, and the text is then not taken as a colour.
    const qsizetype a = args.indexOf(QLatin1Char(','));
    const qsizetype b = a < 0 ? -1 : args.indexOf(QLatin1Char(','), a + 1);
    if (b >= 0 && args.indexOf(QLatin1Char(','), b + 1) < 0)
      return VsdxColorText(args.left(a).toInt(), args.mid(a + 1, b - a - 1).toInt(), args.mid(b + 1).toInt());
  }
  int n = 0;
  QStringView prop;
  qsizetype end = 0;
  // The call must fill the whole formula; with anything after it, the other forms below are tried.
  if (ParseIndexCall(f, 0, n, prop, end) && end == f.size()) {
    QString v;
    return ListItem(shape, prop, n, v) ? v : previous;
  }
  // IF(LOOKUP(INDEX(t,Prop.D.Format),Prop.T.Format)>-1,INDEX(t,Prop.D.Format),INDEX(0,Prop.T.Format))
  if (f.startsWith(QLatin1String("IF(LOOKUP("))) {
    QStringView detail, trigger;
    QString v;
    // The first INDEX call starts after the 10 characters of "IF(LOOKUP(". The comma behind it
    // separates the detail list from the trigger list, whose name is then cut out in the same way.
    if (ParseIndexCall(f, 10, n, detail, end) && QStringView(f).mid(end, 1) == QLatin1String(",")) {
      const qsizetype close = f.indexOf(QLatin1Char(')'), end);
      trigger = QStringView(f).mid(end + 1, close - end - 1);
      if (trigger.startsWith(QLatin1String("Prop.")) && trigger.endsWith(QLatin1String(".Format")))
        trigger = trigger.mid(5, trigger.size() - 12);
      QString item;
      // Follows the IF: the detail item n is the result if the trigger list holds it, otherwise
      // the first trigger item is. With neither, the previous value stays.
      if (ListItem(shape, detail, n, item)) {
        // The last Format of a trigger row of any Property section.
        QString list;
        for (const kVsdxSection &s : shape.sections)
          if (s.name == QLatin1String("Property"))
            for (const kVsdxRow &r : s.rows)
              if (r.name == trigger)
                if (const kVsdxCell *c = r.cells.Find(QStringLiteral("Format")))
                  list = c->Value();
        if (HasItem(list, item))
          return item;
      }
      if (ListItem(shape, trigger, 0, v))
        return v;
    }
    return previous;
  }
  double w = shape.cells.Number(QStringLiteral("Width")), h = shape.cells.Number(QStringLiteral("Height"));
  // "Width*0.5" on a shape 2 wide gives 1. The factor starts after 6 characters for Width and
  // after 7 for Height.
  if (f.startsWith(QLatin1String("Width*")) || f.startsWith(QLatin1String("Height*"))) {
    const bool isW = f.startsWith(QLatin1String("Width*"));
    bool ok = false;
    const double k = QStringView(f).mid(isW ? 6 : 7).toDouble(&ok);
    if (ok)
      return VsdxNumber((isW ? w : h) * k);
  }
  bool ok = false;
  // A plain number is its own value, returned as it was written.
  f.toDouble(&ok);
  return ok ? f : previous;
}

// The first section of that name, or null. The caller can change it in place.
kVsdxSection *SectionNamed(kVsdxShape &shape, const QString &name)
{
  for (kVsdxSection &s : shape.sections)
    if (s.name == name)
      return &s;
  return nullptr;
}

// Left, bottom, right, top of a 2-D shape on its page (no rotation).
void ShapeBox(const kVsdxShape &s, double &l, double &b, double &r, double &t)
{
  // A shape without a local pin counts as pinned at its centre: PinX 3 and Width 2 give left 2 and
  // right 4.
  const double w = s.cells.Number(QStringLiteral("Width"));
  const double h = s.cells.Number(QStringLiteral("Height"));
  l = s.cells.Number(QStringLiteral("PinX")) - s.cells.Number(QStringLiteral("LocPinX"), w / 2);
  b = s.cells.Number(QStringLiteral("PinY")) - s.cells.Number(QStringLiteral("LocPinY"), h / 2);
  r = l + w;
  t = b + h;
}

// The texts of a glue point's fraction of its box (the dock points are
// quarters), made once: the fraction as VsdxNumber writes it and the
// connection row's formulas.
struct FractionTexts {
  QString fraction, width, height;
};

FractionTexts Fraction(float f)
{
  static const FractionTexts quarters[] = {
      {QStringLiteral("0"), QStringLiteral("Width*0"), QStringLiteral("Height*0")},
      {QStringLiteral("0.25"), QStringLiteral("Width*0.25"), QStringLiteral("Height*0.25")},
      {QStringLiteral("0.5"), QStringLiteral("Width*0.5"), QStringLiteral("Height*0.5")},
      {QStringLiteral("0.75"), QStringLiteral("Width*0.75"), QStringLiteral("Height*0.75")},
      {QStringLiteral("1"), QStringLiteral("Width*1"), QStringLiteral("Height*1")}};
  // Quarters are exact in binary, so 0.75 * 4 is exactly 3 and picks the fourth entry. Any other
  // fraction gets its texts made on the spot.
  const float q = f * 4;
  if (q >= 0 && q <= 4 && q == float(int(q)))
    return quarters[int(q)];
  const QString text = VsdxNumber(f);
  return {text, QStringLiteral("Width*") + text, QStringLiteral("Height*") + text};
}

// "Connections.X<n>", the cell a connector's end is glued to.
QString ConnectionCell(int n)
{
  // The first 16 names are made once and reused; a higher number is put together when asked for.
  static const QStringList first = [] {
    QStringList names;
    for (int i = 1; i <= 16; ++i)
      names.append(QStringLiteral("Connections.X") + QString::number(i));
    return names;
  }();
  return n >= 1 && n <= first.size() ? first.at(n - 1) : QStringLiteral("Connections.X") + QString::number(n);
}

}  // namespace

// Keeps the probe in force and puts the given one in its place. Nested scopes must end in reverse
// order, or an outer one would bring back the wrong probe.
ScopedVisioStartProbe::ScopedVisioStartProbe(const kVisioStartProbe &probe) : previous_(Probe())
{
  Probe() = probe;
}

ScopedVisioStartProbe::~ScopedVisioStartProbe()
{
  Probe() = previous_;
}

kClassMSVisio::kClassMSVisio() = default;
kClassMSVisio::~kClassMSVisio() = default;

// The leading ":/" makes this a path in the Qt resources of the program, not a folder on disk.
QString kClassMSVisio::ExtraStencilFolder()
{
  return QStringLiteral(":/zorv/stencils");
}

// ---- application, window, documents --------------------------------------

bool kClassMSVisio::StartApplication(bool withWindow)
{
  try {
    // Lets go of an earlier application first, so a start that fails leaves none behind.
    AppObject = 0;
    if (!Probe().starts)
      return false;
    AppObject = std::make_shared<kVisioApplication>();
    AppObject->visible = true;
    // The window state and the stencil path are extras: an automation error in setting them does
    // not make the start fail.
    try {
      if (withWindow) {
        WindowObject = AppObject->window;
        WindowObject->windowState = 16;
      }
      // Listed once: repeated starts do not grow the paths.
      const QStringList paths = AppObject->stencilPaths.split(QLatin1Char(';'), Qt::SkipEmptyParts);
      if (!paths.contains(ExtraStencilFolder()))
        AppObject->stencilPaths =
            AppObject->stencilPaths.isEmpty() ? ExtraStencilFolder() : AppObject->stencilPaths + QLatin1Char(';') + ExtraStencilFolder();
    } catch (const kAutomationError &) {
    }
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Closes the open documents, then releases the references and caches that could keep their pages
// and masters alive. If the quit step itself fails, the documents are closed already but the
// references stay.
bool kClassMSVisio::QuitApplication()
{
  try {
    // Before any document or stencil call there is no collection: none open.
    const size_t n = DocumentsObject.IsEmpty() ? 0 : DocumentsObject->documents.size();
    if (n > 0) {
      DocumentsObject = AppObject.Get();
      for (size_t i = 0; i < n; ++i) {
        // Marked as closed before it leaves the list, because DocumentObject may still share the
        // document.
        DocumentsObject->documents.front()->closed = true;
        DocumentsObject->documents.erase(DocumentsObject->documents.begin());
      }
    }
    Fail("Quit");
    // The index first: the shapes then go with their page, in page order,
    // rather than in the index's order all over the memory.
    data1Index_.clear();
    // The page is recognised by its address. A pointer kept past the page's life could match a new
    // page at the same address, and that page would then pass as indexed.
    data1Page_ = nullptr;
    AppObject = 0;
    WindowObject = 0;
    DocumentsObject = 0;
    DocumentObject = 0;
    PagesObject = 0;
    PageObject = 0;
    PageSheetObject = 0;
    MastersObject = 0;
    MasterObject = 0;
    ShapeObject = 0;
    FontsObject = 0;
    // Both caches share ownership of documents and masters, so they must be emptied for these to
    // be freed.
    masterCache_.clear();
    masterBySpelling_.clear();
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kTitle + QStringLiteral("Sistema não pôde \r\n \r\n fechar aplicativo Visio "));
    return false;
  }
}

bool kClassMSVisio::SetWindowBounds(int left, int top, int width, int height)
{
  try {
    if (WindowObject.IsEmpty())
      return false;
    if (WindowObject->windowState != 16)
      WindowObject->windowState = 16;
    WindowObject->left = left;
    WindowObject->top = top;
    // Width and height are raised to at least 100, while left and top are taken as given.
    WindowObject->width = std::max(width, 100);
    WindowObject->height = std::max(height, 100);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSVisio::MaximizeWindow()
{
  try {
    if (WindowObject.IsEmpty())
      return false;
    WindowObject->windowState = 1073741824;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Creates an empty drawing, makes it the current document and puts the caller's text in its header
// and the current time in its footer.
bool kClassMSVisio::NewDocument(const QString &header)
{
  try {
    const QString now = ProgramLocale().toString(ClockNow(), QLocale::ShortFormat);
    DocumentsObject = AppObject.Get();
    Fail("Documents.Add");
    auto doc = kVsdxDocument::NewDrawing();
    DocumentsObject->documents.push_back(doc);
    DocumentObject = doc;
    // The results are not looked at: a header or footer that cannot be set shows its own message,
    // and the drawing still counts as created.
    SetDocumentHeader(header);
    SetDocumentFooter(now);
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("criar um novo desenho ")));
    return false;
  }
}

// Makes the opened drawing the current document. A refusal is kept in lastError_ and also shown to
// the user.
bool kClassMSVisio::OpenDocument(const QString &path)
{
  if (!QFileInfo(path).isFile()) {
    lastError_ = QStringLiteral("O arquivo não existe.");
    ShowPlainMessage(VisioCouldNot(QStringLiteral("encontrar o arquivo de desenho \r\n \r\n ")) + path);
    return false;
  }
  try {
    DocumentsObject = AppObject.Get();
    Fail("OpenEx");
    auto doc = std::make_shared<kVsdxDocument>();
    QString why;
    // Only the .vsdx extension is accepted, in either case; another one is refused before the file
    // is loaded.
    if (!path.endsWith(QLatin1String(".vsdx"), Qt::CaseInsensitive)) {
      why = QStringLiteral("Somente desenhos .vsdx podem ser abertos.");
    } else if (doc->Load(path, why)) {
      doc->name = QFileInfo(path).fileName();
      DocumentsObject->documents.push_back(doc);
      DocumentObject = doc;
      lastError_.clear();
      return true;
    }
    lastError_ = why;
    // Sends a wrong extension and a failed load down the same path as an automation error, so one
    // place shows the message with the reason.
    throw kAutomationError("OpenEx");
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("abrir o arquivo de desenho \r\n \r\n ")) + path +
                     (lastError_.isEmpty() ? QString() : QStringLiteral("\r\n \r\n ") + lastError_));
    return false;
  }
}

// Saves the current drawing and closes it, so this has to be the last step on a document.
bool kClassMSVisio::SaveDocumentAs(const QString &path)
{
  try {
    Fail("SaveAs");
    // A saved document is closed but still held by DocumentObject, so a second save ends here.
    if (DocumentObject->closed)
      throw kAutomationError("closed");
    QString why;
    if (!path.endsWith(QLatin1String(".vsdx"), Qt::CaseInsensitive)) {
      lastError_ = QStringLiteral("O desenho só pode ser salvo como .vsdx.");
      throw kAutomationError("SaveAs");
    }
    if (!DocumentObject->Save(path, why)) {
      lastError_ = why;
      throw kAutomationError("SaveAs");
    }
    lastError_.clear();
    // From here on the document counts as closed: it leaves the application's list, and the master
    // caches go too, since they may point into it.
    DocumentObject->closed = true;
    auto &docs = AppObject->documents;
    docs.erase(std::remove(docs.begin(), docs.end(), DocumentObject.Get()), docs.end());
    masterCache_.clear();
    masterBySpelling_.clear();
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("salvar o arquivo de desenho \r\n \r\n ")) + path);
    return false;
  }
}

bool kClassMSVisio::SetDocumentHeader(const QString &text)
{
  try {
    Fail("HeaderRight");
    DocumentObject->headerRight = text;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("escrever cabeçalho do desenho ")));
    return false;
  }
}

bool kClassMSVisio::SetDocumentFooter(const QString &text)
{
  try {
    Fail("FooterRight");
    DocumentObject->footerRight = text;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("escrever rodapé do desenho ")));
    return false;
  }
}

bool kClassMSVisio::PageExists(const QString &name)
{
  try {
    PagesObject = DocumentObject.Get();
    if (PagesObject->BasePageNames().contains(name))
      return true;
    for (const auto &p : PagesObject->pages) {
      PageSheetObject = p;
      // A new drawing's blank page does not count, because AddPage will take it over and
      // AddNamedPage will rename it.
      if (!p->untouched && p->nameU == name)
        return true;
    }
    return false;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Adds a landscape page under a name not yet used in the drawing and draws the header line on it.
bool kClassMSVisio::AddNamedPage(const QString &name)
{
  try {
    QString pageName = name;
    if (PageExists(name)) {
      // Every name in a set once, rather than a page scan per candidate.
      const QStringList base = DocumentObject->BasePageNames();
      QSet<QString> taken(base.begin(), base.end());
      for (const auto &p : DocumentObject->pages)
        if (!p->untouched)
          taken.insert(p->nameU);
      bool found = false;
      // Tries suffixes in order: with "Model" and "Model #1" taken, the page becomes "Model #2".
      // After 4999 taken names it gives up with a message and adds no page.
      for (int n = 1; n <= 4999 && !found; ++n) {
        const QString candidate = name + QStringLiteral(" #") + QString::number(n);
        if (!taken.contains(candidate)) {
          pageName = candidate;
          found = true;
        }
      }
      if (!found) {
        ShowPlainMessage(
            VisioCouldNot(QStringLiteral("criar duas páginas com o mesmo título \r\n \r\n Nome da página: ")) + name);
        return false;
      }
    }
    // 297 by 210 mm is A4 in landscape. The name is set after the page exists, since AddPage knows
    // nothing of it.
    const bool ok = AddPage(297, 210);
    if (ok) {
      PageObject->nameU = pageName;
      DrawPageHeaderGuide();
    }
    return ok;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSVisio::AddPage(double widthMm, double heightMm)
{
  try {
    PagesObject = DocumentObject.Get();
    Fail("Pages.Add");
    std::shared_ptr<kVsdxPage> page;
    // A new drawing's blank page is the first page added.
    for (const auto &p : PagesObject->pages)
      if (p->untouched && p->shapes.isEmpty()) {
        page = p;
        break;
      }
    if (!page)
      page = PagesObject->AddPage();
    // Without this the next call would find the same page still empty and hand it out again.
    page->untouched = false;
    PageObject = page;
    PageObject->autoSize = false;
    PageSheetObject = page;
    // The page sheet holds inches: 297 mm becomes about 11.69 and 210 mm about 8.27. The unit MM
    // only goes along with the value.
    const float w = float(widthMm / 25.4);
    const float h = float(heightMm / 25.4);
    PageSheetObject->pageSheet.SetNumber(QStringLiteral("PageWidth"), w, QStringLiteral("MM"));
    PageSheetObject->pageSheet.SetNumber(QStringLiteral("PageHeight"), h, QStringLiteral("MM"));
    PageSheetObject->pageSheet.Set(QStringLiteral("PrintPageOrientation"),
                                   widthMm > heightMm ? QStringLiteral("2") : QStringLiteral("1"));
    // Sets the window here as well, so it is available from the first page on even if the start
    // was made without one.
    WindowObject = AppObject->window;
    WindowObject->zoom = 0.6;
    WindowObject->windowState = 1073741824;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("criar uma nova página ")));
    return false;
  }
}

bool kClassMSVisio::DrawPageHeaderGuide()
{
  try {
    kVsdxPage &page = *PageObject;
    Fail("DrawLine");
    // The bounding box of the page's shapes; the page itself when empty.
    double left = 0, bottom = 0, right = page.Width(), top = page.Height();
    // The first shape replaces the page's own box instead of being joined with it, so a drawing
    // smaller than the page gets a line of its own width.
    bool any = false;
    for (const auto &s : page.shapes) {
      double l, b, r, t;
      ShapeBox(*s, l, b, r, t);
      if (!any) {
        left = l, bottom = b, right = r, top = t;
        any = true;
      } else {
        left = std::min(left, l), bottom = std::min(bottom, b), right = std::max(right, r), top = std::max(top, t);
      }
    }
    auto line = page.NewShape(false);
    const int guide = DocumentObject->StyleId(QStringLiteral("Guide"));
    line->lineStyle = line->fillStyle = line->textStyle = guide;
    // The line lies 2 inches below the top edge. On an empty A4 landscape page that is about 8.27
    // - 2 = 6.27 inches up, across the full width.
    const double y = top - 2;
    kVsdxCells &c = line->cells;
    c.SetNumber(QStringLiteral("PinX"), (left + right) / 2);
    c.SetNumber(QStringLiteral("PinY"), y);
    c.SetNumber(QStringLiteral("Width"), right - left);
    c.SetNumber(QStringLiteral("Height"), 0);
    c.Set(QStringLiteral("LocPinX"), VsdxNumber((right - left) / 2), QStringLiteral("Width*0.5"));
    c.Set(QStringLiteral("LocPinY"), QStringLiteral("0"), QStringLiteral("Height*0.5"));
    c.SetNumber(QStringLiteral("Angle"), 0);
    c.SetNumber(QStringLiteral("BeginX"), left);
    c.SetNumber(QStringLiteral("BeginY"), y);
    c.SetNumber(QStringLiteral("EndX"), right);
    c.SetNumber(QStringLiteral("EndY"), y);
    kVsdxSection &g = line->AddSection(QStringLiteral("Geometry"), 0);
    g.cells.Set(QStringLiteral("NoFill"), QStringLiteral("1"));
    kVsdxRow m, l;
    m.type = QStringLiteral("MoveTo");
    m.cells.Set(QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("Width*0"));
    m.cells.Set(QStringLiteral("Y"), QStringLiteral("0"), QStringLiteral("Height*0"));
    l.type = QStringLiteral("LineTo");
    l.cells.Set(QStringLiteral("X"), VsdxNumber(right - left), QStringLiteral("Width*1"));
    l.cells.Set(QStringLiteral("Y"), QStringLiteral("0"), QStringLiteral("Height*0"));
    // Two points make the line, from the start to the full width. Both are given as formulas of
    // the shape's size, so the geometry follows when the shape is resized.
    g.rows = {m, l};
    ShapeObject = line;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("escrever cabeçalho da página ")));
    return false;
  }
}

// A missing or unnamed master gives a text that equals none of the kinds the callers compare with,
// so they treat the shape as neither a pool nor a BPMN symbol.
QString kClassMSVisio::GetShapeKind(const kAutoRef<kVsdxMaster> &master)
{
  try {
    if (!master.IsEmpty()) {
      const QString name = master->nameU;
      if (!name.isEmpty())
        return StripMasterSuffix(name);
    }
  } catch (const kAutomationError &) {
  }
  return QStringLiteral("Control or Activitie");
}

QString kClassMSVisio::StripMasterSuffix(const QString &name)
{
  // "Task.32" becomes "Task". A dot in first place is kept, since cutting there would leave an
  // empty name.
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  return dot >= 1 ? name.left(dot) : name;
}

bool kClassMSVisio::GetShapeMasterName(const kAutoRef<kVsdxShape> &shape, QString &name)
{
  try {
    // As a side effect MasterObject becomes the master of this shape, or empty, so a master
    // selected earlier must be used before this call.
    MasterObject = 0;
    if (shape->master > 0)
      MasterObject = DocumentObject->MasterById(shape->master);
    name = GetShapeKind(MasterObject);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

void kClassMSVisio::ReportError(const QString &, int, int)
{
}

// ---- stencils and masters --------------------------------------------------

void kClassMSVisio::OpenStandardStencils()
{
  // A stencil that fails to open is passed over; its masters are then not found and the drop
  // methods fall back to a rectangle.
  for (const QString &name : VsdxStencilNames())
    OpenStencil(name);
}

// Returns 1 also when the stencil is open already. DocumentsObject must be set first, because
// IsStencilOpen looks through it, and the order of opening is the order in which FindMaster
// searches.
int kClassMSVisio::OpenStencil(const QString &name)
{
  try {
    DocumentsObject = AppObject.Get();
    if (!IsStencilOpen(name)) {
      auto stencil = VsdxOpenStencil(name);
      if (!stencil)
        throw kAutomationError("OpenEx");
      DocumentsObject->documents.push_back(stencil);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

bool kClassMSVisio::IsStencilOpen(const QString &name)
{
  try {
    // Type 2 marks a stencil, so a drawing with the same name is not mistaken for one.
    for (const auto &d : DocumentsObject->documents)
      if (d->type == 2 && d->name == name)
        return true;
  } catch (const kAutomationError &) {
  }
  return false;
}

// Finds a master by name, ignoring the case of a to z, and returns it with its document. Two
// caches come first, one by exact spelling and one by upper-case name, and the documents are
// searched only when both miss.
bool kClassMSVisio::FindMaster(const QString &name, std::shared_ptr<kVsdxDocument> &doc,
                               std::shared_ptr<kVsdxMaster> &master)
{
  DocumentsObject = AppObject.Get();
  // A number made from how many masters each document has, in order: two documents with 3 and 5
  // masters give 4, then 4 * 31 + 6 = 130. Opening or closing a document, or copying a master into
  // the drawing, changes it and so empties the caches.
  qsizetype stamp = 0;
  for (const auto &d : DocumentsObject->documents)
    stamp = stamp * 31 + qsizetype(d->masters.size()) + 1;
  if (stamp != masterCacheStamp_) {
    masterCache_.clear();
    masterBySpelling_.clear();
    masterCacheStamp_ = stamp;
  }
  // The same few names are asked for shape after shape: as spelt first,
  // without folding them again.
  const auto spelt = masterBySpelling_.constFind(name);
  if (spelt != masterBySpelling_.constEnd()) {
    doc = spelt->first;
    master = spelt->second;
    return master != nullptr;
  }
  const QString key = AsciiUpper(name);
  const auto hit = masterCache_.constFind(key);
  if (hit != masterCache_.constEnd()) {
    doc = hit->first;
    master = hit->second;
    // Remembers this spelling too, so the next request for it ends one step earlier.
    masterBySpelling_.insert(name, *hit);
    // A cached null is a known miss, which saves searching every document again for a name that is
    // not there.
    return master != nullptr;
  }
  doc.reset();
  master.reset();
  // The drawing's own masters first (a user's master drawing draws with
  // its own shapes), then the stencils in the order they were opened.
  std::vector<std::shared_ptr<kVsdxDocument>> order;
  order.reserve(DocumentsObject->documents.size());
  std::shared_ptr<kVsdxDocument> drawing;
  if (!DocumentObject.IsEmpty())
    drawing = DocumentObject.Get();
  // The active document may be a stencil just opened: drawings go first
  // whichever document is active.
  if (drawing && !drawing->closed && drawing->type != 2)
    order.push_back(drawing);
  for (const auto &d : DocumentsObject->documents)
    if (d != drawing && !d->closed && d->type != 2)
      order.push_back(d);
  // Takes the documents not placed yet, stencils among them, so that no document is searched
  // twice.
  for (const auto &d : DocumentsObject->documents)
    if (std::find(order.begin(), order.end(), d) == order.end())
      order.push_back(d);
  for (const auto &d : order) {
    MastersObject = d;
    for (const auto &m : d->masters)
      if (AsciiUpper(m->nameU) == key) {
        doc = d;
        master = m;
        masterCache_.insert(key, {doc, master});
        masterBySpelling_.insert(name, {doc, master});
        return true;
      }
  }
  // The miss is remembered as well. It holds until the stamp changes, for instance when another
  // stencil is opened.
  masterCache_.insert(key, {nullptr, nullptr});
  masterBySpelling_.insert(name, {nullptr, nullptr});
  return false;
}

// On a miss MasterObject keeps its old value, so the result must be checked before dropping, or
// the previous master would be drawn.
bool kClassMSVisio::SelectMaster(const QString &name)
{
  std::shared_ptr<kVsdxDocument> doc;
  std::shared_ptr<kVsdxMaster> master;
  if (!FindMaster(name, doc, master))
    return false;
  MastersObject = doc;
  MasterObject = master;
  return true;
}

bool kClassMSVisio::MasterExists(const QString &name)
{
  std::shared_ptr<kVsdxDocument> doc;
  std::shared_ptr<kVsdxMaster> master;
  return FindMaster(name, doc, master);
}

// Fills the table from object type to master name and alternative, which GetMasterNameForType then
// reads. At most kExportMapCapacity types are taken.
void kClassMSVisio::LoadMasterMap(const kClassMethodology &methodology)
{
  // Only the address is kept, and DrawConnector uses it later for the arrow ends, so the
  // methodology must live as long as connectors are drawn.
  methodology_ = &methodology;
  FExportMap.clear();
  const int n = std::min(methodology.ObjectTypeCount(), kExportMapCapacity);
  for (int i = 0; i < n; ++i) {
    const int t = methodology.GetObjectTypeCodeAt(i);
    kVisioExportMap r;
    r.ObjectType = t;
    // Swimlanes do not use the names given by the methodology: horizontal ones prefer the pool
    // master and fall back to a rectangle, vertical ones are rectangles from the start.
    if (IsHorizontalSwimlane(t)) {
      r.MasterName = QStringLiteral("Pool / Lane");
      r.MasterNameAlternative = QStringLiteral("Rectangle");
    } else if (IsVerticalSwimlane(t)) {
      r.MasterName = QStringLiteral("Rectangle");
      r.MasterNameAlternative = QStringLiteral("Rectangle");
    } else {
      r.MasterName = methodology.GetObjectTypeVisioStencilName(std::uint8_t(t));
      r.MasterNameAlternative = methodology.GetObjectTypeVisioStencilAlternative(std::uint8_t(t));
    }
    FExportMap.push_back(r);
  }
}

QString kClassMSVisio::GetMasterNameForType(std::uint8_t objectType)
{
  // Only the first entry of the type counts, compared by its low byte. Its main name is tried
  // first, then its alternative in the second loop, and "Rectangle" is returned when neither
  // master can be found.
  for (const kVisioExportMap &r : FExportMap)
    if (std::uint8_t(r.ObjectType & 0xFF) == objectType) {
      if (MasterExists(r.MasterName))
        return r.MasterName;
      break;
    }
  for (const kVisioExportMap &r : FExportMap)
    if (std::uint8_t(r.ObjectType & 0xFF) == objectType) {
      if (MasterExists(r.MasterNameAlternative))
        return r.MasterNameAlternative;
      break;
    }
  return QStringLiteral("Rectangle");
}

// ---- cells -----------------------------------------------------------------

kVsdxCell &kClassMSVisio::CellsSRC(kVsdxShape &shape, int section, int row, int column)
{
  // Cells of section 1 by row and column packed into one key: row 2, column 1 is 2 * 256 + 1 = 513
  // and means LineColor. An address missing from this table throws, so a new cell must be added
  // here before it can be set.
  static const QHash<int, QString> objectCells = {
      {(1 << 8) | 0, QStringLiteral("PinX")},         {(1 << 8) | 1, QStringLiteral("PinY")},
      {(1 << 8) | 2, QStringLiteral("Width")},        {(1 << 8) | 3, QStringLiteral("Height")},
      {(1 << 8) | 4, QStringLiteral("LocPinX")},      {(1 << 8) | 5, QStringLiteral("LocPinY")},
      {(2 << 8) | 0, QStringLiteral("LineWeight")},   {(2 << 8) | 1, QStringLiteral("LineColor")},
      {(2 << 8) | 4, QStringLiteral("EndArrowSize")}, {(2 << 8) | 6, QStringLiteral("EndArrow")},
      {(3 << 8) | 0, QStringLiteral("FillForegnd")},  {(11 << 8) | 4, QStringLiteral("VerticalAlign")},
  };
  if (section == 1) {
    const auto it = objectCells.constFind((row << 8) | column);
    if (it == objectCells.constEnd())
      throw kAutomationError("CellsSRC");
    return shape.cells.Get(*it);
  }
  // Row 0 must exist before its cells can be asked for, so a Character section without rows gets
  // an empty one.
  if (section == 3 && row == 0) {
    static const QHash<int, QString> charCells = {{0, QStringLiteral("Font")},
                                                  {1, QStringLiteral("Color")},
                                                  {2, QStringLiteral("Style")},
                                                  {7, QStringLiteral("Size")}};
    const auto it = charCells.constFind(column);
    if (it == charCells.constEnd())
      throw kAutomationError("CellsSRC");
    kVsdxSection &sec = shape.AddSection(QStringLiteral("Character"));
    if (sec.rows.isEmpty())
      sec.rows.append(kVsdxRow());
    return sec.rows[0].cells.Get(*it);
  }
  // Section 243 is read as Property and 242 as User, with rows counted from 0 and just the Value
  // column. A row the master does not have throws rather than being added.
  if ((section == 242 || section == 243) && column == 0) {
    kVsdxSection *sec = SectionNamed(shape, section == 243 ? QStringLiteral("Property") : QStringLiteral("User"));
    if (!sec || row < 0 || row >= sec->rows.size())
      throw kAutomationError("CellsSRC");
    return sec->rows[row].cells.Get(QStringLiteral("Value"));
  }
  throw kAutomationError("CellsSRC");
}

void kClassMSVisio::SetCellResult(kVsdxShape &shape, int section, int row, int column, double value)
{
  kVsdxCell &c = CellsSRC(shape, section, row, column);
  // Removes the formula first; a fixed number and an old formula would otherwise stand side by
  // side in the cell.
  c.SetFormula({});
  // Line colour, fill colour and text colour take an index into the document's colour table, and
  // the cell gets the colour text found there.
  const bool colour = (section == 1 && ((row == 2 && column == 1) || (row == 3 && column == 0))) ||
                      (section == 3 && column == 1);
  if (colour) {
    c.SetValue(ColorIndexText(DocumentObject.IsEmpty() ? nullptr : DocumentObject.Get().get(), int(value)));
  } else if (section == 3 && column == 0) {
    // The font cell holds the font's name.
    const int i = int(value);
    const kVsdxDocument &doc = *DocumentObject;
    // Font numbers count from 1, so the name is one place lower in the list. A number outside the
    // list throws.
    if (i < 1 || i > doc.faceNames.size())
      throw kAutomationError("Font");
    c.SetValue(doc.faceNames.at(i - 1));
  } else {
    c.SetNumber(value);
    // Line weight and text size carry the unit PT, but the value itself is in inches: callers pass
    // points divided by 72, so 8 pt comes as about 0.111.
    if ((section == 1 && row == 2 && column == 0) || (section == 3 && column == 7))
      c.unit = QStringLiteral("PT");
  }
}

// Sets a formula, with or without a leading "=", and works out the value that goes with it, so a
// reader that does not calculate still finds a number or text.
void kClassMSVisio::SetCellFormula(kVsdxShape &shape, int section, int row, int column, const QString &formula)
{
  kVsdxCell &c = CellsSRC(shape, section, row, column);
  const bool sign = formula.startsWith(QLatin1Char('='));
  // The master's own formula (the pin at the centre) is kept, not made again.
  if (QStringView(formula).mid(sign ? 1 : 0) != c.formula)
    c.SetFormula(sign ? formula.mid(1) : formula);
  const QString &f = c.formula;
  // The value comes from the size at this moment: Width 2 with factor 0.5 gives 1. Width and
  // Height must therefore be set before the cells that depend on them.
  if (c.sized) {
    // "Width*k" or "Height*k": the value stays a number for the readers.
    c.SetNumber(shape.cells.Number(c.sized == 1 ? QStringLiteral("Width") : QStringLiteral("Height")) * c.factor);
    return;
  }
  QString unit = c.unit;
  c.SetValue(EvaluateFormula(shape, f, c.Value(), &unit));
  // Put back after the value, so the cell keeps its unit, or gets BOOL when the formula was TRUE
  // or FALSE.
  c.unit = unit;
}

// ---- shapes, texts, colours, connectors ------------------------------------

kVisioPixelRect kClassMSVisio::FlipRectToPage(const kVisioPixelRect &r)
{
  // Pixels count downwards from the top, the page upwards from the bottom. On a page 800 pixels
  // high a box from 100 to 150 comes out as 650 to 700, with top now holding the lower edge.
  PageSheetObject = PageObject.Get();
  const int h = int(std::lround(PageSheetObject->Height() * kVisioPixelsPerInch));
  return {r.left, h - r.bottom, r.right, h - r.top};
}

// Gives the lower left corner and the size in inches, the form SetShapeBounds and the drop work
// with. The size comes from the unflipped box, as flipping does not change it.
bool kClassMSVisio::PixelRectToPage(const kVisioPixelRect &r, float &x, float &y, float &width, float &height)
{
  try {
    const double p = kVisioPixelsPerInch;
    const kVisioPixelRect f = FlipRectToPage(r);
    x = float(r.left / p);
    y = float(f.top / p);
    width = float((r.right - r.left) / p);
    height = float((r.bottom - r.top) / p);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Adds a copy of the master's shape to the current page with its pin at x, y. The shape gets its
// own id and a link to the master; size and data1 are left to the caller.
std::shared_ptr<kVsdxShape> kClassMSVisio::DropOnPage(const std::shared_ptr<kVsdxMaster> &master, double x,
                                                      double y, bool toBack)
{
  Fail("Drop");
  kVsdxPage &page = *PageObject;
  kVsdxDocument &doc = *DocumentObject;
  // A stencil master dropped on the drawing is copied into it once.
  int id = master->id;
  // Ids count within one document, so an equal id may belong to another master. Only the same
  // object counts as already present; otherwise the master is copied in and the shape uses the id
  // it gets there.
  if (!doc.MasterById(id) || doc.MasterById(id) != master)
    id = doc.AdoptMaster(*master);
  auto shape = page.NewShape(toBack);
  // Copying the master's shape in the next step overwrites the id given by the page, so it is
  // saved here and put back afterwards.
  const int shapeId = shape->id;
  *shape = master->shape;
  shape->id = shapeId;
  shape->master = id;
  shape->lineStyle = shape->fillStyle = shape->textStyle = -1;
  // Cleared, or several drops of one master would share its name, and FindPoolLaneList looks
  // shapes up by name.
  shape->nameU.clear();
  // The copy of the master's cells is made once, with room for the cells a
  // drop adds: a line's arrow ends, a box's line weight and text block.
  shape->cells.Reserve(shape->cells.Find(QStringLiteral("BeginX")) ? 2 : 8);
  shape->cells.SetNumber(QStringLiteral("PinX"), x);
  shape->cells.SetNumber(QStringLiteral("PinY"), y);
  return shape;
}

void kClassMSVisio::IndexData1(const std::shared_ptr<kVsdxShape> &shape, bool toBack)
{
  // The empty id finds nothing; the call is made to rebuild the index when the current page is
  // another one.
  if (data1Page_ != &*PageObject)
    FindShapeByData1(QString());
  if (shape->data1.isEmpty())
    return;
  // The index should give the first shape of an id in page order. A shape sent to the back lies
  // before the ordinary ones and takes the entry over; another one leaves an existing entry alone.
  if (toBack || !data1Index_.contains(shape->data1))
    data1Index_.insert(shape->data1, shape);
}

// Drops a master so that it fills the pixel box, tags it with the occurrence id and leaves it in
// ShapeObject for the calls that set text, fill and line. Returns 0 if not even the rectangle
// master is found.
int kClassMSVisio::DropMasterInRect(const QString &occurrenceId, QString masterName, bool toBack,
                                    const kVisioPixelRect &r)
{
  try {
    if (!SelectMaster(masterName)) {
      masterName = QStringLiteral("Rectangle");
      if (!SelectMaster(masterName))
        return 0;
    }
    float x, y, w, h;
    if (!PixelRectToPage(r, x, y, w, h))
      return 0;
    // The pin is the centre of the box. The shape is dropped as an ordinary one even when it
    // belongs at the back, because its place there is worked out below.
    auto shape = DropOnPage(MasterObject.Get(), double(x) + double(w) / 2, double(y) + double(h) / 2, false);
    ShapeObject = shape;
    shape->data1 = occurrenceId;
    SetShapeBounds(r, ShapeObject);
    if (toBack) {
      kVsdxPage &page = *PageObject;
      // back_ lists the containers at the front of the page's shape list, largest first, with
      // their areas. It is trusted only while it still matches that list entry by entry; the page
      // already holds the new shape, so it must be longer than back_.
      bool kept = backPage_ == &page && back_.size() < std::size_t(page.shapes.size());
      for (std::size_t k = 0; kept && k < back_.size(); ++k)
        kept = page.shapes.at(qsizetype(k)).get() == back_[k].first;
      if (!kept) {
        backPage_ = &page;
        back_.clear();
      }
      // Behind every other shape, and behind the smaller containers sent
      // back before it: a pool behind its lanes, whatever their order.
      const qint64 area = qint64(r.right - r.left) * qint64(r.bottom - r.top);
      // Passes the containers that are as large or larger. With areas 5000 and 800 in place, a new
      // one of 1200 goes between them; of two equal ones the earlier stays further back.
      std::size_t at = 0;
      while (at < back_.size() && back_[at].second >= area)
        ++at;
      // Moves the shape from where the drop put it to its place among the containers; back_ gets
      // the same insertion at the same position, so both stay in step.
      page.shapes.removeOne(shape);
      page.shapes.insert(qsizetype(at), shape);
      back_.insert(back_.begin() + qsizetype(at), {shape.get(), area});
    }
    IndexData1(shape, toBack);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Fits a shape to a pixel box: size, local pin at the centre, then the pin itself at the middle of
// the box on the page.
int kClassMSVisio::SetShapeBounds(const kVisioPixelRect &r, const kAutoRef<kVsdxShape> &shape)
{
  try {
    float x, y, w, h;
    if (!PixelRectToPage(r, x, y, w, h))
      return 0;
    kVsdxShape &s = *shape;
    // The size goes first, because the two local pin formulas below take their values from it.
    SetCellResult(s, 1, 1, 2, w);
    SetCellResult(s, 1, 1, 3, h);
    SetCellFormula(s, 1, 1, 4, QStringLiteral("=Width*0.5"));
    SetCellFormula(s, 1, 1, 5, QStringLiteral("=Height*0.5"));
    SetCellResult(s, 1, 1, 0, double(w) * 0.5 + double(x));
    SetCellResult(s, 1, 1, 1, double(h) * 0.5 + double(y));
    kAutoRef<kVsdxShape> list;
    // A pool also has a list shape inside it, which is made narrower than the pool by about 0.472
    // inch, equal to 12 mm.
    if (FindPoolLaneList(shape, list)) {
      SetCellResult(*list, 1, 1, 2, double(w) - 0.4724409448818898);
      SetCellResult(s, 1, 1, 0, double(w) * 0.5 + double(x));
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// For a pool or lane, finds the shape that holds its list. Like GetShapeMasterName it changes
// MasterObject, so the drop must be done with that by now.
bool kClassMSVisio::FindPoolLaneList(const kAutoRef<kVsdxShape> &shape, kAutoRef<kVsdxShape> &list)
{
  try {
    MasterObject = 0;
    if (shape->master > 0)
      MasterObject = DocumentObject->MasterById(shape->master);
    if (GetShapeKind(MasterObject) != QLatin1String("Pool / Lane"))
      return false;
    // The name of the list shape stands inside the formula of User row 7, between two fixed pieces
    // of text. A shape with fewer User rows throws here and ends as not found.
    const QString formula = CellsSRC(*shape, 242, 7, 0).formula;
    QString name;
    if (!TextBetween(formula, QStringLiteral("User.msvSDListDirection=1,0,IF("),
                     QStringLiteral("!User.msvSDListDirection=0,1,0)))"), name))
      return false;
    for (const auto &s : PageObject->shapes)
      if (s->nameU == name) {
        list = s;
        return true;
      }
    return false;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSVisio::TextBetween(const QString &text, const QString &start, const QString &end, QString &out)
{
  // Both positions count from 1, with 0 for not found. In "x(ab)y" with "x(" and ")y" a is 1 and b
  // is 5; a moves on to 3, and the two characters from there are "ab".
  qsizetype a = text.indexOf(start) + 1;  // 1-based, 0 when missing
  const qsizetype b = text.indexOf(end) + 1;
  if (a <= 0 || b <= 0)
    return false;
  a += start.size();
  if (b < a)
    return false;
  out = text.mid(a - 1, b - a).trimmed();
  return true;
}

QString kClassMSVisio::ColorToRgbFormula(int color)
{
  // Red sits in the lowest byte: 0xFF8040 becomes "=RGB(64,128,255)".
  const quint32 c = quint32(ColorResolve(color));
  return QStringLiteral("=RGB(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

int kClassMSVisio::SetFillFormula(const QString &formula, const kAutoRef<kVsdxShape> &shape)
{
  try {
    try {
      SetCellFormula(*shape, 1, 3, 0, formula);
    } catch (const kAutomationError &) {
    }
    // Our masters are single shapes: no sub-shapes to colour.
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// color is an index into the document's colour table, not an RGB value. Weight and colour are set
// apart from each other, so one failing does not keep the other from being set, though the result
// is then false.
bool kClassMSVisio::SetLineFormat(float weightPt, int color, const kAutoRef<kVsdxShape> &shape)
{
  bool ok = true;
  try {
    SetCellResult(*shape, 1, 2, 0, double(float(weightPt / 72.0f)));
  } catch (const kAutomationError &) {
    ok = false;
  }
  try {
    SetCellResult(*shape, 1, 2, 1, color);
  } catch (const kAutomationError &) {
    ok = false;
  }
  return ok;
}

// These codes decide several things together: the master, the place behind other shapes and the
// turned text band. A new lane type has to be added here or in IsVerticalSwimlane to get all of
// them.
bool kClassMSVisio::IsHorizontalSwimlane(int t)
{
  return t == 145 || t == 146 || t == 200 || (t >= 239 && t <= 242);
}

bool kClassMSVisio::IsVerticalSwimlane(int t)
{
  return t == 147 || t == 148 || t == 201 || (t >= 243 && t <= 246);
}

// Formats and writes the text of ShapeObject, so it must follow the drop it belongs to, before a
// connector or another shape takes that place.
int kClassMSVisio::SetShapeText(const QString &text, int objectType, bool flatten)
{
  try {
    kVsdxShape &s = *ShapeObject;
    const bool vertical = IsVerticalSwimlane(objectType);
    const int size = vertical ? 10 : 8;
    FontsObject = DocumentObject.Get();
    // SetCellResult wants the font's number counted from 1. If the document does not list Arial,
    // the font of the master stays.
    for (int i = 1; i <= FontsObject->faceNames.size(); ++i)
      if (FontsObject->faceNames.at(i - 1) == QLatin1String("Arial")) {
        SetCellResult(s, 3, 0, 0, i);
        break;
      }
    SetCellResult(s, 3, 0, 7, double(float(size / 72.0f)));
    if (vertical) {
      SetCellResult(s, 3, 0, 2, 1);
      SetCellResult(s, 1, 11, 4, 0);
    }
    SetCellResult(s, 3, 0, 1, 0);
    // With flatten, line breaks and runs of blanks become single blanks; without it the text is
    // written as it comes.
    s.text = flatten ? FlattenText(text) : text;
    s.hasText = true;
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Places the text block of ShapeObject, using its width and height, so the bounds must be set
// before. A shape that is no swimlane keeps the master's block unless outside is set.
void kClassMSVisio::SetShapeTextBlock(int objectType, bool outside)
{
  try {
    kVsdxShape &s = *ShapeObject;
    kVsdxCells &c = s.cells;
    const double w = c.Number(QStringLiteral("Width")), h = c.Number(QStringLiteral("Height"));
    // The header band can be no thicker than the lane itself, which matters for very small lanes.
    const double band = std::min(kVsdxLaneHeaderInches, std::min(w, h));
    const auto set = [&](const QString &name, double value, const QString &unit = QString()) {
      c.SetNumber(name, value, unit);
    };
    // The block is laid out unturned, as wide as the lane is high, and then turned about its
    // centre. A lane 10 wide and 2 high gets a block 2 wide, centred at half the band from the
    // left and 1 up.
    if (IsHorizontalSwimlane(objectType)) {
      // Turned a quarter to read upwards along the band at the left.
      set(QStringLiteral("TxtPinX"), band / 2);
      set(QStringLiteral("TxtPinY"), h / 2);
      set(QStringLiteral("TxtWidth"), h);
      set(QStringLiteral("TxtHeight"), band);
      set(QStringLiteral("TxtLocPinX"), h / 2);
      set(QStringLiteral("TxtLocPinY"), band / 2);
      set(QStringLiteral("TxtAngle"), M_PI / 2, QStringLiteral("DEG"));
    } else if (IsVerticalSwimlane(objectType)) {
      set(QStringLiteral("TxtPinX"), w / 2);
      set(QStringLiteral("TxtPinY"), h - band / 2);
      set(QStringLiteral("TxtWidth"), w);
      set(QStringLiteral("TxtHeight"), band);
      set(QStringLiteral("TxtLocPinX"), w / 2);
      set(QStringLiteral("TxtLocPinY"), band / 2);
      set(QStringLiteral("TxtAngle"), 0);
    } else if (outside) {
      // A block hanging below the symbol, its first line at the top.
      const double tw = std::max(w, 1.6), th = 0.45;
      set(QStringLiteral("TxtPinX"), w / 2);
      set(QStringLiteral("TxtPinY"), -0.04);
      set(QStringLiteral("TxtWidth"), tw);
      set(QStringLiteral("TxtHeight"), th);
      set(QStringLiteral("TxtLocPinX"), tw / 2);
      set(QStringLiteral("TxtLocPinY"), th);
      set(QStringLiteral("TxtAngle"), 0);
      c.Set(QStringLiteral("VerticalAlign"), QStringLiteral("0"));
    }
  } catch (const kAutomationError &) {
  }
}

// Makes a name fit on one line: ends trimmed, breaks and tabs turned into blanks, runs of blanks
// reduced to one.
QString kClassMSVisio::FlattenText(const QString &text)
{
  // Most names are one line already: no blanks at the ends, no controls, no
  // two spaces in a row.
  if (!text.isEmpty() && text.front().unicode() > 32 && text.back().unicode() > 32) {
    bool flat = true, space = false;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u < 32 || (u == ' ' && space)) {
        flat = false;
        break;
      }
      space = u == ' ';
    }
    if (flat)
      return text;
  }
  // Trim blanks and control characters at both ends.
  qsizetype a = 0, b = text.size();
  while (a < b && text.at(a).unicode() <= 32)
    ++a;
  while (b > a && text.at(b - 1).unicode() <= 32)
    --b;
  QString t = text.mid(a, b - a);
  // The two-character breaks go first, so that each of them becomes one blank rather than two.
  t.replace(QLatin1String("\r\n"), QLatin1String(" "));
  t.replace(QLatin1String("\n\r"), QLatin1String(" "));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  t.replace(QChar(0x0B), QLatin1Char(' '));
  // Replaces long runs before short ones, down to pairs. Twenty blanks become 4 in the round of
  // nine (1 + 1 + 2) and a single one in the round of four.
  for (int n = 9; n >= 2; --n)
    t.replace(QString(n, QLatin1Char(' ')), QStringLiteral(" "));
  return t;
}

void kClassMSVisio::GetDockGluePoint(int dock, float &x, float &y)
{
  // Fractions of the width and height, measured from the lower left corner and indexed by dock: 2
  // is the centre, 4 the middle of the top edge, 7 the middle of the bottom edge. The first two
  // rows are there to keep the index equal to the dock number.
  static const float table[15][2] = {{0, 0},    {0, 0},     {0.5f, 0.5f}, {0.25f, 1}, {0.5f, 1},
                                     {0.75f, 1}, {0.25f, 0}, {0.5f, 0},    {0.75f, 0}, {0, 0.75f},
                                     {0, 0.5f},  {0, 0.25f}, {1, 0.75f},   {1, 0.5f},  {1, 0.25f}};
  // A dock outside 2 to 14 glues to the lower left corner.
  if (dock >= 2 && dock <= 14) {
    x = table[dock][0];
    y = table[dock][1];
  } else {
    x = 0;
    y = 0;
  }
}

std::shared_ptr<kVsdxShape> kClassMSVisio::FindShapeByData1(const QString &id)
{
  try {
    const kVsdxPage &page = *PageObject;
    // The index belongs to one page and is rebuilt when the current page changes. Of several
    // shapes with one id the first in page order is kept; shapes dropped later are added by
    // IndexData1.
    if (data1Page_ != &page) {
      data1Index_.clear();
      for (const auto &s : page.shapes)
        if (!s->data1.isEmpty() && !data1Index_.contains(s->data1))
          data1Index_.insert(s->data1, s);
      data1Page_ = &page;
    }
    // Tested after the rebuild, because IndexData1 calls with an empty id just to bring the index
    // up to date.
    if (id.isEmpty())
      return nullptr;
    return data1Index_.value(id);
  } catch (const kAutomationError &) {
    return nullptr;
  }
}

// Both ends are looked up on the current page by occurrence id; if either is missing, nothing is
// drawn and 0 is returned. The shapes must therefore be dropped before their connectors.
int kClassMSVisio::ConnectShapes(int connectorType, const QString &originId, const QString &destinyId,
                                 int originDock, int destinyDock, const QString &name)
{
  try {
    const auto a = FindShapeByData1(originId);
    const auto b = FindShapeByData1(destinyId);
    if (a && b)
      return DrawConnector(connectorType, originDock, a, b, destinyDock, name);
    return 0;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Ties one end of connector c to a point of the target, given as fractions of its box. It finds or
// adds the connection point, writes the end's position with a formula pointing at it, and records
// the link in the page's connects.
void kClassMSVisio::GlueEnd(kVsdxShape &c, bool begin, kVsdxShape &target, float fx, float fy)
{
  double l, b, r, t;
  ShapeBox(target, l, b, r, t);
  const double w = r - l, h = t - b;
  // The target gains a connection point at the glue position.
  kVsdxSection &conn = target.AddSection(QStringLiteral("Connection"));
  const FractionTexts fxTexts = Fraction(fx), fyTexts = Fraction(fy);
  const QString &fxText = fxTexts.fraction, &fyText = fyTexts.fraction;
  int row = -1;
  // Looks for a point already at these fractions, so connectors meeting at one dock share it
  // instead of adding a row each. The formulas must be "Width*" and "Height*", 6 and 7 characters,
  // followed by the same fraction texts.
  for (int i = 0; i < conn.rows.size(); ++i) {
    const kVsdxCells &cells = std::as_const(conn.rows).at(i).cells;
    const kVsdxCell *x = cells.Find(QStringLiteral("X"));
    const kVsdxCell *y = cells.Find(QStringLiteral("Y"));
    // The factors first: the texts are compared only where they agree.
    if (x && y && x->sized == 1 && y->sized == 2 && x->factor == double(fx) && y->factor == double(fy) &&
        x->formula.size() == 6 + fxText.size() && QStringView(x->formula).mid(6) == fxText &&
        y->formula.size() == 7 + fyText.size() && QStringView(y->formula).mid(7) == fyText)
      row = i;
  }
  if (row < 0) {
    kVsdxRow cr;
    cr.cells.Reserve(2);
    // Sized by their formulas: the values stay numbers.
    kVsdxCell &x = cr.cells.Get(QStringLiteral("X"));
    // The point's own cells are measured from the target's corner: half of a width of 4 gives 2.
    x.SetNumber(fx * w);
    x.SetSizedFormula(fxTexts.width, 1, double(fx));
    kVsdxCell &y = cr.cells.Get(QStringLiteral("Y"));
    y.SetNumber(fy * h);
    y.SetSizedFormula(fyTexts.height, 2, double(fy));
    conn.rows.append(std::move(cr));
    row = int(conn.rows.size()) - 1;
  }
  // Rows count from 1 in cell names but from 0 in toPart: the first row is "Connections.X1" with
  // toPart 100.
  const QString k = QString::number(row + 1), sheet = QString::number(target.id);
  const QString glued = QStringLiteral("PAR(PNT(Sheet.") + sheet + QStringLiteral("!Connections.X") + k +
                        QStringLiteral(",Sheet.") + sheet + QStringLiteral("!Connections.Y") + k + QStringLiteral("))");
  kVsdxCell &xCell = c.cells.Get(begin ? QStringLiteral("BeginX") : QStringLiteral("EndX"));
  // The connector's end is in page coordinates: with the target's left edge at 2 and width 4, a
  // fraction of 0.5 gives 4. X and Y carry the same formula, which names the whole point.
  xCell.SetNumber(l + fx * w);
  xCell.SetFormula(glued);
  xCell.unit.clear();
  kVsdxCell &yCell = c.cells.Get(begin ? QStringLiteral("BeginY") : QStringLiteral("EndY"));
  yCell.SetNumber(b + fy * h);
  yCell.SetFormula(glued);
  yCell.unit.clear();
  // One record per end, though both X and Y are glued; the X cells stand for the end on either
  // side.
  kVsdxConnect glue;
  glue.fromSheet = c.id;
  glue.fromCell = begin ? QStringLiteral("BeginX") : QStringLiteral("EndX");
  glue.fromPart = begin ? 9 : 12;
  glue.toSheet = target.id;
  glue.toCell = ConnectionCell(row + 1);
  glue.toPart = 100 + row;
  PageObject->connects.append(glue);
}

// Draws a connector between two shapes already on the page and leaves it in ShapeObject. Both ends
// are glued first, and the line's own position, length and angle are then worked out from them.
int kClassMSVisio::DrawConnector(int connectorType, int beginDock, const std::shared_ptr<kVsdxShape> &begin,
                                 const std::shared_ptr<kVsdxShape> &end, int endDock, const QString &name)
{
  if (!SelectMaster(QStringLiteral("Dynamic connector"))) {
    ShowPlainMessage(VisioCouldNot(QStringLiteral("encontrar master \r\n \r\n ")) + QStringLiteral("Dynamic connector"));
    return 0;
  }
  try {
    // The position is a placeholder well off the page; the pin and both ends are overwritten
    // below.
    auto c = DropOnPage(MasterObject.Get(), -100, -100, false);
    ShapeObject = c;
    // Default connector names are not written on the line; only a name of its own is shown.
    if (!name.isEmpty() && !NotationIsDefaultConnectorName(name)) {
      c->text = name;
      c->hasText = true;
    }
    float bx, by, ex, ey;
    GetDockGluePoint(beginDock, bx, by);
    GetDockGluePoint(endDock, ex, ey);
    GlueEnd(*c, true, *begin, bx, by);
    GlueEnd(*c, false, *end, ex, ey);
    // The connector's own geometry follows its ends, so readers that
    // ignore glue still draw it.
    kVsdxCells &k = c->cells;
    const double x1 = k.Number(QStringLiteral("BeginX")), y1 = k.Number(QStringLiteral("BeginY"));
    const double x2 = k.Number(QStringLiteral("EndX")), y2 = k.Number(QStringLiteral("EndY"));
    // From (1,1) to (4,5) the length is 5 and the pin (2.5,3). The shape is a flat line of that
    // length with no height, turned by the angle between its ends.
    const double length = std::hypot(x2 - x1, y2 - y1);
    k.SetNumber(QStringLiteral("PinX"), (x1 + x2) / 2);
    k.SetNumber(QStringLiteral("PinY"), (y1 + y2) / 2);
    k.SetNumber(QStringLiteral("Width"), length);
    k.SetNumber(QStringLiteral("Height"), 0);
    // The pins at the centre: sized by their formulas (the master's, kept).
    for (const auto &[name, formula] : {std::pair{QStringLiteral("LocPinX"), QStringLiteral("Width*0.5")},
                                        std::pair{QStringLiteral("LocPinY"), QStringLiteral("Height*0.5")}}) {
      kVsdxCell &pin = k.Get(name);
      pin.SetNumber(name == QLatin1String("LocPinX") ? length / 2 : 0);
      // A formula that came with the master and is the same already is left as it is.
      if (pin.formula != formula)
        pin.SetFormula(formula);
      pin.unit.clear();
    }
    k.SetNumber(QStringLiteral("Angle"), std::atan2(y2 - y1, x2 - x1), QStringLiteral("RAD"));
    // A line of 0.75 pt, given in inches.
    SetCellResult(*c, 1, 2, 0, 0.75 / 72);
    // Without a methodology, that is before LoadMasterMap, connectors get no arrow at their end.
    if (methodology_ && methodology_->GetConnectorTypeArrowDestiny(std::uint8_t(connectorType))) {
      SetCellResult(*c, 1, 2, 6, 4);
      SetCellResult(*c, 1, 2, 4, 3);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// ---- object shapes and BPMN -------------------------------------------------

bool kClassMSVisio::GetBpmnMasterName(int t, QString &name)
{
  // The name serves twice: as the master to drop and as the group SetBpmnProperties works by. A
  // type in none of the ranges, such as 157, returns false and leaves name untouched.
  if ((t >= 130 && t <= 135) || (t >= 190 && t <= 197))
    name = QStringLiteral("Task");
  else if (t >= 150 && t <= 156)
    name = QStringLiteral("Gateway");
  else if ((t >= 160 && t <= 168) || (t >= 205 && t <= 207))
    name = QStringLiteral("Start Event");
  else if ((t >= 170 && t <= 179) || (t >= 208 && t <= 210) || (t >= 214 && t <= 216))
    name = QStringLiteral("Intermediate Event");
  else if ((t >= 180 && t <= 189) || (t >= 211 && t <= 213))
    name = QStringLiteral("End Event");
  else
    return false;
  return true;
}

// Chooses the master for an object, drops it, fills it and then either sets the BPMN properties or
// gives it a plain line. color is resolved into an RGB formula, and subtype matters only for
// tasks.
int kClassMSVisio::DropObjectShape(const QString &occurrenceId, int objectType, int subtype, QString masterName,
                                   const kVisioPixelRect &r, int color)
{
  try {
    QString bpmnName;
    bool bpmn = GetBpmnMasterName(objectType, bpmnName);
    // The BPMN symbol wins over the caller's master name, but only if an open document has it.
    if (bpmn && MasterExists(bpmnName))
      masterName = bpmnName;
    ReportError(QStringLiteral("MasterName = ") + masterName, 0, 1);
    if (masterName == QLatin1String("Rounded rectangle") || masterName == QLatin1String("Rounded process"))
      masterName = QStringLiteral("Rectangle");
    // A master not found is reported and replaced by a rectangle. bpmn is cleared then, as a
    // rectangle has none of the property rows the BPMN code writes to.
    if (!SelectMaster(masterName)) {
      ShowPlainMessage(QStringLiteral("Master not found: ") + masterName);
      if (!SelectMaster(QStringLiteral("Rectangle"))) {
        ShowPlainMessage(VisioCouldNot(QStringLiteral("encontrar master \r\n \r\n ")) + masterName);
        return 0;
      }
      masterName = QStringLiteral("Rectangle");
      bpmn = false;
    }
    // Containers lie behind the shapes they hold: pools, lanes, expanded
    // sub-processes and groups.
    const bool toBack = IsHorizontalSwimlane(objectType) || IsVerticalSwimlane(objectType) || objectType == 142 ||
                        masterName == QLatin1String("Expanded Sub-Process");
    // On success ShapeObject is the new shape, which the calls below rely on.
    if (!DropMasterInRect(occurrenceId, masterName, toBack, r))
      return 0;
    // Shapes of a model mostly share a few colours: the formula of the last.
    if (fillFormula_.isNull() || color != fillColor_) {
      fillColor_ = color;
      fillFormula_ = ColorToRgbFormula(color);
    }
    SetFillFormula(fillFormula_, ShapeObject);
    if (bpmn)
      SetBpmnProperties(objectType, subtype);
    else
      SetLineFormat(1, 0, ShapeObject);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Sets the property rows that make a general BPMN master show one particular task, gateway or
// event. ShapeObject must be the shape just dropped.
int kClassMSVisio::SetBpmnProperties(int objectType, int subtype)
{
  try {
    QString kind;
    if (!GetShapeMasterName(ShapeObject, kind)) {
      ReportError(QStringLiteral("Master for the shape not found"), 0, 1);
      return 0;
    }
    QString group;
    if (!GetBpmnMasterName(objectType, group))
      return 0;
    // The row numbers below hold for one master each, so a shape made from another master is
    // refused before anything is written.
    if (kind != group) {
      ReportError(QStringLiteral("The Visio Stencil MUST BE ") + group, 0, 1);
      return 0;
    }
    if (group == QLatin1String("Task")) {
      SetPropIndexFormula(6, GetBpmnTaskTypeIndex(objectType), 1, ShapeObject);
      SetBpmnLoopSubtype(subtype, ShapeObject);
    } else if (group == QLatin1String("Gateway")) {
      SetPropIndexFormula(5, GetBpmnGatewayTypeIndex(objectType), 1, ShapeObject);
      // These two gateway types get a flag in row 7 besides their index in row 5.
      if (objectType == 153 || objectType == 154)
        SetPropBoolean(7, true, ShapeObject);
    } else if (group == QLatin1String("Start Event")) {
      // The first number picks the event type and the second its trigger. Start events pass 0,
      // intermediate ones 2 and end events 5.
      SetBpmnEventFormulas(0, GetBpmnStartEventIndex(objectType), ShapeObject);
    } else if (group == QLatin1String("Intermediate Event")) {
      SetBpmnEventFormulas(2, GetBpmnIntermediateEventIndex(objectType), ShapeObject);
    } else {
      SetBpmnEventFormulas(5, GetBpmnEndEventIndex(objectType), ShapeObject);
    }
    return 1;
  } catch (const kAutomationError &) {
    ReportError(QStringLiteral("Error during execution"), 0, 1);
    return 0;
  }
}

// Changes just the index inside the formula the master already has in this row, so the name of its
// list stays. A row without an INDEX call is left alone and gives 0.
int kClassMSVisio::SetPropIndexFormula(int row, int index, int count, const kAutoRef<kVsdxShape> &shape)
{
  try {
    const QString formula = CellsSRC(*shape, 243, row, 0).formula;
    QString out;
    if (!ReplaceIndexArguments(formula, index, count, out))
      return 0;
    SetCellFormula(*shape, 243, row, 0, out);
    return 1;
  } catch (const kAutomationError &) {
    ReportError(QStringLiteral("Error on try to set Custom property formula"), 0, 1);
    return 0;
  }
}

// Puts index in place of the first argument of the first count INDEX calls:
// "INDEX(0,Prop.X.Format)" with index 3 becomes "INDEX(3,Prop.X.Format)". With fewer calls than
// count it returns false, and out then holds only part of the text.
bool kClassMSVisio::ReplaceIndexArguments(const QString &formula, int index, int count, QString &out)
{
  out.clear();
  qsizetype at = 0;
  for (int i = 0; i < count; ++i) {
    const qsizetype p = formula.indexOf(QLatin1String("INDEX("), at);
    if (p < 0)
      return false;
    out += formula.mid(at, p + 6 - at);
    // What stood between the parenthesis and this comma is dropped; copying goes on after the
    // comma.
    const qsizetype comma = formula.indexOf(QLatin1Char(','), p + 6);
    if (comma < 0)
      return false;
    out += QString::number(index) + QLatin1Char(',');
    at = comma + 1;
  }
  out += formula.mid(at);
  return true;
}

int kClassMSVisio::SetPropBoolean(int row, bool value, const kAutoRef<kVsdxShape> &shape)
{
  try {
    // EvaluateFormula turns these words into the value 1 or 0 with the unit BOOL.
    SetCellFormula(*shape, 243, row, 0, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Row 4 gets the event type and row 5 the trigger. With trigger 3, row 5 becomes item 3 of the
// detail list if the trigger list allows it, and otherwise the first item of the trigger list.
void kClassMSVisio::SetBpmnEventFormulas(int kind, int trigger, const kAutoRef<kVsdxShape> &shape)
{
  try {
    const QString k = QString::number(kind), t = QString::number(trigger);
    SetCellFormula(*shape, 243, 4, 0, QStringLiteral("INDEX(") + k + QStringLiteral(",Prop.BpmnEventType.Format)"));
    // The wording must stay in step with EvaluateFormula, which knows this form by its exact start
    // and the places of its parts. Written differently, the cell would keep its old value.
    SetCellFormula(*shape, 243, 5, 0,
                   QStringLiteral("IF(LOOKUP(INDEX(") + t +
                       QStringLiteral(",Prop.BpmnEventDetailType.Format),Prop.BpmnTriggerOrResult.Format)>-1,INDEX(") +
                       t +
                       QStringLiteral(
                           ",Prop.BpmnEventDetailType.Format),INDEX(0,Prop.BpmnTriggerOrResult.Format))"));
  } catch (const kAutomationError &) {
    ReportError(QStringLiteral("Error on try to set Custom property formula for event"), 0, 1);
  }
}

// Subtypes 0 to 3 are positions in the list of row 5. Subtypes 4 and 5 are flags of their own in
// rows 12 and 14, so the list is put back to 0 for them. Any other subtype changes nothing and
// returns 0.
int kClassMSVisio::SetBpmnLoopSubtype(int subtype, const kAutoRef<kVsdxShape> &shape)
{
  try {
    if (subtype >= 0 && subtype <= 3)
      return SetPropIndexFormula(5, subtype, 1, shape);
    if (subtype == 4) {
      SetPropIndexFormula(5, 0, 1, shape);
      SetPropBoolean(12, true, shape);
      return 1;
    }
    if (subtype == 5) {
      SetPropIndexFormula(5, 0, 1, shape);
      SetPropBoolean(14, true, shape);
      return 1;
    }
    ReportError(QStringLiteral("Subtype not found"), 0, 1);
    return 0;
  } catch (const kAutomationError &) {
    ReportError(QStringLiteral("Error on try to set Subtype"), 0, 1);
    return 0;
  }
}

// Gives the position in the master's task list, not a code of its own, so the numbers depend on
// the order of that list. Types not named here, such as 130, use the first entry.
int kClassMSVisio::GetBpmnTaskTypeIndex(int t)
{
  switch (t) {
    case 191: return 1;
    case 192: return 3;
    case 193: return 2;
    case 194: return 4;
    case 195: return 7;
    case 196: return 9;
    case 197: return 5;
    default: return 0;
  }
}

// Positions in the gateway list of row 5. Types 153 and 154 fall to 0 here and are told apart from
// the others by the flag in row 7.
int kClassMSVisio::GetBpmnGatewayTypeIndex(int t)
{
  switch (t) {
    case 151: return 3;
    case 152: return 2;
    case 155: return 1;
    case 156: return 5;
    default: return 0;
  }
}

// Positions in the detail list of the event masters. The start, intermediate and end tables use
// one numbering: 205, 208 and 211 all give 8.
int kClassMSVisio::GetBpmnStartEventIndex(int t)
{
  switch (t) {
    case 161: return 1;
    case 162: return 2;
    case 163: return 3;
    case 165: return 5;
    case 166: return 6;
    case 168: return 10;
    case 205: return 8;
    case 206: return 12;
    case 207: return 11;
    default: return 0;
  }
}

// Some types share a position and so look alike in the drawing: 171 and 214 both give 1, and 178
// and 179 both give 10.
int kClassMSVisio::GetBpmnIntermediateEventIndex(int t)
{
  switch (t) {
    case 171: case 214: return 1;
    case 172: return 2;
    case 173: return 3;
    case 174: return 4;
    case 175: return 5;
    case 176: return 6;
    case 177: case 216: return 7;
    case 178: case 179: return 10;
    case 208: case 215: return 8;
    case 209: return 12;
    case 210: return 11;
    default: return 0;
  }
}

// Same numbering as the other two event tables; position 9, for type 189, appears only here. An
// unlisted type such as 180 gives 0.
int kClassMSVisio::GetBpmnEndEventIndex(int t)
{
  switch (t) {
    case 181: return 1;
    case 182: return 2;
    case 183: return 3;
    case 184: return 4;
    case 185: return 5;
    case 186: return 6;
    case 187: return 7;
    case 188: return 10;
    case 189: return 9;
    case 211: return 8;
    case 212: return 12;
    case 213: return 11;
    default: return 0;
  }
}
