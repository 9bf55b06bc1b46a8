#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

#include "officepackage.h"

// A Word document of our own, written as .docx: one section with its page,
// headers and footers; stories of paragraphs and tables; pictures (EMF,
// PNG, JPEG), fields, bookmarks, links and numbered lists. Lengths are
// points; colours are 0xRRGGBB, -1 meaning automatic.

// Raised where Word itself would fail: an empty reference, a closed
// document, a range the model does not build, a value Word refuses.
class kAutomationError : public std::runtime_error {
 public:
  explicit kAutomationError(const char *what) : std::runtime_error(what) {}
};

// A nullable handle: assigning releases what it held, 0 empties it, and
// using an empty one raises the automation error.
template <class T>
class kAutoRef {
 public:
  kAutoRef() = default;
  kAutoRef &operator=(std::shared_ptr<T> p)
  {
    p_ = std::move(p);
    return *this;
  }
  kAutoRef &operator=(int)
  {
    p_.reset();
    return *this;
  }
  T &operator*() const { return *Get(); }
  T *operator->() const { return Get().get(); }
  const std::shared_ptr<T> &Get() const
  {
    if (!p_)
      throw kAutomationError("empty reference");
    return p_;
  }
  bool IsEmpty() const { return !p_; }

 private:
  std::shared_ptr<T> p_;
};

struct kWordFont {
  QString name;
  double size = 0;
  int color = -1;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct kWordBorder {
  int lineStyle = 0;  // 0 none, 1 single
  int width = 0;      // eighths of a point, as Word's width codes
  int color = -1;
};
struct kWordBorders {
  bool set = false;
  kWordBorder top, left, bottom, right;
};

struct kWordPicture {
  std::shared_ptr<const kSpooledFile> file;  // the picture's bytes, until the document is saved
  QString extension;  // emf, png, jpeg
  double ownWidth = 0;  // the picture's own size, points
  double ownHeight = 0;
  double width = 0;  // shown size, points
  double height = 0;
  bool floating = false;  // behind the text, placed on the page
  double left = 0;        // floating: offsets from the page's corner
  double top = 0;
  int rotation = 0;
  bool transparentWhite = false;
  bool maxToTextWidth = true;  // inline pictures shown at most as wide as the text
};

// What a paragraph holds, in order.
struct kWordInline {
  enum Kind { Text, Tab, LineBreak, PageBreak, PageField, PagesField, Picture };
  Kind kind = Text;
  QString text;
  QString link;  // the address, when this piece belongs to a link
  std::shared_ptr<kWordPicture> picture;
};

struct kWordParagraph {
  int style = -1;
  int alignment = 0;  // 0 left, 1 centred, 2 right, 3 justified
  double spaceBefore = 0;
  double spaceAfter = 0;
  double leftIndent = 0;
  double firstLineIndent = 0;
  int lineRule = 0;  // 0 single, 5 multiple (lineSpacing / 12 lines)
  double lineSpacing = 12;
  kWordFont font;      // of the text
  kWordFont markFont;  // of the paragraph mark
  kWordBorders borders;
  int shading = -1;
  std::vector<kWordInline> items;
  QStringList bookmarks;
  QString id;    // in memory only
  int numId = 0;  // a list of its own, from 1
  int tocLevels = 0;  // a contents field of levels 1..tocLevels stands here
  QString Text() const;
};

struct kWordTable;
struct kWordWritten;  // blocks of the body already written out (worddocx_write.cpp)
struct kWordBlock {
  kWordBlock() = default;
  kWordBlock(std::shared_ptr<kWordParagraph> p, std::shared_ptr<kWordTable> t,
             std::shared_ptr<const kWordWritten> w = nullptr)
      : paragraph(std::move(p)), table(std::move(t)), written(std::move(w))
  {
  }
  std::shared_ptr<kWordParagraph> paragraph;
  std::shared_ptr<kWordTable> table;
  // Neither paragraph nor table: a run of blocks written to the document's
  // temporary file, which no edit reaches any more.
  std::shared_ptr<const kWordWritten> written;
};
struct kWordStory {
  std::vector<kWordBlock> blocks;
  // Every paragraph, those of table cells included, in reading order.
  std::vector<std::shared_ptr<kWordParagraph>> AllParagraphs() const;
  std::shared_ptr<kWordParagraph> LastParagraph() const;
};

struct kWordCell {
  std::shared_ptr<kWordStory> story = std::make_shared<kWordStory>();
  kWordBorders borders;
  int shading = -1;
  int verticalAlignment = 0;  // 1 centred
};
struct kWordRow {
  std::vector<std::shared_ptr<kWordCell>> cells;
};
struct kWordTable {
  std::vector<std::shared_ptr<kWordRow>> rows;
  std::vector<double> columnWidths;  // points; 0: as the text width shares it
  double leftIndent = 0;
  kWordBorders borders;
  int format = 0;  // Word's table format number, 0 none
  std::shared_ptr<kWordCell> Cell(int row, int column) const;  // 1-based; raises outside
  int ColumnCount() const { return int(columnWidths.size()); }
};

// One of the spans the writers build.
struct kWordRange {
  enum Kind { Paragraphs, Cell, Row, Table, Story };
  Kind kind = Paragraphs;
  std::shared_ptr<kWordStory> story;  // where the paragraphs stand
  std::vector<std::shared_ptr<kWordParagraph>> paragraphs;
  bool withMark = false;  // paragraph spans: mark included
  std::shared_ptr<kWordTable> table;
  std::shared_ptr<kWordRow> row;
  std::shared_ptr<kWordCell> cell;

