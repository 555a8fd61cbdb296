// Starting on a settings file that holds a very long history (160,000 entries, about 50 MB, as
// years of dictation without the cut to the newest entries would leave): opening the store and
// reading the settings and the history, as the application state does at start.

#include <benchmark/benchmark.h>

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

void StartWithLongHistory(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "dovren_bench_stored_history";
    std::filesystem::create_directories(folder);
    const auto file = folder / "defaults.json";
    desktop::HardwareInfoLinux hardware;
    std::size_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core::AtomicFile::write(file, storedFile());
        state.ResumeTiming();
        core::DefaultsStoreOnDisk defaults(file, core::DefaultsStore::standardListLimits());
        const auto settings = DovrenaSettings::load(defaults, hardware);
        const auto history = DictationEntry::loadHistory(defaults);
        benchmark::DoNotOptimize(settings);
        loaded = history.size();
    }
    state.counters["file_MB"] = double(storedFile().size()) / 1e6;
    state.counters["entries_loaded"] = double(loaded);
    std::filesystem::remove_all(folder);
}
BENCHMARK(StartWithLongHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
