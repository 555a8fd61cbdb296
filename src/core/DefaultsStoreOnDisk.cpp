#include "core/DefaultsStoreOnDisk.h"

#include <iostream>

#include "core/AtomicFile.h"
#include "core/JsonText.h"
#include "core/Paths.h"

namespace dovren::core {

DefaultsStoreOnDisk::DefaultsStoreOnDisk(std::filesystem::path file)
    : DefaultsStoreOnDisk(file, load(file)) {}

DefaultsStoreOnDisk::DefaultsStoreOnDisk(std::filesystem::path file, Loaded loaded)
    : DefaultsStore(std::move(loaded.values)), file_(std::move(file)), writable_(loaded.writable) {}

DefaultsStoreOnDisk::Loaded DefaultsStoreOnDisk::load(const std::filesystem::path& file) {
    const auto stored = AtomicFile::read(file);
    if (stored.status == AtomicFile::ReadStatus::missing) {
        return {};
    }
    if (stored.status == AtomicFile::ReadStatus::ok) {
        if (auto document = parseJson(stored.contents); document && document->is_object()) {
            Loaded loaded;
            for (auto& [key, value] : document->items()) {
                loaded.values.emplace(key, std::move(value));
            }
            return loaded;
        }
    }
    // Unreadable: keep a copy before the first change replaces it, or leave it alone entirely.
    if (const auto copy = AtomicFile::keepAside(file)) {
        std::cerr << "DefaultsStore: " << file.string() << " could not be read; kept it as "
                  << copy->string() << " and started with empty settings\n";
        return {};
    }
    std::cerr << "DefaultsStore: " << file.string()
              << " could not be read nor copied aside; changes are kept in memory only\n";
    return {{}, false};
}

void DefaultsStoreOnDisk::persist(const nlohmann::json& document) {
    if (!writable_) {
        return;
    }
    const auto text = encodeJsonCompact(document);
    if (!text) {
        return;  // the store only takes values that encode
    }
    std::string error = "cannot create the folder";
    const auto folder = file_.parent_path();
    if ((!folder.empty() && !Paths::ensureDirectory(folder)) ||
        !AtomicFile::write(file_, *text, 0600, &error)) {
        std::cerr << "DefaultsStore: could not write " << file_.string() << ": " << error << "\n";
    }
}

}  // namespace dovren::core
