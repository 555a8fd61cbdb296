#pragma once

#include <optional>
#include <string>

namespace dovren::desktop {

// Why the ALSA configuration cannot be used, or nullopt when every file it is read from (those
// named by $ALSA_CONFIG_PATH, else ALSA's default) loads. PortAudio must not start without one:
// it then aborts the process while it lists the ALSA devices.
std::optional<std::string> alsaConfigurationProblem();

// Starts PortAudio (Pa_Initialize, or Pa_Terminate and Pa_Initialize again when `restart`)
// without the lines ALSA and JACK print while PortAudio probes them: a JACK server that does not
// run, ALSA devices that do not exist. Those lines reach standard error only when the start
// fails. True when PortAudio started.
bool startPortAudioQuietly(bool restart);

}  // namespace dovren::desktop
