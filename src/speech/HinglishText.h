#pragma once

#include <string>
#include <string_view>

namespace dovren {

// The instruction text the prompt builder returns in Hinglish mode (369 characters).
extern const std::string_view kHinglishPrompt;

// Devanagari letters, signs, digits and dandas turned into Roman letters (consonants carry an
// inherent "a" unless a vowel sign, virama or nasal mark follows); everything else unchanged.
std::string romanizeDevanagari(std::string_view text);

// Undoes common English mis-hearings of Hindi words: 26 phrases replaced anywhere, then 25
// words replaced as whole words, both ignoring case; then blank runs collapsed and blanks and
// tabs trimmed from both ends.
std::string correctHinglishMishearings(std::string_view text);

}  // namespace dovren
