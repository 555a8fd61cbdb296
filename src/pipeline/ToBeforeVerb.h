#pragma once

#include <string>
#include <string_view>

namespace dovren::pipeline {

// A regular expression, to be compiled without regard to case, that finds "two" or "too" said
// for "to" before a verb: group 1 is the word heard, group 2 the verb. `moreVerbs` ("be|have",
// or empty) adds verbs that may follow in any case.
//
// "two" counts at the start of a sentence and after a determiner ("Two have left", "the two
// play chess"), so it is never taken there. A verb that is also a noun ("two work days", "two
// help desks") is taken after "two" only where what follows shows the verb: an object, a
// preposition, an adverb or the end of the clause ("need two talk about it"). After "too" such
// a verb is taken at once, except one that is also an adjective ("too close to call", "too set
// in his ways"), which needs an object after it ("too close the door").
std::string toBeforeVerbPattern(std::string_view moreVerbs);

// Look-behinds to write right after "two" or "too": they hold where the word before it is
// neither a determiner nor the start of a sentence, so that "two" cannot count anything there.
std::string_view notCountingGuard();

// Verbs in their base form that are no noun or adjective, as alternatives ("write|make|...").
std::string_view onlyVerbsAlternatives();

}  // namespace dovren::pipeline
