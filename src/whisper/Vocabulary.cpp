/*
 * Derives the ids of a speech model's special tokens from the size of its vocabulary, and turns
 * ids into bytes, marker text and language codes. The constructor fixes the boundaries that the
 * lookups rely on. Decoded bytes can stop inside a character, so text built in parts is first cut
 * with completeUtf8Length and then repaired with toValidUtf8.
 */
#include "whisper/Vocabulary.h"

#include <unicode/unistr.h>

#include <cstdio>

#include "platform/SpeechRecognizer.h"
#include "whisper/Languages.h"

namespace dovren::whisper {

namespace {

constexpr int kEnglishOnlySize = 51864;
constexpr int kSpecialAfterLanguages = 51765;

}  // namespace

// The upper bound keeps languageCount_ within the table of language codes; with 100 codes, sizes
// 51864 to 51866 pass.
bool Vocabulary::knownSize(int size) {
    return size >= kEnglishOnlySize &&
           size <= kSpecialAfterLanguages + 1 + int(languageCodes().size());
}

// The entries are views, so the storage behind them must outlive this object.
Vocabulary::Vocabulary(int size, std::vector<std::string_view> tokenBytes)
    : size_(size), tokens_(std::move(tokenBytes)) {
    if (!knownSize(size)) {
        throw platform::SpeechRecognizerError("The speech model has an unknown vocabulary of " +
                                              std::to_string(size) + " tokens.");
    }
    multilingual_ = size > kEnglishOnlySize;
    // Sizes 51864 and 51865 both give 99 languages, 51866 gives 100.
    languageCount_ = size - kSpecialAfterLanguages - (multilingual_ ? 1 : 0);
    eot_ = 50256;
    sot_ = 50257;
    translate_ = 50357;
    transcribe_ = 50358;
    startOfLm_ = 50359;
    startOfPrev_ = 50360;
    noSpeech_ = 50361;
    noTimestamps_ = 50362;
    timestampBegin_ = 50363;
    if (multilingual_) {
        ++eot_;
        ++sot_;
        // One place for the end token's own move, plus one for each language beyond 99. With 99
        // languages translate_ becomes 50358, with 100 it becomes 50359.
        const int shift = languageCount_ - 98;
        for (int* token : {&translate_, &transcribe_, &startOfLm_, &startOfPrev_, &noSpeech_,
                           &noTimestamps_, &timestampBegin_}) {
            *token += shift;
        }
    }
    // Drops entries from the end token up, so that bytes() returns nothing for special tokens.
    if (tokens_.size() > std::size_t(eot_)) {
        tokens_.resize(std::size_t(eot_));
    }
}

std::optional<int> Vocabulary::languageToken(std::string_view code) const {
    const auto index = languageIndex(code);
    if (!multilingual_ || !index || *index >= languageCount_) {
        return std::nullopt;
    }
    return sot_ + 1 + *index;
}

std::string_view Vocabulary::languageCode(int token) const {
    return isLanguage(token) ? languageCodes()[std::size_t(token - sot_ - 1)] : std::string_view{};
}

std::string_view Vocabulary::bytes(int token) const {
    if (token < 0 || std::size_t(token) >= tokens_.size()) {
        return {};
    }
    return tokens_[std::size_t(token)];
}

std::string Vocabulary::specialText(int token) const {
    if (isTimestamp(token)) {
        char text[32];
        // The token 123 places after timestampBegin_ becomes <|2.46|>.
        std::snprintf(text, sizeof text, "<|%.2f|>", double(token - timestampBegin_) * 0.02);
        return text;
    }
    if (isLanguage(token)) {
        return "<|" + std::string(languageCode(token)) + "|>";
    }
    if (token == eot_)
        return "<|endoftext|>";
    if (token == sot_)
        return "<|startoftranscript|>";
    if (token == translate_)
        return "<|translate|>";
    if (token == transcribe_)
        return "<|transcribe|>";
    if (token == startOfLm_)
        return "<|startoflm|>";
    if (token == startOfPrev_)
        return "<|startofprev|>";
    if (token == noSpeech_)
        return "<|nospeech|>";
    if (token == noTimestamps_)
        return "<|notimestamps|>";
    return "<|" + std::to_string(token) + "|>";
}

std::optional<int> Vocabulary::tokenOf(std::string_view wanted) const {
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (tokens_[i] == wanted) {
            return int(i);
        }
    }
    return std::nullopt;
}

// The result need not be valid UTF-8, because one character's bytes may be spread over several
// tokens.
std::string Vocabulary::decodeBytes(std::span<const int> tokens, bool includeSpecial) const {
    std::string out;
    for (const int token : tokens) {
        if (!isSpecial(token)) {
            out += bytes(token);
        } else if (includeSpecial) {
            out += specialText(token);
        }
    }
    return out;
}

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    // ICU replaces malformed sequences with U+FFFD while converting.
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), int32_t(bytes.size())))
        .toUTF8String(out);
    return out;
}

std::size_t completeUtf8Length(std::string_view bytes) {
    // Look back at most three bytes for the lead byte of an unfinished sequence.
    const std::size_t n = bytes.size();
    // Three bytes suffice, since a lead byte four back already has its longest sequence complete.
    // For 'a' E2 82 the lead is two back but expects three bytes, so the result is 1; once AC
    // follows, it is the full 4.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) {
            continue;  // continuation byte: keep looking for the lead
        }
        std::size_t expected = 1;
        if ((c & 0xE0) == 0xC0) {
            expected = 2;
        } else if ((c & 0xF0) == 0xE0) {
            expected = 3;
        } else if ((c & 0xF8) == 0xF0) {
            expected = 4;
        }
        return expected > back ? n - back : n;
    }
    return n;
}

}  // namespace dovren::whisper
