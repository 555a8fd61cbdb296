/*
 * Holds the command vocabulary as rows of regular-expression sources and turns it, at first use,
 * into the form the parser searches. Each pattern is compiled and also reduced to comparison texts
 * and sound codes, so the exact, edit-distance and sound matches rest on one source, and a change
 * to a pattern alters all of them. The mishearing, filler and number-word lists feed the clean-up
 * before matching and the reading of counts. Every table is a function-local static that is not
 * changed once built, so the references handed out stay valid for the callers that keep them while
 * the program runs.
 */
#include "advanced/NaturalLanguageCommandParserTables.h"

#include <cctype>
#include <string>
#include <string_view>

#include "commands/PhoneticMatcher.h"

namespace dovren::nlparser {

namespace {

using enum CommandIntent;

// A row as it is written by hand; intentPatterns() compiles it into an IntentPattern.
struct PatternRow {
    CommandIntent intent;
    std::vector<std::pair<std::string, float>> patterns;
    std::vector<std::pair<std::string, std::string>> extractors;  // name, regex (group 1)
};

// Replaces the occurrences from left to right. The search resumes behind the inserted text, so a
// replacement that itself contained `what` would not be replaced again. `what` must not be empty:
// an empty search text is found at every position and the loop would not end.
std::string removeAll(std::string text, std::string_view what, std::string_view with = "") {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Drops both signs wherever they stand, also the "$" inside the lookahead of a rewrite pattern.
// The result is only compared as text and not compiled, which is why its changed meaning as an
// expression does not matter.
std::string unanchoredSource(const std::string& source) {
    return removeAll(removeAll(source, "^"), "$");
}

// Reduces a source to its words, with the alternatives side by side: "^undo\s+(that|it|last)$"
// becomes "undo that it last", and the edit distance is measured against that whole line. A bar
// turns into a blank instead of vanishing, or "that|it" would fuse into "thatit".
std::string cleanedSource(const std::string& source) {
    std::string text = unanchoredSource(source);
    // Looks for the three characters of the escape as they are written in the source, not for
    // blanks.
    text = removeAll(text, "\\s+", " ");
    text = removeAll(text, "(");
    text = removeAll(text, ")");
    text = removeAll(text, "?");
    return removeAll(text, "|", " ");
}

// The codes of the pieces between characters that are not ASCII letters or digits, pieces of
// more than two characters only.
std::vector<std::string> soundCodesOf(const std::string& unanchored) {
    std::vector<std::string> codes;
    std::string piece;
    auto flush = [&] {
        // The length limit also drops the letters left over from escapes: "undo\s+(that|it|last)"
        // splits into undo, s, that, it and last, of which undo, that and last get a code.
        if (piece.size() > 2) {
            codes.push_back(PhoneticMatcher::soundex(piece));
        }
        piece.clear();
    };
    for (const char c : unanchored) {
        // The cast is needed because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            piece.push_back(c);
        } else {
            flush();
        }
    }
    // A source that ends in a letter, such as one closing with "sentence", has no separator after
    // its last word, which would be lost without this call.
    flush();
    return codes;
}

// A request about the text's form in the words of a replacement ("change style to formal",
// "swap casual for formal", "replace everything with a summary"): what it changes is an aspect
// of the form, a tone, or the whole text, never a word.
constexpr std::string_view kFormAspect =
    R"((?:(?:the|my|its|this|your)\s+)?(?:(?:writing|text|font|sentence)\s+)?)"
    R"((?:style|tone|font|typeface|tense|language|format|formatting|register|voice|wording|)"
    R"(phrasing|case|layout|length|structure|mood|perspective|spelling|punctuation))";
// The optional noun lets "casual tone" and "casual one" stand for the tone just as "casual" does.
constexpr std::string_view kToneTarget =
    R"((?:formal|professional|casual|informal|friendly)(?:\s+(?:tone|style|one))?)";
// Pronouns count as the whole text, so "change it to formal" is a request about tone, and the
// lookahead in the `replace` row keeps "it" from being taken as the word to replace.
constexpr std::string_view kWholeText =
    R"((?:everything|all|all\s+of\s+it|it\s+all|it|this|that|)"
    R"((?:(?:the|this|my)\s+)?(?:(?:whole|entire)\s+)?(?:text|thing|message|document|draft)))";

// "^change <what> to <a form matching `form`>$" and its swap, switch and replace variants.
std::string formRequest(std::string_view form) {
    // `form` is a regex fragment and gets a group of its own, so that its alternatives do not
    // split the whole pattern. With the fragment of makeFormal, "turn this into a more formal
    // tone" is matched as turn, this, into, a, more, formal tone. The closing "$" rejects a
    // request that goes on after the form.
    return std::string(R"(^(?:change|switch|swap|replace|set|turn|convert)\s+(?:)") +
           std::string(kFormAspect) + "|" + std::string(kToneTarget) + "|" +
           std::string(kWholeText) +
           R"()\s+(?:to|into|for|with|as|by)\s+(?:(?:a|an|the|something)\s+)?(?:more\s+)?(?:)" +
           std::string(form) + ")$";
}

// One row per intent, tried in this order; within a row the patterns in order. "undo that" is
// an undo and "never mind", "forget it/that" and "cancel that" a cancellation: neither erases.
const std::vector<PatternRow>& rows() {
    // Order matters where patterns overlap: "change style to formal" also fits the open-ended
    // rewrite pattern and reaches makeFormal only because that row stands earlier, so a looser
    // pattern belongs behind the specific ones. Where order would favour the wrong row, a negative
    // lookahead steps in: rewrite refuses "change the language to french", which then falls to
    // translate with "french" as its language. An extractor serves all patterns of its row, and
    // its source needs a group 1, since that is the group read.
    static const std::vector<PatternRow> table = {
        {delete_,
         {{R"(^(scratch that|delete that|erase that|remove that)$)", 1.0f},
          {R"(^(scratch|delete|erase|remove)\s*(it|this)?$)", 0.95f}},
         {}},
        {deleteWords,
         {{R"(^(delete|erase|remove)\s+(last\s+)?(\d+|one|two|three|four|five|six|seven|eight|nine|ten)\s+words?$)",
           1.0f},
          {R"(^(delete|erase|remove)\s+(the\s+)?last\s+(\d+|one|two|three|four|five)\s+words?$)",
           0.95f},
          {R"(^(scratch|delete|erase)\s+(\d+)$)", 0.85f}},
         {{"count", R"((\d+|one|two|three|four|five|six|seven|eight|nine|ten))"}}},
        {deleteSentence,
         {{R"(^(delete|erase|remove)\s+(the\s+)?(last\s+)?sentence$)", 1.0f},
          {R"(^(scratch|delete|erase)\s+(the\s+)?sentence$)", 0.95f}},
         {}},
        {deleteParagraph,
         {{R"(^(delete|erase|remove)\s+(the\s+)?(last\s+)?paragraph$)", 1.0f}},
         {}},
        {deleteAll,
         {{R"(^(delete|erase|remove|clear)\s+(all|everything)$)", 1.0f},
          {R"(^(start\s+over|start\s+again|begin\s+again)$)", 0.9f}},
         {}},
        {undo,
         {{R"(^(undo|go\s+back|take\s+back|revert)$)", 1.0f},
          {R"(^undo\s+(that|it|last)$)", 0.95f}},
         {}},
        {redo, {{R"(^(redo|go\s+forward)$)", 1.0f}}, {}},
        {newLine, {{R"(^(new\s+line|next\s+line|line\s+break|enter|return)$)", 1.0f}}, {}},
        {newParagraph, {{R"(^(new\s+paragraph|next\s+paragraph|paragraph\s+break)$)", 1.0f}}, {}},
        {tab, {{R"(^(tab|indent)$)", 1.0f}}, {}},
        {selectAll, {{R"(^(select\s+all|highlight\s+all)$)", 1.0f}}, {}},
        {selectSentence, {{R"(^(select|highlight)\s+(the\s+)?(last\s+)?sentence$)", 1.0f}}, {}},
        {selectParagraph, {{R"(^(select|highlight)\s+(the\s+)?(last\s+)?paragraph$)", 1.0f}}, {}},
        {bold,
         {{R"(^(make\s+(it\s+|this\s+)?bold|bold(\s+this)?|bold\s+it)$)", 1.0f},
          {formRequest(R"(bold(?:\s+(?:text|font|type))?)"), 0.95f}},
         {}},
        {italic,
         {{R"(^(make\s+(it\s+|this\s+)?italic|italicize(\s+this)?|italic(\s+it)?)$)", 1.0f},
          {formRequest(R"(italics?)"), 0.95f}},
         {}},
        {underline,
         {{R"(^(make\s+(it\s+|this\s+)?underline|underline(\s+this)?|underline(\s+it)?)$)", 1.0f}},
         {}},
        {heading,
         {{R"(^(make\s+(it\s+|this\s+)?(a\s+)?heading|heading(\s+this)?|make\s+heading)$)", 1.0f}},
         {}},
        {bulletList,
         {{R"(^(make\s+(a\s+)?bullet(ed)?\s+list|bullet(\s+list)?|bullets?)$)", 1.0f},
          {formRequest(R"(bullet(?:ed)?\s+(?:points?|list)|bullets|list)"), 0.95f}},
         {}},
        {numberedList,
         {{R"(^(make\s+(a\s+)?numbered\s+list|numbered\s+list|number(ed)?\s+list)$)", 1.0f}},
         {}},
        {fixGrammar,
         {{R"(^(fix|improve|correct)\s+(the\s+)?grammar$)", 1.0f},
          {R"(^(make\s+(it\s+)?better|improve\s+(it|this))$)", 0.85f},
          {R"(^(fix\s+it|correct\s+it)$)", 0.8f}},
         {}},
        {fixSpelling,
         {{R"(^(fix|correct)\s+(the\s+)?spelling$)", 1.0f},
          {R"(^(spell\s+check|check\s+spelling)$)", 0.95f}},
         {}},
        {makeFormal,
         {{R"(^(make\s+(it\s+|this\s+)?formal|formalize(\s+it)?|formal(\s+tone)?)$)", 1.0f},
          {R"(^(make\s+(it\s+)?professional|professional(\s+tone)?)$)", 0.95f},
          {formRequest(R"((?:formal|professional)(?:\s+(?:tone|style|one|english))?)"), 0.95f}},
         {}},
        {makeCasual,
         {{R"(^(make\s+(it\s+|this\s+)?casual|casualize(\s+it)?|casual(\s+tone)?)$)", 1.0f},
          {R"(^(make\s+(it\s+)?friendly|friendly(\s+tone)?)$)", 0.95f},
          {R"(^(make\s+(it\s+)?informal|informal(\s+tone)?)$)", 0.9f},
          {formRequest(R"((?:casual|informal|friendly|relaxed)(?:\s+(?:tone|style|one|english))?)"),
           0.95f}},
         {}},
        {summarize,
         {{R"(^(summarize(\s+this)?|summary|make\s+(it\s+)?shorter|shorten(\s+it)?|condense(\s+it)?)$)",
           1.0f},
          {R"(^(tldr|tl;dr|too\s+long)$)", 0.9f},
          {formRequest(R"((?:(?:short|brief|quick)\s+)?summary|(?:shorter|short)\s+version)"),
           0.95f}},
         {}},
        {expand,
         {{R"(^(expand(\s+this)?|elaborate(\s+on\s+this)?|make\s+(it\s+)?longer|add\s+more\s+detail)$)",
           1.0f}},
         {}},
        {simplify,
         {{R"(^(simplify(\s+this)?|make\s+(it\s+)?simpler|simple)$)", 1.0f},
          {R"(^(make\s+(it\s+)?easier|easier\s+to\s+read)$)", 0.9f}},
         {}},
        {rewrite,
         {{R"(^(rewrite(\s+this)?|rephrase(\s+this)?|say\s+(it\s+)?differently)$)", 1.0f},
          // Any other form: the rewrite, in the user's words (a language named is a translation).
          {R"(^(?:change|switch|swap|replace|set)\s+(?!(?:the\s+)?language\s+(?:to|into)\s+\w+$))" +
               std::string(kFormAspect) + R"(\s+(?:to|into|for|with|as|by)\s+.+$)",
           0.9f}},
         {}},
        {translate,
         {{R"(^translate\s+to\s+(\w+)$)", 1.0f},
          {R"(^(say\s+(it\s+)?in|convert\s+to)\s+(\w+)$)", 0.9f},
          {R"(^(in\s+)?(spanish|french|german|italian|portuguese|chinese|japanese|korean|hindi|arabic)$)",
           0.85f},
          {R"(^(?:change|switch|set)\s+(?:the\s+)?language\s+(?:to|into)\s+\w+$)", 0.95f}},
         {{"language",
           R"((spanish|french|german|italian|portuguese|chinese|japanese|korean|hindi|arabic|\w+)$)"}}},
        {explain, {{R"(^(explain(\s+this)?|what\s+does\s+this\s+mean)$)", 1.0f}}, {}},
        {copy, {{R"(^(copy(\s+this)?|copy\s+it)$)", 1.0f}}, {}},
        {cut, {{R"(^(cut(\s+this)?|cut\s+it)$)", 1.0f}}, {}},
        {paste, {{R"(^(paste|paste\s+it)$)", 1.0f}}, {}},
        {confirm, {{R"(^(yes|confirm|okay|ok|do\s+it|go\s+ahead|sure|correct)$)", 1.0f}}, {}},
        {cancel,
         {{R"(^(no|cancel|stop|don't|nevermind|abort)$)", 1.0f},
          {R"(^(never mind|forget it|forget that|cancel that)$)", 0.9f}},
         {}},
        {help, {{R"(^(help|what\s+can\s+(you|i)\s+(do|say)|commands|options)$)", 1.0f}}, {}},
        {repeat_last, {{R"(^(repeat|again|do\s+it\s+again|same\s+thing)$)", 1.0f}}, {}},
        {replace,
         {{"^(replace|change|swap)\\s+(?!(?:" + std::string(kFormAspect) + "|" +
               std::string(kToneTarget) + "|" + std::string(kWholeText) +
               R"()\s+(?:with|to|for|by)\s)(.+)\s+(with|to)\s+(.+)$)",
           1.0f},
          {R"(^(not\s+(.+)\s+but\s+(.+))$)", 0.9f}},
         {{"target", R"((?:replace|change|swap)\s+(.+?)\s+(?:with|to))"},
          {"replacement", R"((?:with|to)\s+(.+)$)"}}},
    };
    return table;
}

}  // namespace

// Compiles the rows once, at the first call. Rows and patterns keep their written order, on which
// the parser's first-match rule rests.
const std::vector<IntentPattern>& intentPatterns() {
    static const std::vector<IntentPattern> compiled = [] {
        std::vector<IntentPattern> result;
        for (const auto& row : rows()) {
            IntentPattern pattern{row.intent, {}, {}};
            for (const auto& [source, confidence] : row.patterns) {
                const auto unanchored = unanchoredSource(source);
                // The values are given by position and must follow the members of PatternMatch.
                // Swapping the unanchored and the cleaned text would still compile, as both are
                // strings, but would feed each comparison the wrong one.
                pattern.patterns.push_back(
                    {source, core::Regex(source, core::RegexFlags::caseInsensitive), confidence,
                     unanchored, cleanedSource(source), soundCodesOf(unanchored)});
            }
            // Extractors are searched in the text on their own, apart from the groups of the
            // patterns: for "replace cat with dog" the two of the replace row yield "cat" as
            // target and "dog" as replacement.
            for (const auto& [name, source] : row.extractors) {
                pattern.extractors.push_back(
                    {name, core::Regex(source, core::RegexFlags::caseInsensitive), 1});
            }
            result.push_back(std::move(pattern));
        }
        return result;
    }();
    return compiled;
}

// Grouped by correction and flattened below into one pair per heard phrase, so "grandma" and
// "grammer" become two pairs that both lead to "grammar". The phrases must be lower case, because
// the text already is when they are searched for. Apart from the counts, a phrase is corrected
// wherever it stands as whole words, so an everyday word added here changes other commands too.
const std::vector<std::pair<std::string, std::string>>& mishearingCorrections() {
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        const std::vector<std::pair<std::string, std::vector<std::string>>> byCorrection = {
            {"delete", {"the lead", "to lead", "elite", "dilate", "the late", "deal it"}},
            {"erase", {"a race", "it is", "arrays", "arise", "a raise", "iris", "air race"}},
            {"scratch that",
             {"stretch that", "sketch that", "catch that", "scotch that", "snatch that",
              "match that"}},
            {"undo", {"on do", "un do", "and do", "onto", "on due", "undue"}},
            {"redo", {"re do", "read do", "we do"}},
            {"summarize", {"some arise", "summer eyes", "summer rise", "summarise", "summaries"}},
            {"improve", {"in prove", "im prove", "i'm prove"}},
            {"grammar", {"grandma", "grammer"}},
            {"formal", {"for mall", "for mal", "formerly"}},
            {"casual", {"cash you all", "catch you all", "cashew all"}},
            {"bold", {"bald", "bowled", "build"}},
            {"italic", {"a tallic", "italics", "it alex"}},
            {"paragraph", {"para graph", "pair a graph"}},
            {"sentence", {"scent hence", "sent hence"}},
            {"translate", {"trans late", "trans laid"}},
            {"expand", {"ex panned", "expend"}},
            {"one", {"won"}},
            {"two", {"to", "too"}},
            {"three", {"tree"}},
            {"four", {"for", "fore"}},
            {"five", {"fife"}},
            {"six", {"sex"}},
        };
        std::vector<std::pair<std::string, std::string>> pairs;
        // The parser sorts its own copy by length, so the order produced here decides only among
        // phrases of equal length.
        for (const auto& [correction, keys] : byCorrection) {
            for (const auto& key : keys) {
                pairs.emplace_back(key, correction);
            }
        }
        return pairs;
    }();
    return table;
}

