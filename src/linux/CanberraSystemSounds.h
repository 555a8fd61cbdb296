#pragma once

#include <string>

#include "platform/SystemSounds.h"

namespace dovren::desktop {

// System sounds through libcanberra and the freedesktop sound theme. Each of the application's
// sound names is played as one theme event (table in the .cpp). Without a sound server the
// sounds are silent; nothing fails.
class CanberraSystemSounds final : public platform::SystemSounds {
  public:
    CanberraSystemSounds();

    bool hasSound(const std::string& name) const override;
    void play(const std::string& name, float volume = 1.0f) override;

    // Plays like play and tells whether the sound server accepted the sound.
    bool playAccepted(const std::string& name, float volume = 1.0f);
    // The theme event a sound name plays, or empty for an unknown name.
    static std::string themeEventFor(const std::string& name);

  private:
    struct Context;
    Context& context_;
};

}  // namespace dovren::desktop
