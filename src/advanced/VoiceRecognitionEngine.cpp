/*
 * Turns recognised text into transcription segments and keeps the history of the current session.
 * Each text passes through prosody analysis and command detection; dictation then goes through
 * correction, punctuation, formatting and scoring. Partial results wait in a pending list under
 * one id per utterance, while final ones enter the history, which commands may rewrite. Beside the
 * history, a map of learning forms records where the text to learn differs from the text shown.
 * One mutex guards all this state: the methods ending in Locked need it held, and it is released
 * before anything is awaited.
 */
#include "advanced/VoiceRecognitionEngine.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "advanced/ConfidenceScorer.h"
#include "advanced/VoiceCommandProcessor.h"
#include "core/TextCharacters.h"
#include "core/TextGraphemes.h"
#include "core/TextTrim.h"
#include "core/TextUnicode.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "pipeline/ContextEngine.h"
#include "pipeline/CorrectionPipeline.h"

namespace dovren {

namespace {

using ProsodyMarker = TranscriptionSegment::ProsodyMarker;

// The neighbours' session starts, as a piece of work of its own that nothing waits for.
core::Task<void> startNeighbourSessions(SpeakerProfile& speakerProfile,
                                        ContextEngine& contextEngine, core::Uuid id) {
    // The id is a by-value parameter, so it lives in the coroutine's own frame and stays valid
    // after startSession has returned. The two services are references and must outlive this work.
    co_await speakerProfile.startSession(id);
    co_await contextEngine.startSession(id);
}

// Tells the markers that put a mark at the very end of the text from pauses and paragraph breaks,
// which insert at their own position.
bool closesText(const ProsodyMarker& marker) {
    return std::holds_alternative<ProsodyMarker::QuestionIntonation>(marker.type) ||
           std::holds_alternative<ProsodyMarker::ExclamationIntonation>(marker.type) ||
           std::holds_alternative<ProsodyMarker::SentenceEnd>(marker.type);
}

// Ends the text with `mark` unless it already ends with one of `kept`; a comma or full stop at
// the end gives way to it. A blank text gets nothing.
void closeText(std::string& text, char mark, std::string_view kept) {
    if (core::trimWhitespaceAndNewlines(text).empty()) {
        return;
    }
    // The blank test above guarantees a last character. The marks looked for are single bytes, so
    // comparing one byte is enough even when the text ends in a longer character.
    const char last = text.back();
    if (kept.find(last) != std::string_view::npos) {
        return;
    }
    // "Done." with a question mark becomes "Done?", and "Done," with a full stop becomes "Done.".
    // An exclamation mark does not give way: "Done!" with a question mark becomes "Done!?".
    if (last == ',' || last == '.') {
        text.back() = mark;
    } else {
        text.push_back(mark);
    }
}

}  // namespace

// The services come from outside, while the acoustic processor belongs to the engine and takes
// over the clock. Services handed in by reference have to live as long as the engine uses them.
VoiceRecognitionEngine::VoiceRecognitionEngine(SpeakerProfile& speakerProfile,
                                               ContextEngine& contextEngine,
                                               CorrectionPipeline& correctionPipeline,
                                               VoiceCommandProcessor& voiceCommandProcessor,
                                               LearningSystem& learningSystem,
                                               ConfidenceScorer& confidenceScorer,
                                               AcousticProcessor::Clock clock)
    : acousticProcessor_(std::move(clock)),
      speakerProfile_(speakerProfile),
      contextEngine_(contextEngine),
      correctionPipeline_(correctionPipeline),
      voiceCommandProcessor_(voiceCommandProcessor),
      learningSystem_(learningSystem),
      confidenceScorer_(confidenceScorer) {}

VoiceRecognitionEngine& VoiceRecognitionEngine::shared() {
    // The voice command processor's static object is complete before this one, so at exit it is
    // destroyed after the engine that uses it.
    static VoiceRecognitionEngine engine(
        SpeakerProfile::shared(), ContextEngine::shared(), CorrectionPipeline::shared(),
        VoiceCommandProcessor::shared(), LearningSystem::shared(), ConfidenceScorer::shared());
    return engine;
}

core::Task<void> VoiceRecognitionEngine::configure(Configuration config) {
    std::lock_guard lock(mutex_);
    // A process call copies the configuration at its start, so a change made here takes effect
    // with the next call, not with one already under way.
    config_ = config;
    co_return;
}

core::Task<core::Uuid> VoiceRecognitionEngine::startSession() {
    const core::Uuid id = core::Uuid::random();
    {
        // All session state is reset under one lock, so no other call sees a new id beside an old
        // history. A session still running is replaced without its segments being handed over for
        // learning.
        std::lock_guard lock(mutex_);
        currentSessionId_ = id;
        sessionHistory_.clear();
        pendingSegments_.clear();
        learningForms_.clear();
        currentStreamingSegmentId_.reset();
        isProcessing_ = true;
    }
    // Called after the lock is released and not awaited: the id can be returned before the other
    // services have finished starting.
    startNeighbourSessions(speakerProfile_, contextEngine_, id);
    co_return id;
}

core::Task<void> VoiceRecognitionEngine::endSession() {
    core::Uuid id;
    bool learn = false;
    std::vector<TranscriptionSegment> segments;
    {
        std::lock_guard lock(mutex_);
        // Ending without a session does nothing, so a second call after a completed one has no
        // effect.
        if (!currentSessionId_) {
            co_return;
        }
        id = *currentSessionId_;
        isProcessing_ = false;
        // A partial result that never became final is not what the user said in the end.
        pendingSegments_.clear();
        currentStreamingSegmentId_.reset();
        learn = config_.enableContinuousLearning;
        if (learn) {
            // The segments are copied while the lock is held, because the history may change
            // during the awaits below. The history itself stays readable until the next
            // startSession.
            segments = segmentsToLearnLocked();
        }
    }
    if (learn) {
        co_await learningSystem_.saveSessionData(id, std::move(segments));
    }
    co_await speakerProfile_.endSession(id);
    co_await contextEngine_.endSession(id);
    std::lock_guard lock(mutex_);
    // A new session may have started during the awaits. If session B replaced session A meanwhile,
    // the ids differ and B stays current.
    if (currentSessionId_ == id) {
        currentSessionId_.reset();
    }
}

core::Task<TranscriptionSegment> VoiceRecognitionEngine::process(
    std::string rawText, bool isFinal, std::optional<AudioFeatures> audioFeatures,
    std::optional<AppContext> appContext) {
    TranscriptionSegment segment(rawText, isFinal);
    Configuration config;
    {
        std::lock_guard lock(mutex_);
        // One snapshot serves the whole call, so a configure in between cannot switch steps on or
        // off halfway.
        config = config_;
        if (isFinal) {
            // The final result takes the place of its utterance's partial results.
            if (currentStreamingSegmentId_) {
                // The final segment has an id of its own, so the pending entry is found through
                // the stored streaming id instead.
                std::erase_if(pendingSegments_, [&](const TranscriptionSegment& pending) {
                    return pending.id == *currentStreamingSegmentId_;
                });
            }
            // Without this reset the next utterance's first partial result would take over the
            // finished utterance's id.
            currentStreamingSegmentId_.reset();
        } else if (!currentStreamingSegmentId_) {
            // The first partial result lends its id to the utterance. If it is A, a second one
            // created as B is renamed to A below, so that both update the same pending entry.
            currentStreamingSegmentId_ = segment.id;
        } else {
            segment.id = *currentStreamingSegmentId_;
        }
    }

    // Marker positions count graphemes, the characters a reader sees, so the length has to be
    // counted the same way. A letter with a combining accent counts as one.
    const int rawLength = static_cast<int>(core::graphemeCount(rawText));
    if (audioFeatures && config.enableProsodyAnalysis) {
        segment.prosodyMarkers =
            co_await acousticProcessor_.analyzeProsody(std::move(*audioFeatures), rawLength);
    }

    if (config.enableVoiceCommands) {
        // Detection does not look at the history, so it is not copied for it.
        auto command = co_await voiceCommandProcessor_.checkForCommand(rawText, {});
        if (command) {
            segment.isCommand = true;
            // A command runs once, on the final result of its utterance; the partial results
            // before it only say that one is coming.
            if (!isFinal) {
                // A partial command returns here, so it is neither corrected nor added to the
                // pending segments.
                co_return segment;
            }
            // sessionHistory() locks the mutex itself. Calling it with the lock held would lock a
            // non-recursive mutex twice, which is why no lock is held around this call.
            VoiceCommandResult result = co_await voiceCommandProcessor_.execute(
                std::move(*command), sessionHistory(), segment);
            segment.commandResult = result;
            // A command that could not run, such as "actually" with nothing after it, falls
            // through and is handled as dictation.
            if (result.executed) {
                segment.finalText = result.resultText.value_or("");
                {
                    // The lock is taken only now, after the command has run on a copy of the
                    // history, and the result is written back in one step.
                    std::lock_guard lock(mutex_);
                    applyCommandLocked(segment, result);
                }
                co_return segment;
            }
        }
    }

    EnhancementContext context =
        co_await contextEngine_.getContext(rawText, appContext, sessionHistory());
    SpeakerProfile::Profile profile = co_await speakerProfile_.getProfile();
    CorrectionPipeline::CorrectionResult correction = co_await correctionPipeline_.process(
        rawText, context, std::move(profile), isFinal, config.enhancementLevel);
    segment.enhancedText = correction.correctedText;
    // A provisional value: the scorer sees it together with the rest of the segment and its result
    // replaces it below.
    segment.confidence = correction.confidence;
    // The order is kept because applyAlternative later picks an entry by its index in this list.
    for (const auto& alternative : correction.alternatives) {
        segment.alternatives.push_back({alternative.text, alternative.confidence});
    }

    if (config.enableProsodyAnalysis && !segment.prosodyMarkers.empty()) {
        // The acoustic markers stand at the end of the recognised text; the end moves with the
        // corrections.
        const int correctedLength = static_cast<int>(core::graphemeCount(segment.enhancedText));
        for (ProsodyMarker& marker : segment.prosodyMarkers) {
            // With a raw length of 12 and a corrected length of 10, a marker at 12 moves to 10.
            // Left alone, it would lie beyond the text and be skipped.
            if (marker.position == rawLength) {
                marker.position = correctedLength;
            }
        }
        segment.enhancedText =
            applyProsodyPunctuation(segment.enhancedText, segment.prosodyMarkers);
    }

    // Without an application context finalTextOf returns the text unchanged, so switching context
    // awareness off switches the formatting off.
    const std::optional<AppContext> formatFor =
        config.enableContextAwareness ? appContext : std::nullopt;
    segment.finalText = co_await finalTextOf(segment.enhancedText, formatFor);
    // Scoring comes last because it is given the whole segment, including the final text.
    segment.confidence = co_await confidenceScorer_.score(segment, context);

    if (!isFinal) {
        std::lock_guard lock(mutex_);
        auto pending =
            std::find_if(pendingSegments_.begin(), pendingSegments_.end(),
                         [&](const TranscriptionSegment& kept) { return kept.id == segment.id; });
        // Each newer partial result overwrites the older one, so an utterance has one pending
        // entry however often it is updated. Partial results return below without entering the
        // history or being learned.
        if (pending != pendingSegments_.end()) {
            *pending = segment;
        } else {
            pendingSegments_.push_back(segment);
        }
        co_return segment;
    }

    // Prosody punctuation is a guess from the sound, not a correction of the words: the learning
    // store sees the segment without it.
    TranscriptionSegment learned = segment;
    std::optional<LearningForm> form;
    // If the punctuation added nothing, no form is needed: a history segment without one is
    // learned as it stands.
    if (segment.enhancedText != correction.correctedText) {
        learned.enhancedText = correction.correctedText;
        learned.finalText = co_await finalTextOf(correction.correctedText, formatFor);
        // For "are you coming" shown as "are you coming?", the form keeps the text without the
        // mark. The history shows the question mark, while endSession hands over the form's text.
        form = LearningForm{true, learned.enhancedText, learned.finalText};
    }
    {
        std::lock_guard lock(mutex_);
        appendToHistoryLocked(segment, std::move(form));
    }
    if (config.enableContinuousLearning) {
        // Not awaited: the segment is returned while the store learns.
        learningSystem_.learnFromSegment(std::move(learned), std::move(context));
    }
    co_return segment;
}

core::Task<std::string> VoiceRecognitionEngine::finalTextOf(std::string enhancedText,
                                                            std::optional<AppContext> appContext) {
    // Without a context there is nothing to format for, so the enhanced text is the final text.
    if (!appContext) {
        co_return enhancedText;
    }
    co_return co_await contextEngine_.formatForContext(std::move(enhancedText), *appContext);
}

core::Task<void> VoiceRecognitionEngine::processUserCorrection(std::string originalText,
                                                               std::string correctedText) {
    // Learning switched off stops both steps: the correction is not learned and the vocabulary
    // does not grow. The configuration is read as a copy, so no lock is held during the awaits.
    if (!configuration().enableContinuousLearning) {
        co_return;
    }
    // The corrected text is not moved here because the next call still needs it; that call is its
    // last use.
    co_await learningSystem_.learnFromCorrection(std::move(originalText), correctedText);
    co_await speakerProfile_.addToVocabulary(std::move(correctedText));
}

core::Task<std::vector<TranscriptionSegment::Alternative>> VoiceRecognitionEngine::getAlternatives(
    core::Uuid id) {
    std::lock_guard lock(mutex_);
    // Only the history is searched. A partial result, an unknown id or a segment already trimmed
    // from the history gives an empty list.
    for (const TranscriptionSegment& segment : sessionHistory_) {
        if (segment.id == id) {
            co_return segment.alternatives;
        }
    }
    co_return std::vector<TranscriptionSegment::Alternative>{};
}

core::Task<std::optional<std::string>> VoiceRecognitionEngine::applyAlternative(
    core::Uuid id, int alternativeIndex) {
    std::string rawText;
    std::string text;
    bool learn = false;
    {
        std::lock_guard lock(mutex_);
        auto segment =
            std::find_if(sessionHistory_.begin(), sessionHistory_.end(),
                         [&](const TranscriptionSegment& kept) { return kept.id == id; });
        // The negative index is ruled out before the conversion to an unsigned type, which would
        // turn -1 into a huge number. An unknown id or an index past the end returns no text and
        // changes nothing.
        if (segment == sessionHistory_.end() || alternativeIndex < 0 ||
            static_cast<std::size_t>(alternativeIndex) >= segment->alternatives.size()) {
            co_return std::nullopt;
        }
        text = segment->alternatives[static_cast<std::size_t>(alternativeIndex)].text;
        segment->finalText = text;
        // Has to follow the change of the final text; otherwise a stored learning form would still
        // hand over the earlier text at the end of the session.
        textChangedLocked(id);
        rawText = segment->rawText;
        learn = config_.enableContinuousLearning;
    }
    // The iterator into the history is no longer valid to use once the lock is gone, so the
    // learning step works on the copies taken above.
    if (learn) {
        co_await learningSystem_.learnFromAlternativeSelection(std::move(rawText), text);
    }
    co_return text;
}

std::string VoiceRecognitionEngine::applyProsodyPunctuation(
    std::string_view text, const std::vector<ProsodyMarker>& markers) {
    // The ranges are taken from the unedited text and translate grapheme positions into byte
    // offsets. They stay usable below because the edits run from the end towards the start.
    const std::vector<core::TextRange> characters = core::graphemeRanges(text);
    const int length = static_cast<int>(characters.size());

    // From the highest position down, so that each edit leaves the positions below it valid;
    // at one position the closing marks come first, so that a break follows them.
    std::vector<const ProsodyMarker*> ordered;
    for (const ProsodyMarker& marker : markers) {
        ordered.push_back(&marker);
    }
    // "hello world" with a pause of 0.7 at 5, a question and a paragraph break at 11 is handled as
    // question, break, pause: "hello world?", then the two line breaks after it, then "hello,
    // world?". Markers that compare equal keep their given order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ProsodyMarker* a, const ProsodyMarker* b) {
                         if (a->position != b->position) {
                             return a->position > b->position;
                         }
                         return closesText(*a) && !closesText(*b);
                     });

    std::string working(text);
    for (const ProsodyMarker* marker : ordered) {
        const int position = marker->position;
        // A marker outside the text is dropped instead of being moved to the nearest end.
        if (position < 0 || position > length) {
            continue;
        }
        // A break goes after the text before its position, and at the end after the marks
        // already added there.
        const std::size_t index = position == length
                                      ? working.size()
                                      : characters[static_cast<std::size_t>(position)].begin;
        auto insertBreak = [&](std::string_view mark) {
            // Before the first character there is no text for a break to follow, so nothing is
            // inserted.
            if (position == 0) {
                return;
            }
            working.insert(index, mark);
        };
        std::visit(
            [&](const auto& type) {
                using Type = std::decay_t<decltype(type)>;
                if constexpr (std::is_same_v<Type, ProsodyMarker::Pause>) {
                    // The position test comes first because looking at the character before needs
                    // one to exist. Existing punctuation wins: a pause after "yes," adds no second
                    // mark.
                    if (position == 0 ||
                        core::isPunctuation(core::codePointBefore(working, index).value)) {
                        return;
                    }
                    // A pause of 1.2 gives a full stop and one of 0.7 a comma. Exactly 1.0 still
                    // gives a comma, and 0.5 or less gives nothing.
                    if (type.duration > 1.0) {
                        insertBreak(".");
                    } else if (type.duration > 0.5) {
                        insertBreak(",");
                    }
                } else if constexpr (std::is_same_v<Type, ProsodyMarker::ParagraphBreak>) {
                    insertBreak("\n\n");
                } else if constexpr (std::is_same_v<Type, ProsodyMarker::QuestionIntonation>) {
                    closeText(working, '?', "?");
                } else if constexpr (std::is_same_v<Type, ProsodyMarker::ExclamationIntonation>) {
                    closeText(working, '!', "!");
                } else if constexpr (std::is_same_v<Type, ProsodyMarker::SentenceEnd>) {
                    // This accepts any closing mark already there, so it never weakens a question.
                    // With a question marker at the same position both orders end alike: "Really?"
                    // is kept, and "Really." is turned into "Really?".
                    closeText(working, '.', ".?!");
                }
            },
            marker->type);
    }
    return working;
}

