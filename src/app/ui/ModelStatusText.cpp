#include "app/ui/ModelStatusText.h"

#include <algorithm>
#include <cmath>

#include "core/TextGraphemes.h"
#include "core/TextTrim.h"

namespace dovren {

using Kind = TranscriptionEngine::ModelState::Kind;

namespace {

// The reason can run to several lines with a folder name in it; a menu line that long pushes
// the menu across the screen.
std::string errorLine(const std::string& message) {
    std::string oneLine = message;
    std::replace_if(
        oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const std::string line = "Error: " + core::collapseWhitespace(oneLine);
    if (core::graphemeCount(line) <= kStatusLineLength) {
        return line;
    }
    // Cut after a whole word where there is one in the line's second half.
    auto kept = core::prefixGraphemes(line, kStatusLineLength - 1);
    if (line[kept.size()] != ' ') {
        const auto lastSpace = kept.rfind(' ');
        if (lastSpace != std::string_view::npos && lastSpace > kept.size() / 2) {
            kept = kept.substr(0, lastSpace);
        }
    }
    return std::string(core::trimWhitespace(kept)) + "…";
}

}  // namespace

std::string modelStatusLine(const TranscriptionEngine::ModelState& state, double loadingProgress) {
    switch (state.kind) {
        case Kind::notLoaded:
            return "Model not loaded";
        case Kind::downloading: {
            const double percent = std::trunc(loadingProgress * 100);
            const long whole = std::isfinite(percent) ? static_cast<long>(percent) : 0;
            return "Downloading model... " + std::to_string(whole) + "%";
        }
        case Kind::loading:
            return "Loading model into memory...";
        case Kind::error:
            return errorLine(state.message);
        case Kind::ready:
            break;
    }
    return "Ready";
}

std::string modelProblemText(const TranscriptionEngine::ModelState& state) {
    if (state.kind != Kind::error) {
        return {};
    }
    if (state.message.empty()) {
        return "The speech model could not be loaded.";
    }
    const char last = state.message.back();
    return last == '.' || last == '!' || last == '?' ? state.message : state.message + ".";
}

}  // namespace dovren
