#pragma once
#include <memory>
#include <vector>

class TfrmModel;
class comTObj;

// While kept for a window (a command that only adds objects, many in a
// row), the tops of its layers are read once and then follow the objects
// added at the end of its list, instead of each new element walking every
// object. Removing or reordering objects has them read again.
void ModelKeepLayerTops(const TfrmModel &window, bool keep);
// The window's objects were removed or reordered (or the window goes).
void ModelLayerTopsDropped(const TfrmModel &window);
// While kept: whether the objects hold a vertical lane, those added since
// the last answer folded in (1 or 0); -1 when not kept.
int ModelKeptVerticalLanes(const TfrmModel &window, const std::vector<std::unique_ptr<comTObj>> &objects);
