/*
 * Checks decoding and encoding of records described by a json_table, which ties each key to a
 * member and to a rule for when the key is absent. Most inputs go down two roads: parse_json
 * followed by decode_value, and read_stored_text straight from the text. The roads agree on what
 * most texts mean, but text errors carry a line and column, and the two may meet a different error
 * first. write_compact and write_indented go the other way. Player, Track and Session are the
 * sample records the tests share.
 */
#include "codec/record.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "codec/enums.h"
#include "codec/stored_readers.h"

namespace sample {

namespace codec = sonvira::codec;

// A nested record with a record-level default: every field may be left out, in both forms.
struct Player {
  // These initial values differ from those of make_player, so a result of 7 and "seven" proves
  // that the record-level default was used.
  std::uint16_t slots = 0;
  std::string label;
  bool operator==(const Player&) const = default;
};
Player make_player() {
  return Player{7, "seven"};
}
// Being in the namespace of Player, this function can be found by argument-dependent lookup
// through the RecordTag argument. with_default makes make_player the source for any field left
// out: the list [3] decodes to slots 3 and label "seven".
constexpr auto json_table(codec::RecordTag<Player>) {
  return codec::record("Player", codec::field("slots", &Player::slots, codec::defaulted),
                       codec::field("label", &Player::label, codec::defaulted))
      .with_default(&make_player);
}

// A record with every kind of rule: six required or none fields, then four defaulted ones.
struct Track {
  std::string name;
  codec::IssueMarkerKind kind = codec::IssueMarkerKind::SampleClipping;
  std::uint32_t count = 0;
  // Optional with the none rule: null and an absent key both leave it empty, but the array form
  // must still hold a place for it.
  std::optional<double> gain;
  std::uint64_t index = 0;
  codec::JsonValue actual;
  // Not empty on purpose of the checks: an absent key gives "default-tag", while a written []
  // gives an empty list.
  std::vector<std::string> tags = {"default-tag"};
  codec::TextMap replacements;
  // Optional and defaulted at once, so null is accepted here, unlike for the other defaulted
  // fields.
  std::optional<Player> extra;
  float volume = 1.0f;
  bool operator==(const Track&) const = default;
};
// The order of the fields is part of the format. It sets the order in which keys are written, the
// place of each element in the array form, the index match_field returns and which missing key is
// named first. Fields given no rule are required. The usize mark shows in the error text, which
// then says "expected usize". Adding or moving a field here changes the expected strings, columns
// and counts in the tests below.
constexpr auto json_table(codec::RecordTag<Track>) {
  using R = Track;
  return codec::record("Track",                                                           //
                       codec::field("name", &R::name),                                    //
                       codec::field("kind", &R::kind),                                    //
                       codec::field("count", &R::count),                                  //
                       codec::field("gain", &R::gain, codec::none),                       //
                       codec::field("index", &R::index, codec::required, codec::usize),   //
                       codec::field("actual", &R::actual),                                //
                       codec::field("tags", &R::tags, codec::defaulted),                  //
                       codec::field("replacements", &R::replacements, codec::defaulted),  //
                       codec::field("extra", &R::extra, codec::defaulted),                //
                       codec::field("volume", &R::volume, codec::defaulted));
}

// A one-field record, for the singular count text.
struct Session {
  std::optional<std::string> active_path;
  bool operator==(const Session&) const = default;
};
// The JSON key is the string given here, not the member's name.
constexpr auto json_table(codec::RecordTag<Session>) {
  return codec::record("Session", codec::field("activePath", &Session::active_path, codec::none));
}

}  // namespace sample

