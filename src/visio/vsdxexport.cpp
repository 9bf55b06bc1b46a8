#include "vsdxexport.h"

#include <QElapsedTimer>
#include <QHash>

#include <optional>
#include <vector>

#include "adoquery.h"
#include "adorowreader.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

const QString kCouldNotCreate =
    QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Visio não pôde \r\n \r\n criar um novo desenho ");

// An occurrence row of the export's SELECT, its columns in their order.
struct OccurrenceRow {
  QString modelName, modelId, name, occurrenceId, description;
  int modelLevel = 0, objectType = 0, occurrenceType = 0, positionX = 0, positionY = 0, sizeX = 0, sizeY = 0,
      color = 0, subtype = 0, modelType = 0;
};

// Every row in one forward pass, typed as the drawing reads it; nothing
// when the read fails, with the reason in *error: a partial or empty result
// must not pass for the scope's drawing.
std::optional<std::vector<OccurrenceRow>> ReadOccurrences(kAdoConnection *connection, const QString &sql,
                                                          const QVariantList &binds, QString *error)
{
  std::vector<OccurrenceRow> out;
  kAdoRowReader rows(connection);
  if (!rows.Open(sql, binds)) {
    *error = rows.LastError();
    return std::nullopt;
  }
  while (rows.Next()) {
    OccurrenceRow &r = out.emplace_back();
    r.modelName = rows.Text(0);
    r.modelLevel = VariantToInt(rows.Field(1));
    r.modelId = rows.Text(2);
    r.name = rows.Text(3);
    r.objectType = VariantToInt(rows.Field(4));
    r.occurrenceType = VariantToInt(rows.Field(5));
    r.occurrenceId = rows.Text(6);
    r.positionX = VariantToInt(rows.Field(7));
    r.positionY = VariantToInt(rows.Field(8));
    r.sizeX = VariantToInt(rows.Field(9));
    r.sizeY = VariantToInt(rows.Field(10));
    r.color = VariantToInt(rows.Field(11));
    r.description = rows.Text(12);
    r.subtype = VariantToInt(rows.Field(13));
    r.modelType = VariantToInt(rows.Field(14));
  }
  if (!rows.LastError().isEmpty()) {
    *error = rows.LastError();
    return std::nullopt;
  }
  return out;
}

}  // namespace

kVisioDrawingExport::kVisioDrawingExport(kAdoQuery &occurrences, kAdoQuery &connectors,
                                         const kClassMethodology &methodology)
    : occurrences_(occurrences), connectors_(connectors), methodology_(methodology)
{
}

float kVisioDrawingExport::ScaleFactor(int index)
{
  return float((index * 5 + 40) / 100.0);
}

kVisioPixelRect kVisioDrawingExport::ScaledRect(int positionX, int positionY, int sizeX, int sizeY, float sx, float sy)
{
  // The factors are single precision, the products double: (135, 235) at
  // 65 % and 60 % lands on 64, 120 (float products would give 65).
  kVisioPixelRect r;
  r.left = int((positionX - 35) * double(sx));
  r.top = int((positionY - 35) * double(sy));
  r.right = int(sizeX * double(sx) + r.left);
  r.bottom = int(sizeY * double(sy) + r.top);
  return r;
}

QString kVisioDrawingExport::BpmnArtefactMaster(int modelType, int objectType, int occurrenceType)
{
  if (modelType != 150 && modelType != 235 && modelType != 236)
    return {};
  if (objectType == 10)
    return occurrenceType == 5 ? QStringLiteral("Collapsed Sub-Process") : QStringLiteral("Expanded Sub-Process");
  if (occurrenceType == 144)
    return QStringLiteral("Data Store");
  if (occurrenceType == 80)
    return QStringLiteral("Text Annotation");
  return {};
}

QString kVisioDrawingExport::VerticalSwimlaneMaster(int occurrenceType)
{
  if (occurrenceType == 147 || occurrenceType == 243 || occurrenceType == 244)
    return QStringLiteral("Vertical pool");
  if (occurrenceType == 148 || occurrenceType == 245 || occurrenceType == 246)
    return QStringLiteral("Vertical lane");
  return {};
}

