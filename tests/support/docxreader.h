#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A small reader of the .docx files the program writes, for tests: the
// body's paragraphs and tables, fields, bookmarks, links, relationships and
// the document properties.
namespace docxtest {

struct Paragraph {
  QString style;      // style id, "" for Normal
  int numId = 0;      // the list it belongs to
  QString text;       // TAB as \t, line breaks as \v, page breaks as \f
  QStringList fields;     // field instructions, trimmed ("PAGE", "TOC \o ...")
  QStringList bookmarks;  // bookmark names
  QStringList links;      // addresses of the links it holds
  QString xml;            // the element as written
};

struct Table {
  QList<QStringList> rows;  // cell texts; a cell's paragraphs joined by \n
  QList<QList<Paragraph>> cellParagraphs;  // row-major, one list per cell
  QString xml;
};

struct Block {
  bool isTable = false;
  Paragraph paragraph;
  Table table;
};

struct Story {
  QList<Block> blocks;
  QList<Paragraph> Paragraphs() const;  // top level only
  QList<Table> Tables() const;
  QString AllText() const;  // every paragraph and cell, one per line
};

struct Document {
  bool ok = false;
  QString error;
  QHash<QString, QByteArray> parts;
  Story body;
  QList<Story> headers, footers;  // in part-name order
  QHash<QString, QString> relations;  // document relationship id -> target
  QHash<QString, QString> core;       // "title", "subject", "creator", ...; app's "Manager", "Company"
  QList<QPair<QString, QString>> custom;
  QString documentXml;
};

Document ReadDocx(const QString &path);
Story ReadStory(const QByteArray &xml);

}  // namespace docxtest
