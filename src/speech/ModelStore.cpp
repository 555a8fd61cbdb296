/*
 * Finds or fetches the model file of a variant and hands out its path once its size and SHA-256
 * are known to match the pinned entry. ensureModel drives the work: problemWith examines the file
 * in place on a worker, and a missing or bad one leads to download, which fills a staging file,
 * checks it and renames it over the destination. markVerified leaves an extended attribute that
 * lets problemWith skip the digest next time. Failures inside download reach ensureModel as
 * ModelStoreError, where advice on placing the file by hand is added.
 */
#include "speech/ModelStore.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <iostream>
#include <system_error>

#include "core/Paths.h"
#include "core/Uuid.h"
#include "speech/Sha256.h"

namespace dovren {
namespace {

// The value of the verified attribute for the file as it is now.
std::string verifiedMark(const struct stat& info, const ModelFileEntry& entry) {
    // Seconds and nanoseconds join into one number: 1700000000 s and 5 ns give
    // "1700000000000000005", then a blank and the digest. A rewritten file or a newly pinned
    // digest therefore no longer fits an old mark.
    return std::to_string(info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec) + " " +
           entry.sha256;
}

// Marks a file whose digest matched. Where the file system keeps no attributes the next use
// checks it again. The mark survives a rename.
void markVerified(const std::filesystem::path& file, const ModelFileEntry& entry) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        // Setting an attribute leaves the modification time alone, so the time just read still
        // holds afterwards.
        const auto mark = verifiedMark(info, entry);
        ::setxattr(file.c_str(), ModelStore::kVerifiedAttribute, mark.data(), mark.size(), 0);
    }
}

// What is wrong with the file at the model's place ("has the wrong size ..."): empty when it is
// the pinned file, nullopt when there is none. Reads the whole file unless it carries the mark.
std::optional<std::string> problemWith(const std::filesystem::path& file,
                                       const ModelFileEntry& entry) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        return "is not a regular file";
    }
    // The size comes from the stat call already made, so a truncated file is reported without
    // reading it.
    if (std::uint64_t(info.st_size) != entry.size) {
        return "has the wrong size (" + std::to_string(info.st_size) + " bytes instead of " +
               std::to_string(entry.size) + ")";
    }
    const auto mark = verifiedMark(info, entry);
    // The buffer is one byte longer than the expected mark, so a value with one extra byte is read
    // whole and compares unequal. A still longer value, like a missing attribute, yields a
    // negative length and leads to the full digest.
    std::string recorded(mark.size() + 1, '\0');
    const auto length =
        ::getxattr(file.c_str(), ModelStore::kVerifiedAttribute, recorded.data(), recorded.size());
    if (length >= 0 && recorded.substr(0, std::size_t(length)) == mark) {
        return "";
    }
    // An absent digest, from a file that cannot be read to its end, also compares unequal and is
    // reported here.
    if (sha256OfFile(file) != entry.sha256) {
        return "has the wrong SHA-256 checksum (it is damaged or another file)";
    }
    markVerified(file, entry);
    return "";
}

// A failed removal is dropped, so that in download the error about to be thrown is the one that
// gets out.
void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace

ModelStore::ModelStore(platform::HttpClient& http, core::Scheduler& scheduler, Options options)
    : http_(http), scheduler_(scheduler), options_(std::move(options)) {
    // File names are appended directly: "a/b" becomes "a/b/", so that "x.bin" gives "a/b/x.bin".
    // An empty base stays empty.
    if (!options_.downloadBase.empty() && !options_.downloadBase.ends_with('/')) {
        options_.downloadBase += '/';
    }
}

