#pragma once

// A program run by a test as a child process: its arguments and environment given as lists (no shell reads
// them), each standard stream a pipe, /dev/null or the test's own, and its end with the exit status, the
// peak memory and the bytes read that the kernel counted for it. Every test that starts a program (the
// project's own tools, the test binary itself, a system tool) goes through here, so that a fix to the
// waiting, the reading or the clean-up reaches all of them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace sonvira::test_support {

// A program of this build, by its file name in the build folder.
inline std::string built_program(std::string_view name) {
  return std::string(SONVIRA_BINARY_DIR) + "/" + std::string(name);
}

// Where a standard stream of the child goes.
enum class Stream {
  pipe,     // to (or from) the test
  null,     // /dev/null
  inherit,  // the test's own
};

struct ChildOptions {
  std::vector<std::string> args;                             // after the program's own name
  std::vector<std::pair<std::string, std::string>> set_env;  // set in the child's environment
  std::vector<std::string> unset_env;                        // taken out of it
  Stream input = Stream::pipe;
  Stream output = Stream::pipe;
  Stream errors = Stream::inherit;
};

// How a child ended.
struct ChildEnd {
  int status = 0;            // as waitpid gives it
  long peak_memory_kib = 0;  // the child's largest resident set
  double cpu_seconds = 0;    // the processor time (user and system) it used
  // What the child's read calls took in (files, pipes, sockets; not what it mapped), from /proc; none where
  // the system does not tell.
  std::optional<std::uint64_t> bytes_read;
  bool exited() const { return WIFEXITED(status); }
  int exit_code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
  bool signalled() const { return WIFSIGNALED(status); }
  int signal() const { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }
};

// Everything a child wrote, and its end.
struct ChildRun {
  std::string output;
  std::string errors;
  ChildEnd end;
};

