#pragma once
// The web shell's HTTP/1.1 server, on libmicrohttpd. The library reads and writes the connections on a
// few polling threads (epoll), each holding a fixed memory pool per connection; this class accepts the
// connections itself, hands them to the library, and adds the rules of our own around it:
//
// - Connections: accept_until_stopped, run on a thread of the owner's, accepts on a poll loop and hands
//   each connection to the library; accept errors that say nothing about the listener are waited out, and
//   only a listener that fails for good ends it. At most `max_connections` are held: past it the one idle
//   the longest (else the one longest in its head) is closed to make room; a request in progress is never
//   closed for it (past twice the limit, with nothing to close, a connection is refused with 503). The
//   library's own limit is set above what the process's descriptors allow, and is never reached: at it,
//   libmicrohttpd 0.9.75 refuses the connection in its worker and leaves that worker's lock taken, and
//   its stop hangs.
// - A client that has ended its sending side (a half-close) has what it sent answered, and then its
//   connection closes.
// - A request head must be whole within `head` of its first byte (the bytes the system received on the
//   connection since it was last idle), however its bytes trickle in: else it is answered 408 and its
//   connection closes. An idle connection, before its first request or between two, may stay `idle`.
// - A request head is held to `max_head_bytes` and `max_head_lines` header lines: past either the answer
//   is 431 (414 for a request line alone too long) and the connection closes. The first head of a
//   connection is looked at before the library reads any of it (the connection is handed to the library
//   only once its head is whole within the limits), so it is refused at once, whatever its length, in the
//   server's own words. A later head of a kept connection is read by the library: one that fits its pool
//   is checked like the first; one that outgrows it the library refuses, and the server, told of that in
//   the library's log on the connection's own thread, answers first in its own words. The library's pool
//   is a small multiple of the limits, so a connection never holds more whatever the line or header count.
// - The target is read from the bytes as sent and decoded once (`target`, `path`, `query`); a NUL in it,
//   sent or escaped, or in a header value is refused with 400. The library cuts a line at a NUL and joins
//   a folded line (obs-fold) to the one before it without saying so; a head whose size its lines do not
//   account for is refused with 400 for either, as is a header name that is no token.
// - Before the body is read: two `Content-Length` headers that disagree, a length that is no number,
//   `Content-Length` beside `Transfer-Encoding`, or a body with neither, are refused with 400 or 411; a
//   transfer coding other than chunked with 501 (chunked with white space beside it, which the library
//   would not take for chunked, with 400); a length over `max_body_bytes` with 413; a `Content-Encoding`
//   other than identity with 415 (no body is ever inflated); two `Host` headers with 400. Only then does
//   the router see the head, and only then is `100 Continue` sent. (A `Content-Length` the library itself
//   cannot read, such as "+2", it refuses before any of this, writing its 400 head twice; nothing after
//   it is read.)
// - The router decides from the head alone: an answer now (the body, if any, is not read and the
//   connection closes after the answer; a chunked body, whose size nothing says, is refused with 413), a
//   body to read and hand to a handler, or a stream. A chunked body is counted as it arrives and refused
//   with 413 once past `max_body_bytes`, and is not read further.
// - A body gives up when its bytes stop for `stall`, or arrive slower than `min_rate_bytes_per_second`
//   after a first `stall`: it is answered 408 and its connection closes.
// - Bodies are kept in memory mapped for them alone, so their memory goes back to the system with them.
// - A handler answers when it can, from any thread: its connection waits without holding a thread, and so
//   does a stream waiting for its next piece. Slow or idle clients hold no thread at all. A stream's
//   source may end its connection at once (a client that stopped reading); HEAD on a stream gets the
//   stream's head alone.
// - Nothing is compressed, inflated or split: answers go out as given (no ranges). An answer's bytes are
//   never copied for it: the library writes them from where they are (a body of its own, the embedded
//   files, or bytes shared with other answers), so a client that does not read holds no copy of them.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sonvira::shell::web {

// Hands memory freed by this process back to the system (where the allocator can be asked to).
void release_free_memory();

