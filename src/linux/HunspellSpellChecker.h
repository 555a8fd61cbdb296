#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/SpellChecker.h"

class Hunspell;

namespace dovren::desktop {

// English spelling with hunspell and the en-US dictionary. Only words written in the Latin
// script are checked; words with digits and words in other scripts always count as correct.
// Without a readable dictionary every word counts as correct.
class HunspellSpellChecker final : public platform::SpellChecker {
  public:
    explicit HunspellSpellChecker(
        const std::filesystem::path& dictionaryStem = "/usr/share/hunspell/en_US");
    ~HunspellSpellChecker() override;

    bool isAvailable() const { return hunspell_ != nullptr; }

    bool isCorrect(const std::string& word) const override;
    std::vector<std::string> suggestions(const std::string& word) const override;
    std::optional<core::TextRange> firstMisspelledWord(const std::string& text,
                                                       std::size_t from) const override;
    std::optional<std::string> correction(const std::string& word,
                                          const std::string& language) const override;

  private:
    // Hunspell keeps per-call state inside its object: one call at a time.
    mutable std::mutex mutex_;
    std::unique_ptr<Hunspell> hunspell_;
};

}  // namespace dovren::desktop
