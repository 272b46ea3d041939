#pragma once

// Tables that an inspector derives from its sample rate alone (a transform window, the bins of a band), made
// once and kept for the next inspector of the process with the same rate: making them costs more than the
// transforms of a short file. A table is never changed once made, so any number of inspectors on any threads
// read one at once; the few most recently asked for are kept, an older one lives on while in use.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sonvira::audio {

template <typename Key, typename Table>
class KeptTables {
 public:
  // The table of `key`, made by `make()` (outside the lock) when none is kept.
  template <typename Make>
  std::shared_ptr<const Table> get(const Key& key, Make&& make) {
    {
      const std::lock_guard lock(mutex_);
      if (auto found = find(key)) return found;
    }
    auto made = std::make_shared<const Table>(std::forward<Make>(make)());
    const std::lock_guard lock(mutex_);
    if (auto found = find(key)) return found;
    if (kept_.size() == kMostKept) kept_.erase(kept_.begin());
    kept_.emplace_back(key, made);
    return made;
  }

 private:
  // An analysis asks for one or two rates; a comparison or a second analysis beside it for a few more.
  static constexpr std::size_t kMostKept = 8;

  std::shared_ptr<const Table> find(const Key& key) const {
    const auto it =
        std::find_if(kept_.begin(), kept_.end(), [&](const auto& kept) { return kept.first == key; });
    return it == kept_.end() ? nullptr : it->second;
  }

  std::mutex mutex_;
  std::vector<std::pair<Key, std::shared_ptr<const Table>>> kept_;
};

}  // namespace sonvira::audio