// Whether an Accept-Encoding value accepts `coding` (case-insensitively; a q of 0 refuses, "*" stands for
// any coding it does not name).
bool accepts_coding(std::string_view accept_encoding, std::string_view coding);

struct HttpLimits {
  // Each connection costs the library's pool, a small multiple of this, whatever it is sent.
  std::size_t max_head_bytes = std::size_t{16} * 1024;
  std::size_t max_head_lines = 128;
  std::size_t max_body_bytes = std::size_t{64} * 1024 * 1024;
  // A head must be whole this long after its first byte.
  std::chrono::milliseconds head{std::chrono::seconds(30)};
  std::chrono::milliseconds stall{std::chrono::seconds(30)};
  std::size_t min_rate_bytes_per_second = std::size_t{64} * 1024;
  // How long an idle connection is kept, longer than browsers keep one, so a browser never reuses one that
  // the server is closing.
  std::chrono::seconds idle{330};
  // Connections held at once; past it the one idle the longest makes room.
  std::size_t max_connections = 1024;
  unsigned threads = 4;
};

struct HttpField {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method;
  std::string target;  // the path as sent, without the query
  std::string path;    // the same percent-decoded once
  std::vector<HttpField> headers;
  std::vector<HttpField> query;             // decoded
  std::string_view body;                    // the whole body, for a handler that takes one
  std::shared_ptr<const void> body_memory;  // holds what `body` views

  // The first value of a header (names compared case-insensitively); empty when it is absent.
  std::string_view header(std::string_view name) const;
  bool has_header(std::string_view name) const;
  std::size_t header_count(std::string_view name) const;
  const std::string* param(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::vector<HttpField> headers;
  std::string body;
  // Bytes that outlive the server (the embedded files), sent in place of `body` when not empty.
  std::span<const unsigned char> static_body;
  // Bytes shared with other answers, sent in place of `body` when set: the answer holds them, uncopied,
  // until it has been written or its connection ends.
  std::shared_ptr<const std::string> shared_body;
  // The connection ends once the answer is written.
  bool close = false;

  static HttpResponse text(int status, std::string text);
  static HttpResponse json(std::string body);
  // Sets a header, replacing one of the same name.
  void set_header(std::string_view name, std::string value);
  void remove_header(std::string_view name);
};

// A response body sent piece by piece for as long as its connection lives (an event stream).
class HttpStream {
 public:
  virtual ~HttpStream() = default;
  enum class Next { data, wait, end };
  // Appends what there is to send now to `out` (data), or says that there is nothing yet (wait: the server
  // asks again after the next wake) or no more (end).
  virtual Next next(std::string& out) = 0;
  // Called once before the first next(), with the function that makes the server ask again and the one
  // that ends the connection at once, whatever is still unsent (for a client that stopped reading); both
  // may be called from any thread, at any time, as often as wanted, until ended().
  virtual void attach(std::function<void()> wake, std::function<void()> cut) = 0;
  // The connection has ended.
  virtual void ended() = 0;
};

// What the router makes of a request from its head.
struct HttpAction {
  using Reply = std::function<void(HttpResponse)>;
  // Answers a whole request through `reply`, once, from any thread, now or later; the request is its own.
  using BodyHandler = std::function<void(HttpRequest, Reply)>;

  static HttpAction answer(HttpResponse response);
  static HttpAction take_body(BodyHandler handler);
  static HttpAction stream(HttpResponse head, std::shared_ptr<HttpStream> stream);

  HttpResponse response;  // the answer, or the head of a stream
  BodyHandler handler;
  std::shared_ptr<HttpStream> source;
};

using HttpRouter = std::function<HttpAction(const HttpRequest& head)>;

class HttpServer final {
 public:
  HttpServer(HttpLimits limits, HttpRouter router);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1 on a port the system picks and starts the polling threads; gives the port.
  std::expected<int, std::string> start();
  // Accepts connections until stop(), or until the listener fails for good; true when it was stopped.
  bool accept_until_stopped();
  // Ends every connection now, a request half sent or an idle keep-alive one alike, and the accepting
  // loop; answers still to come are dropped. Idempotent.
  void stop();

  const HttpLimits& limits() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace sonvira::shell::web
