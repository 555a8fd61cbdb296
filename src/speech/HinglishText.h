#pragma once

#include <string>
#include <string_view>

#include "language/HinglishMishearings.h"

namespace dovren {

// The instruction text the prompt builder returns in Hinglish mode (369 characters).
extern const std::string_view kHinglishPrompt;

// Devanagari letters, signs, digits and dandas turned into Roman letters (consonants carry an
// inherent "a" unless a vowel sign, virama or nasal mark follows); everything else unchanged.
std::string romanizeDevanagari(std::string_view text);

// English words heard for spoken Hindi are put right by correctHinglishMishearings, the table
// the final text processor shares.

}  // namespace dovren
