#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../store/store_fixtures.h"
#include "library/project_versions.h"
#include "library/track_projects.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;

// A store of two projects from the fixtures: project 0 with `versions` versions, whose first is the final
// analysis and the plan's musical insight, and project 1 without versions.
codec::AppStorageData two_projects(int versions) {
  codec::AppStorageData data;
  data.trackProjects.push_back(store::testing::full_project(0, versions));
  data.trackProjects.push_back(store::testing::full_project(1, 0));
  data.trackProjects[1].productionPlan->musicalInsight.reset();
  return data;
}

TEST(ProjectVersions, AddStoresTheEntryAsSentInFrontAndTwiceChangesNoByte) {
  StorageFixture fx(1'766'000'000'000u);
  fx.seed_store(two_projects(2));
  const auto entry = store::testing::full_history_entry("analysis-new", 7);
  auto list = add_project_version(fx.context(), "project-1765000000000-1", "  Mix 3 ", " ", entry);
  ASSERT_TRUE(list) << list.error();
  const codec::TrackProject& p = (*list)[0];
  EXPECT_EQ(p.id, "project-1765000000000-1");
  EXPECT_EQ(p.updatedAtMs, 1'766'000'000'000u);
  ASSERT_EQ(p.versions.size(), 1u);
  EXPECT_EQ(p.versions[0].id, "version-1766000000000-0");
  EXPECT_EQ(p.versions[0].label, "Mix 3");
  EXPECT_EQ(p.versions[0].notes, "");
  EXPECT_EQ(p.versions[0].addedAtMs, 1'766'000'000'000u);
  EXPECT_EQ(p.versions[0].historyEntry, entry);

  const std::string before = fx.store_bytes();
  fx.clock.set(platform::from_unix_ms(1'767'000'000'000u));
  const auto again = add_project_version(fx.context(), "project-1765000000000-1", "Other", "", entry);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *list);
  EXPECT_TRUE(fx.store_bytes() == before);

  // The same analysis becomes a version of another project too, in front of its others.
  list = add_project_version(fx.context(), "project-1765000000000-0", "Mix", "", entry);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].versions.size(), 3u);
  EXPECT_EQ((*list)[0].versions[0].id, "version-1767000000000-2");
}

TEST(ProjectVersions, TextErrorsComeBeforeTheStoreAndTheHundredAndFirstIsRefused) {
  StorageFixture fx(1'766'000'000'000u);
  fx.seed_store(two_projects(99));
  const auto entry = store::testing::full_history_entry("analysis-new", 7);
  const std::string project = "project-1765000000000-0";
  const std::string before = fx.store_bytes();
  EXPECT_EQ(add_project_version(fx.context(), "missing", " ", "", entry).error(), "Version label is empty.");
  EXPECT_EQ(add_project_version(fx.context(), "missing", std::string(101, 'l'), "", entry).error(),
            "Version label is longer than 100 characters.");
  EXPECT_EQ(add_project_version(fx.context(), "missing", "L", std::string(2001, 'n'), entry).error(),
            "Version notes is longer than 2000 characters.");
  EXPECT_EQ(add_project_version(fx.context(), "missing", "L", "", entry).error(),
            "Track project was not found: missing");
  EXPECT_EQ(update_project_version(fx.context(), project, "version-x", "L", "").error(),
            "Track project version was not found: version-x");
  EXPECT_EQ(delete_project_version(fx.context(), project, "version-x").error(),
            "Track project version was not found: version-x");
  EXPECT_TRUE(fx.store_bytes() == before);

  std::string cyrillic;
  for (int i = 0; i < 100; ++i) cyrillic += "ф";
  auto list = add_project_version(fx.context(), project, cyrillic, "", entry);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].versions.size(), 100u);
  const std::string full = fx.store_bytes();
  EXPECT_EQ(add_project_version(fx.context(), project, "One more", "",
                                store::testing::full_history_entry("analysis-other", 8))
                .error(),
            "A project cannot contain more than 100 versions.");
  EXPECT_TRUE(fx.store_bytes() == full);
}

TEST(ProjectVersions, UpdateChangesOnlyTheTexts) {
  StorageFixture fx(1'766'000'000'000u);
  fx.seed_store(two_projects(2));
  const auto before = (*load_track_projects(fx.context()))[0].versions[1];
  auto list = update_project_version(fx.context(), "project-1765000000000-0", before.id, " New ", " n ");
  ASSERT_TRUE(list) << list.error();
  auto expected = before;
  expected.label = "New";
  expected.notes = "n";
  EXPECT_EQ((*list)[0].versions[1], expected);
  EXPECT_EQ((*list)[0].updatedAtMs, 1'766'000'000'000u);
}

