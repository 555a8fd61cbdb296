/*
 * Cleans dictated text with the offline brain, in a light background step while words still arrive
 * and in full at the end, and gathers the wording of a recognition prompt.
 * intermediateCleanupDecision starts a task whose answer replaces the displayed text only if that
 * text still begins with what was sent. The task leaves the raw text and its cleaned form behind
 * as a pair, from which finalCleanup goes back to the raw words. Publishing a new recognition text
 * must also clear that pair, or it would describe a text no longer shown.
 */
#include <algorithm>
#include <chrono>

#include "core/DiagnosticLog.h"
#include "core/TextCase.h"
#include "core/TextGraphemes.h"
#include "core/TextTokenizer.h"
#include "speech/HinglishText.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

constexpr std::size_t kVocabularyForCleanup = 20;
// A text of four words is passed over, one of five is sent.
constexpr std::size_t kIntermediateMinimumWords = 5;

}  // namespace

// A refused text changes neither the stored time nor the stored text, so a four-word text does not
// delay the five-word one that follows it. The interval runs from the start of one cleanup to the
// start of the next, however long the answer takes.
void TranscriptionEngine::intermediateCleanupDecision(const std::string& text) {
    const auto now = scheduler_.now();
    const bool intervalPassed =
        !lastIntermediateLLMTime_ ||
        std::chrono::duration<double>(now - *lastIntermediateLLMTime_).count() >=
            intermediateLLMInterval;
    if (text == lastIntermediateLLMText_ || !intervalPassed ||
        core::splitOn(text, " ", false).size() < kIntermediateMinimumWords) {
        return;
    }
    // The older task works on an earlier text. Once cancelled, it drops its answer at the token
    // check that follows its wait.
    if (intermediateLLMTask_.isValid()) {
        intermediateLLMTask_.cancel();
    }
    const auto context = host_.currentAppContext();
    lastIntermediateLLMTime_ = now;
    lastIntermediateLLMText_ = text;
    intermediateLLMTask_ =
        intermediateCleanup(weak_from_this(), &services_.offlineBrain, text, context,
                            host_.settings().customDictionary, language_, currentMode_);
}

// Runs on its own copies and a weak reference, so a slow answer neither keeps the engine alive nor
// depends on members that change meanwhile. The brain is borrowed and must outlive the call.
core::Task<void> TranscriptionEngine::intermediateCleanup(std::weak_ptr<TranscriptionEngine> weak,
                                                          speech::OfflineBrain* brain,
                                                          std::string text, AppContext context,
                                                          std::vector<std::string> customDictionary,
                                                          std::string language,
                                                          TranscriptionMode mode) {
    const auto token = co_await core::currentCancellation();
    if (weak.expired() || token.isCancelled()) {
        co_return;
    }
    const auto cleaned = co_await brain->process(text, false, context, "minimal",
                                                 std::move(customDictionary), language, mode);
    if (token.isCancelled() || cleaned == text || cleaned.empty()) {
        co_return;
    }
    // Nothing suspends from here to the end, so the text that is compared is also the text that is
    // replaced.
    auto self = weak.lock();
    if (!self) {
        co_return;
    }
    // The cleaned text replaces only the text it was made from: the display may have moved on,
    // or grown by words a later pass heard, which stay as they are.
    const std::string shown = *self->currentText;
    // The min keeps substr within range when the display is now shorter than the text sent. With
    // "please send the report to" sent and "please send the report tomorrow" shown, later is
    // "morrow": it does not start with a space, so the answer is dropped. With " Anna" as the
    // rest, the answer is used and " Anna" is put back behind it.
    const auto later = std::string_view(shown).substr(std::min(text.size(), shown.size()));
    if (!shown.starts_with(text) || !(later.empty() || later.front() == ' ')) {
        co_return;
    }
    self->currentText.set(cleaned + std::string(later));
    // The raw side includes the later words, so both halves of the pair cover the same speech.
    self->lastIntermediateRawInput_ = shown;
    self->lastIntermediateCleanOutput_ = *self->currentText;
}

