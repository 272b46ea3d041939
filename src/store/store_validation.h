#pragma once

#include <expected>

#include "codec/records/app_storage_data.h"
#include "store/storage_error.h"

namespace sonvira::store {

// The whole store's check before it is saved and after it is loaded: the ear-training progress, then each
// track project's creative brief, production profile and production plan, project by project. Answers
// the first failure; reads only.
std::expected<void, StorageError> validate_store(const codec::AppStorageData& store);

}  // namespace sonvira::store
