// Speed and memory of the Whisper recogniser on random weights of the real model shapes
// (speed does not depend on the values): the encoder for one 30 s window (with the
// cross-attention keys and values it prepares), decoding per token, the mel front end, and the
// peak memory of a whole recognition, for tiny, base and small with one thread and with all.
//
// The models are written by tests/whisper/whisper_fixtures.py into a temporary folder that is
// removed at exit. Model files given with --model FILE (repeatable) are measured as well, first,
// under their file names, so that other engines can be compared on the same files.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "whisper/Recognizer.h"
#include "whisper/Transcriber.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace dovren;

struct Shape {
    const char* name;
    int width;
    int heads;
    int layers;
};

const Shape kShapes[] = {{"tiny", 384, 6, 4}, {"base", 512, 8, 6}, {"small", 768, 12, 12}};

class ModelFolder {
  public:
    ModelFolder() {
        dir_ = fs::temp_directory_path() / ("dovren-bench-whisper-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    ~ModelFolder() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A multilingual model of the shape, f16 or quantized, written on first use.
    fs::path model(const Shape& shape, const std::string& type) {
        const fs::path file = dir_ / (std::string(shape.name) + "-" + type + ".bin");
        if (!fs::exists(file)) {
            const fs::path script = fs::path(__FILE__).parent_path().parent_path() /
                                    "tests/whisper/whisper_fixtures.py";
            std::vector<std::string> args = {"/usr/bin/python3",
                                             script.string(),
                                             "model",
                                             file.string(),
                                             "--vocab",
                                             "multi",
                                             "--type",
                                             type,
                                             "--width",
                                             std::to_string(shape.width),
                                             "--heads",
                                             std::to_string(shape.heads),
                                             "--layers",
                                             std::to_string(shape.layers),
                                             "--text-layers",
                                             std::to_string(shape.layers)};
            std::vector<char*> argv;
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            pid_t pid = 0;
            int status = 1;
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
                waitpid(pid, &status, 0);
            }
            if (status != 0) {
                std::fprintf(stderr, "cannot write the benchmark model %s\n", file.c_str());
                std::exit(1);
            }
        }
        return file;
    }

  private:
    fs::path dir_;
};

ModelFolder& folder() {
    static ModelFolder instance;
    return instance;
}

std::vector<float> speechLike(double seconds) {
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 16000;
        samples[i] = float(0.2 * (0.5 + 0.5 * std::sin(2 * M_PI * 4 * t)) *
                           std::sin(2 * M_PI * (140 + 30 * std::sin(2 * M_PI * 0.7 * t)) * t));
    }
    return samples;
}

int allCores() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// A model to measure: its name in the benchmark names, and its file.
struct ModelSource {
    std::string name;
    std::function<fs::path()> file;
};

// A model of the shape written on first use, so that benchmarks left out cost nothing.
ModelSource generated(const Shape& shape, const std::string& type) {
    return {std::string(shape.name) + "/" + type,
            [&shape, type] { return folder().model(shape, type); }};
}

// One loaded model with its own stages.
struct Loaded {
    std::unique_ptr<whisper::ThreadPool> pool;
    std::unique_ptr<whisper::Model> model;
    std::unique_ptr<whisper::Transcriber> transcriber;
};

Loaded load(const ModelSource& source, int threads, platform::ComputeUnits units) {
    Loaded l;
    l.pool = std::make_unique<whisper::ThreadPool>(threads);
    l.model = std::make_unique<whisper::Model>(source.file());
    const auto path = whisper::computePath(units, l.pool.get());
    l.transcriber = std::make_unique<whisper::Transcriber>(
        *l.model, whisper::ComputeStages{path, path, path, path});
    return l;
}

void encoder(benchmark::State& state, const ModelSource& source, int threads,
             platform::ComputeUnits units) {
    Loaded l = load(source, threads, units);
    const auto mel = l.transcriber->melSpectrogram(speechLike(30));
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.transcriber->encodeWindow(mel, 0, mel.contentFrames()));
    }
    state.counters["threads"] = threads;
}

