#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Scheduler.h"
#include "records/AppContext.h"

namespace dovren {

// Kind of document the user writes in, as the context engine derives it from the application
// (ContextEngine::DocumentContext).
struct DocumentContext {
    enum class DocumentType { code, email, document, chat, terminal, notes, unknown };
    enum class CursorPosition {
        beginningOfLine,
        middleOfSentence,
        endOfSentence,
        newParagraph,
        unknown
    };

    std::string recentText;  // always empty as the context engine builds it
    DocumentType documentType = DocumentType::unknown;
    CursorPosition cursorPosition = CursorPosition::unknown;
    std::optional<std::string> selectedText;
};

// The raw value ("code", "email", ...); absent for any other string when parsing.
std::string_view toString(DocumentContext::DocumentType type);
std::optional<DocumentContext::DocumentType> documentTypeFromString(std::string_view value);

// What was said recently in the session (ContextEngine::ConversationContext).
struct ConversationContext {
    std::vector<std::string> recentSegments;  // final texts of the last 10 segments given
    int totalWords = 0;
    int averageSegmentLength = 0;  // totalWords / recent segments, truncated; 0 without segments
    std::optional<std::string> dominantTopic;
    std::vector<std::string> mentionedEntities;  // up to 20 capitalised words of the session
};

// Subject domain of a text (ContextEngine::DomainContext).
struct DomainContext {
    enum class Domain {
        general,
        technology,
        programming,
        medical,
        legal,
        scientific,
        business,
        creative,
        casual,
    };
    static constexpr std::array<Domain, 9> allDomains = {
        Domain::general,    Domain::technology, Domain::programming, Domain::medical, Domain::legal,
        Domain::scientific, Domain::business,   Domain::creative,    Domain::casual};

    Domain primaryDomain = Domain::general;
    float confidence = 0;                          // the winner's share of all weights, 0 to 1
    std::vector<std::string> keywords;             // up to 10 distinct lower-cased words
    std::vector<std::string> suggestedVocabulary;  // up to 20 keywords of the winning domain
};

// The raw value ("general", "technology", ...); absent for any other string when parsing.
std::string_view toString(DomainContext::Domain domain);
std::optional<DomainContext::Domain> domainFromString(std::string_view value);

// The clean-up pipeline's context record (ContextEngine::EnhancementContext): the application,
// the document, the conversation and the domain of a transcript. The time stamp is taken when
// the record is made.
struct EnhancementContext {
    EnhancementContext(std::optional<AppContext> appContext,
                       std::optional<DocumentContext> documentContext,
                       ConversationContext conversationContext, DomainContext domainContext);

    std::optional<AppContext> appContext;
    std::optional<DocumentContext> documentContext;  // absent when appContext is
    ConversationContext conversationContext;
    DomainContext domainContext;
    core::WallTime timestamp;
};

}  // namespace dovren
