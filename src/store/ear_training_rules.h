#pragma once

#include <cstddef>
#include <expected>

#include "codec/records/ear_training.h"
#include "store/storage_error.h"

namespace sonvira::store {

inline constexpr std::size_t kMaxEarTrainingSessions = 24;

// One finished session's time, totals and per-skill summaries against its course; the first failing
// check is an `InvalidEarTrainingProgress` error.
std::expected<void, StorageError> validate_ear_training_session(
    const codec::EarTrainingSessionRecord& session);

// The progress version, the number of sessions and then every session in list order.
std::expected<void, StorageError> validate_ear_training_progress(const codec::EarTrainingProgress& progress);

}  // namespace sonvira::store
