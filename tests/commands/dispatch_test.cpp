#include "commands/dispatch.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "codec/json_reader.h"
#include "codec/json_writer.h"
#include "codec/utf8_text.h"
#include "commands/command_table.h"
#include "commands/events.h"
#include "commands/reports.h"
#include "platform/temp_folder.h"
#include "support/child_process.h"

namespace sonvira::commands {
namespace {

constexpr const char* kNoDataFolderText = "Could not resolve app data directory: the test shell has none";

// A main thread of its own: posted tasks run on it in order, as in a shell.
class TestShell {
 public:
  TestShell() : thread_([this] { loop(); }) {
    app.post_to_main = [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      wake_.notify_all();
    };
    // No data folder: a storage command answers this text and touches no file.
    app.app_data_dir = [] {
      return std::expected<std::filesystem::path, std::string>(std::unexpected(kNoDataFolderText));
    };
  }
  ~TestShell() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  std::thread::id main_thread_id() const { return thread_.get_id(); }

  // Invokes on the test's thread (as the shell's main thread would) and waits for the one reply.
  CommandReply call(std::string name, std::optional<std::string_view> payload,
                    std::thread::id* replied_on = nullptr) {
    std::mutex m;
    std::condition_variable cv;
    std::optional<CommandReply> result;
    int replies = 0;
    CommandEnv env{context, app};
    invoke_command(env, std::move(name), payload, [&](CommandReply reply) {
      std::lock_guard lock(m);
      ++replies;
      if (replied_on != nullptr) *replied_on = std::this_thread::get_id();
      result = std::move(reply);
      cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return result.has_value(); });
    EXPECT_EQ(replies, 1);
    return result.value_or(CommandReply{false, "<no reply>"});
  }

  AppContext context;
  AppHandle app;

 private:
  void loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return done_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool done_ = false;
  std::thread thread_;
};

// A complete HistoryAudioFileInfo argument.
constexpr std::string_view kFileInfo =
    R"({"path":"/a.wav","fileName":"a.wav","extension":"wav","format":"wav","formatLabel":"WAV","codec":"PCM",)"
    R"("fileSizeBytes":44,"durationSeconds":null,"sampleRate":null,"channels":null,"bitDepth":null,)"
    R"("sampleFrames":null})";

TEST(Dispatch, UnknownNamesAreRejectedWithTheShellsText) {
  TestShell shell;
  for (const char* name : {"Load_settings", "load_settings ", "nope", ""}) {
    CommandReply reply = shell.call(name, "{}");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, fmt::format("Command {} not found", name));
  }
  // A name that is no UTF-8 (a web page's request path may be any bytes) is named with U+FFFD.
  EXPECT_EQ(shell.call("load_\xFF", "{}").text, "Command load_\xEF\xBF\xBD not found");
  // dispatch_command itself answers false and leaves the call unanswered.
  CommandEnv env{shell.context, shell.app};
  bool replied = false;
  EXPECT_FALSE(dispatch_command(env, Invoke{"Load_settings", codec::JsonValue(codec::JsonObject{}),
                                            [&](CommandReply) { replied = true; }}));
  EXPECT_FALSE(replied);
}

TEST(Dispatch, CancelBeforeAnyAnalysisAnswersFalse) {
  TestShell shell;
  CommandReply reply = shell.call("cancel_audio_analysis", R"({"jobId":"analysis-1"})");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.text, "false");
}

TEST(Dispatch, CancelReachesARegisteredJob) {
  TestShell shell;
  auto flag = audio::register_analysis_job(shell.context.jobs, "analysis-7");
  ASSERT_TRUE(flag);
  EXPECT_EQ(shell.call("cancel_audio_analysis", R"({"jobId":"analysis-7 "})").text,
            "false");  // never trimmed
  EXPECT_EQ(shell.call("cancel_audio_analysis", R"({"jobId":"analysis-7"})").text, "true");
  EXPECT_TRUE(audio::is_cancelled(*flag));
}

