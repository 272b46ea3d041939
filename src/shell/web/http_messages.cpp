// The request, answer and action types of the server (http_server.h).

#include <algorithm>
#include <optional>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "shell/web/http_head.h"
#include "shell/web/http_server.h"

namespace sonvira::shell::web {

using head::equals_ignoring_case;
using head::trimmed;

// A pad of 0 asks glibc to keep no spare room at the top of the heap; with any other C library
// this does nothing.
void release_free_memory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

// The verdict on the coding's own name and the one on "*" are kept apart, so the name wins
// wherever it stands in the list: "gzip;q=0, *" refuses gzip but accepts br. When an entry is
// repeated, the last one counts.
bool accepts_coding(std::string_view accept_encoding, std::string_view coding) {
  std::optional<bool> named;
  std::optional<bool> any;
  while (!accept_encoding.empty()) {
    const std::size_t comma = accept_encoding.find(',');
    std::string_view item = accept_encoding.substr(0, comma);
    accept_encoding =
        comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string_view name = trimmed(item.substr(0, semicolon));
    bool accepted = true;
    for (std::string_view params = semicolon == std::string_view::npos ? "" : item.substr(semicolon + 1);
         !params.empty();) {
      const std::size_t next = params.find(';');
      const std::string_view param = trimmed(params.substr(0, next));
      // Moves on before the parameter is judged, so the continue below cannot loop on the same
      // one.
      params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
      if (param.size() < 2 || std::tolower(static_cast<unsigned char>(param[0])) != 'q' || param[1] != '=') {
        continue;
      }
      // A weight of 0, written with up to three zero decimals, refuses the coding.
      const std::string_view weight = trimmed(param.substr(2));
      // "0.000" (five characters, only zeros after the point) refuses, and so does "0."; "0.001"
      // accepts. A weight that cannot be read counts as accepted.
      accepted = !(weight == "0" || (weight.starts_with("0.") && weight.size() <= 5 &&
                                     weight.find_first_not_of('0', 2) == std::string_view::npos));
    }
    if (equals_ignoring_case(name, coding)) named = accepted;
    if (name == "*") any = accepted;
  }
  // With neither the name nor "*" listed, as in an empty value, the answer is false, even for
  // identity.
  return named.value_or(any.value_or(false));
}

// The view points into this request's own field, so it holds only while `headers` is unchanged. An
// absent header and an empty one look alike here; has_header tells them apart.
std::string_view HttpRequest::header(std::string_view name) const {
  for (const HttpField& field : headers) {
    if (equals_ignoring_case(field.name, name)) return field.value;
  }
  return {};
}

bool HttpRequest::has_header(std::string_view name) const {
  return header_count(name) > 0;
}

// Counts repeats, which header() hides by stopping at the first match.
std::size_t HttpRequest::header_count(std::string_view name) const {
  return static_cast<std::size_t>(std::count_if(headers.begin(), headers.end(), [&](const HttpField& field) {
    return equals_ignoring_case(field.name, name);
  }));
}

// Unlike header names, query names must match in case. Null means absent; a parameter with an
// empty value still gives a pointer.
const std::string* HttpRequest::param(std::string_view name) const {
  for (const HttpField& field : query) {
    if (field.name == name) return &field.value;
  }
  return nullptr;
}

HttpResponse HttpResponse::text(int status, std::string text) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(text);
  r.headers.push_back({"Content-Type", "text/plain"});
  return r;
}

// The status stays at its default of 200, and the body must already be JSON, as nothing is escaped
// here.
HttpResponse HttpResponse::json(std::string body) {
  HttpResponse r;
  r.body = std::move(body);
  r.headers.push_back({"Content-Type", "application/json"});
  return r;
}

// Every field of that name goes, whatever its case, and a single one is added at the end. `name`
// must not view a field of this response, since the removal comes before the copy.
void HttpResponse::set_header(std::string_view name, std::string value) {
  remove_header(name);
  headers.push_back({std::string(name), std::move(value)});
}

void HttpResponse::remove_header(std::string_view name) {
  std::erase_if(headers, [&](const HttpField& field) { return equals_ignoring_case(field.name, name); });
}

HttpAction HttpAction::answer(HttpResponse response) {
  HttpAction action;
  action.response = std::move(response);
  return action;
}

HttpAction HttpAction::take_body(BodyHandler handler) {
  HttpAction action;
  action.handler = std::move(handler);
  return action;
}

// `response` carries only the head here; the body comes from `source`, whose ownership the action
// shares.
HttpAction HttpAction::stream(HttpResponse head, std::shared_ptr<HttpStream> stream) {
  HttpAction action;
  action.response = std::move(head);
  action.source = std::move(stream);
  return action;
}

}  // namespace sonvira::shell::web
