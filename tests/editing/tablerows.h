#pragma once
// Every row of every table of a repository as text, and the difference of
// two such dumps: what a command changed, in rows, whatever its statements.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace tablerows {

// One table: its columns in schema order and its rows by primary key (the
// whole row where the table has none).
struct Table {
  QStringList columns;
  QMap<QString, QStringList> rows;
};
using Dump = QMap<QString, Table>;

// A value as text that tells NULL, '' and 0 apart and shows line breaks.
inline QString Cell(const QVariant &v)
{
  if (v.isNull())
    return QStringLiteral("NULL");
  switch (v.typeId()) {
    case QMetaType::QByteArray: {
      // The server's driver hands texts of binary collation over as bytes:
      // bytes that read as text are text, so both databases read alike.
      const QByteArray bytes = v.toByteArray();
      QStringDecoder utf8(QStringDecoder::Utf8);
      const QString text = utf8(bytes);
      const bool readable = !utf8.hasError() && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t');
      });
      if (readable)
        return Cell(QVariant(text));
      return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
      // As SQLite keeps it as text, so both databases read alike.
      const QDateTime t = v.toDateTime();
      return QLatin1Char('\'') +
             t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
             QLatin1Char('\'');
    }
    case QMetaType::QString: {
      QString s = v.toString();
      s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
          .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
          .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
          .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
      return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    default:
      return v.toString();
  }
}

inline Dump DumpAll(QSqlDatabase db)
{
  Dump dump;
  QStringList tables = db.tables(QSql::Tables);
  tables.sort(Qt::CaseInsensitive);
  for (const QString &name : tables) {
    if (name.startsWith(QLatin1String("sqlite_")))
      continue;
    Table &t = dump[name];
    const QSqlIndex key = db.primaryIndex(name);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Names come from the database itself.
    if (!q.exec(QStringLiteral("SELECT * FROM ") + name))
      continue;
    const QSqlRecord r = q.record();
    QList<int> keyAt;
    for (int i = 0; i < r.count(); ++i) {
      t.columns << r.fieldName(i);
      if (key.contains(r.fieldName(i)))
        keyAt << i;
    }
    while (q.next()) {
      QStringList cells;
      cells.reserve(r.count());
      for (int i = 0; i < r.count(); ++i)
        cells << Cell(q.value(i));
      QStringList keyCells;
      for (int i : keyAt)
        keyCells << cells[i];
      t.rows.insert(keyAt.isEmpty() ? cells.join(QLatin1Char('|')) : keyCells.join(QLatin1Char('|')), cells);
    }
  }
  return dump;
}

// The rows added (+), removed (-) and changed (~, the changed columns
// only), table by table; columns named "Table.Column" in skip are left out.
// Added rows show their non-NULL columns, removed ones their key.
inline QStringList Diff(const Dump &before, const Dump &after, const QSet<QString> &skip = {})
{
  QStringList out;
  QStringList names = before.keys() + after.keys();
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  for (const QString &name : names) {
    const Table b = before.value(name), a = after.value(name);
    const QStringList &columns = a.columns.isEmpty() ? b.columns : a.columns;
    auto shown = [&](const QStringList &cells) {
      QStringList parts;
      for (int i = 0; i < cells.size() && i < columns.size(); ++i)
        if (cells[i] != QLatin1String("NULL") && !skip.contains(name + QLatin1Char('.') + columns[i]))
          parts << columns[i] + QLatin1Char('=') + cells[i];
      return parts.join(QStringLiteral(" "));
    };
    for (auto it = b.rows.begin(); it != b.rows.end(); ++it) {
      if (!a.rows.contains(it.key())) {
        out << QStringLiteral("- ") + name + QLatin1Char(' ') + it.key();
        continue;
      }
      const QStringList &now = a.rows[it.key()];
      QStringList changes;
      for (int i = 0; i < columns.size() && i < now.size() && i < it.value().size(); ++i)
        if (now[i] != it.value()[i] && !skip.contains(name + QLatin1Char('.') + columns[i]))
          changes << columns[i] + QLatin1Char(':') + it.value()[i] + QStringLiteral(" -> ") + now[i];
      if (!changes.isEmpty())
        out << QStringLiteral("~ ") + name + QLatin1Char(' ') + it.key() + QStringLiteral(": ") +
                   changes.join(QStringLiteral(" "));
    }
    for (auto it = a.rows.begin(); it != a.rows.end(); ++it)
      if (!b.rows.contains(it.key()))
        out << QStringLiteral("+ ") + name + QStringLiteral(": ") + shown(it.value());
  }
  return out;
}

// Generated ids as labels that do not depend on their values: known ids by
// the names given, the others as #1, #2... in order of first appearance
// once the lines are sorted with the ids not yet labelled masked. Lines
// alike but for such ids wait until ids labelled elsewhere tell them apart;
// those that never are would make the labels depend on the ids: they are
// reported in ties. Labels hold across calls.
class IdLabels {
 public:
  QHash<QString, QString> known;

  QStringList Apply(const QStringList &lines, QStringList *ties = nullptr)
  {
    for (;;) {
      const std::vector<Line> work = Sorted(lines);
      bool labelled = false;
      for (std::size_t i = 0; i < work.size(); ++i) {
        const bool alike = (i > 0 && work[i].masked == work[i - 1].masked) ||
                           (i + 1 < work.size() && work[i].masked == work[i + 1].masked);
        if (!alike)
          labelled = Label(work[i].named) || labelled;
      }
      if (!labelled)
        break;
    }
    QStringList out;
    const std::vector<Line> work = Sorted(lines);
    for (std::size_t i = 0; i < work.size(); ++i) {
      if (ties && i > 0 && work[i].masked == work[i - 1].masked && work[i].named != work[i - 1].named)
        *ties << work[i].masked;
      Label(work[i].named);
    }
    for (const Line &l : Sorted(lines))
      out << l.named;
    return out;
  }

 private:
  struct Line {
    QString named, masked;
  };
  static const QRegularExpression &Guid()
  {
    static const QRegularExpression guid(QStringLiteral(
        "\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}"));
    return guid;
  }
  std::vector<Line> Sorted(const QStringList &lines) const
  {
    std::vector<Line> work;
    for (const QString &raw : lines) {
      QString named = raw;
      for (auto it = known.begin(); it != known.end(); ++it)
        named.replace(it.key(), it.value());
      for (auto it = generated_.begin(); it != generated_.end(); ++it)
        named.replace(it.key(), it.value());
      QString masked = named;
      masked.replace(Guid(), QStringLiteral("{?}"));
      work.push_back({named, masked});
    }
    std::stable_sort(work.begin(), work.end(), [](const Line &x, const Line &y) { return x.masked < y.masked; });
    return work;
  }
  // Labels the ids of the line not labelled yet; true when there were any.
  bool Label(const QString &line)
  {
    bool any = false;
    for (auto m = Guid().globalMatch(line); m.hasNext();) {
      const QString id = m.next().captured(0);
      if (!generated_.contains(id)) {
        generated_.insert(id, QStringLiteral("#%1").arg(generated_.size() + 1));
        any = true;
      }
    }
    return any;
  }

  QHash<QString, QString> generated_;
};

}  // namespace tablerows
