#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "language/SpeakerProfile.h"

namespace dovren {

// The JSON form of "speaker_profile.json": one compact object whose keys are the record's field
// names, dates as seconds since 2001-01-01, "domains" as an array of name and weight pairs.

// The file's text; nullopt (with the reason in `error`) when a measure is not a finite number,
// which JSON cannot hold.
std::optional<std::string> encodeProfile(const SpeakerProfile::Profile& profile,
                                         std::string* error = nullptr);
// The record, or nullopt when anything required is missing, null or of the wrong type, a name
// is not one of its enumeration's, "pitchRange" is not [low, high] with low <= high, or
// "domains" has an odd length. Unknown members are ignored.
std::optional<SpeakerProfile::Profile> decodeProfile(std::string_view text);

std::optional<SpeakerProfile::PunctuationStyle> punctuationStyleFromString(std::string_view name);
std::optional<SpeakerProfile::FormalityLevel> formalityLevelFromString(std::string_view name);
std::optional<SpeakerProfile::Profile::Domain> profileDomainFromString(std::string_view name);

}  // namespace dovren
