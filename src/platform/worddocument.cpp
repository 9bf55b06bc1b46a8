/*
 * Edits the text of an in-memory Word document and measures the pictures placed in it. Range edits
 * split text at paragraph breaks, pass each piece to AppendWordText and insert further paragraphs
 * as format copies into the story's block list. Paragraphs, tables and cells are held by shared
 * pointer, so an edit through a range shows at once in the document, and a paragraph is located in
 * its story by identity. Requests the model cannot meet throw kAutomationError, whereas picture
 * loading returns false with a sentence in why.
 */
#include "worddocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

// Fields and pictures add nothing. Tab and vertical tab read back through AppendWordText as the
// same pieces; the form feed of a page break would be dropped there.
QString kWordParagraph::Text() const
{
  QString t;
  for (const kWordInline &i : items) {
    switch (i.kind) {
      case kWordInline::Text: t += i.text; break;
      case kWordInline::Tab: t += QLatin1Char('\t'); break;
      case kWordInline::LineBreak: t += QChar(11); break;
      case kWordInline::PageBreak: t += QChar(12); break;
      default: break;
    }
  }
  return t;
}

// Recurses through cell stories, so tables nested in cells are covered too. A block already
// written out has neither paragraph nor table and is passed over.
std::vector<std::shared_ptr<kWordParagraph>> kWordStory::AllParagraphs() const
{
  std::vector<std::shared_ptr<kWordParagraph>> out;
  for (const kWordBlock &b : blocks) {
    if (b.paragraph) {
      out.push_back(b.paragraph);
    } else if (b.table) {
      for (const auto &row : b.table->rows)
        for (const auto &cell : row->cells) {
          const auto inner = cell->story->AllParagraphs();
          out.insert(out.end(), inner.begin(), inner.end());
        }
    }
  }
  return out;
}

// Looks at the story's own blocks only: a table at the end is skipped, not entered.
std::shared_ptr<kWordParagraph> kWordStory::LastParagraph() const
{
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->paragraph)
      return it->paragraph;
  throw kAutomationError("no paragraph");
}

std::shared_ptr<kWordCell> kWordTable::Cell(int row, int column) const
{
  // The row is tested before its cells are counted, as rows may differ in length; the order of
  // these tests keeps the index within range.
  if (row < 1 || row > int(rows.size()) || column < 1 || column > int(rows[size_t(row - 1)]->cells.size()))
    throw kAutomationError("no such cell");
  return rows[size_t(row - 1)]->cells[size_t(column - 1)];
}

// Paragraph and story ranges yield no cells.
std::vector<std::shared_ptr<kWordCell>> kWordRange::Cells() const
{
  std::vector<std::shared_ptr<kWordCell>> out;
  switch (kind) {
    case Cell: out.push_back(cell); break;
    case Row: out = row->cells; break;
    case Table:
      for (const auto &r : table->rows)
        out.insert(out.end(), r->cells.begin(), r->cells.end());
      break;
    default: break;
  }
  return out;
}

