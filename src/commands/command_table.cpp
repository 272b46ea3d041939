// The command table. Each handler takes the command's sent arguments in the order of the table (the state
// parameters come from the call), stops at the first bad one, and then calls the body.

#include "commands/command_table.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include <fmt/format.h>

#include "audio/jobs/jobs.h"
#include "audio/playback/engine.h"
#include "codec/args/playback_state_writer.h"
#include "codec/args/record_arguments.h"
#include "codec/records/record_codecs.h"
#include "commands/audio/audio_commands.h"
#include "commands/export_rename.h"
#include "commands/file_inspection.h"
#include "commands/outside_pages.h"
#include "commands/replies.h"
#include "commands/reports.h"
#include "library/analysis_history.h"
#include "library/ear_training.h"
#include "library/history_import.h"
#include "library/path_checks.h"
#include "library/project_files_checklist.h"
#include "library/project_plans.h"
#include "library/project_versions.h"
#include "library/recent_files.h"
#include "library/references.h"
#include "library/settings_commands.h"
#include "library/track_projects.h"
#include "platform/file_system.h"

namespace sonvira::commands {
namespace {

// Takes one argument or rejects the call with its error and leaves the handler. `name` is the variable the
// macro declares, which cannot be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SONVIRA_ARG(name, expr) \
  auto name = (expr);           \
  if (!name) return c.reject(std::move(name.error()))
// NOLINTEND(bugprone-macro-parentheses)

void reply_playback(Call& c, audio::PlaybackResult result) {
  // A failed operation is answered with its own message and the function leaves at once. Reading
  // `*result` without a value would be undefined behaviour, and going on would give the call a
  // second answer.
  if (!result) return c.reject(std::move(result.error()));
  // Operations answered here send back a playback state, so a caller that has just changed the
  // volume or the position needs no get_playback_state call after it.
  c.resolve(codec::write_playback_state_response(*result));
}

// The storage commands run against the real file system and clock, in the folder the shell names.
library::StorageContext storage(Call& c) {
  // The folder is looked up in a callback, so an error of app_data_dir comes out as the callback's
  // error and not from this function. The callback holds a reference to the AppHandle, not to the
  // Call, so the context must not outlive the app. The handlers build a new context for each
  // library call and keep none between commands.
  return library::system_storage_context([&app = c.app()]() -> std::expected<std::string, std::string> {
    auto folder = app.app_data_dir();
    if (!folder) return std::unexpected(std::move(folder.error()));
    return folder->string();
  });
}

// A list or record answer in the compact form of its key table.
template <typename T>
void reply_compact(Call& c, std::expected<T, std::string> result) {
  // The overload of write_value is picked by T at compile time, so a new record type needs its own
  // overload before a handler can pass it here. The result is moved in and must not be used by the
  // handler afterwards.
  reply_with(c, std::move(result), [](std::string& out, const T& value) {
    codec::JsonWriter writer(out, codec::JsonStyle::Compact);
    codec::write_value(writer, value);
  });
}

void reply_paths(Call& c, std::expected<std::vector<library::PathAvailability>, std::string> result) {
  // Shared by the three path checks (history, references, projects). Their lists go through a
  // writer function of their own instead of the JsonWriter and write_value pair that reply_compact
  // uses.
  reply_with(c, std::move(result), [](std::string& out, const std::vector<library::PathAvailability>& items) {
    library::write_path_availability_list(out, items);
  });
}

// A body's compact JSON text, or its message.
void reply_json(Call& c, std::expected<std::string, std::string> result) {
  // The value is finished JSON and is passed on as it stands. Nothing here quotes or escapes it,
  // so plain text from a body must not be sent this way.
  if (!result) return c.reject(std::move(result.error()));
  c.resolve(std::move(*result));
}

// --- playback (the PlaybackEngine's operations) ---

void set_playback_slot_volume(Call& c) {
  // Each SONVIRA_ARG line expands to a declaration and a check that may leave the handler, so it
  // has to stand as a statement of its own, not under an `if` without braces. The order decides
  // which error is reported: with a bad slot and a bad volume the caller gets the slot's message,
  // and the volume is not looked at. After the line, `slot` is still the wrapped result, hence the
  // `*slot` in the call.
  SONVIRA_ARG(slot, c.args().decode("slot", codec::decode_playback_slot_id_argument));
  SONVIRA_ARG(volume, c.args().f32("volume"));
  reply_playback(c, c.context().playback.set_slot_volume(*slot, *volume));
}
void set_playback_volume(Call& c) {
  SONVIRA_ARG(volume, c.args().f32("volume"));
  reply_playback(c, c.context().playback.set_volume(*volume));
}
void seek_playback(Call& c) {
  // The position is read as a 64-bit value, unlike the volumes. A 32-bit float has steps of about
  // 0.00006 s near 600 s, which is coarser than one sample at 44.1 kHz (about 0.00002 s).
  SONVIRA_ARG(position, c.args().f64("positionSeconds"));
  reply_playback(c, c.context().playback.seek(*position));
}
void select_playback_slot(Call& c) {
  SONVIRA_ARG(slot, c.args().decode("slot", codec::decode_playback_slot_id_argument));
  reply_playback(c, c.context().playback.select_slot(*slot));
}
void stop_playback(Call& c) {
  // No argument is taken, so nothing is checked before the engine is asked, and whatever was sent
  // with the call is not looked at. The same holds for play, pause and get_playback_state.
  reply_playback(c, c.context().playback.stop());
}
void clear_playback_slot(Call& c) {
  SONVIRA_ARG(slot, c.args().decode("slot", codec::decode_playback_slot_id_argument));
  reply_playback(c, c.context().playback.clear_slot(*slot));
}
void play_playback(Call& c) {
  reply_playback(c, c.context().playback.play());
}
void pause_playback(Call& c) {
  reply_playback(c, c.context().playback.pause());
}
void get_playback_state(Call& c) {
  reply_playback(c, c.context().playback.state());
}
void set_playback_loudness_match_enabled(Call& c) {
  SONVIRA_ARG(enabled, c.args().flag("enabled"));
  reply_playback(c, c.context().playback.set_loudness_match_enabled(*enabled));
}
void load_playback_slot(Call& c) {
  SONVIRA_ARG(slot, c.args().decode("slot", codec::decode_playback_slot_id_argument));
  SONVIRA_ARG(path, c.args().text("path"));
  // The `commands::` prefix is needed. The body has the same name as this handler, and inside the
  // unnamed namespace the plain name finds the handler first; the qualified name finds the body
  // declared in the header. The other handlers that share a name with their body do the same. The
  // path is moved out here, so it cannot be used after the call.
  reply_json(c, commands::load_playback_slot(c.context().playback, *slot, std::move(*path)));
}
void load_playback_file(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  // No slot is sent with this command; the body gets only the engine and the path. Like
  // load_playback_slot it is an asynchronous command, so the engine is reached from a worker here,
  // while the other playback commands reach it from the main thread.
  reply_json(c, commands::load_playback_file(c.context().playback, std::move(*path)));
}

// --- analysis, comparison and audio files ---

void analyze_audio_file(Call& c) {
  SONVIRA_ARG(job_id, c.args().text("jobId"));
  SONVIRA_ARG(path, c.args().text("path"));
  // The job id is chosen by the caller and handed to the body together with the shared `jobs`. It
  // is what cancel_audio_analysis has to send to name the same job, so the two handlers must go on
  // using the same `jobs` object.
  reply_json(c, commands::analyze_audio_file(c.context().jobs, c.app(), *job_id, std::move(*path)));
}
void compare_audio_spectrum(Call& c) {
  SONVIRA_ARG(job_id, c.args().text("jobId"));
  SONVIRA_ARG(a_path, c.args().text("aPath"));
  SONVIRA_ARG(b_path, c.args().text("bPath"));
  // The two paths have the same type, so swapping them would compile and silently exchange side a
  // and side b of the comparison.
  reply_json(c, commands::compare_audio_spectrum(c.context().jobs, c.app(), *job_id, std::move(*a_path),
                                                 std::move(*b_path)));
}
void cancel_audio_analysis(Call& c) {
  SONVIRA_ARG(job_id, c.args().text("jobId"));
  // This command is synchronous while the analysis is asynchronous, and that is what lets a cancel
  // arrive during a running job. Were analyze_audio_file synchronous too, the main thread would be
  // busy with it and the cancel would be handled only after the job had ended. The answer is the
  // boolean that cancel_analysis_job returns.
  reply_bool(c, audio::cancel_analysis_job(c.context().jobs, *job_id));
}
void inspect_audio_file(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  reply_json(c, commands::inspect_audio_file(*path));
}
void scan_audio_folder(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  // Runs on the worker pool, unlike inspect_audio_file, which handles a single path on the main
  // thread and holds up the commands behind it until it is done.
  reply_json(c, commands::scan_audio_folder(*path));
}

// --- settings, current session and recent files ---

void load_settings(Call& c) {
  // The settings are asked of the library on each call; this layer keeps no copy that could go
  // stale after save_settings.
  reply_compact(c, library::load_settings(storage(c)));
}
void save_settings(Call& c) {
  SONVIRA_ARG(settings, c.args().decode("settings", codec::decode_app_settings_argument));
  // The settings object is decoded as a whole before the storage context is built, so a payload
  // that fails to decode never reaches the library. The answer is the record that the library
  // returns, not an echo of the argument.
  reply_compact(c, library::save_settings(storage(c), std::move(*settings)));
}
void load_current_session(Call& c) {
  reply_compact(c, library::load_current_session(storage(c)));
}
void clear_current_session(Call& c) {
  reply_compact(c, library::clear_current_session(storage(c)));
}
void load_recent_files(Call& c) {
  reply_compact(c, library::load_recent_files(storage(c)));
}
void add_recent_file(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  // add_recent_file and open_recent_file take the same single `path` and differ only in the
  // library function they call, so a mix-up between the two would compile and go unnoticed here.
  reply_compact(c, library::add_recent_file(storage(c), *path));
}
void open_recent_file(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  reply_compact(c, library::open_recent_file(storage(c), *path));
}
void clear_recent_files(Call& c) {
  reply_compact(c, library::clear_recent_files(storage(c)));
}

// --- analysis history ---

void load_analysis_history(Call& c) {
  reply_compact(c, library::load_analysis_history(storage(c)));
}
void add_analysis_history_entry(Call& c) {
  // The decoder for a new entry is used here, while import_analysis_history_entry reads the same
  // key `entry` with the decoder for an existing entry. The two give the library different inputs,
  // so the decoders are not interchangeable although the key is the same.
  SONVIRA_ARG(entry, c.args().decode("entry", codec::decode_new_analysis_history_entry_argument));
  reply_compact(c, library::add_analysis_history_entry(storage(c), std::move(*entry)));
}
void import_analysis_history_entry(Call& c) {
  // The same decoder also reads `historyEntry` in add_project_version, so a change to the accepted
  // form of an entry affects both commands.
  SONVIRA_ARG(entry, c.args().decode("entry", codec::decode_analysis_history_entry_argument));
  reply_compact(c, library::import_analysis_history_entry(storage(c), std::move(*entry)));
}
void clear_analysis_history(Call& c) {
  reply_compact(c, library::clear_analysis_history(storage(c)));
}
void delete_analysis_history_entry(Call& c) {
  SONVIRA_ARG(entry_id, c.args().text("entryId"));
  reply_compact(c, library::delete_analysis_history_entry(storage(c), *entry_id));
}
void check_analysis_history_paths(Call& c) {
  SONVIRA_ARG(paths, c.args().text_list("paths"));
  // The check gets the file system and the sent list, not a storage context. It therefore needs no
  // app data folder and works on just the paths the caller names, not on the stored history.
  reply_paths(c, library::check_analysis_history_paths(platform::system_file_system(), *paths));
}

// --- reference library ---

void load_references(Call& c) {
  reply_compact(c, library::load_references(storage(c)));
}
void add_reference_entry(Call& c) {
  SONVIRA_ARG(entry, c.args().decode("entry", codec::decode_new_reference_entry_argument));
  reply_compact(c, library::add_reference_entry(storage(c), std::move(*entry)));
}
void update_reference_entry(Call& c) {
  // All five arguments are taken before the library is called. A bad `comment`, the last one,
  // still stops the update as a whole, so no half of the change is stored.
  SONVIRA_ARG(reference_id, c.args().text("referenceId"));
  SONVIRA_ARG(title, c.args().text("title"));
  SONVIRA_ARG(artist, c.args().text("artist"));
  SONVIRA_ARG(tags, c.args().text_list("tags"));
  SONVIRA_ARG(comment, c.args().text("comment"));
  // Title, artist and comment are all text and are passed by position. The compiler would not
  // notice two of them swapped, so compare the order with the library's declaration when either
  // side changes.
  reply_compact(c,
                library::update_reference_entry(storage(c), *reference_id, *title, *artist, *tags, *comment));
}
void relink_reference_entry(Call& c) {
  SONVIRA_ARG(reference_id, c.args().text("referenceId"));
  SONVIRA_ARG(path, c.args().text("path"));
  SONVIRA_ARG(file_name, c.args().text("fileName"));
  SONVIRA_ARG(file, c.args().decode("file", codec::decode_history_audio_file_info_argument));
  // The macro tests the outer result only. An analysis that was read successfully as "none" is a
  // good value: it passes the check and goes to the library as an empty optional, while a
  // malformed one rejects the call.
  SONVIRA_ARG(analysis, c.args().decode("analysis", codec::decode_optional_audio_analysis_result_argument));
  reply_compact(c, library::relink_reference_entry(storage(c), *reference_id, *path, *file_name,
                                                   std::move(*file), std::move(*analysis)));
}
void delete_reference_entry(Call& c) {
  SONVIRA_ARG(reference_id, c.args().text("referenceId"));
  // Only the id is sent. The entry is found by the library, so an id that matches nothing is the
  // library's case to answer, not this handler's.
  reply_compact(c, library::delete_reference_entry(storage(c), *reference_id));
}
void check_reference_paths(Call& c) {
  SONVIRA_ARG(paths, c.args().text_list("paths"));
  reply_paths(c, library::check_reference_paths(platform::system_file_system(), *paths));
}

// --- track projects ---

void load_track_projects(Call& c) {
  reply_compact(c, library::load_track_projects(storage(c)));
}
void create_track_project(Call& c) {
  SONVIRA_ARG(name, c.args().text("name"));
  reply_compact(c, library::create_track_project(storage(c), *name));
}
void rename_track_project(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(name, c.args().text("name"));
  reply_compact(c, library::rename_track_project(storage(c), *project_id, *name));
}
void set_track_project_status(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // The status is decoded into its own type here, so a value the decoder does not accept is
  // rejected before the project is touched.
  SONVIRA_ARG(status, c.args().decode("status", codec::decode_track_project_status_argument));
  reply_compact(c, library::set_track_project_status(storage(c), *project_id, *status));
}
void update_track_project_notes(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(notes, c.args().text("notes"));
  reply_compact(c, library::update_track_project_notes(storage(c), *project_id, *notes));
}
void delete_track_project(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  reply_compact(c, library::delete_track_project(storage(c), *project_id));
}
void set_track_project_reference(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // The outer result says whether the argument could be read, the optional inside whether a path
  // was given. Testing `*reference_path` here as well would turn a call without a path into an
  // error instead of passing it on.
  SONVIRA_ARG(reference_path, c.args().optional_text("referencePath"));
  reply_compact(c, library::set_track_project_reference(storage(c), *project_id, std::move(*reference_path)));
}
void set_track_project_reference_entry(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // The counterpart of set_track_project_reference: this one names the reference by the id of an
  // entry, that one by a file path. The keys differ too (`referenceId` and `referencePath`), so
  // one payload does not fit both.
  SONVIRA_ARG(reference_id, c.args().optional_text("referenceId"));
  reply_compact(
      c, library::set_track_project_reference_entry(storage(c), *project_id, std::move(*reference_id)));
}
void check_project_paths(Call& c) {
  SONVIRA_ARG(paths, c.args().text_list("paths"));
  reply_paths(c, library::check_project_paths(platform::system_file_system(), *paths));
}

// --- project versions ---

void add_project_version(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(label, c.args().text("label"));
  SONVIRA_ARG(notes, c.args().text("notes"));
  // The caller sends the whole history entry, not its id, so the version is built from what
  // arrives in the call. set_project_final_analysis goes the other way and sends only
  // `historyEntryId`.
  SONVIRA_ARG(history_entry, c.args().decode("historyEntry", codec::decode_analysis_history_entry_argument));
  reply_compact(
      c, library::add_project_version(storage(c), *project_id, *label, *notes, std::move(*history_entry)));
}
void update_project_version(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // A version is addressed by two ids, project first. Both are text, so an exchange of the two
  // would compile and simply name the wrong things.
  SONVIRA_ARG(version_id, c.args().text("versionId"));
  SONVIRA_ARG(label, c.args().text("label"));
  SONVIRA_ARG(notes, c.args().text("notes"));
  reply_compact(c, library::update_project_version(storage(c), *project_id, *version_id, *label, *notes));
}
void delete_project_version(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(version_id, c.args().text("versionId"));
  reply_compact(c, library::delete_project_version(storage(c), *project_id, *version_id));
}
void relink_project_version_source(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(version_id, c.args().text("versionId"));
  SONVIRA_ARG(path, c.args().text("path"));
  SONVIRA_ARG(file_name, c.args().text("fileName"));
  SONVIRA_ARG(format, c.args().text("format"));
  // Path, file name and format arrive as three separate texts, and this handler does not compare
  // them with each other. In contrast to relink_reference_entry, no file record or analysis is
  // sent along.
  reply_compact(c, library::relink_project_version_source(storage(c), *project_id, *version_id, *path,
                                                          *file_name, *format));
}

// --- linked files and release checklist ---

void add_project_linked_file(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(label, c.args().text("label"));
  SONVIRA_ARG(path, c.args().text("path"));
  // The label goes before the path, in the arguments as in the library call; both are text, so the
  // compiler does not guard the order.
  reply_compact(c, library::add_project_linked_file(storage(c), *project_id, *label, *path));
}
void delete_project_linked_file(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(file_id, c.args().text("fileId"));
  reply_compact(c, library::delete_project_linked_file(storage(c), *project_id, *file_id));
}
void add_project_custom_item(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(label, c.args().text("label"));
  reply_compact(c, library::add_project_custom_item(storage(c), *project_id, *label));
}
void update_project_custom_item(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(item_id, c.args().text("itemId"));
  SONVIRA_ARG(label, c.args().text("label"));
  SONVIRA_ARG(enabled, c.args().flag("enabled"));
  SONVIRA_ARG(completed, c.args().flag("completed"));
  // `enabled` and `completed` are both booleans, so swapping them would compile and tick an item
  // instead of switching it on. Both are sent on each update together with the label: the command
  // passes on the full state of the item, not just the field that changed.
  reply_compact(c, library::update_project_custom_item(storage(c), *project_id, *item_id, *label, *enabled,
                                                       *completed));
}
void update_project_manual_item(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(item_id, c.args().text("itemId"));
  SONVIRA_ARG(enabled, c.args().flag("enabled"));
  SONVIRA_ARG(completed, c.args().flag("completed"));
  // Manual items have no label argument, and the table has no command to add or delete one; only
  // these two flags can be set through here.
  reply_compact(c,
                library::update_project_manual_item(storage(c), *project_id, *item_id, *enabled, *completed));
}
void delete_project_custom_item(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(item_id, c.args().text("itemId"));
  reply_compact(c, library::delete_project_custom_item(storage(c), *project_id, *item_id));
}
void reset_project_release_readiness(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  reply_compact(c, library::reset_project_release_readiness(storage(c), *project_id));
}

// --- creative brief, production profile and plan, final analysis ---

void set_project_creative_brief(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // The string is the key the caller has to send, while `brief` is only the local name. The local
  // may be renamed freely; a change to the string breaks the callers. The same split is found in
  // the profile and plan handlers below.
  SONVIRA_ARG(brief, c.args().decode("creativeBrief", codec::decode_optional_creative_brief_draft_argument));
  reply_compact(c, library::set_project_creative_brief(storage(c), *project_id, std::move(*brief)));
}
void set_project_production_profile(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  SONVIRA_ARG(profile, c.args().decode("productionProfile",
                                       codec::decode_optional_production_profile_snapshot_argument));
  reply_compact(c, library::set_project_production_profile(storage(c), *project_id, std::move(*profile)));
}
void set_project_production_plan(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // Brief, profile and plan each have an optional decoder of their own, and each is stored by a
  // separate command, so setting one passes nothing about the other two to the library.
  SONVIRA_ARG(plan,
              c.args().decode("productionPlan", codec::decode_optional_production_plan_snapshot_argument));
  reply_compact(c, library::set_project_production_plan(storage(c), *project_id, std::move(*plan)));
}
void set_project_final_analysis(Call& c) {
  SONVIRA_ARG(project_id, c.args().text("projectId"));
  // An id that was not given is passed on as an empty optional, not rejected, as with the two
  // reference setters.
  SONVIRA_ARG(history_entry_id, c.args().optional_text("historyEntryId"));
  reply_compact(c,
                library::set_project_final_analysis(storage(c), *project_id, std::move(*history_entry_id)));
}

// --- ear training ---

void load_ear_training_progress(Call& c) {
  reply_compact(c, library::load_ear_training_progress(storage(c)));
}
void record_ear_training_session(Call& c) {
  SONVIRA_ARG(session, c.args().decode("session", codec::decode_ear_training_session_record_argument));
  reply_compact(c, library::record_ear_training_session(storage(c), std::move(*session)));
}
void reset_ear_training_progress(Call& c) {
  reply_compact(c, library::reset_ear_training_progress(storage(c)));
}

// --- reports ---

void save_pdf_report(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  // The key must stay equal to the last field of this command's row in kTable. The dispatcher
  // hands that field to the argument reader, which then reads the list of integers straight into
  // bytes; renaming the key in one place only would separate the two.
  SONVIRA_ARG(bytes, c.args().bytes("bytes"));
  reply_text(c, commands::save_pdf_report(*path, *bytes));
}
void save_analysis_report(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  // The report arrives as text, so this command needs no byte key in its row, unlike
  // save_pdf_report.
  SONVIRA_ARG(content, c.args().text("content"));
  reply_text(c, commands::save_analysis_report(*path, *content));
}
void save_analysis_json_report(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  SONVIRA_ARG(content, c.args().text("content"));
  reply_text(c, commands::save_analysis_json_report(*path, *content));
}
void read_analysis_json_report(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  reply_text(c, commands::read_analysis_json_report(*path));
}

// --- export name ---

void check_export_name_destination(Call& c) {
  SONVIRA_ARG(source_path, c.args().text("sourcePath"));
  SONVIRA_ARG(file_name, c.args().text("fileName"));
  // The check is a record with a writer function of its own, which returns the finished text; it
  // is appended to the answer here instead of going through reply_compact.
  reply_with(c, commands::check_export_name_destination(*source_path, *file_name),
             [](std::string& out, const ExportNameCheck& check) { out += write_export_name_check(check); });
}
void rename_export_file(Call& c) {
  SONVIRA_ARG(source_path, c.args().text("sourcePath"));
  SONVIRA_ARG(file_name, c.args().text("fileName"));
  // Takes the same two arguments as check_export_name_destination but learns nothing of an earlier
  // check. The two are separate calls and the folder can change between them, so a good check is
  // no promise that the rename will succeed.
  reply_text(c, commands::rename_export_file(*source_path, *file_name));
}

// --- file manager and outside pages ---

void reveal_in_finder(Call& c) {
  SONVIRA_ARG(path, c.args().text("path"));
  // These commands have no value to give back: success is answered with null, failure with the
  // body's message. They get the AppHandle because they act through the shell.
  reply_null(c, commands::reveal_in_finder(c.app(), *path));
}
void open_daw_manual(Call& c) {
  SONVIRA_ARG(source_url, c.args().text("sourceUrl"));
  reply_null(c, commands::open_daw_manual(c.app(), *source_url));
}
void open_plugin_product_page(Call& c) {
  SONVIRA_ARG(product_url, c.args().text("productUrl"));
  reply_null(c, commands::open_plugin_product_page(c.app(), *product_url));
}
void open_creative_reference_search(Call& c) {
  // No address is sent by the caller here, in contrast to the two handlers above: the body gets a
  // decoded platform and the search words.
  SONVIRA_ARG(platform, c.args().decode("platform", codec::decode_creative_reference_platform_argument));
  SONVIRA_ARG(search_query, c.args().text("searchQuery"));
  reply_null(c, commands::open_creative_reference_search(c.app(), *platform, *search_query));
}

#undef SONVIRA_ARG

// Short names for the rows below. An S row runs to its end inside dispatch_command; an A row is
// posted to the worker pool, and dispatch_command returns without waiting for it.
constexpr CommandKind S = CommandKind::Sync;
constexpr CommandKind A = CommandKind::Async;

// The size is fixed by kCommandCount, so a new command needs its row and a higher count. One row
// too many does not compile, but one too few does: the spare element would have an empty name and
// a null handler. Each A row carries a failure prefix; a scan that throws "disk gone" is answered
// with "Folder scan task failed: disk gone". S rows leave it empty. Names must be unique, because
// find_command reaches only the first of two equal ones.
const std::array<CommandSpec, kCommandCount> kTable{{
    {"set_playback_slot_volume", S, &set_playback_slot_volume, {}},
    {"set_playback_volume", S, &set_playback_volume, {}},
    {"seek_playback", S, &seek_playback, {}},
    {"select_playback_slot", S, &select_playback_slot, {}},
    {"stop_playback", S, &stop_playback, {}},
    {"clear_playback_slot", S, &clear_playback_slot, {}},
    {"play_playback", S, &play_playback, {}},
    {"pause_playback", S, &pause_playback, {}},
    {"get_playback_state", S, &get_playback_state, {}},
    {"set_playback_loudness_match_enabled", S, &set_playback_loudness_match_enabled, {}},
    {"load_playback_slot", A, &load_playback_slot, "Playback load task failed: "},
    {"load_playback_file", A, &load_playback_file, "Playback load task failed: "},
    {"analyze_audio_file", A, &analyze_audio_file, "Audio analysis task failed: "},
    {"compare_audio_spectrum", A, &compare_audio_spectrum, "Spectrum comparison task failed: "},
    {"cancel_audio_analysis", S, &cancel_audio_analysis, {}},
    {"inspect_audio_file", S, &inspect_audio_file, {}},
    {"scan_audio_folder", A, &scan_audio_folder, "Folder scan task failed: "},
    {"load_settings", S, &load_settings, {}},
    {"save_settings", S, &save_settings, {}},
    {"load_current_session", S, &load_current_session, {}},
    {"clear_current_session", S, &clear_current_session, {}},
    {"load_recent_files", S, &load_recent_files, {}},
    {"add_recent_file", S, &add_recent_file, {}},
    {"open_recent_file", S, &open_recent_file, {}},
    {"clear_recent_files", S, &clear_recent_files, {}},
    {"load_analysis_history", S, &load_analysis_history, {}},
    {"add_analysis_history_entry", S, &add_analysis_history_entry, {}},
    {"import_analysis_history_entry", S, &import_analysis_history_entry, {}},
    {"clear_analysis_history", S, &clear_analysis_history, {}},
    {"delete_analysis_history_entry", S, &delete_analysis_history_entry, {}},
    {"check_analysis_history_paths", S, &check_analysis_history_paths, {}},
    {"load_references", S, &load_references, {}},
    {"add_reference_entry", S, &add_reference_entry, {}},
    {"update_reference_entry", S, &update_reference_entry, {}},
    {"relink_reference_entry", S, &relink_reference_entry, {}},
    {"delete_reference_entry", S, &delete_reference_entry, {}},
    {"check_reference_paths", S, &check_reference_paths, {}},
    {"load_track_projects", S, &load_track_projects, {}},
    {"create_track_project", S, &create_track_project, {}},
    {"rename_track_project", S, &rename_track_project, {}},
    {"set_track_project_status", S, &set_track_project_status, {}},
    {"update_track_project_notes", S, &update_track_project_notes, {}},
    {"delete_track_project", S, &delete_track_project, {}},
    {"set_track_project_reference", S, &set_track_project_reference, {}},
    {"set_track_project_reference_entry", S, &set_track_project_reference_entry, {}},
    {"check_project_paths", S, &check_project_paths, {}},
    {"add_project_version", S, &add_project_version, {}},
    {"update_project_version", S, &update_project_version, {}},
    {"delete_project_version", S, &delete_project_version, {}},
    {"relink_project_version_source", S, &relink_project_version_source, {}},
    {"add_project_linked_file", S, &add_project_linked_file, {}},
    {"delete_project_linked_file", S, &delete_project_linked_file, {}},
    {"add_project_custom_item", S, &add_project_custom_item, {}},
    {"update_project_custom_item", S, &update_project_custom_item, {}},
    {"update_project_manual_item", S, &update_project_manual_item, {}},
    {"delete_project_custom_item", S, &delete_project_custom_item, {}},
    {"reset_project_release_readiness", S, &reset_project_release_readiness, {}},
    {"set_project_creative_brief", S, &set_project_creative_brief, {}},
    {"set_project_production_profile", S, &set_project_production_profile, {}},
    {"set_project_production_plan", S, &set_project_production_plan, {}},
    {"set_project_final_analysis", S, &set_project_final_analysis, {}},
    {"load_ear_training_progress", S, &load_ear_training_progress, {}},
    {"record_ear_training_session", S, &record_ear_training_session, {}},
    {"reset_ear_training_progress", S, &reset_ear_training_progress, {}},
    {"save_pdf_report", S, &save_pdf_report, {}, "bytes"},
    {"save_analysis_report", S, &save_analysis_report, {}},
    {"save_analysis_json_report", S, &save_analysis_json_report, {}},
    {"read_analysis_json_report", S, &read_analysis_json_report, {}},
    {"check_export_name_destination", S, &check_export_name_destination, {}},
    {"rename_export_file", S, &rename_export_file, {}},
    {"reveal_in_finder", S, &reveal_in_finder, {}},
    {"open_daw_manual", S, &open_daw_manual, {}},
    {"open_plugin_product_page", S, &open_plugin_product_page, {}},
    {"open_creative_reference_search", S, &open_creative_reference_search, {}},
}};

}  // namespace

// The span views the constant table itself, in row order, and stays valid as long as the program
// runs; nothing is copied.
std::span<const CommandSpec> command_table() {
  return kTable;
}

const CommandSpec* find_command(std::string_view name) {
  // Built once; the keys view the table's own names, and the lookup compares whole names byte for byte.
  static const std::unordered_map<std::string_view, const CommandSpec*> kByName = [] {
    std::unordered_map<std::string_view, const CommandSpec*> map;
    // The loop must take each spec by reference. With a copy, the stored pointer would point to a
    // loop variable that is gone after the step. emplace leaves an existing key alone, so the
    // first row with a name wins.
    for (const CommandSpec& spec : kTable) map.emplace(spec.name, &spec);
    return map;
  }();
  auto it = kByName.find(name);
  // The pointer leads into the constant table, so callers may keep it, as the dispatcher does in
  // its worker tasks, and must not free it.
  return it == kByName.end() ? nullptr : it->second;
}

}  // namespace sonvira::commands
