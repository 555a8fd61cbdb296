/*
 * Gathers what is known about a dictation (conversation, subject domain, target document) into an
 * EnhancementContext, and separately shapes text for the app that receives it. getContext replaces
 * the session history with the given segments, then derives the conversation, the domain and the
 * document in that order. Detected entities and keyword counts build up in state_ over successive
 * calls until startSession, or endSession with the current id, resets them. The public operations
 * on that state take mutex_, while the build and detect helpers rely on getContext holding it.
 * makeShared must run before shared.
 */
#include "pipeline/ContextEngine.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "core/TextCase.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextSearch.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"
#include "platform/NaturalLanguage.h"

namespace dovren {

namespace {

using Domain = DomainContext::Domain;

// Entries must be lower-case, because detectTopic lower-cases the text before looking here. It
// also drops words of up to three characters by length, so only the longer entries change its
// result.
const std::unordered_set<std::string_view>& topicStopWords() {
    static const std::unordered_set<std::string_view> words = {
        "the",   "a",       "an",    "is",    "are",     "was",    "were",    "be",    "been",
        "being", "have",    "has",   "had",   "do",      "does",   "did",     "will",  "would",
        "could", "should",  "may",   "might", "must",    "shall",  "can",     "need",  "dare",
        "ought", "used",    "to",    "of",    "in",      "for",    "on",      "with",  "at",
        "by",    "from",    "as",    "into",  "through", "during", "before",  "after", "above",
        "below", "between", "under", "again", "further", "then",   "once",    "and",   "but",
        "or",    "nor",     "so",    "yet",   "both",    "either", "neither", "not",   "only",
        "own",   "same",    "than",  "too",   "very",    "just",   "also",    "now",   "i",
        "you",   "he",      "she",   "it",    "we",      "they",   "this",    "that",  "these",
        "those"};
    return words;
}

// A spoken opening and the shell command that takes its place.
struct TerminalPrefix {
    std::string_view spoken;
    std::string_view command;
};

// The blank at the end of each spoken form keeps "listing" from matching "list ". The first match
// wins, so a new phrase that begins with an existing entry has to stand before it.
constexpr std::array<TerminalPrefix, 8> kTerminalPrefixes = {{
    {"list ", "ls "},
    {"change directory to ", "cd "},
    {"go to ", "cd "},
    {"show ", "cat "},
    {"remove ", "rm "},
    {"delete ", "rm "},
    {"copy ", "cp "},
    {"move ", "mv "},
}};

// Both makeShared and shared reach the instance through this holder. It is a pointer because the
// engine cannot be built until its language service is given; until then it is null.
std::unique_ptr<ContextEngine>& sharedContextEngine() {
    static std::unique_ptr<ContextEngine> instance;
    return instance;
}

// The check for empty text comes first because back() is undefined on an empty view.
bool endsWithAny(std::string_view text, std::initializer_list<char> marks) {
    return !text.empty() && std::find(marks.begin(), marks.end(), text.back()) != marks.end();
}

}  // namespace

ContextEngine::ContextEngine(const platform::NaturalLanguage& language) : language_(language) {}

// Reads the holder without a lock, so makeShared has to return before other threads call this.
ContextEngine& ContextEngine::shared() {
    auto& instance = sharedContextEngine();
    if (!instance) {
        throw std::logic_error("ContextEngine::shared() used before ContextEngine::makeShared()");
    }
    return *instance;
}

// Only the first call builds the engine; later calls get that same instance and their argument
// goes unused. If construction throws, call_once leaves the flag unset and the next call tries
// again.
ContextEngine& ContextEngine::makeShared(const platform::NaturalLanguage& language) {
    static std::once_flag once;
    std::call_once(
        once, [&language] { sharedContextEngine() = std::make_unique<ContextEngine>(language); });
    return *sharedContextEngine();
}

// The words keep their natural case because they are also offered as vocabulary ("API", "ROI");
// detectDomain matches against a lower-cased copy. Each entry must be a single word, since the
// text is compared word by word. Order matters too: suggestions are taken from the front of a
// list. A word may serve two domains, as "condition" does for programming and medical, and then
// counts for both. The general domain has no list.
const std::map<Domain, std::vector<std::string>>& ContextEngine::domainKeywords() {
    static const std::map<Domain, std::vector<std::string>> keywords = {
        {Domain::technology,
         {"API", "server", "database", "cloud", "software", "hardware", "network", "system",
          "application", "platform", "interface", "protocol", "framework", "architecture",
          "deployment"}},
        {Domain::programming,
         {"function",  "variable",  "class",  "method",    "array",  "object", "loop",
          "condition", "parameter", "return", "import",    "export", "async",  "await",
          "promise",   "callback",  "module", "package",   "git",    "commit", "branch",
          "merge",     "pull",      "push",   "repository"}},
        {Domain::medical,
         {"patient", "diagnosis", "treatment", "symptom", "medication", "prescription", "doctor",
          "hospital", "clinical", "therapy", "condition", "examination", "procedure", "surgery",
          "recovery"}},
        {Domain::legal,
         {"contract", "agreement", "clause", "liability", "party", "plaintiff", "defendant",
          "court", "judgment", "attorney", "counsel", "litigation", "settlement", "damages",
          "breach", "terms", "conditions"}},
        {Domain::scientific,
         {"hypothesis", "experiment", "data", "analysis", "results", "methodology", "research",
          "study", "findings", "conclusion", "variable", "control", "sample", "population",
          "correlation"}},
        {Domain::business,
         {"revenue", "profit", "margin", "strategy", "market", "customer", "stakeholder", "ROI",
          "KPI", "metrics", "quarterly", "fiscal", "budget", "forecast", "growth", "investment",
          "portfolio"}},
        {Domain::creative,
         {"story", "character", "plot", "scene", "dialogue", "narrative", "theme", "imagery",
          "metaphor", "description", "setting", "protagonist", "conflict", "resolution",
          "chapter"}},
        {Domain::casual,
         {"hey", "yeah", "cool", "awesome", "great", "nice", "okay", "sure", "thanks", "please",
          "sorry", "maybe", "probably", "gonna", "wanna", "kinda", "sorta", "stuff", "things"}},
    };
    return keywords;
}

core::Task<void> ContextEngine::startSession(core::Uuid id) {
    std::lock_guard lock(mutex_);
    // Replacing the whole state drops the history, entities and keyword counts of the previous
    // session, even if that one was never ended.
    state_ = SessionState{};
    state_.currentSessionId = id;
    co_return;
}

core::Task<void> ContextEngine::endSession(core::Uuid id) {
    std::lock_guard lock(mutex_);
    // A late end of an earlier session leaves the current one alone, because only a matching id
    // clears the state.
    if (state_.currentSessionId == id) {
        state_ = SessionState{};
    }
    co_return;
}

core::Task<EnhancementContext> ContextEngine::getContext(
    std::string currentText, std::optional<AppContext> appContext,
    std::vector<TranscriptionSegment> segments) {
    std::lock_guard lock(mutex_);
    // The segments passed in are the full history, so it is replaced rather than extended. This
    // has to happen before detectDomain reads it.
    state_.sessionHistory.clear();
    for (const auto& segment : segments) {
        state_.sessionHistory.push_back(segment.finalText);
    }
    ConversationContext conversation = buildConversationContext(segments);
    DomainContext domain = detectDomain(currentText, state_.sessionHistory);
    // The document is derived before appContext is moved into the result below; after the move its
    // contents could no longer be relied on.
    std::optional<DocumentContext> document = buildDocumentContext(appContext);
    co_return EnhancementContext(std::move(appContext), std::move(document),
                                 std::move(conversation), std::move(domain));
}

// Returns a copy made under the lock, so the caller holds a snapshot that later calls do not
// change.
ContextEngine::SessionState ContextEngine::sessionState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Works on the given context alone, without session state or lock. The domain's words come first,
// then the entities; a word found in both appears twice.
std::vector<std::string> ContextEngine::getVocabularySuggestions(
    const EnhancementContext& context) {
    std::vector<std::string> suggestions = context.domainContext.suggestedVocabulary;
    const auto& entities = context.conversationContext.mentionedEntities;
    suggestions.insert(suggestions.end(), entities.begin(), entities.end());
    return suggestions;
}

// Looks at the last maxRecentSegments segments only, so word count, average and topic describe
// that window. The entities reach further back: they come from the session's set, which earlier
// calls have filled. The caller must hold mutex_, as this adds to the set.
ConversationContext ContextEngine::buildConversationContext(
    const std::vector<TranscriptionSegment>& segments) {
    ConversationContext conversation;
    // The sizes are compared before subtracting because an unsigned difference would wrap around
    // for a short list.
    const std::size_t first =
        segments.size() > maxRecentSegments ? segments.size() - maxRecentSegments : 0;
    for (std::size_t i = first; i < segments.size(); ++i) {
        conversation.recentSegments.push_back(segments[i].finalText);
    }
    const std::string joined = core::join(conversation.recentSegments, " ");
    const std::vector<std::string> words = core::splitOn(joined, " ", false);
    conversation.totalWords = static_cast<int>(words.size());
    if (!conversation.recentSegments.empty()) {
        // Integer division rounds down: 7 words in 2 segments give 3. The check above prevents a
        // division by zero when there are no segments.
        conversation.averageSegmentLength =
            conversation.totalWords / static_cast<int>(conversation.recentSegments.size());
    }
    for (const auto& word : words) {
        // Punctuation stays part of the word: "Paris," and "Paris" are two entities.
        if (core::startsWithUppercase(word) && core::graphemeCount(word) > 2 &&
            state_.detectedEntities.size() < maxDetectedEntities) {
            state_.detectedEntities.insert(word);
        }
    }
    conversation.dominantTopic = detectTopic(joined);
    // Takes entities in the set's own order, which need not be the order in which they were
    // mentioned.
    for (const auto& entity : state_.detectedEntities) {
        if (conversation.mentionedEntities.size() == maxMentionedEntities) {
            break;
        }
        conversation.mentionedEntities.push_back(entity);
    }
    return conversation;
}

// Finds the most frequent word that is neither a stop word nor shorter than four characters, or
// nothing when no word qualifies. Punctuation is trimmed here, so "Budget review, budget plan"
// counts "budget" twice and returns it.
std::optional<std::string> ContextEngine::detectTopic(std::string_view text) {
    std::vector<std::string> order;
    std::unordered_map<std::string, int> counts;
    for (const auto& piece : core::splitAtWhitespaceAndNewlines(core::toLower(text), true)) {
        const std::string word(core::trimPunctuation(piece));
        if (word.empty() || topicStopWords().contains(word) || core::graphemeCount(word) <= 3) {
            continue;
        }
        // The counter starts at 0, so this holds only at a word's first appearance. `order` is
        // needed because the hash map does not remember which word came first.
        if (counts[word]++ == 0) {
            order.push_back(word);
        }
    }
    // Among words of equal count the one that came first wins.
    std::optional<std::string> topic;
    int best = 0;
    for (const auto& word : order) {
        // Strictly greater, so that a later word with the same count does not displace the earlier
        // one.
        if (counts[word] > best) {
            best = counts[word];
            topic = word;
        }
    }
    return topic;
}

// Scores each domain by how many of its keywords occur in the text and history, then picks the one
// clear leader. Presence counts, not frequency: "server" said five times is one hit. Words must
// match exactly, so "contracts" is no hit for "contract". Every call adds its hits to the
// session's counts, so the caller must hold mutex_ and repeated calls strengthen a domain.
DomainContext ContextEngine::detectDomain(std::string_view text,
                                          const std::vector<std::string>& history) {
    std::vector<std::string> all{std::string(text)};
    all.insert(all.end(), history.begin(), history.end());
    // The distinct words in order of first appearance; punctuation stays attached.
    std::vector<std::string> distinctWords;
    std::unordered_set<std::string> wordSet;
    for (auto& word : core::splitOn(core::toLower(core::join(all, " ")), " ", false)) {
        // The set takes its own copy before the word is moved into the list; the other way round
        // it would store a moved-from string.
        if (wordSet.insert(word).second) {
            distinctWords.push_back(std::move(word));
        }
    }

    // The keyword sets as matched: lower-cased.
    static const std::map<Domain, std::vector<std::string>> loweredKeywords = [] {
        std::map<Domain, std::vector<std::string>> lowered;
        for (const auto& [domain, keywords] : domainKeywords()) {
            for (const auto& keyword : keywords) {
                lowered[domain].push_back(core::toLower(keyword));
            }
        }
        return lowered;
    }();
    std::map<Domain, int> hits;
    for (const auto& [domain, keywords] : loweredKeywords) {
        const auto count = std::count_if(keywords.begin(), keywords.end(),
                                         [&](const std::string& k) { return wordSet.contains(k); });
        // Domains without a hit get no entry; the weighting below reads a missing entry as zero.
        if (count > 0) {
            hits[domain] = static_cast<int>(count);
            state_.domainKeywordCounts[domain] += static_cast<int>(count);
        }
    }

    // A domain hit h times now and H times earlier in the session weighs 1.5 h + 0.5 H (the
    // accumulated count already holds this call's hits).
    std::map<Domain, float> weights;
    float sum = 0;
    float top = 0;
    for (Domain domain : DomainContext::allDomains) {
        const auto score = hits.find(domain);
        const auto accumulated = state_.domainKeywordCounts.find(domain);
        // In a new session, two legal hits and one business hit weigh 2 + 0.5 * 2 = 3 and 1 + 0.5
        // * 1 = 1.5. With no hit now but two legal hits from earlier calls, legal still weighs 0.5
        // * 2 = 1 and can lead on its own.
        const float weight =
            static_cast<float>(score == hits.end() ? 0 : score->second) +
            0.5f * static_cast<float>(
                       accumulated == state_.domainKeywordCounts.end() ? 0 : accumulated->second);
        weights[domain] = weight;
        sum += weight;
        top = std::max(top, weight);
    }
    // A tie for the top weight (also when nothing was hit) is no evidence for either domain.
    const auto leaders = std::count_if(weights.begin(), weights.end(),
                                       [top](const auto& entry) { return entry.second == top; });
    Domain primary = Domain::general;
    // Comparing floats for equality works here because top is a copy of one of the weights. If
    // "condition" is the only keyword in a new session, programming and medical both weigh 1.5, so
    // the domain stays general.
    if (leaders == 1) {
        primary = std::find_if(weights.begin(), weights.end(), [top](const auto& entry) {
                      return entry.second == top;
                  })->first;
    }

    DomainContext result;
    result.primaryDomain = primary;
    // The leader's share of all weight: 3 against 1.5 gives 3 / 4.5, about 0.67. With no evidence
    // at all the sum is zero, and general is reported with full confidence instead of dividing by
    // it.
    result.confidence = sum > 0 ? top / sum : 1.0f;
    // These are simply the first distinct words, from the current text and then from the history,
    // whether or not a domain lists them. The minimum keeps the end iterator within the list.
    result.keywords.assign(distinctWords.begin(),
                           distinctWords.begin() + std::min(distinctWords.size(), maxKeywords));
    const auto vocabulary = domainKeywords().find(primary);
    // Fails for general, which has no keyword list, so its suggestions stay empty.
    if (vocabulary != domainKeywords().end()) {
        const auto& words = vocabulary->second;
        result.suggestedVocabulary.assign(
            words.begin(), words.begin() + std::min(words.size(), maxSuggestedVocabulary));
    }
    return result;
}

// Only the document type is set, chosen by the app's category; without an app there is no
// document. Text editors alone need a closer look, since the category covers both code and prose.
std::optional<DocumentContext> ContextEngine::buildDocumentContext(
    const std::optional<AppContext>& appContext) {
    if (!appContext) {
        return std::nullopt;
    }
    using DocumentType = DocumentContext::DocumentType;
    DocumentContext document;
    switch (appContext->appCategory) {
        case AppCategory::textEditor: {
            // Case-sensitive on purpose: the identifiers of these editors are lower-case.
            const auto& id = appContext->bundleIdentifier;
            const bool codeEditor = id.find("xcode") != std::string::npos ||
                                    id.find("vscode") != std::string::npos ||
                                    id.find("sublime") != std::string::npos;
            document.documentType = codeEditor ? DocumentType::code : DocumentType::document;
            break;
        }
        case AppCategory::terminal:
            document.documentType = DocumentType::terminal;
            break;
        case AppCategory::email:
            document.documentType = DocumentType::email;
            break;
        case AppCategory::messaging:
            document.documentType = DocumentType::chat;
            break;
        default:
            document.documentType = DocumentType::unknown;
            break;
    }
    return document;
}

// Applies one rule set per app category and uses no session state. Browser and text editor input
// that lacks the expected opening words passes through unchanged.
core::Task<std::string> ContextEngine::formatForContext(std::string text, AppContext appContext) {
    std::lock_guard lock(mutex_);
    switch (appContext.appCategory) {
        case AppCategory::textEditor: {
            const std::string lowered = core::toLower(text);
            if (lowered.starts_with("comment") || lowered.starts_with("add comment")) {
                // The longer phrase is replaced first; otherwise "add comment fix this" would
                // become "add // fix this" instead of "// fix this".
                text = core::replaceAllCaseInsensitive(text, "add comment ", "// ");
                text = core::replaceAllCaseInsensitive(text, "comment ", "// ");
            }
            co_return text;
        }
        case AppCategory::browser: {
            if (core::toLower(text).starts_with("go to ")) {
                // Drops the spoken command and then every blank, so words said apart form one
                // address.
                text =
                    core::replaceAll(core::replaceAllCaseInsensitive(text, "go to ", ""), " ", "");
                // A name without a dot gets an ending: "go to example" is reduced to "example" and
                // then gains ".com". A name that already holds a dot is kept.
                if (text.find('.') == std::string::npos) {
                    text += ".com";
                }
            }
            co_return text;
        }
        case AppCategory::terminal:
            co_return formatForTerminal(text);
        case AppCategory::email: {
            text = core::capitalizeFirst(text);
            // What a colon or semicolon opens follows it.
            if (!endsWithAny(text, {'.', '!', '?', ':', ';'})) {
                text += ".";
            }
            co_return text;
        }
        case AppCategory::messaging:
            co_return formatForMessaging(text);
        default:
            co_return core::capitalizeFirst(text);
    }
}

// Lower-cases the whole line and trims its outer punctuation before matching, because dictation
// adds capitals and full stops: "Go to projects." becomes "cd projects". Only the opening phrase
// is replaced, and a line that matches no phrase is returned in its lower-cased, trimmed form.
std::string ContextEngine::formatForTerminal(std::string_view text) {
    const std::string lowered = core::toLower(text);
    const std::string trimmed(core::trimPunctuation(lowered));
    for (const auto& prefix : kTerminalPrefixes) {
        if (trimmed.starts_with(prefix.spoken)) {
            return std::string(prefix.command) + trimmed.substr(prefix.spoken.size());
        }
    }
    return trimmed;
}

// Drops the full stop of a single-sentence message: "See you soon." loses it, while "Done. See you
// soon." keeps both. Question and exclamation marks stay.
std::string ContextEngine::formatForMessaging(const std::string& text) const {
    if (language_.tokens(text, platform::TokenUnit::sentence).size() <= 1 && text.ends_with('.')) {
        // The size is at least 1 here, since the text ends with a full stop, so the subtraction
        // cannot wrap.
        return text.substr(0, text.size() - 1);
    }
    return text;
}

}  // namespace dovren