// Derived from numberWords(), so a number word added there brings its mishearings under the same
// restriction without a second list. The comparison is exact: "two" is a count, "2" is not.
bool isCountCorrection(const std::string& correction) {
    for (const auto& [word, digits] : numberWords()) {
        if (word == correction) {
            return true;
        }
    }
    return false;
}

// Entries must be lower case like the text they are cut from. They are removed one after another,
// so an earlier one can uncover a later one: "can um you undo" loses "um" first, then "can you",
// and leaves "undo".
const std::vector<std::string>& fillerWords() {
    static const std::vector<std::string> fillers = {
        "um", "uh", "like", "you know", "basically", "actually", "please", "can you", "could you",
    };
    return fillers;
}

// Used twice: the parser turns extracted values into digits with it, and isCountCorrection() tests
// against its words. A number above ten would also have to be added to the deleteWords patterns
// and their count extractor, which spell out the words themselves.
const std::vector<std::pair<std::string, std::string>>& numberWords() {
    static const std::vector<std::pair<std::string, std::string>> words = {
        {"one", "1"}, {"two", "2"},   {"three", "3"}, {"four", "4"}, {"five", "5"},
        {"six", "6"}, {"seven", "7"}, {"eight", "8"}, {"nine", "9"}, {"ten", "10"},
    };
    return words;
}

}  // namespace dovren::nlparser
