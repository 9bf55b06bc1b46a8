#pragma once
#include <QString>
#include <QVariantList>

class kAdoQuery;

// Statement helpers shared by every part of the program. They never show a
// message and never pass an error on: the result tells the caller.
// Values go in as bound parameters ("?" in the text, in order).

// Replaces the query's text (closing what it held) and opens it; true when
// it opened, the first row then current. On failure the query is closed and
// keeps the failed text.
bool SqlOpenQuery(kAdoQuery &query, const QString &sql, const QVariantList &values = {});

// Replaces the query's text and executes it; the number of rows affected
// (rows matched on MariaDB). A failed statement is tried once more with its
// accented letters made plain, in the text and in the bound texts; -1 when
// that fails too.
int SqlExecute(kAdoQuery &query, const QString &sql, const QVariantList &values = {});

// True when "SELECT 'XX' FROM <table>" opens. A name that is not a plain SQL
// identifier is never put into SQL and gives false.
bool SqlTableExists(kAdoQuery &query, const QString &table);

// True for a plain SQL identifier: a letter or "_", then letters, digits
// and "_", at most 64 characters.
bool SqlIsPlainIdentifier(const QString &name);
