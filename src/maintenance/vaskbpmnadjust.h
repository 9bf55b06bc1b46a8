#pragma once
#include <QHash>
#include <cstdint>

class comTObj;
class kClassSmartModel;
class kModelWindowAccess;
class kVaskToolsHost;

// The first adjustments of an imported BPMN model: thirteen layout steps on
// the elements of the open model window; the window's save writes them.
bool AdjustImportedBpmnModel(kVaskToolsHost &host, kModelWindowAccess &window);

// The steps, each on the window's elements (the window marked modified and
// repainted). Every gathering takes all objects of its kind.
void ApplyDefaultSizeAndColorInModel(kModelWindowAccess &window);
// Left and top times the single-precision factor, truncated; objects that
// are not swimlanes then 100 further right. Titles stay.
void ScaleObjectPositions(kModelWindowAccess &window, float factor);
void BringObjectTypeToFront(kModelWindowAccess &window, kClassSmartModel &engine, std::uint8_t objectType);
void FitTextObjectsToText(kModelWindowAccess &window);
void StackOverlappingHorizontalLanes(kModelWindowAccess &window);
void CentreConnectorDocks(kModelWindowAccess &window);

// Alignment marks of the neighbour steps: 1 moved vertically, 2
// horizontally, 3 both.
using kAlignMarks = QHash<const comTObj *, int>;
void AlignActivityNeighbours(kModelWindowAccess &window, kAlignMarks &marks);
void AlignGatewayNeighbours(kModelWindowAccess &window, kAlignMarks &marks);
void AlignEventNeighbours(kModelWindowAccess &window, kAlignMarks &marks);
void PlaceMarkersOnActivityEdges(kModelWindowAccess &window);
void MarkDefaultNamedObjects(kModelWindowAccess &window, std::uint8_t occurrenceType);
