#pragma once
// The second constants unit holds the same values; kept so that units can
// include either name.
#include "zodov_constants.h"
