/*
 * Gives the interface's virtual destructor its one out-of-line definition, defaulted.
 */
#include "kconnectortypestylesource.h"

kConnectorTypeStyleSource::~kConnectorTypeStyleSource() = default;
