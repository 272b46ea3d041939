#pragma once

// The user's preferences and working state: settings, recent files and the open file. Every field of the
// settings has a default, so a default-constructed `AppSettings` is the settings of a fresh store.

#include <cstdint>
#include <optional>
#include <string>

#include "codec/records/record_enums.h"

namespace sonvira::codec {

// The compare player's last settings, applied to the playback engine when the compare screen opens.
struct ReferencePlayerSettings {
  float trackAVolume = 1.0f;
  float referenceBVolume = 1.0f;
  bool loudnessMatchEnabled = false;

  bool operator==(const ReferencePlayerSettings&) const = default;
};

struct AppSettings {
  AppLanguage language = AppLanguage::Ru;
  AppSection activeSection = AppSection::Analyzer;
  InterfaceDensity interfaceDensity = InterfaceDensity::Comfortable;
  bool reduceMotion = false;
  bool showTechnicalDetailsByDefault = false;
  std::uint32_t onboardingVersion = 0;
  ReferencePlayerSettings referencePlayer;

  bool operator==(const AppSettings&) const = default;
};

// One recently opened audio file; the list is kept newest first by the storage commands.
struct RecentFile {
  std::string path;
  std::uint64_t addedAtMs = 0;

  bool operator==(const RecentFile&) const = default;
};

// The audio file open in the analyzer; no path when none is open (an empty path is still a path).
struct CurrentSession {
  std::optional<std::string> activePath;

  bool operator==(const CurrentSession&) const = default;
};

}  // namespace sonvira::codec