// --- Keeping the session ----------------------------------------------------------------------

void VoiceRecognitionEngine::applyCommandLocked(const TranscriptionSegment& commandSegment,
                                                const VoiceCommandResult& result) {
    using Kind = CommandAction::Kind;
    // What the result text means depends on the action, as execute defines it, so each group
    // writes it back in its own way. A new kind that changes text needs its place both here and
    // there.
    switch (result.command.action.kind()) {
        case Kind::deleteWords:
        case Kind::replaceWord:
        case Kind::deleteAll:
        case Kind::deleteSentence:
        case Kind::deleteLine:
        case Kind::replaceWithFollowing:
            // The result is the whole session text after the edit.
            rewriteSessionTextLocked(result.resultText.value_or(""), commandSegment);
            break;
        case Kind::insert: {
            TranscriptionSegment inserted = commandSegment;
            // The segment joins the history as visible text but is marked as not learnable,
            // because the inserted text comes from a command and not from dictation.
            appendToHistoryLocked(std::move(inserted), LearningForm{false, {}, {}});
            break;
        }
        case Kind::format:
            // The result is the last segment, formatted.
            if (!sessionHistory_.empty()) {
                // Only the last segment's final text changes, matching what execute formatted; the
                // segment keeps its id and its enhanced text.
                sessionHistory_.back().finalText = result.resultText.value_or("");
                textChangedLocked(sessionHistory_.back().id);
            }
            break;
        case Kind::moveCursor:
        case Kind::stopListening:
        case Kind::pause:
        case Kind::resume:
            break;
    }
}