// Argument extraction: every kind with its accepted and refused forms, and the exact texts.
TEST(Dispatch, ArgumentErrorsNameTheCommandTheKeyAndTheReason) {
  struct Case {
    const char* command;
    std::string payload;
    const char* error;  // the full rejection text
  };
  const Case cases[] = {
      {"add_recent_file", R"({"path":5})",
       "invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string"},
      {"add_recent_file", R"({"path":null})",
       "invalid args `path` for command `add_recent_file`: invalid type: null, expected a string"},
      {"add_recent_file", R"({})",
       "invalid args `path` for command `add_recent_file`: command add_recent_file missing required key "
       "path"},
      {"add_recent_file", R"({"Path":"/a.wav"})",
       "invalid args `path` for command `add_recent_file`: command add_recent_file missing required key "
       "path"},
      // A payload that is not an object has none of the keys.
      {"add_recent_file", R"(["/a.wav"])",
       "invalid args `path` for command `add_recent_file`: command add_recent_file missing required key "
       "path"},
      {"add_recent_file", R"("/a.wav")",
       "invalid args `path` for command `add_recent_file`: command add_recent_file missing required key "
       "path"},
      {"set_playback_loudness_match_enabled", R"({"enabled":1})",
       "invalid args `enabled` for command `set_playback_loudness_match_enabled`: invalid type: integer `1`, "
       "expected a boolean"},
      {"set_playback_loudness_match_enabled", R"({"enabled":"true"})",
       "invalid args `enabled` for command `set_playback_loudness_match_enabled`: invalid type: string "
       "\"true\", "
       "expected a boolean"},
      {"set_playback_slot_volume", R"({"slot":"a","volume":"1"})",
       "invalid args `volume` for command `set_playback_slot_volume`: invalid type: string \"1\", expected "
       "f32"},
      {"seek_playback", R"({"positionSeconds":true})",
       "invalid args `positionSeconds` for command `seek_playback`: invalid type: boolean `true`, expected "
       "f64"},
      // The first of two missing arguments is the one named.
      {"rename_track_project", R"({})",
       "invalid args `projectId` for command `rename_track_project`: command rename_track_project missing "
       "required key projectId"},
      {"rename_track_project", R"({"projectId":"project-1"})",
       "invalid args `name` for command `rename_track_project`: command rename_track_project missing "
       "required key "
       "name"},
      {"check_project_paths", R"({"paths":["/a",2]})",
       "invalid args `paths` for command `check_project_paths`: invalid type: integer `2`, expected a "
       "string"},
      {"check_project_paths", R"({"paths":"/a"})",
       "invalid args `paths` for command `check_project_paths`: invalid type: string \"/a\", expected a "
       "sequence"},
      {"save_pdf_report", R"({"path":"/r.pdf","bytes":[0,255,256]})",
       "invalid args `bytes` for command `save_pdf_report`: invalid value: integer `256`, expected u8"},
      {"save_pdf_report", R"({"path":"/r.pdf","bytes":[-1]})",
       "invalid args `bytes` for command `save_pdf_report`: invalid value: integer `-1`, expected u8"},
      {"save_pdf_report", R"({"path":"/r.pdf","bytes":[1.5]})",
       "invalid args `bytes` for command `save_pdf_report`: invalid type: floating point `1.5`, expected u8"},
      {"set_track_project_reference", R"({"projectId":"p","referencePath":7})",
       "invalid args `referencePath` for command `set_track_project_reference`: invalid type: integer `7`, "
       "expected a string"},
      // Enumerations: the wire string or the one-key object form.
      {"select_playback_slot", R"({"slot":"c"})",
       "invalid args `slot` for command `select_playback_slot`: unknown variant `c`, expected `a` or `b`"},
      {"select_playback_slot", R"({"slot":""})",
       "invalid args `slot` for command `select_playback_slot`: unknown variant ``, expected `a` or `b`"},
      {"select_playback_slot", R"({"slot":0})",
       "invalid args `slot` for command `select_playback_slot`: invalid type: integer `0`, expected string "
       "or map"},
      {"select_playback_slot", R"({"slot":null})",
       "invalid args `slot` for command `select_playback_slot`: invalid type: null, expected string or map"},
      {"select_playback_slot", R"({"slot":{"a":1}})",
       "invalid args `slot` for command `select_playback_slot`: invalid type: integer `1`, expected unit"},
      {"select_playback_slot", R"({"slot":{}})",
       "invalid args `slot` for command `select_playback_slot`: invalid value: map, expected map with a "
       "single key"},
      {"select_playback_slot", R"({"slot":{"a":null,"b":null}})",
       "invalid args `slot` for command `select_playback_slot`: invalid value: map, expected map with a "
       "single key"},
      {"set_track_project_status", R"({"projectId":"p","status":"Idea"})",
       "invalid args `status` for command `set_track_project_status`: unknown variant `Idea`, expected one "
       "of "
       "`idea`, `draft`, `mix`, `mastering`, `review`, `ready`, `released`, `archive`"},
      {"open_creative_reference_search", R"({"platform":"deezer","searchQuery":"x"})",
       "invalid args `platform` for command `open_creative_reference_search`: unknown variant `deezer`, "
       "expected "
       "one of `yandex-music`, `spotify`, `apple-music`, `youtube-music`"},
      // Records: null and other non-records are refused before their decoder runs.
      {"save_settings", R"({"settings":null})",
       "invalid args `settings` for command `save_settings`: invalid type: null, expected struct "
       "AppSettings"},
      {"relink_reference_entry",
       R"({"referenceId":"r","path":"/a","fileName":"a","file":)" + std::string(kFileInfo) +
           R"(,"analysis":5})",
       "invalid args `analysis` for command `relink_reference_entry`: invalid type: integer `5`, expected "
       "struct "
       "AudioAnalysisResult"},
      {"add_analysis_history_entry", R"({"entry":"x"})",
       "invalid args `entry` for command `add_analysis_history_entry`: invalid type: string \"x\", expected "
       "struct "
       "NewAnalysisHistoryEntry"},
  };
  TestShell shell;
  for (const Case& c : cases) {
    CommandReply reply = shell.call(c.command, c.payload);
    EXPECT_FALSE(reply.ok) << c.command << " " << c.payload;
    EXPECT_EQ(reply.text, c.error) << c.command << " " << c.payload;
  }
}

