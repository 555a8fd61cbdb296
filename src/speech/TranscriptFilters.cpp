#include "speech/TranscriptFilters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "speech/SpeechLog.h"

namespace dovren {
namespace {

// Removed in this order, ignoring letter case.
constexpr std::array<std::string_view, 50> kSpecialTokenLiterals{
    "(speaking in foreign language)",
    "(speaking foreign language)",
    "(speaks in foreign language)",
    "(speaks foreign language)",
    "[speaking in foreign language]",
    "[foreign language]",
    "(foreign language)",
    "(in foreign language)",
    "(speaking in Hindi)",
    "(speaking Hindi)",
    "(speaks Hindi)",
    "(Hindi)",
    "(non-English speech)",
    "(non-English)",
    "(other language)",
    "[blank_audio]",
    "[BLANK_AUDIO]",
    "(blank_audio)",
    "(BLANK_AUDIO)",
    "[silence]",
    "[SILENCE]",
    "(silence)",
    "[music]",
    "[MUSIC]",
    "(music)",
    "[noise]",
    "[NOISE]",
    "(noise)",
    "[background noise]",
    "[static]",
    "[applause]",
    "[APPLAUSE]",
    "[laughter]",
    "[LAUGHTER]",
    "(applause)",
    "(laughter)",
    "[inaudible]",
    "[INAUDIBLE]",
    "(inaudible)",
    "[unintelligible]",
    "(unintelligible)",
    "[breathing]",
    "[cough]",
    "[sigh]",
    "(breathing)",
    "(cough)",
    "(sigh)",
    "*",
    "...",
    "\u2026",
};

const std::vector<core::Regex>& specialTokenPatterns() {
    static const std::vector<core::Regex> kPatterns = [] {
        const std::array<std::string_view, 6> sources{
            R"(\(speak[^)]*(?:foreign|hindi|indian|other)[^)]*\))",
            R"(\[speak[^\]]*(?:foreign|hindi|indian|other)[^\]]*\])",
            R"(\((?:in )?(?:a )?(?:foreign|other|different) (?:language|tongue)[^)]*\))",
            R"(\[(?:in )?(?:a )?(?:foreign|other|different) (?:language|tongue)[^\]]*\])",
            R"(\(non-?english[^)]*\))",
            R"(\[non-?english[^\]]*\])",
        };
        std::vector<core::Regex> patterns;
        for (auto source : sources) {
            patterns.emplace_back(source, core::RegexFlags::caseInsensitive);
        }
        return patterns;
    }();
    return kPatterns;
}

// Phrases the recogniser produces on silence or noise, lower case.
const std::set<std::string, std::less<>>& commonHallucinations() {
    static const std::set<std::string, std::less<>> kPhrases{
        "thanks for watching",
        "thank you for watching",
        "please subscribe",
        "like and subscribe",
        "see you next time",
        "the end",
        "subtitles by",
        "translated by",
        "amara org",
        "sil",
        "foreign",
    };
    return kPhrases;
}

bool isOperand(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ')' || c == ']' || c == '"' ||
           c == '\'' || static_cast<unsigned char>(c) >= 0x80;
}

// Whether a star with operands on both sides is an operator ("x * y", "a*b").
bool isOperatorStar(std::string_view text, std::size_t at) {
    const char before = at > 0 ? text[at - 1] : ' ';
    const char after = at + 1 < text.size() ? text[at + 1] : ' ';
    const bool spacedBefore = before == ' ' && at > 1 && isOperand(text[at - 2]);
    const bool spacedAfter = after == ' ' && at + 2 < text.size() && isOperand(text[at + 2]);
    return (isOperand(before) && isOperand(after)) || (spacedBefore && spacedAfter);
}

bool isAnnotationLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

// Where the closing star of an annotation opened by the star at `at` stands: the recogniser
// writes an annotation as words between two stars ("*laughs*", "* Music *", "*clears throat*"),
// set apart from the words around it. npos when the star opens none.
std::size_t annotationClose(std::string_view text, std::size_t at) {
    if (at > 0 && text[at - 1] != ' ') {
        return std::string_view::npos;
    }
    const std::size_t close = text.find('*', at + 1);
    if (close == std::string_view::npos) {
        return close;
    }
    const std::string_view inside = core::trimSpacesAndTabs(text.substr(at + 1, close - at - 1));
    const bool words = !inside.empty() && isAnnotationLetter(inside.front()) &&
                       isAnnotationLetter(inside.back()) &&
                       std::all_of(inside.begin(), inside.end(), [](char c) {
                           return isAnnotationLetter(c) || c == ' ' || c == '\'' || c == '-';
                       });
    const bool setApart = close + 1 == text.size() || text[close + 1] == ' ' ||
                          std::string_view(".,!?").find(text[close + 1]) != std::string_view::npos;
    return words && setApart ? close : std::string_view::npos;
}

// Removes the stars of the recogniser's annotations. Any other star is part of code or a
// command line: a glob, a pointer, a product or a comment marker ("rm *.log", "du -sh * | sort",
// "int *p", "x * y", "SELECT * FROM").
std::string removeAnnotationStars(std::string_view text) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = text.find('*'); at != std::string_view::npos;) {
        const std::size_t close = annotationClose(text, at);
        if (close == std::string_view::npos || isOperatorStar(text, at)) {
            at = text.find('*', at + 1);
            continue;
        }
        result.append(text.substr(copied, at - copied));
        result.append(text.substr(at + 1, close - at - 1));
        copied = close + 1;
        at = text.find('*', copied);
    }
    result.append(text.substr(copied));
    return result;
}

