#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

#include "adoquery.h"
#include "adorowreader.h"
#include "joinplan.h"

class kClassMSWord;

// The building blocks the process documents of a BPMN model share (the
// Marivel process document and the Trevan documents): the model loader, the
// style table with the heading, body, link and table writers that read it,
// the five table lists with the empty-table fill, and the model picture
// paragraph.
//
// How a caller picks its layout: a kProcessSpecLayout carries every
// difference between the documents.
//  - Styles: font, size, colour index, indent (cm), space before and after,
//    one entry per style index (0 Heading 1, 1 Heading 2, 2 item titles,
//    3 body text; Trevan adds 4). The body text's font comes from style 3.
//  - EmptyText: the placeholder of missing data ("---" or "-"); EmptyRows:
//    the rows of an empty table (3).
//  - TableFont: Arial or Verdana tables.
//  - LevelRule: how a body, link or table level picks its indent:
//      Marivel: body level k (1..3) style k's indent, any other level none;
//               a link one style lower (level 1 style 0 .. any other style 3);
//               a table level k (0..3) style k's indent, any other none.
//      Trevan:  body and table level k (1..3) style k-1's indent, any other
//               level style 3's.
// MarivelSpecLayout() and TrevanSpecLayout() give the two forms' settings; a
// caller may change a style afterwards (the Trevan run fills its styles).

struct kSpecStyle {
  QString font;
  int size = 0;
  int colorIndex = 0;
  float indentCm = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
};

enum class kSpecLevelRule { Marivel, Trevan };
enum class kSpecTableFont { Arial, Verdana };

struct kProcessSpecLayout {
  std::vector<kSpecStyle> Styles;
  QString EmptyText;
  int EmptyRows = 3;
  kSpecTableFont TableFont = kSpecTableFont::Arial;
  kSpecLevelRule LevelRule = kSpecLevelRule::Marivel;

  // The style of the index; an empty style (no font, zeros) outside the table.
  kSpecStyle Style(int index) const;
  float BodyIndent(int level) const;
  float LinkIndent(int level) const;
  // The level is limited to at most 4 first.
  float TableIndent(int level) const;
};

// Arial 18/14/12/10, indents 0/0.5/1.0/1.5 cm, "---", Arial tables.
kProcessSpecLayout MarivelSpecLayout();
// Verdana 18/14/12/10, indents 0/0.5/0.5/0.5 cm (style 4 as style 3), "-",
// Verdana tables.
kProcessSpecLayout TrevanSpecLayout();

// One model of the document's hierarchy with its detailing object.
struct kSpecModelData {
  bool Found = false;
  QString ModelID;
  quint8 ModelType = 0;
  qint32 ModelLevel = 0;
  QString Name;  // cleaned, line breaks as blanks, no final period
  bool HasObject = false;  // exactly one object details the model
  QString ObjectID = QStringLiteral("0");
  quint8 ObjectType = 0;
  QString ObjectName = QStringLiteral("0");
  QString Description = QStringLiteral("0");  // final period ensured; EmptyText when empty
  QString ModelIDAlloc = QStringLiteral("0");
  QString ModelIDParent = QStringLiteral("0");  // "0" without a single detailing object
};

// The cleaned text of a name or row cell: line breaks as blanks, no period.
QString SpecCleanName(const QString &text);
// The text, or the placeholder when it is empty.
QString SpecOrEmpty(const QString &text, const QString &emptyText);

// Reads on queries of its own over the repository connection, every id
// bound; never throws.
class kProcessSpecReader {
 public:
  kProcessSpecReader(kAdoConnection *connection, QString emptyText);

  // Fills data, as the chain of one level; its Found. An id under 2
  // characters runs no query. A model without a parent (id of 2 characters
  // or fewer) or without exactly one detailing object gets the "0" object
  // fields and parent, so loading that parent ends the chain.
  bool LoadModelData(const QString &modelId, kSpecModelData &data);
  // The model and its parents into levels, as LoadModelData loads each
  // level from the parent of the one before, in two statements whatever the
  // number of levels. Stops at the first level not found or met before
  // (left empty) and answers its index; levels.size() when all loaded.
  int LoadModelChain(const QString &modelId, const std::vector<kSpecModelData *> &levels);

