#pragma once
// One command call inside its handler: the arguments, the state it may use and the one reply.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "codec/utf8_text.h"
#include "commands/app_context.h"
#include "commands/args.h"
#include "commands/invoke.h"

namespace sonvira::commands {

class Call {
 public:
  Call(std::string_view name, const Payload& payload, AppContext& context, AppHandle& app, ReplyFn reply)
      : name_(name), args_(name, payload), context_(context), app_(app), reply_(std::move(reply)) {}

  std::string_view name() const { return name_; }
  const Args& args() const { return args_; }
  AppContext& context() { return context_; }
  AppHandle& app() { return app_; }
  bool answered() const { return answered_; }

  // Resolves the call with a compact JSON text. Only the first answer counts. A text taken from the system
  // (a file name on Linux is any bytes) may not be UTF-8; the page must always receive valid JSON, so each
  // ill-formed sequence is replaced by U+FFFD (outside strings a reply is ASCII).
  void resolve(std::string json) {
    codec::replace_invalid_utf8(json);
    answer({true, std::move(json)});
  }
  // Rejects the call with a message, unchanged but for the same replacement (a message may hold a path).
  void reject(std::string message) {
    codec::replace_invalid_utf8(message);
    answer({false, std::move(message)});
  }

 private:
  void answer(CommandReply reply) {
    if (answered_) return;
    answered_ = true;
    reply_(std::move(reply));
  }

  std::string_view name_;
  Args args_;
  AppContext& context_;
  AppHandle& app_;
  ReplyFn reply_;
  bool answered_ = false;
};

}  // namespace sonvira::commands