TEST(Dispatch, AcceptedArgumentsReachTheBody) {
  // Each of these passes extraction, so the call gets as far as the storage body, which answers that the
  // test shell has no data folder.
  struct Case {
    const char* command;
    std::optional<std::string> payload;
  };
  const Case cases[] = {
      {"update_track_project_notes",
       R"({"projectId":"p","notes":"n","unused":[1,2,3]})"},  // extra keys are ignored
      {"set_track_project_reference_entry", R"({"projectId":"p","referenceId":null})"},
      {"set_track_project_reference_entry", R"({"projectId":"p"})"},
      {"relink_reference_entry",
       R"({"referenceId":"r","path":"/a","fileName":"a","file":)" + std::string(kFileInfo) + "}"},
      {"relink_reference_entry", R"({"referenceId":"r","path":"/a","fileName":"a","file":)" +
                                     std::string(kFileInfo) + R"(,"analysis":null})"},
      {"set_project_production_plan", R"({"projectId":"p","productionPlan":null})"},
      {"load_track_projects", R"([1,2])"},  // no sent arguments: the payload is not looked at
      {"load_track_projects", std::nullopt},
  };
  TestShell shell;
  for (const Case& c : cases) {
    CommandReply reply =
        shell.call(c.command, c.payload ? std::optional<std::string_view>(*c.payload) : std::nullopt);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, kNoDataFolderText) << c.command << " " << c.payload.value_or("<bytes>");
  }
  // A byte list is taken as the report's bytes: the body then judges the content.
  EXPECT_EQ(shell.call("save_pdf_report", R"({"path":"/r.pdf","bytes":[0,128,255]})").text,
            "PDF report content is invalid.");
}