const std::vector<ModelFileEntry>& ModelStore::builtInFiles() {
    // Sizes and SHA-256 digests as the public ggml model repository publishes them. The
    // quantized large turbo variant is served by the 8-bit ggml file.
    static const std::vector<ModelFileEntry> kFiles{
        {"openai_whisper-tiny.en", "ggml-tiny.en.bin", 77'704'715,
         "921e4cf8686fdd993dcd081a5da5b6c365bfde1162e72b08d75ac75289920b1f"},
        {"openai_whisper-tiny", "ggml-tiny.bin", 77'691'713,
         "be07e048e1e599ad46341c8d2a135645097a538221678b7acdd1b1919c6e1b21"},
        {"openai_whisper-base.en", "ggml-base.en.bin", 147'964'211,
         "a03779c86df3323075f5e796cb2ce5029f00ec8869eee3fdfb897afe36c6d002"},
        {"openai_whisper-base", "ggml-base.bin", 147'951'465,
         "60ed5bc3dd14eea856493d334349b405782ddcaf0028d4b5df4088345fba2efe"},
        {"openai_whisper-small.en", "ggml-small.en.bin", 487'614'201,
         "c6138d6d58ecc8322097e0f987c32f1be8bb0a18532a3f88f734d1bbf9c41e5d"},
        {"openai_whisper-small", "ggml-small.bin", 487'601'967,
         "1be3a9b2063867b937e64e2ec7483364a79917e157fa98c5d94b5c1fffea987b"},
        {"openai_whisper-medium.en", "ggml-medium.en.bin", 1'533'774'781,
         "cc37e93478338ec7700281a7ac30a10128929eb8f427dda2e865faa8f6da4356"},
        {"openai_whisper-medium", "ggml-medium.bin", 1'533'763'059,
         "6c14d5adee5f86394037b4e4e8b59f1673b6cee10e3cf0b11bbdbee79c156208"},
        {"openai_whisper-large-v3", "ggml-large-v3.bin", 3'095'033'483,
         "64d182b440b98d5203c4f9bd541544d84c605196c4f7b845dfa11fb23594d1e2"},
        {"openai_whisper-large-v3_turbo", "ggml-large-v3-turbo.bin", 1'624'555'275,
         "1fc70f774d38eb169993ac391eea357ef47c88757ef72ee5943879b7e8e2bc69"},
        {"openai_whisper-large-v3_turbo_954MB", "ggml-large-v3-turbo-q8_0.bin", 874'188'075,
         "317eb69c11673c9de1e1f0d459b253999804ec71ac4c23c17ecf5fbe24e259a1"},
    };
    return kFiles;
}

std::optional<std::filesystem::path> ModelStore::defaultFolder() {
    return core::Paths::applicationSupportSubfolder("models");
}

// The match is exact and the first entry wins. The pointer leads into options_.files, and null
// means the variant is unknown.
const ModelFileEntry* ModelStore::find(std::string_view variant) const {
    for (const auto& entry : options_.files) {
        if (entry.variant == variant) {
            return &entry;
        }
    }
    return nullptr;
}

std::filesystem::path ModelStore::pathOf(const ModelFileEntry& entry) const {
    return options_.modelsFolder / entry.fileName;
}

core::Task<std::filesystem::path> ModelStore::ensureModel(std::string variant, bool mayDownload) {
    const ModelFileEntry* found = find(variant);
    if (!found) {
        throw ModelStoreError("Unknown speech model '" + variant + "'.");
    }
    // The coroutine keeps its own copy, which the worker's lambda and the steps after each
    // suspension use.
    const ModelFileEntry entry = *found;
    const auto destination = pathOf(entry);
    // A named awaiter: GCC 12 destroys a lambda temporary inside co_await twice.
    auto checking = core::onWorker(
        scheduler_, [destination, entry] { return problemWith(destination, entry); });
    const auto problem = co_await checking;
    // Three outcomes are told apart here: an empty text is a good file, nullopt is no file, and
    // any other text describes the damage.
    if (problem && problem->empty()) {
        co_return destination;
    }
    // "The speech model file ggml-base.bin in ~/.local/share/Dovrena/models/ has the wrong size"
    const std::string fault =
        problem ? "The speech model file " + placeOf(entry) + " " + *problem : std::string();
    if (!mayDownload) {
        if (problem) {
            throw DamagedModelError(fault + ". Replace it with the correct file.");
        }
        throw ModelStoreError("The speech model " + entry.fileName + " is missing: place " +
                              placeOf(entry) + ".");
    }
    if (problem) {
        std::cerr << "ModelStore: " << fault << "; downloading it again\n";
    }
    // Both ways of failing, the folder and the download, are gathered as text, so that the advice
    // and the choice of exception type stand in one place below. Exceptions other than
    // ModelStoreError pass straight through.
    std::optional<std::string> failure;
    if (options_.modelsFolder.empty() || !core::Paths::ensureDirectory(options_.modelsFolder)) {
        failure = "Cannot create the models folder " + options_.modelsFolder.string() + ".";
    } else {
        try {
            co_await download(entry, destination);
        } catch (const ModelStoreError& error) {
            failure = error.what();
        }
    }
    if (failure) {
        // The reason may end in text from the HTTP client that has no full stop, and the advice
        // follows as a new sentence.
        if (!failure->ends_with('.')) {
            *failure += '.';
        }
        const auto advice = " Without network access, place " + placeOf(entry) + ".";
        // A bad file was there before the attempt, so the caller gets the more specific type; with
        // no file at all it is the plain ModelStoreError.
        if (problem) {
            throw DamagedModelError(fault + ", and downloading it again failed: " + *failure +
                                    advice);
        }
        throw ModelStoreError(*failure + advice);
    }
    co_return destination;
}

