#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonDate.h"
#include "core/Scheduler.h"
#include "core/Uuid.h"

namespace dovren::core {

// Strict decoding of one JSON value into T: nullopt when the value has the wrong type (a string
// for a number, a fraction or an out-of-range number for an integer, a number for a Boolean).
// Specialise it for a record or an enumeration to make readOptional and JsonObjectReader take it;
// unspecialised types go through their nlohmann from_json, where any exception is a wrong type.
template <class T>
struct JsonDecode {
    static std::optional<T> decode(const nlohmann::json& value) {
        try {
            return value.get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
};

template <>
struct JsonDecode<bool> {
    static std::optional<bool> decode(const nlohmann::json& value) {
        if (!value.is_boolean()) {
            return std::nullopt;
        }
        return value.get<bool>();
    }
};

// Integers accept a JSON number holding a whole value that fits in T.
template <std::integral T>
requires(!std::same_as<T, bool>) struct JsonDecode<T> {
    static std::optional<T> decode(const nlohmann::json& value) {
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return std::nullopt;
            }
            return static_cast<T>(n);
        }
        if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (!std::in_range<T>(n)) {
                return std::nullopt;
            }
            return static_cast<T>(n);
        }
        if (value.is_number_float()) {
            const double d = value.get<double>();
            // The bounds are powers of two (or zero), so they convert to double exactly.
            const double low = static_cast<double>(std::numeric_limits<T>::min());
            const double high = 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2 + 1));
            if (!std::isfinite(d) || d != std::trunc(d) || d < low || d >= high) {
                return std::nullopt;
            }
            return static_cast<T>(d);
        }
        return std::nullopt;
    }
};

template <std::floating_point T>
struct JsonDecode<T> {
    static std::optional<T> decode(const nlohmann::json& value) {
        if (!value.is_number()) {
            return std::nullopt;
        }
        return value.get<T>();
    }
};

template <>
struct JsonDecode<std::string> {
    static std::optional<std::string> decode(const nlohmann::json& value) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        return value.get<std::string>();
    }
};

template <>
struct JsonDecode<Uuid> {
    static std::optional<Uuid> decode(const nlohmann::json& value) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        return Uuid::parse(value.get_ref<const std::string&>());
    }
};

// Dates: seconds since 2001-01-01 as a number.
template <>
struct JsonDecode<WallTime> {
    static std::optional<WallTime> decode(const nlohmann::json& value) {
        return dateFromJson(value);
    }
};

template <>
struct JsonDecode<nlohmann::json> {
    static std::optional<nlohmann::json> decode(const nlohmann::json& value) { return value; }
};

// Arrays: every element must decode (a null element is a wrong type).
template <class T>
struct JsonDecode<std::vector<T>> {
    static std::optional<std::vector<T>> decode(const nlohmann::json& value) {
        if (!value.is_array()) {
            return std::nullopt;
        }
        std::vector<T> result;
        result.reserve(value.size());
        for (const auto& element : value) {
            auto decoded = JsonDecode<T>::decode(element);
            if (!decoded) {
                return std::nullopt;
            }
            result.push_back(std::move(*decoded));
        }
        return result;
    }
};

// Objects used as dictionaries: every member must decode.
template <class T>
struct JsonDecode<std::map<std::string, T>> {
    static std::optional<std::map<std::string, T>> decode(const nlohmann::json& value) {
        if (!value.is_object()) {
            return std::nullopt;
        }
        std::map<std::string, T> result;
        for (const auto& [key, element] : value.items()) {
            auto decoded = JsonDecode<T>::decode(element);
            if (!decoded) {
                return std::nullopt;
            }
            result.emplace(key, std::move(*decoded));
        }
        return result;
    }
};

// Decoding that keeps what it can, for readers that repair a record rather than give it up: a
// list keeps the elements that decode and a dictionary the members that do; any other type
// decodes whole or not at all. `complete` tells whether nothing was dropped.
template <class T>
struct JsonSalvage {
    static std::optional<T> decode(const nlohmann::json& value, bool& complete) {
        auto decoded = JsonDecode<T>::decode(value);
        complete = decoded.has_value();
        return decoded;
    }
};

template <class T>
struct JsonSalvage<std::vector<T>> {
    static std::optional<std::vector<T>> decode(const nlohmann::json& value, bool& complete) {
        complete = value.is_array();
        if (!complete) {
            return std::nullopt;
        }
        std::vector<T> result;
        for (const auto& element : value) {
            if (auto decoded = JsonDecode<T>::decode(element)) {
                result.push_back(std::move(*decoded));
            } else {
                complete = false;
            }
        }
        return result;
    }
};

template <class T>
struct JsonSalvage<std::map<std::string, T>> {
    static std::optional<std::map<std::string, T>> decode(const nlohmann::json& value,
                                                          bool& complete) {
        complete = value.is_object();
        if (!complete) {
            return std::nullopt;
        }
        std::map<std::string, T> result;
        for (const auto& [key, element] : value.items()) {
            if (auto decoded = JsonDecode<T>::decode(element)) {
                result.emplace(key, std::move(*decoded));
            } else {
                complete = false;
            }
        }
        return result;
    }
};

// The outcome of reading one value: absent (missing or JSON null), present, or of the wrong type.
template <class T>
class JsonField {
  public:
    enum class State { absent, present, wrongType };

