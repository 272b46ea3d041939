#pragma once

// The ear-training progress: the summaries of the last 24 finished exercise series, oldest first. None of
// these commands takes the time; a summary carries its own completion time.

#include "codec/records/ear_training.h"
#include "library/storage_frame.h"

namespace sonvira::library {

CommandResult<codec::EarTrainingProgress> load_ear_training_progress(const StorageContext& context);
// Validates the summary before the store is read, appends it and keeps the last 24.
CommandResult<codec::EarTrainingProgress> record_ear_training_session(
    const StorageContext& context, codec::EarTrainingSessionRecord session);
// Progress version 1 without summaries, saved also when it was empty.
CommandResult<codec::EarTrainingProgress> reset_ear_training_progress(const StorageContext& context);

StoreResult<codec::EarTrainingProgress> load_ear_training_progress_in_store(const store::StoreIo& io,
                                                                            const std::string& folder);
StoreResult<codec::EarTrainingProgress> record_ear_training_session_in_store(
    const store::StoreIo& io, const std::string& folder, codec::EarTrainingSessionRecord session);
StoreResult<codec::EarTrainingProgress> reset_ear_training_progress_in_store(const store::StoreIo& io,
                                                                             const std::string& folder);

}  // namespace sonvira::library
