// A Whisper model file through the loader the recogniser uses. A file it cannot use must be
// refused with the recogniser's error; any other outcome (another exception, a crash, an
// allocation beyond what the file holds) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/SpeechRecognizer.h"
#include "whisper/Model.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dovren::fuzz::privateFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto file = dovren::fuzz::privateFolder() / "model.bin";
    dovren::fuzz::writeFile(file, {reinterpret_cast<const char*>(data), size});
    try {
        const dovren::whisper::Model model(file);
    } catch (const dovren::platform::SpeechRecognizerError&) {
    }
    return 0;
}
