#pragma once
// The requests of the HTTP server on their way through the library: the head read and checked, the router
// asked, the body read and watched, the answer queued now or when its handler gives it, and the streams
// (see http_server.h). Internal to the server.

#include <microhttpd.h>

#include <memory>
#include <mutex>
#include <set>

#include "shell/web/http_admission.h"
#include "shell/web/http_server.h"

namespace sonvira::shell::web {

struct Exchange;
struct Pending;
struct StreamRecord;

class Exchanges {
 public:
  Exchanges(const HttpLimits& limits, const HttpRouter& router, Admission& admission)
      : limits_(limits), router_(router), admission_(admission) {}

  // The library's callbacks (`cls` is the exchanges): the request line has come
  // (MHD_OPTION_URI_LOG_CALLBACK), a request's head, body pieces and next steps (the access handler), and its
  // end (MHD_OPTION_NOTIFY_COMPLETED).
  static void* on_request_line(void* cls, const char* uri, MHD_Connection* connection);
  static MHD_Result on_request(void* cls, MHD_Connection* connection, const char* url, const char* method,
                               const char* version, const char* upload_data, std::size_t* upload_size,
                               void** context);
  static void on_completed(void* cls, MHD_Connection* connection, void** context,
                           MHD_RequestTerminationCode code);

  // Every body that stopped, or comes far slower than any page sends, is answered 408 and ended; the
  // library then finds its connection closed.
  void watch_bodies(Clock::time_point now);
  // From now on no connection waits suspended: answers still to come are dropped and streams end.
  void close();

 private:
  MHD_Result on_head(MHD_Connection* connection, const char* method, const char* version, Exchange& ex);
  bool stop_reading(Exchange& ex);
  MHD_Result hand_over(MHD_Connection* connection, Exchange& ex);
  MHD_Result deliver(MHD_Connection* connection, Exchange& ex);
  MHD_Result deliver_locked(MHD_Connection* connection, Exchange& ex);
  MHD_Result start_stream(MHD_Connection* connection, Exchange& ex, HttpAction action);
  static ssize_t read_stream(void* cls, std::uint64_t position, char* buf, std::size_t max);
  static void free_stream(void* cls);

  const HttpLimits& limits_;
  const HttpRouter& router_;
  Admission& admission_;
  std::mutex mutex_;
  bool closing_ = false;
  std::set<Exchange*> reading_;  // bodies being read, for the watch
  std::set<std::shared_ptr<Pending>> pendings_;
  std::set<std::shared_ptr<StreamRecord>> streams_;
};

}  // namespace sonvira::shell::web
