/*
 * Learns from text and corrections which words and phrases a speaker uses, and serves them as a
 * boost list. Text is split into tokens and filtered into the stored vocabulary, while its phrases
 * wait in a session buffer. That buffer reaches the stored counts only when endSession gets the id
 * last given to startSession, and that call also rebuilds the boost phrases and writes the file.
 * Other changes stay in memory until then. The operations hold mutex_ for their whole body, and
 * methods ending in Locked rely on their caller holding it; the constructor needs no lock because
 * no one else has the object yet.
 */
#include "language/SpeakerProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <iterator>
#include <memory>
#include <utility>

#include "core/AtomicFile.h"
#include "core/Paths.h"
#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "language/CommonWords.h"
#include "language/LanguageText.h"
#include "language/SaturatingCount.h"
#include "language/SpeakerProfileFile.h"
#include "platform/SpellChecker.h"

namespace dovren {

namespace {

// Both lengths are counted in graphemes, not bytes, so an accented letter counts as one.
constexpr std::size_t kMinimumTokenLength = 3;
constexpr std::size_t kMinimumVocabularyWordLength = 5;

// Capitalised words that begin sentences rather than name things.
constexpr std::array<std::string_view, 21> kSentenceStarters{
    "The", "This", "That", "These", "Those", "Here", "There", "What",    "When", "Where", "Which",
    "Who", "How",  "Why",  "And",   "But",   "Or",   "So",    "Because", "If",   "Then",
};

struct Token {
    std::string word;  // punctuation trimmed from both ends
    bool startsSentence = false;
};

// The text split at white space and line breaks, each piece trimmed of punctuation; empty pieces
// dropped. A piece starts a sentence when it is the first of the text or follows a line break or
// a piece that ends with ".", "!", "?" or "…" (closing quotes and brackets aside).
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    bool atSentenceStart = true;
    std::size_t pieceBegin = 0;
    auto finishPiece = [&](std::size_t end) {
        const std::string_view piece = text.substr(pieceBegin, end - pieceBegin);
        if (piece.empty()) {
            return;
        }
        const auto word = core::trimPunctuation(piece);
        // A piece of punctuation alone yields no token and leaves the flag set, so in "- Hello"
        // the word still starts the sentence.
        if (!word.empty()) {
            tokens.push_back({std::string(word), atSentenceStart});
            atSentenceStart = false;
        }
        // The test needs the raw piece, since the token has already lost its full stop. Closing
        // marks go first: a piece ending in a full stop and a closing quote is cut back to the
        // full stop and still ends the sentence.
        const auto closing = core::trimCharacters(piece, "\"'”’)]»");
        const auto last = core::lastCodePoint(closing);
        if (last == '.' || last == '!' || last == '?' || last == U'…') {
            atSentenceStart = true;
        }
    };
    language_text::forEachCodePoint(text, [&](int32_t c, std::size_t begin, std::size_t end) {
        if (core::isWhitespaceOrNewline(c)) {
            // The piece is closed before a line break sets the flag; in the other order, the word
            // before the break would be marked as starting a sentence.
            finishPiece(begin);
            pieceBegin = end;
            if (core::isNewline(c)) {
                atSentenceStart = true;
            }
        }
    });
    // No white space follows the last piece, so it has to be closed here.
    finishPiece(text.size());
    return tokens;
}

// Gives the pairs of neighbouring words, then the triples: "a b c d" yields "a b", "b c", "c d",
// "a b c", "b c d". Sentence ends are not kept, so a phrase can span two sentences. Since pairs
// come first, a caller that stops early loses triples before pairs.
std::vector<std::string> extractPhrases(std::string_view text) {
    std::vector<std::string> words;
    for (auto& token : tokenize(text)) {
        words.push_back(std::move(token.word));
    }
    std::vector<std::string> phrases;
    // Adding to i instead of subtracting from size() keeps the unsigned comparison right for empty
    // and one-word texts.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        phrases.push_back(words[i] + " " + words[i + 1]);
    }
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        phrases.push_back(words[i] + " " + words[i + 1] + " " + words[i + 2]);
    }
    return phrases;
}

// The starter list is compared with exact case, so "The" is turned down here. The caller must rule
// out words capitalised only by their position.
bool isLikelyProperNoun(std::string_view word) {
    return !word.empty() && language_text::isUppercaseCharacter(core::firstGrapheme(word)) &&
           std::ranges::find(kSentenceStarters, word) == kSentenceStarters.end();
}

