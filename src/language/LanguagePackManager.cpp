/*
 * Keeps the set of installed language packs, chooses the active one, and copies, loads and deletes
 * pack folders on disk. The constructor registers the two built-in packs; loadInstalledPacks() has
 * to be called to add those already on disk. Installation checks the manifest, copies the folder
 * under a temporary name, swaps it into place and only then loads and registers it. The
 * asynchronous operations hold mutex_ from start to end and contain no co_await, so the lock is
 * not held across a suspension inside them. Packs are handed out as shared pointers, so one in use
 * survives being replaced or uninstalled.
 */
#include "language/LanguagePackManager.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/JsonText.h"
#include "core/Paths.h"
#include "language/BuiltinEnUSPack.h"
#include "language/BuiltinHiINPack.h"
#include "language/JSONLanguagePack.h"

namespace dovren {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPackExtension = ".dvlang";

// The catalogue describes packs that can be listed, whether or not they are installed. Entries are
// filled by position, so they depend on the field order of LanguagePackManifest.
std::map<std::string, LanguagePackManifest> buildAvailableManifests() {
    const std::vector<LanguagePackManifest> catalogue{
        {"en-US", "English (US)", "1.0.0", 0, std::nullopt,
         "American English with comprehensive phonetic corrections and ITN", true},
        {"en-GB", "English (UK)", "1.0.0", 3000000, std::nullopt,
         "British English spelling and accent corrections", false},
        {"en-IN", "English (India)", "1.0.0", 4000000, std::nullopt,
         "Indian English with Hinglish support and accent adaptations", false},
        {"hi-IN", "Hindi", "1.0.0", 6000000, std::nullopt,
         "Hindi with Devanagari romanization support", false},
        {"es-ES", "Spanish (Spain)", "1.0.0", 5000000, std::nullopt,
         "Castilian Spanish corrections and normalization", false},
        {"fr-FR", "French", "1.0.0", 5000000, std::nullopt,
         "French corrections with accent handling", false},
        {"de-DE", "German", "1.0.0", 6000000, std::nullopt, "German with compound word handling",
         false},
        {"ja-JP", "Japanese", "1.0.0", 8000000, std::nullopt,
         "Japanese with script handling and romanization", false},
    };
    std::map<std::string, LanguagePackManifest> manifests;
    for (const auto& manifest : catalogue) {
        manifests.emplace(manifest.languageCode, manifest);
    }
    return manifests;
}

// Gives a bare language its default locale, "pt" to "pt-BR" for instance. Any other code, such as
// "en-GB" or "EN", comes back unchanged, so the caller can look up the result without a check.
std::string mapToLocaleCode(const std::string& code) {
    static const std::map<std::string, std::string, std::less<>> locales{
        {"en", "en-US"}, {"hi", "hi-IN"}, {"es", "es-ES"}, {"fr", "fr-FR"},
        {"de", "de-DE"}, {"it", "it-IT"}, {"pt", "pt-BR"}, {"nl", "nl-NL"},
        {"ja", "ja-JP"}, {"ko", "ko-KR"}, {"zh", "zh-CN"},
    };
    const auto locale = locales.find(code);
    return locale == locales.end() ? code : locale->second;
}

bool isBuiltinCode(std::string_view code) {
    return code == "en-US" || code == "hi-IN";
}

// The manifest of a pack folder: nullopt when "manifest.json" cannot be read or decoded.
std::optional<LanguagePackManifest> readManifest(const fs::path& folder) {
    // The reason for a failure is dropped here because loadInstalledPacks() just skips such a
    // folder. installPack() reads the manifest itself, since it reports a missing, an unreadable
    // and an invalid one differently.
    const auto file = core::AtomicFile::read(folder / "manifest.json");
    if (file.status != core::AtomicFile::ReadStatus::ok) {
        return std::nullopt;
    }
    const auto json = core::parseJson(file.contents);
    return json ? decodeManifest(*json) : std::nullopt;
}

void throwSystemError(int error, const std::string& what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Puts `staged` in the place of `destination` in one step, so that readers find either the old
// folder or the new one, never a mix. The old folder ends up at `staged` when there was one.
void swapIntoPlace(const fs::path& staged, const fs::path& destination) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link at the destination also counts as
    // something to be replaced.
    if (!fs::exists(fs::symlink_status(destination, error))) {
        fs::rename(staged, destination);
        return;
    }
    // The exchange needs both names to exist, which is why the first installation took the plain
    // rename above. On success the old folder is at `staged`, where installPack() deletes it.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) ==
        0) {
        return;
    }
    // EINVAL and ENOSYS mean that the exchange is not supported here, and the slower way below is
    // tried. Other errors are real failures, and nothing has been moved yet.
    if (errno != EINVAL && errno != ENOSYS) {
        throwSystemError(errno, "cannot replace the installed pack", destination);
    }
    // A file system without atomic exchange: move the old folder aside first and put it back if
    // the new one cannot take its place.
    const fs::path previous = staged.string() + ".previous";
    // A leftover from an interrupted run would make the next rename fail, because a folder cannot
    // be renamed onto one that is not empty.
    fs::remove_all(previous, error);
    fs::rename(destination, previous);
    try {
        fs::rename(staged, destination);
    } catch (...) {
        // The overload with an error code does not throw, so the caller gets the exception of the
        // failed rename and not one from the attempt to restore.
        fs::rename(previous, destination, error);
        throw;
    }
    // Leaves the old folder where the exchange would have left it, so the caller cleans up the
    // same way in both cases.
    fs::rename(previous, staged, error);
}

}  // namespace

