/*
 * Judges request heads: how far one has come on the wire, what its target says, and whether its
 * headers may pass. look_at_head works on raw bytes that may still be partial, while read_target
 * and check_head work on a head the library has already parsed, in that order in
 * Exchanges::on_head. A refused head becomes an answer built by refusal, which ends the
 * connection. The functions share no state, so each result depends on the arguments alone.
 */
#include "shell/web/http_head.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace sonvira::shell::web::head {
namespace {

bool is_token_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes percent escapes once; false when the result would hold a NUL.
bool decode_once(std::string_view text, std::string& out) {
  // A raw NUL is caught earlier in read_target; this one catches a NUL that appears only by
  // decoding, as from "%00".
  out = percent_decode_bytes(text);
  return out.find('\0') == std::string::npos;
}

}  // namespace

// The result is a view into the caller's bytes, so it must not outlive them.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

HttpResponse refusal(int status, std::string text) {
  HttpResponse r = HttpResponse::text(status, std::move(text));
  r.close = true;
  return r;
}

std::string percent_decode_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41" becomes "A", while "%4" and "%zz" stay as they
    // are. The -1 of a bad first digit carries over to lo, so one test covers both.
    const int hi = text[i] == '%' && i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_value(text[i + 2]) : -1;
    if (lo >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
      // Skipping the digits keeps the decoding single: "%2541" gives "%41", not "A".
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Fills target (still encoded, without the query), path and query; "/a%20b?x=1&&y" gives the path
// "/a b" and the fields x=1 and y with an empty value. On false, req may be partly filled.
bool read_target(std::string_view target, HttpRequest& req) {
  if (target.find('\0') != std::string_view::npos) return false;
  const std::size_t question = target.find('?');
  req.target = std::string(target.substr(0, question));
  if (!decode_once(req.target, req.path)) return false;
  req.query.clear();
  if (question == std::string_view::npos) return true;
  for (std::string_view rest = target.substr(question + 1); !rest.empty();) {
    // The query is split before it is decoded, so an escaped "%26" or "%3D" stays part of a name
    // or value. Only the first "=" divides a pair: "a=b=c" is a with "b=c".
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    HttpField field;
    if (!decode_once(pair.substr(0, equals), field.name)) return false;
    if (equals != std::string_view::npos && !decode_once(pair.substr(equals + 1), field.value)) return false;
    req.query.push_back(std::move(field));
  }
  return true;
}

// Scans from the first byte on every call, so the caller passes all that has come so far. Skipped
// empty lines count towards the byte limit but not the line limit.
HeadSight look_at_head(std::string_view start, const HttpLimits& limits) {
  // Empty lines before the request line are passed over, as the library does.
  std::size_t at = 0;
  while (at < start.size() && (start[at] == '\r' || start[at] == '\n')) ++at;
  const std::size_t line_end = start.find('\n', at);
  if (line_end == std::string_view::npos || line_end >= limits.max_head_bytes) {
    return start.size() > limits.max_head_bytes ? HeadSight::line_too_long : HeadSight::incomplete;
  }
  std::size_t lines = 0;
  for (std::size_t from = line_end + 1; from < start.size();) {
    const std::size_t end = start.find('\n', from);
    if (end == std::string_view::npos) break;
    const std::string_view line = start.substr(from, end - from);
    if (line.empty() || line == "\r") {
      // end is a zero-based index: with a limit of 100, an empty line ending at index 99 closes a
      // head of exactly 100 bytes, which still passes.
      return end < limits.max_head_bytes ? HeadSight::whole : HeadSight::too_large;
    }
    // Only finished header lines count, without the request line; one past the limit refuses the
    // head before its end has come.
    if (++lines > limits.max_head_lines) return HeadSight::too_many_lines;
    from = end + 1;
  }
  return start.size() > limits.max_head_bytes ? HeadSight::too_large : HeadSight::incomplete;
}

HttpResponse head_refusal(HeadSight sight, const HttpLimits& limits) {
  switch (sight) {
    case HeadSight::line_too_long:
      return refusal(414, fmt::format("The request line is longer than {} bytes.", limits.max_head_bytes));
    case HeadSight::too_many_lines:
      return refusal(431,
                     fmt::format("The request head has more than {} header lines.", limits.max_head_lines));
    // Every other sight lands here, whole and incomplete included, so call this only for a sight
    // that refuses.
    default:
      return refusal(431, fmt::format("The request head is larger than {} bytes.", limits.max_head_bytes));
  }
}

std::optional<HttpResponse> check_head(const HttpRequest& req, std::size_t head_bytes,
                                       const HttpLimits& limits, BodyFraming& body) {
  // The head as sent ends with the empty line after its headers.
  if (head_bytes + 2 > limits.max_head_bytes) return head_refusal(HeadSight::too_large, limits);
  if (req.headers.size() > limits.max_head_lines) return head_refusal(HeadSight::too_many_lines, limits);
  if (req.header_count("Host") > 1) return refusal(400, "A request names one Host.");
  // The library joins a folded line (obs-fold) to the name of the header it continues; such a name, like
  // any name that is no token, is refused rather than taken for another header.
  for (const HttpField& field : req.headers) {
    // The empty name needs its own test, since all_of is true for an empty range.
    if (field.name.empty() || !std::all_of(field.name.begin(), field.name.end(), is_token_char)) {
      return refusal(400, "A header name is malformed (a folded header line is not taken).");
    }
    if (field.value.find('\0') != std::string::npos) return refusal(400, "A header value holds a NUL.");
  }
  std::optional<std::uint64_t> length;
  bool unclear = false;
  for (const HttpField& field : req.headers) {
    if (!equals_ignoring_case(field.name, "Content-Length")) continue;
    const std::string_view value = trimmed(field.value);
    // At most 18 digits keeps stoull from overflowing 64 bits, and digits alone rule out the signs
    // it would accept.
    const bool digits =
        !value.empty() && value.size() <= 18 &&
        std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits) {
      unclear = true;
      continue;
    }
    const std::uint64_t n = std::stoull(std::string(value));
    // Repeated headers pass when their numbers agree, as "5" and "05" do; 5 and 6 do not.
    if (length && *length != n) unclear = true;
    length = n;
  }
  if (unclear) return refusal(400, "The request's Content-Length is not one number.");
  const std::size_t codings = req.header_count("Transfer-Encoding");
  // Two framings could disagree on where the body ends and the next request starts.
  if (codings > 0 && length)
    return refusal(400, "A request cannot carry both Content-Length and Transfer-Encoding.");
  if (codings > 0) {
    // The library takes a body as chunked only for exactly this value; white space around it would make
    // the two readings differ, so it is refused.
    const std::string_view coding = req.header("Transfer-Encoding");
    if (codings == 1 && !equals_ignoring_case(coding, "chunked") &&
        equals_ignoring_case(trimmed(coding), "chunked")) {
      return refusal(400, "The request's Transfer-Encoding is malformed.");
    }
    // Two such headers are refused even if both say chunked, and so is a list such as "gzip,
    // chunked".
    if (codings != 1 || !equals_ignoring_case(coding, "chunked")) {
      return refusal(501, "Only the chunked transfer coding is understood.");
    }
    // No size is known yet; Exchanges::on_request holds the body to max_body_bytes as its pieces
    // come.
    body.framing = Framing::chunked;
  } else if (length) {
    if (*length > limits.max_body_bytes) {
      return refusal(413, fmt::format("The request body is larger than {} bytes.", limits.max_body_bytes));
    }
    body.framing = Framing::length;
    body.length = *length;
  } else if (req.method == "POST" || req.method == "PUT" || req.method == "PATCH") {
    // Reached only without either framing header, so a POST with "Content-Length: 0" passes.
    return refusal(411, "A request body needs a Content-Length.");
  }
  for (const HttpField& field : req.headers) {
    if (equals_ignoring_case(field.name, "Content-Encoding") &&
        !equals_ignoring_case(trimmed(field.value), "identity")) {
      return refusal(415, "Request bodies are taken only as they are, without a content coding.");
    }
  }
  return std::nullopt;
}

}  // namespace sonvira::shell::web::head
