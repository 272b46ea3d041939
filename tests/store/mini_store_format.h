#pragma once

// A small root record with the shape that matters to the store file's life (a schema version, a required
// text, a required float, a defaulted list), read and written with the codec's JSON reader and writer. The
// life tests run against it so that they show the life itself, independent of the real root record.

#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "codec/json_reader.h"
#include "codec/json_writer.h"
#include "store/storage_error.h"

namespace sonvira::store::testing {

struct MiniStore {
  std::uint32_t schemaVersion = 1;
  std::string note;
  double gain = 0.0;
  std::vector<std::string> items;

  bool operator==(const MiniStore&) const = default;
};

struct MiniFormat {
  using Store = MiniStore;

  static std::expected<MiniStore, std::string> read(std::string_view text) {
    codec::JsonReader r(text);
    MiniStore s;
    bool has_note = false;
    bool has_gain = false;
    std::string_view key;
    if (r.begin_object()) {
      for (bool first = true; r.object_next(first, key);) {
        if (key == "schemaVersion") {
          codec::JsonNumber n;
          if (!r.read_number(n)) break;
          if (n.kind != codec::JsonKind::Unsigned ||
              n.unsigned_value > std::numeric_limits<std::uint32_t>::max()) {
            r.fail("invalid value: expected u32");
            break;
          }
          s.schemaVersion = static_cast<std::uint32_t>(n.unsigned_value);
        } else if (key == "note") {
          if (!r.read_text(s.note)) break;
          has_note = true;
        } else if (key == "gain") {
          codec::JsonNumber n;
          if (!r.read_number(n)) break;
          s.gain = n.as_double();
          has_gain = true;
        } else if (key == "items") {
          if (!r.begin_array()) break;
          for (bool first_item = true; r.array_next(first_item);) {
            if (!r.read_text(s.items.emplace_back())) break;
          }
        } else if (!r.skip_value()) {
          break;
        }
      }
    }
    if (!r.failed() && !has_note) r.fail("missing field `note`");
    if (!r.failed() && !has_gain) r.fail("missing field `gain`");
    if (!r.failed()) r.finish();
    if (r.failed()) return std::unexpected(r.error_text());
    return s;
  }

  static std::expected<std::string, std::string> write(const MiniStore& s) {
    if (!std::isfinite(s.gain)) return std::unexpected(std::string("gain is not a finite number"));
    std::string out;
    codec::JsonWriter w(out, codec::JsonStyle::Indented);
    w.begin_object();
    w.key("schemaVersion");
    w.unsigned_integer(s.schemaVersion);
    w.key("note");
    w.text(s.note);
    w.key("gain");
    w.f64(s.gain);
    w.key("items");
    w.begin_array();
    for (const std::string& item : s.items) w.text(item);
    w.end_array();
    w.end_object();
    return out;
  }

  static std::expected<void, StorageError> validate(const MiniStore& s) {
    if (s.note == "invalid")
      return std::unexpected(StorageError::invalid_creative_brief("moods must contain 1-3 values"));
    return {};
  }

  // Marks the store once, however often it runs.
  static void upgrade(MiniStore& s) {
    if (s.items.empty() || s.items.back() != "upgraded") s.items.push_back("upgraded");
  }

  static MiniStore make_default() {
    MiniStore s;
    s.schemaVersion = 10;
    s.note = "default";
    return s;
  }
};

inline MiniStore mini(std::string note, std::uint32_t version = 10, std::vector<std::string> items = {}) {
  return MiniStore{version, std::move(note), 0.5, std::move(items)};
}

inline std::string mini_text(const MiniStore& s) {
  return *MiniFormat::write(s);
}

}  // namespace sonvira::store::testing
