/*
 * Builds a Word document in memory behind methods modelled on Word's automation, then has the
 * model write it as .docx. The usual order is StartApplication, NewDocument and a page setup,
 * because picture placement and table widths are computed from the page fields that the setup
 * fills. Writing methods leave ParagraphObject and RangeObject on what they just wrote, and fonts,
 * alignment, numbering, bookmarks and table conversion work on those references, so call order
 * matters. Failures travel as kAutomationError to the nearest catch, which answers false or 0,
 * shows a message or carries on.
 */
#include "kclassmsword.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

#include "linkopener.h"
#include "messageseam.h"
#include "programlocale.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace {

// The one probe shared by the whole process, created on first use. It is returned by reference so
// that ScopedWordStartProbe can replace it and StartApplication and Member see the replacement at
// once.
kWordStartProbe &CurrentWordProbe()
{
  static kWordStartProbe probe;
  return probe;
}

const QString kWordTitle = QStringLiteral(" CRIAR DOCUMENTAÇÃO MS-WORD \r\n \r\n ");

// 0x00BBGGRR as the model's 0xRRGGBB.
int Rgb(int color)
{
  // Swaps the low and the third byte and keeps the middle one: 0x5D3617 becomes 0x17365D. The
  // masks drop anything above 24 bits, so the result is never negative.
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Packs red into the lowest byte, the order Rgb expects to undo. (23, 54, 93) gives 0x5D3617. Each
// part is cut to eight bits, so 256 would wrap to 0 instead of spilling into the next colour.
int ColorFromRgb3(int r, int g, int b)
{
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Turns the model's -2 answer into an exception, so that an index without a colour stops the
// operation before anything is formatted. Other values pass through unchanged, negative ones
// included.
int IndexRgb(int index)
{
  const int rgb = WordColorIndexRgb(index);
  if (rgb == -2)
    throw kAutomationError("colour index");
  return rgb;
}

// Bounds-checked list access for the table writers. QStringList::at requires a valid index, so a
// list that is too short is turned into kAutomationError here and ends as a 0 result in the
// caller.
const QString &Entry(const QStringList &list, qsizetype i)
{
  if (i < 0 || i >= list.size())
    throw kAutomationError("list index");
  return list.at(i);
}

// Accepts decimal text that is a number as a whole; an empty string or "30%" throws. The table
// writers use it for column percentages, so a bad width fails the table instead of counting as
// zero.
int StrToInt(const QString &text)
{
  bool ok = false;
  const int v = text.toInt(&ok, 10);
  if (!ok)
    throw kAutomationError("not an integer");
  return v;
}

// Called before a format is applied, so a style number for which the model has no id leaves the
// paragraphs untouched.
void CheckStyle(int style)
{
  if (WordStyleId(style).isEmpty())
    throw kAutomationError("style");
}

// Only web and mail addresses become active links (file:, UNC paths and
// script addresses stay plain text); the target is written percent-encoded.
// Empty when the address gets no link.
QString LinkTarget(const QString &address)
{
  // Surrounding blanks are trimmed first, and an address without a scheme falls through to the
  // no-link case below because its scheme is empty.
  const QUrl url(address.trimmed(), QUrl::TolerantMode);
  if (!url.isValid())
    return QString();
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    // A web address needs a host; a bare scheme parses as a URL but leads nowhere.
    if (url.host().isEmpty())
      return QString();
  } else if (scheme != QLatin1String("mailto") || url.path().isEmpty()) {
    // Reached for a scheme that is neither http nor https: only mailto with something after the
    // colon survives.
    return QString();
  }
  // The encoded form is plain ASCII, so reading it as Latin-1 loses nothing.
  return QString::fromLatin1(url.toEncoded());
}

// The anchor's paragraphs show the address (when they hold no text) and
// link to it.
void LinkParagraphs(const std::vector<std::shared_ptr<kWordParagraph>> &paragraphs, const QString &address,
                    const QString &shown)
{
  // A null "shown" means keep the existing text if there is any, as AddHyperlink asks; a non-null
  // one replaces the content, as WriteCellHyperlinks asks. An address that LinkTarget refuses is
  // still written, only with an empty link.
  if (paragraphs.empty())
    throw kAutomationError("empty anchor");
  const QString link = LinkTarget(address);
  bool hasText = false;
  for (const auto &p : paragraphs)
    for (const kWordInline &i : p->items)
      hasText = hasText || i.kind == kWordInline::Text;
  // Replacing empties all the anchor's paragraphs but writes into the first alone, so the others
  // remain as blank paragraphs. Only items of kind Text count as text here.
  if (!shown.isNull() || !hasText) {
    for (const auto &p : paragraphs)
      p->items.clear();
    AppendWordText(paragraphs.front()->items, shown.isNull() ? address : shown, link);
    return;
  }
  // The text stays as it is and only its target changes; pictures in the same paragraphs are
  // passed over.
  for (const auto &p : paragraphs)
    for (kWordInline &i : p->items)
      if (i.kind != kWordInline::Picture)
        i.link = link;
}

}  // namespace

// The old probe is copied in the initialiser, before the body overwrites it; the destructor needs
// that copy. Nested scopes work as long as they end in reverse order, which automatic variables
// guarantee.
ScopedWordStartProbe::ScopedWordStartProbe(const kWordStartProbe &probe) : previous_(CurrentWordProbe())
{
  CurrentWordProbe() = probe;
}

ScopedWordStartProbe::~ScopedWordStartProbe()
{
  CurrentWordProbe() = previous_;
}

// Closed documents stay in the list with their open flag false, so the size of the list is not the
// number of open documents. QuitApplication relies on this count.
int kWordApplication::OpenCount() const
{
  int n = 0;
  for (const auto &d : documents)
    n += d->open ? 1 : 0;
  return n;
}

kClassMSWord::kClassMSWord()
{
  // Only a unique name is made up here; no file is created. InsertModelPicture and
  // AppendModelPicture expect the picture to have been stored under this name before they are
  // called.
  PictureFileName = QDir::tempPath() + QLatin1Char('/') + GuidCreateText() + QStringLiteral(".JPG");
}

kClassMSWord::~kClassMSWord() = default;

// Test hook that stands where Word would be asked for a member: it throws if the current probe
// lists that name and otherwise does nothing. Its place among the statements matters, because what
// precedes it has already taken effect when it throws.
void kClassMSWord::Member(const char *name) const
{
  const QStringList &failing = CurrentWordProbe().failingMembers;
  if (!failing.isEmpty() && failing.contains(QLatin1String(name)))
    throw kAutomationError(name);
}

// Runs the model's open check on each access. SaveDocumentAs and CloseDocument clear the open flag
// but leave DocumentObject pointing at the document, so methods should reach it through here and
// not through the reference directly.
kWordDocument &kClassMSWord::Doc() const
{
  kWordDocument &d = *DocumentObject;
  d.CheckOpen();
  return d;
}

// Drops what belonged to the previous document: page measures, contents bookmark, table counters,
// link texts and the references into its paragraphs. The application and document list references
// stay. Page fields become 0, so a page setup must follow before pictures are placed or tables
// measured.
void kClassMSWord::ResetDocumentState()
{
  PageWidth = PageHeight = LeftMargin = RightMargin = TopMargin = BottomMargin = 0;
  Orientation = 0;
  TocBookmarkSet = false;
  TableColumnCount = TableFirstBodyRow = 0;
  HyperlinkCount = 0;
  for (QString &t : HyperlinkTexts)
    t.clear();
  // A fresh name keeps a picture left over from the previous document from being taken for one of
  // the new document.
  PictureFileName = QDir::tempPath() + QLatin1Char('/') + GuidCreateText() + QStringLiteral(".JPG");
  ParagraphsObject = 0;
  ShapesObject = 0;
  ParagraphObject = 0;
  PictureObject = 0;
  FormatObject = 0;
  RangeObject = 0;
  FontObject = 0;
  ContentObject = 0;
}

// ---- Application, window and documents ----------------------------------

bool kClassMSWord::StartApplication(bool maximized)
{
  // Creates the application object, then fills in version, window class and window state, with a
  // Member call before each step that a test may make fail. An error in the outer block shows the
  // message and returns false.
  try {
    if (!CurrentWordProbe().starts)
      throw kAutomationError("Word.Application");
    app_ = std::make_shared<kWordApplication>();
    AppObject = app_;
    QString version;
    // The version has its own try so that an unreadable one does not stop the start: it falls back
    // to "16.0", and the window class is derived from that.
    try {
      Member("Version");
      version = CurrentWordProbe().version;
      if (version.isEmpty())
        throw kAutomationError("Version");
    } catch (const kAutomationError &) {
      version = QStringLiteral("16.0");
    }
    AppObject->version = version;
    WindowClassName = GetWindowClassName(version);
    Member("Visible");
    AppObject->visible = true;
    Member("Activate");
    Member("WindowState");
    // State 1 is maximised, as in MaximizeWindow. PowerPoint's application object counts
    // differently, with 3 for maximised, so these numbers must not be shared between the two
    // classes.
    AppObject->windowState = maximized ? 1 : 2;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Sistema não pôde \r\n \r\n abrir aplicativo Word \r\n \r\n "
                                             "Favor verificar se Word está instalado "));
    return false;
  }
}

QString kClassMSWord::GetWindowClassName(const QString &version)
{
  // The comparison is with the exact text "12.0"; "12" or another version gives "OpusApp".
  return version == QLatin1String("12.0") ? QStringLiteral("NetUIHWND") : QStringLiteral("OpusApp");
}

// Works only after OpenDocument, the one place that sets shown_; NewDocument clears it again, so a
// document being built cannot be brought to front. The path is made absolute, so a relative file
// name resolves against the current directory at this moment.
bool kClassMSWord::BringToFront(std::function<void()> failedLater)
{
  // The window that shows a finished document is the desktop's own.
  if (!shown_ || WindowClassName.isEmpty())
    return false;
  return OpenLinkThroughDesktop(QUrl::fromLocalFile(QFileInfo(shown_->shownFile).absoluteFilePath()),
                                std::move(failedLater));
}