namespace sonvira::codec {
namespace {

using sample::Player;
using sample::Session;
using sample::Track;

// Every value differs from the initial value in Track, so a field that was silently left at its
// default would show. Within "actual" the key "b" stands before "a", to make the sorting of
// free-form objects visible on output.
constexpr const char* kFullTrack =
    R"({"name":"kick","kind":"phaseRisk","count":3,"gain":-1.5,"index":2,"actual":{"b":1,"a":[2,3.5]},)"
    R"("tags":["x","y"],"replacements":{"n":"1"},"extra":{"slots":2,"label":"two"},"volume":0.8})";

// The same record as kFullTrack, built by hand; the two must be changed together.
Track full_track() {
  Track t;
  t.name = "kick";
  t.kind = IssueMarkerKind::PhaseRisk;
  t.count = 3;
  t.gain = -1.5;
  t.index = 2;
  JsonObject actual;
  actual["b"] = JsonValue(std::uint64_t{1});
  actual["a"] = JsonValue(JsonList{JsonValue(std::uint64_t{2}), JsonValue(3.5)});
  t.actual = JsonValue(std::move(actual));
  t.tags = {"x", "y"};
  t.replacements = {{"n", "1"}};
  t.extra = Player{2, "two"};
  t.volume = 0.8f;
  return t;
}

// Decodes text by both roads: as a value (parse, then decode) and as store text.
std::string value_road(std::string_view text) {
  auto parsed = parse_json(text);
  // The prefix tells a text that is not JSON from one that is JSON but does not fit the record.
  if (!parsed.ok) return "parse: " + parsed.error.text();
  auto decoded = decode_value<Track>(parsed.value);
  return decoded ? "ok" : decoded.error();
}

// Decodes while reading, without a JsonValue for the whole record, so its errors end in a
// position.
std::string text_road(std::string_view text) {
  auto read = read_stored_text<Track>(text);
  return read ? "ok" : read.error();
}

TEST(Record, FullRecordCrossesAllFourRoads) {
  auto parsed = parse_json(kFullTrack);
  ASSERT_TRUE(parsed.ok);
  auto decoded = decode_value<Track>(parsed.value);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(*decoded, full_track());
  auto read = read_stored_text<Track>(kFullTrack);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, full_track());

  // Two orders meet in this output: the record's own keys follow the table, while the keys inside
  // "actual" come out ascending, so "a" precedes "b" although the input had them reversed.
  const std::string compact = write_compact(full_track());
  EXPECT_EQ(
      compact,
      R"({"name":"kick","kind":"phaseRisk","count":3,"gain":-1.5,"index":2,"actual":{"a":[2,3.5],"b":1},)"
      R"("tags":["x","y"],"replacements":{"n":"1"},"extra":{"slots":2,"label":"two"},"volume":0.8})");
  const std::string indented = write_indented(full_track());
  EXPECT_EQ(indented,
            "{\n"
            "  \"name\": \"kick\",\n"
            "  \"kind\": \"phaseRisk\",\n"
            "  \"count\": 3,\n"
            "  \"gain\": -1.5,\n"
            "  \"index\": 2,\n"
            "  \"actual\": {\n"
            "    \"a\": [\n"
            "      2,\n"
            "      3.5\n"
            "    ],\n"
            "    \"b\": 1\n"
            "  },\n"
            "  \"tags\": [\n"
            "    \"x\",\n"
            "    \"y\"\n"
            "  ],\n"
            "  \"replacements\": {\n"
            "    \"n\": \"1\"\n"
            "  },\n"
            "  \"extra\": {\n"
            "    \"slots\": 2,\n"
            "    \"label\": \"two\"\n"
            "  },\n"
            "  \"volume\": 0.8\n"
            "}");
  // Both layouts must read back to an equal record, so white space carries no meaning.
  for (const auto& text : {compact, indented}) {
    auto again = read_stored_text<Track>(text);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, full_track());
  }
}

// Fields without a value are written as null, and empty lists and maps as [] and {}; no key is
// dropped. That matters for tags, where leaving out the key would bring back "default-tag" on the
// next read.
TEST(Record, NoValueIsWrittenAsNullAndEveryKeyIsWritten) {
  Track t = full_track();
  t.gain.reset();
  t.extra.reset();
  t.tags.clear();
  t.replacements.clear();
  t.actual = JsonValue();
  EXPECT_EQ(write_compact(t),
            R"({"name":"kick","kind":"phaseRisk","count":3,"gain":null,"index":2,"actual":null,"tags":[],)"
            R"("replacements":{},"extra":null,"volume":0.8})");
  EXPECT_EQ(write_indented(Session{}), "{\n  \"activePath\": null\n}");
  // At level 1 the member is indented by four spaces and the closing brace by two. The opening
  // brace gets none, as the caller has already placed it on its line.
  EXPECT_EQ(write_indented(Session{"/a"}, 1), "{\n    \"activePath\": \"/a\"\n  }");
}

