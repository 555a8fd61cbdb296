/*
 * Turns Devanagari text into Roman letters and holds the instruction text for Hinglish mode. The
 * input is first cut into units, each a single code point or a consonant joined with its nukta,
 * and each unit keeps the bytes it came from. The units are then looked up in a fixed table; one
 * without an entry goes out as those bytes, so Latin text passes through. Whether a consonant gets
 * its inherent "a" depends on the unit after it, which is why splitting is finished before any
 * output is written.
 */
#include "speech/HinglishText.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/TextUnicode.h"

namespace dovren {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this source file only.
const std::string_view kHinglishPrompt =
    "Transcribe exactly what the speaker says in Roman script. Preserve mixed English + Hindi "
    "chat wording. Do not translate Hindi into English. Keep English words as English. Write "
    "Hindi words as casual Roman Hinglish.\nExamples: \"Sure man karta hu call\" -> \"Sure man. "
    "Karta hu call.\" \"Kal meeting hai\" -> \"Kal meeting hai.\" \"Main abhi aa raha hu\" -> "
    "\"Main abhi aa raha hu.\"";

namespace {

constexpr char32_t kNukta = 0x093C;

// A letter of the romaniser: one code point, or a consonant with a nukta.
struct Unit {
    char32_t letter = 0;
    bool nukta = false;
    // The nukta takes part in the order, so U+0915 with and without it are separate keys of the
    // table: "q" and "k".
    bool operator<(const Unit& other) const {
        return std::pair(letter, nukta) < std::pair(other.letter, other.nukta);
    }
};

const std::map<Unit, std::string_view>& devanagariTable() {
    static const std::map<Unit, std::string_view> kTable{
        // independent vowels
        {{0x0905}, "a"},
        {{0x0906}, "aa"},
        {{0x0907}, "i"},
        {{0x0908}, "ee"},
        {{0x0909}, "u"},
        {{0x090A}, "oo"},
        {{0x090B}, "ri"},
        {{0x090F}, "e"},
        {{0x0910}, "ai"},
        {{0x0913}, "o"},
        {{0x0914}, "au"},
        // dependent vowel signs
        {{0x093E}, "aa"},
        {{0x093F}, "i"},
        {{0x0940}, "ee"},
        {{0x0941}, "u"},
        {{0x0942}, "oo"},
        {{0x0943}, "ri"},
        {{0x0947}, "e"},
        {{0x0948}, "ai"},
        {{0x094B}, "o"},
        {{0x094C}, "au"},
        // consonants
        {{0x0915}, "k"},
        {{0x0916}, "kh"},
        {{0x0917}, "g"},
        {{0x0918}, "gh"},
        {{0x0919}, "ng"},
        {{0x091A}, "ch"},
        {{0x091B}, "chh"},
        {{0x091C}, "j"},
        {{0x091D}, "jh"},
        {{0x091E}, "ny"},
        {{0x091F}, "t"},
        {{0x0920}, "th"},
        {{0x0921}, "d"},
        {{0x0922}, "dh"},
        {{0x0923}, "n"},
        {{0x0924}, "t"},
        {{0x0925}, "th"},
        {{0x0926}, "d"},
        {{0x0927}, "dh"},
        {{0x0928}, "n"},
        {{0x092A}, "p"},
        {{0x092B}, "ph"},
        {{0x092C}, "b"},
        {{0x092D}, "bh"},
        {{0x092E}, "m"},
        {{0x092F}, "y"},
        {{0x0930}, "r"},
        {{0x0932}, "l"},
        {{0x0935}, "v"},
        {{0x0936}, "sh"},
        {{0x0937}, "sh"},
        {{0x0938}, "s"},
        {{0x0939}, "h"},
        // marks
        {{0x0902}, "n"},
        {{0x0903}, "h"},
        {{0x0901}, "n"},
        {{0x094D}, ""},
        // nukta consonants
        {{0x0915, true}, "q"},
        {{0x0916, true}, "kh"},
        {{0x0917, true}, "gh"},
        {{0x091C, true}, "z"},
        {{0x092B, true}, "f"},
        // digits
        {{0x0966}, "0"},
        {{0x0967}, "1"},
        {{0x0968}, "2"},
        {{0x0969}, "3"},
        {{0x096A}, "4"},
        {{0x096B}, "5"},
        {{0x096C}, "6"},
        {{0x096D}, "7"},
        {{0x096E}, "8"},
        {{0x096F}, "9"},
        // punctuation
        {{0x0964}, "."},
        {{0x0965}, "."},
    };
    return kTable;
}

// Independent vowels are not in the set, so a consonant before one keeps its "a": U+0917 U+0908
// gives "gaee".
bool isVowelSign(const Unit& unit) {
    static const std::set<char32_t> kSigns{0x093E, 0x093F, 0x0940, 0x0941, 0x0942, 0x0943, 0x0947,
                                           0x0948, 0x094B, 0x094C, 0x094D, 0x0902, 0x0903, 0x0901};
    return !unit.nukta && kSigns.contains(unit.letter);
}

bool carriesInherentVowel(const Unit& unit) {
    if (unit.nukta) {
        return devanagariTable().contains(unit);
    }
    // The range shuts out vowels, signs and digits, which the table holds too; the lookup shuts
    // out consonants without an entry, such as U+0933.
    return (unit.letter >= 0x0915 && unit.letter <= 0x0939) && devanagariTable().contains(unit);
}

// The precomposed nukta letters and the consonant each stands for.
char32_t consonantOfPrecomposedNukta(char32_t letter) {
    switch (letter) {
        case 0x0958:
            return 0x0915;
        case 0x0959:
            return 0x0916;
        case 0x095A:
            return 0x0917;
        case 0x095B:
            return 0x091C;
        case 0x095C:
            return 0x0921;
        case 0x095D:
            return 0x0922;
        case 0x095E:
            return 0x092B;
        case 0x095F:
            return 0x092F;
        default:
            return 0;
    }
}

struct SourceUnit {
    Unit unit;
    std::string text;  // the unit as it stood in the input
};

std::vector<SourceUnit> splitUnits(std::string_view text) {
    std::vector<SourceUnit> units;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto decoded = core::codePointAt(text, offset);
        const auto letter = char32_t(decoded.value);
        std::string source(text.substr(offset, decoded.size));
        offset += decoded.size;
        // U+095B and the pair U+091C U+093C become the same unit, so one table entry gives "z" for
        // either spelling. A result of 0 means the letter is not precomposed.
        if (const auto consonant = consonantOfPrecomposedNukta(letter)) {
            units.push_back({{consonant, true}, std::move(source)});
            continue;
        }
        Unit unit{letter};
        // Only a consonant takes up a following nukta; after another letter the nukta becomes a
        // unit of its own and, having no table entry, is copied through. The offset check keeps
        // the peek inside the text when a consonant ends it.
        if (letter >= 0x0915 && letter <= 0x0939 && offset < text.size()) {
            const auto next = core::codePointAt(text, offset);
            if (char32_t(next.value) == kNukta) {
                unit.nukta = true;
                source += text.substr(offset, next.size);
                offset += next.size;
            }
        }
        units.push_back({unit, std::move(source)});
    }
    return units;
}

}  // namespace

std::string romanizeDevanagari(std::string_view text) {
    const auto units = splitUnits(text);
    const auto& table = devanagariTable();
    std::string result;
    // A starting size, not a bound: U+091B takes three bytes in UTF-8 but can give the four
    // letters "chha", and the string then grows.
    result.reserve(text.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto& unit = units[i].unit;
        const auto found = table.find(unit);
        if (found == table.end()) {
            result += units[i].text;
            continue;
        }
        result += found->second;
        // The last unit has nothing after it, so a final consonant keeps its "a": U+0928 U+093E
        // U+092E gives "n", "aa" and "ma", thus "naama".
        const bool signFollows = i + 1 < units.size() && isVowelSign(units[i + 1].unit);
        if (carriesInherentVowel(unit) && !signFollows) {
            result += 'a';
        }
    }
    return result;
}

}  // namespace dovren