// The payload carries the variable part of the message on its own, the language code or the
// reason, so that callers need not parse the text. It is empty for cannotRemoveBuiltin.
LanguagePackManager::PackError::PackError(Kind kind, std::string payload,
                                          const std::string& message)
    : std::runtime_error(message), kind_(kind), payload_(std::move(payload)) {}

LanguagePackManager::PackError LanguagePackManager::PackError::notInstalled(
    const std::string& languageCode) {
    return {Kind::notInstalled, languageCode,
            "Language pack '" + languageCode + "' is not installed"};
}

LanguagePackManager::PackError LanguagePackManager::PackError::invalidPack(
    const std::string& reason) {
    return {Kind::invalidPack, reason, "Invalid language pack: " + reason};
}

LanguagePackManager::PackError LanguagePackManager::PackError::downloadFailed(
    const std::string& reason) {
    return {Kind::downloadFailed, reason, "Download failed: " + reason};
}

LanguagePackManager::PackError LanguagePackManager::PackError::cannotRemoveBuiltin() {
    return {Kind::cannotRemoveBuiltin, "", "Cannot remove built-in language pack"};
}

// Accepts hyphen-separated parts of 1 to 8 ASCII letters or digits, 64 characters at most in all;
// the first part needs at least two characters, all letters. "en-US" and "es-419" pass, "e", "4n"
// and "en_US" do not. Since "/" and "." cannot pass, an accepted code is always a single path
// component, which the folder names built from it rely on. Letter case is not normalised.
bool isPlainLanguageTag(std::string_view code) {
    if (code.empty() || code.size() > 64) {
        return false;
    }
    std::size_t partBegin = 0;
    bool first = true;
    // The test is <= so that a trailing hyphen is seen: for "en-" the second round starts at 3,
    // equal to the size, finds an empty part and fails. For "en-US" the next start is 6, past the
    // size of 5, and the loop ends.
    while (partBegin <= code.size()) {
        const auto partEnd = std::min(code.find('-', partBegin), code.size());
        const auto part = code.substr(partBegin, partEnd - partBegin);
        if (part.empty() || part.size() > 8) {
            return false;
        }
        for (const char c : part) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            if (!(letter || (digit && !first))) {
                return false;
            }
        }
        if (first && part.size() < 2) {
            return false;
        }
        first = false;
        partBegin = partEnd + 1;
    }
    return true;
}

// The active pack and the en-US entry share one object, so there is an active pack from the start.
// Without a packs directory the manager works with the built-in packs alone, and installPack()
// throws.
LanguagePackManager::LanguagePackManager(std::optional<fs::path> packsDirectory, LogSink log)
    : log_(std::move(log)), packsDirectory_(std::move(packsDirectory)) {
    auto english = std::make_shared<BuiltinEnUSPack>();
    installedPacks_["en-US"] = english;
    activePack_ = english;
    installedPacks_["hi-IN"] = std::make_shared<BuiltinHiINPack>();
    availableManifests_ = buildAvailableManifests();
    if (packsDirectory_) {
        core::Paths::ensureDirectory(*packsDirectory_);
    }
    log_("LanguagePackManager: Initialized with built-in en-US + hi-IN packs");
}

// The static is constructed on the first call, and the language makes that construction
// thread-safe. Packs on disk are not loaded by it.
LanguagePackManager& LanguagePackManager::shared() {
    static LanguagePackManager manager(core::Paths::applicationSupportSubfolder("language_packs"));
    return manager;
}

core::Task<LanguagePackManager::PackPointer> LanguagePackManager::activePack() {
    std::lock_guard lock(mutex_);
    co_return activePack_;
}