TEST(Record, AbsentKeysTakeTheirRule) {
  // Holds just the required keys, leaving out gain and the four defaulted fields.
  const std::string minimal = R"({"name":"a","kind":"dcOffset","count":1,"index":0,"actual":null})";
  auto read = read_stored_text<Track>(minimal);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(read->gain);
  EXPECT_TRUE(read->actual.is_null());
  // The value comes from the member's initial value in Track, which has no record-level default.
  EXPECT_EQ(read->tags, (std::vector<std::string>{"default-tag"}));
  EXPECT_TRUE(read->replacements.empty());
  EXPECT_FALSE(read->extra);
  EXPECT_EQ(read->volume, 1.0f);
  EXPECT_EQ(value_road(minimal), "ok");

  // Record-level default: an empty object and an empty list give the defaults.
  for (const char* text : {"{}", "[]", "  [ ]"}) {
    auto player = read_stored_text<Player>(text);
    ASSERT_TRUE(player) << player.error();
    EXPECT_EQ(*player, (Player{7, "seven"}));
  }
}

// Each row gives the text and the error expected from each road. A missing key is known only when
// the object closes, so its column is that of the closing brace: 2 for "{}", 33 for the second
// row. A wrong type is reported at the end of the value: in {"name":null the null fills columns 9
// to 12, hence column 12.
TEST(Record, MissingAndNullAgainstAbsent) {
  struct Case {
    std::string text;
    std::string value_error;
    std::string text_error;
  };
  // Has neither braces nor a leading comma, so each row can put its own first member in front.
  const std::string rest = R"("kind":"dcOffset","count":1,"index":0,"actual":null)";
  const Case cases[] = {
      {"{}", "missing field `name`", "missing field `name` at line 1 column 2"},
      // Two required keys absent: the first in declaration order is named.
      {R"({"name":"a","index":0,"actual":1})", "missing field `kind`",
       "missing field `kind` at line 1 column 33"},
      {R"({"name":"a","kind":"dcOffset","count":1,"index":0})", "missing field `actual`",
       "missing field `actual` at line 1 column 50"},
      // Required text given null fails as a wrong type, not as missing.
      {R"({"name":null,)" + rest + "}", "invalid type: null, expected a string",
       "invalid type: null, expected a string at line 1 column 12"},
      // none: null and absent both give no value.
      {R"({"name":"a","gain":null,)" + rest + "}", "ok", "ok"},
      // defaulted: null is refused by the field's form...
      {R"({"name":"a","tags":null,)" + rest + "}", "invalid type: null, expected a sequence",
       "invalid type: null, expected a sequence at line 1 column 23"},
      {R"({"name":"a","volume":null,)" + rest + "}", "invalid type: null, expected f32",
       "invalid type: null, expected f32 at line 1 column 25"},
      {R"({"name":"a","replacements":null,)" + rest + "}", "invalid type: null, expected a map",
       "invalid type: null, expected a map at line 1 column 31"},
      // ...unless the member is optional ("none; defaulted").
      {R"({"name":"a","extra":null,)" + rest + "}", "ok", "ok"},
      // Any JSON value: null is a value.
      {R"({"name":"a",)" + rest + "}", "ok", "ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_road(c.text), c.value_error) << c.text;
    EXPECT_EQ(text_road(c.text), c.text_error) << c.text;
  }
}

TEST(Record, UnknownKeysAreSkippedWhateverTheyHold) {
  const std::string rest = R"("name":"a","kind":"dcOffset","count":1,"index":0,"actual":null)";
  // Far deeper than the nesting limit for values that are read, so skipping must not count or
  // recurse by level. This text goes down the text road alone, as the other would first have to
  // build the nested value.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(text_road("{\"theme\":" + deep + "," + rest + "}"), "ok");
  EXPECT_EQ(text_road(R"({"Name":5,"x":{"y":[1,{"z":null}]},)" + rest + "}"), "ok");
  EXPECT_EQ(value_road(R"({"x":{"y":[1,{"z":null}]},)" + rest + "}"), "ok");
  // Matching is exact: "Name" is an unknown key, so name is missing.
  EXPECT_EQ(value_road(R"({"Name":"a","kind":"dcOffset","count":1,"index":0,"actual":1})"),
            "missing field `name`");
  // A skipped value must still be well-formed JSON.
  EXPECT_EQ(text_road(R"({"x":[1,],)" + rest + "}"), "trailing comma at line 1 column 9");
}

// Store text is read expecting its keys in table order; keys in any other order, keys that only begin
// like the expected one, and escaped keys read the same.
TEST(Record, KeysReadInAnyOrderAndSpelling) {
  // Serves as the reference: the other spellings must decode to an equal record.
  const std::string in_order =
      R"({"name":"a","kind":"dcOffset","count":1,"index":0,"actual":null,"volume":0.5})";
  const std::string shuffled =
      R"({"volume":0.5,"actual":null,"index":0,"count":1,"kind":"dcOffset","name":"a"})";
  // "nam" and "kin" stop short of a real key and "namex" runs past one. Their integers would be
  // refused by name and kind, so a match on a prefix would fail the read.
  const std::string lookalikes = R"({"nam":1,"namex":2,"name":"a","kin":3,"kind":"dcOffset","count":1,)"
                                 R"("index":0,"actual":null,"volume":0.5})";
  const std::string escaped = R"({"name":"a","kind":"dcOffset","count":1,"index":0,"actual":null,)"
                              R"("volume":0.5})";
  const auto expected = read_stored_text<Track>(in_order);
  ASSERT_TRUE(expected) << expected.error();
  // 0.5 is exact in both float and double, so the comparison is sound, and it differs from the
  // default of 1.0.
  EXPECT_EQ(expected->volume, 0.5);
  for (const std::string& text : {shuffled, lookalikes, escaped}) {
    const auto read = read_stored_text<Track>(text);
    ASSERT_TRUE(read) << text << ": " << read.error();
    EXPECT_EQ(*read, *expected) << text;
  }
  // The repetition is found at the colon after the second key, before its value: the second "name"
  // fills columns 13 to 18, and the colon is column 19.
  EXPECT_EQ(text_road(R"({"name":"a","name":"b","kind":"dcOffset","count":1,"index":0,"actual":null})"),
            "duplicate field `name` at line 1 column 19");
}

TEST(Record, ValuesVisitKeysInAscendingOrderTextInItsOrder) {
  // "name" is wrong and "count" is wrong: the value road meets "count" first, the text road "name".
  const std::string text = R"({"name":1,"kind":"dcOffset","count":"x","index":0,"actual":null})";
  // Ascending order is actual, count, index, kind, name, so the bad count is reached before the
  // bad name.
  EXPECT_EQ(value_road(text), "invalid type: string \"x\", expected u32");
  EXPECT_EQ(text_road(text), "invalid type: integer `1`, expected a string at line 1 column 9");
}

TEST(Record, DuplicateKeysInTheText) {
  const std::string text = R"({"name":"a","name":"b","kind":"dcOffset","count":1,"index":0,"actual":null})";
  EXPECT_EQ(text_road(text), "duplicate field `name` at line 1 column 19");
  // The value road never sees the repetition: the value keeps the last one.
  auto decoded = decode_value<Track>(parse_json(text).value);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->name, "b");
  // A duplicate of an unknown key is no error.
  EXPECT_EQ(text_road(R"({"x":1,"x":2,"name":"a","kind":"dcOffset","count":1,"index":0,"actual":null})"),
            "ok");
}