// Replaces the text, teaches the speaker's vocabulary, then looks for a spoken correction, in that
// order, so the correction is searched for in the cleaned text.
core::Task<void> TranscriptionEngine::finalCleanup() {
    const auto settings = host_.settings();
    auto input = *currentText;
    // The raw words are used only while the display still equals the stored cleaned output. Any
    // other text is itself the input.
    if (lastIntermediateRawInput_ && lastIntermediateCleanOutput_ &&
        *currentText == *lastIntermediateCleanOutput_) {
        input = *lastIntermediateRawInput_;
    }
    if (input != *currentText) {
        log_.txLog("Final pass: using raw intermediate input ('" +
                   core::DiagnosticLog::userText(core::prefixGraphemes(input, 40)) +
                   "') to avoid stacking enhancement rules");
    }
    // Context, language and mode are fixed before the first wait, so a change during the waits
    // below does not reach this cleanup.
    const auto context = host_.currentAppContext();
    const auto language = language_;
    const auto mode = currentMode_;

    co_await services_.offlineBrain.setMLEnhancement(settings.llmEnhancementEnabled);
    auto boost = co_await services_.speakerProfile.getVocabularyBoost();
    if (boost.size() > kVocabularyForCleanup) {
        boost.resize(kVocabularyForCleanup);
    }
    // The user's entries come first and are not cut: 30 entries and 35 learned words give a list
    // of 50.
    auto dictionary = settings.customDictionary;
    dictionary.insert(dictionary.end(), boost.begin(), boost.end());

    const auto cleaned = co_await services_.offlineBrain.process(
        input, true, context, settings.enhancementLevel, std::move(dictionary), language, mode);
    // An empty or unchanged answer leaves the display alone, and the vocabulary then learns from
    // the input.
    if (cleaned != input && !cleaned.empty()) {
        currentText.set(cleaned);
        log_.sys(formatted("TranscriptionEngine: OfflineBrain final text has %zu characters",
                           core::graphemeCount(cleaned)));
        co_await services_.speakerProfile.addToVocabulary(cleaned);
    } else {
        co_await services_.speakerProfile.addToVocabulary(input);
    }

    // The user's switch for spoken corrections gates them.
    if (!settings.inlineCommandsEnabled) {
        co_return;
    }
    if (const auto command = detectInlineCommand(*currentText)) {
        log_.sys(formatted("TranscriptionEngine: Inline command detected (%zu characters)",
                           core::graphemeCount(command->command)));
        handleInlineCommand(command->command, command->correction);
    }
}

// Collects parts in a fixed order and joins them with spaces. A source with nothing to offer adds
// no part, and with no parts at all the result is nullopt. Hinglish mode returns its fixed prompt
// before asking any service.
core::Task<std::optional<std::string>> TranscriptionEngine::buildDynamicPrompt() {
    if (isHinglishMode_) {
        co_return std::string(kHinglishPrompt);
    }
    std::vector<std::string> parts;
    if (!confirmedText_.empty()) {
        parts.emplace_back(core::suffixGraphemes(confirmedText_, 80));
    }
    const auto settings = host_.settings();
    // Refers into the local settings copy, which lives in the coroutine and so outlasts the waits
    // below.
    const auto& dictionary = settings.customDictionary;
    if (!dictionary.empty()) {
        const std::vector<std::string> terms(
            dictionary.begin(),
            dictionary.begin() + std::ptrdiff_t(std::min<std::size_t>(dictionary.size(), 20)));
        parts.push_back("Terms: " + core::join(terms, ", ") + ".");
    }

    const auto boost = co_await services_.speakerProfile.getVocabularyBoost();
    if (!boost.empty()) {
        // Compared in lower case, so "Kotlin" in the dictionary keeps a learned "kotlin" out. The
        // whole dictionary counts here, beyond the 20 terms listed above.
        std::vector<std::string> dictionaryKeys;
        for (const auto& entry : dictionary) {
            dictionaryKeys.push_back(core::toLower(entry));
        }
        std::vector<std::string> fresh;
        for (const auto& word : boost) {
            if (std::find(dictionaryKeys.begin(), dictionaryKeys.end(), core::toLower(word)) ==
                dictionaryKeys.end()) {
                fresh.push_back(word);
            }
        }
        if (!fresh.empty()) {
            // The min only ever shortens: 22 words become 15, while 4 stay 4 and are not padded
            // with empty strings.
            fresh.resize(std::min<std::size_t>(fresh.size(), 15));
            parts.push_back(core::join(fresh, ", "));
        }
    }

    const auto corrections = co_await services_.autoLearning.getLearnedCorrections();
    if (!corrections.empty()) {
        std::vector<std::string> corrected;
        // Only the corrected form goes into the prompt, not what was misheard, and at most ten of
        // them.
        for (const auto& [heard, right] : corrections) {
            if (corrected.size() == 10) {
                break;
            }
            corrected.push_back(right);
        }
        parts.push_back(core::join(corrected, ", "));
    }

    const auto phrases = co_await services_.learning.getFrequentPhrases(3, 5);
    if (!phrases.empty()) {
        parts.push_back(core::join(phrases, ". "));
    }

    const auto context = host_.currentAppContext();
    switch (context.appCategory) {
        case AppCategory::textEditor:
            if (context.bundleIdentifier.find("xcode") != std::string::npos ||
                context.bundleIdentifier.find("vscode") != std::string::npos) {
                parts.emplace_back("Software development discussion with technical terms.");
            }
            break;
        case AppCategory::terminal:
            parts.emplace_back("Technical commands and code.");
            break;
        case AppCategory::email:
            parts.emplace_back("Professional email dictation with proper punctuation.");
            break;
        case AppCategory::messaging:
            parts.emplace_back("Casual conversation.");
            break;
        default:
            break;
    }
    const auto prompt = core::join(parts, " ");
    if (prompt.empty()) {
        co_return std::nullopt;
    }
    co_return prompt;
}

}  // namespace dovren