// Greedy decoding of 64 tokens of a window, with the token rules and sampling, as a
// recognition runs it; reported per token (wall-clock time, like every figure here).
void decoderToken(benchmark::State& state, const ModelSource& source, int threads,
                  platform::ComputeUnits units) {
    Loaded l = load(source, threads, units);
    const auto mel = l.transcriber->melSpectrogram(speechLike(30));
    l.transcriber->encodeWindow(mel, 0, mel.contentFrames());
    platform::RecognitionOptions options;
    options.sampleLength = 64;
    const auto initial = l.transcriber->initialTokens("en", options);
    double tokens = 0;
    for (auto _ : state) {
        tokens += double(l.transcriber->decodeWindow(initial, options, 0.0f, false).tokens.size());
    }
    state.counters["per_token"] =
        benchmark::Counter(tokens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["threads"] = threads;
}

void melFrontEnd(benchmark::State& state) {
    Loaded l =
        load(generated(kShapes[0], "f16"), allCores(), platform::ComputeUnits::cpuAndNeuralEngine);
    const auto audio = speechLike(30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.transcriber->melSpectrogram(audio));
    }
}

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return 0;
}

// Peak resident memory of creating the recogniser and recognising 30 s of audio, measured
// in a child process so that each model starts from the same baseline; reported as the growth
// over the baseline, in megabytes and as a multiple of the model file.
void peakMemory(benchmark::State& state, const ModelSource& source, int threads) {
    const fs::path file = source.file();
    double peakMegabytes = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            const long baseline = statusKilobytes("VmRSS:");
            {
                platform::RecognizerConfig config;
                config.model = source.name;
                config.threadCount = threads;
                auto recognizer = whisper::RecognizerFactory().create(config, file);
                platform::RecognitionOptions options;
                options.language = "en";
                options.sampleLength = 64;
                options.temperatureFallbackCount = 0;
                recognizer->transcribe(speechLike(30), options);
            }
            const double grown = double(statusKilobytes("VmHWM:") - baseline) / 1024.0;
            [[maybe_unused]] auto written = ::write(pipeEnds[1], &grown, sizeof grown);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        [[maybe_unused]] auto read = ::read(pipeEnds[0], &peakMegabytes, sizeof peakMegabytes);
        ::close(pipeEnds[0]);
        ::waitpid(child, nullptr, 0);
    }
    const double fileMegabytes = double(fs::file_size(file)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_per_file"] = peakMegabytes / fileMegabytes;
}

constexpr auto kOptimised = platform::ComputeUnits::cpuAndNeuralEngine;

// The encoder, decoding and, on the optimised path, peak memory of a model.
void registerModel(const ModelSource& source, int threads,
                   platform::ComputeUnits units = kOptimised) {
    const std::string suffix = source.name + (units == kOptimised ? "" : "/portable") +
                               "/threads:" + std::to_string(threads);
    benchmark::RegisterBenchmark(("Encoder30s/" + suffix).c_str(), encoder, source, threads, units)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(("DecoderToken/" + suffix).c_str(), decoderToken, source, threads,
                                 units)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (units == kOptimised) {
        benchmark::RegisterBenchmark(("PeakMemory/" + suffix).c_str(), peakMemory, source, threads)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

void registerGenerated() {
    for (const Shape& shape : kShapes) {
        for (const int threads : {1, allCores()}) {
            registerModel(generated(shape, "f16"), threads);
        }
    }
    // Quantized weights, read in place.
    for (const char* type : {"q5_1", "q8_0"}) {
        registerModel(generated(kShapes[1], type), allCores());
    }
    // The plain reference path that the CPU-and-GPU choice maps to.
    registerModel(generated(kShapes[1], "f16"), allCores(), platform::ComputeUnits::cpuAndGPU);
    benchmark::RegisterBenchmark("MelSpectrogram30s", melFrontEnd)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    std::vector<fs::path> files;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--model" && i + 1 < argc) {
            files.emplace_back(argv[++i]);
        } else if (argument.starts_with("--model=")) {
            files.emplace_back(argument.substr(8));
        } else {
            arguments.push_back(argv[i]);
        }
    }
    for (const fs::path& file : files) {
        if (!fs::is_regular_file(file)) {
            std::fprintf(stderr, "no model file %s\n", file.c_str());
            return 1;
        }
        // A file the recogniser refuses is told once, with the loader's reason.
        try {
            const whisper::Model model(file);
        } catch (const platform::SpeechRecognizerError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        for (const int threads : {1, allCores()}) {
            registerModel({file.filename().string(), [file] { return file; }}, threads);
        }
    }
    registerGenerated();
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