class ChildProcess {
 public:
  // Starts `program` (a path, or a name looked up in PATH); a program that cannot be started is a test
  // failure and leaves running() false.
  ChildProcess(const std::string& program, const ChildOptions& options) {
    std::vector<std::string> env_text;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::string_view name = text.substr(0, text.find('='));
      bool replaced = false;
      for (const auto& unset : options.unset_env) replaced = replaced || name == unset;
      for (const auto& [set, value] : options.set_env) replaced = replaced || name == set;
      if (!replaced) env_text.emplace_back(text);
    }
    for (const auto& [name, value] : options.set_env) env_text.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : env_text) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_text{program};
    arg_text.insert(arg_text.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& text : arg_text) argv.push_back(text.data());
    argv.push_back(nullptr);

    // The child runs in this process's memory until it starts its program, and the kernel counts that
    // memory's peak into the child's own; the peak is first brought down to what this process holds now, so
    // that a child's peak is its program's or, when larger, this process's present size.
    std::ofstream("/proc/self/clear_refs") << "5";

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    int child_ends[3] = {-1, -1, -1};
    int* mine[3] = {&input_, &output_, &errors_};
    const Stream streams[3] = {options.input, options.output, options.errors};
    bool ready = true;
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] == Stream::null) {
        ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
      } else if (streams[fd] == Stream::pipe) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
          ready = false;
          break;
        }
        // The child reads its input from the read end and writes the others to the write end.
        child_ends[fd] = fd == 0 ? ends[0] : ends[1];
        *mine[fd] = fd == 0 ? ends[1] : ends[0];
        ::posix_spawn_file_actions_adddup2(&actions, child_ends[fd], fd);
      }
    }
    int failed = ready ? 0 : errno;
    if (ready) {
      failed = program.find('/') == std::string::npos
                   ? ::posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data())
                   : ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    }
    ::posix_spawn_file_actions_destroy(&actions);
    for (int end : child_ends) {
      if (end >= 0) ::close(end);
    }
    if (failed != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(failed);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // A child still running at the end is killed, so that no test leaves one behind.
  ~ChildProcess() {
    close_input();
    if (running()) {
      ::kill(pid_, SIGKILL);
      reap(0);
    }
    close_fd(output_);
    close_fd(errors_);
  }

  bool running() const { return pid_ > 0 && !end_; }
  pid_t pid() const { return pid_; }

  // Writes all of `bytes` to the child's input; false when the child no longer reads it.
  bool write(std::string_view bytes) {
    while (!bytes.empty() && input_ >= 0) {
      const ssize_t n = write_some(input_, bytes.substr(0, PIPE_BUF));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return bytes.empty();
  }
  void close_input() { close_fd(input_); }
  // Stops reading the output: what the child writes there afterwards fails as on a closed pipe.
  void close_output() {
    close_fd(output_);
    line_buffer_.clear();
  }

  // The next line of the output without its newline; none at the end of the output or when `limit` has
  // passed first.
  std::optional<std::string> next_line(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (auto end = line_buffer_.find('\n'); end != std::string::npos) {
        std::string line = line_buffer_.substr(0, end);
        line_buffer_.erase(0, end + 1);
        return line;
      }
      if (output_ < 0) return std::nullopt;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd{output_, POLLIN, 0};
      const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
      if (read_some(output_, line_buffer_) <= 0) return std::nullopt;
    }
  }

  // Writes `input` (then closes the input, when it is a pipe), reads the output and errors that are pipes to
  // their ends, and waits for the child: the streams are served together, so that a child which writes much
  // before it has read all its input does not stall. What next_line had read and not yet given is included.
  ChildRun communicate(std::string_view input = {}) {
    ChildRun run;
    run.output = std::move(line_buffer_);
    line_buffer_.clear();
    if (input.empty()) close_input();
    while (input_ >= 0 || output_ >= 0 || errors_ >= 0) {
      pollfd fds[3];
      int count = 0;
      if (input_ >= 0) fds[count++] = {input_, POLLOUT, 0};
      if (output_ >= 0) fds[count++] = {output_, POLLIN, 0};
      if (errors_ >= 0) fds[count++] = {errors_, POLLIN, 0};
      if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == input_) {
          // One pipe buffer at most, which the ready pipe takes without blocking.
          const ssize_t n = write_some(input_, input.substr(0, PIPE_BUF));
          if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
          if ((n < 0 && errno != EINTR && errno != EAGAIN) || input.empty()) close_input();
        } else {
          int& fd = fds[i].fd == output_ ? output_ : errors_;
          if (read_some(fd, fd == output_ ? run.output : run.errors) <= 0) close_fd(fd);
        }
      }
    }
    run.end = wait();
    return run;
  }

  // Waits for the child to end.
  ChildEnd wait() {
    if (running()) reap(0);
    return end_.value_or(ChildEnd{});
  }
  // Waits at most `limit`; none while the child still runs.
  std::optional<ChildEnd> wait_for(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running() && !reap(WNOHANG)) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return end_;
  }
  void signal(int number) {
    if (running()) ::kill(pid_, number);
  }
  // Kills the child and waits for it.
  ChildEnd kill() {
    signal(SIGKILL);
    return wait();
  }

 private:
  // A write to a child that has stopped reading fails with EPIPE instead of ending the test with SIGPIPE.
  static ssize_t write_some(int fd, std::string_view bytes) {
    sigset_t pipe_signal;
    sigset_t before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    const int error = errno;
    if (n < 0 && error == EPIPE) {
      const timespec none{0, 0};
      while (::sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return n;
  }
  static ssize_t read_some(int fd, std::string& into) {
    char chunk[65536];
    ssize_t n = 0;
    do n = ::read(fd, chunk, sizeof chunk);
    while (n < 0 && errno == EINTR);
    if (n > 0) into.append(chunk, static_cast<std::size_t>(n));
    return n;
  }
  static void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // The "rchar" line of /proc/<pid>/io.
  static std::optional<std::uint64_t> bytes_read_by(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
      if (key == "rchar:") return value;
    }
    return std::nullopt;
  }
  // True once the child has ended (and its end is kept). The ended child is first waited for without
  // being reaped, so that its /proc entry still holds its counters.
  bool reap(int flags) {
    siginfo_t info{};
    int waited = 0;
    do waited = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | flags);
    while (waited < 0 && errno == EINTR);
    if (waited != 0 || info.si_pid != pid_) return false;
    const std::optional<std::uint64_t> bytes_read = bytes_read_by(pid_);
    int status = 0;
    rusage usage{};
    pid_t got = 0;
    do got = ::wait4(pid_, &status, 0, &usage);
    while (got < 0 && errno == EINTR);
    if (got != pid_) return false;
    const auto seconds = [](const timeval& time) {
      return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    end_ = ChildEnd{status, usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime), bytes_read};
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::string line_buffer_;
  std::optional<ChildEnd> end_;
};

// Runs a program to its end with `input` as its standard input.
inline ChildRun run_program(const std::string& program, ChildOptions options, std::string_view input = {}) {
  ChildProcess child(program, options);
  return child.communicate(input);
}

}  // namespace sonvira::test_support
