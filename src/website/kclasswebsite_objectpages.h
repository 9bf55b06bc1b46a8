#pragma once
// The object pages of a run: one page per published object with its
// properties, and as chosen the models it occurs on and its relationships.
// Every query binds the object id; every value is escaped where it enters
// markup.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "websitelinkreport.h"

struct kClassWebsite::ObjectPages {
  ObjectPages(kClassWebsite &site, Run &run);
  // The run's step: the pages of the objects collected in the preparation,
  // with the links judged against the program's link folder.
  static void Write(kClassWebsite &site, Run &run);

  // The pages of the listed objects (ids and normalised names, in list
  // order), then the link report. Every failure is counted by the run.
  void WriteAll(const QStringList &ids, const QStringList &names);

  // Each page is built as one text and written in one write; false when
  // the page could not be written whole (the run counts the failure).
  bool WritePage(const QString &objectId, const QString &name);
  QString MakePageBody(const QString &objectId, const QString &name);

  QString MakePropertiesSection(kAdoQuery &query, const QString &objectId);
  // One row for a column of the row the query stands on; empty when the
  // value is empty or cannot be shown.
  QString MakePropertyRow(const kAdoQuery &query, const QString &column, const QString &label, bool formatted);
  QString MakeModelRow(const kAdoQuery &query, const QString &column, const QString &label);
  QString MakeOccurrencesSection(kAdoQuery &query, const QString &objectId);
  QString MakeRelationsSection(kAdoQuery &query, const QString &objectId, bool outgoing);

  // The column's place in the row the query stands on (upper-case name);
  // -1 when it has none. The properties row's columns are found by hash.
  int ColumnIndex(const kAdoQuery &query, const QString &upperColumn);
  void IndexColumns(const kAdoQuery &query);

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

  const kAdoQuery *indexedQuery_ = nullptr;
  QHash<QString, int> columns_;
  QString releaseColumn_;
  // A table of the page could not be read: the page is incomplete.
  bool readFailed_ = false;

  static const QString TextPublishingProperties, TextObjectDetail, TextPropertiesCaption, TextHintObject,
      TextHintModel, TextHintLink;
};
