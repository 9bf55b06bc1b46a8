/*
 * Builds XML-bearing files that are costly to parse and times how long the Visio, XPDL, BPMN and
 * PowerPoint readers and the import inventory take over them. A Payload value picks the costly
 * markup, Hostile makes it, a format's host document wraps it, and Around changes the whole part
 * where the payload needs a document type or another declaration. The finished file goes into one
 * temporary folder shared by the benchmarks, where later ones with the same payload and format
 * find it again. The Read functions hand the path and a reading closure to benchhostile::TimeRead,
 * while the Limit benchmarks run a bare QXmlStreamReader over the same bytes for comparison.
 */
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "../tests/support/hostilexml.h"
#include "benchapp.h"
#include "benchhostile.h"
#include "benchzip.h"
#include "kclassbpmnimport.h"
#include "kclassmspowerpoint.h"
#include "kclassmsvisio.h"
#include "kclassxpdlimport.h"
#include "kimportinventory.h"
#include "kxmltree.h"
#include "officepackage.h"
#include "pptxdocument.h"
#include "vsdxread.h"
#include "xmlmarkupscan.h"

// Small files of the other outside readers that hold them far longer than
// their bytes: a Visio drawing whose page holds one tag of 100,000
// attributes (229 KB), 256,000 levels each declaring a prefix, or 4 million
// plain levels, 60 levels of 256 namespace prefixes around 4 MB of
// elements each declaring one, an ASCII declaration naming UTF-16 behind
// which the reader reads a tag of 60,000 attributes, a document type
// whose entity of 1,000 elements is cited 10,000 times or whose parameter
// entity, an attribute list of 100 definitions, is cited 1,000 times
// before 20,000 elements; the
// same in an XPDL extended attribute, a BPMN extension
// element and a PowerPoint master's slide master. Each is read through the
// reader the user's command calls (the Visio import's, the XPDL and BPMN
// imports', the PowerPoint export's master) and timed as benchhostile.h
// says. The slowest files each reader still takes (its
// parts full of nests as deep as it reads, or of tags of as many attributes
// as it takes) are read beside a limit: the XML reader alone over the same
// bytes; so are files whose elements each declare a prefix under as many
// declarations in force as the reader takes.

