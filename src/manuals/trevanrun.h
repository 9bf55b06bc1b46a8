#pragma once
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "formexportmanual.h"
#include "processspec.h"

class kClassMSWord;

// The Trevan documents' run, shared by the process definition document
// (PDD), the simulation document and the functional GAP document: mode,
// company block, chapter plan, front matter (page, header, footer,
// properties), numbered chapter and section headings and items. A document
// kind derives from kTrevanDocumentBuilder and gives its layout, its data,
// its cover and its sections.

// The status texts of a run (the form shows the same ones).
extern const QString kTrevanTextWritingItem;    // "Escrevendo item"
extern const QString kTrevanTextPreparing;      // "Preparando documento e formato da página"
extern const QString kTrevanTextCoverAndIndex;  // "Criando Capa e Índice"
// The placeholder of missing data.
extern const QString kTrevanEmptyText;  // "-"
// The logo of the page header, from the program's data folder.
extern const QString kTrevanHeaderLogo;  // "Word_Header_Logo.jpg"

// 1 PDD, 2 GAP; any other value is the simulation document.
enum kTrevanDocumentMode : int { TrevanModeSimulation = 0, TrevanModePdd = 1, TrevanModeGap = 2 };

// The company printed in the page footer: row 0 is the program's maker,
// rows 1 to 3 the customers chosen by the codes "TRVN", "SLVR" and "PLMR".
struct kTrevanCompany {
  QString Name, Address, Site;
};
constexpr int kTrevanCompanyRowCount = 4;
const std::array<kTrevanCompany, kTrevanCompanyRowCount> &TrevanCompanyTable();
// The selection text every document is written with.
extern const QString kTrevanCompanySelection;  // "-"
// The row whose code the upper-cased selection contains, the codes tried
// in row order; 0 when none.
int TrevanSelectCompanyRow(const QString &selection);

// Chapters 1 to 9 and sections 1 to 4 of each; slot 0 is never a heading.
// An empty title is a chapter or section the document does not have.
struct kTrevanChapterPlan {
  static constexpr int kSlots = 10;
  std::array<QString, kSlots> ChapterTitles;
  std::array<int, kSlots> ChapterProgress{};
  std::array<std::array<QString, 5>, kSlots> SectionTitles;
  void Clear();
};

class kTrevanDocumentBuilder : public kManualDocumentBuilder {
 public:
  explicit kTrevanDocumentBuilder(int mode);

  // Project name, layout, then the document's data, before Word starts;
  // false (the data's loader told the user why) stops the run.
  bool Prepare(kManualRun &run) final;
  // Front matter, cover and sections. False only when the run stopped on
  // an abort: a writer that fails leaves its part out and the run goes on.
  bool Build(kClassMSWord &word, kManualRun &run) final;

  // The selection text of the company row (tests put others here).
  QString CompanySelection = kTrevanCompanySelection;

  int DocumentMode = TrevanModeSimulation;
  QString ProjectName;
  QString DocumentTitle;  // "Definição de processo" or "GAP Funcional"
  QString CompanyName, CompanyAddress, CompanySite;
  // The process named on the header's third line of a PDD.
  QString ProcessName;
  // Written after the built-in properties, in PDD mode only.
  std::vector<std::pair<QString, QString>> CustomProperties;
  // Styles 0 to 4 (Heading 1, Heading 2, item titles, body text), the
  // placeholder "-", Verdana tables and the Trevan level indents.
  kProcessSpecLayout Layout = TrevanSpecLayout();
  kTrevanChapterPlan Plan;
  int ChapterNumber = 0;
  int SectionNumber = 0;

  int SelectCompanyRow() const;
  // Rows 1 to 3 as they are, any other value row 0.
  bool SetCompanyBlock(int row);
  // The four styles every Trevan document uses (Verdana 18/14/12/10).
  void SetDocumentStyles();
  bool SetStyleFont(int index, const QString &font, int size, int colorIndex);
  bool SetStyleSpacing(int index, int spaceBefore, int spaceAfter, float indentCm);

  // The three header lines of the mode, before upper-casing.
  QStringList HeaderLines() const;

 protected:
  virtual bool PrepareLayout() = 0;
  virtual bool LoadData(kManualRun &run) = 0;
  virtual bool WriteCover() = 0;
  virtual bool WriteSections() = 0;

  bool WriteFrontMatter();
  void SetPageLayout();
  bool WritePageHeader();
  bool WritePageFooter();
  bool WriteDocumentProperties();
  // The next chapter's heading (its number taken also when it has no
  // title); false, with nothing written, once the user asked to abort:
  // the caller stops writing.
  bool WriteNextChapter(bool pageBreak);
  // The next section's heading; false when the section has no title.
  bool WriteNextSection();
  // A bold item title and its text at level 2.
  bool WriteItem(const QString &title, const QString &text);

  // The shared writers over the run's styles (while Build runs): Heading 1
  // in style 0, Heading 2 in style 1, body text and tables at level 1, 2, 3
  // indented as style 0, 1, 2, any other level as style 3.
  kProcessSpecWriter &Writer() const { return *writer_; }
  bool WriteHeading1(const QString &text) { return Writer().WriteHeading1(text); }
  bool WriteHeading2(const QString &text) { return Writer().WriteHeading2(text); }
  bool WriteBodyText(const QString &text, int level, bool bold, bool underline)
  {
    return Writer().WriteBodyText(text, level, bold, underline);
  }
  bool WriteFormattedText(const QString &text, const QString &font, int size, int colorIndex, bool bold,
                          bool underline, float indentCm, int spaceBefore, int spaceAfter, int alignment)
  {
    return Writer().WriteFormattedText(text, font, size, colorIndex, bold, underline, indentCm, spaceBefore,
                                       spaceAfter, alignment);
  }

  void ShowStatus(const QString &text, int position);
  bool Stopped() const { return stopped_; }
  kClassMSWord &Word() const { return *word_; }
  kManualRun &Run() const { return *run_; }

 private:
  kClassMSWord *word_ = nullptr;
  kManualRun *run_ = nullptr;
  std::unique_ptr<kProcessSpecWriter> writer_;
  bool stopped_ = false;
  QString headerLogo_;
};