  // One column of the object: the value (line breaks kept) with a final
  // period ensured when asked; EmptyText without exactly one row with a
  // value, or for a column that is not one of dbObject's free texts or
  // link columns.
  QString ReadObjectText(const QString &objectId, const QString &column, bool finalPeriod);

  // Opens the statement on the query, counted (as OpenPlanned opens it).
  bool Open(kAdoQuery &query, const QString &sql, const QVariantList &values);
  // Opens the statement for one forward pass over its rows, counted: for
  // lists read once into records of their own.
  bool Open(kAdoRowReader &reader, const QString &sql, const QVariantList &values);
  kAdoConnection *Connection() const { return rows_.Connection(); }
  // How the reads that join large tables are planned on this connection.
  const kJoinPlan &Plan() const { return plan_; }
  kAdoQuery &Rows() { return rows_; }
  kAdoQuery &Lookup() { return lookup_; }
  const QString &EmptyText() const { return emptyText_; }
  // Statements run since the reader was made or the count reset.
  int StatementCount() const { return statements_; }
  void ResetStatementCount() { statements_ = 0; }

 private:
  QString emptyText_;
  kAdoQuery rows_;
  kAdoQuery lookup_;
  kJoinPlan plan_;
  int statements_ = 0;
};

// Whether the column is one of dbObject's free texts or link columns, the
// only names the object-text reader puts into its statement.
bool SpecObjectTextColumn(const QString &column);

// Orders names as users read them: the program locale's collator, then the
// exact text, so both databases give one order.
void SpecSortNames(QStringList &names);
// The same ordering of rows by their keys, stable.
bool SpecNameLess(const QString &a, const QString &b);

// One column of a table: width in percent, header alignment and text, body
// cell alignment ("Center" or "Left").
struct kSpecColumn {
  int width = 0;
  QString headerAlignment;
  QString header;
  QString cellAlignment;
};

// The five table lists of one table and the level it is written at.
struct kSpecTable {
  QStringList ColumnWidths, HeaderAlignments, HeaderTexts, CellAlignments, CellTexts;
  int Level = 1;

  // Clears the lists and adds each column, left to right.
  void SetColumns(const std::vector<kSpecColumn> &columns, int level);
  int ColumnCount() const { return int(ColumnWidths.size()); }
  // A body row: the cells cut or padded with "" to the column count.
  void AddRow(const QStringList &cells);
  // The same for cells written in place, without a list made for them.
  void AddRow(std::initializer_list<QString> cells);
  int RowCount() const;
  // Clears the body; rows of the first cell's text and the placeholder in
  // every further column (3 columns without widths, 3 rows for 0 or less).
  void FillEmptyRows(const QString &firstCell, int rows, const QString &emptyText);
};

// Draws a model into a picture file; false when it cannot.
using kSpecPictureRenderer = std::function<bool(const QString &modelId, const QString &fileName)>;

// Writes through the Word object with the layout's styles. Each writer
// passes the Word operation's result on; an exception gives false.
class kProcessSpecWriter {
 public:
  kProcessSpecWriter(kClassMSWord &word, kProcessSpecLayout layout);

  kClassMSWord &Word() { return word_; }
  const kProcessSpecLayout &Layout() const { return layout_; }
  kProcessSpecLayout &Layout() { return layout_; }

  bool WriteHeading1(const QString &text);
  bool WriteHeading2(const QString &text);
  // Justified, in style 3's font, 6 points before and after.
  bool WriteBodyText(const QString &text, int level, bool bold, bool underline);
  bool WriteLinkText(const QString &address, int level, bool bold, bool underline);
  bool WriteFormattedText(const QString &text, const QString &font, int size, int colorIndex, bool bold,
                          bool underline, float indentCm, int spaceBefore, int spaceAfter, int alignment);
  // The table at its own level, in the layout's table font.
  bool WriteTable(const kSpecTable &table);

  // Where model pictures are drawn: the renderer and a folder of the run
  // (nothing drawn without them).
  void SetPictures(kSpecPictureRenderer renderer, const QString &folder);
  // The caption as a Heading 2 and the model's picture: inline, or on a
  // page of its own anchored 100 points from the top; without a picture the
  // bold "Não há imagem disponível" at level 2.
  bool WriteModelPicture(const QString &modelId, const QString &caption, bool ownPage);

 private:
  kClassMSWord &word_;
  kProcessSpecLayout layout_;
  kSpecPictureRenderer renderer_;
  QString pictureFolder_;
};