  std::vector<std::shared_ptr<kWordParagraph>> AllParagraphs() const;
  std::vector<std::shared_ptr<kWordCell>> Cells() const;
  void SetFont(const kWordFont &font) const;
  template <class F>
  void EditFont(F f) const
  {
    for (const auto &p : AllParagraphs()) {
      f(p->font);
      if (withMark || kind != Paragraphs)
        f(p->markFont);
    }
  }
  // Appends the text to the span's last paragraph: CR LF, CR and LF start
  // paragraphs (copying the format), a vertical tab is a line break, TAB a
  // tab, other controls are dropped. The span grows over what was added.
  void InsertAfter(const QString &text);
  // Puts the text at the start of the span's first paragraph.
  void InsertBefore(const QString &text);
  // A cell's, row's or table's text replaced.
  void SetText(const QString &text);
};

struct kWordPageSetup {
  double pageWidth = 595.3;  // A4, as Word reports it
  double pageHeight = 841.9;
  int orientation = 0;
  double leftMargin = 90, rightMargin = 90, topMargin = 72, bottomMargin = 72;
  double headerDistance = 35.4, footerDistance = 35.4;
  bool differentFirstPage = false;
};

class kWordDocument {
 public:
  kWordDocument();
  bool open = true;
  QString shownFile;  // an existing file opened for showing only
  std::shared_ptr<kWordStory> body = std::make_shared<kWordStory>();
  kWordPageSetup page;
  std::shared_ptr<kWordStory> headers[2];  // primary, first page
  std::shared_ptr<kWordStory> footers[2];
  kPackageProperties properties;
  int zoom = 0;
  int listCount = 0;
  bool hasContents = false;

  // A new paragraph at the end of the body, formatted as the one before it.
  std::shared_ptr<kWordParagraph> AddParagraph();
  // From here on the body's settled blocks are written to a temporary file
  // as the body grows, so a long document is not held whole until it is
  // saved; the saved bytes are the same. Settled: nothing outside the body
  // holds the block or a part of it (no range, picture or cell reference),
  // it carries no bookmark, mark id or contents field (which later calls
  // find by searching the body), and its XML does not depend on the page
  // (no inline picture, no table column sized by the text width). The last
  // blocks always stay. False, nothing changed, without a temporary folder.
  bool StreamBody();
  // Raises unless the document is open.
  void CheckOpen() const;

  // The package: false with why when it could not be built or written.
  bool SaveDocx(const QString &path, QString &why) const;
  QByteArray BuildDocx(QString &why) const;

 private:
  bool FillDocx(kPackageWriter &pkg, QString &why) const;
  void WriteSettledBlocks();
  std::shared_ptr<kSpoolWriter> spool_;  // the body's written blocks, when streamed
  bool spoolFailed_ = false;
  size_t writeAt_ = 0;  // the body's block count at which settled blocks are written next
};

// The picture's file read (at most maxBytes) with its own size: an EMF's
// frame, a bitmap's pixels at their resolution (96 per inch when it names
// none), read from its header alone. False when it is none of those.
bool LoadWordPicture(const QString &path, kWordPicture &picture, QString &why);
inline constexpr qint64 kWordMaxPictureBytes = qint64(64) * 1024 * 1024;

// Text pieces of a paragraph from text: TAB a tab, VT a line break, other
// controls and lone surrogates dropped (no paragraph breaks inside).
void AppendWordText(std::vector<kWordInline> &items, const QString &text, const QString &link = QString());

// Word's built-in style numbers and their style ids; empty when unknown.
QString WordStyleId(int number);
// Word's colour index as 0xRRGGBB; -1 automatic; -2 unknown.
int WordColorIndexRgb(int index);
