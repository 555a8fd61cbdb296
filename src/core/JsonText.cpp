#include "core/JsonText.h"

#include <charconv>
#include <vector>

#include "core/PatchedText.h"
#include "core/TextUnicode.h"

namespace dovren::core {

std::optional<std::string> encodeJsonCompact(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;  // a string that is not valid UTF-8
    }
}

std::optional<nlohmann::json> parseJson(std::string_view text) {
    return parseJson(text, {});
}

std::optional<nlohmann::json> parseJson(std::string_view text, const JsonListLimits& limits) {
    using Event = nlohmann::json::parse_event_t;
    // The parser itself is iterative; a value past the limit is dropped as it starts, so no deep
    // value is ever built.
    bool tooDeep = false;
    // The list limit of the top-level member being read, while inside its list.
    std::optional<std::size_t> listLimit;
    std::size_t elements = 0;
    const auto filter = [&](int depth, Event event, const nlohmann::json& parsed) {
        const bool opens = event == Event::object_start || event == Event::array_start;
        if (opens && depth >= kMaxJsonNesting) {
            tooDeep = true;
        }
        if (depth == 1 && event == Event::key) {
            const auto limit = limits.find(parsed.get_ref<const std::string&>());
            listLimit = limit == limits.end() ? std::nullopt : std::optional(limit->second);
        } else if (depth == 1 && event != Event::array_start) {
            listLimit.reset();  // not a list, or its end
        } else if (depth == 1) {
            elements = 0;
        } else if (depth == 2 && listLimit && (opens || event == Event::value)) {
            return !tooDeep && ++elements <= *listLimit;  // an element begins
        }
        return !tooDeep;
    };
    auto parsed = nlohmann::json::parse(text, filter, /*allow_exceptions=*/false);
    if (tooDeep || parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace dovren::core

namespace dovren::core {
namespace {

// Whether the number the lexer read last runs straight into the fault, so that it may have lost
// digits: nothing follows it in the faulting token but the end, or a byte that cannot end a
// number (a NUL of a zero-filled block, shown as "<U+0000>").
bool numberRunsIntoFault(std::string_view token) {
    const auto end = token.find_first_not_of("0123456789+-.eE");
    if (end == 0) {
        return false;
    }
    return end == std::string_view::npos ||
           std::string_view(" \t\r\n,]}").find(token[end]) == std::string_view::npos;
}

// Builds the value as the parser reads it, keeping what is complete when it stops at a fault.
// Salvaging, a value that nests too deep is skipped and stands as null; otherwise it ends the
// reading with nothing.
class PrefixBuilder final : public nlohmann::json_sax<nlohmann::json> {
  public:
    PrefixBuilder() = default;
    PrefixBuilder(SalvagedJson& salvaged, const JsonListLimits& limits)
        : salvaged_(&salvaged), limits_(&limits) {}

    bool null() override { return add(nullptr, false); }
    bool boolean(bool value) override { return add(value, false); }
    bool number_integer(number_integer_t value) override { return add(value, true); }
    bool number_unsigned(number_unsigned_t value) override { return add(value, true); }
    bool number_float(number_float_t value, const string_t&) override { return add(value, true); }
    bool string(string_t& value) override { return add(std::move(value), false); }
    bool binary(binary_t&) override { return false; }  // text holds no binary values
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool key(string_t& key) override {
        if (skipping_ == 0 && dropping_ == 0) {
            open_.back().key = std::move(key);
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override {
        faultAt_ = position;
        faultInString_ = token.starts_with('"');
        if (lastWasNumber_ && numberRunsIntoFault(token)) {
            dropLast();
        }
        if (salvaged_) {
            salvaged_->brokeOff = true;
        }
        return false;
    }

    // Whether the reading stopped at a string that is not valid text, before the end of the
    // text: mended, the string would let it go on.
    bool stoppedAtString(std::size_t textSize) const {
        return salvaged_ && salvaged_->brokeOff && faultInString_ && faultAt_ <= textSize;
    }

    // The complete values, with the containers open at the fault closed: an object keeps the
    // one it was reading, an array only its whole elements.
    std::optional<nlohmann::json> finish() && {
        if (tooDeep_) {
            return std::nullopt;
        }
        // A deep value cut by the fault: gone, as a member, like any value it was in.
        if (skipping_ > 0 && !open_.empty() && open_.back().value.is_object()) {
            place(nullptr);
        }
        while (!open_.empty()) {
            auto partial = std::move(open_.back());
            open_.pop_back();
            if (open_.empty()) {
                root_ = std::move(partial.value);
            } else if (open_.back().value.is_object()) {
                open_.back().value[open_.back().key] = std::move(partial.value);
            }
        }
        return std::move(root_);
    }

  private:
    struct Container {
        nlohmann::json value;
        std::string key;  // of the member being read, in an object
    };

    // The value is made only when it is kept: most of a long list past its limit is not.
    template <typename Value>
    bool add(Value&& value, bool isNumber) {
        lastWasNumber_ = false;
        if (skipping_ > 0 || dropping_ > 0 || beyondListLimit()) {
            return true;
        }
        place(nlohmann::json(std::forward<Value>(value)));
        lastWasNumber_ = isNumber;
        return true;
    }
    void place(nlohmann::json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (auto& parent = open_.back(); parent.value.is_object()) {
            parent.value[parent.key] = std::move(value);
        } else {
            parent.value.push_back(std::move(value));
        }
    }
    void dropLast() {
        if (open_.empty()) {
            root_.reset();
        } else if (auto& parent = open_.back(); parent.value.is_object()) {
            parent.value.erase(parent.key);
        } else {
            parent.value.erase(parent.value.end() - 1);
        }
    }
    bool open(nlohmann::json container) {
        lastWasNumber_ = false;
        if (skipping_ > 0 || dropping_ > 0) {
            ++(skipping_ > 0 ? skipping_ : dropping_);
            return true;
        }
        if (beyondListLimit()) {
            dropping_ = 1;
            return true;
        }
        // The same limit as parseJson (the root is at depth 0), with the same outcome unless
        // salvaging.
        if (open_.size() >= std::size_t(kMaxJsonNesting)) {
            if (!salvaged_) {
                tooDeep_ = true;
                return false;
            }
            skipping_ = 1;
            if (open_.front().value.is_object()) {
                salvaged_->damagedMembers.insert(open_.front().key);
            }
            return true;
        }
        open_.push_back({std::move(container), {}});
        return true;
    }
    bool close() {
        lastWasNumber_ = false;
        if (dropping_ > 0) {
            --dropping_;
            return true;
        }
        if (skipping_ > 0) {
            if (--skipping_ == 0) {
                place(nullptr);
            }
            return true;
        }
        auto done = std::move(open_.back().value);
        open_.pop_back();
        place(std::move(done));
        return true;
    }

    // Whether a value beginning here is an element past the limit of a top-level member's list:
    // it is read past without being built.
    bool beyondListLimit() const {
        if (!limits_ || open_.size() != 2 || !open_.front().value.is_object() ||
            !open_.back().value.is_array()) {
            return false;
        }
        const auto limit = limits_->find(open_.front().key);
        return limit != limits_->end() && open_.back().value.size() >= limit->second;
    }

    std::vector<Container> open_;
    std::optional<nlohmann::json> root_;
    std::size_t faultAt_ = 0;
    bool faultInString_ = false;
    bool lastWasNumber_ = false;
    bool tooDeep_ = false;
    SalvagedJson* salvaged_ = nullptr;
    // The depth inside a value skipped for nesting too deep; 0 when reading.
    std::size_t skipping_ = 0;
    const JsonListLimits* limits_ = nullptr;
    // The depth inside a list element past its list's limit; 0 when reading.
    std::size_t dropping_ = 0;
};

// Stands in the text for a string that cannot be read, so that reading goes on past it; it is
// taken out of the value afterwards. U+FFFF is no character a stored text holds.
constexpr std::string_view kUnreadableMark = "\xef\xbf\xbfunreadable";
// Begins a text value that was mended, so that the member holding it can be named; taken out of
// the value afterwards.
constexpr std::string_view kMendedMark = "\xef\xbf\xbfmended:";

bool isSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The UTF-16 unit of a "\uXXXX" escape at `at`; nullopt when there is none.
std::optional<unsigned> escapedUnit(std::string_view text, std::size_t at) {
    unsigned unit = 0;
    if (at + 6 > text.size() || text.substr(at, 2) != "\\u" ||
        std::from_chars(text.data() + at + 2, text.data() + at + 6, unit, 16).ptr !=
            text.data() + at + 6) {
        return std::nullopt;
    }
    return unit;
}

struct MendedString {
    std::string token;
    // Whether characters were lost (replaced by U+FFFD), not only written differently.
    bool replaced = false;
};

// A string token (with its quotes) that is not valid JSON made valid: a byte sequence that is not
// UTF-8 and an escaped lone surrogate become U+FFFD, a raw control character is escaped. nullopt
// when that does not make it valid (a bad escape).
std::optional<MendedString> mendString(std::string_view token) {
    const std::string utf8 = toUtf8(toUnicode(token));
    MendedString mended{{}, utf8 != token};
    mended.token.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20) {
            static const char digits[] = "0123456789abcdef";
            mended.token.append("\\u00").append(1, digits[c >> 4]).append(1, digits[c & 15]);
        } else if (c != '\\' || i + 1 == utf8.size()) {
            mended.token += utf8[i];
        } else if (const auto unit = escapedUnit(utf8, i); unit && isSurrogate(*unit)) {
            const auto low = escapedUnit(utf8, i + 6);
            if (*unit < 0xDC00 && low && *low >= 0xDC00 && isSurrogate(*low)) {
                mended.token.append(utf8.substr(i, 12));  // a pair
                i += 11;
            } else {
                mended.token.append("\\ufffd");
                mended.replaced = true;
                i += 5;
            }
        } else {
            mended.token.append(utf8.substr(i, 2));
            ++i;
        }
    }
    if (!nlohmann::json::accept(mended.token)) {
        return std::nullopt;
    }
    return mended;
}

// Whether the string token holds printable ASCII only, without escapes: valid as it stands.
bool isPlainText(std::string_view token) {
    return std::ranges::all_of(token.substr(1, token.size() - 2), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '\\';
    });
}

// Whether the token ending before `at` is a member name: a colon follows it.
bool namesAMember(std::string_view text, std::size_t at) {
    const auto next = text.find_first_not_of(" \t\r\n", at);
    return next != std::string_view::npos && text[next] == ':';
}

// The text with every string that is not valid JSON text mended (a value) or replaced by a mark
// (a member name, or a string that cannot be mended; numbered, so that marked member names stay
// distinct). A string cut by the end stays as it is.
PatchedText markUnreadableStrings(std::string_view text) {
    PatchedText marked;
    int marks = 0;
    std::size_t kept = 0;  // where the part of the text not yet handed over begins
    std::size_t at = 0;
    while ((at = text.find('"', at)) != std::string_view::npos) {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"') {
            end += text[end] == '\\' ? 2 : 1;
        }
        if (end >= text.size()) {
            break;
        }
        const auto token = text.substr(at, end + 1 - at);
        if (!isPlainText(token) && !nlohmann::json::accept(token)) {
            marked.keep(text.substr(kept, at - kept));
            if (auto mended = namesAMember(text, end + 1) ? std::nullopt : mendString(token)) {
                marked.add("\"" + std::string(mended->replaced ? kMendedMark : "") +
                           mended->token.substr(1));
            } else {
                marked.add("\"\\uffffunreadable " + std::to_string(marks++) + "\"");
            }
            kept = end + 1;
        }
        at = end + 1;
    }
    marked.keep(text.substr(kept));
    return marked;
}

bool isMark(const std::string& text) {
    return text.starts_with(kUnreadableMark);
}

// Takes the marks out: a marked value becomes null, a member with a marked name goes. True when
// there was one.
bool dropMarks(nlohmann::json& value) {
    bool dropped = false;
    if (value.is_string() && isMark(value.get_ref<const std::string&>())) {
        value = nullptr;
        return true;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (isMark(it.key())) {
                it = value.erase(it);
                dropped = true;
            } else {
                dropped = dropMarks(it.value()) || dropped;
                ++it;
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            dropped = dropMarks(element) || dropped;
        }
    }
    return dropped;
}

// Takes the mending marks out of the texts. True when there was one.
bool unmarkMended(nlohmann::json& value) {
    bool mended = false;
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (text.starts_with(kMendedMark)) {
            text.erase(0, kMendedMark.size());
            return true;
        }
    } else if (value.is_structured()) {
        for (auto& element : value) {
            mended = unmarkMended(element) || mended;
        }
    }
    return mended;
}

}  // namespace

