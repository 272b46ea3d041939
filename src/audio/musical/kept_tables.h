#pragma once

// Tables that an inspector derives from its sample rate alone (a transform window, the bins of a band), made
// once and kept for the next inspector of the process with the same rate: making them costs more than the
// transforms of a short file. A table is never changed once made, so any number of inspectors on any threads
// read one at once; the few most recently asked for are kept, an older one lives on while in use.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace sonvira::audio {

// A Hann window of `n` points (both ends zero), as the inspectors' transforms weigh a frame.
inline std::vector<float> hann_window(std::size_t n) {
  std::vector<float> window(n);
  const float denominator = static_cast<float>(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    window[i] =
        0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / denominator);
  }
  return window;
}

// The bins [first, end) of an `n`-point transform whose centres lie in [low_hz, high_hz], bin 0 left out; an
// empty range at n / 2 + 1 when none does.
struct BandBins {
  std::size_t first = 0;
  std::size_t end = 0;
};

inline BandBins band_bins(double bin_hz, std::size_t n, double low_hz, double high_hz) {
  std::size_t first = n / 2 + 1;
  std::size_t end = n / 2 + 1;
  for (std::size_t k = 1; k <= n / 2; ++k) {
    const double f = static_cast<double>(k) * bin_hz;
    if (f >= low_hz && f <= high_hz) {
      if (first > n / 2) first = k;
      end = k + 1;
    }
  }
  if (first > n / 2) first = end;
  return {first, end};
}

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
