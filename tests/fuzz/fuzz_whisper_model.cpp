// A Whisper model file through the loader the recogniser uses, and a model it accepts through
// the encoder and a few decoder steps when its shape is small enough to run quickly. A file it
// cannot use must be refused with the recogniser's error; any other outcome (another
// exception, a crash, a write past a buffer, an allocation beyond what the file holds) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/SpeechRecognizer.h"
#include "whisper/Compute.h"
#include "whisper/Decoder.h"
#include "whisper/Encoder.h"
#include "whisper/Model.h"

namespace {

// Widths and depths that run a whole window in a few milliseconds.
bool smallEnoughToRun(const dovren::whisper::Model& model) {
    return model.audioWidth() <= 16 && model.encoderBlocks.size() <= 2 &&
           model.decoderBlocks.size() <= 2;
}

void run(const dovren::whisper::Model& model) {
    using dovren::whisper::Model;
    const dovren::whisper::ComputePath path;
    std::vector<float> mel(std::size_t(model.melBins()) * Model::kWindowFrames, -0.5f);
    dovren::whisper::Encoder encoder(model);
    const float* encoded = encoder.encode(path, mel.data());
    dovren::whisper::Decoder decoder(model);
    decoder.setAudio(path, encoded);
    const std::vector<int> tokens = {model.vocabulary().startOfTranscript(), 0};
    const std::vector<std::size_t> rows = {0, 1};
    std::vector<float> logits(rows.size() * std::size_t(model.vocabulary().size()));
    decoder.forward(path, tokens, rows, logits.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dovren::fuzz::privateFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto file = dovren::fuzz::privateFolder() / "model.bin";
    dovren::fuzz::writeFile(file, {reinterpret_cast<const char*>(data), size});
    try {
        const dovren::whisper::Model model(file);
        if (smallEnoughToRun(model)) {
            run(model);
        }
    } catch (const dovren::platform::SpeechRecognizerError&) {
    }
    return 0;
}
