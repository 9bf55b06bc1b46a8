#pragma once
// The notation unit. Its free functions are split by topic into the headers
// below; callers include this one.
#include "kzorv_constants.h"
#include "kzorv_methodology_fraction.h"
#include "kzorv_methodology_types.h"
#include "kzorv_methodology_docks.h"
#include "kzorv_methodology_outlines.h"
#include "kzorv_methodology_marks.h"
#include "kzorv_methodology_frames.h"
