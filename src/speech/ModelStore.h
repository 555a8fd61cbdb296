#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Scheduler.h"
#include "core/Task.h"
#include "platform/HttpClient.h"

namespace dovren {

// One model variant as a Whisper model file in the ggml format, with the size and SHA-256 the
// public model repository publishes for it.
struct ModelFileEntry {
    std::string variant;   // "openai_whisper-base"
    std::string fileName;  // "ggml-base.bin"
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hexadecimal
};

// A model that cannot be provided; what() is the description shown to the user.
class ModelStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file in the models folder is damaged (wrong size or checksum) and no good copy could
// replace it.
class DamagedModelError : public ModelStoreError {
  public:
    using ModelStoreError::ModelStoreError;
};

// The speech models on disk: maps a model variant to its file in the models folder and, when
// the file is missing or not the pinned one, downloads it, checks its size and SHA-256 and only
// then moves it into place, so the folder never holds a partial or unchecked model. A file found
// in the folder is checked once against the pinned SHA-256; the check is remembered in the
// file's extended attribute kVerifiedAttribute (with its modification time), so that later uses
// of an unchanged file skip it. Errors name the file and the folder it belongs in.
class ModelStore {
  public:
    static constexpr std::string_view kDefaultDownloadBase =
        "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/";
    // "<modification time in ns> <sha256>" of a file whose digest matched.
    static constexpr const char* kVerifiedAttribute = "user.dovren.sha256";

    struct Options {
        std::filesystem::path modelsFolder;
        // The files are fetched from this address followed by their file name.
        std::string downloadBase{kDefaultDownloadBase};
        std::vector<ModelFileEntry> files = builtInFiles();
        std::chrono::milliseconds downloadTimeout = std::chrono::hours(4);
    };

    ModelStore(platform::HttpClient& http, core::Scheduler& scheduler, Options options);

    // Every model variant the settings can name, with its pinned file.
    static const std::vector<ModelFileEntry>& builtInFiles();
    // $XDG_DATA_HOME/Dovrena/models, created; absent without a home folder.
    static std::optional<std::filesystem::path> defaultFolder();

    const ModelFileEntry* find(std::string_view variant) const;
    std::filesystem::path pathOf(const ModelFileEntry& entry) const;

    // The file of the variant, ready to load: the file already in the folder when it has the
    // pinned size and SHA-256, else (when mayDownload) a fresh download that passed the same
    // test. Throws ModelStoreError.
    core::Task<std::filesystem::path> ensureModel(std::string variant, bool mayDownload);
    // Removes the variant's file, which the recogniser found damaged although it passed the
    // store's check, so that the next ensureModel downloads it again.
    void discard(std::string_view variant);

  private:
    core::Task<void> download(ModelFileEntry entry, std::filesystem::path destination);
    // "ggml-base.bin in ~/.local/share/Dovrena/models/"
    std::string placeOf(const ModelFileEntry& entry) const;

    platform::HttpClient& http_;
    core::Scheduler& scheduler_;
    Options options_;
};

}  // namespace dovren
