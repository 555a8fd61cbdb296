#pragma once

#include <portaudio.h>

#include <memory>

#include "linux/PortAudioStreamState.h"

namespace dovren::desktop {

// Watches a running capture for a sound server that has gone without PortAudio noticing (its
// capture thread can then spin on a dead connection for good, reporting nothing): while no block
// has come for a moment, it opens the input again, and when that fails for another reason than
// a busy device, the capture fails. A quiet input whose server is alive (a silent pipe) is left
// alone. Runs on a thread of its own until the state is stopped or failed.
void watchForLostServer(std::shared_ptr<PortAudioStreamState> state, PaStreamParameters input);

}  // namespace dovren::desktop
