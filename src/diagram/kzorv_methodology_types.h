#pragma once
#include <cstdint>

// Fixed families of occurrence-type codes that the drawing, the editing
// commands and the printing ask about without the methodology's tables.
// Codes are bytes; every function is pure.

// The default caption fonts live with the methodology, which needs them too.
#include "kzorv_methodology_fonts.h"

// False when either code is no type, a text, a title or a pool or lane.
bool NotationTypeCanHaveImage(std::uint8_t objType, std::uint8_t occType);
// True when either code is one of the BPMN tasks that carry an icon.
bool NotationTypeCanHaveIcon(std::uint8_t objType, std::uint8_t occType);

bool NotationIsGatewayType(std::uint8_t type);
bool NotationIsEventType(std::uint8_t type);
bool NotationIsEventOrGatewayType(std::uint8_t type);
bool NotationIsTitleOrShapeType(std::uint8_t type);
bool NotationIsFreeShapeType(std::uint8_t type);
bool NotationIsResizableType(std::uint8_t occType);
bool NotationIsPoolOrLaneType(std::uint8_t type);
bool NotationIsFlowModelType(std::uint8_t modelType);

// Drawing layer (10 pools, 20 lanes, 30 groups, 40 titles and free shapes,
// 50 everything else) and the first z-order of its band.
int NotationZOrderLayer(std::uint8_t occType);
int NotationLayerBaseZOrder(std::uint8_t occType);

// Truncated quotient plus remainder: with divisor 2, half the value rounded
// away from zero. A zero divisor gives the value itself, and the one quotient
// that does not fit (the lowest integer by -1) saturates.
int NotationDivRoundAway(int value, int divisor);
