#pragma once
#include <QString>
#include <functional>

#include "kreportscope.h"
#include "kclassmsvisio.h"

class kAdoQuery;
class kClassMethodology;

// The export's own options: the scales (item indexes of the 17 choices
// "40 %" … "120 %") and the master drawing.
struct kVisioExportOptions {
  int scaleXIndex = 5;  // "65 %"
  int scaleYIndex = 4;  // "60 %"
  bool masterDefault = true;  // "Visio padrão"; otherwise masterFile
  QString masterFile;
  QString targetFile;  // .vsdx
};

// The drawing export without its dialog: one page per model of the scope,
// every occurrence as a master shape and every connector glued. The dialog
// gives it the connection's queries, the methodology, the scope, the
// options and its progress, stop and fallback hooks, and calls
// CreateDrawing from its create action.
class kVisioDrawingExport {
 public:
  kVisioDrawingExport(kAdoQuery &occurrences, kAdoQuery &connectors, const kClassMethodology &methodology);

  kReportScope scope;
  kVisioExportOptions options;
  // The dialog's bounds, which Visio's window first covers.
  int dialogLeft = 0, dialogTop = 0, dialogWidth = 0, dialogHeight = 0;

  // Text and position (0-100) of the status; lets pending events run.
  std::function<void(const QString &, int)> ShowProgress;
  // Read once per occurrence row, before it is drawn.
  std::function<bool()> AbortRequested;
  // The chosen master could not be opened: the dialog checks "Visio
  // padrão" and gives it the focus.
  std::function<void()> MasterFellBack;
  // Called with the drawing just before it is saved (tests).
  std::function<void(kClassMSVisio &)> BeforeSave;

  // True when the drawing file was saved, also after a stop; false after
  // an error the export has already shown, and when the save failed (the
  // target then stays as it was).
  bool CreateDrawing();

  // (index × 5 + 40) / 100 in single precision.
  static float ScaleFactor(int index);
  // The occurrence's pixel rectangle: products in double, cut toward zero.
  static kVisioPixelRect ScaledRect(int positionX, int positionY, int sizeX, int sizeY, float sx, float sy);
  // Object types whose name is drawn outside the symbol: no text while the
  // object is still named like its type.
  static bool IsOutsideNamedType(int objectType);
  // The BPMN master of a sub-process (object type 10), data store (144) or
  // annotation (80) of a BPMN model; empty for every other.
  static QString BpmnArtefactMaster(int modelType, int objectType, int occurrenceType);
  // The master of a vertical pool or lane, the plain ones and the
  // customisable ones; empty for every other type.
  static QString VerticalSwimlaneMaster(int occurrenceType);
  // The page name of a model: " level: name".
  static QString PageName(int level, const QString &modelName);

 private:
  kAdoQuery &occurrences_;
  kAdoQuery &connectors_;
  const kClassMethodology &methodology_;

  void DrawConnectors(kClassMSVisio &visio, const QString &modelId);
};