// An ellipsis inside a word ("main...feature") or after a path ("./...") is code.
bool isCodeEllipsis(std::string_view text, std::size_t at, std::size_t length) {
    const char before = at > 0 ? text[at - 1] : ' ';
    const char after = at + length < text.size() ? text[at + length] : ' ';
    return before == '/' || (before != ' ' && before != '.' && after != ' ' && after != '.');
}

// Removes the ellipsis `mark` wherever it is no part of code.
std::string removeEllipsisOutsideCode(std::string_view text, std::string_view mark) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = text.find(mark); at != std::string_view::npos;
         at = text.find(mark, at + mark.size())) {
        if (!isCodeEllipsis(text, at, mark.size())) {
            result.append(text.substr(copied, at - copied));
            copied = at + mark.size();
        }
    }
    result.append(text.substr(copied));
    return result;
}

// Runs of blanks become one, except inside a quoted literal ("a  b") and before a comment
// after code ("x = 1  # one"), which keep the blanks the recogniser wrote.
std::string collapseBlanksOutsideCode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if ((c == '"' || c == '`')) {
            const std::size_t close = text.find(c, at + 1);
            const std::size_t end = close == std::string_view::npos ? at + 1 : close + 1;
            result.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        if (c != ' ') {
            result += c;
            ++at;
            continue;
        }
        const std::size_t runEnd = std::min(text.find_first_not_of(' ', at), text.size());
        const std::string_view rest = text.substr(runEnd);
        const bool beforeComment = at > 0 && (rest.starts_with("# ") || rest.starts_with("// "));
        result.append(beforeComment ? runEnd - at : 1, ' ');
        at = runEnd;
    }
    return result;
}

bool isEllipsis(std::string_view literal) {
    return literal == "..." || literal == "\u2026";
}

bool mayHoldBracketedToken(std::string_view text) {
    return text.find_first_of("([") != std::string_view::npos;
}

const std::vector<std::string>& foldedLiterals() {
    static const std::vector<std::string> kFolded = [] {
        std::vector<std::string> folded;
        for (auto literal : kSpecialTokenLiterals) {
            folded.push_back(core::foldCase(literal));
        }
        return folded;
    }();
    return kFolded;
}

}  // namespace

