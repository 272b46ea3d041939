#pragma once

// Records on the wire: ONE key table per record drives all four roads.
//
//   decode from a JSON value   decode_value<R>(value)          command arguments
//   read from the store text   read_stored<R>(reader)           the store file
//   write compact              write_compact(record)            command results
//   write indented             write_indented(record, level)    the store file
//
// Defining a record's table. Next to the struct, in the struct's own namespace (found by argument-dependent
// lookup), write a constexpr function json_table taking RecordTag<R> and returning codec::record(...):
//
//   struct ReferencePlayerSettings {
//     float track_a_volume = 1.0f;
//     float reference_b_volume = 1.0f;
//     bool loudness_match_enabled = false;
//   };
//   constexpr auto json_table(codec::RecordTag<ReferencePlayerSettings>) {
//     using R = ReferencePlayerSettings;
//     return codec::record("ReferencePlayerSettings",
//                          codec::field("trackAVolume", &R::track_a_volume, codec::defaulted),
//                          codec::field("referenceBVolume", &R::reference_b_volume, codec::defaulted),
//                          codec::field("loudnessMatchEnabled", &R::loudness_match_enabled,
//                          codec::defaulted));
//   }
//
//   struct EnergyProfile {
//     std::vector<EnergyProfileSegment> segments;
//     double dynamic_range_db = 0.0;
//     std::uint64_t peak_segment_index = 0;
//   };
//   constexpr auto json_table(codec::RecordTag<EnergyProfile>) {
//     using R = EnergyProfile;
//     return codec::record("EnergyProfile",
//                          codec::field("segments", &R::segments),          // required is the default
//                          codec::field("dynamicRangeDb", &R::dynamic_range_db),
//                          codec::field("peakSegmentIndex", &R::peak_segment_index, codec::required,
//                                       codec::usize));                        // a form other than the
//                                       type's
//   }
//
// The record's name is the one its error texts read ("struct EnergyProfile", "struct EnergyProfile with 3
// elements"); the fields stand in declaration order, which is the output order and the array-form order.
// The JSON form of a field follows from the member's type (codec/field_forms.h: text, flag, f64, f32, u16,
// u32, u64, lists, maps of text to text, JsonValue, std::optional, nested records, enumerations); pass a
// form as the fourth argument for another one (codec::usize, or a form of one's own). A nested record's
// table must be declared before the tables that use it.
//
// The third argument is the rule of the column "When absent or null on decoding":
//   codec::required   absent fails with "missing field `{key}`"; null fails as a wrong type.
//   codec::none       the member is a std::optional: absent or null give no value. In the array form the
//                     element must still be there (null for no value).
//   codec::defaulted  absent takes the value that the member has in a default-built record (its member
//                     initialiser, or the record-level default below); null must have the field's form,
//                     unless the member is a std::optional (then null is no value: "none; defaulted").
//                     The array form may end before a defaulted field: it and every later defaulted field
//                     take their defaults ("invalid length {i}, expected struct {Name} with {N} elements"
//                     names the first missing field that has no default).
// A record-level default: codec::record(...).with_default(&make_fn) builds default records with make_fn
// instead of R{}; every required field of such a record counts as defaulted.
//
// The rules of both roads, which the machinery applies alike to every record:
//   - an object: keys outside the table are ignored (the store text skips their value, which must still be
//     well-formed); keys are matched exactly; afterwards the unseen fields are settled in declaration order
//     (first missing required key reported). Values visit keys in ascending order, the text in its order;
//     a key twice in one object of the text fails with "duplicate field `{key}`".
//   - an array: the fields in declaration order; too long fails with "invalid length {len}, expected fewer
//     elements in array" (value) or "trailing characters" (text).
//   - anything else: "invalid type: {unexpected}, expected struct {Name}".
//   - writing: every key in declaration order, no value as null.
//
// match_field<R>(key) gives a key's place in the table (or -1), the key matcher both roads share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "codec/decode_error.h"
#include "codec/enum_codec.h"
#include "codec/field_forms.h"
#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"

