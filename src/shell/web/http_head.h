#pragma once
// The head of a request as the server reads it beside the library: the target decoded once, and the rules
// every head is held to before its body is read (see http_server.h). Internal to the server.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/web/http_server.h"

namespace sonvira::shell::web::head {

std::string_view trimmed(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);

// %XX escapes decoded once; a % that starts no escape stays as it is.
std::string percent_decode_bytes(std::string_view text);

// The path and the query of a request target as sent, each decoded once, into `req`; false for a target
// that holds a NUL (sent or escaped).
bool read_target(std::string_view target, HttpRequest& req);

// A refusal that ends its connection.
HttpResponse refusal(int status, std::string text);

enum class Framing { none, length, chunked };
struct BodyFraming {
  Framing framing = Framing::none;
  std::uint64_t length = 0;
};

// What the first bytes of a connection say of its head, before the library reads any of them: whole within
// the limits, not whole yet, or past a limit (a request line longer than `max_head_bytes`, a head longer than
// that, or more than `max_head_lines` header lines). `start` holds at most `max_head_bytes` + 1 bytes.
enum class HeadSight { whole, incomplete, line_too_long, too_large, too_many_lines };
HeadSight look_at_head(std::string_view start, const HttpLimits& limits);
// The refusal of a head past a limit.
HttpResponse head_refusal(HeadSight sight, const HttpLimits& limits);

// The checks of a head that hold for every route, before any of the body is read: the refusal, or none
// and how the body is framed.
std::optional<HttpResponse> check_head(const HttpRequest& req, std::size_t head_bytes,
                                       const HttpLimits& limits, BodyFraming& body);

}  // namespace sonvira::shell::web::head
