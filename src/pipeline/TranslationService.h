#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/Task.h"
#include "language/LogSink.h"

namespace dovren {

// Translation of a recognised text into the target language of translation mode. The
// recogniser itself translates into English; this system has no translation into any other
// language, so translate hands such a text back unchanged and tells the user that it is not
// translated. Keeps no state; calls may run on any thread at once.
class TranslationService {
  public:
    struct TranslationStatus {
        enum class Kind { needsLanguagePack, available, unsupportedOS, unsupportedPair };
        Kind kind = Kind::available;
        std::string reason;  // for needsLanguagePack
        bool operator==(const TranslationStatus&) const = default;
    };

    // Shows a message to the user (the application state's error message); called on the
    // caller's thread.
    using ErrorReporter = std::function<void(const std::string& message)>;

    explicit TranslationService(LogSink systemLog = systemLogSink(), ErrorReporter showError = {});
    TranslationService(const TranslationService&) = delete;
    TranslationService& operator=(const TranslationService&) = delete;

    // The process-wide service; makeShared must have run first (the composition root calls it).
    static TranslationService& shared();
    static TranslationService& makeShared(LogSink systemLog, ErrorReporter showError);

    // The translation, or the text unchanged: at once for an empty text or equal languages,
    // otherwise after logging why and telling the user. Never fails.
    core::Task<std::string> translate(std::string text, std::string source, std::string target);
    // Whether a translation from source to target could be done; only the target matters.
    core::Task<TranslationStatus> checkAvailability(std::string source, std::string target) const;

  private:
    LogSink systemLog_;
    ErrorReporter showError_;
};

}  // namespace dovren