bool kVisioDrawingExport::IsOutsideNamedType(int t)
{
  return t == 15 || (t >= 86 && t <= 99) || t == 109 || (t >= 150 && t <= 156) || (t >= 160 && t <= 168) ||
         (t >= 170 && t <= 189) || (t >= 205 && t <= 216);
}

QString kVisioDrawingExport::PageName(int level, const QString &modelName)
{
  return QStringLiteral(" ") + QString::number(level) + QStringLiteral(": ") + modelName;
}

void kVisioDrawingExport::DrawConnectors(kClassMSVisio &visio, const QString &modelId)
{
  // One pass where the rows lie: each row is drawn as it is read, and the
  // drawing reads nothing else meanwhile.
  kAdoRowReader rows(connectors_.Connection());
  if (!rows.Open(QStringLiteral("SELECT CXN.Name, CXN.ConnectorType, OCC.ObjectOccIDOrigin, OCC.ObjectOccIDDestiny,"
                                " OCC.DockOrigin, OCC.DockDestiny FROM dbConnector CXN, dbConnectorOcc OCC"
                                " WHERE OCC.ModelID = ? AND OCC.ConnectorID = CXN.ConnectorID"),
                 {modelId}))
    return;
  while (rows.Next())
    visio.ConnectShapes(VariantToInt(rows.Field(1)), rows.Field(2).toString(), rows.Field(3).toString(),
                        VariantToInt(rows.Field(4)), VariantToInt(rows.Field(5)), rows.Field(0).toString());
}

