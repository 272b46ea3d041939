#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/project_files_checklist.h"
#include "library/track_projects.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;

// Two projects made at the clock's time; answers the id of the older one, which is second in the list. The
// clock then moves on to 1500, so that a change puts the older one in front.
std::string older_of_two(StorageFixture& fx) {
  auto list = create_track_project(fx.context(), "Older");
  EXPECT_TRUE(list) << list.error();
  list = create_track_project(fx.context(), "Newer");
  fx.clock.set(platform::from_unix_ms(1500));
  return (*list)[1].id;
}

const codec::TrackProject& project_of(const TrackProjectList& list, const std::string& id) {
  for (const auto& p : list)
    if (p.id == id) return p;
  ADD_FAILURE() << "no project " << id;
  return list.front();
}

TEST(LinkedFiles, AddTrimsPutsTheNewFileFirstAndMovesTheProjectToTheFront) {
  StorageFixture fx(1000);
  const std::string id = older_of_two(fx);
  const std::string art = fx.make_file("cover.png");
  const std::string lyrics = fx.make_file("lyrics.txt");
  fx.clock.set(platform::from_unix_ms(2000));
  auto list = add_project_linked_file(fx.context(), id, "  Cover ", " " + art + "\t");
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ((*list)[0].id, id);
  EXPECT_EQ((*list)[0].updatedAtMs, 2000u);
  EXPECT_EQ((*list)[0].linkedFiles,
            (std::vector<codec::ProjectLinkedFile>{{"linked-2000-0", "Cover", art, 2000}}));
  list = add_project_linked_file(fx.context(), id, "Lyrics", lyrics);
  EXPECT_EQ((*list)[0].linkedFiles[0].id, "linked-2000-1");
  EXPECT_EQ((*list)[0].linkedFiles[1].id, "linked-2000-0");

  // Linking the same path again changes nothing and writes nothing, the project stays where it is.
  fx.clock.set(platform::from_unix_ms(3000));
  ASSERT_TRUE(create_track_project(fx.context(), "Newest"));
  const std::string before = fx.store_bytes();
  list = add_project_linked_file(fx.context(), id, "Again", "  " + art);
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE(fx.store_bytes() == before);
  EXPECT_EQ((*list)[0].name, "Newest");
  EXPECT_EQ(project_of(*list, id).linkedFiles.size(), 2u);
  EXPECT_EQ(project_of(*list, id).updatedAtMs, 2000u);
}

TEST(LinkedFiles, ErrorsComeInOrderAndWriteNothing) {
  StorageFixture fx;
  const std::string id = older_of_two(fx);
  const std::string file = fx.make_file("stem.wav");
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "ж";
  const std::string before = fx.store_bytes();
  struct Case {
    std::string project, label, path, error;
  };
  const std::vector<Case> cases = {
      {"missing", " ", "", "Linked file label is empty."},
      {"missing", hundred + "x", "", "Linked file label is longer than 100 characters."},
      {"missing", "L", "  ", "Path is empty."},
      {"missing", "L", fx.root.path(), "Recent file is unavailable or was moved: " + fx.root.path()},
      {"missing", "L", file, "Track project was not found: missing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(add_project_linked_file(fx.context(), c.project, c.label, c.path).error(), c.error);
  EXPECT_EQ(delete_project_linked_file(fx.context(), id, "linked-1-0").error(),
            "Project linked file was not found: linked-1-0");
  EXPECT_TRUE(fx.store_bytes() == before);
  EXPECT_TRUE(add_project_linked_file(fx.context(), id, hundred, file));
}

TEST(LinkedFiles, TheHundredAndFirstIsRefusedAndDeleteRemovesOnlyTheEntry) {
  StorageFixture fx(5000);
  codec::AppStorageData data;
  codec::TrackProject p;
  p.id = "project-1-0";
  p.name = "Full";
  for (int i = 0; i < 99; ++i)
    p.linkedFiles.push_back({"linked-1-" + std::to_string(i), "L", "/f/" + std::to_string(i), 1});
  data.trackProjects.push_back(p);
  fx.seed_store(data);
  auto list = add_project_linked_file(fx.context(), p.id, "Last", fx.make_file("a.wav"));
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ((*list)[0].linkedFiles.size(), 100u);
  const std::string before = fx.store_bytes();
  EXPECT_EQ(add_project_linked_file(fx.context(), p.id, "One more", fx.make_file("b.wav")).error(),
            "A project cannot contain more than 100 linked files.");
  EXPECT_TRUE(fx.store_bytes() == before);
  // A path already linked is no addition, so a full project answers it unchanged.
  EXPECT_TRUE(add_project_linked_file(fx.context(), p.id, "Again", fx.root / "a.wav"));

  fx.clock.set(platform::from_unix_ms(6000));
  list = delete_project_linked_file(fx.context(), p.id, "linked-1-5");
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].linkedFiles.size(), 99u);
  EXPECT_EQ((*list)[0].linkedFiles[5].id, "linked-1-4");
  EXPECT_EQ((*list)[0].updatedAtMs, 6000u);
  EXPECT_TRUE(std::filesystem::exists(fx.root / "a.wav"));
}

