#include "pipeline/SentenceEndModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/WordLists.h"

#include "pipeline/ClauseShape.h"
#include "pipeline/QuestionShape.h"
#include "pipeline/SentenceWords.h"

namespace dovren::pipeline::sentence {

namespace {

using WordTest = bool (*)(std::string_view);

// The word classes a feature may name: the lists and tests the word rules work with.
constexpr std::array<std::pair<std::string_view, WordTest>, 41> kWordClasses{{
    {"aux", isAuxiliary},
    {"pron", inList<kPronounSubjects>},
    {"subjc", inList<kSubjectContractions>},
    {"qw", inList<kQuestionWords>},
    {"qc", inList<kQuestionContractions>},
    {"qaux", inList<kQuestionOpeningAuxiliaries>},
    {"plain", inList<kPlainVerbs>},
    {"bare", inList<kBareVerbs>},
    {"irr", inList<kIrregularPasts>},
    {"vadv", inList<kVerbAdverbs>},
    {"sub", inList<kSubordinators>},
    {"isub", inList<kInnerSubordinators>},
    {"close", inList<kClosingWords>},
    {"head", inList<kClauseHeads>},
    {"prep", inList<kPhrasePrepositions>},
    {"clend", inList<kClauseEndingWords>},
    {"tend", inList<kTimeNounEnds>},
    {"open", inList<kOpenEnds>},
    {"npo", inList<kNounPhraseOpeners>},
    {"clsub", inList<kClauseSubjects>},
    {"tell", inList<kTellingVerbs>},
    {"obj", inList<kObjectPronouns>},
    {"num", inList<kNumberWords>},
    {"be", isBeForm},
    {"fin", looksLikeFiniteVerb},
    {"intro", introducesClause},
    {"req", inList<kRequestVerbs>},
    {"adj", inList<kClauseAdjectives>},
    {"day", inList<kWeekdays>},
    {"bsub", inList<kBareSubjects>},
    {"spo", inList<kSubjectPhraseOpeners>},
    {"intr", inList<kIntransitivePasts>},
    {"greet", inList<kGreetings>},
    {"inter", inList<kInterjections>},
    {"comment", inList<kCommentWords>},
    {"move", inList<kMovingVerbs>},
    {"conj", inList<kOpeningConjunctions>},
    {"phr", inList<kPhraseStarts>},
    {"two", inList<kTwoObjectVerbs>},
    {"caus", inList<kCausativeVerbs>},
    {"name", namesSomeone},
}};

constexpr auto kSuffixes = std::to_array<std::string_view>(
    {"ed", "ing", "ly", "'s", "'ll", "n't", "'re", "'ve", "'m", "'d", "s"});

std::vector<std::string> lookUpClasses(std::string_view word) {
    std::vector<std::string> classes;
    for (const auto& [name, test] : kWordClasses) {
        if (test(word)) {
            classes.emplace_back(name);
        }
    }
    const auto suffix = std::find_if(kSuffixes.begin(), kSuffixes.end(),
                                     [&](std::string_view s) { return word.ends_with(s); });
    if (suffix != kSuffixes.end()) {
        classes.push_back("-" + std::string(*suffix));
    }
    if (classes.empty()) {
        classes.emplace_back("none");
    }
    return classes;
}

// The classes of the words seen, looked up once per word and thread; the features of a gap are
// worked out between two clearings.
std::unordered_map<std::string, std::vector<std::string>>& knownClasses() {
    thread_local std::unordered_map<std::string, std::vector<std::string>> known;
    return known;
}

const std::vector<std::string>& classesOf(std::string_view word) {
    auto& known = knownClasses();
    const std::string key(word);
    auto found = known.find(key);
    if (found == known.end()) {
        found = known.emplace(key, lookUpClasses(word)).first;
    }
    return found->second;
}

std::string lengthBucket(std::size_t words) {
    return words < 6 ? std::to_string(words) : words < 10 ? "6-9" : "10+";
}

}  // namespace

namespace {

constexpr std::uint64_t kHashStart = 14695981039346656037ULL;

std::uint64_t extendHash(std::uint64_t hash, std::string_view piece) {
    for (const char c : piece) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::uint64_t featureHash(std::string_view feature) {
    return extendHash(kHashStart, feature);
}

namespace {

using FeaturePieces = std::initializer_list<std::string_view>;

// Hands each feature of the gap to `emit` as the pieces it is written in.
template <typename Emit>
void forEachGapFeature(const std::vector<std::string>& words, std::size_t begin, std::size_t next,
                       StartVerdict verdict, Emit&& emit) {
    const auto add = [&](FeaturePieces pieces) { emit(pieces); };
    const auto word = [&](std::ptrdiff_t i) -> std::string_view {
        if (i < 0) {
            return "<s>";
        }
        return std::size_t(i) < words.size() ? std::string_view(words[std::size_t(i)]) : "</s>";
    };
    constexpr std::size_t kMostWordsKnown = 20000;
    if (knownClasses().size() > kMostWordsKnown) {
        knownClasses().clear();
    }
    const auto at = std::ptrdiff_t(next);
    const auto last = word(at - 1);
    const auto before = word(at - 2);
    const auto first = word(at);
    const auto second = word(at + 1);
    add({"B"});
    add({"L1=", last});
    add({"L2=", before, "_", last});
    add({"R1=", first});
    add({"R2=", first, "_", second});
    add({"X=", last, "_", first});
    add({"R3=", first, "_", second, "_", word(at + 2)});
    add({"E=", std::to_string(std::min<std::size_t>(words.size() - next, 5))});
    const auto& lastClasses = classesOf(last);
    const auto& firstClasses = classesOf(first);
    const auto& secondClasses = classesOf(second);
    const auto& thirdClasses = classesOf(word(at + 2));
    for (const auto& c : lastClasses) {
        add({"cL=", c});
        add({"cLR1=", c, "_", first});
        for (const auto& d : firstClasses) {
            add({"cX=", c, "_", d});
        }
    }
    for (const auto& c : classesOf(before)) {
        add({"cL2=", c});
        for (const auto& d : lastClasses) {
            add({"cL21=", c, "_", d});
        }
    }
    // The word before the gap with what opens after it, and the classes on both sides together:
    // "i rang the insurers about the fence | they said" against "the draft | we sent".
    for (const auto& d : firstClasses) {
        add({"L1cR=", last, "_", d});
        for (const auto& c : lastClasses) {
            for (const auto& e : secondClasses) {
                add({"cLRR2=", c, "_", d, "_", e});
            }
        }
    }
    for (const auto& c : secondClasses) {
        add({"cR2=", c});
        add({"R1cR2=", first, "_", c});
        // The second and third words after the gap: a noun and its verb ("| maya wants to", "| the
        // builders start").
        for (const auto& e : thirdClasses) {
            add({"cR23=", c, "_", e});
            for (const auto& d : firstClasses) {
                add({"cR123=", d, "_", c, "_", e});
            }
        }
    }
    const std::string length = lengthBucket(next - begin);
    const std::string_view opening = words[begin];
    const bool subordinate = std::any_of(
        words.begin() + std::ptrdiff_t(begin), words.begin() + at, [](const std::string& w) {
            return inList<kSubordinators>(w) || inList<kInnerSubordinators>(w);
        });
    add({"D=", length});
    add({"S1=", opening});
    add({"S1R1=", opening, "_", first});
    for (const auto& c : firstClasses) {
        add({"cR=", c});
        add({"sub", std::to_string(int(subordinate)), "_D", length, "_", c});
        add({"S1c=", opening, "_", c});
    }
    // What the word rules make of the gap, short of a verdict.
    const auto clauseEnd = closesClause(words, begin, next);
    // The tests on what opens at the gap read the word after it and three words before it.
    const bool wordAfter = next + 1 < words.size() && next >= begin + 3;
    const std::string shape = "ce" + std::to_string(int(clauseEnd)) + "_hold" +
                              std::to_string(int(holdsClause(words, begin, next))) + "_rel" +
                              std::to_string(int(wordAfter && opensRelativeClause(words, next)));
    // After a question a clause without an auxiliary is as often one on its last noun ("what is the
    // name of the tool | I need to fix the sink").
    const std::string asks = "asks" + std::to_string(int(sentenceAsks(words, begin, next)));
    add({"shape=", shape});
    add({asks, "_", shape});
    for (const auto& c : firstClasses) {
        add({asks, "_", shape, "_cR=", c});
    }
    // The first two words after the gap together, alone and with how the clause before ends: a
    // noun and an auxiliary after a clause that closed ("the trip is booked | drinks are on me").
    const std::string ends = "ce" + std::to_string(int(clauseEnd));
    for (const auto& c : secondClasses) {
        add({asks, "_cR2=", c});
        add({"shape_cR2=", shape, "_", c});
        for (const auto& d : firstClasses) {
            add({"cRR2=", d, "_", c});
            add({ends, "_cRR2=", d, "_", c});
        }
    }
    add({"req=", std::to_string(int(wordAfter && opensRequest(words, next)))});
    add({"stat=", std::to_string(int(wordAfter && opensStatement(words, next)))});
    // A clause whose verb lacks its object is as often one on the noun before it ("a problem | I'm
    // having with my account"); one after a verb of telling and its object is what was told.
    std::size_t verb = 0;
    if (inList<kPronounSubjects>(first) || inList<kSubjectContractions>(first)) {
        verb = verbOfPronoun(words, next);
    } else if (wordAfter) {
        verb = verbOfPhraseSubject(words, next);
    }
    // Whether a subject with its verb opens after the gap, with how the clause before it ends.
    const std::string gap = verb != 0 && verb < words.size()
                                ? "gap=" + std::to_string(int(leavesGap(words, verb)))
                                : std::string("gap=none");
    add({gap});
    add({ends, "_", gap,
         "_d=", std::to_string(verb > next ? std::min<std::size_t>(verb - next, 4) : 0)});
    const bool told = std::any_of(
        words.begin() + std::ptrdiff_t(next >= begin + 3 ? next - 3 : begin), words.begin() + at,
        [](const std::string& w) { return inList<kTellingVerbs>(w); });
    add({"told=", std::to_string(int(told))});
    for (const auto& c : classesOf(word(at - 3))) {
        add({"cL3=", c});
    }
    const std::string rules = "v" + std::to_string(int(verdict));
    add({rules});
    add({rules, "_R1=", first});
    add({rules, "_L1=", last});
    for (const auto& c : firstClasses) {
        add({"shape_cR=", shape, "_", c});
        add({rules, "_cR=", c});
    }
}

}  // namespace

std::vector<std::string> gapFeatures(const std::vector<std::string>& words, std::size_t begin,
                                     std::size_t next, StartVerdict verdict) {
    std::vector<std::string> features;
    forEachGapFeature(words, begin, next, verdict, [&](FeaturePieces pieces) {
        std::string feature;
        for (const auto piece : pieces) {
            feature += piece;
        }
        features.push_back(std::move(feature));
    });
    return features;
}

namespace {

// The weights in an open-addressed table, at least twice as large as their number, for one probe
// or two a feature. A slot with no weight holds 0.
class WeightTable {
  public:
    WeightTable() {
        std::size_t size = 1;
        while (size < 2 * kSentenceEndWeights.size()) {
            size *= 2;
        }
        slots_.assign(size, FeatureWeight{0, 0.0f});
        mask_ = size - 1;
        for (const auto& weight : kSentenceEndWeights) {
            if (weight.weight == 0.0f) {
                continue;
            }
            std::size_t slot = weight.feature & mask_;
            while (slots_[slot].weight != 0.0f) {
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = weight;
        }
    }

    float of(std::uint64_t feature) const {
        for (std::size_t slot = feature & mask_; slots_[slot].weight != 0.0f;
             slot = (slot + 1) & mask_) {
            if (slots_[slot].feature == feature) {
                return slots_[slot].weight;
            }
        }
        return 0.0f;
    }

  private:
    std::vector<FeatureWeight> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

double sentenceStartLogit(const std::vector<std::string>& words, std::size_t begin,
                          std::size_t next, StartVerdict verdict) {
    static const WeightTable weights;
    double logit = 0;
    forEachGapFeature(words, begin, next, verdict, [&](FeaturePieces pieces) {
        std::uint64_t hash = kHashStart;
        for (const auto piece : pieces) {
            hash = extendHash(hash, piece);
        }
        logit += weights.of(hash);
    });
    return logit;
}

bool leftToModel(StartVerdict verdict) {
    return verdict != StartVerdict::cannot && verdict != StartVerdict::starts;
}

double startThreshold(StartVerdict verdict) {
    static const double kEightToOne = std::log(8.0);
    static const double kThreeToOne = std::log(3.0);
    if (verdict == StartVerdict::likelyStarts) {
        return 0.0;
    }
    // Where the rules rule a start out the model must be sure; a clause that may hang on the noun
    // before it is as often a new sentence, on the writers' text held out from learning.
    return verdict == StartVerdict::ruledOut ? kEightToOne : kThreeToOne;
}

bool modelStartsSentence(const std::vector<std::string>& words, std::size_t begin, std::size_t next,
                         StartVerdict verdict) {
    // A sentence of two words must be ten times surer still: "I'm terrified | would you mind",
    // but "makes sense thanks for explaining" stays whole.
    static const double kTenToOne = std::log(10.0);
    // A name before its verb opens a sentence wherever the model leans that way at all, as a
    // pronoun would: the model has met few names, and after a finished clause a name and its verb
    // are seldom an object ("thank you for organising the collection | brian was touched").
    const bool weighed =
        (verdict == StartVerdict::unknownOpening || verdict == StartVerdict::unsure) &&
        next - begin > 2;
    const auto nameBeforeVerb = [&] {
        return weighed && namesSomeone(words[next]) && next + 1 < words.size() &&
               verbAfterSubject(words[next + 1]);
    };
    // So does a noun phrase and its verb after a clause that closed, "a" and all ("in our office |
    // a few people have complained", "to the wrong address | a new one will go out"), where no verb
    // before theirs makes them a clause on the noun before the gap ("the app | my parents use keeps
    // logging them out").
    const auto phraseBeforeVerb = [&] {
        const bool opener = inList<kSubjectPhraseOpeners>(words[next]);
        if (!weighed || next + 2 >= words.size() ||
            (!opener && words[next] != "a" && words[next] != "an") ||
            closesClause(words, begin, next) == ClauseEnd::open) {
            return false;
        }
        if (opener) {
            const std::size_t verb = verbOfPhraseSubject(words, next);
            return verb != 0 && verb + 1 < words.size() && !leavesGap(words, verb) &&
                   std::none_of(words.begin() + std::ptrdiff_t(next + 1),
                                words.begin() + std::ptrdiff_t(verb),
                                [](const std::string& w) { return listedVerb(w); });
        }
        static constexpr auto kWithinPhrase =
            std::to_array<std::string_view>({"few", "her", "his", "my", "new", "of", "one", "ones",
                                             "our", "people", "the", "their", "things", "your"});
        for (std::size_t k = next + 2; k + 1 < words.size() && k <= next + 5; ++k) {
            if (isAuxiliary(words[k])) {
                return !inList<kPronounSubjects>(words[k + 1]);
            }
            if (!contentWord(words[k]) && !core::isOneOf(words[k], kWithinPhrase)) {
                return false;
            }
        }
        return false;
    };
    // Those readings only matter where the model leans towards a start without reaching the usual
    // odds.
    const double logit = sentenceStartLogit(words, begin, next, verdict);
    const double usual = startThreshold(verdict) + (next - begin == 2 ? kTenToOne : 0.0);
    if (logit <= 0.0 || logit > usual) {
        return logit > usual;
    }
    return nameBeforeVerb() || phraseBeforeVerb();
}

}  // namespace dovren::pipeline::sentence