// Makes the history's session text equal `text`: the segments whose final texts still open it
// stay as they are, the first of the others carries the rest of the text, and the others go.
void VoiceRecognitionEngine::rewriteSessionTextLocked(const std::string& text,
                                                      const TranscriptionSegment& commandSegment) {
    // With "one two" and "three four" in the history and the new text "one two three", the first
    // segment is kept and offset becomes 7. The second no longer fits, so it carries the rest from
    // 8 on, "three".
    std::size_t kept = 0;
    std::size_t offset = 0;  // the end of the kept segments' text in `text`
    for (; kept < sessionHistory_.size(); ++kept) {
        const std::string& piece = sessionHistory_[kept].finalText;
        std::size_t start = 0;
        if (kept > 0) {
            // The text is used up, so the remaining segments go. Without this stop the start would
            // lie past the end of the text, and compare would throw.
            if (offset >= text.size()) {
                break;
            }
            start = offset + 1;  // after the joining blank
        }
        const std::size_t end = start + piece.size();
        // The piece must match and also end at a blank or at the end of the text. "cat" is not
        // kept for the text "cats", where an "s" follows it.
        if (text.compare(start, piece.size(), piece) != 0 ||
            (end < text.size() && text[end] != ' ')) {
            break;
        }
        offset = end;
    }
    // The joining blank is left out of the rest, since sessionText puts one back between the
    // segments.
    const std::string rest = kept == 0              ? text
                             : offset < text.size() ? text.substr(offset + 1)
                                                    : std::string();

    const auto firstDropped = sessionHistory_.begin() + static_cast<std::ptrdiff_t>(kept);
    std::vector<TranscriptionSegment> dropped(std::make_move_iterator(firstDropped),
                                              std::make_move_iterator(sessionHistory_.end()));
    sessionHistory_.erase(firstDropped, sessionHistory_.end());
    // If some text is left, the first dropped segment returns as its carrier and keeps its form
    // for now, so the loop starts at 1. If none is left, the forms of all dropped segments go.
    for (std::size_t i = rest.empty() ? 0 : 1; i < dropped.size(); ++i) {
        learningForms_.erase(dropped[i].id);
    }
    if (rest.empty()) {
        return;
    }
    // Every segment was kept and text is still left over, as when "actually Tuesday" is spoken in
    // an empty session. The command's own segment then carries the text and is not learned.
    if (dropped.empty()) {
        TranscriptionSegment carrier = commandSegment;
        carrier.finalText = rest;
        appendToHistoryLocked(std::move(carrier), LearningForm{false, {}, {}});
        return;
    }
    // Reusing the old segment keeps its id and alternatives, so callers holding the id can still
    // find it.
    dropped.front().finalText = rest;
    textChangedLocked(dropped.front().id);
    sessionHistory_.push_back(std::move(dropped.front()));
}

