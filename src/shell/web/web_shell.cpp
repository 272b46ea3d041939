#include "shell/web/web_shell.h"

#include <httplib.h>
#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "codec/json_reader.h"
#include "codec/json_writer.h"
#include "lib/command_channel.h"
#include "lib/task_loop.h"
#include "lib/ui_assets.h"

namespace sonvira::shell::web {
namespace {

constexpr const char* kCookieName = "sonvira_token";
constexpr const char* kTokenHeader = "X-Sonvira-Token";

// The page-side end of this shell's bridge: the same host object as in the window, over fetch and
// EventSource.
constexpr const char* kHostScript = R"JS((() => {
  "use strict";
  if (window.__SONVIRA_HOST__) return;
  let receiver = null;
  let nextEventId = 1;
  const post = async (path, body) => {
    const response = await fetch(path, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body === undefined ? null : body),
      credentials: "same-origin",
      cache: "no-store",
    });
    if (!response.ok) return { err: "Bridge request failed with HTTP status " + response.status + "." };
    return response.json();
  };
  let opened;
  const ready = new Promise((resolve) => { opened = resolve; });
  const source = new EventSource("/__sonvira/events");
  source.onopen = () => opened();
  source.onmessage = (event) => {
    let message;
    try { message = JSON.parse(event.data); } catch (_) { return; }
    if (receiver) receiver(String(message.name), nextEventId++, message.payload);
  };
  const host = Object.freeze({
    kind: "web",
    ready,
    invoke: (cmd, args) =>
      post("/__sonvira/invoke/" + encodeURIComponent(String(cmd)), args === undefined ? {} : args),
    shell: (op, options) =>
      post("/__sonvira/shell/" + encodeURIComponent(String(op)), options === undefined ? null : options),
    onEvent: (fn) => { receiver = typeof fn === "function" ? fn : null; },
  });
  Object.defineProperty(window, "__SONVIRA_HOST__", { value: host });
})();
)JS";

std::string json_text(std::string_view text) {
  std::string out;
  codec::append_json_text(out, text);
  return out;
}

std::string envelope(const commands::CommandReply& reply) {
  return reply.ok ? "{\"ok\":" + reply.text + "}" : "{\"err\":" + json_text(reply.text) + "}";
}

// Compares without stopping at the first difference, so the token cannot be guessed byte by byte from timing.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::optional<std::string> cookie_value(const std::string& header, std::string_view name) {
  std::size_t pos = 0;
  while (pos < header.size()) {
    std::size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    std::string_view part(header.data() + pos, end - pos);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=') {
      return std::string(part.substr(name.size() + 1));
    }
    pos = end + 1;
  }
  return std::nullopt;
}

// The recording launcher: nothing leaves the machine; tests read the record.
class RecordingLauncher final : public commands::Launcher {
 public:
  std::expected<void, std::string> open_url(std::string_view url) override {
    std::lock_guard lock(mutex_);
    record_.push_back("{\"kind\":\"url\",\"target\":" + json_text(url) + "}");
    return {};
  }
  std::expected<void, std::string> reveal_path(const std::filesystem::path& path) override {
    std::lock_guard lock(mutex_);
    record_.push_back("{\"kind\":\"reveal\",\"target\":" + json_text(path.string()) + "}");
    return {};
  }
  std::string record_json() {
    std::lock_guard lock(mutex_);
    std::string out = "[";
    for (std::size_t i = 0; i < record_.size(); ++i) out += (i ? "," : "") + record_[i];
    return out + "]";
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> record_;
};

// Server-sent events: each connected page has its queue; emit() fans out to all of them.
class EventHub final : public commands::EventSink {
 public:
  struct Client {
    std::deque<std::string> queue;
  };

  void emit(std::string_view event, std::string payload_json) override {
    std::string message = "{\"name\":" + json_text(event) + ",\"payload\":" + payload_json + "}";
    {
      std::lock_guard lock(mutex_);
      for (Client* client : clients_) client->queue.push_back(message);
    }
    wake_.notify_all();
  }

  void add(Client* client) {
    std::lock_guard lock(mutex_);
    clients_.insert(client);
  }
  void remove(Client* client) {
    std::lock_guard lock(mutex_);
    clients_.erase(client);
  }
  std::size_t client_count() {
    std::lock_guard lock(mutex_);
    return clients_.size();
  }

  // Waits up to `timeout` for messages; empty when none came or the hub is closing.
  std::vector<std::string> take(Client* client, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, timeout, [&] { return closing_ || !client->queue.empty(); });
    std::vector<std::string> out(client->queue.begin(), client->queue.end());
    client->queue.clear();
    return out;
  }

