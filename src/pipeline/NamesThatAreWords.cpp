/*
 * Decides whether a common word such as "rust" is meant as a name, looking at most two words back
 * and three ahead. A table gives the written form and tells whether a verb of use is evidence
 * enough; words outside it get nothing. Four signs are then worked out, and one of them suffices.
 * The words of a text must be handled from left to right, because the list rule reads the
 * decisions already made for the earlier ones.
 */
#include "pipeline/NamesThatAreWords.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/WordLists.h"

namespace dovren::pipeline {

namespace {

struct Name {
    // Refers to a string literal, so the view that nameInContext returns stays valid after the
    // call.
    std::string_view written;
    // Whether a verb of use before it shows the name: "use python", but "use apple" (in a
    // recipe) does not.
    bool afterUse;
};

const std::unordered_map<std::string_view, Name>& names() {
    static const std::unordered_map<std::string_view, Name> kNames = {
        {"python", {"Python", true}},    {"rust", {"Rust", true}},
        {"swift", {"Swift", true}},      {"java", {"Java", true}},
        {"react", {"React", true}},      {"node", {"Node", true}},
        {"angular", {"Angular", true}},  {"flask", {"Flask", true}},
        {"windows", {"Windows", true}},  {"android", {"Android", true}},
        {"apple", {"Apple", false}},     {"meta", {"Meta", false}},
        {"express", {"Express", false}},
    };
    return kNames;
}

// The verb has to stand directly before the name: "use python" counts by this rule, "use the
// python" does not.
constexpr auto kUseVerbs = std::to_array<std::string_view>(
    {"use", "uses", "used", "using", "learn", "learns", "learned", "learnt", "learning", "know",
     "knows", "teach", "teaches", "taught", "teaching", "install", "installs", "installed",
     "installing"});

// Two words before a name that show it: "written in rust", "switched to android".
constexpr auto kUsePhrases =
    std::to_array<std::pair<std::string_view, std::string_view>>({{"written", "in"},
                                                                  {"write", "in"},
                                                                  {"writing", "in"},
                                                                  {"coded", "in"},
                                                                  {"code", "in"},
                                                                  {"coding", "in"},
                                                                  {"programming", "in"},
                                                                  {"programmed", "in"},
                                                                  {"built", "with"},
                                                                  {"build", "with"},
                                                                  {"switch", "to"},
                                                                  {"switched", "to"},
                                                                  {"migrate", "to"},
                                                                  {"migrated", "to"},
                                                                  {"port", "to"},
                                                                  {"ported", "to"},
                                                                  {"upgrade", "to"},
                                                                  {"upgraded", "to"}});

// One of these directly after the word shows the name even where afterUse is false, as in "apple
// watch".
constexpr auto kTradeWords = std::to_array<std::string_view>(
    {"code",     "script",        "scripts",    "app",         "apps",      "project",
     "projects", "developer",     "developers", "programming", "library",   "libraries",
     "package",  "packages",      "version",    "server",      "update",    "updates",
     "phone",    "phones",        "laptop",     "machine",     "account",   "module",
     "modules",  "component",     "components", "framework",   "backend",   "frontend",
     "api",      "sdk",           "compiler",   "crate",       "crates",    "ecosystem",
     "docs",     "documentation", "tutorial",   "engineer",    "engineers", "devices",
     "device",   "tablet",        "js",         "watch",       "music",     "id",
     "store",    "interpreter",   "syntax",     "file",        "files",     "service",
     "services", "stock",         "shares",     "version",     "release",   "users",
     "platform"});

bool isListJoin(std::string_view key) {
    return key == "and" || key == "or";
}

}  // namespace

bool isNameThatIsAWord(std::string_view key) {
    return names().contains(key);
}

std::optional<std::string_view> nameInContext(const std::vector<std::string>& keys,
                                              const std::vector<bool>& separated,
                                              const std::vector<bool>& named, std::size_t i) {
    // The index i must lie within both keys and separated, and named must be filled up to i - 1;
    // none of these is checked here.
    const auto found = names().find(keys[i]);
    if (found == names().end()) {
        return std::nullopt;
    }
    const Name& name = found->second;
    // Past the end this gives an empty string, which is neither a trade word nor a list join, so
    // the look-ahead needs no bounds checks of its own.
    const auto key = [&](std::size_t at) { return at < keys.size() ? keys[at] : std::string(); };
    // For "written in rust" i is 2 and the pair is "written", "in". The phrases hang on afterUse
    // as the verbs do, so "switched to apple" shows nothing here.
    const bool afterUse =
        name.afterUse && i > 0 &&
        (core::isOneOf(keys[i - 1], kUseVerbs) ||
         (i > 1 && std::find(kUsePhrases.begin(), kUsePhrases.end(),
                             std::pair<std::string_view, std::string_view>(
                                 keys[i - 2], keys[i - 1])) != kUsePhrases.end()));
    const bool beforeTradeWord = core::isOneOf(key(i + 1), kTradeWords);
    // In a list with a name written before it ("Python and rust", "Python, rust"), or with one
    // of these names after it that the words after that show ("rust and python code").
    const bool listedAfterName = (i > 1 && isListJoin(keys[i - 1]) && named[i - 2]) ||
                                 (i > 0 && separated[i - 1] && named[i - 1]);
    // The inner function runs only when a comma or a list join follows word i.
    const bool listedBeforeName = (isListJoin(key(i + 1)) || separated[i]) && [&] {
        // Finds the next list item. In "rust, python code" it is word i + 1; in "rust and python
        // code", and also with a comma before "and", it is word i + 2.
        const std::size_t other = separated[i] && !isListJoin(key(i + 1)) ? i + 1 : i + 2;
        // The other word need only be in the table, since named says nothing yet about later
        // words. The trade word after it is the proof: with "code" following "python", "rust" is
        // written as a name too.
        return other < keys.size() && names().contains(keys[other]) &&
               core::isOneOf(key(other + 1), kTradeWords);
    }();
    if (afterUse || beforeTradeWord || listedAfterName || listedBeforeName) {
        return name.written;
    }
    return std::nullopt;
}

}  // namespace dovren::pipeline
