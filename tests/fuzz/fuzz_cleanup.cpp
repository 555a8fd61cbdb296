// One dictated line through the application's clean-up path (the speech engine's final pass and
// the final text processor, as the clean-up harness drives them), with the settings, learning
// and speaker profile stored in the run's private folder. The recogniser hands on valid UTF-8
// only (it replaces ill-formed bytes), so the input is made valid the same way; it ends at the
// first line break.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TranscriptReplay.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The clean-up components are process-wide: one replay for the whole run. It is never destroyed:
// its end would log through process-wide objects that are gone by the time globals end.
dovren::TranscriptReplay* replay = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dovren::fuzz::startRun();
    replay = new dovren::TranscriptReplay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bytes = bytes.substr(0, bytes.find('\n'));
    replay->insertedText(dovren::fuzz::recognisedText(bytes));
    return 0;
}