bool kClassMSWord::SetWindowBounds(int left, int top, int width, int height)
{
  try {
    kWordApplication &a = *AppObject;
    // Sizes below 100 pixels are raised to 100 before the conversion to points; left and top are
    // taken as given, negative values included.
    width = std::max(width, 100);
    height = std::max(height, 100);
    Member("WindowState");
    // The window is put back to the normal state before it gets its bounds, since a maximised or
    // minimised Word window does not take a position and size of its own.
    if (a.windowState != 0)
      a.windowState = 0;
    Member("Left");
    a.left = PixelsToPoints(left);
    a.top = PixelsToPoints(top);
    a.width = PixelsToPoints(width);
    a.height = PixelsToPoints(height);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::MaximizeWindow()
{
  try {
    Member("WindowState");
    AppObject->windowState = 1;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Adds a document to the application's list and makes it the current one. Both Member calls come
// before the state is reset, so when the start of a document fails the previous one and its page
// fields remain usable. The earlier document is not closed and still counts in QuitApplication.
bool kClassMSWord::NewDocument()
{
  try {
    Member("Documents");
    DocumentsObject = AppObject.Get();
    Member("Documents.Add");
    auto doc = std::make_shared<kWordDocument>();
    DocumentsObject->documents.push_back(doc);
    // One object serves many documents: what belongs to a document starts afresh.
    ResetDocumentState();
    DocumentObject = doc;
    shown_.reset();
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n criar novo documento "));
    return false;
  }
}

// Makes a file current for BringToFront. A path that is no existing file returns false without a
// message; a message appears only when the automation step fails. Unlike NewDocument this does not
// reset the page fields and references.
bool kClassMSWord::OpenDocument(const QString &file)
{
  if (!QFileInfo(file).isFile())
    return false;
  try {
    Member("Documents");
    DocumentsObject = AppObject.Get();
    Member("Documents.Open");
    // The model reads no .docx: the file is current for showing only.
    auto doc = std::make_shared<kWordDocument>();
    doc->shownFile = file;
    DocumentsObject->documents.push_back(doc);
    DocumentObject = doc;
    shown_ = doc;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n abrir o documento \r\n \r\n ") + file);
    return false;
  }
}

// Writes the current document and closes it on success. On failure saveError_ holds the reason:
// the extension text, what SaveDocx reported, or the general text from the catch. It is emptied
// first so that an old reason cannot survive a good save.
bool kClassMSWord::SaveDocumentAs(const QString &file)
{
  saveError_.clear();
  try {
    kWordDocument &d = Doc();
    Member("SaveAs");
    // A document made by OpenDocument holds no content, only the name of a file to show; saving it
    // would write an empty document, so it is refused.
    if (!d.shownFile.isEmpty())
      throw kAutomationError("SaveAs");
    // Only Office Open XML documents are written.
    if (!file.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)) {
      saveError_ = QStringLiteral("Somente documentos .docx são gravados.");
      return false;
    }
    // A failed write returns before the close, so the document stays open and can be saved again
    // under another name.
    if (!d.SaveDocx(file, saveError_))
      return false;
    Member("Close");
    d.open = false;
    return true;
  } catch (const kAutomationError &) {
    if (saveError_.isEmpty())
      saveError_ = QStringLiteral("O documento não está aberto para gravação.");
    return false;
  }
}

bool kClassMSWord::StreamDocumentBody()
{
  try {
    return Doc().StreamBody();
  } catch (const kAutomationError &) {
    return false;
  }
}

// Closes without saving: the open flag is cleared and the content is not written. The document
// stays in the list and in DocumentObject, where Doc checks the flag.
bool kClassMSWord::CloseDocument()
{
  try {
    kWordDocument &d = Doc();
    Member("Close");
    d.open = false;
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n fechar o documento \r\n \r\n "));
    return false;
  }
}

// Quits only when no document is open. With one still open it keeps the references and still
// returns true, so true means that no error occurred, not that the application is gone.
bool kClassMSWord::QuitApplication()
{
  try {
    Member("Documents.Count");
    const int count = DocumentsObject->OpenCount();
    if (count <= 0) {
      Member("Quit");
      DocumentsObject = 0;
      ParagraphsObject = 0;
      ShapesObject = 0;
      AppObject = 0;
      DocumentObject = 0;
      ParagraphObject = 0;
      PictureObject = 0;
      FormatObject = 0;
      RangeObject = 0;
      FontObject = 0;
      ContentObject = 0;
    }
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Sistema não pôde \r\n \r\n fechar aplicativo Word "));
    return false;
  }
}

// One centimetre is 72 times 0.3937, or about 28.35 points. The product is computed in long double
// and rounded once to float, so 1.5 cm gives about 42.52. Callers that cast to float again change
// nothing by it.
double kClassMSWord::CentimetersToPoints(float cm)
{
  return double(float((long double)(cm) * 72.0L * 0.3937007874015748L));
}

// Cuts off the fraction instead of rounding: 1.1 cm is 31.18 points and gives 31, and 0.5 cm gives
// 14.
qint32 kClassMSWord::CentimetersToWholePoints(double cm)
{
  return qint32((long double)(cm) * 28.346456692913208L);
}

int kClassMSWord::SetViewZoom(int percent)
{
  try {
    kWordDocument &d = Doc();
    Member("ActiveWindow");
    d.zoom = percent;
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// ---- Ranges ---------------------------------------------------------------

std::shared_ptr<kWordRange> kClassMSWord::ParagraphRange(const std::shared_ptr<kWordParagraph> &p,
                                                          bool withMark) const
{
  // Builds a new range object on each call, so a range that an insertion has extended is not
  // affected by later ones. The story is the document body, hence this is not for paragraphs in
  // headers or cells. Formatting calls ask for the mark, typing calls do not.
  if (!p)
    throw kAutomationError("no paragraph");
  auto r = std::make_shared<kWordRange>();
  r->kind = kWordRange::Paragraphs;
  r->story = Doc().body;
  r->paragraphs = {p};
  r->withMark = withMark;
  return r;
}

// The three RangeOf overloads wrap a table, a row or a cell so that the range formatters can treat
// them like text. A table or row range has no story of its own, and AddTable refuses all three
// kinds, so tables are not nested through here.
std::shared_ptr<kWordRange> kClassMSWord::RangeOf(const std::shared_ptr<kWordTable> &t) const
{
  auto r = std::make_shared<kWordRange>();
  r->kind = kWordRange::Table;
  r->table = t;
  return r;
}

std::shared_ptr<kWordRange> kClassMSWord::RangeOf(const std::shared_ptr<kWordRow> &row) const
{
  auto r = std::make_shared<kWordRange>();
  r->kind = kWordRange::Row;
  r->row = row;
  return r;
}

std::shared_ptr<kWordRange> kClassMSWord::RangeOf(const std::shared_ptr<kWordCell> &c) const
{
  auto r = std::make_shared<kWordRange>();
  r->kind = kWordRange::Cell;
  r->cell = c;
  r->story = c->story;
  return r;
}

// "Tables" "Add"(range, rows, columns): the table stands before the range's
// first paragraph, which then follows it.
std::shared_ptr<kWordTable> kClassMSWord::AddTable(const kAutoRef<kWordRange> &at, int rows, int columns)
{
  // Called only for its open check; the table itself goes into the story of the range, which may
  // be a footer and not the body.
  Doc();
  Member("Tables.Add");
  const kWordRange &range = *at;
  // Word allows at most 63 columns and 32767 rows. A count of zero is refused too, which
  // WritePercentTable depends on when its width list is empty.
  if (rows < 1 || columns < 1 || columns > 63 || rows > 32767)
    throw kAutomationError("table size");
  std::shared_ptr<kWordStory> story = range.kind == kWordRange::Cell ? range.cell->story : range.story;
  if (!story || (range.kind != kWordRange::Paragraphs && range.kind != kWordRange::Story))
    throw kAutomationError("range cannot take a table");
  const auto paragraphs = range.AllParagraphs();
  if (paragraphs.empty())
    throw kAutomationError("empty range");
  const auto first = paragraphs.front();
  // The block count serves as the "not found" value. Only top-level paragraphs of the story are
  // compared, so a range whose paragraph was removed from the story ends in the exception below.
  size_t at_ = story->blocks.size();
  for (size_t i = 0; i < story->blocks.size(); ++i)
    if (story->blocks[i].paragraph == first)
      at_ = i;
  if (at_ == story->blocks.size())
    throw kAutomationError("range outside its story");
  auto table = std::make_shared<kWordTable>();
  // Widths start at 0; a caller that wants fixed columns fills them in afterwards.
  table->columnWidths.assign(size_t(columns), 0.0);
  for (int r = 0; r < rows; ++r) {
    auto row = std::make_shared<kWordRow>();
    for (int c = 0; c < columns; ++c) {
      auto cell = std::make_shared<kWordCell>();
      auto p = std::make_shared<kWordParagraph>();
      // The cells take over the font of the paragraph the table is placed at, for their text as
      // well as for the paragraph mark.
      p->font = first->markFont;
      p->markFont = first->markFont;
      cell->story->blocks.push_back(kWordBlock{p, nullptr});
      row->cells.push_back(cell);
    }
    table->rows.push_back(row);
  }
  // The paragraph stays behind the new table. After SelectParagraph(true) it is the empty last
  // paragraph, which keeps this table apart from one added later and gives later text a place to
  // go.
  story->blocks.insert(story->blocks.begin() + qsizetype(at_), kWordBlock{nullptr, table});
  return table;
}

// "Rows" "Add": the new row copies the last row's format.
std::shared_ptr<kWordRow> kClassMSWord::AddRow(const std::shared_ptr<kWordTable> &t)
{
  // Takes over borders, shading, vertical alignment and the format of each cell's last paragraph,
  // but no content. WriteBodyRows and WriteLabelValueRows rely on this to keep the number of cells
  // equal from row to row.
  Member("Rows.Add");
  if (t->rows.empty())
    throw kAutomationError("no row");
  // A reference into the row list, so it must not be used after the push_back below, which may
  // move the list's storage.
  const auto &last = t->rows.back();
  auto row = std::make_shared<kWordRow>();
  for (const auto &c : last->cells) {
    auto cell = std::make_shared<kWordCell>();
    cell->borders = c->borders;
    cell->shading = c->shading;
    cell->verticalAlignment = c->verticalAlignment;
    auto p = std::make_shared<kWordParagraph>(*c->story->LastParagraph());
    // Text, bookmarks and id must not be copied: a second paragraph with the same bookmark or id
    // would confuse InsertTableOfContents and DeleteParagraphById.
    p->items.clear();
    p->bookmarks.clear();
    p->id.clear();
    cell->story->blocks.push_back(kWordBlock{p, nullptr});
    row->cells.push_back(cell);
  }
  t->rows.push_back(row);
  return row;
}

// ---- Range formats, borders, page number and footer table ----------------

bool kClassMSWord::SetRangeFontColorIndex(const QString &font, int size, const kAutoRef<kWordRange> &range,
                                          int colorIndex, bool bold, bool italic, bool underline)
{
  try {
    const kWordRange &r = *range;
    Member("Font");
    // The colour is looked up before the range is edited, so a bad index returns false with the
    // old font intact.
    const int rgb = IndexRgb(colorIndex);
    r.EditFont([&](kWordFont &f) {
      f.name = font;
      f.size = size;
      f.color = rgb;
      f.bold = bold;
      f.italic = italic;
      f.underline = underline;
    });
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::SetRangeFontColor(const QString &font, int size, const kAutoRef<kWordRange> &range, int color,
                                     bool bold, bool italic, bool underline)
{
  try {
    const kWordRange &r = *range;
    Member("Font");
    QString name = font;
    // A font name that Word rejects does not fail the call: the text gets Arial with the requested
    // size, colour and style.
    try {
      Member("Font.Name");
    } catch (const kAutomationError &) {
      name = QStringLiteral("Arial");
    }
    r.EditFont([&](kWordFont &f) {
      f.name = name;
      f.size = size;
      f.color = Rgb(color);
      f.bold = bold;
      f.italic = italic;
      f.underline = underline;
    });
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Formats all paragraphs of the range, where SetParagraphFormat takes only the current one. It
// leaves the first-line indent alone, so a hanging indent set earlier stays. The style is checked
// before the loop, so a bad one changes nothing.
bool kClassMSWord::SetRangeParagraphFormat(int style, int alignment, const kAutoRef<kWordRange> &range, float lines,
                                           int spaceBefore, int spaceAfter, float leftIndentCm)
{
  try {
    const kWordRange &r = *range;
    Member("ParagraphFormat");
    CheckStyle(style);
    const double indent = double(float(CentimetersToPoints(leftIndentCm)));
    for (const auto &p : r.AllParagraphs()) {
      p->style = style;
      p->alignment = alignment;
      p->spaceBefore = spaceBefore;
      p->spaceAfter = spaceAfter;
      p->leftIndent = indent;
      p->lineRule = 5;
      // Line spacing is stored in points at 12 to the line, together with rule 5: 1.15 lines
      // become 13.8 and 1.25 become 15.
      p->lineSpacing = double(lines) * 12;
    }
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::SetRangeAlignment(int alignment, const kAutoRef<kWordRange> &range)
{
  try {
    const kWordRange &r = *range;
    Member("ParagraphFormat");
    for (const auto &p : r.AllParagraphs())
      p->alignment = alignment;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

namespace {

// Spreads one line description over the sides of whatever the range covers. A side passed as false
// is not left alone but overwritten with an empty border, so a call with four false values removes
// the borders, as WriteFooterTable2 does for its first row.
void ApplyBorders(const kWordRange &r, const kWordBorder &line, bool top, bool bottom, bool left, bool right)
{
  const auto side = [&](bool on) { return on ? line : kWordBorder(); };
  const auto apply = [&](kWordBorders &b, bool t, bool bo, bool l, bool ri, bool setTop, bool setLeft,
                         bool setRight) {
    b.set = true;
    if (setTop)
      b.top = side(t);
    b.bottom = side(bo);
    if (setLeft)
      b.left = side(l);
    if (setRight)
      b.right = side(ri);
  };
  switch (r.kind) {
    case kWordRange::Table: apply(r.table->borders, top, bottom, left, right, true, true, true); break;
    case kWordRange::Cell: apply(r.cell->borders, top, bottom, left, right, true, true, true); break;
    // A row has no borders of its own, so they go to its cells: left only to the first, right only
    // to the last. In a row of three, the middle cell keeps whatever left and right border it had,
    // while top and bottom are set on each cell.
    case kWordRange::Row:
      for (size_t i = 0; i < r.row->cells.size(); ++i)
        apply(r.row->cells[i]->borders, top, bottom, left, right, true, i == 0, i + 1 == r.row->cells.size());
      break;
    default:
      for (const auto &p : r.AllParagraphs())
        apply(p->borders, top, bottom, left, right, true, true, true);
      break;
  }
}

}  // namespace

// The index is converted while the border value is being built, before ApplyBorders runs, so an
// unknown colour leaves the existing borders in place.
bool kClassMSWord::SetRangeBordersColorIndex(int lineStyle, int lineWidth, const kAutoRef<kWordRange> &range,
                                             int colorIndex, bool top, bool bottom, bool left, bool right)
{
  try {
    const kWordRange &r = *range;
    Member("Borders");
    ApplyBorders(r, kWordBorder{lineStyle, lineWidth, IndexRgb(colorIndex)}, top, bottom, left, right);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::SetRangeBordersColor(int lineStyle, int lineWidth, const kAutoRef<kWordRange> &range, int color,
                                        bool top, bool bottom, bool left, bool right)
{
  try {
    const kWordRange &r = *range;
    Member("Borders");
    ApplyBorders(r, kWordBorder{lineStyle, lineWidth, Rgb(color)}, top, bottom, left, right);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

int kClassMSWord::SetRangeShading(int color, const kAutoRef<kWordRange> &range)
{
  try {
    const kWordRange &r = *range;
    Member("Shading");
    // Text ranges shade their paragraphs, the other kinds shade their cells. Shading the
    // paragraphs of a table would colour only the area behind the text and not the whole cell.
    if (r.kind == kWordRange::Paragraphs || r.kind == kWordRange::Story) {
      for (const auto &p : r.AllParagraphs())
        p->shading = Rgb(color);
    } else {
      for (const auto &c : r.Cells())
        c->shading = Rgb(color);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Appends "Página", the page field, " de " and the page count field to the last paragraph of the
// range, giving for example "Página 3 de 7". With lineBreak the numbers go to a paragraph of their
// own under the word.
bool kClassMSWord::WritePageNumberField(int alignment, bool lineBreak, const kAutoRef<kWordRange> &range)
{
  try {
    kWordRange r = *range;
    Member("Selection");
    for (const auto &p : r.AllParagraphs())
      p->alignment = alignment;
    const auto paragraphs = r.AllParagraphs();
    if (paragraphs.empty())
      throw kAutomationError("empty range");
    // A range of its own for typing, because the insertion may split off a new paragraph and
    // extend the range. The fields must go to the last paragraph after the insertion, so items is
    // fetched only then.
    kWordRange typing;
    typing.kind = kWordRange::Paragraphs;
    typing.story = r.kind == kWordRange::Cell ? r.cell->story : r.story;
    typing.paragraphs = {paragraphs.back()};
    typing.InsertAfter(QStringLiteral("Página") + (lineBreak ? QStringLiteral("\r\n") : QStringLiteral(" ")));
    Member("Fields.Add");
    auto &items = typing.paragraphs.back()->items;
    items.push_back(kWordInline{kWordInline::PageField, QString(), QString(), nullptr});
    AppendWordText(items, QStringLiteral(" de "));
    items.push_back(kWordInline{kWordInline::PagesField, QString(), QString(), nullptr});
    // Aligns once more, since the paragraph split off by the line break was not there for the
    // first loop.
    for (const auto &p : typing.paragraphs)
      p->alignment = alignment;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Fills a one-row footer with left text, centred text and page number, under a top border. Formats
// for the whole table come first and the per-cell alignments last, because the paragraph format
// sets an alignment as well. Errors end here silently, so WriteFooters does not learn of them.
void kClassMSWord::WriteFooterTable(const QString &left, const QString &centre, const kAutoRef<kWordRange> &range,
                                    const QString &font, int size)
{
  try {
    const auto table = AddTable(range, 1, 3);
    kAutoRef<kWordRange> tr;
    tr = RangeOf(table);
    SetRangeBordersColorIndex(1, 8, tr, 0, true, false, false, false);
    SetRangeParagraphFormat(-33, 1, tr, 1.0f, 4, 4, 0);
    SetRangeFontColorIndex(font, size, tr, 0, true, false, false);
    kAutoRef<kWordRange> cell;
    cell = RangeOf(table->Cell(1, 1));
    cell->SetText(left);
    SetRangeAlignment(0, cell);
    cell = RangeOf(table->Cell(1, 2));
    cell->SetText(centre);
    SetRangeAlignment(1, cell);
    cell = RangeOf(table->Cell(1, 3));
    WritePageNumberField(2, false, cell);
  } catch (const kAutomationError &) {
  }
}

// ---- Text, fonts and paragraph formats -------------------------------------

void kClassMSWord::SelectParagraph(bool addNew)
{
  // Makes a new or the last body paragraph current, with no space around it, and points
  // RangeObject at it. It has no catch: the Verdana writers, WritePageBreak and WriteTextAsTable
  // let kAutomationError through, and their callers must be ready for it.
  kWordDocument &d = Doc();
  Member("Paragraphs");
  ParagraphsObject = d.body;
  ParagraphObject = addNew ? d.AddParagraph() : ParagraphsObject->LastParagraph();
  ParagraphObject->spaceBefore = 0;
  ParagraphObject->spaceAfter = 0;
  ParagraphObject->lineRule = 0;
  RangeObject = ParagraphRange(ParagraphObject.Get(), false);
}

// Always begins a new paragraph. Line breaks in the text may split it, and RangeObject then covers
// the pieces, which SetFont and SetParagraphAlignment use afterwards.
void kClassMSWord::InsertParagraphText(const QString &text)
{
  SelectParagraph(true);
  Member("InsertAfter");
  RangeObject->InsertAfter(text);
}

// Works on RangeObject and so must follow the insertion it is meant for. Italic and colour are not
// touched.
void kClassMSWord::SetFont(const QString &font, int size, bool bold, bool underline)
{
  FontObject = RangeObject.Get();
  Member("Font");
  FontObject->EditFont([&](kWordFont &f) {
    f.name = font;
    f.size = size;
    f.bold = bold;
    f.underline = underline;
  });
}

void kClassMSWord::SetParagraphAlignment(int alignment)
{
  const auto p = ParagraphObject.Get();
  Member("Format");
  // The current paragraph with what an insertion split off it.
  auto r = ParagraphRange(p, true);
  // RangeObject is used only if it starts at the current paragraph; after a table call it may
  // refer to a row, and then just the current paragraph is aligned.
  if (!RangeObject.IsEmpty() && RangeObject->kind == kWordRange::Paragraphs && !RangeObject->paragraphs.empty() &&
      RangeObject->paragraphs.front() == p)
    r->paragraphs = RangeObject->paragraphs;
  FormatObject = r;
  for (const auto &q : FormatObject->paragraphs)
    q->alignment = alignment;
}

// The order is fixed: the insertion sets RangeObject, and font and alignment then apply to all the
// paragraphs it produced.
void kClassMSWord::WriteVerdanaParagraph(const QString &text, int size, bool bold, bool underline, int alignment)
{
  InsertParagraphText(text);
  SetFont(QStringLiteral("Verdana"), size, bold, underline);
  SetParagraphAlignment(alignment);
}

void kClassMSWord::WriteVerdanaBodyText(const QString &text)
{
  WriteVerdanaParagraph(text + QStringLiteral("\r\n"), 10, false, false, 0);
}

void kClassMSWord::WriteVerdanaHeading(const QString &text)
{
  WriteVerdanaParagraph(text + QStringLiteral("\r\n"), 15, true, true, 1);
}

void kClassMSWord::WriteVerdanaSubheading(const QString &text)
{
  WriteVerdanaParagraph(text + QStringLiteral("\r\n"), 13, true, true, 0);
}

void kClassMSWord::WriteUnderlinedLine(const QString &text)
{
  WriteVerdanaParagraph(text, 10, true, true, 0);
}

// Writes title, subtitle and the current date and time as three centred blocks of size 35, 25 and
// 8. The leading line breaks provide the vertical space. Date and time follow the program's
// locale, the date in its short and the time in its long form.
void kClassMSWord::WriteTitlePage(const QString &title, const QString &subtitle)
{
  InsertParagraphText(QStringLiteral("\r\n") + title);
  SetFont(QStringLiteral("Verdana"), 35, true, true);
  SetParagraphAlignment(1);
  SetViewZoom(100);
  InsertParagraphText(QStringLiteral("\r\n\r\n\r\n\r\n") + subtitle);
  SetFont(QStringLiteral("Verdana"), 25, true, false);
  SetParagraphAlignment(1);
  const QLocale &l = ProgramLocale();
  const QDateTime now = QDateTime::currentDateTime();
  InsertParagraphText(QStringLiteral("\r\n(") + l.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                      l.toString(now.time(), QLocale::LongFormat) + QLatin1Char(')'));
  SetFont(QStringLiteral("Verdana"), 8, false, false);
  SetParagraphAlignment(1);
}

// "ConvertToTable": the span's paragraphs become rows, their tabs cells; a
// closing empty paragraph is no row and stays after the table.
int kClassMSWord::ConvertRangeToTable(int format)
{
  const kWordRange &r = *RangeObject;
  Member("ConvertToTable");
  if (r.kind != kWordRange::Paragraphs || r.paragraphs.empty())
    throw kAutomationError("range cannot become a table");
  // A copy, because the closing empty paragraph is taken off below and RangeObject itself should
  // not change.
  auto paragraphs = r.paragraphs;
  std::shared_ptr<kWordParagraph> after;
  // Text that ends in a line break leaves an empty last paragraph. It is kept out of the table but
  // remains in the story, so "after" also tells below that no new paragraph is needed there.
  if (paragraphs.size() > 1 && paragraphs.back()->items.empty()) {
    after = paragraphs.back();
    paragraphs.pop_back();
  }
  kWordStory &story = *r.story;
  size_t at = story.blocks.size();
  for (size_t i = 0; i < story.blocks.size(); ++i)
    if (story.blocks[i].paragraph == paragraphs.front()) {
      at = i;
      break;
    }
  if (at == story.blocks.size())
    throw kAutomationError("range outside its story");
  auto table = std::make_shared<kWordTable>();
  table->format = format;
  size_t columns = 1;
  for (const auto &p : paragraphs) {
    auto row = std::make_shared<kWordRow>();
    // Serves as the pattern for the row's cells: the format of the source paragraph without its
    // content and bookmarks.
    auto cellParagraph = std::make_shared<kWordParagraph>(*p);
    cellParagraph->items.clear();
    cellParagraph->bookmarks.clear();
    const auto newCell = [&]() {
      auto cell = std::make_shared<kWordCell>();
      auto q = std::make_shared<kWordParagraph>(*cellParagraph);
      cell->story->blocks.push_back(kWordBlock{q, nullptr});
      row->cells.push_back(cell);
      return q;
    };
    // Each row starts with one cell, so even an empty paragraph gives a row with a cell. Each tab
    // opens the next one: text, tab, text gives two cells, and a tab at the end gives an empty
    // last cell.
    auto current = newCell();
    for (const kWordInline &i : p->items) {
      if (i.kind == kWordInline::Tab)
        current = newCell();
      else
        current->items.push_back(i);
    }
    columns = std::max(columns, row->cells.size());
    table->rows.push_back(row);
  }
  // Rows shorter than the widest are filled up with empty cells. The lines "a, tab, b" and "c"
  // give two rows of two cells, the second cell of the second row being empty.
  for (const auto &row : table->rows)
    while (row->cells.size() < columns) {
      auto cell = std::make_shared<kWordCell>();
      cell->story->blocks.push_back(kWordBlock{std::make_shared<kWordParagraph>(), nullptr});
      row->cells.push_back(cell);
    }
  // As Word does, the columns share the text width.
  const double textWidth = Doc().page.pageWidth - Doc().page.leftMargin - Doc().page.rightMargin;
  // On the page of SetPageA4Portrait the text is about 487.6 points wide, so two columns get about
  // 243.8 each.
  table->columnWidths.assign(columns, textWidth / double(columns));
  // Erases as many blocks as there are rows, starting at the first one. This relies on the
  // paragraphs of the range standing directly one after the other in the story.
  story.blocks.erase(story.blocks.begin() + qsizetype(at), story.blocks.begin() + qsizetype(at + paragraphs.size()));
  story.blocks.insert(story.blocks.begin() + qsizetype(at), kWordBlock{nullptr, table});
  // Text without a closing line break gets an empty paragraph after the table. Later calls that
  // take the last paragraph need one there, and it keeps two tables apart.
  if (!after) {
    auto p = std::make_shared<kWordParagraph>(*paragraphs.back());
    p->items.clear();
    p->bookmarks.clear();
    p->id.clear();
    story.blocks.insert(story.blocks.begin() + qsizetype(at + 1), kWordBlock{p, nullptr});
  }
  // Returns the number of blocks in the body, not a success flag; failures leave by exception.
  return int(Doc().body->blocks.size());
}

void kClassMSWord::WriteTextAsTable(const QString &text, int tableFormat)
{
  InsertParagraphText(text);
  SetFont(QStringLiteral("Verdana"), 9, false, false);
  ConvertRangeToTable(tableFormat);
}

// Adds the break to the end of the last body paragraph instead of starting a new one.
// SelectParagraph also sets that paragraph's spacing to 0. It may throw, which is why the cover
// and contents pages wrap it in a try of their own.
void kClassMSWord::WritePageBreak()
{
  SelectParagraph(false);
  Member("InsertBreak");
  RangeObject->paragraphs.back()->items.push_back(kWordInline{kWordInline::PageBreak, QString(), QString(), nullptr});
}

bool kClassMSWord::SetPageA4Orientation(int orientation)
{
  try {
    kWordDocument &d = Doc();
    Member("PageSetup");
    if (orientation != 0 && orientation != 1)
      throw kAutomationError("Orientation");
    kWordPageSetup &pg = d.page;
    pg.orientation = orientation;
    // A4 in points, with width and height exchanged for orientation 1; the four margins are 1.5 cm
    // either way.
    pg.pageWidth = orientation == 1 ? 841.9 : 595.3;
    pg.pageHeight = orientation == 1 ? 595.3 : 841.9;
    const double m = double(float(CentimetersToPoints(1.5f)));
    pg.leftMargin = pg.rightMargin = pg.topMargin = pg.bottomMargin = m;
    Orientation = quint8(orientation);
    // Read back as Word answers: the value set, to the nearest point.
    PageWidth = qint32(std::lround(pg.pageWidth));
    PageHeight = qint32(std::lround(pg.pageHeight));
    LeftMargin = qint32(std::lround(pg.leftMargin));
    RightMargin = qint32(std::lround(pg.rightMargin));
    TopMargin = qint32(std::lround(pg.topMargin));
    BottomMargin = qint32(std::lround(pg.bottomMargin));
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n definir formato da página "));
    return false;
  }
}

// Formats the current paragraph alone and, unlike SetRangeParagraphFormat, clears its first-line
// indent. Used on a paragraph that is still empty, before the text is inserted.
bool kClassMSWord::SetParagraphFormat(int style, int alignment, float lines, int spaceBefore, int spaceAfter,
                                      float leftIndentCm)
{
  try {
    kAutoRef<kWordRange> format;
    format = ParagraphRange(ParagraphObject.Get(), true);
    Member("Format");
    CheckStyle(style);
    kWordParagraph &p = *format->paragraphs.front();
    p.style = style;
    p.alignment = alignment;
    p.spaceBefore = spaceBefore;
    p.spaceAfter = spaceAfter;
    p.leftIndent = double(float(CentimetersToPoints(leftIndentCm)));
    p.lineRule = 5;
    p.lineSpacing = double(lines) * 12;
    p.firstLineIndent = 0;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Points RangeObject at the current paragraph with its mark, which discards a range extended by an
// earlier insertion. Set the font through here before inserting, or split-off paragraphs are
// missed.
bool kClassMSWord::SetParagraphFontColorIndex(const QString &font, int size, int colorIndex, bool bold, bool italic,
                                              bool underline)
{
  try {
    RangeObject = ParagraphRange(ParagraphObject.Get(), true);
    return SetRangeFontColorIndex(font, size, RangeObject, colorIndex, bold, italic, underline);
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::SetParagraphFontColor(const QString &font, int size, int color, bool bold, bool italic,
                                         bool underline)
{
  try {
    RangeObject = ParagraphRange(ParagraphObject.Get(), true);
    return SetRangeFontColor(font, size, RangeObject, color, bold, italic, underline);
  } catch (const kAutomationError &) {
    return false;
  }
}

// Formats the empty paragraph, inserts the text, then draws a red line below it. The range is made
// anew for each step because typing goes without the paragraph mark while the border needs the
// paragraph as a whole. A failed border does not change the result.
bool kClassMSWord::WriteCoverTitleParagraph(const QString &text, const QString &font, int size)
{
  try {
    kWordDocument &d = Doc();
    Member("Paragraphs.Add");
    ParagraphsObject = d.body;
    ParagraphObject = d.AddParagraph();
    ContentObject = ParagraphRange(ParagraphObject.Get(), true);
    if (!SetParagraphFormat(-63, 1, 1.15f, 0, 10, 0))
      throw kAutomationError("format");
    if (!SetParagraphFontColorIndex(font, size, 0, true, false, false))
      throw kAutomationError("font");
    RangeObject = ParagraphRange(ParagraphObject.Get(), false);
    RangeObject->InsertAfter(text);
    RangeObject = ParagraphRange(ParagraphObject.Get(), true);
    SetRangeBordersColor(1, 18, RangeObject, ColorFromRgb3(192, 0, 0), false, true, false, false);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::WriteCoverSubtitleParagraph(const QString &text, const QString &font, int size)
{
  return WriteStyledParagraph(-75, 1, text, font, size, 0, -1, true, false, 0, 0, 10, false) == 1;
}

bool kClassMSWord::WriteCoverNoteParagraph(const QString &text, const QString &font, int size)
{
  return WriteStyledParagraph(-77, 1, text, font, size, 0, -1, true, false, 0, 0, 10, false) == 1;
}

bool kClassMSWord::WriteTocHeadingParagraph(const QString &text)
{
  return WriteStyledParagraph(-11, 1, text, QStringLiteral("Arial"), 12, 0, -1, true, false, 0, 0, 10, false) == 1;
}

// On failure the caller's range is emptied, so it cannot go on using a range from an earlier call.
bool kClassMSWord::GetCurrentParagraphRange(kAutoRef<kWordRange> &range)
{
  try {
    range = ParagraphRange(ParagraphObject.Get(), true);
    return true;
  } catch (const kAutomationError &) {
    range = 0;
    return false;
  }
}

// Marks the first paragraph of the current range; the text itself is not changed. An empty name is
// refused. Names are not compared with existing ones, and InsertTableOfContents takes the last
// paragraph that carries its bookmark.
bool kClassMSWord::AddBookmark(const QString &name)
{
  kAutoRef<kWordRange> range;
  if (!GetCurrentParagraphRange(range))
    return false;
  try {
    Doc();
    Member("Bookmarks.Add");
    if (name.isEmpty())
      throw kAutomationError("bookmark name");
    range->paragraphs.front()->bookmarks.append(name);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// ---- Pictures ----------------------------------------------------------------

std::shared_ptr<kWordPicture> kClassMSWord::AddPicture(const QString &file, const kAutoRef<kWordRange> &at)
{
  // Loads the file before touching the document, so an unreadable picture adds nothing. The
  // picture goes to the end of the range's last paragraph. The returned pointer is shared with the
  // document, which is how FitPictureOnPage and FloatPictureTopRight can change it after
  // insertion.
  Member("AddPicture");
  const kWordRange &range = *at;
  auto picture = std::make_shared<kWordPicture>();
  QString why;
  if (!LoadWordPicture(file, *picture, why))
    throw kAutomationError("not a picture");
  const auto paragraphs = range.AllParagraphs();
  if (paragraphs.empty())
    throw kAutomationError("empty range");
  paragraphs.back()->items.push_back(kWordInline{kWordInline::Picture, QString(), QString(), picture});
  return picture;
}

bool kClassMSWord::InsertPictureFile(const QString &file)
{
  if (!QFileInfo(file).isFile())
    return false;
  try {
    // The paragraph is added before the picture is read, so a file that exists but is no picture
    // returns false and leaves an empty paragraph behind.
    SelectParagraph(true);
    ShapesObject = DocumentObject.Get();
    PictureObject = AddPicture(file, RangeObject);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Takes the picture stored under PictureFileName, puts it in a new centred paragraph and then
// floats and scales it to the page. The file is used up: it is deleted after a successful
// insertion, and another call needs a new one. A missing file returns false without a message.
bool kClassMSWord::InsertModelPicture(bool headerAbove, bool mayRotate, int topOffset)
{
  if (!QFileInfo(PictureFileName).isFile())
    return false;
  try {
    SelectParagraph(true);
    ShapesObject = DocumentObject.Get();
    PictureObject = AddPicture(PictureFileName, RangeObject);
    SetParagraphAlignment(1);
    QFile::remove(PictureFileName);
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n colar Modelo \r\n \r\n erro ao colar "));
    return false;
  }
  // An offset of 0 or less selects the default of 104 points. The result of the fitting is not
  // passed on, since the picture is in the document either way.
  FitPictureOnPage(headerAbove, mayRotate, topOffset > 0 ? topOffset : 104);
  return true;
}

// Inserts the stored picture in the line of text and at its own size, without the floating and
// scaling of InsertModelPicture. The paragraph first gets the body text format and is centred only
// after the picture is in.
bool kClassMSWord::AppendModelPicture()
{
  if (!QFileInfo(PictureFileName).isFile())
    return false;
  try {
    kWordDocument &d = Doc();
    Member("Paragraphs.Add");
    ParagraphsObject = d.body;
    ParagraphObject = d.AddParagraph();
    ContentObject = ParagraphRange(ParagraphObject.Get(), true);
    SetParagraphFormat(-1, 3, 1.15f, 6, 6, 0.5f);
    SetParagraphFontColorIndex(QStringLiteral("Arial"), 12, 0, false, false, false);
    RangeObject = ParagraphRange(ParagraphObject.Get(), false);
    ShapesObject = DocumentObject.Get();
    PictureObject = AddPicture(PictureFileName, RangeObject);
    SetParagraphAlignment(1);
    QFile::remove(PictureFileName);
    return true;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n colar Modelo \r\n \r\n erro ao colar "));
    return false;
  }
}

// Computes scale, turn and position for a picture, starting from half its own size. On a 595 by
// 842 page a picture of 400 by 300 fits at 200 by 150 and lands at left 197; only one that is too
// large goes through the reduction below.
kPictureFit FitPictureGeometry(int pageWidth, int pageHeight, int leftMargin, int rightMargin, int bottomMargin,
                               int orientation, double ownWidth, double ownHeight, bool headerAbove, bool mayRotate,
                               int topOffset)
{
  kPictureFit f;
  f.scale = 0.5;
  int w = int(std::lround(ownWidth * f.scale));
  int h = int(std::lround(ownHeight * f.scale));
  // Without a header above, the picture moves up to 60 percent of the offset: 104 becomes 62.4.
  double top = headerAbove ? double(topOffset) : topOffset * 0.6;
  const int maxW = pageWidth - leftMargin - rightMargin / 2;
  const int maxH = int(pageHeight - top - bottomMargin / 1.4);
  if (!(w < maxW && h < maxH)) {
    // With margins of 43 and top at 104 the room is 531 by 707. A picture of 1600 by 900 starts as
    // 800 by 450, so the scale drops to 0.5 times 531/800, about 0.33.
    double s = 0.5 * std::min(double(maxW) / w, double(maxH) / h);
    const bool alongLongSide = (orientation == 1 && h <= w) || (orientation == 0 && w <= h);
    // The picture stays upright if the scale is still at least 0.4, if turning is not allowed, or
    // if its longer side already runs along the page's longer side, where a turn would gain
    // nothing.
    if (s >= 0.4 || !mayRotate || alongLongSide) {
      f.scale = s;
      w = int(std::lround(ownWidth * s));
      h = int(std::lround(ownHeight * s));
    } else {
      f.rotation = 270;
      // Width and height change places against the room. For the 1600 by 900 picture this gives
      // 0.5 times 707/800, about 0.44, which beats 0.33 and is taken.
      const double s2 = 0.5 * std::min(double(maxW) / h, double(maxH) / w);
      if (s2 > s)
        s = s2;
      f.scale = s;
      w = int(std::lround(ownWidth * s));
      h = int(std::lround(ownHeight * s));
      // Width and height describe the unturned picture, which turns about its centre. At 707 by
      // 398 the top moves from 104 to 258, so that after the turn the upper edge is again at about
      // 104.
      top = top - (h - w) / 2;
    }
  }
  f.width = w;
  f.height = h;
  // Centred on the whole page, not between the margins. For a turned picture this may be negative:
  // (595 - 707) / 2 gives -56, and the turned picture is still centred.
  f.left = double((pageWidth - w) / 2);
  f.top = top;
  return f;
}

// Makes the current picture float with the computed geometry. It reads the page fields, so a page
// setup must have run for this document. Width and height are set from the exact scale; the
// rounded values serve only to find the position.
bool kClassMSWord::FitPictureOnPage(bool headerAbove, bool mayRotate, int topOffset)
{
  try {
    kWordPicture &pic = *PictureObject;
    Member("PictureFormat");
    pic.transparentWhite = true;
    Member("ConvertToShape");
    const kPictureFit f = FitPictureGeometry(PageWidth, PageHeight, LeftMargin, RightMargin, BottomMargin,
                                             Orientation, pic.ownWidth, pic.ownHeight, headerAbove, mayRotate,
                                             topOffset);
    pic.floating = true;
    pic.width = pic.ownWidth * f.scale;
    pic.height = pic.ownHeight * f.scale;
    pic.rotation = f.rotation;
    pic.left = f.left;
    pic.top = f.top;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Places the current picture by its distance from the right and top page edges. On a page 595
// wide, a picture of 100 placed 1.1 cm (31 points) from the right gets left 464.
bool kClassMSWord::FloatPictureTopRight(double rightCm, double topCm)
{
  try {
    kWordPicture &pic = *PictureObject;
    Member("ConvertToShape");
    pic.transparentWhite = true;
    pic.floating = true;
    const int w = int(std::lround(pic.width));
    const int right = CentimetersToWholePoints(rightCm);
    const int top = CentimetersToWholePoints(topCm);
    // Page fields are 0 until a page setup has run; the check prevents a division by zero below.
    if (PageWidth == 0 || PageHeight == 0)
      throw kAutomationError("no page");
    // The position is expressed as a percentage of the page and then turned back into points, so
    // the result is the plain distance again, apart from floating-point rounding.
    const double leftRelative = double((PageWidth - w - right) * 100) / PageWidth;
    const double topRelative = double(top * 100) / PageHeight;
    pic.left = leftRelative * PageWidth / 100;
    pic.top = topRelative * PageHeight / 100;
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Leaves PictureObject alone, so a picture placed in a header does not replace the one that later
// calls may want to fit. InsertFloatingPictureInRange does replace it, because
// FloatPictureTopRight works on PictureObject.
bool kClassMSWord::InsertPictureInRange(const QString &file, const kAutoRef<kWordRange> &range)
{
  if (!QFileInfo(file).isFile())
    return false;
  try {
    Doc();
    AddPicture(file, range);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

bool kClassMSWord::InsertFloatingPictureInRange(const QString &file, const kAutoRef<kWordRange> &range)
{
  if (!QFileInfo(file).isFile())
    return false;
  try {
    Doc();
    PictureObject = AddPicture(file, range);
    FloatPictureTopRight(1.1, 0.5);
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// ---- Page setup, headers and footers --------------------------------------

int kClassMSWord::PageSetup(float left, float right, float top, float bottom, float header, float footer)
{
  try {
    kWordDocument &d = Doc();
    Member("PageSetup");
    kWordPageSetup &pg = d.page;
    pg.orientation = 0;
    pg.pageWidth = 595.3;
    pg.pageHeight = 841.9;
    pg.leftMargin = double(float(CentimetersToPoints(left)));
    pg.rightMargin = double(float(CentimetersToPoints(right)));
    pg.topMargin = double(float(CentimetersToPoints(top)));
    pg.bottomMargin = double(float(CentimetersToPoints(bottom)));
    pg.headerDistance = double(float(CentimetersToPoints(header)));
    pg.footerDistance = double(float(CentimetersToPoints(footer)));
    Orientation = 0;
    PageWidth = qint32(std::lround(pg.pageWidth));
    PageHeight = qint32(std::lround(pg.pageHeight));
    LeftMargin = qint32(std::lround(pg.leftMargin));
    RightMargin = qint32(std::lround(pg.rightMargin));
    TopMargin = qint32(std::lround(pg.topMargin));
    BottomMargin = qint32(std::lround(pg.bottomMargin));
    return 1;
  } catch (const kAutomationError &) {
    ShowPlainMessage(kWordTitle + QStringLiteral("Word não pôde \r\n \r\n definir formato da página "));
    return 0;
  }
}

int kClassMSWord::SetPageA4Portrait()
{
  // In whole points this gives left and right margins of 54, a top margin of 82 and a bottom
  // margin of 72.
  return PageSetup(1.9f, 1.9f, 2.9f, 2.54f, 1.2f, 0.6f);
}

int kClassMSWord::SetPageA4Portrait2()
{
  return SetPageA4Portrait();
}

int kClassMSWord::SetPageA4PortraitMargins(float left, float right, float top, float bottom, float header,
                                           float footer)
{
  return PageSetup(left, right, top, bottom, header, footer);
}

// Creates the header or footer on first request, with one empty paragraph, because borders,
// pictures and tables all need a paragraph to attach to. Item counts from 1: callers here use 1
// for ordinary pages and 2 for the first page. Other numbers are not checked.
std::shared_ptr<kWordStory> kClassMSWord::HeaderFooter(bool footer, int item)
{
  kWordDocument &d = Doc();
  Member(footer ? "Footers" : "Headers");
  auto &slot = footer ? d.footers[item - 1] : d.headers[item - 1];
  if (!slot) {
    slot = std::make_shared<kWordStory>();
    slot->blocks.push_back(kWordBlock{std::make_shared<kWordParagraph>(), nullptr});
  }
  return slot;
}

namespace {
std::shared_ptr<kWordRange> StoryRange(const std::shared_ptr<kWordStory> &story)
{
  auto r = std::make_shared<kWordRange>();
  r->kind = kWordRange::Story;
  r->story = story;
  return r;
}
}  // namespace

int kClassMSWord::SetHeaderPicture(bool alsoFirstPage, const QString &file)
{
  try {
    kWordDocument &d = Doc();
    Member("Sections");
    // Set whether or not the first page gets the picture; without alsoFirstPage the first-page
    // header is simply not written to.
    d.page.differentFirstPage = true;
    int result = 0;
    kAutoRef<kWordRange> range;
    if (alsoFirstPage) {
      range = StoryRange(HeaderFooter(false, 2));
      SetRangeBordersColorIndex(1, 8, range, 0, false, true, false, false);
      result = InsertPictureInRange(file, range) ? 1 : 0;
    }
    range = StoryRange(HeaderFooter(false, 1));
    SetRangeBordersColorIndex(1, 8, range, 0, false, true, false, false);
    // Overwrites the result for the first page, so the return value speaks for the header of the
    // ordinary pages.
    result = InsertPictureInRange(file, range) ? 1 : 0;
    return result;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::InsertHorizontalLine(const kAutoRef<kWordRange> &range)
{
  try {
    const kWordRange &r = *range;
    Member("AddHorizontalLineStandard");
    const auto paragraphs = r.AllParagraphs();
    if (paragraphs.empty())
      throw kAutomationError("empty range");
    // The line is drawn as the bottom border of the last paragraph, and the paragraph's other
    // border sides keep their values.
    kWordBorders &b = paragraphs.back()->borders;
    b.set = true;
    b.bottom = kWordBorder{1, 6, 0xA0A0A0};
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::SetHeaderPictureAndText(bool alsoFirstPage, const QString &file, const QString &line1,
                                          const QString &line2, const QString &line3, const QString &font, int size)
{
  try {
    const QString text = QStringLiteral("\r\n") + line1 + QStringLiteral("\r\n") + line2 + QStringLiteral("\r\n") + line3;
    kWordDocument &d = Doc();
    Member("Sections");
    d.page.differentFirstPage = true;
    // Runs for 2 and then 1, or for 1 alone. The font and size passed in apply to the first-page
    // header; the other one always gets Verdana 10.
    for (int item = alsoFirstPage ? 2 : 1; item >= 1; --item) {
      kAutoRef<kWordRange> range;
      range = StoryRange(HeaderFooter(false, item));
      InsertHorizontalLine(range);
      SetRangeParagraphFormat(-32, 0, range, 1.25f, 0, 0, 0);
      if (item == 2)
        SetRangeFontColorIndex(font, size, range, 0, true, false, false);
      else
        SetRangeFontColorIndex(QStringLiteral("Verdana"), 10, range, 0, true, false, false);
      // Formats are applied while the header still holds its single paragraph, then the three
      // lines are inserted before its content and the floating picture is added last.
      Member("InsertBefore");
      range->InsertBefore(text);
      InsertFloatingPictureInRange(file, range);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Hands the first-page footer, if wanted, and then the ordinary one to the writer. Only an
// exception that leaves the writer gives 0; the two footer tables catch their own errors, so 1
// does not prove that they are complete.
int kClassMSWord::WriteFooters(bool alsoFirstPage, const std::function<void(const kAutoRef<kWordRange> &)> &write)
{
  try {
    kWordDocument &d = Doc();
    Member("Sections");
    d.page.differentFirstPage = true;
    kAutoRef<kWordRange> range;
    if (alsoFirstPage) {
      range = StoryRange(HeaderFooter(true, 2));
      write(range);
    }
    range = StoryRange(HeaderFooter(true, 1));
    write(range);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::SetFooterTable(bool alsoFirstPage, const QString &left, const QString &centre,
                                 const QString &font, int size)
{
  return WriteFooters(alsoFirstPage, [&](const kAutoRef<kWordRange> &range) {
    WriteFooterTable(left, centre, range, font, size);
  });
}

int kClassMSWord::SetFooterTable2(bool alsoFirstPage, const QString &left, const QString &centre,
                                  const QString &font, int size)
{
  return WriteFooters(alsoFirstPage, [&](const kAutoRef<kWordRange> &range) {
    WriteFooterTable2(left, centre, range, font, size);
  });
}

int kClassMSWord::WriteFooterTable2(const QString &left, const QString &centre, const kAutoRef<kWordRange> &range,
                                    const QString &font, int size)
{
  try {
    // The columns share the width as 1, 5 and 1 sevenths. With a page of 595 and margins of 54 the
    // unit is 514 / 7 = 73, giving 73, 365 and 73. Needs the page fields, so set up the page
    // before the footers.
    const int unit = (PageWidth - LeftMargin - RightMargin / 2) / 7;
    const auto table = AddTable(range, 2, 3);
    kAutoRef<kWordRange> tr;
    tr = RangeOf(table);
    SetRangeFontColorIndex(font, size, tr, 0, false, false, false);
    kAutoRef<kWordRange> row;
    // The first row stays blank and without borders, as a gap above the footer text; the second
    // carries the dividing line and the content.
    row = RangeOf(table->rows[0]);
    SetRangeBordersColorIndex(1, 8, row, 0, false, false, false, false);
    row = RangeOf(table->rows[1]);
    SetRangeBordersColorIndex(1, 8, row, 15, true, false, false, false);
    Member("Columns.Width");
    table->columnWidths = {double(unit), double(5 * unit), double(unit)};
    SetRangeParagraphFormat(-33, 0, tr, 1.0f, 6, 1, 0);
    SetRangeFontColorIndex(font, size, tr, 0, false, false, false);
    kAutoRef<kWordRange> cell;
    cell = RangeOf(table->Cell(2, 1));
    cell->SetText(left);
    SetRangeAlignment(0, cell);
    cell = RangeOf(table->Cell(2, 2));
    cell->SetText(centre);
    SetRangeAlignment(1, cell);
    cell = RangeOf(table->Cell(2, 3));
    WritePageNumberField(2, true, cell);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// ---- Cover pages, contents, headings and body text --------------------------

int kClassMSWord::WriteStyledParagraph(int style, int alignment, const QString &text, const QString &font, int size,
                                       int colorIndex, int color, bool bold, bool underline, float indentCm,
                                       int spaceBefore, int spaceAfter, bool asLink)
{
  try {
    kWordDocument &d = Doc();
    Member("Paragraphs.Add");
    ParagraphsObject = d.body;
    ParagraphObject = d.AddParagraph();
    ContentObject = ParagraphRange(ParagraphObject.Get(), true);
    if (!SetParagraphFormat(style, alignment, 1.15f, spaceBefore, spaceAfter, indentCm))
      throw kAutomationError("format");
    // A color of 0 or more wins over colorIndex. Callers pass -1 to choose the index, because 0 is
    // a valid colour, black.
    const bool fontSet = color >= 0 ? SetParagraphFontColor(font, size, color, bold, false, underline)
                                    : SetParagraphFontColorIndex(font, size, colorIndex, bold, false, underline);
    if (!fontSet)
      throw kAutomationError("font");
    RangeObject = ParagraphRange(ParagraphObject.Get(), false);
    // The paragraph is still empty here, so LinkParagraphs writes the address itself as the
    // visible text. An address of two characters or fewer is skipped and leaves the paragraph
    // empty, still with a result of 1.
    if (asLink) {
      AddHyperlink(text, RangeObject);
    } else {
      Member("InsertAfter");
      RangeObject->InsertAfter(text);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::WriteHeading1(const QString &text, const QString &font, int size, int colorIndex, float indentCm,
                                int spaceBefore, int spaceAfter)
{
  return WriteStyledParagraph(-2, 0, text, font, size, colorIndex, -1, true, false, indentCm, spaceBefore,
                              spaceAfter, false);
}

int kClassMSWord::WriteHeading2(const QString &text, const QString &font, int size, int colorIndex, float indentCm,
                                int spaceBefore, int spaceAfter)
{
  return WriteStyledParagraph(-3, 0, text, font, size, colorIndex, -1, true, false, indentCm, spaceBefore,
                              spaceAfter, false);
}

int kClassMSWord::WriteParagraph(const QString &text, const QString &font, int size, int colorIndex, bool bold,
                                 bool underline, float indentCm, int spaceBefore, int spaceAfter, int alignment)
{
  return WriteStyledParagraph(-1, alignment, text, font, size, colorIndex, -1, bold, underline, indentCm,
                              spaceBefore, spaceAfter, false);
}

int kClassMSWord::WriteHyperlinkParagraph(const QString &address, const QString &font, int size, int colorIndex,
                                          bool bold, bool underline, float indentCm, int spaceBefore, int spaceAfter,
                                          int alignment)
{
  return WriteStyledParagraph(-1, alignment, address, font, size, colorIndex, -1, bold, underline, indentCm,
                              spaceBefore, spaceAfter, true);
}

int kClassMSWord::WriteHeading1Arial(const QString &text)
{
  return WriteHeading1(text, QStringLiteral("Arial"), 12, 0, 0.0f, 24, 0);
}

int kClassMSWord::WriteHeading2Arial(const QString &text)
{
  return WriteHeading2(text, QStringLiteral("Arial"), 12, 0, 0.5f, 10, 0);
}

// Arial 12 with 6 points above and below. It catches its own errors and returns 0, so the cover
// pages can also use it with bare line breaks to make vertical space.
int kClassMSWord::WriteBodyText(const QString &text, float indentCm)
{
  return WriteParagraph(text, QStringLiteral("Arial"), 12, 0, false, false, indentCm, 6, 6, 3);
}

int kClassMSWord::WriteBodyTextLevel1(const QString &text)
{
  return WriteBodyText(text, 0.5f);
}

int kClassMSWord::WriteBodyTextLevel2(const QString &text)
{
  return WriteBodyText(text, 1.0f);
}

int kClassMSWord::WriteBodyTextLevel3(const QString &text)
{
  return WriteBodyText(text, 1.5f);
}

// Writes the text as body text of the given level, then turns the paragraphs it produced into a
// list. Levels other than 2 and 3 are treated as level 1.
int kClassMSWord::WriteNumberedItem(const QString &text, int level, bool)
{
  try {
    float indent = 0.5f;
    if (level == 2) {
      WriteBodyTextLevel2(text);
      indent = 1.0f;
    } else if (level == 3) {
      WriteBodyTextLevel3(text);
      indent = 1.5f;
    } else {
      WriteBodyTextLevel1(text);
    }
    kWordDocument &d = Doc();
    const kWordRange &r = *RangeObject;
    Member("ListFormat");
    // Each call is a list of its own that starts at 1; its pieces continue it.
    auto paragraphs = r.AllParagraphs();
    // Text ending in a line break leaves an empty last paragraph, which must not get a number.
    if (paragraphs.size() > 1 && paragraphs.back()->items.empty())
      paragraphs.pop_back();
    const int list = ++d.listCount;
    for (const auto &p : paragraphs) {
      p->numId = list;
      p->spaceBefore = 6;
      p->spaceAfter = 12;
      p->lineRule = 5;
      p->lineSpacing = 18.0;
      // The text hangs 0.9 cm behind the number. At level 2 the left indent is 1.9 cm and the
      // first line goes back 0.9, so the number stands at 1.0 cm, where body text of that level
      // begins.
      p->firstLineIndent = -CentimetersToPoints(0.9f);
      p->leftIndent = double(float(CentimetersToPoints(indent + 0.9f)));
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Moves the left indent in by the hang and the first line back by the same amount, so the first
// line stays where it was: an indent of 14.17 with 0.9 cm becomes 39.69 and -25.51. The hang is
// added to the present indent, so a repeated call moves the paragraph further in.
bool kClassMSWord::SetHangingIndent(float hangCm)
{
  try {
    kWordParagraph &p = *ParagraphObject;
    Member("LeftIndent");
    const double hang = CentimetersToPoints(hangCm);
    const float old = float(p.leftIndent);
    p.firstLineIndent = -hang;
    p.leftIndent = double(float(old + hang));
    return true;
  } catch (const kAutomationError &) {
    return false;
  }
}

// Stacks logo, title, subtitle and note with blank paragraphs between them and ends the page. If
// the logo cannot be inserted, a blank paragraph takes its place and the page is still written.
void kClassMSWord::WriteLogoCoverPage(const QString &title, const QString &subtitle, const QString &note,
                                      const QString &logo)
{
  if (!InsertPictureFile(logo))
    WriteBodyText(QStringLiteral("\r\n"), 0);
  WriteBodyText(QStringLiteral("\r\n").repeated(10), 0);
  SetViewZoom(100);
  WriteCoverTitleParagraph(title, QStringLiteral("Arial"), 30);
  WriteCoverSubtitleParagraph(subtitle, QStringLiteral("Arial"), 30);
  QStringList lines(10, QStringLiteral("\r\n"));
  WriteBodyText(lines.join(QLatin1Char(' ')), 0);
  WriteCoverNoteParagraph(note, QStringLiteral("Arial"), 20);
  try {
    WritePageBreak();
  } catch (const kAutomationError &) {
  }
}

void kClassMSWord::WriteCaptionCoverPage(const QString &title, const QString &caption1, const QString &value1,
                                         const QString &caption2, const QString &value2, const QString &caption3,
                                         const QString &value3)
{
  // Character 11 is Word's line break within a paragraph. It puts the value under its caption
  // while both stay in one paragraph with one format.
  const QString vt(QChar(11));
  WriteBodyText(QStringLiteral("\r\n\r\n\r\n"), 0);
  SetViewZoom(100);
  WriteCaptionCoverTitle(title);
  WriteBodyText(QStringLiteral("\r\n\r\n\r\n"), 0);
  WriteCaptionBlock(caption1 + QLatin1Char(':') + vt + value1, 20, ColorFromRgb3(75, 75, 75));
  WriteBodyText(QStringLiteral("\r\n"), 0);
  WriteCaptionBlock(caption2 + QLatin1Char(':') + vt + value2, 20, ColorFromRgb3(75, 75, 75));
  WriteBodyText(QStringLiteral("\r\n"), 0);
  WriteCaptionBlock(caption3 + QLatin1Char(':') + vt + value3, 24, ColorFromRgb3(23, 54, 93));
  try {
    WritePageBreak();
  } catch (const kAutomationError &) {
  }
}

int kClassMSWord::WriteCaptionCoverTitle(const QString &title)
{
  if (!WriteStyledParagraph(-63, 1, title, QStringLiteral("GeoSlab703 Md BT"), 30, 0, ColorFromRgb3(23, 54, 93), true,
                            false, 0, 0, 10, false))
    return 0;
  try {
    // The insertion left RangeObject without the paragraph mark, so a range over the whole
    // paragraph is made for the line below the title.
    RangeObject = ParagraphRange(ParagraphObject.Get(), true);
    SetRangeBordersColor(1, 18, RangeObject, ColorFromRgb3(180, 172, 122), false, true, false, false);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::WriteCaptionBlock(const QString &text, int size, int color)
{
  return WriteStyledParagraph(-75, 0, text, QStringLiteral("GeoSlab703 Md BT"), size, 0, color, true, false, 0, 0, 10,
                              false);
}

// Prepares the place for the contents: heading, then a blank paragraph that gets the bookmark,
// then a page break. The bookmark must be set straight after the blank paragraph is written, as it
// goes to the current paragraph. InsertTableOfContents does nothing if this step failed.
void kClassMSWord::WriteTocPage(const QString &heading)
{
  WriteTocHeadingParagraph(heading);
  WriteBodyText(QStringLiteral("\n"), 0);
  TocBookmarkSet = AddBookmark(QStringLiteral("TocBookmark"));
  try {
    WritePageBreak();
  } catch (const kAutomationError &) {
  }
}

int kClassMSWord::InsertTableOfContents(int lowestLevel)
{
  if (!TocBookmarkSet)
    return 0;
  try {
    kWordDocument &d = Doc();
    Member("Selection.GoTo");
    std::shared_ptr<kWordParagraph> target;
    // Searches to the end without stopping, so if several paragraphs carry the bookmark the last
    // one is used.
    for (const auto &p : d.body->AllParagraphs())
      if (p->bookmarks.contains(QStringLiteral("TocBookmark")))
        target = p;
    if (!target)
      throw kAutomationError("no bookmark");
    Member("TablesOfContents.Add");
    if (lowestLevel < 1 || lowestLevel > 9)
      throw kAutomationError("level");
    // Only marks the paragraph with the number of heading levels, 1 to 9; no entries are put
    // together here.
    target->tocLevels = lowestLevel;
    d.hasContents = true;
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Removes the first body block whose paragraph carries the id, usually one marked by
// SetPrecedingParagraphId. Paragraphs inside tables are not searched. An empty id matches nothing,
// since unmarked paragraphs have an empty id too. Finding nothing still returns 1.
int kClassMSWord::DeleteParagraphById(const QString &id)
{
  try {
    kWordDocument &d = Doc();
    ParagraphsObject = d.body;
    auto &blocks = d.body->blocks;
    for (size_t i = 0; i < blocks.size(); ++i) {
      const auto &p = blocks[i].paragraph;
      if (!p || p->id != id || id.isEmpty())
        continue;
      Member("Range.Delete");
      // Word keeps the document's last paragraph mark.
      if (i + 1 == blocks.size())
        p->items.clear();
      else
        blocks.erase(blocks.begin() + qsizetype(i));
      // The loop must stop here: the erase has shifted the blocks and made the reference p
      // invalid.
      break;
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Marks the block before the last so that DeleteParagraphById can find it later. It needs at least
// two blocks and a paragraph at the end, and it moves ParagraphObject to the marked paragraph, so
// later formatting applies there.
int kClassMSWord::SetPrecedingParagraphId(const QString &id)
{
  try {
    kWordDocument &d = Doc();
    ParagraphsObject = d.body;
    const auto &blocks = d.body->blocks;
    // A streamed body's blocks written ahead take no mark.
    if (blocks.size() < 2 || !blocks.back().paragraph || blocks[blocks.size() - 2].written)
      throw kAutomationError("no previous paragraph");
    Member("Previous");
    // After a table, the mark goes to the empty paragraph that follows it,
    // so deleting it joins tables and empties no cell.
    const kWordBlock &before = blocks[blocks.size() - 2];
    ParagraphObject = before.paragraph ? before.paragraph : blocks.back().paragraph;
    ParagraphObject->id = id;
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::AddHyperlink(const QString &address, const kAutoRef<kWordRange> &anchor)
{
  try {
    // Two characters or fewer are taken as no address, which returns 0 and leaves the anchor as it
    // was.
    if (address.size() <= 2)
      return 0;
    Doc();
    Member("Hyperlinks.Add");
    LinkParagraphs(anchor->AllParagraphs(), address, QString());
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::SplitHyperlinkList(const QString &links)
{
  HyperlinkCount = 0;
  QString rest = links;
  const QChar vt(11);
  // Cuts the text at character 11 into at most ten pieces and drops what is left after the tenth.
  // Two separators in a row give an empty piece, while one at the very end gives none.
  while (HyperlinkCount < 10 && !rest.isEmpty()) {
    const qsizetype at = rest.indexOf(vt);
    HyperlinkTexts[HyperlinkCount++] = at < 0 ? rest : rest.left(at);
    rest = at < 0 ? QString() : rest.mid(at + 1);
  }
  return 1;
}

// Writes one link per paragraph into a table cell. The first piece replaces the cell's present
// content; each further one goes into a new paragraph that copies the format of the cell's last
// one. More than one piece therefore needs a cell range and not just a text range.
int kClassMSWord::WriteCellHyperlinks(const QString &links, const kAutoRef<kWordRange> &cellRange)
{
  try {
    if (links.size() <= 2)
      return 0;
    SplitHyperlinkList(links);
    Doc();
    Member("Hyperlinks");
    const kWordRange &cell = *cellRange;
    for (int i = 0; i < HyperlinkCount; ++i) {
      const QString &piece = HyperlinkTexts[i];
      if (i == 0) {
        LinkParagraphs(cell.AllParagraphs(), piece, piece);
        continue;
      }
      if (cell.kind != kWordRange::Cell)
        throw kAutomationError("anchor is no cell");
      auto &blocks = cell.cell->story->blocks;
      auto p = std::make_shared<kWordParagraph>(*cell.cell->story->LastParagraph());
      p->items.clear();
      p->bookmarks.clear();
      blocks.push_back(kWordBlock{p, nullptr});
      LinkParagraphs({p}, piece, piece);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::SetBuiltInProperties(const QString &title, const QString &subject, const QString &author,
                                       const QString &manager, const QString &company, const QString &category,
                                       const QString &keywords, const QString &comments)
{
  try {
    kPackageProperties &p = Doc().properties;
    Member("BuiltInDocumentProperties");
    const auto set = [](QString &slot, const QString &value) {
      // The text "0" means leave this property as it is. An empty string is a real value and
      // clears the property.
      if (value != QLatin1String("0"))
        slot = value;
    };
    set(p.title, title);
    set(p.subject, subject);
    set(p.creator, author);
    set(p.manager, manager);
    set(p.company, company);
    set(p.category, category);
    set(p.keywords, keywords);
    set(p.description, comments);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::AddCustomProperty(const QString &name, const QString &value)
{
  try {
    kPackageProperties &p = Doc().properties;
    Member("CustomDocumentProperties.Add");
    // Name and value are shortened to 100 and 250. The name is cut before the comparison below, so
    // two long names that agree in the part kept count as the same property.
    const QString n = CutWithoutSplitting(name, 100);
    // A name that has nothing left once unusable XML characters and blanks are gone is refused.
    if (XmlSafeText(n).trimmed().isEmpty())
      throw kAutomationError("property name");
    for (const auto &c : p.custom)
      if (c.first == n)
        throw kAutomationError("property exists");
    p.custom.append({n, CutWithoutSplitting(value, 250)});
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// ---- Tables ----------------------------------------------------------------

void kClassMSWord::WriteTwoColumnTable(const QString &text)
{
  // Writes tab-separated text, converts it into a table and gives the first row white text on red.
  // Errors end silently, and what was done up to then stays in the document.
  try {
    WriteBodyText(text, 0);
    // Works on the RangeObject that WriteBodyText has just left, so nothing may be written between
    // these two calls.
    ConvertRangeToTable(37);
    // The document's last table.
    std::shared_ptr<kWordTable> table;
    for (const auto &b : Doc().body->blocks)
      if (b.table)
        table = b.table;
    if (!table)
      throw kAutomationError("no table");
    kAutoRef<kWordRange> row;
    row = RangeOf(table->rows[0]);
    SetRangeShading(ColorFromRgb3(192, 0, 0), row);
    RangeObject = row.Get();
    FontObject = RangeObject.Get();
    FontObject->EditFont([](kWordFont &f) { f.color = 0xFFFFFF; });
    FormatObject = RangeObject.Get();
    for (const auto &p : FormatObject->AllParagraphs())
      p->alignment = 1;
    table->leftIndent = double(float(float(table->leftIndent) + float(CentimetersToPoints(0.5f))));
    // A table with one column keeps the header colours and the shifted indent but gets no fixed
    // widths.
    if (table->ColumnCount() < 2)
      throw kAutomationError("no second column");
    table->columnWidths[0] = double(float(CentimetersToPoints(5.23f)));
    table->columnWidths[1] = double(float(CentimetersToPoints(11.51f)));
  } catch (const kAutomationError &) {
  }
}

void kClassMSWord::WriteTableCenteredFirstColumn(const QString &text)
{
  try {
    WriteBodyText(text, 0);
    ConvertRangeToTable(37);
    std::shared_ptr<kWordTable> table;
    for (const auto &b : Doc().body->blocks)
      if (b.table)
        table = b.table;
    if (!table)
      throw kAutomationError("no table");
    kAutoRef<kWordRange> row;
    row = RangeObject = RangeOf(table->rows[0]);
    SetRangeShading(ColorFromRgb3(192, 0, 0), row);
    row->EditFont([](kWordFont &f) { f.color = 0xFFFFFF; });
    for (const auto &p : row->AllParagraphs())
      p->alignment = 1;
    const float width = float(table->columnWidths[0]);
    // The first column loses the same 0.5 cm by which the table is moved in on the next line, so
    // the right edge stays where it was.
    table->columnWidths[0] = double(float(width - float(CentimetersToPoints(0.5f))));
    table->leftIndent = double(float(float(table->leftIndent) + float(CentimetersToPoints(0.5f))));
    // Safe to index because ConvertRangeToTable gives each row at least one cell.
    for (const auto &r : table->rows)
      for (const auto &p : r->cells[0]->story->AllParagraphs())
        p->alignment = 1;
  } catch (const kAutomationError &) {
  }
}

int kClassMSWord::WriteSectionTitleBar(int number, const QString &title, bool grey)
{
  try {
    SelectParagraph(true);
    QString text = StrToUpper(title);
    // A number of 0 or less is left out; 3 with the title "Dados" gives "3. DADOS".
    if (number > 0)
      text = QString::number(number) + QStringLiteral(". ") + text;
    const int colour = grey ? ColorFromRgb3(120, 120, 120) : ColorFromRgb3(23, 54, 93);
    const auto table = AddTable(RangeObject, 1, 1);
    // One cell over the full text width, for example 595 - 54 - 54 = 487 points. Borders and
    // shading share one colour, so the cell looks like a solid bar.
    table->columnWidths[0] = PageWidth - LeftMargin - RightMargin;
    kAutoRef<kWordRange> tr;
    tr = RangeOf(table);
    SetRangeBordersColor(1, 4, tr, colour, true, true, true, true);
    SetRangeShading(colour, tr);
    kAutoRef<kWordRange> r;
    r = RangeOf(table->Cell(1, 1));
    r->SetText(text);
    // Uses style -2, the same as WriteHeading1, so the bar's text carries a heading style although
    // it stands in a table.
    SetRangeParagraphFormat(-2, 0, r, 1.0f, 12, 12, 0);
    SetRangeFontColor(QStringLiteral("GeoSlab703 Md BT"), 14, r, ColorFromRgb3(255, 255, 255), true, false, false);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Common path of the three table looks: family 0 is Trebuchet, 1 Arial and 2 Verdana. It creates
// one row, sets the widths and lets the header and body writers fill the table. Those catch their
// own errors and their results are not read, so 1 means that the table and its widths were made.
int kClassMSWord::WritePercentTable(int family, const QStringList &widths, const QStringList &headerAlignments,
                                    const QStringList &headerTexts, const QStringList &cellAlignments,
                                    const QStringList &cellTexts, bool links, float headerIndentCm)
{
  try {
    SelectParagraph(true);
    // Kept in a field because WriteBodyRows uses it to know when a row is full. An empty width
    // list gives 0 and makes AddTable throw, so the last index used below is valid.
    TableColumnCount = qint32(widths.size());
    const auto table = AddTable(RangeObject, 1, TableColumnCount);
    const int W = PageWidth - LeftMargin - RightMargin;
    // The widths' fixed array holds 100.
    if (TableColumnCount > 100)
      throw kAutomationError("more than 100 widths");
    std::vector<int> w(size_t(TableColumnCount), 0);
    int sum = 0;
    for (int j = 0; j + 1 < TableColumnCount; ++j) {
      // Whole-number percentages of the text width, rounded down. With W = 487 and widths 30, 30,
      // 40 the columns get 146, 146 and 195: the last takes the rest, so the sum is exact and its
      // own entry is never read.
      w[size_t(j)] = StrToInt(widths.at(j)) * W / 100;
      sum += w[size_t(j)];
    }
    w[size_t(TableColumnCount - 1)] = W - sum;
    Member("Columns.SetWidth");
    for (int j = 0; j < TableColumnCount; ++j)
      table->columnWidths[size_t(j)] = w[size_t(j)];
    // AddTable has already made one row. Without header texts the body starts in that row,
    // otherwise the header takes it and the body starts in the second.
    if (headerTexts.isEmpty()) {
      TableFirstBodyRow = 1;
    } else {
      WriteHeaderRow(family, headerAlignments, headerTexts, table, headerIndentCm);
      TableFirstBodyRow = 2;
    }
    if (!cellTexts.isEmpty())
      WriteBodyRows(family, cellAlignments, cellTexts, table, links);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Fills the first row, one text per column. The alignment list needs an entry for each text; a
// missing one stops the header at that cell and returns 0. Only the exact word "Center" centres,
// anything else aligns left.
int kClassMSWord::WriteHeaderRow(int family, const QStringList &alignments, const QStringList &texts,
                                 const std::shared_ptr<kWordTable> &table, float indentCm)
{
  try {
    kAutoRef<kWordRange> r;
    if (family == 0) {
      kAutoRef<kWordRange> row;
      row = RangeOf(table->rows.at(0));
      SetRangeBordersColor(1, 4, row, ColorFromRgb3(148, 138, 84), true, true, true, true);
      SetRangeShading(ColorFromRgb3(238, 236, 225), row);
      for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto cell = table->Cell(1, int(i) + 1);
        cell->verticalAlignment = 1;
        r = RangeOf(cell);
        r->SetText(texts.at(i));
        const int a = Entry(alignments, i) == QLatin1String("Center") ? 1 : 0;
        SetRangeParagraphFormat(-1, a, r, 1.0f, 6, 6, 0);
        SetRangeFontColor(QStringLiteral("Trebuchet MS"), 11, r, ColorFromRgb3(148, 138, 84), false, false, false);
      }
      return 1;
    }
    Member("Rows.LeftIndent");
    // Families 1 and 2 move the whole table by the header indent; family 0 returns before this and
    // ignores the value.
    table->leftIndent = double(float(CentimetersToPoints(indentCm)));
    for (qsizetype i = 0; i < texts.size(); ++i) {
      const auto cell = table->Cell(1, int(i) + 1);
      cell->verticalAlignment = 1;
      r = RangeOf(cell);
      SetRangeBordersColor(1, 4, r, 0, true, true, true, true);
      SetRangeShading(family == 1 ? ColorFromRgb3(192, 192, 192) : ColorFromRgb3(255, 217, 102), r);
      r->SetText(texts.at(i));
      const bool centre = Entry(alignments, i) == QLatin1String("Center");
      // The small indent keeps left-aligned text off the border; centred text gets none, as it
      // would shift the centre.
      SetRangeParagraphFormat(-1, centre ? 1 : 0, r, 1.0f, 4, 4, centre ? 0.0f : 0.2f);
      SetRangeFontColor(family == 1 ? QStringLiteral("Arial") : QStringLiteral("Verdana"), family == 1 ? 11 : 10, r, 0,
                        true, false, false);
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

// Fills the cells from left to right and adds a row whenever one is full. Alignments belong to
// columns, not to single texts, so the list needs one entry per column. Seven texts in three
// columns give three rows, the last with two empty cells.
int kClassMSWord::WriteBodyRows(int family, const QStringList &alignments, const QStringList &texts,
                                const std::shared_ptr<kWordTable> &table, bool links)
{
  try {
    int row = TableFirstBodyRow;
    int column = 1;
    for (qsizetype k = 0; k < texts.size(); ++k) {
      // With a header the first text needs a new row at once; without one it uses the row that
      // AddTable made. With three columns the fourth text arrives at column 4, which starts the
      // next row.
      if ((TableFirstBodyRow != 1 && k == 0) || column > TableColumnCount) {
        const auto added = AddRow(table);
        if (family == 0) {
          kAutoRef<kWordRange> nr;
          nr = RangeOf(added);
          SetRangeBordersColor(1, 4, nr, ColorFromRgb3(127, 127, 127), true, true, false, false);
          SetRangeShading(ColorFromRgb3(255, 255, 255), nr);
        }
        row = int(table->rows.size());
        column = 1;
      }
      const auto cell = table->Cell(row, column);
      cell->verticalAlignment = 1;
      kAutoRef<kWordRange> r;
      r = RangeOf(cell);
      if (family == 0) {
        // Only the third column of family 0 can hold links. A text of two characters or fewer
        // counts as no link and leaves the cell empty.
        if (links && column == 3) {
          if (texts.at(k).size() > 2)
            WriteCellHyperlinks(texts.at(k), r);
          else
            r->SetText(QString());
        } else {
          r->SetText(texts.at(k));
        }
        const int a = Entry(alignments, column - 1) == QLatin1String("Center") ? 1 : 0;
        // The format follows the text, so it also reaches the extra paragraphs that
        // WriteCellHyperlinks adds for further links.
        SetRangeParagraphFormat(-1, a, r, 1.0f, 6, 6, 0);
        SetRangeFontColor(QStringLiteral("Trebuchet MS"), 11, r, ColorFromRgb3(127, 127, 127), false, false, false);
      } else {
        r->SetText(texts.at(k));
        // Word copies the first body row's format into the rows added after
        // it; the file has no such copying, so every row gets it here.
        SetRangeBordersColor(1, 4, r, 0, true, true, true, true);
        SetRangeShading(ColorFromRgb3(255, 255, 255), r);
        const bool centre = Entry(alignments, column - 1) == QLatin1String("Center");
        SetRangeParagraphFormat(-1, centre ? 1 : 0, r, 1.0f, 2, 2, centre ? 0.0f : 0.2f);
        SetRangeFontColor(family == 1 ? QStringLiteral("Arial") : QStringLiteral("Verdana"), family == 1 ? 11 : 10, r,
                          0, false, false, false);
      }
      ++column;
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::WriteTableTrebuchet(const QStringList &widths, const QStringList &headerAlignments,
                                      const QStringList &headerTexts, const QStringList &cellAlignments,
                                      const QStringList &cellTexts, bool links)
{
  return WritePercentTable(0, widths, headerAlignments, headerTexts, cellAlignments, cellTexts, links, 0);
}

int kClassMSWord::WriteTableArial(const QStringList &widths, const QStringList &headerAlignments,
                                  const QStringList &headerTexts, const QStringList &cellAlignments,
                                  const QStringList &cellTexts, float headerIndentCm)
{
  return WritePercentTable(1, widths, headerAlignments, headerTexts, cellAlignments, cellTexts, false, headerIndentCm);
}

int kClassMSWord::WriteTableVerdana(const QStringList &widths, const QStringList &headerAlignments,
                                    const QStringList &headerTexts, const QStringList &cellAlignments,
                                    const QStringList &cellTexts, float headerIndentCm)
{
  return WritePercentTable(2, widths, headerAlignments, headerTexts, cellAlignments, cellTexts, false, headerIndentCm);
}

int kClassMSWord::WriteLabelValueTable(const QStringList &widths, const QStringList &texts)
{
  try {
    SelectParagraph(true);
    const auto table = AddTable(RangeObject, 1, 2);
    const int W = PageWidth - LeftMargin - RightMargin;
    // Only the first percentage is read and the second column takes the rest: 30 percent of 487
    // gives 146 and 341.
    const int first = W * StrToInt(Entry(widths, 0)) / 100;
    table->columnWidths = {double(first), double(W - first)};
    if (!texts.isEmpty())
      WriteLabelValueRows(texts, table);
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}

int kClassMSWord::WriteLabelValueRows(const QStringList &texts, const std::shared_ptr<kWordTable> &table)
{
  try {
    for (qsizetype n = 0; 2 * n < texts.size(); ++n) {
      // Both texts are fetched before a row is added. With an odd number of texts the last label
      // has no value, so the loop ends in the catch with the earlier pairs complete and no
      // half-filled row.
      const QString label = Entry(texts, 2 * n);
      const QString value = Entry(texts, 2 * n + 1);
      // The first pair uses the row that came with the table.
      if (n > 0)
        AddRow(table);
      for (int c = 1; c <= 2; ++c) {
        const auto cell = table->Cell(int(n) + 1, c);
        cell->verticalAlignment = 1;
        kAutoRef<kWordRange> r;
        r = RangeOf(cell);
        r->SetText(c == 1 ? label : value);
        SetRangeBordersColor(1, 4, r, 0, true, true, true, true);
        SetRangeShading(c == 1 ? ColorFromRgb3(255, 217, 102) : ColorFromRgb3(255, 255, 255), r);
        SetRangeParagraphFormat(-1, 0, r, 1.0f, 6, 6, 0.2f);
        SetRangeFontColor(QStringLiteral("Verdana"), 10, r, 0, c == 1, false, false);
      }
    }
    return 1;
  } catch (const kAutomationError &) {
    return 0;
  }
}