// Accepts a word with a numeric character, a lower-case start with a capital later ("camelCase"),
// an underscore, or a hyphen in a word of more than five graphemes.
bool isTechnicalTerm(std::string_view word) {
    if (language_text::containsNumericCharacter(word)) {
        return true;
    }
    bool hasUpper = false;
    bool hasLower = false;
    core::forEachGrapheme(word, [&](std::string_view character, core::TextRange) {
        hasUpper = hasUpper || language_text::isUppercaseCharacter(character);
        hasLower = hasLower || language_text::isLowercaseCharacter(character);
        return true;
    });
    if (hasUpper && hasLower && language_text::isLowercaseCharacter(core::firstGrapheme(word))) {
        return true;
    }
    return word.find('_') != word.npos ||
           (word.find('-') != word.npos && core::graphemeCount(word) > 5);
}

// The common-word list is asked in lower case, so capitalising a common word does not get it
// through.
bool isVocabularyWord(std::string_view word) {
    const auto trimmed = core::trimPunctuationAndWhitespace(word);
    return core::graphemeCount(trimmed) >= kMinimumVocabularyWordLength &&
           core::isAllLetterSet(trimmed) && !isCommonEnglishWord(core::toLower(trimmed));
}

// Guards only the creation of the shared profile; its contents are guarded by its own mutex_.
std::mutex sharedProfileMutex;
std::unique_ptr<SpeakerProfile> sharedProfile;

// The map's entries ordered by count, highest first (equal counts in key order).
std::vector<std::pair<std::string, std::int64_t>> byCount(
    const std::map<std::string, std::int64_t>& counts) {
    std::vector<std::pair<std::string, std::int64_t>> entries(counts.begin(), counts.end());
    std::ranges::stable_sort(entries, std::ranges::greater{},
                             &std::pair<std::string, std::int64_t>::second);
    return entries;
}

}  // namespace

SpeakerProfile::Profile::Profile(std::string userId, core::WallTime now)
    : userId(std::move(userId)), createdAt(now), updatedAt(now) {}

SpeakerProfile::SpeakerProfile(std::optional<std::filesystem::path> profileFile, WallClock clock,
                               LogSink out, const platform::SpellChecker* spelling)
    : clock_(std::move(clock)),
      out_(std::move(out)),
      spelling_(spelling),
      profileFile_(std::move(profileFile)) {
    std::optional<Profile> loaded;
    if (profileFile_) {
        core::Paths::ensureDirectory(profileFile_->parent_path());
        const auto file = core::AtomicFile::read(*profileFile_);
        if (file.status == core::AtomicFile::ReadStatus::ok) {
            loaded = decodeProfile(file.contents);
        }
        // A missing file is the normal first start and passes silently. A failed read and contents
        // that do not decode are treated alike: the old file is preserved before a later save can
        // replace it.
        if (!loaded && file.status != core::AtomicFile::ReadStatus::missing) {
            if (const auto copy = core::AtomicFile::keepAside(*profileFile_)) {
                std::cerr << "SpeakerProfile: " << profileFile_->string()
                          << " could not be read; kept it as " << copy->string()
                          << " and started a new profile\n";
            } else {
                // Neither readable nor copied aside: the file stays as it is, never overwritten.
                fileUntouchable_ = true;
                std::cerr << "SpeakerProfile: " << profileFile_->string()
                          << " could not be read nor copied aside; changes are kept in memory "
                             "only\n";
            }
        }
    }
    // A fresh profile is not written here; the file first appears at the end of a session.
    profile_ = loaded ? std::move(*loaded) : Profile(core::Uuid::random().toString(), clock_());
    // Learnability is settled once per stored word, so getVocabularyBoost needs no spell checks.
    // Words added later pass isLearnableWord before they are stored and never need an entry here.
    for (const auto& word : profile_.customVocabulary) {
        if (!isLearnableWord(word)) {
            unboostableWords_.insert(word);
        }
    }
    refreshBoostPhrasesLocked();
}

SpeakerProfile& SpeakerProfile::shared() {
    std::lock_guard lock(sharedProfileMutex);
    if (!sharedProfile) {
        sharedProfile = std::make_unique<SpeakerProfile>(defaultProfileFile());
    }
    return *sharedProfile;
}

// The first call of shared() or makeShared() decides: if the profile already exists, the argument
// is ignored. The profile keeps a plain pointer to the spell checker, which must therefore outlive
// it.
SpeakerProfile& SpeakerProfile::makeShared(const platform::SpellChecker& spelling) {
    std::lock_guard lock(sharedProfileMutex);
    if (!sharedProfile) {
        sharedProfile = std::make_unique<SpeakerProfile>(defaultProfileFile(), systemWallClock(),
                                                         standardOutputSink(), &spelling);
    }
    return *sharedProfile;
}

bool SpeakerProfile::isLearnableWord(std::string_view word) const {
    return isVocabularyWord(word) &&
           !(spelling_ && spelling_->isCorrect(core::toLower(core::trimPunctuation(word))));
}

std::optional<std::filesystem::path> SpeakerProfile::defaultProfileFile() {
    const auto folder = core::Paths::applicationSupport();
    return folder ? std::optional(*folder / "speaker_profile.json") : std::nullopt;
}

