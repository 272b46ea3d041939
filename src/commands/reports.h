#pragma once
// Report files: the interface builds every report itself; these bodies check the chosen path and the
// content's outer form and write the file, or read a JSON analysis report back for import. Each answers the
// trimmed path (saves) or the file's text (read), or one message.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace sonvira::commands {

inline constexpr std::size_t kPdfReportMaxBytes = std::size_t{16} * 1024 * 1024;
inline constexpr std::size_t kPdfReportMinBytes = 8;
inline constexpr std::size_t kTextReportMaxBytes = std::size_t{2} * 1024 * 1024;
inline constexpr std::string_view kAnalysisReportType = "sonvira.analysis-report";
inline constexpr std::string_view kLegacyAnalysisReportType = "ashgrovedesk.analysis-report";

std::expected<std::string, std::string> save_pdf_report(std::string_view path,
                                                        std::span<const std::uint8_t> bytes);
std::expected<std::string, std::string> save_analysis_report(std::string_view path, std::string_view content);
std::expected<std::string, std::string> save_analysis_json_report(std::string_view path,
                                                                  std::string_view content);
std::expected<std::string, std::string> read_analysis_json_report(std::string_view path);

// "JSON report path is empty." / "JSON report path must use the .json extension." for the trimmed path.
std::expected<void, std::string> check_json_report_path(std::string_view trimmed_path);
// Path check, then the content: empty, too large, not one JSON value, not an object, its kind, its schema
// version 1 (an unsigned integer), an `entry` object. Answers the trimmed path.
std::expected<std::string, std::string> validate_json_report(std::string_view path, std::string_view content);

}  // namespace sonvira::commands