// The playback commands answer the engine's whole state; the initial one before anything else.
TEST(Dispatch, PlaybackCommandsAnswerTheWholeState) {
  TestShell shell;
  const std::string empty_slot =
      R"("status":"empty","loadedPath":null,"positionSeconds":0.0,"durationSeconds":0.0,"volume":1.0,)"
      R"("effectiveGain":1.0,"integratedLufs":null,"rmsDbfs":null,"truePeakDbtp":null,"loudnessRangeLu":null,)"
      R"("stereoCorrelation":null,"loudnessMatchGainDb":0.0,"samplePeak":null,"sampleRate":null,"channels":null,)"
      R"("lastError":null)";
  CommandReply initial = shell.call("get_playback_state", R"({"ignored":true})");
  ASSERT_TRUE(initial.ok) << initial.text;
  EXPECT_EQ(initial.text, R"({"status":"empty","activeSlot":"a","loudnessMatchEnabled":false,)"
                          R"("loudnessMatchAvailable":false,"slots":{"a":{"slot":"a",)" +
                              empty_slot + R"(},"b":{"slot":"b",)" + empty_slot + R"(}},"lastError":null})");

  // volume 1 (an integer) is taken as 1.0; the one-key object form of the slot is accepted.
  CommandReply volume = shell.call("set_playback_slot_volume", R"({"slot":{"b":null},"volume":1})");
  ASSERT_TRUE(volume.ok) << volume.text;
  EXPECT_NE(volume.text.find(R"("b":{"slot":"b","status":"empty","loadedPath":null,"positionSeconds":0.0,)"
                             R"("durationSeconds":0.0,"volume":1.0,)"),
            std::string::npos);
  CommandReply quarter = shell.call("set_playback_slot_volume", R"({"slot":"b","volume":0.25})");
  EXPECT_NE(quarter.text.find(R"("volume":0.25)"), std::string::npos) << quarter.text;

  // A refused flag leaves the state unchanged; an accepted one changes it.
  EXPECT_FALSE(shell.call("set_playback_loudness_match_enabled", R"({"enabled":1})").ok);
  EXPECT_NE(shell.call("get_playback_state", "{}").text.find(R"("loudnessMatchEnabled":false)"),
            std::string::npos);
  CommandReply enabled = shell.call("set_playback_loudness_match_enabled", R"({"enabled":true})");
  EXPECT_NE(enabled.text.find(R"("loudnessMatchEnabled":true)"), std::string::npos);
  CommandReply selected = shell.call("select_playback_slot", R"({"slot":"b"})");
  EXPECT_NE(selected.text.find(R"("activeSlot":"b")"), std::string::npos);
  EXPECT_TRUE(shell.call("stop_playback", "{}").ok);
  EXPECT_TRUE(shell.call("pause_playback", "{}").ok);
}

TEST(Dispatch, StorageCommandsAnswerTheDataFolderError) {
  TestShell shell;
  for (const char* command : {"load_settings", "load_recent_files", "load_analysis_history",
                              "clear_recent_files", "load_ear_training_progress"}) {
    const CommandReply reply = shell.call(command, "{}");
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.text, kNoDataFolderText) << command;
  }
}

TEST(Dispatch, ARawBytesPayloadFailsForEverySentArgument) {
  TestShell shell;
  CommandReply reply = shell.call("add_recent_file", std::nullopt);
  EXPECT_EQ(
      reply.text,
      "invalid args `path` for command `add_recent_file`: command add_recent_file expected a value for key "
      "path but the IPC call used a bytes payload");
  reply = shell.call("set_track_project_reference_entry", "not json at all");
  EXPECT_EQ(
      reply.text,
      "invalid args `projectId` for command `set_track_project_reference_entry`: command "
      "set_track_project_reference_entry expected a value for key projectId but the IPC call used a bytes "
      "payload");
}

// A file name on Linux is any bytes; a reply is always valid JSON text, each ill-formed sequence of such a
// name replaced by U+FFFD.
TEST(Dispatch, AFolderScanWithALatin1FileNameAnswersValidJson) {
  platform::testing::TempFolder folder;
  platform::testing::write_bytes(folder / "caf\xE9 \xF0\x9F\x8E.wav", "RIFF");
  TestShell shell;
  std::string args;
  codec::append_json_text(args, folder.path());
  const CommandReply reply = shell.call("scan_audio_folder", "{\"path\":" + args + "}");
  ASSERT_TRUE(reply.ok) << reply.text;
  EXPECT_TRUE(codec::is_utf8(reply.text));
  const codec::JsonParseResult parsed = codec::parse_json(reply.text);
  ASSERT_TRUE(parsed.ok) << reply.text;
  const codec::JsonValue& file = parsed.value.find("files")->as_list().at(0);
  // The scan names each byte that is no UTF-8 by one U+FFFD.
  EXPECT_EQ(file.find("fileName")->as_text(), "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.wav");
}

