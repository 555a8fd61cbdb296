#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/RegexTable.h"
#include "core/Task.h"

namespace dovren {

// Turns a transcript of mixed-language speech into one Latin-script text: cuts it into runs of
// one script, transliterates every non-Latin run, joins the runs again, applies the secondary
// language's spelling fixes (romanised Hindi or Spanish) and tidies blanks before punctuation.
// Transliterations are cached by run; the cache stops growing at maxCacheSize entries.
// Operations run one at a time under the processor's lock.
class CodeSwitchProcessor {
  public:
    enum class Script { latin, devanagari, cjk, japanese, korean, arabic, cyrillic, other };

    // A run of one script, exactly as it stood in the text (blanks and punctuation included).
    struct TextSegment {
        std::string text;
        Script script = Script::latin;
        bool needsRomanization = false;  // every script but latin
    };

    static constexpr std::size_t maxCacheSize = 2000;

    CodeSwitchProcessor();
    CodeSwitchProcessor(const CodeSwitchProcessor&) = delete;
    CodeSwitchProcessor& operator=(const CodeSwitchProcessor&) = delete;

    static CodeSwitchProcessor& shared();

    // The processed text. `primaryLanguage` has no effect; `secondaryLanguage` "hi" selects the
    // Hinglish corrections, "es" the Spanish ones.
    core::Task<std::string> process(std::string text, std::string primaryLanguage,
                                    std::string secondaryLanguage);
    void clearCache();
    std::size_t cacheSize() const;

    // The raw value ("Latin", "Devanagari", ..., "Other"); absent for any other string.
    static std::string_view toString(Script script);
    static std::optional<Script> scriptFromString(std::string_view value);
    // The script of a code point (its first scalar); never `other`.
    static Script scriptOf(int32_t codePoint);
    static std::vector<TextSegment> segmentByScript(std::string_view text);
    // Trims spaces and tabs from each part, drops empty parts and joins the rest with blanks.
    static std::string smartMerge(const std::vector<std::string>& parts);
    static std::string applyHinglishCorrections(std::string_view text);
    static std::string applySpanglishCorrections(std::string_view text);
    // The Hinglish table, compiled case-insensitive on first use.
    static const core::RegexTable& hinglishCorrections();

  private:
    std::string romanize(const std::string& text, Script script);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> romanizationCache_;
};

}  // namespace dovren
