#pragma once

#include <expected>
#include <span>

#include "codec/records/production.h"
#include "store/storage_error.h"

namespace sonvira::store {

// The workflow areas a profile of this intent must cover, each by exactly one DAW.
std::span<const codec::ProductionWorkflowArea> required_workflow_areas(codec::ProductionProjectIntent intent);

// The profile's version, its one or two DAW assignments and their areas against the intent, checked in a
// fixed order; the first failure is an `InvalidProductionProfile` error.
std::expected<void, StorageError> validate_production_profile(
    const codec::ProductionProfileSnapshot& profile);

}  // namespace sonvira::store
