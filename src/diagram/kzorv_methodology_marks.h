#pragma once
#include <cstdint>

class ZCanvas;

// BPMN and EPC marks inside a frame: task markers, gateway and event symbols
// and the logical operators. A mark fills a box (left, top, right, bottom) in
// canvas pixels. Factors passed as arguments are single precision, used with
// the notation's fraction rule.

enum eObjSubtype : int {
  eObjSubtypeNone = 0,
  eObjSubtypeBpmnLoop = 1,
  eObjSubtypeBpmnMultiVert = 2,
  eObjSubtypeBpmnMultiHorz = 3,
  eObjBpmnSubtypeCompensation = 4,
  eObjBpmnSubtypeAdHoc = 5,
};

// Task markers at the bottom centre; they restore the pen and brush.
void NotationDrawActivityMark(ZCanvas *canvas, int left, int top, int right, int bottom, std::uint8_t occType,
                              int subtype);
void NotationDrawLoopMark(ZCanvas *canvas, int left, int top, int right, int bottom);
void NotationDrawMultiVertMark(ZCanvas *canvas, int left, int top, int right, int bottom);
void NotationDrawMultiHorzMark(ZCanvas *canvas, int left, int top, int right, int bottom);
void NotationDrawCompensationMark(ZCanvas *canvas, int left, int top, int right, int bottom);
void NotationDrawAdHocMark(ZCanvas *canvas, int left, int top, int right, int bottom);

// Gateway and event symbols. Outline only false: the pen is made solid and
// the symbols the notation fills are filled. They restore the pen and brush.
void NotationDrawGatewayMark(ZCanvas *canvas, int left, int top, int right, int bottom, std::uint8_t occType,
                             bool outlineOnly);
void NotationDrawEventMark(ZCanvas *canvas, int left, int top, int right, int bottom, std::uint8_t occType,
                           bool outlineOnly);

// Symbols; filled: pen width 1 and a solid brush in the pen's colour. False
// when the canvas fails.
bool NotationDrawEnvelopeMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawSignalMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawPentagonMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawPlusMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float arm);
bool NotationDrawEscalationMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawLinkMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawCrossMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float arm,
                           float core);
bool NotationDrawErrorMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawEventCompensationMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled);
bool NotationDrawAndMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float thickness);
bool NotationDrawOrMark(ZCanvas *canvas, int left, int top, int right, int bottom, bool filled, float thickness);
