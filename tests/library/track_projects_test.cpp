#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/references.h"
#include "library/track_projects.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;

std::vector<std::string> names_of(const TrackProjectList& list) {
  std::vector<std::string> out;
  for (const auto& project : list) out.push_back(project.name);
  return out;
}

TEST(TrackProjects, CreateMakesADraftWithTheDefaultChecklistInFront) {
  StorageFixture fx(4000);
  auto list = create_track_project(fx.context(), "  Night Drive \n");
  ASSERT_TRUE(list) << list.error();
  const codec::TrackProject& p = (*list)[0];
  EXPECT_EQ(p.id, "project-4000-0");
  EXPECT_EQ(p.name, "Night Drive");
  EXPECT_EQ(p.status, codec::TrackProjectStatus::Draft);
  EXPECT_EQ(p.createdAtMs, 4000u);
  EXPECT_EQ(p.updatedAtMs, 4000u);
  EXPECT_EQ(p.notesUpdatedAtMs, 4000u);
  EXPECT_EQ(p.notes, "");
  EXPECT_FALSE(p.referencePath || p.referenceId || p.creativeBrief || p.productionProfile ||
               p.productionPlan);
  EXPECT_EQ(p.releaseReadiness, codec::default_release_readiness());
  ASSERT_EQ(p.releaseReadiness.manualItems.size(), 16u);
  EXPECT_FALSE(p.releaseReadiness.manualItems[5].enabled);  // instrumental-prepared

  ASSERT_TRUE(create_track_project(fx.context(), "Two"));
  list = create_track_project(fx.context(), "Three");
  EXPECT_EQ((*list)[0].id, "project-4000-2");
  EXPECT_EQ(names_of(*list), (std::vector<std::string>{"Three", "Two", "Night Drive"}));
  EXPECT_EQ(*load_track_projects(fx.context()), *list);
}

TEST(TrackProjects, NamesAreCheckedBeforeTheStoreAndCountCharacters) {
  StorageFixture fx;
  EXPECT_EQ(create_track_project(fx.context(), "   ").error(), "Project name is empty.");
  EXPECT_EQ(create_track_project(fx.context(), std::string(81, 'n')).error(),
            "Project name is longer than 80 characters.");
  EXPECT_EQ(rename_track_project(fx.context(), "missing", "").error(), "Project name is empty.");
  fx.write_store("not json");
  EXPECT_EQ(create_track_project(fx.context(), "").error(), "Project name is empty.");
  fx.write_store("");
  std::string cyrillic;
  for (int i = 0; i < 80; ++i) cyrillic += "я";
  auto list = create_track_project(fx.context(), cyrillic);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].name, cyrillic);
}

TEST(TrackProjects, TheFiftyFirstProjectIsRefusedAndNothingIsDropped) {
  StorageFixture fx(9000);
  codec::AppStorageData data;
  for (int i = 0; i < 49; ++i) {
    codec::TrackProject p;
    p.id = "project-1-" + std::to_string(i);
    p.name = "P" + std::to_string(i);
    data.trackProjects.push_back(p);
  }
  fx.seed_store(data);
  auto list = create_track_project(fx.context(), "Fiftieth");
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 50u);
  EXPECT_EQ((*list)[0].name, "Fiftieth");
  const std::string before = fx.store_bytes();
  EXPECT_EQ(create_track_project(fx.context(), "Fifty-first").error(),
            "The project list cannot contain more than 50 projects.");
  EXPECT_TRUE(fx.store_bytes() == before);
}

TEST(TrackProjects, EveryChangeStampsAndMovesTheProjectToTheFrontEvenWhenTheValueIsTheSame) {
  StorageFixture fx(1000);
  ASSERT_TRUE(create_track_project(fx.context(), "A"));
  ASSERT_TRUE(create_track_project(fx.context(), "B"));
  auto list = create_track_project(fx.context(), "C");
  const std::string a_id = (*list)[2].id;
  std::uint64_t now = 1000;
  using Change = std::function<CommandResult<TrackProjectList>()>;
  const std::vector<std::pair<const char*, Change>> changes = {
      {"rename", [&] { return rename_track_project(fx.context(), a_id, "A"); }},
      {"status",
       [&] { return set_track_project_status(fx.context(), a_id, codec::TrackProjectStatus::Draft); }},
      {"notes", [&] { return update_track_project_notes(fx.context(), a_id, "   "); }},
      {"reference", [&] { return set_track_project_reference(fx.context(), a_id, std::nullopt); }},
      {"reference entry",
       [&] { return set_track_project_reference_entry(fx.context(), a_id, std::nullopt); }},
  };
  for (const auto& [what, change] : changes) {
    // Move another project in front first, so that the change has something to overtake.
    fx.clock.set(platform::from_unix_ms(++now));
    ASSERT_TRUE(
        rename_track_project(fx.context(), (*list)[0].id == a_id ? (*list)[1].id : (*list)[0].id, "X"));
    fx.clock.set(platform::from_unix_ms(++now));
    list = change();
    ASSERT_TRUE(list) << what << ": " << list.error();
    EXPECT_EQ((*list)[0].id, a_id) << what;
    EXPECT_EQ((*list)[0].updatedAtMs, now) << what;
  }
  EXPECT_EQ((*list)[0].notes, "");
  EXPECT_EQ((*list)[0].notesUpdatedAtMs, 1006u);
}

