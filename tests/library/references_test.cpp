#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_fixtures.h"
#include "library/references.h"
#include "library/track_projects.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;

codec::NewReferenceEntry new_entry(const std::string& path, const std::string& title = "Night Drive") {
  codec::NewReferenceEntry entry;
  entry.path = "  " + path + " ";
  entry.fileName = " night.wav ";
  entry.title = title;
  entry.artist = "";
  entry.comment = "";
  entry.file = testing::file_info("/somewhere/else.wav");
  entry.file.fileName = "else.wav";
  entry.analysis = testing::valid_analysis();
  return entry;
}

std::vector<std::string> ids_of(const ReferenceList& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry.id);
  return out;
}

TEST(References, AddTrimsStoresTheFileUnderTheEntryPathAndPutsItInFront) {
  StorageFixture fx(7000);
  const std::string a = fx.make_file("a.wav");
  const std::string b = fx.make_file("b.wav");
  auto list = add_reference_entry(fx.context(), new_entry(a));
  ASSERT_TRUE(list) << list.error();
  const codec::ReferenceEntry& stored = (*list)[0];
  EXPECT_EQ(stored.id, "reference-7000-0");
  EXPECT_EQ(stored.path, a);
  EXPECT_EQ(stored.fileName, "night.wav");
  EXPECT_EQ(stored.file.path, a);
  EXPECT_EQ(stored.file.fileName, "night.wav");
  EXPECT_EQ(stored.file.codec, "PCM");
  EXPECT_EQ(stored.artist, "");
  EXPECT_EQ(stored.addedAtMs, 7000u);
  EXPECT_EQ(stored.updatedAtMs, 7000u);
  EXPECT_TRUE(stored.analysis);

  list = add_reference_entry(fx.context(), new_entry(b));
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(ids_of(*list), (std::vector<std::string>{"reference-7000-1", "reference-7000-0"}));
  EXPECT_EQ(*load_references(fx.context()), *list);
}

TEST(References, TagsAreTrimmedDeduplicatedByLowerCaseAndCountedBeforeDropping) {
  StorageFixture fx;
  const std::string a = fx.make_file("a.wav");
  auto entry = new_entry(a);
  entry.tags = {"  Lo-Fi ", " ", "lo-fi", "Chill"};
  auto list = add_reference_entry(fx.context(), entry);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].tags, (std::vector<std::string>{"Lo-Fi", "Chill"}));

  entry.tags.assign(21, "");
  EXPECT_EQ(update_reference_entry(fx.context(), (*list)[0].id, "T", "", entry.tags, "").error(),
            "A reference entry cannot contain more than 20 tags.");
  std::vector<std::string> twenty;
  for (int i = 0; i < 15; ++i) twenty.push_back("tag" + std::to_string(i));
  for (int i = 0; i < 5; ++i) twenty.push_back("TAG" + std::to_string(i));
  list = update_reference_entry(fx.context(), (*list)[0].id, "T", "", twenty, "");
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].tags.size(), 15u);
  EXPECT_EQ(update_reference_entry(fx.context(), (*list)[0].id, "T", "", {std::string(41, 'x')}, "").error(),
            "Reference tag is longer than 40 characters.");
}

