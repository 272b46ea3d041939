#pragma once

// What a file's first bytes say it holds, for the door every road takes into an audio file: the extension
// decides the format, and this check refuses a file whose content plainly belongs to another of the formats
// the engine reads (a WAV saved under an .mp3 name, an MP3 under .flac), before a reader can take it for its
// own. The MP3 frame decoder in particular searches for a frame sync through whatever it is given and can
// find a false one inside PCM bytes; a refused file never reaches it.
//
// Only marks that no file of the named format starts with count: "RIFF"...."WAVE", "FORM"...."AIFF" or
// "AIFC", "fLaC" and an MPEG audio frame header. A file that starts with anything else (junk before an
// MP3's first frame, an unknown format) is left to the format's reader, which refuses what it cannot read
// with its own text. Leading ID3v2 tags are passed over by their stated sizes (and the zero padding around
// them), and what lies behind them is told as found: a FLAC stream behind a tag (which the FLAC decoder
// takes) is a FLAC, an MPEG frame an MP3; a WAV or AIFF header behind a tag is refused as data in front of
// its header, which those readers do not pass over; a tag with nothing behind it holds no audio.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "audio/file/audio_format.h"

namespace sonvira::audio {

// Enough of a file's start to tell the marks apart.
inline constexpr std::size_t kContentHeadBytes = 12;

// The format whose marks `head` (the file's first bytes) or, when the file has leading ID3v2 tags,
// `after_tags` (the bytes past them) show; none when they show none of them.
std::optional<AudioFormat> content_format_of(std::span<const std::byte> head,
                                             std::optional<std::span<const std::byte>> after_tags);

// The reason to refuse a file that holds ID3v2 tags and nothing after them.
inline constexpr const char* kTagWithoutAudio = "The file holds an ID3 tag and no audio.";

// The reason to refuse a WAV or AIFF file behind ID3v2 tags: "The file holds an ID3 tag in front of its WAV
// header: audio behind a tag is read only from FLAC and MP3 files.".
std::string tagged_header_reason(AudioFormat format);

// The reason a file named as `named` is refused because its content is `found`: "The file holds WAV
// audio, not MP3: its content does not match its extension.".
std::string content_mismatch_reason(AudioFormat found, AudioFormat named);

// Looks at the start of the regular file at `path`: the reason to refuse it when its content plainly is
// another format than `named`, else nothing. A failure to read is the system's error.
struct ContentRefusal {
  std::string reason;  // the content-mismatch reason, or the system's text when `io`
  bool io = false;
};
std::optional<ContentRefusal> check_file_content(const std::string& path, AudioFormat named);

}  // namespace sonvira::audio
