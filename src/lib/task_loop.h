#pragma once
// A plain main loop for the shells without a window toolkit (the loopback web shell, sonvira-invoke): one
// thread runs posted tasks in order, so synchronous commands run one at a time as they do in the window.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "commands/app_context.h"

namespace sonvira::lib {

class TaskLoop {
 public:
  // Queues a task; safe from any thread. Tasks posted after stop() are dropped.
  void post(std::function<void()> task);
  // Runs tasks on the calling thread until stop() is called.
  void run();
  // Ends run() after the task that is running now.
  void stop();

  commands::MainThreadPoster poster() {
    return [this](std::function<void()> task) { post(std::move(task)); };
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopped_ = false;
};

}  // namespace sonvira::lib
