#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dovren {

// Reduces a spoken command to the text the parser stages work on. Two forms:
// - clean: lower case, no sentence punctuation or quotes, no hesitations ("um", "uh"), no
//   courtesy words where a command opens or closes ("please", "could you", "okay", "now",
//   "thanks"), single spaces. The words in between stay as they were said.
// - normalize: the clean form with the common mis-hearings of command words replaced.
// Every match is on whole words: "it is" in "exit is" and "called" in "recalled" stay. A few
// mis-hearings are ordinary words ("it is", "onto", "called") and are corrected only when they are
// the whole command.
class CommandNormalizer {
  public:
    using Mishearing = std::pair<std::string_view, std::string_view>;  // heard, meant

    static std::string clean(std::string_view text);
    static std::string normalize(std::string_view text);
    // The mis-hearings of an already clean text replaced; an ordinary phrase that sounds like a
    // command word only when it is the whole text.
    static std::string correctMishearings(std::string_view cleanText);
    // The mis-hearings replaced that are corrected wherever they stand.
    static std::string correctMishearingsInside(std::string_view cleanText);
    // A clean text with the filler words ("like", "you know", "so", "just", ...) taken out
    // wherever they stand.
    static std::string withoutFillers(std::string_view cleanText);
    // The openings of a clean text that end where a clause of purpose or reason begins ("so i
    // can copy it", "for the client", "before i send it"), longest first; none when there is no
    // such clause.
    static std::vector<std::string> headsBeforePurposeClause(std::string_view cleanText);

    // The courtesy phrases taken off the opening of a command, and those taken off its end.
    static std::span<const std::string_view> openingCourtesy();
    static std::span<const std::string_view> closingCourtesy();
    // The mis-hearing pairs, longest heard text first (ties keep table order); built once.
    static const std::vector<Mishearing>& sortedMishearings();
};

}  // namespace dovren