// The verified mark goes with the file. Were the file left in place, its mark would let
// problemWith accept it again without reading it. An unknown variant is ignored.
void ModelStore::discard(std::string_view variant) {
    if (const ModelFileEntry* entry = find(variant)) {
        removeQuietly(pathOf(*entry));
    }
}

std::string ModelStore::placeOf(const ModelFileEntry& entry) const {
    return entry.fileName + " in " + core::Paths::folderForDisplay(options_.modelsFolder);
}

// Each failure after the request removes the staging file before throwing, and the destination is
// not touched until the final rename. The parameters are taken by value because they must outlive
// the suspensions.
core::Task<void> ModelStore::download(ModelFileEntry entry, std::filesystem::path destination) {
    // A name of its own for each download, so that two loads of one model never share a file.
    const auto staging = options_.modelsFolder /
                         ("." + entry.fileName + "." + core::Uuid::random().toString() + ".part");
    platform::HttpRequest request;
    request.url = options_.downloadBase + entry.fileName;
    request.timeout = options_.downloadTimeout;
    // No correct reply is longer than the pinned file.
    request.maxResponseBytes = std::size_t(entry.size);

    std::optional<platform::HttpResponse> response;
    std::string failure;
    try {
        response = co_await http_.download(request, staging);
    } catch (const platform::HttpError& error) {
        failure = error.what();
    }
    if (!response) {
        removeQuietly(staging);
        throw ModelStoreError("Could not download the speech model " + entry.fileName + ": " +
                              failure);
    }
    // The body of any other answer, such as an error page, is not a model.
    if (response->statusCode != 200) {
        removeQuietly(staging);
        throw ModelStoreError("Could not download the speech model " + entry.fileName +
                              ": the server answered with status " +
                              std::to_string(response->statusCode) + ".");
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(staging, sizeError);
    // On an error file_size returns the largest possible value rather than a real size, so the
    // message reports 0 bytes in that case.
    if (sizeError || size != entry.size) {
        removeQuietly(staging);
        throw ModelStoreError("The downloaded speech model " + entry.fileName +
                              " is incomplete: " + std::to_string(sizeError ? 0 : size) + " of " +
                              std::to_string(entry.size) + " bytes.");
    }
    // A named awaiter: GCC 12 destroys a lambda temporary inside co_await twice.
    auto hashing = core::onWorker(scheduler_, [staging] { return sha256OfFile(staging); });
    const auto digest = co_await hashing;
    if (!digest || *digest != entry.sha256) {
        removeQuietly(staging);
        throw ModelStoreError("The downloaded speech model " + entry.fileName +
                              " is damaged: its SHA-256 checksum does not match.");
    }
    // Marking comes before the rename, so the file is already marked when it appears at its place
    // and the next ensureModel need not read it all again.
    markVerified(staging, entry);
    std::error_code renameError;
    // The staging file lies in the models folder itself, so this is a move within one directory
    // that replaces a damaged file there in one step.
    std::filesystem::rename(staging, destination, renameError);
    if (renameError) {
        removeQuietly(staging);
        throw ModelStoreError("Could not store the speech model " + entry.fileName + ": " +
                              renameError.message() + ".");
    }
}

}  // namespace dovren
