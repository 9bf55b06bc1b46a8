#pragma once
#include <functional>
#include <QString>
#include <QStringList>

#include "worddocument.h"

// What "starting Word" finds. The document model is ours, so it always
// starts and reports version "16.0"; tests make the start fail, report
// another version, or make named members of the object model raise, to
// reach every failure path of the callers.
struct kWordStartProbe {
  bool starts = true;
  QString version = QStringLiteral("16.0");  // empty: the version cannot be read
  QStringList failingMembers;                // e.g. "SaveAs", "Documents.Add", "PageSetup"
};

class ScopedWordStartProbe {
 public:
  explicit ScopedWordStartProbe(const kWordStartProbe &probe);
  ~ScopedWordStartProbe();
  ScopedWordStartProbe(const ScopedWordStartProbe &) = delete;
  ScopedWordStartProbe &operator=(const ScopedWordStartProbe &) = delete;

 private:
  kWordStartProbe previous_;
};

// Where a model picture goes on the page (points): half its own size, or
// scaled to fit below the top offset, turned 270 degrees when that lets it
// grow and turning is allowed; centred across the page.
struct kPictureFit {
  int width = 0;  // as Word reports the shape's size, whole points
  int height = 0;
  double left = 0;
  double top = 0;
  int rotation = 0;
  double scale = 0.5;  // of the picture's own size
};
kPictureFit FitPictureGeometry(int pageWidth, int pageHeight, int leftMargin, int rightMargin, int bottomMargin,
                               int orientation, double ownWidth, double ownHeight, bool headerAbove, bool mayRotate,
                               int topOffset);

// The running "application": its documents and its window state.
struct kWordApplication {
  QString version;
  bool visible = false;
  int windowState = 0;  // 0 normal, 1 maximised, 2 minimised
  double left = 0, top = 0, width = 0, height = 0;
  std::vector<std::shared_ptr<kWordDocument>> documents;
  int OpenCount() const;
};

// The Word automation class over our own document model, written as
// .docx. Operations keep the results and plain messages of Word's
// automation; each catches kAutomationError where Word's would fail.
class kClassMSWord {
 public:
  kClassMSWord();
  ~kClassMSWord();
  kClassMSWord(const kClassMSWord &) = delete;
  kClassMSWord &operator=(const kClassMSWord &) = delete;

  // References (a typed mirror of Word's objects).
  kAutoRef<kWordApplication> DocumentsObject;  // the application's documents
  kAutoRef<kWordStory> ParagraphsObject;
  kAutoRef<kWordDocument> ShapesObject;  // the document's inline shapes
  kAutoRef<kWordApplication> AppObject;
  kAutoRef<kWordDocument> DocumentObject;
  kAutoRef<kWordParagraph> ParagraphObject;
  kAutoRef<kWordPicture> PictureObject;
  kAutoRef<kWordRange> FormatObject;
  kAutoRef<kWordRange> RangeObject;
  kAutoRef<kWordRange> FontObject;
  kAutoRef<kWordRange> ContentObject;
  qint32 PageWidth = 0;
  qint32 PageHeight = 0;
  quint8 Orientation = 0;
  qint32 LeftMargin = 0;
  qint32 RightMargin = 0;
  qint32 TopMargin = 0;
  qint32 BottomMargin = 0;
  QString PictureFileName;
  bool TocBookmarkSet = false;
  qint32 TableColumnCount = 0;
  qint32 TableFirstBodyRow = 0;
  qint32 HyperlinkCount = 0;
  QString HyperlinkTexts[10];
  QString WindowClassName;

  // Application, window and documents.
  bool StartApplication(bool maximized);
  static QString GetWindowClassName(const QString &version);
  // failedLater: told when the desktop's opener ends with an error status
  // after this has returned.
  bool BringToFront(std::function<void()> failedLater = {});
  bool SetWindowBounds(int left, int top, int width, int height);
  bool MaximizeWindow();
  bool NewDocument();
  bool OpenDocument(const QString &file);
  bool SaveDocumentAs(const QString &file);
  // Why the last SaveDocumentAs failed, in Portuguese; empty after a save.
  QString LastSaveError() const { return saveError_; }
  // The current document's body goes to a temporary file as it is written
  // (kWordDocument::StreamBody): for long documents written front to back.
  bool StreamDocumentBody();
  bool CloseDocument();
  bool QuitApplication();
  static double CentimetersToPoints(float cm);
  static qint32 CentimetersToWholePoints(double cm);
  int SetViewZoom(int percent);

