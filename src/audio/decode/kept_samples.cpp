#include "audio/decode/kept_samples.h"

namespace sonvira::audio {

// Asks for the room of a sample buffer reserved but not yet written to be backed by huge pages. The
// samples are written once, front to back, and the memory each first write touches is the larger part of
// a slot load's cost when it comes 4 KiB at a time (two hours of stereo are 620,000 page faults, each far
// dearer on a virtual machine than the writing itself); 2 MiB pages take the same memory in 1,200 faults.
// Only whole huge pages inside the room are advised, so nothing beyond the buffer changes; a system
// without them ignores the advice.
void advise_huge_pages(const float* data, std::size_t samples) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = begin + samples * sizeof(float);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (data == nullptr || last <= first) return;
#if defined(__linux__)
  // Addresses are reached from the buffer's own pointer, so the pages stay tied to the buffer.
  char* const base = reinterpret_cast<char*>(const_cast<float*>(data));
  (void)::madvise(base + (first - begin), last - first, MADV_HUGEPAGE);
#endif
}

std::expected<void, AudioDecodeError> reserve_samples(std::vector<float>& samples, std::uint64_t count,
                                                      RoomFaulter& faulter) {
  try {
    if (count > samples.max_size())
      return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
    samples.reserve(static_cast<std::size_t>(count));
    advise_huge_pages(samples.data(), samples.capacity());
    faulter.start(samples.data(), samples.capacity());
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  } catch (const std::length_error&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return {};
}

}  // namespace sonvira::audio
