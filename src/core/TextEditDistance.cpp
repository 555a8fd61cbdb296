/*
 * Measures how far apart two UTF-8 texts are by turning each into a row of integers, one per
 * grapheme cluster, and filling a dynamic-programming table over those integers. The public
 * functions share both steps and differ in the limit they pass and in what they make of the
 * result. Both texts have to be encoded in one call, because the numbers mean nothing outside it.
 */
#include "core/TextEditDistance.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TextGraphemes.h"

namespace dovren::core {

namespace {

// Each grapheme cluster of both texts as a small integer, equal clusters giving equal numbers.
struct ClusterCodes {
    std::vector<uint32_t> a;
    std::vector<uint32_t> b;
};

bool isSimpleAscii(std::string_view text) {
    // Every byte is its own cluster, except CR LF, which is one.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

ClusterCodes encode(std::string_view a, std::string_view b) {
    ClusterCodes codes;
    // One text outside the simple set sends both through the map, since byte values and map
    // numbers cannot be compared with each other.
    if (isSimpleAscii(a) && isSimpleAscii(b)) {
        codes.a.assign(a.begin(), a.end());
        codes.b.assign(b.begin(), b.end());
        return codes;
    }
    std::unordered_map<std::string_view, uint32_t> numbers;
    auto encodeText = [&](std::string_view text, std::vector<uint32_t>& out) {
        for (const auto& range : graphemeRanges(text)) {
            // The size passed in is used only when the cluster is new, so "éaé" becomes 0, 1, 0.
            const auto [it, inserted] =
                numbers.emplace(range.of(text), static_cast<uint32_t>(numbers.size()));
            out.push_back(it->second);
        }
    };
    encodeText(a, codes.a);
    encodeText(b, codes.b);
    return codes;
}

// Two-row Levenshtein; stops with `limit + 1` once a whole row exceeds `limit`.
std::size_t levenshtein(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                        std::size_t limit) {
    if (a.empty()) {
        return b.size();
    }
    if (b.empty()) {
        return a.size();
    }
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t rowMinimum = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            if (a[i - 1] == b[j - 1]) {
                current[j] = previous[j - 1];
            } else {
                current[j] = 1 + std::min({previous[j - 1], previous[j], current[j - 1]});
            }
            rowMinimum = std::min(rowMinimum, current[j]);
        }
        // A cell is never less than the neighbour it is derived from, so row minimums never fall
        // and no later row can come back under the limit.
        if (rowMinimum > limit) {
            return limit + 1;
        }
        std::swap(previous, current);
    }
    // The swap has put the last row in `previous`. This cell can still exceed `limit` when another
    // cell of its row did not.
    return previous[b.size()];
}

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
    const ClusterCodes codes = encode(a, b);
    // Row i starts with i, so no row minimum exceeds the longer length and the early stop cannot
    // trigger.
    return levenshtein(codes.a, codes.b, std::max(codes.a.size(), codes.b.size()));
}

std::size_t boundedEditDistance(std::string_view a, std::string_view b, std::size_t maxDistance) {
    const ClusterCodes codes = encode(a, b);
    // With an empty side the other's full length is returned, even when it is above maxDistance +
    // 1.
    if (codes.a.empty() || codes.b.empty()) {
        return std::max(codes.a.size(), codes.b.size());
    }
    const std::size_t lengthGap = codes.a.size() > codes.b.size() ? codes.a.size() - codes.b.size()
                                                                  : codes.b.size() - codes.a.size();
    // Each insertion or deletion changes the length by one, so the gap is a lower bound on the
    // distance.
    if (lengthGap > maxDistance) {
        return maxDistance + 1;
    }
    return levenshtein(codes.a, codes.b, maxDistance);
}

double editSimilarity(std::string_view a, std::string_view b) {
    const ClusterCodes codes = encode(a, b);
    const std::size_t longest = std::max(codes.a.size(), codes.b.size());
    if (longest == 0) {
        return 1.0;
    }
    // "kitten" and "sitting" are 3 apart and the longer has 7 clusters, giving 1 - 3/7, about
    // 0.57.
    const std::size_t distance = levenshtein(codes.a, codes.b, longest);
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longest);
}

}  // namespace dovren::core