core::Task<std::vector<LanguagePackManager::PackInfo>> LanguagePackManager::listAvailablePacks() {
    std::lock_guard lock(mutex_);
    std::vector<PackInfo> packs;
    // The catalogue map is ordered by code, which is the listing's order.
    for (const auto& [code, manifest] : availableManifests_) {
        // The active pack is recognised by its own language code, not by the code it was requested
        // with. Only catalogue codes are visited, so a pack installed under another code, such as
        // "it-IT", is usable but not listed here.
        PackInfo info{manifest, installedPacks_.contains(code),
                      activePack_ && activePack_->languageCode() == code, std::nullopt};
        if (const auto progress = downloadProgress_.find(code);
            progress != downloadProgress_.end()) {
            info.downloadProgress = progress->second;
        }
        packs.push_back(std::move(info));
    }
    co_return packs;
}

// Needs the exact installed code: "en" throws notInstalled here, while setActivePackForLanguage()
// resolves it to "en-US". On a throw the active pack stays as it was.
core::Task<void> LanguagePackManager::setActivePack(std::string languageCode) {
    std::lock_guard lock(mutex_);
    const auto pack = installedPacks_.find(languageCode);
    if (pack == installedPacks_.end()) {
        throw PackError::notInstalled(languageCode);
    }
    activePack_ = pack->second;
    log_("LanguagePackManager: Switched to " + languageCode);
    co_return;
}

// All checks on the manifest, the code and the packs directory come before the first change on
// disk, so a rejected pack leaves the installed ones untouched. Installing registers the pack but
// does not make it active.
core::Task<void> LanguagePackManager::installPack(fs::path folder) {
    std::lock_guard lock(mutex_);
    std::error_code error;
    if (!fs::exists(folder / "manifest.json", error)) {
        throw PackError::invalidPack("No manifest.json found");
    }
    const auto file = core::AtomicFile::read(folder / "manifest.json");
    if (file.status != core::AtomicFile::ReadStatus::ok) {
        throwSystemError(EIO, "cannot read the pack's manifest", folder / "manifest.json");
    }
    const auto json = core::parseJson(file.contents);
    const auto manifest = json ? decodeManifest(*json) : std::nullopt;
    if (!manifest) {
        throw PackError::invalidPack("manifest.json is not a valid manifest");
    }
    const std::string& code = manifest->languageCode;
    // The code comes from the pack's own manifest and becomes a folder name below, so it has to be
    // a plain tag before any path is built from it.
    if (!isPlainLanguageTag(code)) {
        throw PackError::invalidPack("Invalid language code");
    }
    if (!packsDirectory_) {
        throwSystemError(ENOENT, "no folder for language packs", folder);
    }

    const fs::path destination = installedFolder(code);
    // A folder that is already the installed one is only loaded again, without copying it over
    // itself. When the destination does not exist yet, the call reports an error and returns
    // false, which leads to the copy as wanted.
    if (!fs::equivalent(folder, destination, error)) {
        // Staging inside the packs directory lets the final step be a rename and not a second
        // copy. The name, such as ".de-DE.dvlang.installing", has the extension ".installing", so
        // loadInstalledPacks() passes over a half-copied folder.
        const fs::path staged =
            *packsDirectory_ / ("." + code + std::string(kPackExtension) + ".installing");
        // Files left by an interrupted installation would otherwise be mixed into the new copy.
        fs::remove_all(staged, error);
        try {
            // Links inside the pack are not followed; the folder itself may be given as a link.
            fs::copy(fs::canonical(folder), staged,
                     fs::copy_options::recursive | fs::copy_options::skip_symlinks);
            swapIntoPlace(staged, destination);
        } catch (...) {
            fs::remove_all(staged, error);
            throw;
        }
        // After a replacement this deletes the old pack; after a first installation there is
        // nothing left at this name.
        fs::remove_all(staged, error);
    }
    // Loads from the installed copy, not from the folder given, so the caller may delete its
    // source afterwards.
    installedPacks_[code] = makeLoadedPack(destination, *manifest);
    log_("LanguagePackManager: Installed " + code + " v" + manifest->version);
    co_return;
}

