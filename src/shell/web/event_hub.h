#pragma once
// The web shell's events, fanned out to each connected page's event stream (see the class).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lib/command_channel.h"
#include "lib/json_text.h"
#include "shell/web/http_server.h"

namespace sonvira::shell::web {

// Server-sent events: each connected page has its stream; emit() fans out to all of them, and every second
// a stream that sent nothing gets a keep-alive comment, which is also how a closed page is noticed.
class EventHub final : public lib::EventSink {
 public:
  class Client final : public HttpStream {
   public:
    explicit Client(EventHub& hub) : hub_(hub) {}
    Next next(std::string& out) override {
      std::lock_guard lock(hub_.mutex_);
      if (hub_.closing_) return Next::end;
      if (queue_.empty()) {
        if (!ping_due_) return Next::wait;
        ping_due_ = false;
        out += ": keep-alive\n\n";
        return Next::data;
      }
      for (const std::string& message : queue_) out.append("data: ").append(message).append("\n\n");
      queue_.clear();
      queued_bytes_ = 0;
      ping_due_ = false;
      return Next::data;
    }
    void attach(std::function<void()> wake, std::function<void()> cut) override {
      std::lock_guard lock(hub_.mutex_);
      wake_ = std::move(wake);
      cut_ = std::move(cut);
    }
    void ended() override { hub_.remove(this); }

   private:
    friend class EventHub;
    EventHub& hub_;
    std::deque<std::string> queue_;
    std::size_t queued_bytes_ = 0;
    bool ping_due_ = false;
    std::function<void()> wake_;
    std::function<void()> cut_;
  };

  // A client that lets more than `max_queued_bytes` of events wait (a page that stopped reading) is
  // dropped: its events are let go and its stream ends at once.
  explicit EventHub(std::size_t max_queued_bytes)
      : max_queued_bytes_(max_queued_bytes), ticker_([this] { tick(); }) {}
  ~EventHub() override {
    close();
    if (ticker_.joinable()) ticker_.join();
  }

  void emit(std::string_view event, std::string payload_json) override {
    std::string message = "{\"name\":" + lib::json_text(event) + ",\"payload\":" + payload_json + "}";
    std::vector<std::function<void()>> wakes;
    std::vector<std::function<void()>> cuts;
    {
      std::lock_guard lock(mutex_);
      for (auto it = clients_.begin(); it != clients_.end();) {
        Client& client = **it;
        if (client.queued_bytes_ + message.size() > max_queued_bytes_) {
          client.queue_.clear();
          client.queued_bytes_ = 0;
          if (client.cut_) cuts.push_back(client.cut_);
          it = clients_.erase(it);
          ++dropped_;
          continue;
        }
        client.queue_.push_back(message);
        client.queued_bytes_ += message.size();
        if (client.wake_) wakes.push_back(client.wake_);
        ++it;
      }
    }
    for (const auto& cut : cuts) cut();
    for (const auto& wake : wakes) wake();
  }

  // The clients dropped so far for letting too much wait.
  std::size_t dropped_count() {
    std::lock_guard lock(mutex_);
    return dropped_;
  }

  // A new client, unless `limit` clients are connected already.
  std::shared_ptr<Client> try_add(std::size_t limit) {
    std::lock_guard lock(mutex_);
    if (closing_ || clients_.size() >= limit) return nullptr;
    auto client = std::make_shared<Client>(*this);
    clients_.insert(client);
    return client;
  }
  std::size_t client_count() {
    std::lock_guard lock(mutex_);
    return clients_.size();
  }

  // Ends every stream.
  void close() {
    std::vector<std::function<void()>> wakes;
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      for (const auto& client : clients_) {
        if (client->wake_) wakes.push_back(client->wake_);
      }
    }
    tick_wake_.notify_all();
    for (const auto& wake : wakes) wake();
  }

 private:
  void remove(Client* client) {
    std::lock_guard lock(mutex_);
    std::erase_if(clients_, [&](const auto& c) { return c.get() == client; });
  }

  void tick() {
    std::unique_lock lock(mutex_);
    while (!closing_) {
      tick_wake_.wait_for(lock, std::chrono::seconds(1));
      if (closing_) break;
      std::vector<std::function<void()>> wakes;
      for (const auto& client : clients_) {
        client->ping_due_ = true;
        if (client->wake_) wakes.push_back(client->wake_);
      }
      lock.unlock();
      for (const auto& wake : wakes) wake();
      lock.lock();
    }
  }

  const std::size_t max_queued_bytes_;
  std::mutex mutex_;
  std::condition_variable tick_wake_;
  std::set<std::shared_ptr<Client>> clients_;
  std::size_t dropped_ = 0;
  bool closing_ = false;
  std::thread ticker_;
};

}  // namespace sonvira::shell::web
