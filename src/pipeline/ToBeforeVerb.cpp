#include "pipeline/ToBeforeVerb.h"

#include <string>

#include "language/WordsBeforeTwo.h"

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
// a time or a count ("we should leave by two do you want me to drive", "a table for two"); after
// an object pronoun, an adjective or a noun with its determiner "too" ends its clause ("me too
// do you", "nervous too do you", "we're collecting for a present too | put what you can in the
// envelope").
const std::string& notCounting() {
    static const std::string guard =
        R"((?<=[\p{L}\p{N},]\s{1,4}(?:two|too))(?<!\b(?:)" + std::string(kWordsBeforeTwoAsNumber) +
        R"(|me|him|us|them|\p{L}{2,20}(?:ous|ful|ive))\s{1,4}(?:two|too)))"
        R"((?<!\b(?:a|an|the|my|your|his|her|our|their|this|that|some|another)\s{1,4})"
        R"((?:[a-z]{2,20}\s{1,4}){1,2}too))";
    return guard;
}

std::string alternatives(std::string_view words) {
    return "(?:" + std::string(words) + R"()\b)";
}

}  // namespace

std::string_view notCountingGuard() {
    return notCounting();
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
    // "do you" with a verb after it opens a question: "she came too | do you know her"; "to do
    // you a favour" keeps its object.
    const std::string questionFollows =
        R"((?!\s+(?:do|did|have|can|will|would|could|should)\s+(?:you|we|they|i)\s+)"
        R"((?!(?:a|an|the|some|any|this|that|it|him|her|them|us|me)\b)))";
    return R"(\b(two|too))" + notCounting() + questionFollows + R"(\s+()" +
           alternatives(onlyVerbs) + "|" + afterToo + alternatives(kNounVerbs) + "|" +
           alternatives(kNounVerbs) + std::string(kVerbFollows) + "|" +
           alternatives(kAdjectiveVerbs) + std::string(kObjectFollows) + ")";
}

}  // namespace dovren::pipeline