core::Task<SpeakerProfile::Profile> SpeakerProfile::getProfile() {
    std::lock_guard lock(mutex_);
    co_return profile_;
}

core::Task<void> SpeakerProfile::startSession(core::Uuid id) {
    std::lock_guard lock(mutex_);
    currentSessionId_ = id;
    // Drops phrases collected before this session, including those of a session that was never
    // ended.
    sessionPhrases_.clear();
    co_return;
}

core::Task<void> SpeakerProfile::endSession(core::Uuid id) {
    std::lock_guard lock(mutex_);
    // With no session open the stored id is empty and differs too, so a late or repeated end
    // neither counts phrases twice nor saves.
    if (currentSessionId_ != id) {
        co_return;
    }
    for (const auto& phrase : sessionPhrases_) {
        // Lower case merges spellings: "New Plan" and "new plan" in one session raise the same
        // count by two. The addition saturates rather than overflowing.
        auto& count = profile_.frequentPhrases[core::toLower(phrase)];
        count = saturatingAdd(count, 1);
    }
    // Keeps the highest counts; among equal counts at the cut, the keys later in order go. If 500
    // phrases already have a count of two or more, a new phrase heard once is dropped again at
    // once.
    if (profile_.frequentPhrases.size() > maxFrequentPhrases) {
        auto entries = byCount(profile_.frequentPhrases);
        entries.resize(maxFrequentPhrases);
        profile_.frequentPhrases = {entries.begin(), entries.end()};
    }
    refreshBoostPhrasesLocked();
    // Stamped before saving so that the file carries the time of this save.
    profile_.updatedAt = clock_();
    saveProfileLocked();
    // The session ends even if the save failed. The counts stay in memory, and the next save
    // writes the whole record again.
    currentSessionId_.reset();
}

core::Task<void> SpeakerProfile::addToVocabulary(std::string text) {
    std::lock_guard lock(mutex_);
    // Text passes through wellFormed before anything is stored, because encodeProfile gives up on
    // the whole profile if one string is not valid UTF-8.
    addToVocabularyLocked(language_text::wellFormed(std::move(text)));
    co_return;
}

// Feeds both stores from one text. In "Yesterday we met Zorvan", "Yesterday" starts the sentence
// and is passed over, while "Zorvan" can be stored as a name. Spelling is kept as written, and a
// full vocabulary takes no new words but keeps the old ones.
void SpeakerProfile::addToVocabularyLocked(std::string_view text) {
    for (const auto& token : tokenize(text)) {
        if (core::graphemeCount(token.word) < kMinimumTokenLength || !isLearnableWord(token.word)) {
            continue;
        }
        // A capital at the start of a sentence says nothing about the word; only a capital
        // elsewhere marks a name.
        const bool looksLikeName = !token.startsSentence && isLikelyProperNoun(token.word);
        if ((looksLikeName || isTechnicalTerm(token.word)) &&
            profile_.customVocabulary.size() < maxVocabularyWords) {
            profile_.customVocabulary.insert(token.word);
        }
    }
    // Phrases are not filtered here; isSafePhrase is applied only when the boost list is rebuilt.
    // Past the session limit, further phrases are discarded.
    for (auto& phrase : extractPhrases(text)) {
        if (sessionPhrases_.size() >= maxSessionPhrases) {
            break;
        }
        sessionPhrases_.push_back(std::move(phrase));
    }
}

core::Task<void> SpeakerProfile::recordCorrection(std::string original, std::string corrected,
                                                  std::optional<std::string> context) {
    std::lock_guard lock(mutex_);
    corrected = language_text::wellFormed(std::move(corrected));
    // The corrected text is copied, not moved, into the entry because it is still needed below as
    // a source of vocabulary.
    profile_.correctionHistory.push_back(
        {language_text::wellFormed(std::move(original)), corrected, clock_(),
         context ? std::optional(language_text::wellFormed(std::move(*context))) : std::nullopt});
    auto& history = profile_.correctionHistory;
    if (history.size() > maxCorrectionHistory) {
        // Removes from the front, where the oldest entries are: with 1001 entries exactly one
        // goes.
        history.erase(history.begin(), history.end() - maxCorrectionHistory);
    }
    addToVocabularyLocked(corrected);
    co_return;
}

core::Task<std::vector<std::string>> SpeakerProfile::getVocabularyBoost() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> boost;
    boost.reserve(profile_.customVocabulary.size() + boostPhrases_.size());
    // set_difference needs both ranges sorted the same way, which the two std::set members
    // guarantee.
    std::ranges::set_difference(profile_.customVocabulary, unboostableWords_,
                                std::back_inserter(boost));
    boost.insert(boost.end(), boostPhrases_.begin(), boostPhrases_.end());
    co_return boost;
}