std::vector<std::shared_ptr<kWordParagraph>> kWordRange::AllParagraphs() const
{
  if (kind == Paragraphs)
    return paragraphs;
  if (kind == Story)
    return story->AllParagraphs();
  std::vector<std::shared_ptr<kWordParagraph>> out;
  for (const auto &c : Cells()) {
    const auto inner = c->story->AllParagraphs();
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

// Replaces the whole font, not single attributes; EditFont decides whether the paragraph mark
// changes as well.
void kWordRange::SetFont(const kWordFont &font) const
{
  EditFont([&](kWordFont &f) { f = font; });
}

void AppendWordText(std::vector<kWordInline> &items, const QString &text, const QString &link)
{
  QString run;
  const auto flush = [&]() {
    // Text joins the previous piece only when both carry the same link, so repeated appends don't
    // pile up small pieces. Empty text adds no piece at all.
    if (run.isEmpty())
      return;
    if (!items.empty() && items.back().kind == kWordInline::Text && items.back().link == link)
      items.back().text += run;
    else
      items.push_back(kWordInline{kWordInline::Text, std::move(run), link, nullptr});
    run = QString();
  };
  // Plain characters are taken in stretches, not one by one.
  const qsizetype n = text.size();
  qsizetype from = 0;
  const auto take = [&](qsizetype to) {
    if (to > from)
      run += QStringView(text).mid(from, to - from);
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    const ushort u = c.unicode();
    if (u >= 0x20 && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF)
      continue;
    // The stretch before the special character is kept and the next one starts behind it. "ab",
    // TAB, "cd" takes "ab" at i = 2, adds a Tab piece, and leaves "cd" for the end. A dropped
    // control does not flush, so the text on both sides of it stays one piece.
    take(i);
    from = i + 1;
    if (u == 9 || u == 11) {
      flush();
      items.push_back(kWordInline{u == 9 ? kWordInline::Tab : kWordInline::LineBreak, QString(), link, nullptr});
    } else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      from = i;  // the pair stays
      ++i;
    }
  }
  // A surrogate pair at the very start also leaves from at 0, with nothing taken yet, so the whole
  // text is still right.
  if (from == 0)
    run = text;  // nothing dropped or split: the caller's text, shared
  else
    take(n);
  flush();
}

namespace {

// The pieces between paragraph breaks: CR LF, CR and LF each end one.
QStringList SplitParagraphs(const QString &text)
{
  QStringList out;
  qsizetype from = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      out.append(text.mid(from, i - from));
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      from = i + 1;
    }
  }
  out.append(from == 0 ? text : text.mid(from));
  return out;
}

// The text font comes from the mark's font, as if typing went on after the mark; the insert
// methods then set the text font themselves. Items, bookmarks, id and contents levels stay behind,
// since they belong to the one paragraph.
std::shared_ptr<kWordParagraph> FormatCopy(const kWordParagraph &p)
{
  auto n = std::make_shared<kWordParagraph>();
  n->style = p.style;
  n->alignment = p.alignment;
  n->spaceBefore = p.spaceBefore;
  n->spaceAfter = p.spaceAfter;
  n->leftIndent = p.leftIndent;
  n->firstLineIndent = p.firstLineIndent;
  n->lineRule = p.lineRule;
  n->lineSpacing = p.lineSpacing;
  n->font = p.markFont;
  n->markFont = p.markFont;
  n->borders = p.borders;
  n->shading = p.shading;
  n->numId = p.numId;
  return n;
}

// Searches from the end, where appends usually land, and compares pointers, not contents.
// Paragraphs inside table cells are not blocks of this story and are not found.
size_t IndexIn(const kWordStory &story, const std::shared_ptr<kWordParagraph> &p)
{
  for (size_t i = story.blocks.size(); i-- > 0;)
    if (story.blocks[i].paragraph == p)
      return i;
  throw kAutomationError("paragraph not in its story");
}

}  // namespace

void kWordRange::InsertAfter(const QString &text)
{
  std::vector<std::shared_ptr<kWordParagraph>> span = AllParagraphs();
  if (span.empty())
    throw kAutomationError("empty range");
  std::shared_ptr<kWordStory> where = story;
  if (kind == Cell)
    where = cell->story;
  else if (kind != Paragraphs && kind != Story)
    throw kAutomationError("range cannot take text");
  std::shared_ptr<kWordParagraph> last = span.back();
  const QStringList pieces = SplitParagraphs(text);
  AppendWordText(last->items, pieces.first());
  size_t at = IndexIn(*where, last);
  // The first piece has joined the last paragraph, so only the rest need new ones. Each goes right
  // behind the one before and is copied from it, which keeps order and format.
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    auto next = FormatCopy(*last);
    next->font = last->font;
    AppendWordText(next->items, pieces.at(i));
    where->blocks.insert(where->blocks.begin() + qsizetype(++at), kWordBlock{next, nullptr});
    span.push_back(next);
    last = next;
  }
  // Other kinds read their paragraphs from the story each time and need no update.
  if (kind == Paragraphs)
    paragraphs = span;
}

