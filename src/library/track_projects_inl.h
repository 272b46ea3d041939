#pragma once

// The template of track_projects.h.

#include <type_traits>
#include <utility>

#include "library/list_rules.h"
#include "library/track_projects.h"

namespace sonvira::library {

template <class Change>
StoreResult<TrackProjectList> edit_project(const store::StoreIo& io, const std::string& folder,
                                           std::string_view project_id, std::uint64_t now, Change&& change) {
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<StoreChange> {
        auto project = find_project_by_id(data.trackProjects, project_id);
        if (!project) return std::unexpected(std::move(project.error()));
        auto changed = change(**project, data);
        if (!changed) return std::unexpected(std::move(changed.error()));
        if constexpr (std::is_same_v<std::decay_t<decltype(changed)>, StoreResult<StoreChange>>) {
          if (*changed == StoreChange::unchanged) return StoreChange::unchanged;
        }
        (*project)->updatedAtMs = now;
        sort_projects_by_updated_at(data.trackProjects);
        return StoreChange::changed;
      },
      [](codec::AppStorageData&& data) { return std::move(data.trackProjects); });
}

}  // namespace sonvira::library
