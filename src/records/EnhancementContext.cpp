/*
 * Gives document types and domains their raw strings, parses those strings back, and builds the
 * context record with its time stamp. Parsing searches a case list and compares against
 * toString(), so each string is spelled in one place only.
 */
#include "records/EnhancementContext.h"

#include <chrono>

namespace dovren {

namespace {

// Each enumerator has to appear here, or its string would be produced by toString() and yet not
// parse.
constexpr std::array<DocumentContext::DocumentType, 7> kAllDocumentTypes = {
    DocumentContext::DocumentType::code,     DocumentContext::DocumentType::email,
    DocumentContext::DocumentType::document, DocumentContext::DocumentType::chat,
    DocumentContext::DocumentType::terminal, DocumentContext::DocumentType::notes,
    DocumentContext::DocumentType::unknown};

}  // namespace

std::string_view toString(DocumentContext::DocumentType type) {
    using DocumentType = DocumentContext::DocumentType;
    switch (type) {
        case DocumentType::code:
            return "code";
        case DocumentType::email:
            return "email";
        case DocumentType::document:
            return "document";
        case DocumentType::chat:
            return "chat";
        case DocumentType::terminal:
            return "terminal";
        case DocumentType::notes:
            return "notes";
        case DocumentType::unknown:
            return "unknown";
    }
    return "unknown";
}

// Exact match: "email" is found, "Email" is not. The string "unknown" gives the case of that name,
// which differs from the absent result for a string that matches nothing.
std::optional<DocumentContext::DocumentType> documentTypeFromString(std::string_view value) {
    for (auto type : kAllDocumentTypes) {
        if (toString(type) == value) {
            return type;
        }
    }
    return std::nullopt;
}

std::string_view toString(DomainContext::Domain domain) {
    using Domain = DomainContext::Domain;
    switch (domain) {
        case Domain::general:
            return "general";
        case Domain::technology:
            return "technology";
        case Domain::programming:
            return "programming";
        case Domain::medical:
            return "medical";
        case Domain::legal:
            return "legal";
        case Domain::scientific:
            return "scientific";
        case Domain::business:
            return "business";
        case Domain::creative:
            return "creative";
        case Domain::casual:
            return "casual";
    }
    // For a value outside the enumerators; the same domain a new DomainContext starts with.
    return "general";
}

std::optional<DomainContext::Domain> domainFromString(std::string_view value) {
    for (auto domain : DomainContext::allDomains) {
        if (toString(domain) == value) {
            return domain;
        }
    }
    return std::nullopt;
}

// The parts are taken by value and moved into place, so a caller can move large texts in without a
// copy. The stamp is read from the system clock during construction, so two records built from
// equal parts can still differ in it.
EnhancementContext::EnhancementContext(std::optional<AppContext> app,
                                       std::optional<DocumentContext> document,
                                       ConversationContext conversation, DomainContext domain)
    : appContext(std::move(app)),
      documentContext(std::move(document)),
      conversationContext(std::move(conversation)),
      domainContext(std::move(domain)),
      timestamp(std::chrono::system_clock::now()) {}

}  // namespace dovren
