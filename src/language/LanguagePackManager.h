#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Task.h"
#include "language/LanguagePack.h"
#include "language/LogSink.h"

namespace dovren {

// Owns the language packs: the compiled-in en-US (active at start) and hi-IN packs, a fixed
// catalogue of eight pack descriptions, and packs installed as folders "<code>.dvlang" in its
// packs folder. An actor: every operation runs alone under the manager's lock and the caller
// awaits it. The packs it hands out are shared and read-only.
class LanguagePackManager {
  public:
    struct PackInfo {
        LanguagePackManifest manifest;
        bool isInstalled = false;
        bool isActive = false;
        std::optional<double> downloadProgress;
        bool operator==(const PackInfo&) const = default;
    };

    class PackError : public std::runtime_error {
      public:
        enum class Kind { notInstalled, invalidPack, downloadFailed, cannotRemoveBuiltin };

        static PackError notInstalled(const std::string& languageCode);
        static PackError invalidPack(const std::string& reason);
        static PackError downloadFailed(const std::string& reason);
        static PackError cannotRemoveBuiltin();

        Kind kind() const { return kind_; }
        // The language code or reason the error carries; empty for cannotRemoveBuiltin.
        const std::string& payload() const { return payload_; }
        std::string errorDescription() const { return what(); }

      private:
        PackError(Kind kind, std::string payload, const std::string& message);

        Kind kind_;
        std::string payload_;
    };

    using PackPointer = std::shared_ptr<const LanguagePackProtocol>;

    // packsDirectory: where installed pack folders live (created when missing); nullopt when
    // there is no data folder, and then nothing is installed, loaded or removed on disk.
    explicit LanguagePackManager(std::optional<std::filesystem::path> packsDirectory,
                                 LogSink log = systemLogSink());
    LanguagePackManager(const LanguagePackManager&) = delete;
    LanguagePackManager& operator=(const LanguagePackManager&) = delete;

    // The process-wide manager on $XDG_DATA_HOME/Dovrena/language_packs, made on first use.
    static LanguagePackManager& shared();

    // The pack made active last; the fallback when no pack matches a transcript's language.
    core::Task<PackPointer> activePack();
    // The catalogue sorted by language code, with what is installed and active.
    core::Task<std::vector<PackInfo>> listAvailablePacks();
    // Exact code only; throws PackError::notInstalled.
    core::Task<void> setActivePack(std::string languageCode);
    // Installs a pack folder holding "manifest.json": validates the manifest and its language
    // code, copies the folder into the packs folder, replacing an older copy only once the new
    // one is complete, and files the pack (the compiled-in ones included). Throws PackError or
    // std::filesystem::filesystem_error; a failed install changes nothing.
    core::Task<void> installPack(std::filesystem::path folder);
    // Throws PackError::cannotRemoveBuiltin for "en-US" and "hi-IN", invalidPack for a code that
    // is not a plain language tag.
    core::Task<void> uninstallPack(std::string languageCode);
    // Files every readable "*.dvlang" folder of the packs folder; never fails.
    core::Task<void> loadInstalledPacks();
    core::Task<std::optional<double>> getDownloadProgress(std::string languageCode);
    // The pack filed under the code, else under its locale code ("en" -> "en-US"), else null.
    core::Task<PackPointer> getPackForLanguage(std::string languageCode);
    core::Task<bool> isPackAvailable(std::string languageCode);
    // Makes the language's pack active, falling back to en-US; never fails.
    core::Task<void> setActivePackForLanguage(std::string languageCode);

    const std::optional<std::filesystem::path>& packsDirectory() const { return packsDirectory_; }

  private:
    PackPointer findPackLocked(const std::string& languageCode) const;
    std::filesystem::path installedFolder(const std::string& languageCode) const;
    std::shared_ptr<LanguagePackProtocol> makeLoadedPack(const std::filesystem::path& folder,
                                                         const LanguagePackManifest& manifest);

    mutable std::mutex mutex_;
    LogSink log_;
    PackPointer activePack_;
    std::map<std::string, PackPointer> installedPacks_;
    std::map<std::string, LanguagePackManifest> availableManifests_;
    std::map<std::string, double> downloadProgress_;
    std::optional<std::filesystem::path> packsDirectory_;
};

// True for a plain language tag such as "en", "en-GB" or "zh-Hant-TW": letters and digits in
// hyphen-separated parts, starting with 2 to 8 letters. Nothing that could name another folder.
bool isPlainLanguageTag(std::string_view code);

}  // namespace dovren