    static JsonField absent() { return JsonField(State::absent, std::nullopt); }
    static JsonField wrongType() { return JsonField(State::wrongType, std::nullopt); }
    static JsonField present(T value) { return JsonField(State::present, std::move(value)); }

    State state() const { return state_; }
    bool isAbsent() const { return state_ == State::absent; }
    bool isPresent() const { return state_ == State::present; }
    bool isWrongType() const { return state_ == State::wrongType; }

    // Only when present.
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    // The value when present, else the fallback (also for a wrong type).
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

  private:
    JsonField(State state, std::optional<T> value) : state_(state), value_(std::move(value)) {}

    State state_;
    std::optional<T> value_;
};

// Decodes a value on its own; JSON null counts as absent.
template <class T>
JsonField<T> decodeJson(const nlohmann::json& value) {
    if (value.is_null()) {
        return JsonField<T>::absent();
    }
    auto decoded = JsonDecode<T>::decode(value);
    return decoded ? JsonField<T>::present(std::move(*decoded)) : JsonField<T>::wrongType();
}

// Reads object[key]: absent when the key is missing or null, wrong type when the value does not
// decode or when object is not a JSON object.
template <class T>
JsonField<T> readOptional(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) {
        return JsonField<T>::wrongType();
    }
    const auto it = object.find(key);
    if (it == object.end()) {
        return JsonField<T>::absent();
    }
    return decodeJson<T>(*it);
}

// Decodes the fields of one record. A record that is not a JSON object, a required field that is
// missing or null, or any field of the wrong type makes the whole record unreadable (ok() false).
// Unknown keys are ignored.
class JsonObjectReader {
  public:
    // The reader refers to the object, which must outlive it.
    explicit JsonObjectReader(const nlohmann::json& object)
        : object_(object), ok_(object.is_object()) {}
    explicit JsonObjectReader(nlohmann::json&&) = delete;

    // Missing or null: the field keeps its current value (its default).
    template <class T>
    JsonObjectReader& optional(std::string_view key, T& field) {
        return optional(key, field,
                        [](const nlohmann::json& v) { return JsonDecode<T>::decode(v); });
    }
    // The same with a decoding of its own (e.g. an enumeration from its string), which returns
    // nullopt for a value it does not accept.
    template <class T, class Decode>
    JsonObjectReader& optional(std::string_view key, T& field, Decode decode) {
        return read(key, field, decode, false);
    }

    // Missing or null makes the record unreadable.
    template <class T>
    JsonObjectReader& required(std::string_view key, T& field) {
        return required(key, field,
                        [](const nlohmann::json& v) { return JsonDecode<T>::decode(v); });
    }
    template <class T, class Decode>
    JsonObjectReader& required(std::string_view key, T& field, Decode decode) {
        return read(key, field, decode, true);
    }

    // Missing or null keeps the default as optional() does; a value of the wrong type keeps it
    // too, and a list or dictionary keeps the elements that decode (JsonSalvage). Either repair
    // lists the key in repairedKeys(); the record stays readable.
    template <class T>
    JsonObjectReader& tolerant(std::string_view key, T& field) {
        return salvage(key, field, [](const nlohmann::json& v, bool& complete) {
            return JsonSalvage<T>::decode(v, complete);
        });
    }
    template <class T, class Decode>
    JsonObjectReader& tolerant(std::string_view key, T& field, Decode decode) {
        return salvage(key, field, [&decode](const nlohmann::json& v, bool& complete) {
            std::optional<T> decoded = decode(v);
            complete = decoded.has_value();
            return decoded;
        });
    }

    bool ok() const { return ok_; }
    // The key of the first field that failed, empty when none did (or the record is no object).
    const std::string& failedKey() const { return failedKey_; }
    // The keys that tolerant() repaired, in reading order.
    const std::vector<std::string>& repairedKeys() const { return repairedKeys_; }
    // Those of them that kept the elements or members that read; the others took their default.
    const std::vector<std::string>& partlyReadKeys() const { return partlyReadKeys_; }

  private:
    template <class T, class Decode>
    JsonObjectReader& salvage(std::string_view key, T& field, Decode decode) {
        if (!ok_) {
            return *this;
        }
        const auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) {
            return *this;
        }
        bool complete = false;
        std::optional<T> decoded = decode(*it, complete);
        if (decoded) {
            field = std::move(*decoded);
        }
        if (!complete) {
            repairedKeys_.emplace_back(key);
            if (decoded) {
                partlyReadKeys_.emplace_back(key);
            }
        }
        return *this;
    }

    template <class T, class Decode>
    JsonObjectReader& read(std::string_view key, T& field, Decode& decode, bool isRequired) {
        if (!ok_) {
            return *this;
        }
        const auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) {
            if (isRequired) {
                fail(key);
            }
            return *this;
        }
        std::optional<T> decoded = decode(*it);
        if (!decoded) {
            fail(key);
            return *this;
        }
        field = std::move(*decoded);
        return *this;
    }

    void fail(std::string_view key) {
        ok_ = false;
        failedKey_ = std::string(key);
    }

    const nlohmann::json& object_;
    bool ok_;
    std::string failedKey_;
    std::vector<std::string> repairedKeys_;
    std::vector<std::string> partlyReadKeys_;
};

}  // namespace dovren::core
