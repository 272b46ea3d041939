#pragma once

// The limits and orders of the stored lists, shared by the storage commands.
//
//   recentFiles               to the front, cut to the first 20
//   analysisHistory           to the front, cut to the first 100
//   references                to the front, refused past 200 (TooManyReferences)
//   trackProjects             to the front, refused past 50 (TooManyProjects); sorted by updatedAtMs
//                             after a change inside one
//   versions, linkedFiles     to the front, refused past 100 per project (TooManyVersions,
//                             TooManyLinkedFiles)
//   customItems               appended, refused past 50 (TooManyCustomItems)
//   earTrainingProgress       appended, only the last 24 remain

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/records/track_project.h"
#include "library/storage_frame.h"
#include "store/ear_training_rules.h"
#include "store/storage_error.h"

namespace sonvira::library {

inline constexpr std::size_t kMaxRecentFiles = 20;
inline constexpr std::size_t kMaxHistoryEntries = 100;
inline constexpr std::size_t kMaxReferences = store::kMaxReferences;
inline constexpr std::size_t kMaxTrackProjects = store::kMaxTrackProjects;
inline constexpr std::size_t kMaxProjectVersions = store::kMaxProjectVersions;
inline constexpr std::size_t kMaxLinkedFiles = store::kMaxLinkedFiles;
inline constexpr std::size_t kMaxCustomItems = store::kMaxCustomItems;
inline constexpr std::size_t kMaxEarTrainingSessions = store::kMaxEarTrainingSessions;

// Inserts at index 0 and cuts the list to its first `limit` elements (those inserted longest ago go).
template <class T>
void insert_front_capped(std::vector<T>& list, T element, std::size_t limit) {
  list.insert(list.begin(), std::move(element));
  if (list.size() > limit) list.resize(limit);
}

// Appends and drops the oldest elements from the front until at most `limit` remain.
template <class T>
void append_keep_last(std::vector<T>& list, T element, std::size_t limit) {
  list.push_back(std::move(element));
  if (list.size() > limit) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(limit));
}

// Removes every element whose identifier (`id_of(element)`) equals `id` byte for byte, keeping the order
// of the others; answers whether anything was removed.
template <class T, class IdOf>
bool remove_all_by_id(std::vector<T>& list, std::string_view id, IdOf&& id_of) {
  const auto removed =
      std::erase_if(list, [&](const T& element) { return std::string_view(id_of(element)) == id; });
  return removed > 0;
}

template <class T>
bool remove_all_by_id(std::vector<T>& list, std::string_view id) {
  return remove_all_by_id(list, id, [](const T& element) -> const std::string& { return element.id; });
}

// The first element whose `id` equals `id` byte for byte, or nullptr.
template <class T>
T* find_by_id(std::vector<T>& list, std::string_view id) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const T& element) { return element.id == id; });
  return it == list.end() ? nullptr : &*it;
}

// The first project with this identifier (never trimmed or case-folded), or ProjectNotFound carrying it.
StoreResult<codec::TrackProject*> find_project_by_id(std::vector<codec::TrackProject>& projects,
                                                     std::string_view id);

// Largest `updatedAtMs` first; projects with equal times keep their relative order.
void sort_projects_by_updated_at(std::vector<codec::TrackProject>& projects);

}  // namespace sonvira::library
