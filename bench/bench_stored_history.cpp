// Starting on a settings file that holds a very long history (160,000 entries, about 50 MB, as
// years of dictation without the cut to the newest entries would leave): opening the store and
// reading the settings and the history, as the application state does at start; and the same
// file damaged, which is read on the salvaging path.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/AtomicFile.h"
#include "core/DefaultsStoreOnDisk.h"
#include "core/JsonDate.h"
#include "core/Uuid.h"
#include "linux/HardwareInfoLinux.h"
#include "records/DictationEntry.h"
#include "records/DovrenaSettings.h"

namespace {

using namespace dovren;

constexpr std::size_t kStoredEntries = 160'000;

std::string dictatedText(std::size_t index) {
    std::string text = "Entry " + std::to_string(index) + ": ";
    while (text.size() < 260) {
        text += "please send the quarterly figures to the whole team before the meeting ";
    }
    return text;
}

// The file's content: default settings and the long history, newest first.
const std::string& storedFile() {
    static const std::string contents = [] {
        nlohmann::json history = nlohmann::json::array();
        for (std::size_t i = 0; i < kStoredEntries; ++i) {
            const auto text = dictatedText(i);
            history.push_back({{"id", core::Uuid::random()},
                               {"text", text},
                               {"timestamp", 7.9e8 - double(i) * 60.5},
                               {"cancelled", i % 17 == 0},
                               {"wordCount", DictationEntry::countWords(text)}});
        }
        return nlohmann::json{{DovrenaSettings::kStorageKey, DovrenaSettings{}.toJson()},
                              {DictationEntry::kStorageKey, std::move(history)}}
            .dump();
    }();
    return contents;
}

// Opens the store on the file's contents and reads the settings and the history, as the
// application state does at start; reports what it loaded and what it wrote back.
void startFrom(benchmark::State& state, const std::string& contents) {
    const auto folder = std::filesystem::temp_directory_path() / "dovren_bench_stored_history";
    std::filesystem::create_directories(folder);
    const auto file = folder / "defaults.json";
    desktop::HardwareInfoLinux hardware;
    std::size_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        core::AtomicFile::write(file, contents);
        state.ResumeTiming();
        core::DefaultsStoreOnDisk defaults(file, core::DefaultsStore::standardListLimits());
        const auto settings = DovrenaSettings::load(defaults, hardware);
        const auto history = DictationEntry::loadHistory(defaults);
        benchmark::DoNotOptimize(settings);
        loaded = history.size();
    }
    state.counters["file_MB"] = double(contents.size()) / 1e6;
    state.counters["entries_loaded"] = double(loaded);
    state.counters["rewritten_MB"] = contents == core::AtomicFile::read(file).contents
                                         ? 0.0
                                         : double(std::filesystem::file_size(file)) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MB"] = double(usage.ru_maxrss) / 1e3;
    std::filesystem::remove_all(folder);
}

void StartWithLongHistory(benchmark::State& state) {
    startFrom(state, storedFile());
}
BENCHMARK(StartWithLongHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file damaged: cut short at nine tenths (what comes before the damage is read), or a
// raw NUL in the newest entry's text (read whole, the text mended).
void StartWithDamagedLongHistory(benchmark::State& state) {
    auto contents = storedFile();
    if (state.range(0) == 0) {
        state.SetLabel("cut short");
        contents.resize(contents.size() * 9 / 10);
    } else {
        state.SetLabel("raw NUL in a text");
        contents.insert(contents.find("Entry 0:"), 1, '\0');
    }
    startFrom(state, contents);
}
BENCHMARK(StartWithDamagedLongHistory)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
