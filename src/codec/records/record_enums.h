#pragma once

// The records take their enumerations, with the wire strings, from the codec's one table of them.
#include "codec/enums.h"
