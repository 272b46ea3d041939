#pragma once

// A forked child that runs as the unprivileged user "nobody", for tests where permission bits must bite:
// they do not for root, whom the tests run as. What the child's body answers comes back through a pipe.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace sonvira::test_support {

// The user and group that the child becomes.
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// Whether this process can start such a child (only root can become another user).
inline bool can_run_unprivileged() {
  return ::geteuid() == 0;
}

// A started child; `finish` waits for it and answers what its body answered.
class UnprivilegedChild {
 public:
  explicit UnprivilegedChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGid) != 0 || ::setuid(kUnprivilegedUid) != 0)
        ::_exit(125);
      const std::string answer = body();
      for (std::size_t done = 0; done < answer.size();) {
        const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
        if (n <= 0) ::_exit(124);
        done += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  UnprivilegedChild(const UnprivilegedChild&) = delete;
  UnprivilegedChild& operator=(const UnprivilegedChild&) = delete;
  ~UnprivilegedChild() { (void)finish(); }

  // The body's answer, or a text that says how the child failed.
  std::string finish() {
    if (fd_ < 0) return answer_;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      answer_.append(buffer, static_cast<std::size_t>(n));
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      answer_ = "the unprivileged child failed (status " + std::to_string(status) + "): " + answer_;
    return answer_;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string answer_;
};

// Runs `body` in such a child and answers what it answered.
inline std::string run_unprivileged(const std::function<std::string()>& body) {
  return UnprivilegedChild(body).finish();
}

}  // namespace sonvira::test_support