  bool closing() {
    std::lock_guard lock(mutex_);
    return closing_;
  }
  void close() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::set<Client*> clients_;
  bool closing_ = false;
};

}  // namespace

std::string make_launch_token() {
  unsigned char bytes[32];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n > 0) filled += static_cast<std::size_t>(n);
  }
  std::string token;
  for (unsigned char b : bytes) token += fmt::format("{:02x}", b);
  return token;
}

struct WebShell::State {
  State(const lib::AppConfig& c, commands::AppContext& ctx, WebShellOptions o)
      : config(c), context(ctx), options(o), token(make_launch_token()) {
    app.events = &events;
    app.launcher = &launcher;
    app.post_to_main = loop.poster();
    app.app_data_dir = &commands::default_app_data_dir;
  }

  const lib::AppConfig& config;
  commands::AppContext& context;
  WebShellOptions options;
  std::string token;
  int port = 0;

  lib::TaskLoop loop;
  std::thread loop_thread;
  std::thread server_thread;
  std::atomic<bool> listen_ended = false;
  httplib::Server server;
  EventHub events;
  RecordingLauncher launcher;
  commands::AppHandle app;

  // Window state as the page sees it, and the test hooks' queues; guarded by `mutex`.
  std::mutex stop_mutex;
  std::mutex mutex;
  std::condition_variable ended;
  bool destroyed = false;
  bool stopped = false;
  bool close_held_by_page = false;
  double scale_factor = 1.0;
  std::deque<std::string> open_answers;
  std::deque<std::string> save_answers;
  std::vector<std::string> dialog_requests;

  bool authorised(const httplib::Request& req, bool& from_query) const {
    from_query = false;
    std::string expected_host = fmt::format("127.0.0.1:{}", port);
    if (req.get_header_value("Host") != expected_host) return false;
    if (req.has_param("token") && same_secret(req.get_param_value("token"), token)) {
      from_query = true;
      return true;
    }
    if (req.has_header(kTokenHeader) && same_secret(req.get_header_value(kTokenHeader), token)) return true;
    auto cookie = cookie_value(req.get_header_value("Cookie"), kCookieName);
    return cookie && same_secret(*cookie, token);
  }

  // Runs one call on the main loop and waits for its answer (asynchronous commands answer later).
  commands::CommandReply call(std::string name, std::optional<std::string> payload) {
    auto promise = std::make_shared<std::promise<commands::CommandReply>>();
    auto future = promise->get_future();
    loop.post([this, name = std::move(name), payload = std::move(payload), promise]() mutable {
      commands::CommandEnv env{context, app};
      commands::invoke_command(
          env, name, payload ? std::optional<std::string_view>(*payload) : std::nullopt,
          [promise](commands::CommandReply reply) { promise->set_value(std::move(reply)); });
    });
    // An asynchronous command may still be running when the shell stops; the request then ends unanswered.
    while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
      std::lock_guard lock(mutex);
      if (stopped) return {false, "The web shell is stopping."};
    }
    return future.get();
  }

  commands::CommandReply shell_operation(const std::string& op, const std::string& body) {
    if (!config.permits(op)) {
      return {false, fmt::format("{} not allowed. Permissions associated with this command: none", op)};
    }
    codec::JsonParseResult options = codec::parse_json(body.empty() ? std::string_view("null") : body);
    const codec::JsonValue* value = options.ok ? &options.value : nullptr;
    std::lock_guard lock(mutex);
    if (op == "event:listen" || op == "event:unlisten" || op == "event:emit") return {true, "null"};
    if (op == "window:close_listener") {
      const codec::JsonValue* enabled = value ? value->find("enabled") : nullptr;
      close_held_by_page = enabled != nullptr && enabled->is_flag() && enabled->as_flag();
      return {true, "null"};
    }
    if (op == "window:scale_factor") return {true, codec::f64_text(scale_factor)};
    if (op == "window:inner_size" || op == "window:outer_size") {
      return {true, fmt::format("{{\"width\":{},\"height\":{}}}", static_cast<int>(1120 * scale_factor),
                                static_cast<int>(720 * scale_factor))};
    }
    if (op == "window:is_maximized") return {true, "false"};
    if (op == "window:toggle_maximize") return {true, "null"};
    if (op == "window:title") return {true, json_text(config.window.title)};
    if (op == "window:destroy") {
      destroyed = true;
      ended.notify_all();
      return {true, "null"};
    }
    if (op == "dialog:open" || op == "dialog:save") {
      dialog_requests.push_back("{\"kind\":" + json_text(op == "dialog:open" ? "open" : "save") +
                                ",\"options\":" + (value ? codec::to_compact_json(*value) : "null") + "}");
      auto& answers = op == "dialog:open" ? open_answers : save_answers;
      if (!options_allow_dialogs() || answers.empty()) {
        return {false, "File dialog is unavailable in the web shell."};
      }
      std::string answer = std::move(answers.front());
      answers.pop_front();
      return {true, answer};
    }
    return {false, fmt::format("{} not allowed. Permissions associated with this command: none", op)};
  }

  bool options_allow_dialogs() const { return options.test_hooks; }

  void install_routes();
};

