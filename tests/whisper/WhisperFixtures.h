/*
 * Supplies the whisper tests with model files, reference results and synthetic audio. A request is
 * turned into a file name built from its parameters, cached() returns the file of that name or has
 * it made, and the arrays are read back as raw bytes without a header. The script runs only for
 * what the cache lacks. Nothing compares a cached file with the request behind it, so whatever
 * changes a result has to show in its name.
 */
#pragma once

// Model files and reference results made by whisper_fixtures.py, cached in the build tree
// under a folder named after the script's content, so that a changed script makes new ones.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace dovren::whisper::testing {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged, which readArray relies on for its numeric files. A path
// that cannot be opened gives an empty string, not an exception.
inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline fs::path fixtureDir() {
    // Initialised on the first call only, so the script is read and hashed once per process. An
    // existing folder is accepted, so several test processes may do this at the same time.
    static const fs::path dir = [] {
        const std::size_t hash = std::hash<std::string>{}(readText(DOVREN_WHISPER_FIXTURE_SCRIPT));
        fs::path path = fs::path(DOVREN_WHISPER_FIXTURE_CACHE) / std::to_string(hash);
        fs::create_directories(path);
        return path;
    }();
    return dir;
}

// Runs the fixture script with these arguments; throws when it fails.
inline void runScript(const std::vector<std::string>& arguments) {
    // Element 2 becomes the caller's first argument, the script's subcommand, which the failure
    // message below quotes; arguments must therefore not be empty.
    std::vector<std::string> all = {"/usr/bin/python3", DOVREN_WHISPER_FIXTURE_SCRIPT};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers refer to the strings in all, so all must not grow or change from here until
    // the spawn.
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    // The argument array has to end with a null pointer; posix_spawn gets no count.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, hence the full interpreter path above. It returns an error
    // number, with 0 for success.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start the fixture script");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so WIFEXITED is tested before WEXITSTATUS is
    // read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the fixture script failed: " + all[2]);
    }
}

// Makes target with make(temporary path) unless it exists; the rename keeps parallel test
// processes from seeing half-written files.
template <class Make>
fs::path cached(const fs::path& target, Make&& make) {
    // If make throws, target does not come into being and the next call tries again.
    if (!fs::exists(target)) {
        // The temporary path lies beside the target so that the rename stays within one file
        // system; the process id keeps parallel processes from writing to the same path.
        const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
        make(temporary);
        fs::rename(temporary, target);
    }
    return target;
}

// The tests fill this by position, so the order of the fields matters: {"en", 80, "f32", 64, 2, 1,
// 1, 2} means width 64, 2 heads, 1 layer, 1 text layer and seed 2.
struct ModelSpec {
    std::string vocab = "en";  // en, multi, v3
    int mels = 80;
    std::string type = "f16";
    int width = 64;
    int heads = 2;
    int layers = 2;
    int textLayers = 2;
    int seed = 1;
    // The hidden width of the feed-forward layers; 0: four times the width, as in every real
    // model.
    int hidden = 0;
    // The same logits at every decoding step: FIRST[-LAST]:VALUE,... (others 0).
    std::string logits = "";

    // The cache key of a model, so every field takes part. The defaults give
    // en-80-f16-w64h2l2t2s1; hidden and logits add a suffix only when set.
    std::string name() const {
        return vocab + "-" + std::to_string(mels) + "-" + type + "-w" + std::to_string(width) +
               "h" + std::to_string(heads) + "l" + std::to_string(layers) + "t" +
               std::to_string(textLayers) + "s" + std::to_string(seed) +
               (hidden ? "-ff" + std::to_string(hidden) : "") +
               (logits.empty() ? "" : "-logits" + logits);
    }
};

inline fs::path model(const ModelSpec& spec) {
    // A new field of ModelSpec belongs both in name() and in this argument list; otherwise two
    // different models would share a file.
    return cached(fixtureDir() / (spec.name() + ".bin"), [&](const fs::path& out) {
        runScript({"model",         out.string(),
                   "--vocab",       spec.vocab,
                   "--mels",        std::to_string(spec.mels),
                   "--type",        spec.type,
                   "--width",       std::to_string(spec.width),
                   "--heads",       std::to_string(spec.heads),
                   "--layers",      std::to_string(spec.layers),
                   "--text-layers", std::to_string(spec.textLayers),
                   "--seed",        std::to_string(spec.seed),
                   "--hidden",      std::to_string(spec.hidden),
                   "--logits",      spec.logits});
    });
}

