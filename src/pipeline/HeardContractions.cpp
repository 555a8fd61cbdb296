#include "pipeline/HeardContractions.h"

namespace dovren::pipeline {

namespace {}  // namespace

std::string clauseStartBehind(std::string_view word) {
    const std::string written(word);
    return R"((?:(?<![\p{L}\p{N}'\x{2019}]\s{0,4})" + written +
           R"()|(?<=\b(?:and|but|so|then|because|if|when|think|hope|guess|know|said|sure|okay|)"
           R"(ok|yes|yeah|maybe|now|that|hopefully|honestly|personally|actually)\s{1,4})" +
           written + "))";
}

namespace {

constexpr std::string_view kParticiples = "doing|going|coming|trying|looking|having";

// What shows a verb after the -ing word: an object, a complement or an adverb.
constexpr std::string_view kVerbUse =
    R"((?=\s+(?:great|well|fine|good|better|worse|okay|ok|alright|amazing|awesome|brilliant|)"
    R"(lovely|nice|really|very|so|too|a|an|the|it|this|that|something|nothing|everything|)"
    R"(anything|what|for|at|on|in|into|out|up|down|around|after|over|through|forward|my|)"
    R"(your|our|his|her|their|its|them|him|me|us|you|all|some|fun|lunch|dinner)\b))";

// A finite verb later in the clause makes the -ing word its subject: "their doing it helped".
constexpr std::string_view kNoFiniteVerbAfter =
    R"((?!(?:(?!\b(?:and|but|because|which|when|if|while|since|though)\b)[^.,;:!?\n])*?)"
    R"(\b(?:is|was|are|were|has|had|have|makes|made|means|meant|matters|mattered|seems|seemed|)"
    R"(costs|cost|helps|helped|saves|saved|shows|showed|surprised|surprises|caused|causes|)"
    R"(will|would|could|can|should|might|must|did|does|gave|gives|took|takes|won|lost)\b))";

// Verbs after "I'll", and after "we'll" those that "well" as a word does not take: "Well, look
// at that", "well let me think" and "well see you" stay.
constexpr std::string_view kVerbsAfterI =
    "be|have|do|go|get|try|make|take|give|see|need|call|send|check|let|tell|ask|look|talk|meet|"
    "come|bring|find|keep|put|write|email|text|pick|start|finish|think|wait|leave|help|stop|fix|"
    "review|read|buy|pay|just|probably|never|always|definitely|also|still|miss|show|handle|sort|"
    "deal|follow|join|update|book|drive|walk|grab|figure|explain|order|cook";
constexpr std::string_view kVerbsAfterWe =
    R"(be|have(?!\s+(?:a|an|fun)\b)|need|never|probably|definitely|certainly|also|still|always|)"
    R"(call|send|meet|talk|figure|sort|handle|deal|miss|bring|find|review|discuss|finish)";

}  // namespace

std::string subjectBeforeParticiplePattern(std::string_view words, bool anywhereBeforeTo) {
    const std::string word = "(?:" + std::string(words) + ")";
    // After a verb that takes an object, or a preposition, the word is the owner of the -ing
    // word: "I really appreciate your coming to the meeting", "thanks for your coming back".
    // One blank between the words (the text's spaces are collapsed before): a look behind
    // of varying length costs ICU a match at every length.
    const std::string notObject =
        R"((?<!\b(?:appreciate|appreciated|appreciates|mind|minded|remember|imagine|excuse|)"
        R"(forgive|enjoy|enjoyed|about|of|for|by|without|after|before)\s(?:(?:really|truly|)"
        R"(greatly|so|very|much|do|did|all)\s)?)" +
        word + ")";
    // The cheap look ahead first: the look behind runs only where an -ing word follows.
    const std::string beforeTo =
        R"((?=\s+(?:going|coming|trying|looking)\s+(?:to|home|back|now)\b))" + notObject;
    const std::string start = anywhereBeforeTo
                                  ? "(?:" + beforeTo + "|" + clauseStartBehind(word) + ")"
                                  : clauseStartBehind(word);
    return "\\b(" + std::string(words) + ")" + start + R"(\s+()" + std::string(kParticiples) +
           R"()\b(?:(?=\s+to\b)|(?:(?=\s+(?:home|back|now)\b)|)" + std::string(kVerbUse) + ")" +
           std::string(kNoFiniteVerbAfter) + ")";
}

std::string willContractionPattern() {
    return R"(i(?=ll\s+(?:)" + std::string(kVerbsAfterI) + R"()\b))" + clauseStartBehind("i") +
           R"(|we(?=ll\s+(?:)" + std::string(kVerbsAfterWe) + R"()\b))" + clauseStartBehind("we");
}

}  // namespace dovren::pipeline