bool kVisioDrawingExport::CreateDrawing()
{
  const auto progress = [this](const QString &text, int position) {
    if (ShowProgress)
      ShowProgress(text, position);
  };
  // The class is large: on the heap, for this run only.
  auto visio = std::make_unique<kClassMSVisio>();
  try {
    const float sx = ScaleFactor(options.scaleXIndex);
    const float sy = ScaleFactor(options.scaleYIndex);
    progress(QStringLiteral(" Lendo dados para exportação "), 10);

    QString condition;
    QVariantList binds;
    ReportScopeCondition(connectors_, scope, QStringLiteral("M.ModelID"), condition, binds);
    // Read forward into typed rows: the whole result is walked once. A
    // failed read ends the run before Visio starts, the target untouched.
    QString readError;
    const std::optional<std::vector<OccurrenceRow>> read = ReadOccurrences(
        occurrences_.Connection(),
        QStringLiteral("SELECT M.Name, M.ModelLevel, M.ModelID, OBJ.Name, OBJ.ObjectType, OCC.ObjectOccType,"
                                " OCC.ObjectOccID, OCC.PositionX, OCC.PositionY, OCC.SizeX, OCC.SizeY, OCC.Color,"
                                " OBJ.Description, OBJ.Subtype, M.ModelType"
                                " FROM dbObject OBJ, dbObjectOcc OCC, dbModel M WHERE ") +
                     condition +
                     QStringLiteral(" AND M.ModelID = OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID"
                                    " ORDER BY M.ModelLevel ASC, M.Name ASC, M.ModelID ASC, OCC.ZOrder ASC,"
                                    " OCC.PositionX/20+OCC.PositionY/20 ASC"),
        binds, &readError);
    if (!read) {
      MsgShowError(QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Sistema não pôde \r\n \r\n ler os dados do "
                                  "repositório \r\n \r\n ") +
                   readError);
      return false;
    }
    const std::vector<OccurrenceRow> &occurrences = *read;

    progress(QStringLiteral(" Iniciando aplicativo Visio "), 6);
    if (!visio->StartApplication(true)) {
      MsgShowError(QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Sistema não pôde \r\n \r\n abrir aplicativo Visio "
                                  "\r\n \r\n Favor verificar se Visio está instalado "));
      return false;
    }
    visio->SetWindowBounds(dialogLeft, dialogTop, dialogWidth, dialogHeight);
    visio->MaximizeWindow();
    visio->OpenStandardStencils();

    if (options.masterDefault) {
      if (!visio->NewDocument(QStringLiteral("ZORV Rararad"))) {
        MsgShowError(kCouldNotCreate);
        return false;
      }
    } else if (!visio->OpenDocument(options.masterFile)) {
      if (!visio->NewDocument(QStringLiteral("ZORV Rararad"))) {
        MsgShowError(kCouldNotCreate);
        return false;
      }
      MsgShowWarning(QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Visio não pôde \r\n \r\n encontrar master \r\n "
                                    "\r\n Continuar utilizando padrão "));
      options.masterDefault = true;
      if (MasterFellBack)
        MasterFellBack();
    }
    visio->LoadMasterMap(methodology_);

    const int count = int(occurrences.size());
    QString previousModel;
    bool hadModel = false;
    // The status is shown when its position moves, or every 100 ms: a
    // repaint per row would cost more than the row.
    QElapsedTimer shown;
    int lastPosition = -1;
    // The compare keys of the type names, once per type.
    QHash<int, QString> typeKeys;
    for (int i = 0; i < count; ++i) {
      const OccurrenceRow &row = occurrences[size_t(i)];
      if (AbortRequested && AbortRequested()) {
        if (BeforeSave)
          BeforeSave(*visio);
        const bool saved = visio->SaveDocumentAs(options.targetFile);
        visio->QuitApplication();
        return saved;
      }
      const int position = int((i + 1) * 90 / std::max(count, 1) + 10);
      if (position != lastPosition || shown.elapsed() >= 100) {
        progress(QStringLiteral(" Exportando objeto # ") + QString::number(i + 1) + QStringLiteral(" / ") +
                     QString::number(count),
                 position);
        lastPosition = position;
        shown.start();
      }
      const int occType = row.occurrenceType;
      const int objectType = occType > 0 ? occType : row.objectType;
      const kVisioPixelRect r = ScaledRect(row.positionX, row.positionY, row.sizeX, row.sizeY, sx, sy);
      const QString &modelId = row.modelId;
      if (!hadModel || modelId != previousModel) {
        if (hadModel)
          DrawConnectors(*visio, previousModel);
        visio->AddNamedPage(PageName(row.modelLevel, row.modelName));
      }
      QString master = visio->GetMasterNameForType(std::uint8_t(objectType));
      // BPMN models draw their sub-processes, data stores and annotations
      // with the BPMN masters, so their own kinds bring them back.
      const QString artefact = BpmnArtefactMaster(row.modelType, row.objectType, objectType);
      if (!artefact.isEmpty() && visio->MasterExists(artefact))
        master = artefact;
      // Vertical pools and lanes by their own masters where the stencil has
      // them: drawn as plain rectangles, an import could not tell them from
      // the rectangles of the page.
      if (const QString column = VerticalSwimlaneMaster(objectType); !column.isEmpty() && visio->MasterExists(column))
        master = column;
      if (visio->DropObjectShape(row.occurrenceId, objectType, row.subtype, master, r, row.color)) {
        const QString &name = row.name;
        visio->SetShapeTextBlock(objectType, IsOutsideNamedType(objectType));
        if (objectType == 80) {
          visio->SetShapeText(
              CaptionJoinWithColon(methodology_.GetObjectTypeName(80, false), name, row.description), 80, false);
        } else if (IsOutsideNamedType(objectType)) {
          auto typeKey = typeKeys.constFind(objectType);
          if (typeKey == typeKeys.constEnd())
            typeKey = typeKeys.insert(
                objectType, StrMakeCompareKey(methodology_.GetObjectTypeName(std::uint8_t(objectType), false)));
          if (!name.isEmpty() && StrMakeCompareKey(name) != *typeKey)
            visio->SetShapeText(name, objectType, true);
        } else {
          visio->SetShapeText(name, objectType, true);
        }
      }
      previousModel = modelId;
      hadModel = true;
    }
    if (hadModel)
      DrawConnectors(*visio, previousModel);

    progress(QStringLiteral(" Salvando desenho e fechando Visio "), 98);
    BringApplicationToFront();
    if (BeforeSave)
      BeforeSave(*visio);
    // A failed save ends the run as failed: the wrapper has told why, and
    // the target stays as it was.
    const bool saved = visio->SaveDocumentAs(options.targetFile);
    visio->QuitApplication();
    if (!saved)
      return false;
    progress(QStringLiteral(" Exportação para Visio concluída "), 100);
    return true;
  } catch (...) {
    MsgShowError(kCouldNotCreate);
    return false;
  }
}