void VoiceRecognitionEngine::appendToHistoryLocked(TranscriptionSegment segment,
                                                   std::optional<LearningForm> form) {
    // The form is stored before the segment is moved into the history, because its id is the key.
    if (form) {
        learningForms_.insert_or_assign(segment.id, std::move(*form));
    }
    sessionHistory_.push_back(std::move(segment));
    // The oldest segments go first once the limit is passed. Their forms are erased before them,
    // while the ids can still be read; otherwise the map would keep entries for segments that no
    // longer exist.
    if (sessionHistory_.size() > maxHistorySegments) {
        const auto excess =
            static_cast<std::ptrdiff_t>(sessionHistory_.size() - maxHistorySegments);
        for (auto it = sessionHistory_.begin(); it != sessionHistory_.begin() + excess; ++it) {
            learningForms_.erase(it->id);
        }
        sessionHistory_.erase(sessionHistory_.begin(), sessionHistory_.begin() + excess);
    }
}

// A history segment's final text was replaced: it is learned as it now reads.
void VoiceRecognitionEngine::textChangedLocked(const core::Uuid& id) {
    auto form = learningForms_.find(id);
    if (form == learningForms_.end()) {
        return;
    }
    // A learnable form held the text without the guessed punctuation, which no longer matches the
    // new text, so removing it makes the segment itself the source. A form that forbids learning
    // must stay, since a segment without a form is learned.
    if (form->second.learnable) {
        learningForms_.erase(form);
    } else {
        form->second.enhancedText.reset();
        form->second.finalText.reset();
    }
}

