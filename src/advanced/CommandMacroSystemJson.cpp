/*
 * Converts a list of macros to JSON text and back. Encoding builds one object per macro and one
 * nested object per step; decoding parses the text, then rebuilds the macros element by element.
 * The helpers report a missing key or a wrong type by throwing an nlohmann exception, and decode
 * turns that into a skipped element, so one bad macro does not cost the others. Both directions
 * spell out the same key names, so a key changed on one side must change on the other.
 */
#include "advanced/CommandMacroSystemJson.h"

#include <nlohmann/json.hpp>

#include "core/JsonDate.h"
#include "core/JsonText.h"

namespace dovren::macrojson {

namespace {

using json = nlohmann::json;
using Macro = CommandMacroSystem::Macro;
using MacroStep = CommandMacroSystem::MacroStep;

json encodeStep(const MacroStep& step) {
    // Each inner pair starts with a string, which makes nlohmann build an object here rather than
    // an array of arrays.
    return json{{"intent", std::string(rawValue(step.intent))},
                {"parameters", step.parameters},
                {"delayAfter", step.delayAfter}};
}

json encodeMacro(const Macro& macro) {
    json steps = json::array();
    for (const auto& step : macro.steps) {
        steps.push_back(encodeStep(step));
    }
    return json{{"id", macro.id},
                {"name", macro.name},
                {"triggerPhrases", macro.triggerPhrases},
                {"steps", std::move(steps)},
                {"description", macro.description},
                {"isEnabled", macro.isEnabled},
                {"useCount", macro.useCount},
                {"createdAt", core::dateToJson(macro.createdAt)},
                {"updatedAt", core::dateToJson(macro.updatedAt)}};
}

// at() throws both when the key is missing and when the value is not an object at all, so an array
// element such as 5 is also rejected at its first key.
const json& required(const json& object, const char* key) {
    return object.at(key);
}

std::string stringAt(const json& object, const char* key) {
    const auto& value = required(object, key);
    if (!value.is_string()) {
        throw json::type_error::create(302, std::string(key) + " is not a string", &value);
    }
    return value.get<std::string>();
}

core::WallTime dateAt(const json& object, const char* key) {
    const auto date = core::dateFromJson(required(object, key));
    if (!date) {
        throw json::type_error::create(302, std::string(key) + " is not a date", &object);
    }
    return *date;
}

MacroStep decodeStep(const json& object) {
    MacroStep step;
    // The intent is stored by its raw value, so changing a raw value makes macros already written
    // with the old one undecodable.
    const auto intent = commandIntentFromRawValue(stringAt(object, "intent"));
    if (!intent) {
        throw json::other_error::create(501, "unknown intent", &object);
    }
    step.intent = *intent;
    step.parameters = required(object, "parameters").get<std::map<std::string, std::string>>();
    const auto& delay = required(object, "delayAfter");
    if (!delay.is_number()) {
        throw json::type_error::create(302, "delayAfter is not a number", &delay);
    }
    step.delayAfter = delay.get<double>();
    return step;
}

// Throws nlohmann::json::exception for anything that is not a macro.
Macro decodeMacro(const json& object) {
    Macro macro;
    macro.id = required(object, "id").get<core::Uuid>();
    macro.name = stringAt(object, "name");
    macro.triggerPhrases = required(object, "triggerPhrases").get<std::vector<std::string>>();
    const auto& steps = required(object, "steps");
    // Without this check a null would iterate as an empty list and an object would iterate over
    // its values.
    if (!steps.is_array()) {
        throw json::type_error::create(302, "steps is not an array", &steps);
    }
    // A step that throws abandons the whole macro, so a macro is never loaded with some of its
    // steps missing.
    for (const auto& step : steps) {
        macro.steps.push_back(decodeStep(step));
    }
    macro.description = stringAt(object, "description");
    const auto& enabled = required(object, "isEnabled");
    if (!enabled.is_boolean()) {
        throw json::type_error::create(302, "isEnabled is not a boolean", &enabled);
    }
    macro.isEnabled = enabled.get<bool>();
    const auto& useCount = required(object, "useCount");
    // get would silently cut 2.7 down to 2, hence the test for an integer and not just a number.
    if (!useCount.is_number_integer()) {
        throw json::type_error::create(302, "useCount is not an integer", &useCount);
    }
    macro.useCount = useCount.get<std::int64_t>();
    macro.createdAt = dateAt(object, "createdAt");
    macro.updatedAt = dateAt(object, "updatedAt");
    return macro;
}

}  // namespace

std::string encode(const std::vector<Macro>& macros) {
    json list = json::array();
    for (const auto& macro : macros) {
        list.push_back(encodeMacro(macro));
    }
    // Text that is not valid UTF-8 is written with replacement characters rather than failing.
    return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<Decoded> decode(std::string_view text) {
    const auto document = core::parseJson(text);
    if (!document || !document->is_array()) {
        return std::nullopt;
    }
    Decoded decoded;
    for (const auto& element : *document) {
        // The try sits inside the loop so that a failure ends one element only: with three
        // elements of which the second lacks "id", the result holds two macros and skipped is 1.
        // Exceptions of other types still leave the function.
        try {
            decoded.macros.push_back(decodeMacro(element));
        } catch (const json::exception&) {
            ++decoded.skipped;
        }
    }
    return decoded;
}

}  // namespace dovren::macrojson