void WebShell::State::install_routes() {
  server.set_tcp_nodelay(true);
  // An idle connection holds up the shutdown until this runs out, so it stays short; on the loopback a
  // new connection costs next to nothing.
  server.set_keep_alive_timeout(1);
  // A request whose bytes stop coming holds its worker, and the shutdown waits for every worker, so a read
  // that waits longer than this ends the request. A page on the loopback sends its request in one go.
  server.set_read_timeout(1, 0);
  server.set_payload_max_length(64u * 1024u * 1024u);
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };

  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    bool from_query = false;
    if (!authorised(req, from_query)) {
      res.status = 403;
      res.set_content("Forbidden", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (from_query) {
      res.set_header("Set-Cookie",
                     fmt::format("{}={}; Path=/; HttpOnly; SameSite=Strict", kCookieName, token));
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Get("/__sonvira/host.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kHostScript, "text/javascript; charset=utf-8");
  });

  server.Post(R"(/__sonvira/invoke/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string name = httplib::detail::decode_url(req.matches[1].str(), false);
    std::optional<std::string> payload;
    // The body (up to 64 MiB of text for a PDF) is moved, not copied: the server made the request for this
    // handler alone and only hands it on as const.
    if (req.get_header_value("Content-Type") != "application/octet-stream")
      payload = std::move(const_cast<std::string&>(req.body));
    res.set_content(envelope(call(std::move(name), std::move(payload))), "application/json");
  });

  server.Post(R"(/__sonvira/shell/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string op = httplib::detail::decode_url(req.matches[1].str(), false);
    res.set_content(envelope(shell_operation(op, req.body)), "application/json");
  });

  server.Get("/__sonvira/events", [this](const httplib::Request&, httplib::Response& res) {
    auto client = std::make_shared<EventHub::Client>();
    events.add(client.get());
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, client](std::size_t, httplib::DataSink& sink) {
          if (events.closing()) return false;
          auto messages = events.take(client.get(), std::chrono::milliseconds(1000));
          if (messages.empty()) {
            std::string ping = ": keep-alive\n\n";
            return sink.write(ping.data(), ping.size());
          }
          for (const std::string& message : messages) {
            std::string frame = "data: " + message + "\n\n";
            if (!sink.write(frame.data(), frame.size())) return false;
          }
          return true;
        },
        [this, client](bool) { events.remove(client.get()); });
  });

  if (options.test_hooks) {
    // Queues one answer of the open or save dialog: {"kind": "open"|"save", "answer": path | [paths] | null}.
    server.Post("/__test/dialog", [this](const httplib::Request& req, httplib::Response& res) {
      codec::JsonParseResult body = codec::parse_json(req.body);
      const codec::JsonValue* kind = body.ok ? body.value.find("kind") : nullptr;
      const codec::JsonValue* answer = body.ok ? body.value.find("answer") : nullptr;
      if (kind == nullptr || !kind->is_text() || answer == nullptr ||
          (kind->as_text() != "open" && kind->as_text() != "save")) {
        res.status = 400;
        return;
      }
      std::lock_guard lock(mutex);
      (kind->as_text() == "open" ? open_answers : save_answers).push_back(codec::to_compact_json(*answer));
      res.set_content("null", "application/json");
    });
    server.Get("/__test/dialog-requests", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      std::string out = "[";
      for (std::size_t i = 0; i < dialog_requests.size(); ++i) out += (i ? "," : "") + dialog_requests[i];
      res.set_content(out + "]", "application/json");
    });
    // A file drag as the window reports it: {"type", "paths", "position": {"x", "y"}} in physical pixels.
    server.Post("/__test/drag-drop", [this](const httplib::Request& req, httplib::Response& res) {
      codec::JsonParseResult body = codec::parse_json(req.body);
      if (!body.ok || !body.value.is_object()) {
        res.status = 400;
        return;
      }
      events.emit("window:drag-drop", codec::to_compact_json(body.value));
      res.set_content("null", "application/json");
    });
    server.Post("/__test/scale-factor", [this](const httplib::Request& req, httplib::Response& res) {
      codec::JsonParseResult body = codec::parse_json(req.body);
      if (!body.ok || !body.value.is_number() || body.value.number_as_double() <= 0) {
        res.status = 400;
        return;
      }
      std::lock_guard lock(mutex);
      scale_factor = body.value.number_as_double();
      res.set_content("null", "application/json");
    });
    // The user asks to close the window: held for the page when it listens, else the window goes at once.
    server.Post("/__test/close-request", [this](const httplib::Request&, httplib::Response& res) {
      bool held = false;
      {
        std::lock_guard lock(mutex);
        held = close_held_by_page;
        if (!held) {
          destroyed = true;
          ended.notify_all();
        }
      }
      if (held) events.emit("window:close-requested", "{}");
      res.set_content(held ? "\"held\"" : "\"closed\"", "application/json");
    });
    server.Post("/__test/emit", [this](const httplib::Request& req, httplib::Response& res) {
      codec::JsonParseResult body = codec::parse_json(req.body);
      const codec::JsonValue* name = body.ok ? body.value.find("event") : nullptr;
      const codec::JsonValue* payload = body.ok ? body.value.find("payload") : nullptr;
      if (name == nullptr || !name->is_text() || payload == nullptr) {
        res.status = 400;
        return;
      }
      events.emit(name->as_text(), codec::to_compact_json(*payload));
      res.set_content("null", "application/json");
    });
    server.Get("/__test/launches", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(launcher.record_json(), "application/json");
    });
    server.Get("/__test/window", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      res.set_content(
          fmt::format("{{\"destroyed\":{},\"closeHeldByPage\":{},\"scaleFactor\":{},\"eventClients\":{}}}",
                      destroyed, close_held_by_page, codec::f64_text(scale_factor), events.client_count()),
          "application/json");
    });
  }

  // Everything else is the embedded interface, with the page's policy on every answer.
  server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    lib::UiResponse answer = lib::serve_ui_request(config.files, req.path, config.content_security_policy);
    if (answer.path == "/index.html") {
      // The host script goes first in <head>, so it runs before the interface's module script.
      std::string& html = answer.body;
      std::size_t head = html.find("<head>");
      std::string tag = "<script src=\"/__sonvira/host.js\"></script>";
      if (head != std::string::npos) {
        html.insert(head + 6, tag);
      } else {
        html.insert(0, tag);
      }
    }
    // The page answer carries the same complete header set as in the window, in place of the defaults
    // set before routing.
    res.status = answer.status;
    for (const lib::HeaderField& field : answer.headers) {
      res.headers.erase(std::string(field.name));
      if (field.name != "Content-Type") res.set_header(std::string(field.name), field.value);
    }
    std::string type(answer.content_type());
    res.set_content(std::move(answer.body), type);
  });
}

