#pragma once

// Every stored record's key table and named reader, writer and decoder, in one include.

#include "codec/records/analysis_result_codec.h"
#include "codec/records/app_storage_data_codec.h"
#include "codec/records/creative_brief_codec.h"
#include "codec/records/history_codec.h"
#include "codec/records/production_codec.h"
#include "codec/records/project_codec.h"
#include "codec/records/release_readiness_codec.h"
#include "codec/records/settings_codec.h"