std::string filterSpecialTokens(std::string_view text) {
    std::string result(text);
    // A literal absent from the folded text costs one plain search; only those present go
    // through the case-insensitive replacement.
    std::string folded = core::foldCase(result);
    for (std::size_t i = 0; i < kSpecialTokenLiterals.size(); ++i) {
        if (folded.find(foldedLiterals()[i]) == std::string::npos) {
            continue;
        }
        const auto literal = kSpecialTokenLiterals[i];
        result = literal == "*"        ? removeAnnotationStars(result)
                 : isEllipsis(literal) ? removeEllipsisOutsideCode(result, literal)
                                       : core::replaceAllCaseInsensitive(result, literal, "");
        folded = core::foldCase(result);
    }
    if (mayHoldBracketedToken(result)) {
        for (const auto& pattern : specialTokenPatterns()) {
            result = pattern.replaceAll(result, std::string_view{});
        }
    }
    result = collapseBlanksOutsideCode(result);
    std::string candidate(core::trimWhitespaceAndNewlines(result));

    std::string withoutPunctuation;
    for (char c : candidate) {
        if (c != '.' && c != ',' && c != '!' && c != '?') {
            withoutPunctuation.push_back(c);
        }
    }
    if (core::graphemeCount(core::trimWhitespaceAndNewlines(withoutPunctuation)) <= 1) {
        return {};
    }
    return candidate;
}

std::optional<std::string> hallucinationReason(std::string_view text,
                                               std::string_view confirmedText) {
    const std::string cleaned = core::toLower(core::trimWhitespaceAndNewlines(text));
    if (commonHallucinations().contains(cleaned)) {
        return formatted(
            "TranscriptionEngine: Hallucination detected (known artifact, %zu characters)",
            core::graphemeCount(text));
    }
    if (core::graphemeCount(cleaned) < 20) {
        return std::nullopt;
    }
    const auto words = core::splitOn(cleaned, " ", false);
    if (words.size() >= 9) {
        // A loop repeats a phrase back to back until the recogniser's window ends, perhaps
        // cut off inside a last repeat. The same phrase said again later in the sentence ("we
        // need to buy milk and we need to buy eggs and ...") or repeats that the speaker goes on
        // from ("so the plan is so the plan is so the plan is that we go") are speech.
        const std::size_t longest = std::min<std::size_t>(words.size() / 3, 5);
        for (std::size_t n = 3; n <= longest; ++n) {
            for (std::size_t i = 0; i + 3 * n <= words.size(); ++i) {
                const auto phrase = words.begin() + std::ptrdiff_t(i);
                const auto length = std::ptrdiff_t(n);
                std::size_t repeats = 1;
                while (i + (repeats + 1) * n <= words.size() &&
                       std::equal(phrase, phrase + length, phrase + length * repeats)) {
                    ++repeats;
                }
                const auto rest = phrase + length * std::ptrdiff_t(repeats);
                if (repeats >= 3 && std::equal(rest, words.end(), phrase)) {
                    return formatted(
                        "TranscriptionEngine: Hallucination detected (repeated %zu-word n-gram "
                        "appears %zu times)",
                        n, repeats);
                }
            }
        }
        const std::set<std::string_view> distinct(words.begin(), words.end());
        const float ratio = float(words.size()) / float(distinct.size());
        if (ratio > 3.5f) {
            return formatted(
                "TranscriptionEngine: Hallucination detected (high compression ratio: %.2f, %zu "
                "characters)",
                double(ratio), core::graphemeCount(text));
        }
    }
    if (!confirmedText.empty() && cleaned == core::toLower(confirmedText) && words.size() < 5) {
        return std::string(
            "TranscriptionEngine: Hallucination detected (identical to confirmed "
            "text)");
    }
    return std::nullopt;
}

}  // namespace dovren