TEST(TrackProjects, EqualTimesKeepTheirOrderThroughASort) {
  StorageFixture fx(1000);
  ASSERT_TRUE(create_track_project(fx.context(), "A"));
  ASSERT_TRUE(create_track_project(fx.context(), "B"));
  auto list = create_track_project(fx.context(), "C");
  list = set_track_project_status(fx.context(), (*list)[1].id, codec::TrackProjectStatus::Mix);
  EXPECT_EQ(names_of(*list), (std::vector<std::string>{"C", "B", "A"}));
}

TEST(TrackProjects, ReferenceStates) {
  StorageFixture fx(1000);
  const std::string file = fx.make_file("ref.wav");
  codec::NewReferenceEntry entry;
  entry.path = file;
  entry.fileName = "ref.wav";
  entry.title = "Ref";
  auto refs = add_reference_entry(fx.context(), entry);
  ASSERT_TRUE(refs) << refs.error();
  const std::string ref_id = (*refs)[0].id;
  auto list = create_track_project(fx.context(), "P");
  const std::string id = (*list)[0].id;

  list = set_track_project_reference_entry(fx.context(), id, ref_id);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].referenceId, ref_id);
  EXPECT_EQ((*list)[0].referencePath, file);

  // A plain file need not exist; it clears the library entry.
  list = set_track_project_reference(fx.context(), id, std::string("  /nowhere/ref.flac "));
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].referencePath, "/nowhere/ref.flac");
  EXPECT_EQ((*list)[0].referenceId, std::nullopt);

  list = set_track_project_reference_entry(fx.context(), id, std::nullopt);
  EXPECT_EQ((*list)[0].referencePath, std::nullopt);
  EXPECT_EQ((*list)[0].referenceId, std::nullopt);

  const std::string before = fx.store_bytes();
  EXPECT_EQ(set_track_project_reference(fx.context(), "missing", std::string(" ")).error(), "Path is empty.");
  EXPECT_EQ(set_track_project_reference_entry(fx.context(), "missing", std::string("nope")).error(),
            "Reference entry was not found: nope");
  EXPECT_EQ(set_track_project_reference_entry(fx.context(), "missing", ref_id).error(),
            "Track project was not found: missing");
  EXPECT_EQ(set_track_project_status(fx.context(), " " + id, codec::TrackProjectStatus::Mix).error(),
            "Track project was not found:  " + id);
  EXPECT_EQ(update_track_project_notes(fx.context(), id, std::string(10001, 'n')).error(),
            "Project notes is longer than 10000 characters.");
  EXPECT_TRUE(fx.store_bytes() == before);
}

TEST(TrackProjects, DeleteKeepsTheOthersOrderAndTimesAndMissingOnesWriteNothing) {
  StorageFixture fx(1000);
  ASSERT_TRUE(create_track_project(fx.context(), "A"));
  fx.clock.set(platform::from_unix_ms(2000));
  ASSERT_TRUE(create_track_project(fx.context(), "B"));
  fx.clock.set(platform::from_unix_ms(3000));
  auto list = create_track_project(fx.context(), "C");
  fx.clock.set(platform::from_unix_ms(4000));
  list = delete_track_project(fx.context(), (*list)[1].id);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(names_of(*list), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ((*list)[0].updatedAtMs, 3000u);
  EXPECT_EQ((*list)[1].updatedAtMs, 1000u);
  const std::string before = fx.store_bytes();
  EXPECT_EQ(delete_track_project(fx.context(), "project-2000-1").error(),
            "Track project was not found: project-2000-1");
  EXPECT_TRUE(fx.store_bytes() == before);
}

}  // namespace
}  // namespace sonvira::library
