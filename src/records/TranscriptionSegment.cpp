/*
 * Builds a segment whose three texts start out equal; finalText, declared after the other two,
 * takes the moved string.
 */
#include "records/TranscriptionSegment.h"

#include <chrono>

namespace dovren {

TranscriptionSegment::TranscriptionSegment(std::string text, bool finalResult)
    : id(core::Uuid::random()),
      rawText(text),
      enhancedText(text),
      finalText(std::move(text)),
      isFinal(finalResult),
      timestamp_(std::chrono::system_clock::now()) {}

}  // namespace dovren
