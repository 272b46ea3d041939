#pragma once

// The failures of one analysis: see audio_file_error.h.

#include "audio/file/audio_file_error.h"
