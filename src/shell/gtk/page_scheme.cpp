#include "shell/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include <string>
#include <utility>

#include "lib/ui_assets.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/page_origin.h"

namespace sonvira::shell::gtk {
namespace {

constexpr const char* kScheme = "sonvira";

// Sends a page answer with its whole header set. The content type is given twice on purpose: WebKit takes
// the stream's type from the response, and the header map set below replaces every header, the type
// included, so without it among the headers the page would see none (and, with no sniffing, refuse style
// sheets and fonts).
void respond(WebKitURISchemeRequest* request, lib::UiResponse answer) {
  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  GPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), std::string(answer.content_type()).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const lib::HeaderField& field : answer.headers) {
    soup_message_headers_append(headers, std::string(field.name).c_str(), field.value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& config = *static_cast<const lib::AppConfig*>(data);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const char* site = headers != nullptr ? soup_message_headers_get_one(headers, "Sec-Fetch-Site") : nullptr;
  if (!scheme_request_from_own_page(webkit_uri_scheme_request_get_uri(request), origin, site)) {
    fail_request(request, "request outside the application origin");
    return;
  }
  respond(request, lib::serve_ui_request(config.files, webkit_uri_scheme_request_get_path(request),
                                         config.content_security_policy));
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const lib::AppConfig& config) {
  webkit_web_context_register_uri_scheme(context, kScheme, &on_request, const_cast<lib::AppConfig*>(&config),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace sonvira::shell::gtk
