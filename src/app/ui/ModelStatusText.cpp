#include "app/ui/ModelStatusText.h"

#include <cmath>

namespace dovren {

using Kind = TranscriptionEngine::ModelState::Kind;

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
            // The reason can run to several lines with a folder name in it; a menu line that
            // long pushes the menu across the screen.
            return "Error: speech model not loaded - see Settings";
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