namespace sonvira::codec {

template <class R>
struct RecordTag {};

template <class R>
concept Record = std::is_class_v<R> && requires {
  json_table(RecordTag<R>{});
};

enum class Presence : std::uint8_t { Required, None, Defaulted };
inline constexpr Presence required = Presence::Required;
inline constexpr Presence none = Presence::None;
inline constexpr Presence defaulted = Presence::Defaulted;

inline constexpr UsizeForm usize{};

namespace detail {
template <class M>
inline constexpr bool is_optional = false;
template <class X>
inline constexpr bool is_optional<std::optional<X>> = true;

// Called only while a table is built at compile time; being not constexpr, reaching it stops the build.
void table_error_none_needs_std_optional();
void table_error_key_declared_twice();
void table_error_too_many_fields();
void table_error_key_needs_escape();
}  // namespace detail

template <class R, class M, class F>
struct Field {
  using Record = R;
  using Member = M;
  using Form = F;
  std::string_view key;
  M R::*member;
  Presence presence;
};

template <class R, class M>
constexpr auto field(std::string_view key, M R::*member, Presence presence = required) {
  if (presence == none && !detail::is_optional<M>) detail::table_error_none_needs_std_optional();
  return Field<R, M, FormOf<M>>{key, member, presence};
}

// With a form of its own; for a std::optional member the form is that of the held value.
template <class R, class M, class F>
constexpr auto field(std::string_view key, M R::*member, Presence presence, F) {
  using Form = std::conditional_t<std::is_same_v<typename F::Value, M>, F, OptionalForm<F>>;
  static_assert(std::is_same_v<typename Form::Value, M>, "the form does not hold the member's type");
  if (presence == none && !detail::is_optional<M>) detail::table_error_none_needs_std_optional();
  return Field<R, M, Form>{key, member, presence};
}

template <class R, class... Fields>
struct Table {
  std::string_view name;
  std::tuple<Fields...> fields;
  R (*make_default)() = nullptr;

  constexpr Table with_default(R (*make)()) const {
    Table copy = *this;
    copy.make_default = make;
    return copy;
  }
};

template <class First, class... Rest>
constexpr auto record(std::string_view name, First first, Rest... rest) {
  using R = typename First::Record;
  static_assert((std::is_same_v<typename Rest::Record, R> && ...), "every field must belong to one record");
  constexpr std::size_t n = 1 + sizeof...(Rest);
  if (n > 64) detail::table_error_too_many_fields();
  std::array<std::string_view, n> keys = {first.key, rest.key...};
  // Keys are written as they stand, without escaping.
  for (const std::string_view key : keys) {
    for (const char c : key) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
        detail::table_error_key_needs_escape();
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (keys[i] == keys[j]) detail::table_error_key_declared_twice();
    }
  }
  return Table<R, First, Rest...>{name, std::tuple<First, Rest...>{first, rest...}, nullptr};
}

template <Record R>
inline constexpr auto table_of = json_table(RecordTag<R>{});

template <Record R>
struct RecordForm {
  using Value = R;
  static constexpr const auto& table = table_of<R>;
  using Fields = std::remove_cvref_t<decltype(table.fields)>;
  static constexpr std::size_t kCount = std::tuple_size_v<Fields>;
  static constexpr bool kRecordDefault = table.make_default != nullptr;

  template <std::size_t I>
  using FieldAt = std::tuple_element_t<I, Fields>;

