// Fuzzes the import of an analysis JSON report: the input as a .json file read and checked by
// read_analysis_json_report, then its entry decoded as import_analysis_history_entry decodes it. A decoded
// entry is written compact and decodes again to the same text.

#include "codec/args/command_payload.h"
#include "codec/args/record_arguments.h"
#include "codec/json_reader.h"
#include "codec/record.h"
#include "codec/records/record_codecs.h"
#include "commands/reports.h"
#include "input_file.h"

using namespace sonvira;

namespace {

std::expected<codec::AnalysisHistoryEntry, std::string> decode_entry(std::string_view report) {
  const codec::JsonParseResult parsed = codec::parse_json(report);
  fuzz::check(parsed.ok);
  return codec::decode_analysis_history_entry_argument("import_analysis_history_entry", "entry",
                                                       codec::CommandPayload::json(parsed.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string path = fuzz::write_input_file(data, size, "json");
  const auto text = commands::read_analysis_json_report(path);
  if (!text) {
    fuzz::check(!text.error().empty());
    return 0;
  }
  const auto entry = decode_entry(*text);
  if (!entry) {
    fuzz::check(!entry.error().empty());
    return 0;
  }
  const std::string written = codec::write_compact(*entry);
  const std::string again_report =
      R"({"reportType":"sonvira.analysis-report","reportSchemaVersion":1,"entry":)" + written + "}";
  const auto again = decode_entry(again_report);
  fuzz::check(again.has_value());
  fuzz::check(codec::write_compact(*again) == written);
  return 0;
}
