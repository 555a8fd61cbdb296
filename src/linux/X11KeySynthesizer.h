#pragma once

#include <memory>
#include <optional>

#include "core/Scheduler.h"
#include "linux/DesktopChords.h"
#include "platform/KeySynthesizer.h"
#include "platform/Workspace.h"

namespace dovren::desktop {

// Synthetic keys through XTest on a connection of its own (main thread). A chord presses its
// modifiers as keys of their own; modifiers the user holds are let go for the chord and pressed
// again afterwards while still held. Text goes out on the keyboard's own keys where one types
// the character with no modifier, else through spare keycodes that are mapped to the text's
// characters a batch at a time; before a keycode is mapped again the target gets time to read
// the events sent with the old mapping. Caps Lock is let go while typing.
class X11KeySynthesizer final : public platform::KeySynthesizer {
  public:
    // The workspace tells whether the application in front is a terminal.
    X11KeySynthesizer(core::Scheduler& scheduler, platform::Workspace& workspace);
    ~X11KeySynthesizer() override;

    // Whether an X server with XTest is there.
    bool isAvailable() const;

    bool canPostKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) override;
    bool postKeyPress(platform::KeyCode key, platform::ModifierFlags modifiers) override;
    bool postKeyPresses(platform::KeyCode key, platform::ModifierFlags modifiers,
                        int count) override;
    core::Task<bool> typeText(std::string text) override;

  private:
    struct Impl;

    // The desktop's chord for the application in front; absent when it refuses this one.
    std::optional<Chord> chordForFront(platform::KeyCode key,
                                       platform::ModifierFlags modifiers) const;

    std::shared_ptr<Impl> impl_;
    platform::Workspace& workspace_;
};

}  // namespace dovren::desktop
