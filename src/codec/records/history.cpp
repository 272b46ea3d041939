#include "codec/records/history.h"

namespace sonvira::codec {

std::string default_app_version() {
  return "unknown";
}

std::string default_scoring_version() {
  return "legacy-1";
}

}  // namespace sonvira::codec
