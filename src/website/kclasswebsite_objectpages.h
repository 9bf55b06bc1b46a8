#pragma once
// The object pages of a run: one page per published object with its
// properties, and as chosen the models it occurs on and its relationships.
// Every query binds the object id; every value is escaped where it enters
// markup.
#include <QHash>
#include <QSet>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "websitelinkreport.h"

struct kClassWebsite::ObjectPages {
  ObjectPages(kClassWebsite &site, Run &run);
  // The run's step, begun before the model pages, whose maps ask its link
  // check which relative links' files are in the site; the pages of the
  // objects collected in the preparation follow (WriteAll), with the links
  // judged against the program's link folder.
  static std::unique_ptr<ObjectPages> Begin(kClassWebsite &site, Run &run);

  // The pages of the listed objects (ids and normalised names, in list
  // order), then the link report. Every failure is counted by the run.
  // The link check is begun (Begin) before.
  void WriteAll(const QStringList &ids, const QStringList &names);

  // Each page is built as one text and written in one write; false when
  // the page could not be written whole (the run counts the failure).
  bool WritePage(const QString &objectId, const QString &name);
  // The page's body under its title, made in a text kept from page to page.
  const QString &MakePageBody(const QString &objectId, const QString &title);

  // The sections append to out: nothing for a section without rows.
  // The properties table from the object's row of the batch read ahead.
  void AppendPropertiesSection(QString &out, const QString &objectId);
  // A value is a field of the batch's flat rows (null outside them).
  const QVariant &At(const QVariant *row, int index) const;
  // How a row shows its value, from the column's upper-case name.
  enum class RowKind { Plain, Date, ObjectType, Link, Status };
  static RowKind KindOf(const QString &upperColumn);
  // The row's start (its label's cell); each row below appends nothing
  // when the value is empty or cannot be shown.
  void AppendPropertyRow(QString &out, const QVariant &raw, RowKind kind, const QString &rowStart, bool formatted);
  void AppendModelRow(QString &out, const QVariant &raw, const QString &rowStart);
  // The tables from the object's rows of the batch read ahead.
  void AppendOccurrencesSection(QString &out, const QString &objectId);
  void AppendRelationsSection(QString &out, const QString &objectId, bool outgoing);
  // The table cell of a model's name in the occurrences and relationships:
  // a link when the site publishes the model; null when the user's views
  // hide the model. Made once per model and name in a run: the same models
  // recur on many pages.
  const QString *ModelCell(const QString &modelId, const QString &name);
  // The cell of the other object of a relationship: a link when the object
  // has a page. Made once per object and name in a batch: neighbours recur.
  const QString &ObjectCell(const QString &objectId, const QString &name);
  // The tables' fixed starts (class, caption, head) and end, made once.
  struct Fixed {
    QString propertiesStart, occurrencesStart, incomingStart, outgoingStart, tableEnd;
  };
  const Fixed &FixedTexts();

  // The dbObject rows of the pages ids[from, from + n): the columns the
  // pages show, read in one query and kept by upper-cased id until the next
  // batch, so memory holds a batch and not the run.
  void ReadPropertyBatch(const QStringList &ids, qsizetype from, qsizetype n);
  // The occurrences and the relationships (as chosen) of the pages
  // ids[from, from + n): one query per table, its rows kept by the page's
  // object id until the next batch.
  void ReadSectionBatch(const QStringList &ids, qsizetype from, qsizetype n);
  bool ReadOccurrenceBatch(const QStringList &batch);
  bool ReadRelationBatch(const QStringList &batch, bool outgoing);
  // The types of the models the batch's rows name as sub-level or detail,
  // read in one query into the run's model types.
  void ReadModelTypes();
  // The columns of dbObject the pages show, named once per run; false when
  // the table cannot be read.
  bool PreparePropertyColumns();
  // The column's place in a batch row (upper-case name); -1 when the table
  // has no such column.
  int ColumnIndex(const QString &upperColumn) const { return columns_.value(upperColumn, -1); }

  static QString GetStatusMarkerName(int code);
  // The 51 property rows: column and label.
  struct PropertyRow {
    const char *column;
    const char *label;
  };
  static const PropertyRow *PropertyRows(int &count);
  // The value's text: dates and numbers in the program locale.
  static QString ValueText(const QVariant &value, bool date);
  // CR LF, CR, LF and TAB each become one blank.
  static QString Fold(const QString &text);

  kClassWebsite &site;
  Run &run;
  kClassWebLink links;
  // The href of a link an object carries (empty when refused), and the
  // back button with its bar; given by the model pages' rules.
  std::function<QString(const QString &link)> LinkHref;
  std::function<QString()> BackButton;
  // The folder below which the files of relative links must lie.
  QString LinkSourceFolder;

  // The batch's select list and where each column stands in its rows.
  QString propertySelect_;
  QHash<QString, int> columns_;
  bool columnsRead_ = false, columnsFailed_ = false;
  QString releaseColumn_;
  // The 51 rows and the custom values resolved against the columns once.
  struct ResolvedRow {
    int index = -1;
    RowKind kind = RowKind::Plain;
    QString label;
    QString start;  // the row's markup up to its value's cell
  };
  std::vector<ResolvedRow> resolved_;
  ResolvedRow dates_[2];
  std::vector<std::pair<int, int>> freeTexts_, freeValues_;  // (number, index)
  // The batch: its rows' fields one after another (batchFields_ a row),
  // where each row starts by upper-cased id; ids whose read failed, or that
  // more than one row answered.
  std::vector<QVariant> batchValues_;
  int batchFields_ = 0;
  QHash<QString, qsizetype> batch_;
  QSet<QString> batchUnclear_;
  bool batchFailed_ = false;
  int idColumn_ = -1, typeColumn_ = -1, nameColumn_ = -1, linkColumns_[3] = {-1, -1, -1};
  // The batch's shown rows in the tables' order, and by the page's object
  // id where its rows of each table stand [first, last), first -1 for none;
  // a table whose read failed leaves its pages incomplete.
  struct OccurrenceRow {
    QString modelId, name, type;
  };
  struct RelationRow {
    QString otherId, otherName, otherType, relation, modelId, modelName, modelType;
  };
  using Range = std::pair<qsizetype, qsizetype>;
  struct PageRows {
    Range occurrences{-1, -1}, incoming{-1, -1}, outgoing{-1, -1};
  };
  std::vector<OccurrenceRow> occurrenceRows_;
  std::vector<RelationRow> incomingRows_, outgoingRows_;
  QHash<QString, PageRows> sections_;
  bool occurrencesFailed_ = false, incomingFailed_ = false, outgoingFailed_ = false;
  Fixed fixed_;
  struct ModelCellEntry {
    bool visible = false, published = false;
    QString href, name, cell;
  };
  QHash<QString, ModelCellEntry> modelCells_;
  QHash<QString, std::pair<QString, QString>> objectCells_;  // name, cell
  // Model type descriptions by model id, asked once per run.
  QHash<QString, QString> modelTypes_;
  // A table of the page could not be read: the page is incomplete.
  bool readFailed_ = false;
  // The page's body, and what is the same on every page of the run.
  QString body_, backButton_, iconLink_;
  bool runTextsMade_ = false;

  static const QString TextPublishingProperties, TextObjectDetail, TextPropertiesCaption, TextHintObject,
      TextHintModel, TextHintLink;
};