  static constexpr std::array<std::string_view, kCount> keys =
      []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, kCount>{std::get<I>(table.fields).key...};
  }
  (std::make_index_sequence<kCount>{});

  static constexpr std::array<Presence, kCount> presences = []<std::size_t... I>(std::index_sequence<I...>) {
    std::array<Presence, kCount> out{std::get<I>(table.fields).presence...};
    if (kRecordDefault) {
      for (auto& p : out) {
        if (p == Presence::Required) p = Presence::Defaulted;
      }
    }
    return out;
  }
  (std::make_index_sequence<kCount>{});

  // The field of a key, or -1. The search starts at `expected`: the store writes keys in table order, so
  // the next key is almost always the field after the last one.
  static int match(std::string_view key, std::size_t expected = kCount) {
    if (expected < kCount && keys[expected] == key) return static_cast<int>(expected);
    for (std::size_t i = 0; i < kCount; ++i) {
      if (keys[i] == key) return static_cast<int>(i);
    }
    return -1;
  }

  static R make_default() {
    if constexpr (kRecordDefault) {
      return table.make_default();
    } else {
      return R{};
    }
  }

  static std::string name_text() { return struct_text(table.name); }
  static std::string count_text() { return struct_count_text(table.name, kCount); }

  // Per-field operations, reached by a field's index through the tables below.
  template <std::size_t I>
  static bool decode_at(const JsonValue& value, R& out, std::string& error) {
    return FieldAt<I>::Form::decode(value, out.*(std::get<I>(table.fields).member), error);
  }
  template <std::size_t I>
  static bool read_at(JsonReader& reader, R& out) {
    return FieldAt<I>::Form::read(reader, out.*(std::get<I>(table.fields).member));
  }
  template <std::size_t I>
  static void clear_at(R& out) {
    if constexpr (detail::is_optional<typename FieldAt<I>::Member>) {
      (out.*(std::get<I>(table.fields).member)).reset();
    }
  }

  using DecodeFn = bool (*)(const JsonValue&, R&, std::string&);
  using ReadFn = bool (*)(JsonReader&, R&);
  using ClearFn = void (*)(R&);
  static constexpr std::array<DecodeFn, kCount> decoders = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<DecodeFn, kCount>{&decode_at<I>...};
  }
  (std::make_index_sequence<kCount>{});
  static constexpr std::array<ReadFn, kCount> readers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ReadFn, kCount>{&read_at<I>...};
  }
  (std::make_index_sequence<kCount>{});
  static constexpr std::array<ClearFn, kCount> clearers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ClearFn, kCount>{&clear_at<I>...};
  }
  (std::make_index_sequence<kCount>{});

  // The fields not seen in an object: the first required one fails, none fields get no value, defaulted
  // ones keep the default. Gives the error text, or an empty text.
  static std::string settle_unseen(std::uint64_t seen, R& out) {
    for (std::size_t i = 0; i < kCount; ++i) {
      if ((seen >> i) & 1u) continue;
      switch (presences[i]) {
        case Presence::Required:
          return missing_field(keys[i]);
        case Presence::None:
          clearers[i](out);
          break;
        case Presence::Defaulted:
          break;
      }
    }
    return {};
  }

  // The first field from `from` on that an array form ending there leaves without a default, or kCount.
  static std::size_t first_undefaulted(std::size_t from) {
    for (std::size_t i = from; i < kCount; ++i) {
      if (presences[i] != Presence::Defaulted) return i;
    }
    return kCount;
  }

  static bool decode_object(const JsonObject& object, R& out, std::string& error) {
    out = make_default();
    std::uint64_t seen = 0;
    for (const auto& [key, value] : object) {
      int i = match(key);
      if (i < 0) continue;
      seen |= std::uint64_t{1} << i;
      if (!decoders[static_cast<std::size_t>(i)](value, out, error)) return false;
    }
    error = settle_unseen(seen, out);
    return error.empty();
  }

  static bool decode_array(const JsonList& list, R& out, std::string& error) {
    out = make_default();
    const std::size_t present = list.size() < kCount ? list.size() : kCount;
    for (std::size_t i = 0; i < present; ++i) {
      if (!decoders[i](list[i], out, error)) return false;
    }
    if (present < kCount) {
      std::size_t missing = first_undefaulted(present);
      if (missing < kCount) {
        error = invalid_length(missing, count_text());
        return false;
      }
    }
    if (list.size() > kCount) {
      error = invalid_length(list.size(), kFewerElements);
      return false;
    }
    return true;
  }

  static bool decode(const JsonValue& value, R& out, std::string& error) {
    if (value.is_object()) return decode_object(value.as_object(), out, error);
    if (value.is_list()) return decode_array(value.as_list(), out, error);
    error = invalid_type(describe_unexpected(value), name_text());
    return false;
  }

  static bool read_object(JsonReader& reader, R& out) {
    if (!reader.begin_object()) return false;
    out = make_default();
    std::uint64_t seen = 0;
    std::string_view key;
    std::size_t expected = 0;
    bool is_expected = false;
    for (bool first = true; reader.object_next(
             first, key, expected < kCount ? keys[expected] : std::string_view(), is_expected);) {
      int i = is_expected ? static_cast<int>(expected) : match(key, expected + 1);
      if (i >= 0) expected = static_cast<std::size_t>(i) + 1;
      if (i < 0) {
        if (!reader.skip_value()) return false;
        continue;
      }
      auto bit = std::uint64_t{1} << i;
      if (seen & bit) return reader.fail(duplicate_field(keys[static_cast<std::size_t>(i)]));
      seen |= bit;
      if (!readers[static_cast<std::size_t>(i)](reader, out)) return false;
    }
    if (reader.failed()) return false;
    std::string error = settle_unseen(seen, out);
    if (!error.empty()) return reader.fail(error);
    return true;
  }

  static bool read_array(JsonReader& reader, R& out) {
    if (!reader.begin_array()) return false;
    out = make_default();
    bool first = true;
    for (std::size_t i = 0; i < kCount; ++i) {
      if (!reader.array_next(first)) {
        if (reader.failed()) return false;
        std::size_t missing = first_undefaulted(i);
        if (missing < kCount) return reader.fail(invalid_length(missing, count_text()));
        return true;
      }
      if (!readers[i](reader, out)) return false;
    }
    return reader.end_fixed_array();
  }

  static bool read(JsonReader& reader, R& out) {
    int c = reader.peek();
    if (c == '{') return read_object(reader, out);
    if (c == '[') return read_array(reader, out);
    return reader.fail_invalid_type(name_text());
  }

  static void write(JsonWriter& writer, const R& value) {
    writer.begin_object();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((writer.plain_key(std::get<I>(table.fields).key),
        FieldAt<I>::Form::write(writer, value.*(std::get<I>(table.fields).member))),
       ...);
    }
    (std::make_index_sequence<kCount>{});
    writer.end_object();
  }
};