core::Task<void> LanguagePackManager::uninstallPack(std::string languageCode) {
    std::lock_guard lock(mutex_);
    if (isBuiltinCode(languageCode)) {
        throw PackError::cannotRemoveBuiltin();
    }
    // The code names a folder that is deleted recursively below, so a value such as "../x" must be
    // refused first.
    if (!isPlainLanguageTag(languageCode)) {
        throw PackError::invalidPack("Invalid language code");
    }
    installedPacks_.erase(languageCode);
    // The entry is erased first, but activePack_ still holds the pack, so its code can be read
    // here. English takes over, so that the active pack is not one that has been removed.
    if (activePack_ && activePack_->languageCode() == languageCode) {
        activePack_ = findPackLocked("en-US");
    }
    if (packsDirectory_) {
        std::error_code error;
        // Errors are ignored, so uninstalling a pack that has no folder also succeeds. A pack
        // still held by a caller keeps working, because load() has already read its tables into
        // memory.
        fs::remove_all(installedFolder(languageCode), error);
    }
    log_("LanguagePackManager: Uninstalled " + languageCode);
    co_return;
}

core::Task<void> LanguagePackManager::loadInstalledPacks() {
    std::lock_guard lock(mutex_);
    if (!packsDirectory_) {
        co_return;
    }
    std::error_code error;
    fs::directory_iterator entries(*packsDirectory_, error);
    if (error) {
        co_return;
    }
    for (const auto& entry : entries) {
        if (entry.path().extension() != kPackExtension) {
            continue;
        }
        // One unusable folder is skipped without a log entry and does not stop the others from
        // loading.
        const auto manifest = readManifest(entry.path());
        if (!manifest || !isPlainLanguageTag(manifest->languageCode)) {
            continue;
        }
        // The key is the code in the manifest, not the folder's name. A folder with the code of a
        // built-in pack takes that pack's entry.
        installedPacks_[manifest->languageCode] = makeLoadedPack(entry.path(), *manifest);
        log_("LanguagePackManager: Loaded installed pack " + manifest->languageCode);
    }
}

core::Task<std::optional<double>> LanguagePackManager::getDownloadProgress(
    std::string languageCode) {
    std::lock_guard lock(mutex_);
    const auto progress = downloadProgress_.find(languageCode);
    co_return progress == downloadProgress_.end() ? std::nullopt
                                                  : std::optional<double>(progress->second);
}

// Accepts an exact code or a bare language and gives null when neither leads to an installed pack,
// so callers have to check the result.
core::Task<LanguagePackManager::PackPointer> LanguagePackManager::getPackForLanguage(
    std::string languageCode) {
    std::lock_guard lock(mutex_);
    co_return findPackLocked(languageCode);
}

core::Task<bool> LanguagePackManager::isPackAvailable(std::string languageCode) {
    std::lock_guard lock(mutex_);
    co_return findPackLocked(languageCode) != nullptr;
}

// Does not throw for an unknown language, unlike setActivePack(). With only the built-in packs,
// "hi" activates hi-IN and "fr" activates en-US. The first log line names the pack's own code,
// which can differ from the one requested.
core::Task<void> LanguagePackManager::setActivePackForLanguage(std::string languageCode) {
    std::lock_guard lock(mutex_);
    if (auto pack = findPackLocked(languageCode)) {
        activePack_ = pack;
        log_("LanguagePackManager: Active pack set to " + pack->languageCode());
    } else {
        const auto english = installedPacks_.find("en-US");
        activePack_ = english == installedPacks_.end() ? nullptr : english->second;
        log_("LanguagePackManager: No pack for '" + languageCode + "', falling back to en-US");
    }
    co_return;
}

// The caller must already hold mutex_. The exact code is tried before the default locale, so a
// pack installed as "en" wins over en-US for "en". There is no fallback between regions: "en-AU"
// maps to itself, misses twice and gives null.
LanguagePackManager::PackPointer LanguagePackManager::findPackLocked(
    const std::string& languageCode) const {
    if (const auto pack = installedPacks_.find(languageCode); pack != installedPacks_.end()) {
        return pack->second;
    }
    if (const auto pack = installedPacks_.find(mapToLocaleCode(languageCode));
        pack != installedPacks_.end()) {
        return pack->second;
    }
    return nullptr;
}

// Requires packsDirectory_ to be set; both callers check it first. The code must have passed
// isPlainLanguageTag().
fs::path LanguagePackManager::installedFolder(const std::string& languageCode) const {
    return *packsDirectory_ / (languageCode + std::string(kPackExtension));
}

// The pack is fully loaded before it is returned, so callers put only finished, read-only packs
// into the map. Missing or malformed table files do not make this fail; their tables are just
// empty.
std::shared_ptr<LanguagePackProtocol> LanguagePackManager::makeLoadedPack(
    const fs::path& folder, const LanguagePackManifest& manifest) {
    auto pack = std::make_shared<JSONLanguagePack>(folder, manifest, log_);
    pack->load();
    return pack;
}

}  // namespace dovren