TEST(References, ArgumentErrorsComeInOrderAndWriteNothing) {
  StorageFixture fx;
  const std::string a = fx.make_file("a.wav");
  struct Case {
    codec::NewReferenceEntry entry;
    std::string error;
  };
  auto with = [&](auto change) {
    auto entry = new_entry(a);
    change(entry);
    return entry;
  };
  const std::vector<Case> cases = {
      {with([](auto& e) { e.path = "   "; }), "Path is empty."},
      {with([&](auto& e) {
         e.path = " " + fx.root.path() + " ";
         e.title = "";
       }),
       "Recent file is unavailable or was moved: " + fx.root.path()},
      {with([&](auto& e) { e.path = fx.root / "missing.wav"; }),
       "Recent file is unavailable or was moved: " + (fx.root / "missing.wav")},
      {with([](auto& e) { e.fileName = " "; }), "Reference file name is empty."},
      {with([](auto& e) { e.title = " \t"; }), "Reference title is empty."},
      {with([](auto& e) { e.title = std::string(121, 't'); }),
       "Reference title is longer than 120 characters."},
      {with([](auto& e) { e.artist = std::string(121, 'a'); }),
       "Reference artist is longer than 120 characters."},
      {with([](auto& e) { e.comment = std::string(2001, 'c'); }),
       "Reference comment is longer than 2000 characters."},
  };
  for (const Case& c : cases) {
    const auto result = add_reference_entry(fx.context(), c.entry);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_TRUE(fx.files().empty() || fx.store_bytes().empty());
}

TEST(References, PathsAreUniqueByteForByteAndTheLimitComesFirst) {
  StorageFixture fx;
  const std::string a = fx.make_file("a.wav");
  const std::string upper = fx.make_file("A.wav");
  ASSERT_TRUE(add_reference_entry(fx.context(), new_entry(a)));
  const std::string before = fx.store_bytes();
  EXPECT_EQ(add_reference_entry(fx.context(), new_entry(a)).error(),
            "A reference entry already uses this file: " + a);
  EXPECT_TRUE(fx.store_bytes() == before);
  EXPECT_TRUE(add_reference_entry(fx.context(), new_entry(upper)));

  codec::AppStorageData full;
  for (int i = 0; i < 200; ++i) {
    codec::ReferenceEntry entry;
    entry.id = "reference-1-" + std::to_string(i);
    entry.path = i == 0 ? a : "/refs/" + std::to_string(i) + ".wav";
    full.references.push_back(entry);
  }
  fx.seed_store(full);
  const std::string seeded = fx.store_bytes();
  EXPECT_EQ(add_reference_entry(fx.context(), new_entry(a)).error(),
            "The reference library cannot contain more than 200 entries.");
  EXPECT_TRUE(fx.store_bytes() == seeded);
}

TEST(References, UpdateKeepsTheFileFactsAndMovesTheEntryToTheFront) {
  StorageFixture fx(1000);
  ASSERT_TRUE(add_reference_entry(fx.context(), new_entry(fx.make_file("a.wav"), "A")));
  fx.clock.set(platform::from_unix_ms(2000));
  auto list = add_reference_entry(fx.context(), new_entry(fx.make_file("b.wav"), "B"));
  const codec::ReferenceEntry old_a = (*list)[1];
  fx.clock.set(platform::from_unix_ms(3000));
  list = update_reference_entry(fx.context(), old_a.id, "  New A ", " Artist ", {"x"}, " note ");
  ASSERT_TRUE(list) << list.error();
  const codec::ReferenceEntry& a = (*list)[0];
  EXPECT_EQ(a.id, old_a.id);
  EXPECT_EQ(a.title, "New A");
  EXPECT_EQ(a.artist, "Artist");
  EXPECT_EQ(a.comment, "note");
  EXPECT_EQ(a.updatedAtMs, 3000u);
  EXPECT_EQ(a.addedAtMs, 1000u);
  EXPECT_EQ(a.file, old_a.file);
  EXPECT_EQ(a.path, old_a.path);

  const std::string before = fx.store_bytes();
  EXPECT_EQ(update_reference_entry(fx.context(), old_a.id + " ", "T", "", {}, "").error(),
            "Reference entry was not found: " + old_a.id + " ");
  EXPECT_EQ(update_reference_entry(fx.context(), "nope", "", "", {}, "").error(),
            "Reference title is empty.");
  EXPECT_TRUE(fx.store_bytes() == before);
}

TEST(References, RelinkRefreshesEveryProjectThatNamesTheEntryAndMovesThemToTheFront) {
  StorageFixture fx(1000);
  const std::string a = fx.make_file("a.wav");
  const std::string moved = fx.make_file("moved.flac");
  auto refs = add_reference_entry(fx.context(), new_entry(a));
  const std::string ref_id = (*refs)[0].id;
  ASSERT_TRUE(create_track_project(fx.context(), "One"));
  ASSERT_TRUE(create_track_project(fx.context(), "Two"));
  auto projects = create_track_project(fx.context(), "Other");
  ASSERT_TRUE(projects) << projects.error();
  // Two (index 1) and One (index 2) name the entry; Other stays a project without reference.
  ASSERT_TRUE(set_track_project_reference_entry(fx.context(), (*projects)[1].id, ref_id));
  projects = set_track_project_reference_entry(fx.context(), (*projects)[2].id, ref_id);
  ASSERT_TRUE(projects) << projects.error();
  fx.clock.set(platform::from_unix_ms(1500));
  projects = create_track_project(fx.context(), "Newest");
  EXPECT_EQ((*projects)[0].name, "Newest");

  fx.clock.set(platform::from_unix_ms(2000));
  auto file = testing::file_info("/old/path.wav");
  refs = relink_reference_entry(fx.context(), ref_id, " " + moved + " ", " moved.flac ", file, std::nullopt);
  ASSERT_TRUE(refs) << refs.error();
  EXPECT_EQ((*refs)[0].path, moved);
  EXPECT_EQ((*refs)[0].file.path, moved);
  EXPECT_EQ((*refs)[0].file.fileName, "moved.flac");
  EXPECT_FALSE((*refs)[0].analysis);
  EXPECT_EQ((*refs)[0].updatedAtMs, 2000u);

  projects = load_track_projects(fx.context());
  ASSERT_EQ(projects->size(), 4u);
  std::vector<std::string> names;
  for (const auto& p : *projects) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Two", "One", "Newest", "Other"}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ((*projects)[i].referencePath, moved);
    EXPECT_EQ((*projects)[i].updatedAtMs, 2000u);
  }
  EXPECT_EQ((*projects)[3].referencePath, std::nullopt);
}

