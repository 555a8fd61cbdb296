#include "commands/FuzzyMatcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <unicode/normalizer2.h>

#include "core/TextEditDistance.h"
#include "core/TextGraphemes.h"
#include "core/TextUnicode.h"

namespace dovren {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonically equivalent texts have the same NFC form, so comparing NFC clusters exactly
// compares the original clusters by canonical equivalence. ASCII is already in NFC.
std::string canonical(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString normalized = nfc->normalize(core::toUnicode(text), status);
    return U_SUCCESS(status) ? core::toUtf8(normalized) : std::string(text);
}

// ASCII without CR: every byte is one character (CR LF would be one).
bool isSimpleAscii(std::string_view text) {
    return isAscii(text) && text.find('\r') == std::string_view::npos;
}

// The two-row Levenshtein table over bytes, stopping with bound + 1 once a whole row exceeds
// the bound. The rows are kept per thread, so the parser's hundreds of comparisons allocate
// nothing.
std::size_t boundedByteDistance(std::string_view a, std::string_view b, std::size_t bound) {
    if (a.empty() || b.empty()) {
        return std::max(a.size(), b.size());
    }
    thread_local std::vector<std::size_t> previous;
    thread_local std::vector<std::size_t> current;
    previous.resize(b.size() + 1);
    current.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t rowMinimum = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({substitution, previous[j] + 1, current[j - 1] + 1});
            rowMinimum = std::min(rowMinimum, current[j]);
        }
        if (rowMinimum > bound) {
            return bound + 1;
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The largest distance that can still reach the threshold over `longer` characters, with one
// to spare so that the exact floating-point test decides the borderline cases.
std::size_t distanceBound(double threshold, std::size_t longer) {
    const double allowed = (1.0 - threshold) * static_cast<double>(longer);
    return static_cast<std::size_t>(std::max(0.0, std::floor(allowed))) + 1;
}

FuzzyMatcher::Similarity judge(std::size_t distance, std::size_t longer, double threshold) {
    const double similarity = 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
    if (similarity < threshold) {
        return {};
    }
    return {true, similarity};
}

}  // namespace

std::size_t FuzzyMatcher::levenshteinDistance(std::string_view a, std::string_view b) {
    return core::editDistance(canonical(a), canonical(b));
}

FuzzyMatcher::Similarity FuzzyMatcher::similarityAtLeast(std::string_view a, std::string_view b,
                                                         double threshold) {
    if (isSimpleAscii(a) && isSimpleAscii(b)) {
        const std::size_t longer = std::max(a.size(), b.size());
        if (longer == 0) {
            return {threshold <= 1.0, 1.0};
        }
        const std::size_t bound = distanceBound(threshold, longer);
        // The distance is at least the difference of the lengths.
        if (longer - std::min(a.size(), b.size()) > bound) {
            return {};
        }
        const std::size_t distance = boundedByteDistance(a, b, bound);
        return distance > bound ? Similarity{} : judge(distance, longer, threshold);
    }
    const std::string first = canonical(a);
    const std::string second = canonical(b);
    const std::size_t longer = std::max(core::graphemeCount(first), core::graphemeCount(second));
    if (longer == 0) {
        return {threshold <= 1.0, 1.0};
    }
    const std::size_t bound = distanceBound(threshold, longer);
    const std::size_t distance = core::boundedEditDistance(first, second, bound);
    return distance > bound ? Similarity{} : judge(distance, longer, threshold);
}

}  // namespace dovren
