#pragma once
// A request body in memory of its own. Internal to the server.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace sonvira::shell::web {

// A request body in memory mapped for it alone: unmapping it gives the memory back at once, whatever the
// allocator would keep of a heap block this size. It grows in place where it can (mremap).
class MappedBody {
 public:
  MappedBody() = default;
  ~MappedBody() { release(); }
  MappedBody(const MappedBody&) = delete;
  MappedBody& operator=(const MappedBody&) = delete;

  bool reserve(std::size_t wanted) {
    if (wanted <= capacity_) return true;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t rounded = (wanted + page - 1) / page * page;
    void* at = data_ == nullptr
                   ? ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                   : ::mremap(data_, capacity_, rounded, MREMAP_MAYMOVE);
    if (at == MAP_FAILED) return false;
    data_ = static_cast<char*>(at);
    capacity_ = rounded;
    return true;
  }
  bool append(const char* bytes, std::size_t n) {
    if (size_ + n > capacity_ && !reserve(std::max({size_ + n, capacity_ * 2, std::size_t{16} * 1024}))) {
      return false;
    }
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
    return true;
  }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }
  void release() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace sonvira::shell::web
