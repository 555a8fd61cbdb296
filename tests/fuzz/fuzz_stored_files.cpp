// Stored and outside JSON through the readers the application uses. The first byte chooses the
// reader, the rest is the file's content:
//   0      the JSON parse every reader goes through; what it writes back must read back the same,
//          and the reading of a damaged document's prefix
//   1      the defaults store file, then every record read from that store
//   2-5    one value of the defaults store: settings, dictation history, hotkeys, learned
//          corrections
//   6-9    the learning files and the learning export document
//   10     the speaker profile file
//   11     a language pack's manifest
//   12-18  one file of a language pack folder, then the pack applied to a sentence
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/DefaultsStoreInMemory.h"
#include "core/DefaultsStoreOnDisk.h"
#include "core/JsonText.h"
#include "fakes/FakeHardwareInfo.h"
#include "fuzz/FuzzSupport.h"
#include "language/AutoLearningDictionary.h"
#include "language/JSONLanguagePack.h"
#include "language/LearningSystem.h"
#include "language/SpeakerProfile.h"
#include "records/DictationEntry.h"
#include "records/DovrenaSettings.h"
#include "records/HotkeyConfig.h"

namespace {

using namespace dovren;
namespace fuzz = dovren::fuzz;

const fakes::FakeHardwareInfo hardware;

void discard(std::string_view) {}

core::WallTime fixedNow() {
    return core::WallTime(std::chrono::seconds(1'800'000'000));
}

void parseAndWriteBack(std::string_view text) {
    const auto parsed = core::parseJson(text);
    const auto prefix = core::parseJsonPrefix(text);
    if (parsed && prefix != parsed) {
        std::abort();  // a whole document must read whole
    }
    if (!parsed) {
        if (prefix) {
            core::encodeJsonCompact(*prefix);
        }
        return;
    }
    const auto written = core::encodeJsonCompact(*parsed);
    if (!written) {
        return;
    }
    const auto reread = core::parseJson(*written);
    if (!reread || core::encodeJsonCompact(*reread) != written) {
        std::abort();  // the store would write what it cannot read back
    }
}

// Every record the application reads from the user defaults.
void readRecords(core::DefaultsStore& defaults) {
    DovrenaSettings::load(defaults, hardware);
    DictationEntry::loadHistory(defaults);
    if (const auto hotkeys = defaults.get(HotkeyConfig::kStorageKey)) {
        HotkeyConfig::listFromJson(*hotkeys);
    }
    AutoLearningDictionary dictionary(defaults, fixedNow, discard);
    fuzz::finished(dictionary.getLearnedCorrections());
}

void readDefaultsFile(std::string_view bytes) {
    const auto file = fuzz::emptyFolder("defaults") / "defaults.json";
    fuzz::writeFile(file, bytes);
    core::DefaultsStoreOnDisk defaults(file);
    readRecords(defaults);
}

void readDefaultsValue(const char* key, std::string_view text) {
    auto value = core::parseJson(text);
    if (!value) {
        return;
    }
    core::DefaultsStoreInMemory defaults({{key, std::move(*value)}});
    readRecords(defaults);
}

void readLearningFile(const char* name, std::string_view bytes) {
    const auto folder = fuzz::emptyFolder("learning");
    fuzz::writeFile(folder / name, bytes);
    LearningSystem learning(folder, fixedNow);
    fuzz::finished(learning.exportData());
}

void importLearning(std::string_view bytes) {
    LearningSystem learning(fuzz::emptyFolder("learning"), fixedNow);
    if (fuzz::finished(learning.importData(std::string(bytes)))) {
        fuzz::finished(learning.exportData());
    }
}

void readSpeakerProfile(std::string_view bytes) {
    const auto file = fuzz::emptyFolder("profile") / "speaker_profile.json";
    fuzz::writeFile(file, bytes);
    SpeakerProfile profile(file, fixedNow, discard);
    fuzz::finished(profile.getProfile());
    fuzz::finished(profile.getVocabularyBoost());
}

void readManifest(std::string_view text) {
    if (const auto json = core::parseJson(text)) {
        if (const auto manifest = decodeManifest(*json)) {
            encodeManifest(*manifest);
        }
    }
}

constexpr std::array<const char*, 7> kPackFiles{
    "corrections/phonetic.json",        "corrections/spelling.json",
    "corrections/homophones.json",      "normalization/itn_rules.json",
    "normalization/abbreviations.json", "vocabulary/common_words.txt",
    "vocabulary/domain_keywords.json"};

void readPackFile(const char* name, std::string_view bytes) {
    const auto folder = fuzz::emptyFolder("pack");
    fuzz::writeFile(folder / name, bytes);
    const LanguagePackManifest manifest{"en-US", "English", "1.0", 1, std::nullopt, "", false};
    JSONLanguagePack pack(folder, manifest, discard);
    pack.load();
    const std::string sentence =
        "teh doctor said twenty five dollars on the 3rd of march, asap, for the ECG and BP";
    fuzz::finished(pack.applyCorrections(sentence));
    fuzz::finished(pack.applyITN(sentence));
    for (const char* domain : {"general", "medical", "technical", "legal", "business"}) {
        pack.expandAbbreviations(sentence, domain);
        pack.domainKeywords(domain);
    }
    pack.isKnownWord("Doctor");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 19) {
        case 0:
            parseAndWriteBack(bytes);
            break;
        case 1:
            readDefaultsFile(bytes);
            break;
        case 2:
            readDefaultsValue(DovrenaSettings::kStorageKey, bytes);
            break;
        case 3:
            readDefaultsValue(DictationEntry::kStorageKey, bytes);
            break;
        case 4:
            readDefaultsValue(HotkeyConfig::kStorageKey, bytes);
            break;
        case 5:
            readDefaultsValue(AutoLearningDictionary::storageKey, bytes);
            break;
        case 6:
            readLearningFile(LearningSystem::correctionsFile, bytes);
            break;
        case 7:
            readLearningFile(LearningSystem::phrasesFile, bytes);
            break;
        case 8:
            readLearningFile(LearningSystem::ngramFile, bytes);
            break;
        case 9:
            importLearning(bytes);
            break;
        case 10:
            readSpeakerProfile(bytes);
            break;
        case 11:
            readManifest(bytes);
            break;
        default:
            readPackFile(kPackFiles[std::size_t(data[0] % 19 - 12)], bytes);
            break;
    }
    return 0;
}