// Three cases: without a form the segment is handed over as it is, a form that forbids learning
// leaves it out, and any other form replaces the texts in a copy. The history is not changed.
std::vector<TranscriptionSegment> VoiceRecognitionEngine::segmentsToLearnLocked() const {
    std::vector<TranscriptionSegment> segments;
    for (const TranscriptionSegment& segment : sessionHistory_) {
        auto form = learningForms_.find(segment.id);
        if (form == learningForms_.end()) {
            segments.push_back(segment);
            continue;
        }
        if (!form->second.learnable) {
            continue;
        }
        TranscriptionSegment learned = segment;
        // A text the form does not hold falls back to the segment's own.
        learned.enhancedText = form->second.enhancedText.value_or(segment.enhancedText);
        learned.finalText = form->second.finalText.value_or(segment.finalText);
        segments.push_back(std::move(learned));
    }
    return segments;
}

// --- Inspection -------------------------------------------------------------------------------

VoiceRecognitionEngine::Configuration VoiceRecognitionEngine::configuration() const {
    // Like the other getters below, this locks the mutex itself and returns a copy, so it must not
    // be called from code that already holds the lock.
    std::lock_guard lock(mutex_);
    return config_;
}

bool VoiceRecognitionEngine::isProcessing() const {
    std::lock_guard lock(mutex_);
    // True from startSession until endSession begins; it does not tell whether a process call is
    // running at the moment.
    return isProcessing_;
}

std::optional<core::Uuid> VoiceRecognitionEngine::currentSessionId() const {
    std::lock_guard lock(mutex_);
    // During endSession's awaits the id is still set although isProcessing is already false.
    return currentSessionId_;
}

std::vector<TranscriptionSegment> VoiceRecognitionEngine::sessionHistory() const {
    std::lock_guard lock(mutex_);
    // A snapshot of the whole history: process works on such copies, so the history may change
    // while a command or a correction is running.
    return sessionHistory_;
}

std::vector<TranscriptionSegment> VoiceRecognitionEngine::pendingSegments() const {
    std::lock_guard lock(mutex_);
    return pendingSegments_;
}

std::optional<core::Uuid> VoiceRecognitionEngine::currentStreamingSegmentId() const {
    std::lock_guard lock(mutex_);
    // Holds a value only between an utterance's first partial result and its final one, or until
    // the session is ended or a new one started.
    return currentStreamingSegmentId_;
}

}  // namespace dovren
