#pragma once
// The general helper unit. Its free functions are split by topic into the
// headers below; callers include this one.
#include "zodov_constants.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_files.h"
#include "zodov_functions_system.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_printer.h"
#include "zodov_functions_pictures.h"