// In the array form, elements belong to fields by their place in the table. Only defaulted fields
// may be left off, and only from the end: six elements suffice, whereas five lack "actual" and
// fail. A list that is too short is reported at its closing bracket, so three elements give column
// 18. With one element too many the roads word the error differently: the value road knows the
// full length of 11, while the text road stops at the eleventh element and calls it trailing
// characters.
TEST(Record, ArrayFormLengths) {
  struct Case {
    std::string text;
    std::string value_error;
    std::string text_error;
  };
  const Case cases[] = {
      {R"(["a","dcOffset",1,null,0,null,[],{},null,2])", "ok", "ok"},
      // Defaulted fields may be left out at the end.
      {R"(["a","dcOffset",1,null,0,null])", "ok", "ok"},
      {R"(["a","dcOffset",1,null,0,null,["t"]])", "ok", "ok"},
      // The none field `gain` must still be present.
      {R"(["a","dcOffset",1])", "invalid length 3, expected struct Track with 10 elements",
       "invalid length 3, expected struct Track with 10 elements at line 1 column 18"},
      {R"(["a","dcOffset",1,null,0])", "invalid length 5, expected struct Track with 10 elements",
       "invalid length 5, expected struct Track with 10 elements at line 1 column 25"},
      {"[]", "invalid length 0, expected struct Track with 10 elements",
       "invalid length 0, expected struct Track with 10 elements at line 1 column 2"},
      {R"(["a","dcOffset",1,null,0,null,[],{},null,2,3])",
       "invalid length 11, expected fewer elements in array", "trailing characters at line 1 column 44"},
      {R"(["a","dcOffset",1,null,0,null,[],{},null,2,])", "parse: trailing comma at line 1 column 44",
       "trailing comma at line 1 column 44"},
      {R"(["a","dcOffset",1,null,0,null,[],{},null,2 3])", "parse: expected `,` or `]` at line 1 column 44",
       "expected `,` or `]` at line 1 column 44"},
      // An element error comes before the length.
      {R"([1,"dcOffset",1,null,0,null,[],{},null,2,3])", "invalid type: integer `1`, expected a string",
       "invalid type: integer `1`, expected a string at line 1 column 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_road(c.text), c.value_error) << c.text;
    EXPECT_EQ(text_road(c.text), c.text_error) << c.text;
  }
  // The fields left off hold the same defaults as absent keys do in the object form.
  auto shortened = read_stored_text<Track>(R"(["a","dcOffset",1,null,0,null])");
  ASSERT_TRUE(shortened);
  EXPECT_EQ(shortened->tags, (std::vector<std::string>{"default-tag"}));
  EXPECT_EQ(shortened->volume, 1.0f);

  // The singular count text, and a record-level default that never needs it.
  EXPECT_EQ(decode_value<Session>(JsonValue(JsonList{})).error(),
            "invalid length 0, expected struct Session with 1 element");
  // One element fills slots, and label comes from make_player, not from the empty string in
  // Player.
  auto player = decode_value<Player>(JsonValue(JsonList{JsonValue(3)}));
  ASSERT_TRUE(player);
  EXPECT_EQ(*player, (Player{3, "seven"}));
  // A record-level default forgives missing elements, not surplus ones.
  EXPECT_EQ(decode_value<Player>(parse_json(R"([1,"x",true])").value).error(),
            "invalid length 3, expected fewer elements in array");
}

TEST(Record, OtherValuesAreNotRecords) {
  const std::pair<std::string, std::string> cases[] = {
      {"5", "invalid type: integer `5`, expected struct Track"},
      {"true", "invalid type: boolean `true`, expected struct Track"},
      {"\"x\"", "invalid type: string \"x\", expected struct Track"},
      {"null", "invalid type: null, expected struct Track"},
      {"1.5", "invalid type: floating point `1.5`, expected struct Track"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_EQ(value_road(text), error) << text;
    // Each text is a single value on one line, so the error's column, the last character of the
    // value, equals the length of the text.
    EXPECT_EQ(text_road(text), error + " at line 1 column " + std::to_string(text.size())) << text;
  }
  // Nothing has been read yet, which gives column 0.
  EXPECT_EQ(text_road(""), "EOF while parsing a value at line 1 column 0");
  // A nested required record given null.
  EXPECT_EQ(decode_value<std::vector<Player>>(parse_json("[{},null]").value).error(),
            "invalid type: null, expected struct Player");
}

// Covers both ends of each number type. An integer out of range is an "invalid value", while a
// number written with a point or exponent is an "invalid type" for an integer field even when
// whole, as with 2.0 and 1e2. 18446744073709551616 is one past the 64-bit range and is taken as
// floating point, so it too fails by type. For f32, 1e39 is too large and refused, but 1e-50 is
// accepted though it is too small for a float to hold.
TEST(Record, NumberWidthsAndKinds) {
  struct Case {
    std::string field;
    std::string value;
    std::string error;  // without the position
  };
  const Case cases[] = {
      {"count", "4294967295", "ok"},
      {"count", "4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"count", "-1", "invalid value: integer `-1`, expected u32"},
      {"count", "2.0", "invalid type: floating point `2.0`, expected u32"},
      {"count", "1e2", "invalid type: floating point `100.0`, expected u32"},
      {"count", "\"1\"", "invalid type: string \"1\", expected u32"},
      {"index", "18446744073709551615", "ok"},
      {"index", "18446744073709551616",
       "invalid type: floating point `1.8446744073709552e+19`, expected usize"},
      {"index", "-1", "invalid value: integer `-1`, expected usize"},
      {"index", "2.5", "invalid type: floating point `2.5`, expected usize"},
      {"gain", "3", "ok"},
      {"gain", "-3", "ok"},
      {"gain", "true", "invalid type: boolean `true`, expected f64"},
      {"volume", "2", "ok"},
      {"volume", "3.4028235e+38", "ok"},
      {"volume", "-3.4028235e+38", "ok"},
      {"volume", "1e39", "invalid value: floating point `1e+39`, expected f32"},
      {"volume", "-3.5e38", "invalid value: floating point `-3.5e+38`, expected f32"},
      {"volume", "1e-50", "ok"},
      {"volume", "\"loud\"", "invalid type: string \"loud\", expected f32"},
  };
  const std::string base = R"("name":"a","kind":"dcOffset","count":1,"index":0,"actual":null)";
  for (const auto& c : cases) {
    // The tested member comes last, so for count and index it replaces the value already in base.
    const std::string text = "{" + base + ",\"" + c.field + "\":" + c.value + "}";
    // The value road keeps the last of the repeated key; the text road would call it a duplicate, so it gets
    // the field alone in front of the others that are not it.
    EXPECT_EQ(value_road(text), c.error) << text;
    // For count this builds
    // {"count":4294967295,"name":"a","kind":"dcOffset","index":0,"actual":null}. For gain and
    // volume, which base lacks, all five members follow.
    std::string text_only = "{\"" + c.field + "\":" + c.value;
    for (const char* key : {"name", "kind", "count", "index", "actual"}) {
      if (c.field == key) continue;
      auto at = base.find(std::string("\"") + key + "\"");
      // Cuts a member out of base up to the next comma, which works because no value in base
      // contains one. "actual" is last, finds no comma and is taken to the end.
      auto end = base.find(',', at);
      text_only += "," + base.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    text_only += "}";
    auto got = text_road(text_only);
    // Drops the position, which the rows do not list. "ok" has no such ending: find returns npos
    // and substr keeps the whole text.
    EXPECT_EQ(got.substr(0, got.find(" at line")), c.error) << text_only;
  }
  auto t = decode_value<Track>(parse_json("{" + base + R"(,"gain":3,"volume":3.4028235e+38})").value);
  ASSERT_TRUE(t);
  // As a double, 3.4028235e+38 lies slightly above the largest float, yet it rounds to it, so it
  // must be accepted and not counted as overflow.
  EXPECT_EQ(t->volume, std::numeric_limits<float>::max());
  const std::string written = write_compact(*t);
  // The integer 3 was read into a double, and is therefore written as 3.0.
  EXPECT_NE(written.find(R"("gain":3.0)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("volume":3.4028235e+38)"), std::string::npos) << written;
}

// Repeated keys inside a text map are no error, unlike repeated field keys: "b" appears twice and
// keeps the last value, "3". The map is written in ascending order.
TEST(Record, AnyValueAndTextMapKeepTheirForms) {
  auto read = read_stored_text<Track>(
      R"({"name":"a","kind":"dcOffset","count":1,"index":0,"actual":{"b":1,"a":[2,3.5,3.0,-0]},)"
      R"("replacements":{"b":"2","a":"1","b":"3"}})");
  ASSERT_TRUE(read) << read.error();
  // An integer cannot hold a negative zero, so -0 is kept as a float and written as -0.0, while 2
  // stays an integer and 3.0 keeps its fraction.
  EXPECT_EQ(write_compact(read->actual), R"({"a":[2,3.5,3.0,-0.0],"b":1})");
  EXPECT_EQ(read->replacements, (TextMap{{"a", "1"}, {"b", "3"}}));
  EXPECT_EQ(write_compact(read->replacements), R"({"a":"1","b":"3"})");

  const std::string base = R"("name":"a","kind":"dcOffset","count":1,"index":0,"actual":null)";
  EXPECT_EQ(value_road("{" + base + R"(,"replacements":{"a":3}})"),
            "invalid type: integer `3`, expected a string");
  // The position is that of the wrong value inside the map, not of the map itself: column 85 is
  // the digit 3.
  EXPECT_EQ(text_road("{" + base + R"(,"replacements":{"a":3}})"),
            "invalid type: integer `3`, expected a string at line 1 column 85");
}

// Wire strings are matched with exact case, so "DcOffset" is unknown and the error lists the
// accepted ones. An object with the wire string as its one key and null as its value is accepted
// as well. For a plain integer the roads differ: the value road names the type it found, the text
// road reports just "expected value".
TEST(Record, EnumerationFieldsUseTheirWireStrings) {
  const std::string rest = R"("name":"a","count":1,"index":0,"actual":null)";
  const std::string list =
      "one of `sampleClipping`, `phaseRisk`, `dcOffset`, `channelImbalance`, `leadingSilence`, "
      "`trailingSilence`, `abruptStart`, `abruptEnd`";
  EXPECT_EQ(value_road(R"({"kind":"DcOffset",)" + rest + "}"),
            "unknown variant `DcOffset`, expected " + list);
  EXPECT_EQ(text_road(R"({"kind":"DcOffset",)" + rest + "}"),
            "unknown variant `DcOffset`, expected " + list + " at line 1 column 18");
  EXPECT_EQ(text_road(R"({"kind":{"dcOffset":null},)" + rest + "}"), "ok");
  EXPECT_EQ(value_road(R"({"kind":{"dcOffset":null},)" + rest + "}"), "ok");
  EXPECT_EQ(text_road(R"({"kind":3,)" + rest + "}"), "expected value at line 1 column 9");
  EXPECT_EQ(value_road(R"({"kind":3,)" + rest + "}"), "invalid type: integer `3`, expected string or map");
}

// match_field gives the field's position in the table, or -1 for no match. Case counts, and the
// empty key matches nothing.
TEST(Record, KeyMatcherAndCounts) {
  EXPECT_EQ(match_field<Track>("name"), 0);
  EXPECT_EQ(match_field<Track>("volume"), 9);
  EXPECT_EQ(match_field<Track>("Volume"), -1);
  EXPECT_EQ(match_field<Track>(""), -1);
  EXPECT_EQ(field_count<Track>(), 10u);
}

TEST(Record, ListsOfRecordsAndTheNestingLimit) {
  auto list = read_stored_text<std::vector<Player>>(R"([{}, [1], {"label":"x","slots":65535}])");
  ASSERT_TRUE(list) << list.error();
  // Each element takes its own form and its own defaults: {} gives all of make_player, [1] gives
  // slots 1 with the default label, and the last sets both keys out of table order. 65535 is the
  // largest value slots can hold.
  EXPECT_EQ(*list, (std::vector<Player>{{7, "seven"}, {1, "seven"}, {65535, "x"}}));
  EXPECT_EQ(write_compact(*list), R"([{"slots":7,"label":"seven"},{"slots":1,"label":"seven"},)"
                                  R"({"slots":65535,"label":"x"}])");
  EXPECT_EQ(write_indented(std::vector<Player>{}), "[]");
  EXPECT_EQ(write_indented(std::vector<Player>{{1, "a"}}),
            "[\n  {\n    \"slots\": 1,\n    \"label\": \"a\"\n  }\n]");

  // Records count as levels: 126 lists around one record object reach 127 levels.
  std::string text = std::string(126, '[') + "{}" + std::string(126, ']');
  // The lists are opened by hand, so that read_stored starts at a chosen depth on a reader already
  // in use. The closing brackets are never read.
  JsonReader reader(text);
  for (int i = 0; i < 126; ++i) ASSERT_TRUE(reader.begin_array());
  auto deep = read_stored<Player>(reader);
  EXPECT_TRUE(deep) << deep.error();
  std::string deeper = std::string(127, '[') + "{}" + std::string(127, ']');
  JsonReader reader2(deeper);
  for (int i = 0; i < 127; ++i) ASSERT_TRUE(reader2.begin_array());
  // The 127 open lists use up the limit, so the record's own brace, at column 128, is refused.
  EXPECT_EQ(read_stored<Player>(reader2).error(), "recursion limit exceeded at line 1 column 128");
}

}  // namespace
}  // namespace sonvira::codec