WebShell::WebShell(const lib::AppConfig& config, commands::AppContext& context, WebShellOptions options)
    : state_(std::make_unique<State>(config, context, options)) {}

WebShell::~WebShell() {
  stop();
}

std::expected<void, std::string> WebShell::start() {
  State& s = *state_;
  s.install_routes();
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) return std::unexpected(std::string("could not bind a loopback port"));
  s.loop_thread = std::thread([&s] { s.loop.run(); });
  s.server_thread = std::thread([&s] {
    s.server.listen_after_bind();
    s.listen_ended = true;
  });
  // The server's stop only reaches a server that is already listening; one that is told to stop before
  // its thread got there would go on listening and never end. So start answers once it listens.
  while (!s.server.is_running() && !s.listen_ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!s.server.is_running()) {
    stop();
    return std::unexpected(std::string("the loopback server did not start"));
  }
  return {};
}

void WebShell::stop() {
  State& s = *state_;
  // Called from the signal thread, the input thread and the owner alike: only the first call stops.
  std::lock_guard once(s.stop_mutex);
  {
    std::lock_guard lock(s.mutex);
    s.stopped = true;
    s.ended.notify_all();
  }
  s.events.close();
  s.server.stop();
  if (s.server_thread.joinable()) s.server_thread.join();
  s.loop.stop();
  if (s.loop_thread.joinable()) s.loop_thread.join();
}

void WebShell::wait() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.ended.wait(lock, [&] { return s.destroyed || s.stopped; });
}

int WebShell::port() const {
  return state_->port;
}
const std::string& WebShell::token() const {
  return state_->token;
}
std::string WebShell::url() const {
  return fmt::format("http://127.0.0.1:{}/?token={}", state_->port, state_->token);
}

}  // namespace sonvira::shell::web