// Must run after each change of frequentPhrases, or the boost list goes stale. The candidate limit
// applies before the safety test, so unsafe phrases use up places and the result can hold fewer
// than 100.
void SpeakerProfile::refreshBoostPhrasesLocked() {
    boostPhrases_.clear();
    const auto phrases = byCount(profile_.frequentPhrases);
    for (std::size_t i = 0; i < phrases.size() && i < boostPhraseCandidates; ++i) {
        if (isSafePhrase(phrases[i].first)) {
            boostPhrases_.push_back(phrases[i].first);
        }
    }
}

// Requires two to five alphanumeric runs, at least one of them not a common word, so that phrases
// made of everyday words alone are not boosted.
bool SpeakerProfile::isSafePhrase(std::string_view phrase) {
    const auto pieces = language_text::alphanumericRuns(phrase);
    if (pieces.size() < 2 || pieces.size() > 5) {
        return false;
    }
    return std::ranges::any_of(pieces, [](const std::string& piece) {
        return !isCommonEnglishWord(core::toLower(piece));
    });
}

// Tries the word as given, in lower case and capitalised. Other stored spellings need an exact
// match: "camelcase" does not find a stored "camelCase".
core::Task<bool> SpeakerProfile::isInVocabulary(std::string word) {
    std::lock_guard lock(mutex_);
    const auto& vocabulary = profile_.customVocabulary;
    co_return vocabulary.contains(word) || vocabulary.contains(core::toLower(word)) ||
        vocabulary.contains(core::capitalizeWords(word));
}

core::Task<std::optional<std::string>> SpeakerProfile::getSuggestedCorrection(std::string word) {
    std::lock_guard lock(mutex_);
    const std::string lower = core::toLower(word);
    const auto& history = profile_.correctionHistory;
    // Walks from the newest entry back, so the latest correction of a word wins. The whole
    // original text must match, ignoring case; a word inside a longer original is not found.
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
        if (core::toLower(entry->original) == lower) {
            co_return entry->corrected;
        }
    }
    co_return std::nullopt;
}

core::Task<void> SpeakerProfile::updateVoiceCharacteristics(std::optional<float> pitch,
                                                            std::optional<float>,
                                                            std::optional<float> speakingRate) {
    std::lock_guard lock(mutex_);
    auto smooth = [](std::optional<float>& average, std::optional<float> measure) {
        if (!measure || !std::isfinite(*measure)) {
            return;
        }
        // The first measure is taken as it is; later ones count one tenth. An average of 200 and a
        // measure of 100 give 180 + 10 = 190.
        const float smoothed = average ? 0.9f * *average + 0.1f * *measure : *measure;
        // A non-finite average must not be stored, since encodeProfile would then refuse every
        // later save.
        if (std::isfinite(smoothed)) {
            average = smoothed;
        }
    };
    smooth(profile_.averagePitch, pitch);
    smooth(profile_.averageSpeakingRate, speakingRate);
    co_return;
}

core::Task<void> SpeakerProfile::updateDomain(Profile::Domain domain, float increment) {
    std::lock_guard lock(mutex_);
    const auto current = profile_.domains.find(domain);
    // A domain without an entry starts from 0, and the sum is capped at 1: 0.95 plus 0.1 is stored
    // as 1. There is no lower bound, so a negative increment can take a weight below 0.
    const float weight =
        std::min(1.0f, (current == profile_.domains.end() ? 0.0f : current->second) + increment);
    if (std::isfinite(weight)) {
        profile_.domains[domain] = weight;
    }
    co_return;
}

core::Task<SpeakerProfile::Profile::Domain> SpeakerProfile::getDominantDomain() {
    std::lock_guard lock(mutex_);
    const auto& domains = profile_.domains;
    // max_element returns the first of equal weights, so ties go to the domain declared earlier;
    // general wins against technology when both are at 1. A loaded record can have no domains at
    // all, which yields general.
    const auto dominant = std::ranges::max_element(
        domains, [](const auto& a, const auto& b) { return a.second < b.second; });
    co_return dominant == domains.end() ? Profile::Domain::general : dominant->first;
}

// Failures are reported through out_ and not returned, so callers carry on with the record in
// memory.
void SpeakerProfile::saveProfileLocked() {
    auto fail = [this](const std::string& reason) {
        out_("Failed to save speaker profile: " + reason);
    };
    if (!profileFile_) {
        return fail("no data folder");
    }
    if (fileUntouchable_) {
        return fail("the stored profile could not be read and is left as it is");
    }
    std::string error;
    const auto text = encodeProfile(profile_, &error);
    if (!text) {
        return fail(error);
    }
    // Mode 0600 limits the file to its owner, as it holds the user's own words and corrections.
    if (!core::AtomicFile::write(*profileFile_, *text, 0600, &error)) {
        fail(error);
    }
}

}  // namespace dovren
