#include "library/ear_training.h"

#include "library/list_rules.h"
#include "store/ear_training_rules.h"

namespace sonvira::library {
namespace {

codec::EarTrainingProgress pick_progress(codec::AppStorageData&& data) {
  return std::move(data.earTrainingProgress);
}

}  // namespace

StoreResult<codec::EarTrainingProgress> load_ear_training_progress_in_store(const store::StoreIo& io,
                                                                            const std::string& folder) {
  return read_store(io, folder, pick_progress);
}

CommandResult<codec::EarTrainingProgress> load_ear_training_progress(const StorageContext& context) {
  return run_storage_command(context, load_ear_training_progress_in_store);
}

StoreResult<codec::EarTrainingProgress> record_ear_training_session_in_store(
    const store::StoreIo& io, const std::string& folder, codec::EarTrainingSessionRecord session) {
  if (auto valid = store::validate_ear_training_session(session); !valid)
    return std::unexpected(std::move(valid.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        append_keep_last(data.earTrainingProgress.sessions, std::move(session), kMaxEarTrainingSessions);
        return {};
      },
      pick_progress);
}

CommandResult<codec::EarTrainingProgress> record_ear_training_session(
    const StorageContext& context, codec::EarTrainingSessionRecord session) {
  return run_storage_command(context, [&](const store::StoreIo& io, const std::string& folder) {
    return record_ear_training_session_in_store(io, folder, std::move(session));
  });
}

StoreResult<codec::EarTrainingProgress> reset_ear_training_progress_in_store(const store::StoreIo& io,
                                                                             const std::string& folder) {
  return edit_store(
      io, folder,
      [](codec::AppStorageData& data) -> StoreResult<void> {
        data.earTrainingProgress = codec::EarTrainingProgress{};
        return {};
      },
      pick_progress);
}

CommandResult<codec::EarTrainingProgress> reset_ear_training_progress(const StorageContext& context) {
  return run_storage_command(context, reset_ear_training_progress_in_store);
}

}  // namespace sonvira::library
