#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include <malloc.h>

#include <zip.h>

#include "benchapp.h"
#include "benchbeside.h"
#include "benchhostile.h"
#include "benchzip.h"
#include "../tests/support/hostilexml.h"
#include "kclasszorvimporter.h"
#include "messageseam.h"
#include "workbookxlsx.h"
#include "xmlmarkupscan.h"

// Small workbooks that inflate to much more than they hold, read through
// the project importer's "Ler" (ReadWorkbook): 15.4 million one-letter
// shared strings (a 622 KB file), the same with the project's name cited
// last, 250 MB of blanks or of empty elements in the workbook part or in
// the package's relationships, sheets full of elements or of tags of many
// attributes, sheets claiming a million rows, a cell text longer than
// a cell holds, namespace declarations in force past the bound, a
// declaration naming UTF-16 in ASCII, and document types.
// Each run reports its time, its own peak resident memory and whether the
// workbook was refused (benchhostile.h); the long text is read beside a limit that decompresses the shared strings only
// until the first text passes a cell's length. A valid workbook whose
// third sheet holds 411,948 texts, its shared strings past the 32 MiB the
// import reads of a part, is read beside a limit that only decompresses
// the parts the reader checks.

namespace {

QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

using benchzip::Parts;
using benchzip::WriteZip;

const QByteArray kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray InlineCell(const char *ref, const char *text)
{
  return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A valid project workbook of one group, one model and one object whose
// names are shared strings 0 to 3; filler goes where the caller puts it.
struct Filler {
  QByteArray strings;         // after the four strings
  QByteArray workbook;        // inside <workbook>, before <sheets>
  QByteArray packageRels;     // inside <Relationships>
  QByteArray stringsVerbatim; // the whole shared strings part's <si> list, when set
  QByteArray sheets;          // after each sheet's data
  QByteArray models;          // after the models sheet's data
  QByteArray beforeData;      // before each sheet's data
  QByteArray dataSheet;       // a third sheet's data, "Dados", when set
  qint64 projectName = 0;     // the shared string the project's name cell cites
};

Parts Book(const Filler &f)
{
  const QByteArray project = "<row r=\"2\">" + InlineCell("B2", "PROJECT NAME") + InlineCell("C2", "GROUP NAME") +
                             InlineCell("D2", "MODEL NAME (LEVEL 1)") + InlineCell("E2", "MODEL TYPE") +
                             "</row><row r=\"3\"><c r=\"B3\" t=\"s\"><v>" + QByteArray::number(f.projectName) +
                             "</v></c><c r=\"C3\" t=\"s\"><v>1</v></c></row><row r=\"4\">"
                             "<c r=\"D4\" t=\"s\"><v>2</v></c>" +
                             InlineCell("E4", "040") + "</row>";
  const QByteArray models = "<row r=\"2\">" + InlineCell("B2", "MODEL NAME (LEVEL 1)") +
                            InlineCell("C2", "OBJECT NAME AND LEVEL") + InlineCell("H2", "OBJECT TYPE") +
                            InlineCell("I2", "DESCRIPTION") + InlineCell("J2", "IDENTIFIER") +
                            InlineCell("K2", "OBJECT SUBLEVEL") +
                            "</row><row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c></row><row r=\"4\">"
                            "<c r=\"C4\" t=\"s\"><v>3</v></c></row>";
  const QByteArray si = f.stringsVerbatim.isNull()
                            ? "<si><t>Projeto</t></si><si><t>Grupo</t></si><si><t>Modelo</t></si>"
                              "<si><t>Objeto</t></si>" + f.strings
                            : f.stringsVerbatim;
  Parts parts;
  parts << qMakePair(QStringLiteral("[Content_Types].xml"),
                     QByteArray("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/"
                                "2006/content-types\"/>"));
  parts << qMakePair(QStringLiteral("_rels/.rels"),
                     "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                     "relationships\">" + f.packageRels + "<Relationship Id=\"rId1\" Type=\"" + kRel +
                         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  parts << qMakePair(QStringLiteral("xl/workbook.xml"),
                     "<?xml version=\"1.0\"?><workbook " + kNs + ">" + f.workbook +
                         "<sheets><sheet name=\"Projeto\" sheetId=\"1\" r:id=\"rS1\"/><sheet name=\"Modelos\" "
                         "sheetId=\"2\" r:id=\"rS2\"/>" +
                         (f.dataSheet.isNull() ? QByteArray() : "<sheet name=\"Dados\" sheetId=\"3\" r:id=\"rS3\"/>") +
                         "</sheets></workbook>");
  parts << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"),
                     "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                     "relationships\"><Relationship Id=\"rS1\" Type=\"" + kRel +
                         "worksheet\" Target=\"worksheets/s1.xml\"/><Relationship Id=\"rS2\" Type=\"" + kRel +
                         "worksheet\" Target=\"worksheets/s2.xml\"/>" +
                         (f.dataSheet.isNull() ? QByteArray()
                                               : "<Relationship Id=\"rS3\" Type=\"" + kRel +
                                                     "worksheet\" Target=\"worksheets/s3.xml\"/>") +
                         "<Relationship Id=\"rSS\" Type=\"" + kRel +
                         "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
  const auto sheet = [&](const QByteArray &data) -> QByteArray {
    return "<?xml version=\"1.0\"?><worksheet " + kNs + ">" + f.beforeData + "<sheetData>" + data + "</sheetData>" + f.sheets +
           "</worksheet>";
  };
  parts << qMakePair(QStringLiteral("xl/worksheets/s1.xml"), sheet(project));
  parts << qMakePair(QStringLiteral("xl/worksheets/s2.xml"), sheet(models).replace("</worksheet>", QByteArray(f.models + "</worksheet>")));
  if (!f.dataSheet.isNull())
    parts << qMakePair(QStringLiteral("xl/worksheets/s3.xml"), "<?xml version=\"1.0\"?><worksheet " + kNs +
                                                                   "><sheetData>" + f.dataSheet +
                                                                   "</sheetData></worksheet>");
  parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst " + kNs + ">" + si + "</sst>");
  return parts;
}

QByteArray Repeated(const QByteArray &unit, qint64 bytes)
{
  return unit.repeated(qsizetype(bytes / unit.size()));
}

enum class Hostile {
  ManySharedStrings,
  ManySharedStringsTheLastCited,
  BlanksInWorkbookPart,
  ElementsInWorkbookPart,
  BlanksInPackageRelations,
  ElementsInPackageRelations,
  TextLongerThanACell,
  ElementsInBothSheets,
  AttributesInBothSheets,
  DimensionClaim,
  PrefixedLevels,
  PlainLevels,
  NestsInBothSheets,
  NamespaceWalks,
  DeclaredUtf16Levels,
  EntityReferences,
  ParameterAttributeLists,
  NamespacesInForceInBothSheets,
};

QString HostilePath(Hostile kind)
{
  const QString path = Folder() + QStringLiteral("/hostile%1.xlsx").arg(int(kind));
  if (QFile::exists(path))
    return path;
  constexpr qint64 k250MB = 250LL * 1000 * 1000;
  Filler f;
  switch (kind) {
    case Hostile::ManySharedStrings: f.strings = QByteArray("<si><t>a</t></si>").repeated(15'400'000); break;
    case Hostile::ManySharedStringsTheLastCited:
      f.strings = QByteArray("<si><t>a</t></si>").repeated(15'400'000);
      f.projectName = 4 + 15'400'000 - 1;
      break;
    case Hostile::BlanksInWorkbookPart: f.workbook = QByteArray(k250MB, ' '); break;
    case Hostile::ElementsInWorkbookPart: f.workbook = Repeated("<x/>", k250MB); break;
    case Hostile::BlanksInPackageRelations: f.packageRels = QByteArray(k250MB, ' '); break;
    case Hostile::ElementsInPackageRelations: f.packageRels = Repeated("<x/>", k250MB); break;
    case Hostile::ElementsInBothSheets: f.sheets = Repeated("<x/>", 23LL * 1024 * 1024); break;
    case Hostile::AttributesInBothSheets: {
      // Tags of as many attributes as the reader takes in one.
      QByteArray tag = "<x";
      for (int a = 0; a < 256; ++a)
        tag += " a" + QByteArray::number(a) + "=\"1\"";
      f.sheets = Repeated(tag + "/>", 23LL * 1024 * 1024);
      break;
    }
    case Hostile::DimensionClaim: f.beforeData = "<dimension ref=\"A1:XFD1048576\"/>"; break;
    case Hostile::PrefixedLevels: f.models = hostilexml::PrefixedLevels(256'000); break;
    case Hostile::PlainLevels: f.models = hostilexml::PlainLevels(4'000'000); break;
    case Hostile::NestsInBothSheets:
      // Below the sheet's root, as deep as the reader takes.
      f.sheets = hostilexml::Nests(kXlsxMaxXmlDepth - 1, 23LL * 1024 * 1024);
      break;
    case Hostile::TextLongerThanACell:
      f.stringsVerbatim = "<si><t>" + QByteArray(100 * 1024 * 1024, 'A') + "</t></si><si><t>Grupo</t></si>"
                          "<si><t>Modelo</t></si><si><t>Objeto</t></si>";
      break;
    case Hostile::NamespaceWalks: f.models = hostilexml::NamespaceWalks(60, 4 * 1024 * 1024); break;
    case Hostile::DeclaredUtf16Levels: f.models = hostilexml::PrefixedLevels(400'000); break;
    case Hostile::EntityReferences: f.strings = "<si><t>" + QByteArray("&e;").repeated(10'000) + "</t></si>"; break;
    case Hostile::ParameterAttributeLists: f.sheets = QByteArray("<e/>").repeated(20'000); break;
    case Hostile::NamespacesInForceInBothSheets:
      // Below the sheet's root and its two declarations, as many in force
      // as the reader takes.
      f.sheets = hostilexml::NamespacesInForce(kXmlMarkupScan::kMaxNamespaces - 2, 23LL * 1024 * 1024);
      break;
  }
  Parts parts = Book(f);
  for (auto &[name, bytes] : parts) {
    const qsizetype root = bytes.indexOf("?>") + 2;
    if (kind == Hostile::DeclaredUtf16Levels && name == QLatin1String("xl/worksheets/s2.xml"))
      bytes = hostilexml::DeclaredUtf16(QString::fromUtf8(bytes));
    else if (kind == Hostile::EntityReferences && name == QLatin1String("xl/sharedStrings.xml"))
      bytes.insert(root, hostilexml::EntityType("sst", 1000));
    else if (kind == Hostile::ParameterAttributeLists && name.startsWith(QLatin1String("xl/worksheets/")))
      bytes.insert(root, hostilexml::ParameterAttributeLists("worksheet", "x", 100, 1000));
  }
  if (!WriteZip(path, parts))
    return QString();
  return path;
}

void ReadHostile(benchmark::State &state, Hostile kind)
{
  const QString path = HostilePath(kind);
  benchhostile::TimeRead(state, path, [&] {
    auto importer = std::make_shared<kClassZorvImporter>();
    return [importer, path](QString &) { return importer->ReadWorkbook(path); };
  });
}

void BM_HostileWorkbookManySharedStrings(benchmark::State &s) { ReadHostile(s, Hostile::ManySharedStrings); }
void BM_HostileWorkbookManySharedStringsTheLastCited(benchmark::State &s)
{
  ReadHostile(s, Hostile::ManySharedStringsTheLastCited);
}
void BM_HostileWorkbookBlanksInWorkbookPart(benchmark::State &s) { ReadHostile(s, Hostile::BlanksInWorkbookPart); }
void BM_HostileWorkbookElementsInWorkbookPart(benchmark::State &s) { ReadHostile(s, Hostile::ElementsInWorkbookPart); }
void BM_HostileWorkbookBlanksInPackageRelations(benchmark::State &s)
{
  ReadHostile(s, Hostile::BlanksInPackageRelations);
}
void BM_HostileWorkbookElementsInPackageRelations(benchmark::State &s)
{
  ReadHostile(s, Hostile::ElementsInPackageRelations);
}
// The slowest read the import's bounds let through: 46 MiB of elements in
// its two sheets.
void BM_HostileWorkbookElementsInBothSheets(benchmark::State &s) { ReadHostile(s, Hostile::ElementsInBothSheets); }
// The same for tags of as many attributes as one may hold.
void BM_HostileWorkbookAttributesInBothSheets(benchmark::State &s) { ReadHostile(s, Hostile::AttributesInBothSheets); }
// Sheets that claim a million rows and hold four.
void BM_HostileWorkbookDimensionClaim(benchmark::State &s) { ReadHostile(s, Hostile::DimensionClaim); }
void BM_HostileWorkbookTextLongerThanACell(benchmark::State &s) { ReadHostile(s, Hostile::TextLongerThanACell); }
// 256,000 levels after the models sheet's data, each declaring a namespace
// prefix (11 KB), and 4 million plain levels (30 KB).
void BM_HostileWorkbookPrefixedLevels(benchmark::State &s) { ReadHostile(s, Hostile::PrefixedLevels); }
void BM_HostileWorkbookPlainLevels(benchmark::State &s) { ReadHostile(s, Hostile::PlainLevels); }
// The slowest nesting the reader takes: both sheets full of elements as
// deep as a sheet may nest them, each level declaring a prefix.
void BM_HostileWorkbookNestsInBothSheets(benchmark::State &s) { ReadHostile(s, Hostile::NestsInBothSheets); }
// 60 levels of 256 namespace prefixes around 4 MB of elements each
// declaring one, in the models sheet.
void BM_HostileWorkbookNamespaceWalks(benchmark::State &s) { ReadHostile(s, Hostile::NamespaceWalks); }
// The models sheet declared UTF-16 in ASCII: behind it the reader reads
// 400,000 levels, each declaring a prefix.
void BM_HostileWorkbookDeclaredUtf16Levels(benchmark::State &s) { ReadHostile(s, Hostile::DeclaredUtf16Levels); }
// A document type in the shared strings whose entity of 1,000 elements is
// cited 10,000 times, and one in each sheet whose parameter entity, an
// attribute list of 100 definitions, is cited 1,000 times before 20,000
// elements.
void BM_HostileWorkbookEntityReferences(benchmark::State &s) { ReadHostile(s, Hostile::EntityReferences); }
void BM_HostileWorkbookParameterAttributeLists(benchmark::State &s)
{
  ReadHostile(s, Hostile::ParameterAttributeLists);
}
// The slowest namespaces the reader takes: both sheets full of elements
// each declaring a prefix under as many in force as it takes (beside
// BM_HostileWorkbookElementsInBothSheets, the same bytes' worth of plain
// elements).
void BM_HostileWorkbookNamespacesInForceInBothSheets(benchmark::State &s)
{
  ReadHostile(s, Hostile::NamespacesInForceInBothSheets);
}

// The limit of the long text: the shared strings decompressed only until
// the first text passes a cell's 32,767 characters, scanned for its
// start tag and counted byte by byte.
void BM_HostileWorkbookTextLongerThanACellLimit(benchmark::State &state)
{
  const QString path = HostilePath(Hostile::TextLongerThanACell);
  bool found = false;
  for (auto _ : state) {
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    zip_file_t *f = z ? zip_fopen(z, "xl/sharedStrings.xml", 0) : nullptr;
    QByteArray seen;
    qsizetype text = -1;  // characters of the first text; -1 before its tag
    found = false;
    char chunk[64 * 1024];
    while (f && !found) {
      const zip_int64_t got = zip_fread(f, chunk, sizeof chunk);
      if (got <= 0)
        break;
      qsizetype from = 0;
      if (text < 0) {
        seen.append(chunk, qsizetype(got));
        const qsizetype at = seen.indexOf("<t>");
        if (at < 0)
          continue;
        from = qsizetype(got) - (seen.size() - at - 3);
        text = 0;
      }
      const char *end = static_cast<const char *>(memchr(chunk + from, '<', size_t(got - from)));
      text += (end ? end - chunk : got) - from;
      found = text > 32767;
    }
    if (f)
      zip_fclose(f);
    if (z)
      zip_discard(z);
  }
  if (!found)
    state.SkipWithError("the limit did not find the long text");
}

// A valid workbook as other tools write them, with a third sheet, "Dados",
// of 411,948 rows each citing a text of its own (about 80 characters): its
// shared strings inflate to 38 MiB, past the 32 MiB the import reads of a
// part, while the import's two sheets cite only the first four.
constexpr int kDataTexts = 411'948;

QByteArray DataText(int i)
{
  return "Registro " + QByteArray::number(i) + " da planilha de dados: descricao do item, sua origem e seu destino";
}

QString DataSheetPath()
{
  const QString path = Folder() + QStringLiteral("/dados.xlsx");
  if (QFile::exists(path))
    return path;
  Filler f;
  f.dataSheet.reserve(kDataTexts * 48);
  f.strings.reserve(qsizetype(kDataTexts) * 100);
  for (int i = 0; i < kDataTexts; ++i) {
    const QByteArray row = QByteArray::number(i + 1);
    f.dataSheet += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + QByteArray::number(4 + i) +
                   "</v></c></row>";
    f.strings += "<si><t>" + DataText(i) + "</t></si>";
  }
  return WriteZip(path, Book(f)) ? path : QString();
}

// The parts the reader checks (the relationships, the workbook part, the
// two sheets and the shared strings), decompressed whole by libzip, which
// checks each against its checksum at its end, and the first four texts
// taken from the shared strings' first bytes: what the reader must do
// without reading any XML. "" or what failed; texts gets the four.
std::string InflateCheckedParts(const QString &path, QStringList &texts)
{
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return "the zip could not be opened";
  std::string failed;
  QByteArray head;
  char chunk[64 * 1024];
  for (const char *name : {"_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/worksheets/s1.xml",
                           "xl/worksheets/s2.xml", "xl/sharedStrings.xml"}) {
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f) {
      failed = std::string("no part ") + name;
      break;
    }
    const bool strings = std::strcmp(name, "xl/sharedStrings.xml") == 0;
    zip_int64_t got = 0;
    while ((got = zip_fread(f, chunk, sizeof chunk)) > 0)
      if (strings && head.isEmpty())
        head = QByteArray(chunk, qsizetype(got));
    zip_fclose(f);
    if (got < 0) {
      failed = std::string("damaged part ") + name;
      break;
    }
  }
  zip_discard(z);
  texts.clear();
  for (qsizetype at = 0; failed.empty() && texts.size() < 4;) {
    const qsizetype from = head.indexOf("<t>", at), to = from < 0 ? -1 : head.indexOf("</t>", from);
    if (to < 0)
      return "the first texts were not found";
    texts << QString::fromUtf8(head.mid(from + 3, to - from - 3));
    at = to;
  }
  return failed;
}

// Read through the import's "Ler" beside InflateCheckedParts: the texts
// after the last one cited cost their decompression and no more.
void BM_HostileWorkbookThirdSheetOfTextsBesideLimit(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const QString path = DataSheetPath();
  if (path.isEmpty()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  const QStringList expected{QStringLiteral("Projeto"), QStringLiteral("Grupo"), QStringLiteral("Modelo"),
                             QStringLiteral("Objeto")};
  static QString box;
  box.clear();
  SetMsgAnswerer([](const MsgRequest &r) {
    box = r.text;
    return 0;
  });
  std::unique_ptr<kClassZorvImporter> importer;
  const auto read = [&]() -> std::string {
    if (!importer->ReadWorkbook(path))
      return "refused: " + box.section(QStringLiteral("\r\n"), -1).toStdString();
    const QStringList names{importer->Project().Name, importer->Groups().empty() ? QString() : importer->Groups()[0].Name,
                            importer->Models().empty() ? QString() : importer->Models()[0].Name,
                            importer->Objects().empty() ? QString() : importer->Objects()[0].Name};
    return names == expected ? "" : "the reader read " + names.join(u',').toStdString();
  };
  const auto limit = [&]() -> std::string {
    QStringList texts;
    const std::string failed = InflateCheckedParts(path, texts);
    if (!failed.empty())
      return failed;
    return texts == expected ? "" : "the limit read " + texts.join(u',').toStdString();
  };
  // The reader's own peak, once, untimed.
  importer = std::make_unique<kClassZorvImporter>();
  malloc_trim(0);
  benchapp::ResetPeak();
  const double before = benchapp::PeakMegabytes();
  static std::string first;
  first = read();
  const double peak = benchapp::PeakMegabytes() - before;
  benchbeside::Options options;
  options.beforePath = [&] { importer = std::make_unique<kClassZorvImporter>(); };
  if (first.empty())
    benchbeside::Run(state, read, limit, options);
  else
    state.SkipWithError(first.c_str());
  SetMsgAnswerer({});
  state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
  state.counters["peak_MB"] = peak;
}

}  // namespace

BENCHMARK(BM_HostileWorkbookManySharedStrings)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookManySharedStringsTheLastCited)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookBlanksInWorkbookPart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookElementsInWorkbookPart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookBlanksInPackageRelations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookElementsInPackageRelations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookElementsInBothSheets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookAttributesInBothSheets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookDimensionClaim)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileWorkbookTextLongerThanACell)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileWorkbookTextLongerThanACellLimit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileWorkbookPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookPlainLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookNestsInBothSheets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookThirdSheetOfTextsBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostileWorkbookNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookDeclaredUtf16Levels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileWorkbookNamespacesInForceInBothSheets)->Unit(benchmark::kMillisecond)->Iterations(1);
