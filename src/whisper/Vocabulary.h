#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dovren::whisper {

// The token set of a model: the byte strings of the ordinary (byte-level BPE) tokens from the
// file, and the ids of the special tokens, which follow from the vocabulary size. English-only
// models have 51864 tokens; multilingual ones one more, and each language beyond 99 shifts the
// task and timestamp tokens up by one.
class Vocabulary {
  public:
    // Throws platform::SpeechRecognizerError for a vocabulary size of unknown layout. The
    // token bytes must outlive the vocabulary.
    Vocabulary(int size, std::vector<std::string_view> tokenBytes);

    // Whether a vocabulary of this many tokens has a known layout of special tokens.
    static bool knownSize(int size);

    int size() const { return size_; }
    bool isMultilingual() const { return multilingual_; }
    int languageCount() const { return multilingual_ ? languageCount_ : 0; }

    int endOfText() const { return eot_; }
    int startOfTranscript() const { return sot_; }
    int translate() const { return translate_; }
    int transcribe() const { return transcribe_; }
    int startOfLm() const { return startOfLm_; }
    int startOfPrev() const { return startOfPrev_; }
    int noSpeech() const { return noSpeech_; }
    int noTimestamps() const { return noTimestamps_; }
    int timestampBegin() const { return timestampBegin_; }

    bool isTimestamp(int token) const { return token >= timestampBegin_; }
    bool isSpecial(int token) const { return token >= eot_; }
    bool isLanguage(int token) const {
        return multilingual_ && token > sot_ && token <= sot_ + languageCount_;
    }

    // The token of a language code, if the model knows the language.
    std::optional<int> languageToken(std::string_view code) const;
    // The code of a language token.
    std::string_view languageCode(int token) const;

    // The raw bytes of an ordinary token (empty for special tokens and unknown ids).
    std::string_view bytes(int token) const;
    // The printed form of a special token: "<|endoftext|>", "<|en|>", "<|1.20|>", ...
    std::string specialText(int token) const;
    // The ordinary token whose bytes are exactly these.
    std::optional<int> tokenOf(std::string_view bytes) const;

    // Concatenated bytes of the tokens; special tokens are left out or printed.
    std::string decodeBytes(std::span<const int> tokens, bool includeSpecial) const;

  private:
    int size_;
    bool multilingual_;
    int languageCount_;
    int eot_, sot_, translate_, transcribe_, startOfLm_, startOfPrev_, noSpeech_, noTimestamps_,
        timestampBegin_;
    std::vector<std::string_view> tokens_;
};

// Bytes that may end inside a character, made into valid UTF-8: ill-formed sequences become
// U+FFFD.
std::string toValidUtf8(std::string_view bytes);

// Length of the longest prefix of bytes that does not end in an unfinished multi-byte
// character, so that the rest can wait for the bytes of the next token.
std::size_t completeUtf8Length(std::string_view bytes);

}  // namespace dovren::whisper