  // Range formats, borders, page number and footer table.
  bool SetRangeFontColorIndex(const QString &font, int size, const kAutoRef<kWordRange> &range, int colorIndex,
                              bool bold, bool italic, bool underline);
  bool SetRangeFontColor(const QString &font, int size, const kAutoRef<kWordRange> &range, int color, bool bold,
                         bool italic, bool underline);
  bool SetRangeParagraphFormat(int style, int alignment, const kAutoRef<kWordRange> &range, float lines,
                               int spaceBefore, int spaceAfter, float leftIndentCm);
  bool SetRangeAlignment(int alignment, const kAutoRef<kWordRange> &range);
  bool SetRangeBordersColorIndex(int lineStyle, int lineWidth, const kAutoRef<kWordRange> &range, int colorIndex,
                                 bool top, bool bottom, bool left, bool right);
  bool SetRangeBordersColor(int lineStyle, int lineWidth, const kAutoRef<kWordRange> &range, int color, bool top,
                            bool bottom, bool left, bool right);
  bool WritePageNumberField(int alignment, bool lineBreak, const kAutoRef<kWordRange> &range);
  void WriteFooterTable(const QString &left, const QString &centre, const kAutoRef<kWordRange> &range,
                        const QString &font, int size);

  // Text, fonts and paragraph formats.
  void SelectParagraph(bool addNew);
  void InsertParagraphText(const QString &text);
  void SetFont(const QString &font, int size, bool bold, bool underline);
  void SetParagraphAlignment(int alignment);
  void WriteVerdanaParagraph(const QString &text, int size, bool bold, bool underline, int alignment);
  void WriteVerdanaBodyText(const QString &text);
  void WriteVerdanaHeading(const QString &text);
  void WriteVerdanaSubheading(const QString &text);
  void WriteUnderlinedLine(const QString &text);
  void WriteTitlePage(const QString &title, const QString &subtitle);
  void WriteTextAsTable(const QString &text, int tableFormat);
  void WritePageBreak();
  bool SetPageA4Orientation(int orientation);
  bool SetParagraphFormat(int style, int alignment, float lines, int spaceBefore, int spaceAfter,
                          float leftIndentCm);
  bool SetParagraphFontColorIndex(const QString &font, int size, int colorIndex, bool bold, bool italic,
                                  bool underline);
  bool SetParagraphFontColor(const QString &font, int size, int color, bool bold, bool italic, bool underline);
  bool WriteCoverTitleParagraph(const QString &text, const QString &font, int size);
  bool WriteCoverSubtitleParagraph(const QString &text, const QString &font, int size);
  bool WriteCoverNoteParagraph(const QString &text, const QString &font, int size);
  bool WriteTocHeadingParagraph(const QString &text);
  bool GetCurrentParagraphRange(kAutoRef<kWordRange> &range);
  bool AddBookmark(const QString &name);

  // Pictures.
  bool InsertPictureFile(const QString &file);
  bool InsertModelPicture(bool headerAbove, bool mayRotate, int topOffset);
  bool AppendModelPicture();
  bool FitPictureOnPage(bool headerAbove, bool mayRotate, int topOffset);
  bool FloatPictureTopRight(double rightCm, double topCm);
  bool InsertPictureInRange(const QString &file, const kAutoRef<kWordRange> &range);
  bool InsertFloatingPictureInRange(const QString &file, const kAutoRef<kWordRange> &range);

  // Page setup, headers and footers.
  int SetPageA4Portrait();
  int SetPageA4Portrait2();
  int SetPageA4PortraitMargins(float left, float right, float top, float bottom, float header, float footer);
  int SetHeaderPicture(bool alsoFirstPage, const QString &file);
  int SetHeaderPictureAndText(bool alsoFirstPage, const QString &file, const QString &line1, const QString &line2,
                              const QString &line3, const QString &font, int size);
  int SetFooterTable(bool alsoFirstPage, const QString &left, const QString &centre, const QString &font, int size);
  int SetFooterTable2(bool alsoFirstPage, const QString &left, const QString &centre, const QString &font, int size);
  // Writes a footer into the first page's story (when asked) and the
  // other pages' story: 1, or 0 when Word would fail.
  int WriteFooters(bool alsoFirstPage, const std::function<void(const kAutoRef<kWordRange> &)> &write);
  int WriteFooterTable2(const QString &left, const QString &centre, const kAutoRef<kWordRange> &range,
                        const QString &font, int size);
  int InsertHorizontalLine(const kAutoRef<kWordRange> &range);

