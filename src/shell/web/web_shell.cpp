#include "shell/web/web_shell.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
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
#include "lib/json_text.h"
#include "lib/task_loop.h"
#include "lib/ui_assets.h"
#include "lib/window_operations.h"
#include "shell/web/event_hub.h"
#include "shell/web/host_script.h"
#include "shell/web/http_server.h"
#include "shell/web/recording_launcher.h"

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
// refused with a status of their own.
constexpr std::size_t kMaxEventStreams = 64;

std::string envelope(const lib::CommandReply& reply) {
  std::string out;
  if (reply.ok) {
    out.reserve(reply.text.size() + 7);
    out.append("{\"ok\":").append(reply.text).append("}");
  } else {
    out = "{\"err\":" + lib::json_text(reply.text) + "}";
  }
  return out;
}

// Compares without stopping at the first difference, so the token cannot be guessed byte by byte from timing.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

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

// The methods the shell knows; a request with another is refused without its body being read.
bool is_known_method(std::string_view method) {
  for (std::string_view known :
       {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "CONNECT"}) {
    if (method == known) return true;
  }
  return false;
}

// The rest of `path` (decoded once, by the server) after `prefix` when it starts so and something follows.
std::optional<std::string> route_name(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix) || path.size() == prefix.size()) return std::nullopt;
  return std::string(path.substr(prefix.size()));
}

// The headers the guard reads. A request that gives one of them twice is refused, whichever value would be
// read: the guard and anything behind it must never read two different values of one header.
constexpr std::array<std::string_view, 4> kGuardHeaders = {"Host", "Origin", kTokenHeader, "Sec-Fetch-Site"};

bool repeats_a_guard_header(const HttpRequest& req) {
  return std::any_of(kGuardHeaders.begin(), kGuardHeaders.end(),
                     [&req](std::string_view name) { return req.header_count(name) > 1; });
}