void kWordRange::InsertBefore(const QString &text)
{
  std::vector<std::shared_ptr<kWordParagraph>> span = AllParagraphs();
  if (span.empty())
    throw kAutomationError("empty range");
  std::shared_ptr<kWordStory> where = kind == Cell ? cell->story : story;
  if (!where)
    throw kAutomationError("range cannot take text");
  const auto first = span.front();
  const QStringList pieces = SplitParagraphs(text);
  // The last piece joins the first paragraph; the others come before it.
  std::vector<kWordInline> head;
  AppendWordText(head, pieces.back());
  // The new pieces are put in front as they are, without merging with the old first piece.
  first->items.insert(first->items.begin(), head.begin(), head.end());
  size_t at = IndexIn(*where, first);
  // Runs backwards with a fixed position, since each insert pushes the later ones down. For "a",
  // "b", "c", "c" joins the first paragraph, "b" goes in before it, then "a" before "b".
  for (qsizetype i = pieces.size() - 1; i-- > 0;) {
    auto p = FormatCopy(*first);
    p->font = first->font;
    AppendWordText(p->items, pieces.at(i));
    where->blocks.insert(where->blocks.begin() + qsizetype(at), kWordBlock{p, nullptr});
    if (kind == Paragraphs)
      paragraphs.insert(paragraphs.begin(), p);
  }
}

void kWordRange::SetText(const QString &text)
{
  if (kind != Cell)
    throw kAutomationError("text of this range cannot be set");
  auto &blocks = cell->story->blocks;
  // The last paragraph is kept so the new text inherits its format. It is fetched before the
  // blocks are cleared, and a cell without one throws while still unchanged.
  std::shared_ptr<kWordParagraph> keep = cell->story->LastParagraph();
  keep->items.clear();
  blocks.clear();
  blocks.push_back(kWordBlock{keep, nullptr});
  // A temporary paragraph span lets InsertAfter do the splitting; the story must be set because
  // new paragraphs are inserted there.
  kWordRange r;
  r.kind = Paragraphs;
  r.story = cell->story;
  r.paragraphs = {keep};
  r.InsertAfter(text);
}

kWordDocument::kWordDocument()
{
  // A new document starts with one empty paragraph, as Word's does.
  body->blocks.push_back(kWordBlock{std::make_shared<kWordParagraph>(), nullptr});
}

void kWordDocument::CheckOpen() const
{
  if (!open)
    throw kAutomationError("document closed");
}

std::shared_ptr<kWordParagraph> kWordDocument::AddParagraph()
{
  CheckOpen();
  if (spool_ && body->blocks.size() >= writeAt_)
    WriteSettledBlocks();
  std::shared_ptr<kWordParagraph> p;
  // Tables and written-out blocks are passed over to reach the nearest paragraph; with none left,
  // the defaults apply.
  for (auto it = body->blocks.rbegin(); it != body->blocks.rend(); ++it)
    if (it->paragraph) {
      p = FormatCopy(*it->paragraph);
      // A new paragraph takes the format, not the rules or fill, of the one before.
      p->numId = 0;
      p->borders = kWordBorders();
      p->shading = -1;
      break;
    }
  if (!p)
    p = std::make_shared<kWordParagraph>();
  body->blocks.push_back(kWordBlock{p, nullptr});
  return p;
}

QString WordStyleId(int number)
{
  switch (number) {
    case -1: return QStringLiteral("Normal");
    case -2: return QStringLiteral("Heading1");
    case -3: return QStringLiteral("Heading2");
    case -4: return QStringLiteral("Heading3");
    case -11: return QStringLiteral("Index1");
    case -32: return QStringLiteral("Header");
    case -33: return QStringLiteral("Footer");
    case -63: return QStringLiteral("Title");
    case -75: return QStringLiteral("Subtitle");
    case -77: return QStringLiteral("Date");
    default: return QString();
  }
}

// Index 0 is the automatic colour, so unknown indexes need a value other than -1. Index 6, for
// example, gives 0xFF0000.
int WordColorIndexRgb(int index)
{
  static const int table[] = {-1,       0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
                              0x000080, 0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x808080, 0xC0C0C0};
  if (index < 0 || index >= int(sizeof table / sizeof table[0]))
    return -2;
  return table[index];
}