TEST(Checklist, CustomItemsAppendWithCountersAndTheFiftyFirstIsRefused) {
  StorageFixture fx(1000);
  const std::string id = older_of_two(fx);
  auto list = add_project_custom_item(fx.context(), id, "  Send stems ");
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].id, id);
  EXPECT_EQ((*list)[0].releaseReadiness.customItems,
            (std::vector<codec::ReleaseCustomItem>{{"custom-1500-0", "Send stems", true, false, 1500}}));
  list = add_project_custom_item(fx.context(), id, "Second");
  EXPECT_EQ((*list)[0].releaseReadiness.customItems[1].id, "custom-1500-1");
  list = delete_project_custom_item(fx.context(), id, "custom-1500-0");
  fx.clock.set(platform::from_unix_ms(2000));
  list = add_project_custom_item(fx.context(), id, "Third");
  EXPECT_EQ((*list)[0].releaseReadiness.customItems[1].id, "custom-2000-1");

  for (int i = 2; i < 50; ++i)
    ASSERT_TRUE(add_project_custom_item(fx.context(), id, "I" + std::to_string(i)));
  const std::string before = fx.store_bytes();
  EXPECT_EQ(add_project_custom_item(fx.context(), id, "Too many").error(),
            "A project cannot contain more than 50 custom checklist items.");
  EXPECT_EQ(add_project_custom_item(fx.context(), id, std::string(121, 'x')).error(),
            "Custom checklist label is longer than 120 characters.");
  EXPECT_EQ(update_project_custom_item(fx.context(), id, "nope", " ", true, true).error(),
            "Custom checklist label is empty.");
  EXPECT_TRUE(fx.store_bytes() == before);
}

TEST(Checklist, FlagsFollowEnabledAndIdsNameOnlyTheirOwnKindOfItem) {
  StorageFixture fx(1000);
  const std::string id = older_of_two(fx);
  auto list = add_project_custom_item(fx.context(), id, "Custom");
  const std::string custom_id = (*list)[0].releaseReadiness.customItems[0].id;

  list = update_project_custom_item(fx.context(), id, custom_id, " Renamed ", false, true);
  ASSERT_TRUE(list) << list.error();
  const auto& item = (*list)[0].releaseReadiness.customItems[0];
  EXPECT_EQ(item.label, "Renamed");
  EXPECT_FALSE(item.enabled);
  EXPECT_FALSE(item.completed);
  EXPECT_EQ(item.createdAtMs, 1500u);
  list = update_project_custom_item(fx.context(), id, custom_id, "Renamed", true, true);
  EXPECT_TRUE((*list)[0].releaseReadiness.customItems[0].completed);

  list = update_project_manual_item(fx.context(), id, "cover-ready", false, true);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].releaseReadiness.manualItems[0],
            (codec::ReleaseManualItem{"cover-ready", false, false}));
  list = update_project_manual_item(fx.context(), id, "isrc-received", true, true);
  EXPECT_EQ((*list)[0].releaseReadiness.manualItems[7],
            (codec::ReleaseManualItem{"isrc-received", true, true}));

  const std::string before = fx.store_bytes();
  EXPECT_EQ(update_project_manual_item(fx.context(), id, custom_id, true, true).error(),
            "Release checklist item was not found: " + custom_id);
  EXPECT_EQ(update_project_custom_item(fx.context(), id, "cover-ready", "L", true, true).error(),
            "Release checklist item was not found: cover-ready");
  EXPECT_EQ(delete_project_custom_item(fx.context(), id, "cover-ready").error(),
            "Release checklist item was not found: cover-ready");
  EXPECT_EQ(update_project_manual_item(fx.context(), id, "cover-ready ", true, true).error(),
            "Release checklist item was not found: cover-ready ");
  EXPECT_TRUE(fx.store_bytes() == before);
}

TEST(Checklist, ResetClearsEveryMarkKeepsTheRestAndAlwaysStamps) {
  StorageFixture fx(1000);
  const std::string id = older_of_two(fx);
  auto list = add_project_custom_item(fx.context(), id, "Custom");
  const std::string custom_id = (*list)[0].releaseReadiness.customItems[0].id;
  ASSERT_TRUE(update_project_custom_item(fx.context(), id, custom_id, "Custom", true, true));
  ASSERT_TRUE(update_project_manual_item(fx.context(), id, "car-checked", true, true));
  list = update_project_manual_item(fx.context(), id, "cover-ready", false, false);
  const codec::ReleaseReadiness marked = (*list)[0].releaseReadiness;

  fx.clock.set(platform::from_unix_ms(2000));
  ASSERT_TRUE(create_track_project(fx.context(), "Newest"));
  fx.clock.set(platform::from_unix_ms(3000));
  list = reset_project_release_readiness(fx.context(), id);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].id, id);
  EXPECT_EQ((*list)[0].updatedAtMs, 3000u);
  codec::ReleaseReadiness expected = marked;
  for (auto& m : expected.manualItems) m.completed = false;
  for (auto& c : expected.customItems) c.completed = false;
  EXPECT_EQ((*list)[0].releaseReadiness, expected);

  // Nothing marked: still saved and moved to the front.
  fx.clock.set(platform::from_unix_ms(4000));
  const std::string other = (*list)[1].id;
  list = reset_project_release_readiness(fx.context(), other);
  EXPECT_EQ((*list)[0].id, other);
  EXPECT_EQ((*list)[0].updatedAtMs, 4000u);
}

}  // namespace
}  // namespace sonvira::library