// T must be trivially copyable and laid out as in the file. Bytes that do not fill a whole T are
// dropped: 10 bytes read as float give 2 values.
template <class T>
std::vector<T> readArray(const fs::path& path) {
    const std::string bytes = readText(path);
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

inline void writeFloats(const fs::path& path, const std::vector<float>& values) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              std::streamsize(values.size() * sizeof(float)));
}

// A tensor of a model file, expanded to floats by the script.
inline std::vector<float> referenceTensor(const fs::path& modelFile, const std::string& name) {
    const fs::path file = cached(fixtureDir() / (modelFile.stem().string() + "." + name + ".f32"),
                                 [&](const fs::path& out) {
                                     runScript({"tensor", modelFile, name, out});
                                 });
    return readArray<float>(file);
}

struct ReferenceOptions {
    int steps = 8;
    int languageIndex = 0;
    bool translate = false;
    bool timestamps = false;

    // Part of the cache key: {8, 17, true, false} gives s8l17xnt.
    std::string name() const {
        return "s" + std::to_string(steps) + "l" + std::to_string(languageIndex) +
               (translate ? "x" : "t") + (timestamps ? "ts" : "nt");
    }
};

// Flat arrays without their dimensions; a reader divides by the known row length, as with
// logits.size() / vocabulary.
struct Reference {
    std::vector<float> mel;      // bins x 3000
    std::vector<float> encoder;  // 1500 x width
    std::vector<float> logits;   // steps x vocabulary
    std::vector<int> tokens;
};

// The reference computation for a model and an audio clip named audioName.
inline Reference reference(const fs::path& modelFile, const std::string& audioName,
                           const std::vector<float>& audio, const ReferenceOptions& options) {
    // The clip is cached by name alone, so audioName has to stand for exactly these samples.
    const fs::path audioFile = cached(fixtureDir() / (audioName + ".f32"),
                                      [&](const fs::path& out) { writeFloats(out, audio); });
    // The cached item is a whole folder, renamed into place after the script has succeeded, so its
    // four files appear together.
    const fs::path dir =
        cached(fixtureDir() / (modelFile.stem().string() + "." + audioName + "." + options.name()),
               [&](const fs::path& out) {
                   fs::create_directories(out);
                   std::vector<std::string> args = {
                       "reference",        modelFile,
                       audioFile,          out,
                       "--steps",          std::to_string(options.steps),
                       "--language-index", std::to_string(options.languageIndex)};
                   if (options.translate) {
                       args.push_back("--translate");
                   }
                   if (options.timestamps) {
                       args.push_back("--timestamps");
                   }
                   runScript(args);
               });
    return {readArray<float>(dir / "mel.f32"), readArray<float>(dir / "encoder.f32"),
            readArray<float>(dir / "logits.f32"), readArray<int>(dir / "tokens.i32")};
}

// Something like voiced speech: a few drifting harmonics under a syllable-rate envelope,
// with a little noise.
inline std::vector<float> speechLike(double seconds, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    const std::size_t n = std::size_t(seconds * 16000);
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / 16000;
        // Moves between 110 and 170 Hz, 0.7 times a second.
        const double pitch = 140 + 30 * std::sin(2 * M_PI * 0.7 * t);
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 4 * t);
        double value = 0;
        // The harmonics fall off as 1/h, so their sum stays below 2.29 and the scaled signal below
        // 0.46 before the noise.
        for (int h = 1; h <= 5; ++h) {
            value += std::sin(2 * M_PI * pitch * h * t) / h;
        }
        samples[i] = float(0.2 * envelope * value) + noise(random);
    }
    return samples;
}

inline std::vector<float> tone(double seconds, double frequency, float amplitude) {
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = amplitude * float(std::sin(2 * M_PI * frequency * double(i) / 16000));
    }
    return samples;
}

}  // namespace dovren::whisper::testing