  // Cover pages, contents, headings and body text.
  int WriteHeading1(const QString &text, const QString &font, int size, int colorIndex, float indentCm,
                    int spaceBefore, int spaceAfter);
  int WriteHeading2(const QString &text, const QString &font, int size, int colorIndex, float indentCm,
                    int spaceBefore, int spaceAfter);
  int WriteParagraph(const QString &text, const QString &font, int size, int colorIndex, bool bold, bool underline,
                     float indentCm, int spaceBefore, int spaceAfter, int alignment);
  int WriteHyperlinkParagraph(const QString &address, const QString &font, int size, int colorIndex, bool bold,
                              bool underline, float indentCm, int spaceBefore, int spaceAfter, int alignment);
  int WriteHeading1Arial(const QString &text);
  int WriteHeading2Arial(const QString &text);
  int WriteBodyText(const QString &text, float indentCm);
  int WriteBodyTextLevel1(const QString &text);
  int WriteBodyTextLevel2(const QString &text);
  int WriteBodyTextLevel3(const QString &text);
  // The third argument of the manuals' calls has no effect.
  int WriteNumberedItem(const QString &text, int level, bool unused = false);
  bool SetHangingIndent(float hangCm);
  void WriteLogoCoverPage(const QString &title, const QString &subtitle, const QString &note, const QString &logo);
  void WriteCaptionCoverPage(const QString &title, const QString &caption1, const QString &value1,
                             const QString &caption2, const QString &value2, const QString &caption3,
                             const QString &value3);
  int WriteCaptionCoverTitle(const QString &title);
  int WriteCaptionBlock(const QString &text, int size, int color);
  void WriteTocPage(const QString &heading);
  int InsertTableOfContents(int lowestLevel);
  int DeleteParagraphById(const QString &id);
  int SetPrecedingParagraphId(const QString &id);
  int AddHyperlink(const QString &address, const kAutoRef<kWordRange> &anchor);
  int WriteCellHyperlinks(const QString &links, const kAutoRef<kWordRange> &cellRange);
  int SplitHyperlinkList(const QString &links);
  int SetBuiltInProperties(const QString &title, const QString &subject, const QString &author,
                           const QString &manager, const QString &company, const QString &category,
                           const QString &keywords, const QString &comments);
  int AddCustomProperty(const QString &name, const QString &value);

  // Tables.
  void WriteTwoColumnTable(const QString &text);
  void WriteTableCenteredFirstColumn(const QString &text);
  int WriteSectionTitleBar(int number, const QString &title, bool grey);
  int WriteTableTrebuchet(const QStringList &widths, const QStringList &headerAlignments,
                          const QStringList &headerTexts, const QStringList &cellAlignments,
                          const QStringList &cellTexts, bool links);
  int WriteTableArial(const QStringList &widths, const QStringList &headerAlignments, const QStringList &headerTexts,
                      const QStringList &cellAlignments, const QStringList &cellTexts, float headerIndentCm);
  int WriteTableVerdana(const QStringList &widths, const QStringList &headerAlignments,
                        const QStringList &headerTexts, const QStringList &cellAlignments,
                        const QStringList &cellTexts, float headerIndentCm);
  int WriteLabelValueTable(const QStringList &widths, const QStringList &texts);
  int SetRangeShading(int color, const kAutoRef<kWordRange> &range);

 private:
  // Raises when the fault seam names the member.
  void Member(const char *name) const;
  kWordDocument &Doc() const;
  std::shared_ptr<kWordRange> ParagraphRange(const std::shared_ptr<kWordParagraph> &p, bool withMark) const;
  std::shared_ptr<kWordTable> AddTable(const kAutoRef<kWordRange> &at, int rows, int columns);
  std::shared_ptr<kWordRange> RangeOf(const std::shared_ptr<kWordTable> &t) const;
  std::shared_ptr<kWordRange> RangeOf(const std::shared_ptr<kWordRow> &r) const;
  std::shared_ptr<kWordRange> RangeOf(const std::shared_ptr<kWordCell> &c) const;
  std::shared_ptr<kWordRow> AddRow(const std::shared_ptr<kWordTable> &t);
  int WritePercentTable(int family, const QStringList &widths, const QStringList &headerAlignments,
                        const QStringList &headerTexts, const QStringList &cellAlignments,
                        const QStringList &cellTexts, bool links, float headerIndentCm);
  int WriteHeaderRow(int family, const QStringList &alignments, const QStringList &texts,
                     const std::shared_ptr<kWordTable> &table, float indentCm);
  int WriteBodyRows(int family, const QStringList &alignments, const QStringList &texts,
                    const std::shared_ptr<kWordTable> &table, bool links);
  int WriteLabelValueRows(const QStringList &texts, const std::shared_ptr<kWordTable> &table);
  int ConvertRangeToTable(int format);
  std::shared_ptr<kWordPicture> AddPicture(const QString &file, const kAutoRef<kWordRange> &range);
  int PageSetup(float left, float right, float top, float bottom, float header, float footer);
  std::shared_ptr<kWordStory> HeaderFooter(bool footer, int item);
  int WriteStyledParagraph(int style, int alignment, const QString &text, const QString &font, int size,
                           int colorIndex, int color, bool bold, bool underline, float indentCm, int spaceBefore,
                           int spaceAfter, bool asLink);
  void ResetDocumentState();
  std::shared_ptr<kWordStory> bodyOfRange_;  // the body story of the current document
  std::shared_ptr<kWordApplication> app_;
  std::shared_ptr<kWordDocument> shown_;  // the file OpenDocument made current for showing
  QString saveError_;
};
