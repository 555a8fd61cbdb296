#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How a request says that something should go, read from its meaning rather than from a list of
// requests: a removal verb anywhere ("drop the heading"), a verb whose particle follows its
// object ("take the bold off"), a negation of what is named ("no bullets", "make it not bold",
// "I don't want it as a heading"), a prefix ("un-bold it") or a predicate ("the title should
// go"). The texts are clean command texts (CommandNormalizer::clean).
namespace dovren::commands {

// True when the words ask for something to be taken away wherever they stand: a removal verb
// ("remove", "drop", "lose", "get rid of", "turn off", "stop"), or a verb and its particle around
// the object ("take the bullets out").
bool asksForRemoval(std::string_view text);

// The text with its negations in words that name no command: a negating prefix set apart from
// the format word it opens ("unbold it" gives "un bold it", "deitalicize" gives "de italicize")
// and "no longer" said "no more" ("longer" would ask for a longer text).
std::string withNegationsSetApart(std::string_view text);

// True when what is named from byte `start` of the text is negated before it: by a negation with
// only articles and linking words between ("no more heading", "it shouldn't be a heading"), a
// negated wish or order ("I don't want it as a heading", "don't make it a list") or a negating
// prefix set apart ("un bold").
bool isNegatedAt(std::string_view text, std::size_t start);

// True when what is named up to byte `end` of the text is said to go by the words after it ("the
// heading should go", "the bold formatting has to come off", "bullets out").
bool isSaidToGoAfter(std::string_view text, std::size_t end);

// True when what is named from byte `start` of the text is what something is to become ("pull
// out the key points as bullets", "cut it down into bullet points"): a removal verb there takes
// away something else.
bool isNamedAsResult(std::string_view text, std::size_t start);

}  // namespace dovren::commands
