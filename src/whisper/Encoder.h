#pragma once

#include "whisper/Compute.h"
#include "whisper/Model.h"
#include "whisper/PageBuffer.h"

namespace dovren::whisper {

// The audio encoder: two convolutions with GELU (the second halves the frame rate), the
// positional embedding, the pre-norm transformer blocks and a final norm.
class Encoder {
  public:
    explicit Encoder(const Model& model);

    // mel: melBins rows of Model::kWindowFrames frames. Returns Model::kAudioContext rows of
    // the model width, valid until the next call. All other activations are released when it
    // returns.
    const float* encode(const ComputePath& path, const float* mel);

  private:
    const Model& model_;
    // All activations of one window share this arena; the stages reuse each other's regions.
    PageBuffer<float> arena_;
};

}  // namespace dovren::whisper
