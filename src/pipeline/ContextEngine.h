#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Task.h"
#include "core/Uuid.h"
#include "records/AppContext.h"
#include "records/EnhancementContext.h"
#include "records/TranscriptionSegment.h"

namespace dovren::platform {
class NaturalLanguage;
}

namespace dovren {

// Turns a transcript, the recent segments of a recognition session and the frontmost
// application into one EnhancementContext: the kind of document, what was said recently and the
// subject domain. Keeps a little per-session state (entities seen, keyword hits per domain),
// which startSession and the matching endSession reset. Rule-based; nothing is stored.
// Operations run one at a time under the engine's lock.
class ContextEngine {
  public:
    using EnhancementContext = dovren::EnhancementContext;
    using DocumentContext = dovren::DocumentContext;
    using ConversationContext = dovren::ConversationContext;
    using DomainContext = dovren::DomainContext;
    using Domain = DomainContext::Domain;

    static constexpr std::size_t maxRecentSegments = 10;
    static constexpr std::size_t maxDetectedEntities = 200;
    static constexpr std::size_t maxMentionedEntities = 20;
    static constexpr std::size_t maxKeywords = 10;
    static constexpr std::size_t maxSuggestedVocabulary = 20;

    // The session state, for inspection.
    struct SessionState {
        std::optional<core::Uuid> currentSessionId;
        std::vector<std::string> sessionHistory;
        std::set<std::string> detectedEntities;
        std::map<Domain, int> domainKeywordCounts;
    };

    explicit ContextEngine(const platform::NaturalLanguage& language);
    ContextEngine(const ContextEngine&) = delete;
    ContextEngine& operator=(const ContextEngine&) = delete;

    // The process-wide engine; makeShared must have run first (the composition root calls it).
    static ContextEngine& shared();
    static ContextEngine& makeShared(const platform::NaturalLanguage& language);

    // Makes `id` the current session and empties the session state.
    core::Task<void> startSession(core::Uuid id);
    // Clears the session state only when `id` is the current session.
    core::Task<void> endSession(core::Uuid id);
    // Builds the context record of the text; the segments replace the session history (only
    // their final texts are read) and the domain's keyword hits add to the session's counts.
    core::Task<EnhancementContext> getContext(std::string currentText,
                                              std::optional<AppContext> appContext,
                                              std::vector<TranscriptionSegment> sessionHistory);
    // Reshapes the text for the application's category (comments in a code editor, an address
    // in a browser, a command in a terminal, ...).
    core::Task<std::string> formatForContext(std::string text, AppContext appContext);
    // The domain's suggested vocabulary followed by the mentioned entities.
    static std::vector<std::string> getVocabularySuggestions(const EnhancementContext& context);

    SessionState sessionState() const;

    // The keyword set of every domain but general, spelled as stored ("API" in capitals).
    static const std::map<Domain, std::vector<std::string>>& domainKeywords();
    // The most frequent word of four or more letters that is not a stop word.
    static std::optional<std::string> detectTopic(std::string_view text);
    static std::optional<DocumentContext> buildDocumentContext(
        const std::optional<AppContext>& appContext);

  private:
    ConversationContext buildConversationContext(const std::vector<TranscriptionSegment>& segments);
    DomainContext detectDomain(std::string_view text, const std::vector<std::string>& history);
    std::string formatForMessaging(const std::string& text) const;
    static std::string formatForTerminal(std::string_view text);

    const platform::NaturalLanguage& language_;
    mutable std::mutex mutex_;
    SessionState state_;
};

}  // namespace dovren