namespace {

// PNG: the pHYs chunk before the first IDAT names the resolution.
double PngDpi(const QByteArray &b)
{
  // Chunks start after the 8-byte signature; each has a 4-byte length, a 4-byte type, its data and
  // a 4-byte checksum, hence the step of 12 + len.
  qsizetype at = 8;
  while (at + 8 <= b.size()) {
    const quint32 len = qFromBigEndian<quint32>(b.constData() + at);
    const QByteArray type = b.mid(at + 4, 4);
    if (type == "IDAT" || len > quint32(b.size()))
      break;
    if (type == "pHYs" && len >= 9 && at + 8 + 9 <= b.size()) {
      const quint32 x = qFromBigEndian<quint32>(b.constData() + at + 8);
      // The unit byte follows the two 4-byte densities; 1 means per metre. 3780 pixels per metre
      // times 0.0254 gives about 96 dpi. Only the horizontal density is used.
      if (quint8(b.at(at + 16)) == 1 && x > 0)
        return x * 0.0254;
      break;
    }
    at += 12 + qsizetype(len);
  }
  return 96;
}

// JPEG: a JFIF segment's density, when it names dots per inch or cm.
double JpegDpi(const QByteArray &b)
{
  // Only a JFIF segment directly after the start marker counts; other files get 96. The explicit
  // length 5 makes the closing zero byte part of the comparison.
  if (b.size() >= 18 && quint8(b.at(0)) == 0xFF && quint8(b.at(1)) == 0xD8 && quint8(b.at(2)) == 0xFF &&
      quint8(b.at(3)) == 0xE0 && b.mid(6, 5) == QByteArray("JFIF\0", 5)) {
    const int unit = quint8(b.at(13));
    const int x = (quint8(b.at(14)) << 8) | quint8(b.at(15));
    if (x > 0 && unit == 1)
      return x;
    // Dots per centimetre: 118 becomes 299.72 dpi.
    if (x > 0 && unit == 2)
      return x * 2.54;
  }
  return 96;
}

}  // namespace

bool LoadWordPicture(const QString &path, kWordPicture &picture, QString &why)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("A imagem não pode ser lida: ") + path;
    return false;
  }
  // Tested before reading, so an oversized file is never loaded into memory.
  if (f.size() > kWordMaxPictureBytes) {
    why = QStringLiteral("A imagem é grande demais: ") + path;
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (bytes.size() >= 88 && qFromLittleEndian<quint32>(bytes.constData()) == 1 &&
      bytes.mid(40, 4) == QByteArray(" EMF")) {
    // The frame, in hundredths of a millimetre.
    const qint32 l = qFromLittleEndian<qint32>(bytes.constData() + 24);
    const qint32 t = qFromLittleEndian<qint32>(bytes.constData() + 28);
    const qint32 r = qFromLittleEndian<qint32>(bytes.constData() + 32);
    const qint32 b = qFromLittleEndian<qint32>(bytes.constData() + 36);
    // 2540 units make an inch of 72 points, so a frame 5080 wide gives 144. Converting to double
    // first keeps the subtraction from overflowing.
    const double w = (double(r) - l) / 2540.0 * 72.0;
    const double h = (double(b) - t) / 2540.0 * 72.0;
    if (!(w > 0 && h > 0 && w < 100000 && h < 100000)) {
      why = QStringLiteral("O metarquivo não tem um quadro válido: ") + path;
      return false;
    }
    picture.extension = QStringLiteral("emf");
    picture.ownWidth = w;
    picture.ownHeight = h;
  } else {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();  // from the header alone
    if ((format != "png" && format != "jpeg") || !size.isValid() || size.isEmpty()) {
      why = QStringLiteral("O arquivo não é uma imagem EMF, PNG ou JPEG: ") + path;
      return false;
    }
    const double dpi = format == "png" ? PngDpi(bytes) : JpegDpi(bytes);
    picture.extension = QString::fromLatin1(format);
    // Pixels to points: 300 pixels at 150 dpi give 144. The one density serves both directions.
    picture.ownWidth = size.width() * 72.0 / dpi;
    picture.ownHeight = size.height() * 72.0 / dpi;
  }
  // The shown size starts as the picture's own; callers may change it afterwards.
  picture.width = picture.ownWidth;
  picture.height = picture.ownHeight;
  // Kept on disk: the caller may write its next picture to the same file.
  picture.file = kSpooledFile::Keep(bytes, why);
  return picture.file != nullptr;
}
