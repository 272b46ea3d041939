#include "library/list_rules.h"

namespace sonvira::library {

StoreResult<codec::TrackProject*> find_project_by_id(std::vector<codec::TrackProject>& projects,
                                                     std::string_view id) {
  if (codec::TrackProject* project = find_by_id(projects, id)) return project;
  return std::unexpected(store::StorageError::project_not_found(std::string(id)));
}

void sort_projects_by_updated_at(std::vector<codec::TrackProject>& projects) {
  std::stable_sort(projects.begin(), projects.end(),
                   [](const codec::TrackProject& a, const codec::TrackProject& b) {
                     return a.updatedAtMs > b.updatedAtMs;
                   });
}

}  // namespace sonvira::library
