/*
 * Answers translation requests by returning the input text, after a log entry and a message to the
 * user when a non-empty text has differing language codes. The availability check is separate:
 * translate does not consult it. One process-wide instance is built by makeShared and then handed
 * out by shared.
 */
#include "pipeline/TranslationService.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace dovren {

namespace {

// Holds null until makeShared fills it, which is how shared detects a call made too early.
std::unique_ptr<TranslationService>& sharedTranslationService() {
    static std::unique_ptr<TranslationService> instance;
    return instance;
}

}  // namespace

TranslationService::TranslationService(LogSink systemLog, ErrorReporter showError)
    : systemLog_(std::move(systemLog)), showError_(std::move(showError)) {
    // Uses the member because the parameter of similar name has already been moved from.
    systemLog_("TranslationService: Initialized");
}

TranslationService& TranslationService::shared() {
    auto& instance = sharedTranslationService();
    // This read does not go through the once flag, so makeShared must have returned before other
    // threads call shared.
    if (!instance) {
        throw std::logic_error(
            "TranslationService::shared() used before TranslationService::makeShared()");
    }
    return *instance;
}

TranslationService& TranslationService::makeShared(LogSink systemLog, ErrorReporter showError) {
    static std::once_flag once;
    // Only the first successful call builds the service; later calls get that instance and their
    // arguments are ignored.
    std::call_once(once, [&] {
        sharedTranslationService() =
            std::make_unique<TranslationService>(std::move(systemLog), std::move(showError));
    });
    return *sharedTranslationService();
}

core::Task<std::string> TranslationService::translate(std::string text, std::string source,
                                                      std::string target) {
    // Codes are compared as exact strings, so "en" and "en-US" count as different.
    if (text.empty() || source == target) {
        co_return text;
    }
    // No translation step exists on this system: the text stays as it was, and the user learns
    // that it was not translated rather than taking it for a translation.
    systemLog_("TranslationService: No translation available for " + source + " -> " + target);
    // The reporter is optional, and calling an empty std::function would throw.
    if (showError_) {
        showError_("Translation from \"" + source + "\" to \"" + target +
                   "\" is not available. The text was left untranslated.");
    }
    co_return text;
}

core::Task<TranslationService::TranslationStatus> TranslationService::checkAvailability(
    std::string, std::string target) const {
    // The recogniser translates into English by itself.
    if (target == "en") {
        co_return TranslationStatus{TranslationStatus::Kind::available, {}};
    }
    co_return TranslationStatus{TranslationStatus::Kind::unsupportedOS, {}};
}

}  // namespace dovren
