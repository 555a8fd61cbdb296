/*
 * Turns a snippet into its stored JSON object and back, and hashes it. Reading is all or nothing:
 * one field that fails discards the whole snippet. The hash draws on the same four fields that
 * equality compares, so equal snippets hash alike.
 */
#include "records/Snippet.h"

#include "core/JsonRead.h"
#include "records/HashCombine.h"

namespace dovren {

nlohmann::json Snippet::toJson() const {
    return {{"id", id}, {"trigger", trigger}, {"content", content}, {"description", description}};
}

std::optional<Snippet> Snippet::fromJson(const nlohmann::json& value) {
    Snippet snippet;
    core::JsonObjectReader reader(value);
    reader.required("id", snippet.id)
        .required("trigger", snippet.trigger)
        .required("content", snippet.content)
        .required("description", snippet.description);
    // The half-filled snippet stays local and is dropped here.
    if (!reader.ok()) {
        return std::nullopt;
    }
    return snippet;
}

}  // namespace dovren

std::size_t std::hash<dovren::Snippet>::operator()(const dovren::Snippet& snippet) const noexcept {
    std::size_t seed = std::hash<dovren::core::Uuid>{}(snippet.id);
    for (const auto* text : {&snippet.trigger, &snippet.content, &snippet.description}) {
        dovren::hashCombine(seed, std::hash<std::string>{}(*text));
    }
    return seed;
}
