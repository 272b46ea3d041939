#pragma once

// The failures of one analysis: see audio_file_error.h.

#include "audio/audio_file_error.h"