template <Record R>
struct DefaultFormFor<R> {
  using type = RecordForm<R>;
};

// ---- The operations, for any type that has a form (records, lists of them, enumerations, plain values).

template <class T>
concept HasForm = requires {
  typename FormOf<T>;
};

template <Record R>
int match_field(std::string_view key) {
  return RecordForm<R>::match(key);
}

template <Record R>
constexpr std::size_t field_count() {
  return RecordForm<R>::kCount;
}

template <HasForm T>
std::expected<T, std::string> decode_value(const JsonValue& value) {
  T out{};
  std::string error;
  if (!FormOf<T>::decode(value, out, error)) return std::unexpected(std::move(error));
  return out;
}

// A record from an object or from a list only (the two forms of a record argument).
template <Record R>
std::expected<R, std::string> decode_object(const JsonObject& object) {
  R out{};
  std::string error;
  if (!RecordForm<R>::decode_object(object, out, error)) return std::unexpected(std::move(error));
  return out;
}

template <Record R>
std::expected<R, std::string> decode_array(const JsonList& list) {
  R out{};
  std::string error;
  if (!RecordForm<R>::decode_array(list, out, error)) return std::unexpected(std::move(error));
  return out;
}

// Reads one value at the reader's position; the error text carries the position suffix.
template <HasForm T>
std::expected<T, std::string> read_stored(JsonReader& reader) {
  T out{};
  if (!FormOf<T>::read(reader, out)) return std::unexpected(reader.error_text());
  return out;
}

// A whole text holding one value and nothing after it but white space.
template <HasForm T>
std::expected<T, std::string> read_stored_text(std::string_view text) {
  JsonReader reader(text);
  T out{};
  if (!FormOf<T>::read(reader, out) || !reader.finish()) return std::unexpected(reader.error_text());
  return out;
}

template <HasForm T>
void write_value(JsonWriter& writer, const T& value) {
  FormOf<T>::write(writer, value);
}

template <HasForm T>
std::string write_compact(const T& value) {
  std::string out;
  JsonWriter writer(out, JsonStyle::Compact);
  FormOf<T>::write(writer, value);
  return out;
}

template <HasForm T>
std::string write_indented(const T& value, int level = 0) {
  std::string out;
  JsonWriter writer(out, JsonStyle::Indented, level);
  FormOf<T>::write(writer, value);
  return out;
}

}  // namespace sonvira::codec
