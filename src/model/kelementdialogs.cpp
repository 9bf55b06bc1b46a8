/*
 * Gives the abstract dialog interface its out-of-line destructor.
 */
#include "kelementdialogs.h"

kElementDialogs::~kElementDialogs() = default;
