#include "shell/web/web_shell.h"

#include <httplib.h>
#include <sys/random.h>

#include <atomic>
#include <cctype>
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
#include "shell/web/http_server.h"

namespace sonvira::shell::web {
namespace {

constexpr const char* kTokenHeader = "X-Sonvira-Token";

// The largest request body: room for the largest PDF the save command takes (16 MiB), sent as the page sends
// it, a JSON array of numbers of at most four characters a byte ("255,"), with its path and key around it. On
// average compressed data takes about 3.6 characters a byte, some 57 MiB.
constexpr std::size_t kMaxBodyBytes = 4u * 16u * 1024u * 1024u + 64u * 1024u;
// A body from this size on has its memory handed back to the system after its call.
constexpr std::size_t kLargeBodyBytes = 1u << 20;
// Event streams open at once (one per page; a reload may hold the old one for a second or two). More are
// refused, so the streams can never take the threads that commands need.
constexpr std::size_t kMaxEventStreams = 64;
// Connections served at once: every event stream the shell accepts, and room beside them for the page's
// commands, its files and idle keep-alive connections.
constexpr std::size_t kMaxConnectionThreads = kMaxEventStreams + 48;

// The page-side end of this shell's bridge: the same host object as in the window, over fetch and
// EventSource.
constexpr const char* kHostScript = R"JS((() => {
  "use strict";
  if (window.__SONVIRA_HOST__) return;
  // The launch token comes in the address's fragment, which a browser sends to no server. The tab keeps it
  // in memory and in its session storage (per origin, so per port, and per tab: a reload still has it), and
  // the fragment leaves the address and the history at once.
  const KEY = "sonvira.webShell.token";
  let token = "";
  const given = /(?:^#|&)token=([0-9a-f]+)(?:&|$)/.exec(location.hash);
  if (given) {
    token = given[1];
    try { sessionStorage.setItem(KEY, token); } catch (_) {}
    history.replaceState(history.state, "", location.pathname + location.search);
  } else {
    try { token = sessionStorage.getItem(KEY) || ""; } catch (_) {}
  }
  let receiver = null;
  let nextEventId = 1;
  const post = async (path, body) => {
    const response = await fetch(path, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Sonvira-Token": token },
      body: JSON.stringify(body === undefined ? null : body),
      credentials: "omit",
      cache: "no-store",
    });
    if (!response.ok) return { err: "Bridge request failed with HTTP status " + response.status + "." };
    return response.json();
  };
  let opened;
  const ready = new Promise((resolve) => { opened = resolve; });
  // An event stream cannot send headers; its own address, which only the shell receives, names the token.
  const source = new EventSource("/__sonvira/events?token=" + encodeURIComponent(token));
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
  std::string out;
  if (reply.ok) {
    out.reserve(reply.text.size() + 7);
    out.append("{\"ok\":").append(reply.text).append("}");
  } else {
    out = "{\"err\":" + json_text(reply.text) + "}";
  }
  return out;
}

// A JSON answer, moved into the response (the server's set_content copies).
void set_json_body(httplib::Response& res, std::string body) {
  res.body = std::move(body);
  res.set_header("Content-Type", "application/json");
}

// Compares without stopping at the first difference, so the token cannot be guessed byte by byte from timing.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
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

  // Adds the client unless `limit` clients are connected already.
  bool try_add(Client* client, std::size_t limit) {
    std::lock_guard lock(mutex_);
    if (clients_.size() >= limit) return false;
    clients_.insert(client);
    return true;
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

// The media type of a Content-Type value, without its parameters, compared case-insensitively.
bool has_media_type(std::string_view value, std::string_view type) {
  value = value.substr(0, value.find(';'));
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  if (value.size() != type.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(value[i])) != type[i]) return false;
  }
  return true;
}