TEST(ProjectVersions, DeletingTheFinalVersionClearsTheFinalAnalysisAndTheInsightButKeepsThePlan) {
  StorageFixture fx(1'766'000'000'000u);
  fx.seed_store(two_projects(3));
  const codec::TrackProject stored = (*load_track_projects(fx.context()))[0];
  const std::string project = stored.id;

  auto list = delete_project_version(fx.context(), project, stored.versions[2].id);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].releaseReadiness.finalAnalysisId, stored.releaseReadiness.finalAnalysisId);
  EXPECT_TRUE((*list)[0].productionPlan->musicalInsight);

  list = delete_project_version(fx.context(), project, stored.versions[0].id);
  ASSERT_TRUE(list) << list.error();
  const codec::TrackProject& p = (*list)[0];
  EXPECT_EQ(p.versions.size(), 1u);
  EXPECT_EQ(p.releaseReadiness.finalAnalysisId, std::nullopt);
  ASSERT_TRUE(p.productionPlan);
  EXPECT_FALSE(p.productionPlan->musicalInsight);
  EXPECT_EQ(p.productionPlan->steps, stored.productionPlan->steps);
  EXPECT_EQ(*load_track_projects(fx.context()), *list);
}

TEST(ProjectVersions, AnInsightNamingTheFinalVersionWithSpacesAroundGoesWithIt) {
  // The plan check reads the insight's id trimmed, so " id " names the final version; deleting that
  // version must not leave the insight behind, or the store could not be saved.
  StorageFixture fx;
  auto data = two_projects(2);
  auto& insight = *data.trackProjects[0].productionPlan->musicalInsight;
  insight.sourceHistoryEntryId = "  " + insight.sourceHistoryEntryId + "\t";
  fx.seed_store(data);
  auto list =
      delete_project_version(fx.context(), data.trackProjects[0].id, data.trackProjects[0].versions[0].id);
  ASSERT_TRUE(list) << list.error();
  EXPECT_FALSE((*list)[0].productionPlan->musicalInsight);
  EXPECT_EQ((*list)[0].releaseReadiness.finalAnalysisId, std::nullopt);
}

TEST(ProjectVersions, RelinkRenamesTheSourceAndKeepsTheMeasurements) {
  StorageFixture fx(1'766'000'000'000u);
  fx.seed_store(two_projects(1));
  const codec::TrackProject stored = (*load_track_projects(fx.context()))[0];
  const std::string flac = fx.make_file("mix.flac");
  auto list = relink_project_version_source(fx.context(), stored.id, stored.versions[0].id, " " + flac + " ",
                                            " mix.flac ", " flac ");
  ASSERT_TRUE(list) << list.error();
  const codec::AnalysisHistoryEntry& e = (*list)[0].versions[0].historyEntry;
  EXPECT_EQ(e.path, flac);
  EXPECT_EQ(e.fileName, "mix.flac");
  EXPECT_EQ(e.format, "flac");
  ASSERT_TRUE(e.fileInfo);
  EXPECT_EQ(e.fileInfo->path, flac);
  EXPECT_EQ(e.fileInfo->extension, "flac");
  EXPECT_EQ(e.fileInfo->format, "flac");
  EXPECT_EQ(e.fileInfo->formatLabel, "FLAC");
  EXPECT_EQ(e.fileInfo->codec, stored.versions[0].historyEntry.fileInfo->codec);
  EXPECT_EQ(e.fileInfo->fileSizeBytes, stored.versions[0].historyEntry.fileInfo->fileSizeBytes);
  EXPECT_EQ(e.analysis, stored.versions[0].historyEntry.analysis);
  EXPECT_EQ(e.id, stored.versions[0].historyEntry.id);

  const std::string before = fx.store_bytes();
  const std::string version = stored.versions[0].id;
  EXPECT_EQ(
      relink_project_version_source(fx.context(), "missing", version, fx.root.path(), "a", "wav").error(),
      "Recent file is unavailable or was moved: " + fx.root.path());
  EXPECT_EQ(relink_project_version_source(fx.context(), "missing", version, " ", "a", "wav").error(),
            "Path is empty.");
  EXPECT_EQ(relink_project_version_source(fx.context(), "missing", version, flac, "", "wav").error(),
            "Audio file name is empty.");
  EXPECT_EQ(relink_project_version_source(fx.context(), "missing", version, flac, "a", std::string(21, 'f'))
                .error(),
            "Audio format is longer than 20 characters.");
  EXPECT_EQ(relink_project_version_source(fx.context(), stored.id, "v", flac, "a", "wav").error(),
            "Track project version was not found: v");
  EXPECT_TRUE(fx.store_bytes() == before);
}

}  // namespace
}  // namespace sonvira::library