TEST(References, RelinkChecksThePathAgainstOtherEntriesBeforeTheLookup) {
  StorageFixture fx;
  const std::string a = fx.make_file("a.wav");
  const std::string b = fx.make_file("b.wav");
  ASSERT_TRUE(add_reference_entry(fx.context(), new_entry(a)));
  auto refs = add_reference_entry(fx.context(), new_entry(b));
  const std::string b_id = (*refs)[0].id;
  const auto file = testing::file_info(b);
  EXPECT_TRUE(relink_reference_entry(fx.context(), b_id, b, "b.wav", file, std::nullopt));
  const std::string before = fx.store_bytes();
  EXPECT_EQ(relink_reference_entry(fx.context(), b_id, a, "a.wav", file, std::nullopt).error(),
            "A reference entry already uses this file: " + a);
  EXPECT_EQ(relink_reference_entry(fx.context(), "unknown", a, "a.wav", file, std::nullopt).error(),
            "A reference entry already uses this file: " + a);
  EXPECT_EQ(
      relink_reference_entry(fx.context(), "unknown", fx.make_file("c.wav"), "c.wav", file, std::nullopt)
          .error(),
      "Reference entry was not found: unknown");
  EXPECT_EQ(relink_reference_entry(fx.context(), b_id, fx.root / "gone.wav", "", file, std::nullopt).error(),
            "Recent file is unavailable or was moved: " + (fx.root / "gone.wav"));
  EXPECT_TRUE(fx.store_bytes() == before);
}

TEST(References, DeleteLeavesTheProjectsPathAndTimesAndKeepsTheOrder) {
  StorageFixture fx(1000);
  const std::string a = fx.make_file("a.wav");
  ASSERT_TRUE(add_reference_entry(fx.context(), new_entry(fx.make_file("x.wav"))));
  auto refs = add_reference_entry(fx.context(), new_entry(a));
  ASSERT_TRUE(add_reference_entry(fx.context(), new_entry(fx.make_file("y.wav"))));
  const std::string ref_id = (*refs)[0].id;
  auto projects = create_track_project(fx.context(), "P");
  fx.clock.set(platform::from_unix_ms(2000));
  projects = set_track_project_reference_entry(fx.context(), (*projects)[0].id, ref_id);
  ASSERT_TRUE(projects) << projects.error();

  fx.clock.set(platform::from_unix_ms(3000));
  refs = delete_reference_entry(fx.context(), ref_id);
  ASSERT_TRUE(refs) << refs.error();
  EXPECT_EQ(ids_of(*refs), (std::vector<std::string>{"reference-1000-2", "reference-1000-0"}));
  projects = load_track_projects(fx.context());
  EXPECT_EQ((*projects)[0].referenceId, std::nullopt);
  EXPECT_EQ((*projects)[0].referencePath, a);
  EXPECT_EQ((*projects)[0].updatedAtMs, 2000u);

  const std::string before = fx.store_bytes();
  EXPECT_EQ(delete_reference_entry(fx.context(), "reference-1000-0 ").error(),
            "Reference entry was not found: reference-1000-0 ");
  EXPECT_TRUE(fx.store_bytes() == before);
}

}  // namespace
}  // namespace sonvira::library
