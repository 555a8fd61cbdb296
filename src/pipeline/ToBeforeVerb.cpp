#include "pipeline/ToBeforeVerb.h"

namespace dovren::pipeline {

namespace {

// Verbs in their base form that are no noun or adjective.
constexpr std::string_view kOnlyVerbs =
    "write|make|do|go|get|see|say|know|take|come|give|find|think|tell|become|bring|begin|seem|"
    "try|ask|learn|follow|create|speak|spend|meet|include|continue|consider|appear|expect|"
    "remain|suggest|require|decide|feel|put|keep|let|send|lose|buy|sit|grow|add|serve|reach|"
    "raise|sell|pull";
// Verbs that are also nouns.
constexpr std::string_view kNounVerbs =
    "type|read|show|hold|help|talk|turn|start|need|want|work|use|call|move|play|look|build|"
    "change|watch|stop|pay|offer|wait|report|pass|die|stand|leave";
// Verbs that are also adjectives after "too".
constexpr std::string_view kAdjectiveVerbs = "close|open|set|live|run";
// The words after a verb that show it is one.
constexpr std::string_view kVerbFollows =
    R"((?=\s*(?:$|[.,;:!?])|\s+(?:the|a|an|my|your|his|her|its|our|their|this|that|these|those|)"
    R"(it|me|you|him|us|them|someone|something|everyone|everything|about|with|to|for|on|in|at|)"
    R"(up|out|off|back|down|over|again|more|now|here|there|home|later|soon|today|tomorrow|)"
    R"(tonight|together|into|from|through|around|away|what|how|why|when|where|if|whether)\b))";
constexpr std::string_view kObjectFollows =
    R"((?=\s+(?:the|a|an|my|your|his|her|its|our|their|this|that|these|those|it|him|us|them|)"
    R"(me)\b))";
// A word before "two" or "too" that is neither a determiner nor the start of a sentence: after
// "number" it is the number of a list item ("number two call the bank"), and after a preposition
// a time or a count ("we should leave by two do you want me to drive", "a table for two").
constexpr std::string_view kNotCounting =
    R"((?<=[\p{L}\p{N},]\s{1,4}(?:two|too))(?<!\b(?:the|these|those|all|both|other|first|last|)"
    R"(next|only|my|our|your|their|his|her|its|or|and|of|number|at|by|for|from|until|till|past|)"
    R"(after|before|between)\s{1,4}(?:two|too)))";

std::string alternatives(std::string_view words) {
    return "(?:" + std::string(words) + R"()\b)";
}

}  // namespace

std::string_view notCountingGuard() {
    return kNotCounting;
}

std::string_view onlyVerbsAlternatives() {
    return kOnlyVerbs;
}

std::string toBeforeVerbPattern(std::string_view moreVerbs) {
    std::string onlyVerbs(kOnlyVerbs);
    if (!moreVerbs.empty()) {
        onlyVerbs += "|" + std::string(moreVerbs);
    }
    const std::string afterToo = R"((?<=\btoo\s{1,4}))";
    return R"(\b(two|too))" + std::string(kNotCounting) + R"(\s+()" + alternatives(onlyVerbs) +
           "|" + afterToo + alternatives(kNounVerbs) + "|" + alternatives(kNounVerbs) +
           std::string(kVerbFollows) + "|" + alternatives(kAdjectiveVerbs) +
           std::string(kObjectFollows) + ")";
}

}  // namespace dovren::pipeline