// The routes that reach the dispatcher, the shell's operations, the events and the test hooks: each needs
// the launch token and a request of the shell's own page. The page and its files hold nothing secret and
// are served to any request that names the shell's host.
bool is_bridge_route(std::string_view path) {
  return path.starts_with("/__sonvira/invoke/") || path.starts_with("/__sonvira/shell/") ||
         path == "/__sonvira/events" || path.starts_with("/__test/");
}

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
  HttpServer server{HttpLimits{.max_body_bytes = kMaxBodyBytes, .max_threads = kMaxConnectionThreads}};
  EventHub events;
  RecordingLauncher launcher;
  commands::AppHandle app;

  // Window state as the page sees it, and the test hooks' queues; guarded by `mutex`.
  std::mutex stop_mutex;
  std::mutex mutex;
  std::condition_variable ended;
  bool destroyed = false;
  bool stopped = false;
  // The listener ended without a stop: nothing can reach the shell any more.
  bool listener_lost = false;
  bool close_held_by_page = false;
  double scale_factor = 1.0;
  std::deque<std::string> open_answers;
  std::deque<std::string> save_answers;
  std::vector<std::string> dialog_requests;

  bool names_own_host(const httplib::Request& req) const {
    return req.get_header_value("Host") == fmt::format("127.0.0.1:{}", port);
  }

  // The launch token of a bridge route: the X-Sonvira-Token header; the event stream, which a page opens
  // without headers of its own, may name it in its address instead.
  bool carries_token(const httplib::Request& req) const {
    if (req.has_header(kTokenHeader)) return same_secret(req.get_header_value(kTokenHeader), token);
    return req.path == "/__sonvira/events" && req.has_param("token") &&
           same_secret(req.get_param_value("token"), token);
  }

  // Whether a request to the bridge's routes comes from the shell's own page (or from a program that names
  // no page). Beside the token, which only the shell's page holds, this refuses what another page of the
  // same browser sends; a page on another port of 127.0.0.1 is of the same site, so neither SameSite nor a
  // "same-site" fetch site separates it. What does is the origin the browser names: any `Origin` but the
  // shell's own, or a `Sec-Fetch-Site` other than "same-origin" (the page) or "none" (an address typed or
  // opened by a program), is refused. A POST must name the shell's origin and send JSON, which a page of
  // another origin can only do after a preflight that is never answered. The page's own EventSource names no
  // origin, so a read needs none.
  bool from_own_page(const httplib::Request& req) const {
    const std::string own_origin = fmt::format("http://127.0.0.1:{}", port);
    const bool has_origin = req.has_header("Origin");
    if (has_origin && req.get_header_value("Origin") != own_origin) return false;
    if (req.has_header("Sec-Fetch-Site")) {
      const std::string site = req.get_header_value("Sec-Fetch-Site");
      if (site != "same-origin" && site != "none") return false;
    }
    if (req.method == "GET" || req.method == "HEAD") return true;
    return req.method == "POST" && has_origin &&
           has_media_type(req.get_header_value("Content-Type"), "application/json");
  }

  // Runs one call on the main loop and waits for its answer (asynchronous commands answer later). The
  // payload is moved into the task and read there in place.
  commands::CommandReply call(std::string name, std::string payload) {
    auto promise = std::make_shared<std::promise<commands::CommandReply>>();
    auto future = promise->get_future();
    loop.post([this, name = std::move(name), payload = std::move(payload), promise]() mutable {
      commands::CommandEnv env{context, app};
      commands::invoke_command(env, name, std::string_view(payload), [promise](commands::CommandReply reply) {
        promise->set_value(std::move(reply));
      });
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

  server.set_guard([this](const httplib::Request& req, httplib::Response& res) {
    if (!names_own_host(req)) {
      res.status = 403;
      res.set_content("Forbidden", "text/plain");
      HttpServer::close_after(res);
      return httplib::Server::HandlerResponse::Handled;
    }
    // Refused before the body is read.
    if (is_bridge_route(req.path) && !carries_token(req)) {
      res.status = 403;
      res.set_content("Forbidden", "text/plain");
      HttpServer::close_after(res);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (is_bridge_route(req.path) && !from_own_page(req)) {
      res.status = 403;
      res.set_content("Forbidden: the request does not come from the shell's own page.", "text/plain");
      HttpServer::close_after(res);
      return httplib::Server::HandlerResponse::Handled;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Get("/__sonvira/host.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kHostScript, "text/javascript; charset=utf-8");
  });

  // The body (some 57 MiB of text for the largest PDF) is read into one string sized from its length, and
  // that string goes on to the dispatcher's argument reader as it is.
  server.Post(R"(/__sonvira/invoke/(.+))", [this](const httplib::Request& req, httplib::Response& res,
                                                  const httplib::ContentReader& read_body) {
    std::string name = httplib::detail::decode_url(req.matches[1].str(), false);
    std::string body;
    const std::uint64_t length = req.get_header_value<std::uint64_t>("Content-Length");
    if (length <= kMaxBodyBytes) body.reserve(static_cast<std::size_t>(length));
    bool too_large = false;
    if (!read_body([&](const char* data, std::size_t size) {
          too_large = body.size() + size > kMaxBodyBytes;
          if (!too_large) body.append(data, size);
          return !too_large;
        })) {
      if (too_large) HttpServer::refuse_body_too_large(res);
      return;
    }
    const bool large = body.size() >= kLargeBodyBytes;
    set_json_body(res, envelope(call(std::move(name), std::move(body))));
    // The main loop frees the arguments read from a large body once the call's task ends; the memory goes
    // back to the system after that, in the loop's next task.
    if (large) loop.post([] { release_free_memory(); });
  });

  server.Post(R"(/__sonvira/shell/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string op = httplib::detail::decode_url(req.matches[1].str(), false);
    set_json_body(res, envelope(shell_operation(op, req.body)));
  });

  server.Get("/__sonvira/events", [this](const httplib::Request&, httplib::Response& res) {
    auto client = std::make_shared<EventHub::Client>();
    if (!events.try_add(client.get(), kMaxEventStreams)) {
      res.status = 429;
      res.set_content(fmt::format("Too many event streams are open ({} at most).", kMaxEventStreams),
                      "text/plain");
      return;
    }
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
    // httplib copies the body in (it takes no moved string).
    res.set_content(answer.body, type);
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
    // The listener ends by itself only when accepting failed for good; the shell cannot be reached any
    // more, so its wait ends too and the owner decides.
    std::lock_guard lock(s.mutex);
    if (!s.stopped) {
      s.listener_lost = true;
      s.ended.notify_all();
    }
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
  // Every open connection ends now, a request half sent or an idle keep-alive one alike, so the stop
  // waits for nothing but the calls in progress.
  s.server.close_connections();
  s.server.stop();
  if (s.server_thread.joinable()) s.server_thread.join();
  s.loop.stop();
  if (s.loop_thread.joinable()) s.loop_thread.join();
}

WebShell::End WebShell::wait() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.ended.wait(lock, [&] { return s.destroyed || s.stopped || s.listener_lost; });
  if (s.listener_lost) return End::listener_lost;
  return s.destroyed ? End::window_destroyed : End::stopped;
}

int WebShell::port() const {
  return state_->port;
}
const std::string& WebShell::token() const {
  return state_->token;
}
std::string WebShell::url() const {
  return fmt::format("http://127.0.0.1:{}/#token={}", state_->port, state_->token);
}

}  // namespace sonvira::shell::web