std::optional<nlohmann::json> parseJsonPrefix(std::string_view text) {
    PrefixBuilder builder;
    nlohmann::json::sax_parse(text, &builder);
    return std::move(builder).finish();
}

std::optional<SalvagedJson> salvageJson(std::string_view text, const JsonListLimits& limits) {
    SalvagedJson salvaged;
    // Most often the text is only cut short or garbled: read as it stands, it stops where the
    // mended text would, and one reading does. A string that is not valid text is mended, and
    // the text read again.
    PrefixBuilder asStored(salvaged, limits);
    nlohmann::json::sax_parse(text, &asStored);
    std::optional<nlohmann::json> value;
    const bool mending = asStored.stoppedAtString(text.size());
    if (!mending) {
        salvaged.valid = !salvaged.brokeOff && salvaged.damagedMembers.empty();
        value = std::move(asStored).finish();
    } else {
        salvaged = {};
        const auto marked = markUnreadableStrings(text);
        PrefixBuilder builder(salvaged, limits);
        nlohmann::json::sax_parse(marked.begin(), marked.end(), &builder);
        value = std::move(builder).finish();
    }
    if (!value) {
        return std::nullopt;
    }
    salvaged.value = std::move(*value);
    if (!mending) {
        return salvaged;  // the text as stored holds no marks
    }
    if (salvaged.value.is_object()) {
        for (auto it = salvaged.value.begin(); it != salvaged.value.end();) {
            if (isMark(it.key())) {
                salvaged.damagedMembers.insert("");
                it = salvaged.value.erase(it);
                continue;
            }
            if (dropMarks(it.value())) {
                salvaged.damagedMembers.insert(it.key());
            }
            if (unmarkMended(it.value())) {
                salvaged.mendedMembers.insert(it.key());
            }
            ++it;
        }
    } else {
        dropMarks(salvaged.value);
        unmarkMended(salvaged.value);
    }
    return salvaged;
}

}  // namespace dovren::core
