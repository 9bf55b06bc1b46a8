// The mutation loops of the package reader and the workbook reader, as
// their tests run them: the file cut at many lengths, single bytes flipped
// all along it, and each part cut in half, given a section twice, dropped
// (and, for the workbook, given the next part's bytes), each repacked. Every
// damaged file is written and read by the reader the program uses. Beside
// it, in the same iterations, its limit: the whole file written and read as
// many times by the same reader, which is what the loop would cost if no
// damage made the reader do more than a good file asks. The limit must read
// the good file's parts or cells every time; the loop must refuse every
// file it refuses with one line saying why. The mutants are made before the
// timing, so that both sides write the same number of bytes of the same
// kind.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <vector>

#include "benchbeside.h"
#include "benchzip.h"
#include "../tests/support/packagereading.h"
#include "kworkbook.h"
#include "officepackage.h"
#include "worddocument.h"
#include "workbookxlsx.h"

namespace {

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file cut at about `cuts` lengths and flipped at about `flips` places,
// then each part changed as the variants say, repacked.
std::vector<QByteArray> Mutants(const QByteArray &bytes, int cuts, int flips, int variants, const QString &scratch)
{
  std::vector<QByteArray> out;
  for (qsizetype cut = 0; cut < bytes.size(); cut += std::max<qsizetype>(1, bytes.size() / cuts))
    out.push_back(bytes.left(cut));
  for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(1, bytes.size() / flips)) {
    QByteArray b = bytes;
    b[at] = char(b[at] ^ 0x5A);
    out.push_back(b);
  }
  if (!WriteBytes(scratch, bytes))
    return {};
  const benchzip::Parts parts = benchzip::ReadZip(scratch);
  for (int i = 0; i < parts.size(); ++i) {
    for (int variant = 0; variant < variants; ++variant) {
      benchzip::Parts m = parts;
      QByteArray &d = m[i].second;
      switch (variant) {
        case 0: d = d.left(d.size() / 2); break;
        case 1: d = d.left(d.size() / 2) + d.mid(d.size() / 3); break;
        case 2: m.removeAt(i); break;
        case 3: d = parts[(i + 1) % parts.size()].second; break;
      }
      if (!benchzip::WriteZip(scratch, m))
        return {};
      out.push_back(ReadBytes(scratch));
    }
  }
  return out;
}

// --- The package reader (platform), over a small Word document

// The parts read, by name, or false with why.
bool ReadPackage(const QString &path, QString &why, std::map<QString, QByteArray> &read)
{
  return packagereading::ReadPackage(path, why, 1024 * 1024, &read);
}

// "" when why is one line of its own.
std::string Reason(const QString &why)
{
  if (why.isEmpty())
    return "a refusal without a reason";
  if (why.contains(QLatin1Char('\n')))
    return "a reason of more than one line: " + why.toStdString();
  return {};
}

void BM_MutatedPackagesBesideLimit(benchmark::State &state)
{
  const QString path = Folder() + QStringLiteral("/m.docx");
  const QByteArray good = packagereading::GoodDocx();
  const std::vector<QByteArray> mutants = Mutants(good, 80, 200, 3, Folder() + QStringLiteral("/parts.docx"));
  std::map<QString, QByteArray> goodParts;
  QString why;
  if (good.isEmpty() || mutants.empty() || !WriteBytes(path, good) || !ReadPackage(path, why, goodParts)) {
    state.SkipWithError("the good package could not be written and read");
    return;
  }
  int refused = 0;
  benchbeside::Run(
      state,
      [&]() -> std::string {
        refused = 0;
        std::map<QString, QByteArray> read;
        for (const QByteArray &m : mutants) {
          QString reason;
          if (!WriteBytes(path, m))
            return "a mutant was not written";
          if (!ReadPackage(path, reason, read)) {
            ++refused;
            if (const std::string bad = Reason(reason); !bad.empty())
              return bad;
          }
        }
        return {};
      },
      [&]() -> std::string {
        std::map<QString, QByteArray> read;
        for (size_t i = 0; i < mutants.size(); ++i) {
          QString reason;
          if (!WriteBytes(path, good) || !ReadPackage(path, reason, read) || read != goodParts)
            return "the limit did not read the good package's parts: " + reason.toStdString();
        }
        return {};
      });
  state.counters["packages"] = double(mutants.size());
  state.counters["refused"] = refused;
  state.counters["package_bytes"] = double(good.size());
}
BENCHMARK(BM_MutatedPackagesBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(7);

// --- The workbook reader (platform), over a workbook of every kind of cell

// What a read gave: every sheet's name, cells as text with their styles'
// fonts, fills and formats, and widths.
QString Contents(const kWorkbook &book)
{
  QString out;
  for (const kWorkbookSheet &s : book.sheets) {
    out += QStringLiteral("[") + s.name + QStringLiteral("]\n");
    for (const auto &[row, cells] : s.rows)
      for (const kWorkbookCell &c : cells) {
        const kWorkbookStyle &st = book.Style(c.style);
        out += QString::number(row) + QLatin1Char(',') + QString::number(c.column) + QLatin1Char(' ') +
               WorkbookCellText(book, c, QLocale::c()) + QLatin1Char(' ') + st.fontName + QLatin1Char(' ') +
               QString::number(st.fillRgb) + QLatin1Char(' ') + st.numberFormat + QLatin1Char('\n');
      }
    for (const auto &[column, width] : s.widths)
      out += QStringLiteral("width ") + QString::number(column) + QLatin1Char(' ') + QString::number(width) +
             QLatin1Char('\n');
  }
  return out;
}

void BM_MutatedWorkbooksBesideLimit(benchmark::State &state)
{
  const QString path = Folder() + QStringLiteral("/m.xlsx");
  QString why;
  if (!SaveXlsx(packagereading::RichBook(), path, why)) {
    state.SkipWithError("the workbook was not written");
    return;
  }
  const QByteArray good = ReadBytes(path);
  const std::vector<QByteArray> mutants = Mutants(good, 60, 150, 4, Folder() + QStringLiteral("/parts.xlsx"));
  kWorkbook first;
  if (mutants.empty() || !LoadXlsx(path, first, why)) {
    state.SkipWithError("the good workbook could not be read");
    return;
  }
  const QString goodContents = Contents(first);
  int refused = 0;
  benchbeside::Run(
      state,
      [&]() -> std::string {
        refused = 0;
        for (const QByteArray &m : mutants) {
          if (!WriteBytes(path, m))
            return "a mutant was not written";
          kWorkbook book;
          QString reason;
          if (!LoadXlsx(path, book, reason)) {
            ++refused;
            if (const std::string bad = Reason(reason); !bad.empty())
              return bad;
          }
        }
        return {};
      },
      [&]() -> std::string {
        for (size_t i = 0; i < mutants.size(); ++i) {
          kWorkbook book;
          QString reason;
          if (!WriteBytes(path, good) || !LoadXlsx(path, book, reason) || Contents(book) != goodContents)
            return "the limit did not read the good workbook's cells: " + reason.toStdString();
        }
        return {};
      });
  state.counters["workbooks"] = double(mutants.size());
  state.counters["refused"] = refused;
  state.counters["workbook_bytes"] = double(good.size());
}
BENCHMARK(BM_MutatedWorkbooksBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