// The text of a save_pdf_report call whose bytes are `bytes` written as the page writes them.
std::string pdf_call(const std::string& path, std::string_view bytes) {
  std::string text = "{\"path\":";
  codec::append_json_text(text, path);
  text += ",\"bytes\":[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  return text + "]}";
}

// A file's bytes are read straight into bytes with the refusals of a list of values: the boundaries of an
// element, the forms a list may take, a key named twice, and the size limit of the body just past it.
TEST(Dispatch, ByteArraysAreReadStraightIntoBytesWithTheRefusalsOfValues) {
  platform::testing::TempFolder folder;
  const std::string path = folder / "r.pdf";
  const std::string prefix = R"({"path":")" + path + R"(","bytes":)";
  const std::string wrapped = "invalid args `bytes` for command `save_pdf_report`: ";
  struct Case {
    std::string bytes;   // the JSON text of the argument
    std::string answer;  // the rejection, or the saved path
  };
  const std::string pdf = "37,80,68,70,45";  // "%PDF-"
  const std::vector<Case> cases{
      {"[" + pdf + ",0,255,9,10]", path},
      {" [ " + pdf + " ,\n0 , 255 ,\t9,10 ] ", path},
      {"[" + pdf + ",0,255,256]", wrapped + "invalid value: integer `256`, expected u8"},
      {"[" + pdf + ",1000,0,0]", wrapped + "invalid value: integer `1000`, expected u8"},
      {"[" + pdf + ",-1,0,0]", wrapped + "invalid value: integer `-1`, expected u8"},
      {"[" + pdf + ",1.0,0,0]", wrapped + "invalid type: floating point `1.0`, expected u8"},
      {"[" + pdf + ",1e2,0,0]", wrapped + "invalid type: floating point `100.0`, expected u8"},
      {"[" + pdf + ",\"a\",0,0]", wrapped + "invalid type: string \"a\", expected u8"},
      {"[" + pdf + ",[1],0,0]", wrapped + "invalid type: sequence, expected u8"},
      {"[" + pdf + ",null,256]", wrapped + "invalid type: null, expected u8"},  // the first refusal counts
      {"[]", "PDF report content is invalid."},
      {"\"%PDF-abc\"", wrapped + "invalid type: string \"%PDF-abc\", expected a sequence"},
      {"[1,2,3], \"bytes\": \"x\"", wrapped + "invalid type: string \"x\", expected a sequence"},
      {"\"x\", \"bytes\": [" + pdf + ",1,2,3]", path},  // a key named twice keeps its last value
      // Text that is no JSON at all makes the call a raw-bytes call, as any other command's.
      {"[" + pdf + ",01,0,0]",
       "invalid args `path` for command `save_pdf_report`: command save_pdf_report "
       "expected a value for key path but the IPC call used a bytes payload"},
      {"[" + pdf + ",0,0,]",
       "invalid args `path` for command `save_pdf_report`: command save_pdf_report "
       "expected a value for key path but the IPC call used a bytes payload"},
  };
  TestShell shell;
  for (const Case& c : cases) {
    const CommandReply reply = shell.call("save_pdf_report", prefix + c.bytes + "}");
    EXPECT_EQ(reply.ok ? codec::parse_json(reply.text).value.as_text() : reply.text, c.answer) << c.bytes;
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(platform::testing::read_bytes(path), "%PDF-\x01\x02\x03");

  std::string largest(kPdfReportMaxBytes, '\0');
  largest.replace(0, 5, "%PDF-");
  for (std::size_t i = 5; i < largest.size(); ++i) largest[i] = static_cast<char>(i * 7);
  CommandReply reply = shell.call("save_pdf_report", pdf_call(path, largest));
  ASSERT_TRUE(reply.ok) << reply.text;
  EXPECT_EQ(platform::testing::read_bytes(path), largest);
  largest.push_back('x');
  reply = shell.call("save_pdf_report", pdf_call(path, largest));
  EXPECT_EQ(reply.text, "PDF report content is too large.");
}

// An input that cannot be held in memory answers an error, and the process and its next command go on.
// The test runs again as a fresh process (whose heap holds nothing freed by earlier tests) with its address
// space limited just above what it uses.
TEST(Dispatch, ACommandWhoseInputCannotBeHeldAnswersAnErrorAndTheProcessLives) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit";
#else
  const char* folder_of_child = std::getenv("SONVIRA_LOW_MEMORY_FOLDER");
  if (folder_of_child != nullptr) {
    const std::string folder = folder_of_child;
    std::string pdf(4u << 20, 'p');
    pdf.replace(0, 5, "%PDF-");
    const std::string pdf_text = pdf_call(folder + "/r.pdf", pdf);
    const std::string html_text =
        R"({"path":")" + folder + R"(/r.html","content":")" + std::string(48u << 20, 'h') + "\"}";
    TestShell shell;
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (2u << 20);
    ::setrlimit(RLIMIT_AS, &limit);
    const CommandReply pdf_reply = shell.call("save_pdf_report", pdf_text);
    const CommandReply html_reply = shell.call("save_analysis_report", html_text);
    limit.rlim_cur = before;
    ::setrlimit(RLIMIT_AS, &limit);
    const CommandReply next = shell.call("cancel_audio_analysis", R"({"jobId":"x"})");
    const bool as_expected =
        pdf_reply.text == "Not enough memory to carry out command save_pdf_report." &&
        html_reply.text == "Not enough memory to carry out command save_analysis_report." && next.ok &&
        next.text == "false";
    if (!as_expected) {
      std::fprintf(stderr, "%.200s | %.200s | %.200s\n", pdf_reply.text.c_str(), html_reply.text.c_str(),
                   next.text.c_str());
    }
    std::fflush(nullptr);
    ::_exit(as_expected ? 0 : 1);
  }

  platform::testing::TempFolder folder;
  test_support::ChildOptions options;
  options.args = {"--gtest_filter=Dispatch.ACommandWhoseInputCannotBeHeldAnswersAnErrorAndTheProcessLives"};
  options.set_env = {{"SONVIRA_LOW_MEMORY_FOLDER", folder.path()}};
  options.input = options.output = test_support::Stream::inherit;
  const test_support::ChildEnd end = test_support::run_program("/proc/self/exe", options).end;
  ASSERT_TRUE(end.exited()) << "the child ended by signal " << end.signal();
  EXPECT_EQ(end.exit_code(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "r.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder / "r.html"));
#endif
}

TEST(Dispatch, SyncCommandsAnswerOnTheCallingThreadAndAsyncOnesOnTheMainThreadAfterAWorker) {
  TestShell shell;
  std::thread::id replied_on;
  shell.call("cancel_audio_analysis", R"({"jobId":"x"})", &replied_on);
  EXPECT_EQ(replied_on, std::this_thread::get_id());

  CommandReply reply = shell.call("analyze_audio_file", R"({"jobId":"x"})", &replied_on);
  EXPECT_EQ(replied_on, shell.main_thread_id());
  EXPECT_EQ(
      reply.text,
      "invalid args `path` for command `analyze_audio_file`: command analyze_audio_file missing required key "
      "path");
  reply = shell.call("scan_audio_folder", R"({"path":"/music"})", &replied_on);
  EXPECT_EQ(replied_on, shell.main_thread_id());
  EXPECT_EQ(reply.text, "The selected path is not an available folder.");
}

}  // namespace
}  // namespace sonvira::commands

namespace sonvira::commands {
namespace {

class RecordingEvents final : public EventSink {
 public:
  void emit(std::string_view event, std::string payload_json) override {
    events.emplace_back(std::string(event), std::move(payload_json));
  }
  std::vector<std::pair<std::string, std::string>> events;
};

TEST(ProgressEvents, ReachTheApplicationHandleAsCompactJson) {
  RecordingEvents events;
  AppHandle app;
  app.events = &events;
  auto sink = progress_event_sink(app);
  audio::emit_analysis_progress(audio::ProgressTarget{sink, "analysis-1"}, 0.5);
  sink(audio::kSpectrumProgressEvent, audio::JobProgressPayload{"spectrum-\"2\"", 1.0});
  ASSERT_EQ(events.events.size(), 2u);
  EXPECT_EQ(events.events[0].first, "analysis-progress");
  EXPECT_EQ(events.events[0].second, R"({"jobId":"analysis-1","progress":0.5})");
  EXPECT_EQ(events.events[1].first, "spectrum-progress");
  EXPECT_EQ(events.events[1].second, R"({"jobId":"spectrum-\"2\"","progress":1.0})");
}

}  // namespace
}  // namespace sonvira::commands
