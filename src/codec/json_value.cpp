#include "codec/json_value.h"

#include "codec/json_writer.h"

namespace sonvira::codec {

double JsonValue::number_as_double() const {
  switch (kind()) {
    case JsonKind::Unsigned:
      return static_cast<double>(as_unsigned());
    case JsonKind::Signed:
      return static_cast<double>(as_signed());
    case JsonKind::Float:
      return as_float();
    default:
      return 0.0;
  }
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const auto& object = as_object();
  auto it = object.find(key);
  return it == object.end() ? nullptr : &it->second;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  return a.data_ == b.data_;
}

std::string describe_unexpected_text(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "string \"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto u = static_cast<unsigned char>(c);
    // The C1 control characters U+0080 to U+009F (UTF-8 C2 80 to C2 9F) are shown as escapes too.
    if (u == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      auto code = static_cast<unsigned char>(text[i + 1]);
      out += "\\u{";
      out += kHex[code >> 4];
      out += kHex[code & 15];
      out += '}';
      ++i;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (u < 0x20 || u == 0x7f) {
          out += "\\u{";
          if (u >= 16) out += kHex[u >> 4];
          out += kHex[u & 15];
          out += '}';
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string describe_unexpected_float(double number) {
  return "floating point `" + f64_text(number) + "`";
}

std::string describe_unexpected(const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Null:
      return "null";
    case JsonKind::Flag:
      return value.as_flag() ? "boolean `true`" : "boolean `false`";
    case JsonKind::Unsigned:
      return "integer `" + std::to_string(value.as_unsigned()) + "`";
    case JsonKind::Signed:
      return "integer `" + std::to_string(value.as_signed()) + "`";
    case JsonKind::Float:
      return describe_unexpected_float(value.as_float());
    case JsonKind::Text:
      return describe_unexpected_text(value.as_text());
    case JsonKind::List:
      return "sequence";
    case JsonKind::Object:
      return "map";
  }
  return "null";
}

}  // namespace sonvira::codec
