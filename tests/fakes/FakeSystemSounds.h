#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/SystemSounds.h"

namespace dovren::fakes {

// Records every sound played, in order. Every name is available unless listed in `missing`;
// a missing sound is not recorded when played.
class FakeSystemSounds final : public platform::SystemSounds {
  public:
    struct Played {
        std::string name;
        float volume = 1.0f;
        bool operator==(const Played&) const = default;
    };

    std::set<std::string> missing;
    std::vector<Played> played;

    bool hasSound(const std::string& name) const override { return !missing.contains(name); }
    void play(const std::string& name, float volume = 1.0f) override {
        if (hasSound(name)) {
            played.push_back({name, volume});
        }
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& sound : played) {
            result.push_back(sound.name);
        }
        return result;
    }
};

}  // namespace dovren::fakes