HttpResponse forbidden(std::string text = "Forbidden") {
  HttpResponse r = HttpResponse::text(403, std::move(text));
  r.close = true;
  return r;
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

struct WebShell::State final : lib::WindowPort {
  State(const lib::AppConfig& c, lib::AppContext& ctx, WebShellOptions o)
      : config(c), context(ctx), options(o), token(make_launch_token()) {
    app.events = &events;
    app.launcher = &launcher;
    app.post_to_main = loop.poster();
    app.app_data_dir = &lib::default_app_data_dir;
  }

  const lib::AppConfig& config;
  lib::AppContext& context;
  WebShellOptions options;
  std::string token;
  int port = 0;

  lib::TaskLoop loop;
  std::thread loop_thread;
  std::thread server_thread;
  EventHub events{options.max_event_queue_bytes};
  RecordingLauncher launcher;
  lib::AppHandle app;
  HttpServer server{HttpLimits{.max_body_bytes = kMaxBodyBytes,
                               .head = options.head_timeout,
                               .max_connections = options.max_connections},
                    [this](const HttpRequest& req) { return route(req); }};

  // Window state as the page sees it, and the test hooks' queues; guarded by `mutex`.
  std::mutex stop_mutex;
  std::mutex mutex;
  std::condition_variable ended;
  bool destroyed = false;
  bool stopped = false;
  // The listener ended without a stop: nothing can reach the shell any more.
  bool listener_lost = false;
  bool close_held_by_page = false;
  double scale = 1.0;
  std::deque<std::string> open_answers;
  std::deque<std::string> save_answers;
  std::vector<std::string> dialog_requests;

  bool names_own_host(const HttpRequest& req) const {
    return req.header("Host") == fmt::format("127.0.0.1:{}", port);
  }

  // The launch token of a bridge route: the X-Sonvira-Token header; the event stream, which a page opens
  // without headers of its own, may name it in its address instead.
  bool carries_token(const HttpRequest& req) const {
    if (req.has_header(kTokenHeader)) return same_secret(req.header(kTokenHeader), token);
    const std::string* given = req.param("token");
    return req.path == "/__sonvira/events" && given != nullptr && same_secret(*given, token);
  }

  // Whether a request to the bridge's routes comes from the shell's own page (or from a program that names
  // no page). Beside the token, which only the shell's page holds, this refuses what another page of the
  // same browser sends; a page on another port of 127.0.0.1 is of the same site, so neither SameSite nor a
  // "same-site" fetch site separates it. What does is the origin the browser names: any `Origin` but the
  // shell's own, or a `Sec-Fetch-Site` other than "same-origin" (the page) or "none" (an address typed or
  // opened by a program), is refused. A POST must name the shell's origin and send JSON, which a page of
  // another origin can only do after a preflight that is never answered. The page's own EventSource names no
  // origin, so a read needs none.
  bool from_own_page(const HttpRequest& req) const {
    const std::string own_origin = fmt::format("http://127.0.0.1:{}", port);
    const bool has_origin = req.has_header("Origin");
    if (has_origin && req.header("Origin") != own_origin) return false;
    if (req.has_header("Sec-Fetch-Site")) {
      const std::string_view site = req.header("Sec-Fetch-Site");
      if (site != "same-origin" && site != "none") return false;
    }
    if (req.method == "GET" || req.method == "HEAD") return true;
    return req.method == "POST" && has_origin &&
           has_media_type(req.header("Content-Type"), "application/json");
  }

  lib::CommandReply shell_operation(const std::string& op, std::string_view body) {
    lib::CommandReply answer;
    std::lock_guard lock(mutex);
    lib::answer_window_operation(config, *this, op, body,
                                 [&answer](lib::CommandReply reply) { answer = std::move(reply); });
    return answer;
  }

  // The window as the page sees it; called with `mutex` held. The window is never maximised and keeps the
  // configured default size, scaled.
  void page_listens(std::string_view) override {}
  void hold_close(bool held) override { close_held_by_page = held; }
  double scale_factor() override { return scale; }
  lib::WindowSize size() override { return {static_cast<int>(1120 * scale), static_cast<int>(720 * scale)}; }
  bool is_maximized() override { return false; }
  void toggle_maximize() override {}
  void destroy() override {
    destroyed = true;
    ended.notify_all();
  }
  void file_dialog(const lib::FileDialogRequest& request, const lib::ReplyFn& reply) override {
    // Only the test hooks read the requests; without them nothing would ever take them.
    if (options_allow_dialogs())
      dialog_requests.push_back("{\"kind\":" + lib::json_text(request.save ? "save" : "open") +
                                ",\"options\":" + request.options_json + "}");
    auto& answers = request.save ? save_answers : open_answers;
    if (!options_allow_dialogs() || answers.empty()) {
      reply({false, "File dialog is unavailable in the web shell."});
      return;
    }
    std::string answer = std::move(answers.front());
    answers.pop_front();
    reply({true, answer});
  }

  bool options_allow_dialogs() const { return options.test_hooks; }

  HttpAction route(const HttpRequest& req);
  std::optional<HttpAction> test_hook(const HttpRequest& req);
  HttpAction page_file(const HttpRequest& req);
  lib::UiResponse page_answer();

  // The interface's files, each decompressed once for the clients that do not take brotli, and the page
  // with the host script, made once; every answer shares them.
  lib::DecompressedUiFiles page_files{config.files};
  std::mutex page_mutex;
  lib::UiResponse page;
};

namespace {

// Every answer past the guard carries these.
HttpResponse with_defaults(HttpResponse r) {
  r.set_header("Cache-Control", "no-store");
  r.set_header("X-Content-Type-Options", "nosniff");
  return r;
}

// A handler that answers at once with JSON (or a bare status) from the whole request.
template <typename Fn>
HttpAction answer_with(Fn fn) {
  return HttpAction::take_body([fn = std::move(fn)](const HttpRequest& req, const HttpAction::Reply& reply) {
    reply(with_defaults(fn(req)));
  });
}

HttpResponse status_only(int status) {
  HttpResponse r;
  r.status = status;
  return r;
}

}  // namespace

HttpAction WebShell::State::route(const HttpRequest& req) {
  if (repeats_a_guard_header(req)) {
    return HttpAction::answer(forbidden("Forbidden: the request names a header of the guard twice."));
  }
  if (!names_own_host(req)) return HttpAction::answer(forbidden());
  // Refused before the body is read.
  if (is_bridge_route(req.path) && !carries_token(req)) return HttpAction::answer(forbidden());
  if (is_bridge_route(req.path) && !from_own_page(req)) {
    return HttpAction::answer(forbidden("Forbidden: the request does not come from the shell's own page."));
  }
  const bool read = req.method == "GET" || req.method == "HEAD";
  if (!is_known_method(req.method)) {
    HttpResponse r = with_defaults(HttpResponse::text(501, "The request's method is not understood."));
    r.close = true;
    return HttpAction::answer(std::move(r));
  }
  if (read && req.path == "/__sonvira/host.js") {
    HttpResponse r = with_defaults(HttpResponse::text(200, {}));
    const std::string_view script = host_script();
    r.static_body = {reinterpret_cast<const unsigned char*>(script.data()), script.size()};
    r.set_header("Content-Type", "text/javascript; charset=utf-8");
    return HttpAction::answer(std::move(r));
  }

  if (auto name = route_name(req.path, "/__sonvira/invoke/"); name && req.method == "POST") {
    // The body (some 57 MiB of text for the largest PDF) goes on to the dispatcher's argument reader as it
    // was read, in the call's task; its memory goes back when the task ends.
    return HttpAction::take_body([this, name = std::move(*name)](HttpRequest call, HttpAction::Reply reply) {
      const bool large = call.body.size() >= kLargeBodyBytes;
      loop.post([this, name, call = std::move(call), reply = std::move(reply), large]() mutable {
        lib::CommandEnv env{context, app};
        lib::invoke_command(env, name, call.body, [reply](const lib::CommandReply& answer) {
          reply(with_defaults(HttpResponse::json(envelope(answer))));
        });
        call = HttpRequest();
        // The main loop frees the arguments read from a large body once the call's task ends; the memory
        // goes back to the system after that, in the loop's next task.
        if (large) loop.post([] { release_free_memory(); });
      });
    });
  }
  if (auto op = route_name(req.path, "/__sonvira/shell/"); op && req.method == "POST") {
    return answer_with([this, op = std::move(*op)](const HttpRequest& call) {
      return HttpResponse::json(envelope(shell_operation(op, call.body)));
    });
  }
  if (read && req.path == "/__sonvira/events") {
    auto client = events.try_add(kMaxEventStreams);
    if (!client) {
      return HttpAction::answer(with_defaults(HttpResponse::text(
          429, fmt::format("Too many event streams are open ({} at most).", kMaxEventStreams))));
    }
    HttpResponse head = with_defaults({});
    head.set_header("Content-Type", "text/event-stream");
    return HttpAction::stream(std::move(head), std::move(client));
  }
  if (options.test_hooks) {
    if (auto hook = test_hook(req)) return std::move(*hook);
  }
  // Everything else is the embedded interface, with the page's policy on every answer.
  if (read) return page_file(req);
  HttpResponse r = with_defaults(HttpResponse::text(404, "Not Found"));
  return HttpAction::answer(std::move(r));
}

std::optional<HttpAction> WebShell::State::test_hook(const HttpRequest& req) {
  const bool post = req.method == "POST";
  const bool read = req.method == "GET" || req.method == "HEAD";
  // Queues one answer of the open or save dialog: {"kind": "open"|"save", "answer": path | [paths] | null}.
  if (post && req.path == "/__test/dialog") {
    return answer_with([this](const HttpRequest& call) {
      codec::JsonParseResult body = codec::parse_json(call.body);
      const codec::JsonValue* kind = body.ok ? body.value.find("kind") : nullptr;
      const codec::JsonValue* answer = body.ok ? body.value.find("answer") : nullptr;
      if (kind == nullptr || !kind->is_text() || answer == nullptr ||
          (kind->as_text() != "open" && kind->as_text() != "save")) {
        return status_only(400);
      }
      std::lock_guard lock(mutex);
      (kind->as_text() == "open" ? open_answers : save_answers).push_back(codec::to_compact_json(*answer));
      return HttpResponse::json("null");
    });
  }
  if (read && req.path == "/__test/dialog-requests") {
    std::lock_guard lock(mutex);
    std::string out = "[";
    for (std::size_t i = 0; i < dialog_requests.size(); ++i) out += (i ? "," : "") + dialog_requests[i];
    return HttpAction::answer(with_defaults(HttpResponse::json(out + "]")));
  }
  // A file drag as the window reports it: {"type", "paths", "position": {"x", "y"}} in physical pixels.
  if (post && req.path == "/__test/drag-drop") {
    return answer_with([this](const HttpRequest& call) {
      codec::JsonParseResult body = codec::parse_json(call.body);
      if (!body.ok || !body.value.is_object()) return status_only(400);
      events.emit("window:drag-drop", codec::to_compact_json(body.value));
      return HttpResponse::json("null");
    });
  }
  if (post && req.path == "/__test/scale-factor") {
    return answer_with([this](const HttpRequest& call) {
      codec::JsonParseResult body = codec::parse_json(call.body);
      if (!body.ok || !body.value.is_number() || body.value.number_as_double() <= 0) return status_only(400);
      std::lock_guard lock(mutex);
      scale = body.value.number_as_double();
      return HttpResponse::json("null");
    });
  }
  // The user asks to close the window: held for the page when it listens, else the window goes at once.
  if (post && req.path == "/__test/close-request") {
    return answer_with([this](const HttpRequest&) {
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
      return HttpResponse::json(held ? "\"held\"" : "\"closed\"");
    });
  }
  if (post && req.path == "/__test/emit") {
    return answer_with([this](const HttpRequest& call) {
      codec::JsonParseResult body = codec::parse_json(call.body);
      const codec::JsonValue* name = body.ok ? body.value.find("event") : nullptr;
      const codec::JsonValue* payload = body.ok ? body.value.find("payload") : nullptr;
      if (name == nullptr || !name->is_text() || payload == nullptr) return status_only(400);
      events.emit(name->as_text(), codec::to_compact_json(*payload));
      return HttpResponse::json("null");
    });
  }
  if (read && req.path == "/__test/launches") {
    return HttpAction::answer(with_defaults(HttpResponse::json(launcher.record_json())));
  }
  if (read && req.path == "/__test/window") {
    std::lock_guard lock(mutex);
    return HttpAction::answer(with_defaults(HttpResponse::json(
        fmt::format("{{\"destroyed\":{},\"closeHeldByPage\":{},\"scaleFactor\":{},\"eventClients\":{}}}",
                    destroyed, close_held_by_page, codec::f64_text(scale), events.client_count()))));
  }
  return std::nullopt;
}

// A file of the embedded interface, as it is stored when the client takes brotli. The page itself carries
// the host script, so it is the one file that goes out decompressed and changed.
HttpAction WebShell::State::page_file(const HttpRequest& req) {
  lib::UiResponse answer =
      lib::serve_ui_request_as_stored(page_files, req.target, config.content_security_policy,
                                      accepts_coding(req.header("Accept-Encoding"), "br"));
  if (answer.path == "/index.html") answer = page_answer();
  // The page answer carries the same complete header set as in the window.
  HttpResponse r;
  r.status = answer.status;
  for (const lib::HeaderField& field : answer.headers) r.set_header(field.name, field.value);
  r.body = std::move(answer.body);
  r.static_body = answer.stored;
  r.shared_body = std::move(answer.shared);
  return HttpAction::answer(std::move(r));
}

// The page with the host script first in its <head>, so that it runs before the interface's module script;
// made on its first request and shared by every answer after.
lib::UiResponse WebShell::State::page_answer() {
  std::lock_guard lock(page_mutex);
  if (page.shared) return page;
  lib::UiResponse made = lib::serve_ui_request(config.files, "/index.html", config.content_security_policy);
  if (made.status != 200) return made;
  std::string& html = made.body;
  const std::size_t head = html.find("<head>");
  const std::string tag = "<script src=\"/__sonvira/host.js\"></script>";
  html.insert(head == std::string::npos ? 0 : head + 6, tag);
  made.shared = std::make_shared<const std::string>(std::move(html));
  made.body.clear();
  page = made;
  return made;
}

WebShell::WebShell(const lib::AppConfig& config, lib::AppContext& context, WebShellOptions options)
    : state_(std::make_unique<State>(config, context, options)) {}

WebShell::~WebShell() {
  stop();
}

std::expected<void, std::string> WebShell::start() {
  State& s = *state_;
  auto port = s.server.start();
  if (!port) return std::unexpected(port.error());
  s.port = *port;
  s.loop_thread = std::thread([&s] { s.loop.run(); });
  s.server_thread = std::thread([&s] {
    if (s.server.accept_until_stopped()) return;
    // The listener ends by itself only when accepting failed for good; the shell cannot be reached any
    // more, so its wait ends too and the owner decides.
    std::lock_guard lock(s.mutex);
    if (!s.stopped) {
      s.listener_lost = true;
      s.ended.notify_all();
    }
  });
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
  // waits for nothing but the handlers in progress; calls still running answer no one.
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

std::size_t WebShell::dialog_requests_kept() const {
  std::lock_guard lock(state_->mutex);
  return state_->dialog_requests.size();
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