namespace {

// The directory is a function-local static, so it is made at the first call and the same path
// comes back afterwards. It is removed with its files when the static is destroyed at program
// exit, which is why files built by one benchmark are still there for the next.
QString Folder()
{
  static QTemporaryDir dir;
  return dir.path();
}

// The numeric value goes into the file names, so each payload has a file of its own per format:
// Nests is 3 and gives hostile3.vsdx, hostile3.xpdl and so on. The last three enumerators are
// complete only after Around has worked on the part.
enum class Payload {
  Attributes,
  PrefixedLevels,
  PlainLevels,
  Nests,
  WideTags,
  NamespaceWalks,
  NamespacesInForce,
  DeclaredUtf16,
  EntityReferences,
  ParameterAttributeLists,
};

// What goes into the file before its root's end tag; the slowest accepted
// ones fill about `bytes`.
QByteArray Hostile(Payload p, int depth, qint64 bytes)
{
  // Only Nests uses depth, and only Nests, WideTags and NamespacesInForce use bytes; the other
  // payloads have fixed sizes whatever the caller passes. There is no default label, so a compiler
  // that checks enum switches can point out a new payload left out here.
  switch (p) {
    case Payload::Attributes: return hostilexml::Attributes(100'000);
    case Payload::PrefixedLevels: return hostilexml::PrefixedLevels(256'000);
    case Payload::PlainLevels: return hostilexml::PlainLevels(4'000'000);
    case Payload::Nests: return hostilexml::Nests(depth, bytes);
    case Payload::WideTags: return hostilexml::WideTags(256, bytes);
    // 60 levels of 256 prefixes and 4 MB of elements each declaring one.
    case Payload::NamespaceWalks: return hostilexml::NamespaceWalks(60, 4 * 1024 * 1024);
    // Room left for the declarations themselves.
    case Payload::NamespacesInForce:
      // Staying 8 under the bound leaves room for namespaces the surrounding document declares
      // itself, such as the default namespace on the Visio page's root. The 16 KB taken off the
      // size keep the whole near the caller's figure.
      return hostilexml::NamespacesInForce(kXmlMarkupScan::kMaxNamespaces - 8, bytes - 16 * 1024);
    // Behind the lying declaration, one tag of 60,000 attributes.
    case Payload::DeclaredUtf16: return hostilexml::Attributes(60'000);
    // The references take 3 bytes each, 30,000 in all, yet at 1,000 elements per citation they
    // stand for 10 million elements. The entity is declared by Around; without that step the
    // references would be undefined and the part not well formed.
    case Payload::EntityReferences: return QByteArray("&e;").repeated(10'000);
    // These are 80,000 bytes of empty elements. Their cost comes from the attribute lists Around
    // puts in front: 100 definitions cited 1,000 times make 100,000 definitions for the reader to
    // go through.
    case Payload::ParameterAttributeLists: return QByteArray("<e/>").repeated(20'000);
  }
  // Reached only if p holds a value that is none of the enumerators; the payload is then empty.
  return {};
}

// The whole part with the payload in it: a lying declaration goes around
// it, a document type before its root (an entity of 1,000 elements, or an
// attribute list of 100 definitions cited 1,000 times, which the reader
// looks through for each of 20,000 elements).
QByteArray Around(Payload p, const QByteArray &part)
{
  QByteArray out = part;
  // A document type must come after the XML declaration and before the root element, so this is
  // the offset just past "?>". In the Visio page the declaration is 38 characters long: "?>" is
  // found at 36 and root becomes 38. A part without a declaration takes the insertion at 0.
  const qsizetype root = out.startsWith("<?xml") ? out.indexOf("?>") + 2 : 0;
  switch (p) {
    // This payload replaces the whole part rather than adding to it, since the declaration at its
    // start and the text behind it have to be made together. The part is decoded from UTF-8 first
    // because the helper takes text, not bytes.
    case Payload::DeclaredUtf16: return hostilexml::DeclaredUtf16(QString::fromUtf8(part));
    case Payload::EntityReferences: return out.insert(root, hostilexml::EntityType("r", 1000));
    case Payload::ParameterAttributeLists:
      return out.insert(root, hostilexml::ParameterAttributeLists("r", "x", 100, 1000));
    // The remaining payloads are complete as they stand inside their host, so the part goes back
    // unchanged.
    default: return out;
  }
}

// The limit of an accepted file: the XML reader alone reading the bytes
// to their end.
void TimeXmlAlone(benchmark::State &state, const QList<QByteArray> &parts)
{
  // Counting the tokens gives the loop a result that DoNotOptimize can hold on to, so the compiler
  // cannot drop the reading as unused work.
  qint64 tokens = 0;
  for (auto _ : state) {
    for (const QByteArray &p : parts) {
      // A stream reader goes through its data once, so each part in each iteration gets a new one.
      QXmlStreamReader x(p);
      // atEnd is also true once the reader has met an error, so malformed bytes end the loop
      // instead of holding it forever. With an empty list of parts the benchmark times an empty
      // loop.
      while (!x.atEnd()) {
        x.readNext();
        ++tokens;
      }
    }
  }
  benchmark::DoNotOptimize(tokens);
}

// Succeeds only if the file opens and the write takes every byte; a short write counts as failure.
// Truncate makes the new bytes replace whatever the path held before.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// ---- Visio ----------------------------------------------------------------

const QString kVisioNs = QStringLiteral("http://schemas.microsoft.com/office/visio/2012/main");
// Ends in a slash because the kind of relationship ("document", "pages" or "page") is appended to
// it below.
const QString kVisioRel = QStringLiteral("http://schemas.microsoft.com/visio/2010/relationships/");

// A page of one box with the payload after its shapes.
QByteArray VisioPage(const QByteArray &payload)
{
  // The payload is a child of the root and a sibling of Shapes, so it sits one level deep and the
  // page still holds a complete box before it. Elements without a prefix in the payload fall into
  // the Visio namespace through the root's default declaration.
  return "<?xml version='1.0' encoding='utf-8'?><PageContents xmlns='" + kVisioNs.toUtf8() +
         "'><Shapes><Shape ID='1' Type='Shape'><Cell N='PinX' V='2'/><Cell N='PinY' V='2'/><Cell N='Width' V='1'/>"
         "<Cell N='Height' V='1'/></Shape></Shapes>" +
         payload + "</PageContents>";
}

// Writes the smallest chain of parts that leads to a page: package to document, document to page
// list, page list to page1.xml. Returns the path, or an empty string if the package could not be
// built or written.
QString VisioDrawing(Payload p)
{
  const QString path = Folder() + QStringLiteral("/hostile%1.vsdx").arg(int(p));
  // The read benchmark and its limit ask for the same payload, so the second one reuses the file
  // and both measure identical bytes.
  if (QFile::exists(path))
    return path;
  const QString type = QStringLiteral("application/vnd.ms-visio.");
  kPackageWriter w;
  w.AddPart(QStringLiteral("visio/document.xml"), type + QStringLiteral("drawing.main+xml"),
            "<?xml version='1.0' encoding='utf-8'?><VisioDocument xmlns='" + kVisioNs.toUtf8() + "'/>");
  // The empty source name makes this a relationship of the package itself, the entry point from
  // which the main document is found. Its target is therefore given from the package's root.
  w.AddRelation(QString(), {QStringLiteral("rId1"), kVisioRel + QStringLiteral("document"),
                            QStringLiteral("visio/document.xml"), false});
  w.AddPart(QStringLiteral("visio/pages/pages.xml"), type + QStringLiteral("pages+xml"),
            "<?xml version='1.0' encoding='utf-8'?><Pages xmlns='" + kVisioNs.toUtf8() +
                "' xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
                "<Page ID='0' NameU='Page-1'><PageSheet><Cell N='PageHeight' V='11'/></PageSheet>"
                "<Rel r:id='rId1'/></Page></Pages>");
  // Targets are relative to the folder of the part that holds the relationship: from
  // visio/document.xml, "pages/pages.xml" means visio/pages/pages.xml.
  w.AddRelation(QStringLiteral("visio/document.xml"),
                {QStringLiteral("rId1"), kVisioRel + QStringLiteral("pages"), QStringLiteral("pages/pages.xml"), false});
  // Under the page's root, as deep as the reader takes.
  w.AddPart(QStringLiteral("visio/pages/page1.xml"), type + QStringLiteral("page+xml"),
            Around(p, VisioPage(Hostile(p, kVsdxReadMaxXmlDepth - 1, 30LL * 1024 * 1024))));
  // The identifier has to match the r:id on the Rel element in pages.xml, or the page entry would
  // not lead to page1.xml, the part with the payload.
  w.AddRelation(QStringLiteral("visio/pages/pages.xml"),
                {QStringLiteral("rId1"), kVisioRel + QStringLiteral("page"), QStringLiteral("page1.xml"), false});
  QString why;
  // An empty result means the build failed. The reason put in why is not passed on; callers see
  // only the empty path.
  const QByteArray bytes = w.Build(why);
  return !bytes.isEmpty() && WriteBytes(path, bytes) ? path : QString();
}

// The drawing is made before TimeRead is called, so generating it is not part of the reading. The
// outer lambda supplies the function that reads; that inner one holds its own copy of path and
// reports success by its result and the failure text through why. The other Read functions follow
// the same pattern.
void ReadVisio(benchmark::State &state, Payload p)
{
  const QString path = VisioDrawing(p);
  benchhostile::TimeRead(state, path, [&] {
    return [path](QString &why) {
      kClassMSVisio v;
      v.DrawingPath = path;
      // The three calls depend on one another in this order: open the drawing, take its page, read
      // the page's shapes. The && stops at the first that fails, so a refused page is not read for
      // shapes.
      const bool read = v.GetActiveDocument() && v.GetActivePage() && v.ReadPageShapes();
      why = v.ReadError;
      return read;
    };
  });
}

void BM_HostileVsdxAttributes(benchmark::State &s) { ReadVisio(s, Payload::Attributes); }
void BM_HostileVsdxPrefixedLevels(benchmark::State &s) { ReadVisio(s, Payload::PrefixedLevels); }
void BM_HostileVsdxPlainLevels(benchmark::State &s) { ReadVisio(s, Payload::PlainLevels); }
void BM_HostileVsdxNests(benchmark::State &s) { ReadVisio(s, Payload::Nests); }
void BM_HostileVsdxWideTags(benchmark::State &s) { ReadVisio(s, Payload::WideTags); }
// Unpacking happens before the timed loop, so the limit covers parsing alone. Only page1.xml is
// read, the part that carries the payload. If it is not found, the list is empty and nothing is
// parsed.
void BM_HostileVsdxNestsLimit(benchmark::State &s)
{
  benchzip::Parts parts = benchzip::ReadZip(VisioDrawing(Payload::Nests));
  const QByteArray *page = benchzip::PartOf(parts, QStringLiteral("visio/pages/page1.xml"));
  TimeXmlAlone(s, page ? QList<QByteArray>{*page} : QList<QByteArray>{});
}
// The counterpart of BM_HostileVsdxWideTags, over the same page of tags with 256 attributes each.
// The pointer from PartOf leads into parts, which therefore has to live until the page has been
// put in the list.
void BM_HostileVsdxWideTagsLimit(benchmark::State &s)
{
  benchzip::Parts parts = benchzip::ReadZip(VisioDrawing(Payload::WideTags));
  const QByteArray *page = benchzip::PartOf(parts, QStringLiteral("visio/pages/page1.xml"));
  TimeXmlAlone(s, page ? QList<QByteArray>{*page} : QList<QByteArray>{});
}
void BM_HostileVsdxNamespaceWalks(benchmark::State &s) { ReadVisio(s, Payload::NamespaceWalks); }
void BM_HostileVsdxDeclaredUtf16(benchmark::State &s) { ReadVisio(s, Payload::DeclaredUtf16); }
void BM_HostileVsdxEntityReferences(benchmark::State &s) { ReadVisio(s, Payload::EntityReferences); }
void BM_HostileVsdxParameterAttributeLists(benchmark::State &s) { ReadVisio(s, Payload::ParameterAttributeLists); }
void BM_HostileVsdxNamespacesInForce(benchmark::State &s) { ReadVisio(s, Payload::NamespacesInForce); }
// The counterpart of BM_HostileVsdxNamespacesInForce: it shows how much of that time the XML
// reader itself needs to resolve prefixes with so many declarations in force.
void BM_HostileVsdxNamespacesInForceLimit(benchmark::State &s)
{
  benchzip::Parts parts = benchzip::ReadZip(VisioDrawing(Payload::NamespacesInForce));
  const QByteArray *page = benchzip::PartOf(parts, QStringLiteral("visio/pages/page1.xml"));
  TimeXmlAlone(s, page ? QList<QByteArray>{*page} : QList<QByteArray>{});
}

// ---- XPDL and BPMN ---------------------------------------------------------

// An XPDL process of one activity whose extended attribute holds the
// payload.
QByteArray Xpdl(const QByteArray &payload)
{
  // The payload sits under Package, ExtendedAttributes and ExtendedAttribute, the three levels
  // InterchangeFile subtracts from the depth. It also comes before the process, so a reader going
  // forward has to get past it to reach the activity.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"p\">"
         "<ExtendedAttributes><ExtendedAttribute Name=\"outra ferramenta\">" +
         payload +
         "</ExtendedAttribute></ExtendedAttributes><WorkflowProcesses><WorkflowProcess Id=\"w\" Name=\"P\">"
         "<Activities><Activity Id=\"a\" Name=\"Tarefa\"><NodeGraphicsInfos><NodeGraphicsInfo Width=\"90\" "
         "Height=\"60\"><Coordinates XCoordinate=\"10\" YCoordinate=\"10\"/></NodeGraphicsInfo></NodeGraphicsInfos>"
         "</Activity></Activities></WorkflowProcess></WorkflowProcesses></Package>";
}

// Here the levels above the payload are definitions, process and extensionElements, again three,
// so one depth serves both formats. The task follows the payload and is reached only after it.
// Changing the nesting in either document means changing the subtraction in InterchangeFile.
QByteArray Bpmn(const QByteArray &payload)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><definitions "
         "xmlns=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" id=\"d\"><process id=\"p\"><extensionElements>" +
         payload + "</extensionElements><task id=\"t\" name=\"Tarefa\"/></process></definitions>";
}

// Both within the file bound, with room for the rest.
QString InterchangeFile(bool xpdl, Payload p)
{
  // The extension keeps the formats apart for the same payload: Nests gives hostile3.xpdl and
  // hostile3.bpmn.
  const QString path = Folder() + QStringLiteral("/hostile%1.%2").arg(int(p)).arg(xpdl ? "xpdl" : "bpmn");
  if (QFile::exists(path))
    return path;
  // Under the three levels that hold it, as deep as the reader takes.
  const QByteArray payload = Hostile(p, kInterchangeMaxXmlDepth - 3, kInterchangeMaxFileBytes - 4096);
  // Around is applied after the payload has been wrapped because it works on the start of the
  // whole file, not on the payload. The 4,096 bytes held back above are for the wrapping markup,
  // so that a payload filled to the size bound still leaves the file within it.
  return WriteBytes(path, Around(p, xpdl ? Xpdl(payload) : Bpmn(payload))) ? path : QString();
}

void ReadXpdl(benchmark::State &state, Payload p)
{
  const QString path = InterchangeFile(true, p);
  benchhostile::TimeRead(state, path, [&] {
    return [path](QString &why) {
      kClassXPDLImport r;
      // The file is read only if it opened; otherwise the message comes from the opening.
      const bool read = r.OpenFile(path) && r.ReadFile();
      why = r.ErrorMessage();
      return read;
    };
  });
}

void ReadBpmn(benchmark::State &state, Payload p)
{
  const QString path = InterchangeFile(false, p);
  benchhostile::TimeRead(state, path, [&] {
    return [path](QString &why) {
      kClassBPMNImport r;
      const bool read = r.ReadFile({}, path);
      why = r.ErrorMessage();
      return read;
    };
  });
}

// The file is loaded into memory before timing starts, so disk access is not counted. If it could
// not be made, the path is empty, the open fails and the limit runs over no parts.
void InterchangeLimit(benchmark::State &state, bool xpdl, Payload p)
{
  QFile f(InterchangeFile(xpdl, p));
  TimeXmlAlone(state, f.open(QIODevice::ReadOnly) ? QList<QByteArray>{f.readAll()} : QList<QByteArray>{});
}

// The account's own reading of the same files, beside the readers.
void ReadInventory(benchmark::State &state, bool xpdl, Payload p)
{
  // The path comes from the same function as in ReadXpdl and ReadBpmn, so for one payload the
  // inventory's figures and the importer's are for the very same file.
  const QString path = InterchangeFile(xpdl, p);
  benchhostile::TimeRead(state, path, [&] {
    return [path, xpdl](QString &why) {
      kImportInventory inventory;
      const bool read = xpdl ? inventory.ReadXpdl(path) : inventory.ReadBpmn(path);
      why = inventory.Error;
      return read;
    };
  });
}

void BM_HostileXpdlAttributes(benchmark::State &s) { ReadXpdl(s, Payload::Attributes); }
void BM_HostileXpdlPrefixedLevels(benchmark::State &s) { ReadXpdl(s, Payload::PrefixedLevels); }
void BM_HostileXpdlPlainLevels(benchmark::State &s) { ReadXpdl(s, Payload::PlainLevels); }
void BM_HostileXpdlNests(benchmark::State &s) { ReadXpdl(s, Payload::Nests); }
void BM_HostileXpdlNestsLimit(benchmark::State &s) { InterchangeLimit(s, true, Payload::Nests); }
void BM_HostileXpdlWideTags(benchmark::State &s) { ReadXpdl(s, Payload::WideTags); }
void BM_HostileXpdlWideTagsLimit(benchmark::State &s) { InterchangeLimit(s, true, Payload::WideTags); }
void BM_HostileXpdlNamespaceWalks(benchmark::State &s) { ReadXpdl(s, Payload::NamespaceWalks); }
void BM_HostileXpdlDeclaredUtf16(benchmark::State &s) { ReadXpdl(s, Payload::DeclaredUtf16); }
void BM_HostileXpdlEntityReferences(benchmark::State &s) { ReadXpdl(s, Payload::EntityReferences); }
void BM_HostileXpdlParameterAttributeLists(benchmark::State &s) { ReadXpdl(s, Payload::ParameterAttributeLists); }
void BM_HostileXpdlNamespacesInForce(benchmark::State &s) { ReadXpdl(s, Payload::NamespacesInForce); }
void BM_HostileXpdlNamespacesInForceLimit(benchmark::State &s) { InterchangeLimit(s, true, Payload::NamespacesInForce); }
// BPMN runs the payloads of fixed size only. The three that are filled up to the file bound
// (Nests, WideTags and NamespacesInForce) are measured through XPDL.
void BM_HostileBpmnAttributes(benchmark::State &s) { ReadBpmn(s, Payload::Attributes); }
void BM_HostileBpmnPrefixedLevels(benchmark::State &s) { ReadBpmn(s, Payload::PrefixedLevels); }
void BM_HostileBpmnPlainLevels(benchmark::State &s) { ReadBpmn(s, Payload::PlainLevels); }
void BM_HostileBpmnNamespaceWalks(benchmark::State &s) { ReadBpmn(s, Payload::NamespaceWalks); }
void BM_HostileBpmnDeclaredUtf16(benchmark::State &s) { ReadBpmn(s, Payload::DeclaredUtf16); }
void BM_HostileBpmnEntityReferences(benchmark::State &s) { ReadBpmn(s, Payload::EntityReferences); }
void BM_HostileBpmnParameterAttributeLists(benchmark::State &s) { ReadBpmn(s, Payload::ParameterAttributeLists); }

void BM_HostileXpdlInventoryAttributes(benchmark::State &s) { ReadInventory(s, true, Payload::Attributes); }
void BM_HostileXpdlInventoryPrefixedLevels(benchmark::State &s) { ReadInventory(s, true, Payload::PrefixedLevels); }
void BM_HostileXpdlInventoryPlainLevels(benchmark::State &s) { ReadInventory(s, true, Payload::PlainLevels); }
void BM_HostileXpdlInventoryNests(benchmark::State &s) { ReadInventory(s, true, Payload::Nests); }
void BM_HostileXpdlInventoryWideTags(benchmark::State &s) { ReadInventory(s, true, Payload::WideTags); }
void BM_HostileXpdlInventoryNamespaceWalks(benchmark::State &s) { ReadInventory(s, true, Payload::NamespaceWalks); }
void BM_HostileXpdlInventoryDeclaredUtf16(benchmark::State &s) { ReadInventory(s, true, Payload::DeclaredUtf16); }
void BM_HostileXpdlInventoryEntityReferences(benchmark::State &s) { ReadInventory(s, true, Payload::EntityReferences); }
void BM_HostileXpdlInventoryParameterAttributeLists(benchmark::State &s) { ReadInventory(s, true, Payload::ParameterAttributeLists); }
void BM_HostileXpdlInventoryNamespacesInForce(benchmark::State &s) { ReadInventory(s, true, Payload::NamespacesInForce); }
// The inventory's BPMN runs cover the same seven payloads as the BPMN import's, so each has a
// direct counterpart.
void BM_HostileBpmnInventoryAttributes(benchmark::State &s) { ReadInventory(s, false, Payload::Attributes); }
void BM_HostileBpmnInventoryPrefixedLevels(benchmark::State &s) { ReadInventory(s, false, Payload::PrefixedLevels); }
void BM_HostileBpmnInventoryPlainLevels(benchmark::State &s) { ReadInventory(s, false, Payload::PlainLevels); }
void BM_HostileBpmnInventoryNamespaceWalks(benchmark::State &s) { ReadInventory(s, false, Payload::NamespaceWalks); }
void BM_HostileBpmnInventoryDeclaredUtf16(benchmark::State &s) { ReadInventory(s, false, Payload::DeclaredUtf16); }
void BM_HostileBpmnInventoryEntityReferences(benchmark::State &s) { ReadInventory(s, false, Payload::EntityReferences); }
void BM_HostileBpmnInventoryParameterAttributeLists(benchmark::State &s) { ReadInventory(s, false, Payload::ParameterAttributeLists); }

// Files past the inventory's own bounds: more elements than it takes, and
// one attribute of 60 MB; each should be refused for about one pass.
QString InventoryBoundFile(bool manyElements)
{
  // These names carry no payload number, so they cannot collide with the files InterchangeFile
  // puts in the same folder.
  const QString path = Folder() + (manyElements ? QStringLiteral("/inventorymany.bpmn") : QStringLiteral("/inventorylong.xpdl"));
  if (QFile::exists(path))
    return path;
  QByteArray bytes;
  if (manyElements) {
    bytes = "<definitions xmlns=\"http://www.omg.org/spec/BPMN/20100524/MODEL\">";
    // The loop appends 4,000,001 elements of 4 bytes, 16,000,004 bytes; with the root's tags that
    // stays under the reserved 16.1 million, so the array does not have to grow on the way.
    bytes.reserve(16'100'000);
    for (int i = 0; i < 4'000'001; ++i)
      bytes += "<a/>";
    bytes += "</definitions>";
  } else {
    // One element with a single value of 62,914,560 characters, placed in the extended attribute:
    // hardly any elements, but one very long token.
    bytes = Xpdl("<x v=\"" + QByteArray(60 * 1024 * 1024, 'x') + "\"/>");
  }
  return WriteBytes(path, bytes) ? path : QString();
}

void ReadInventoryBound(benchmark::State &state, bool manyElements)
{
  const QString path = InventoryBoundFile(manyElements);
  benchhostile::TimeRead(state, path, [&] {
    return [path, manyElements](QString &why) {
      kImportInventory inventory;
      // The choice of reader has to agree with InventoryBoundFile, which writes BPMN for the many
      // elements and XPDL for the long attribute.
      const bool read = manyElements ? inventory.ReadBpmn(path) : inventory.ReadXpdl(path);
      why = inventory.Error;
      return read;
    };
  });
}

void BM_HostileInventoryManyElements(benchmark::State &s) { ReadInventoryBound(s, true); }
void BM_HostileInventoryLongAttribute(benchmark::State &s) { ReadInventoryBound(s, false); }

// ---- PowerPoint master -------------------------------------------------------

QString PowerPointMaster(Payload p)
{
  // Unlike the other formats, the host here is a presentation saved by kClassMSPowerPoint, into
  // whose slide master the payload is put. An empty string comes back if the presentation cannot
  // be saved, its master is not as expected or the new package cannot be written.
  const QString path = Folder() + QStringLiteral("/hostile%1.pptx").arg(int(p));
  if (QFile::exists(path))
    return path;
  benchapp::EnsureGuiApp();
  const QString good = Folder() + QStringLiteral("/good.pptx");
  // The untouched presentation is saved once and serves as the template for every payload; the
  // steps below change a copy of its parts in memory, so good.pptx itself stays as it was.
  if (!QFile::exists(good)) {
    kClassMSPowerPoint ppt;
    if (!ppt.StartApplication(false) || !ppt.NewPresentation() || !ppt.SavePresentationAs(good))
      return QString();
  }
  benchzip::Parts parts = benchzip::ReadZip(good);
  // The pointer leads into parts, so what is written through it below is what WriteZip later
  // packs.
  QByteArray *master = benchzip::PartOf(parts, QStringLiteral("ppt/slideMasters/slideMaster1.xml"));
  // replace does nothing when its search text is absent. Without this check, a master using
  // another prefix or end tag would give an ordinary file timed under a hostile name.
  if (!master || !master->contains("</p:sldMaster>"))
    return QString();
  // The payload becomes the last child of the master's root, which is why one level is taken off
  // the depth. The explicit QByteArray gives replace a real byte array even where Qt's string
  // builder makes + yield a temporary expression.
  master->replace("</p:sldMaster>", QByteArray(Hostile(p, kPptxMaxXmlDepth - 1, 15LL * 1024 * 1024) + "</p:sldMaster>"));
  *master = Around(p, *master);
  return benchzip::WriteZip(path, parts) ? path : QString();
}

void ReadPowerPoint(benchmark::State &state, Payload p)
{
  const QString path = PowerPointMaster(p);
  benchhostile::TimeRead(state, path, [&] {
    return [path](QString &why) {
      kPptxPresentation doc;
      // LoadMaster fills why itself, so there is no separate error to copy as in the other
      // readers.
      return doc.LoadMaster(path, why);
    };
  });
}

void BM_HostilePptxMasterAttributes(benchmark::State &s) { ReadPowerPoint(s, Payload::Attributes); }
void BM_HostilePptxMasterPrefixedLevels(benchmark::State &s) { ReadPowerPoint(s, Payload::PrefixedLevels); }
void BM_HostilePptxMasterNests(benchmark::State &s) { ReadPowerPoint(s, Payload::Nests); }
void BM_HostilePptxMasterNamespaceWalks(benchmark::State &s) { ReadPowerPoint(s, Payload::NamespaceWalks); }
void BM_HostilePptxMasterDeclaredUtf16(benchmark::State &s) { ReadPowerPoint(s, Payload::DeclaredUtf16); }
void BM_HostilePptxMasterEntityReferences(benchmark::State &s) { ReadPowerPoint(s, Payload::EntityReferences); }
void BM_HostilePptxMasterParameterAttributeLists(benchmark::State &s)
{
  ReadPowerPoint(s, Payload::ParameterAttributeLists);
}
// Unlike the Visio limit, this one parses the XML and relationship parts of the whole package, not
// just the one with the payload. Other parts, such as pictures, are left out because they are not
// XML. The list is gathered before the timed loop.
void BM_HostilePptxMasterNestsLimit(benchmark::State &s)
{
  benchzip::Parts parts = benchzip::ReadZip(PowerPointMaster(Payload::Nests));
  QList<QByteArray> xml;
  for (const auto &[name, bytes] : parts)
    if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")))
      xml << bytes;
  TimeXmlAlone(s, xml);
}

}  // namespace

// Iterations(1) fixes the count; otherwise the library would repeat a benchmark until it had run
// long enough, which these slow reads do not need. The first benchmark to use a payload also
// creates its file, but that happens before its timed loop.
BENCHMARK(BM_HostileVsdxAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxPlainLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxNests)->Unit(benchmark::kMillisecond)->Iterations(1);
// Registered straight after the read it limits, so the two times stand on neighbouring rows of the
// report.
BENCHMARK(BM_HostileVsdxNestsLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxWideTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxWideTagsLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlPlainLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlNests)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlNestsLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlWideTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlWideTagsLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnPlainLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterNests)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterNestsLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxDeclaredUtf16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxNamespacesInForce)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileVsdxNamespacesInForceLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlDeclaredUtf16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlNamespacesInForce)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlNamespacesInForceLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnDeclaredUtf16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryPlainLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryNests)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryWideTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryDeclaredUtf16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileXpdlInventoryNamespacesInForce)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryPrefixedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryPlainLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryDeclaredUtf16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileBpmnInventoryParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
// These two take their files from InventoryBoundFile rather than from a Payload, one over the
// element count and one over the length of a single attribute.
BENCHMARK(BM_HostileInventoryManyElements)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileInventoryLongAttribute)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterNamespaceWalks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterDeclaredUtf16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterEntityReferences)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePptxMasterParameterAttributeLists)->Unit(benchmark::kMillisecond)->Iterations(1);
