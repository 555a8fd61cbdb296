#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace dovren::desktop {

// Hands the clipboard over to the keeper program as the application quits. An X11 clipboard
// lives only as long as its owner: without this, what the user copied (and what the application
// gave back after a paste) would be gone with the application when no clipboard manager runs,
// and a manager that does run would get it late or not at all. Main thread; needs the Qt GUI
// application.
class ClipboardHandOver {
  public:
    // How long quitting waits at most for the keeper to take the clipboard over.
    static constexpr auto kTimeout = std::chrono::seconds(2);

    // The keeper program: dovren-clipboard-keeper beside the running application.
    static std::filesystem::path besideApplication();

    explicit ClipboardHandOver(std::filesystem::path keeper);
    ~ClipboardHandOver();
    ClipboardHandOver(const ClipboardHandOver&) = delete;
    ClipboardHandOver& operator=(const ClipboardHandOver&) = delete;

    // Runs done once what this application holds on the clipboard is the keeper's: at once when
    // it holds nothing there, or when the keeper cannot take it (then after kTimeout at most).
    void handOver(std::function<void()> done);

  private:
    struct Run;
    void finish();

    std::filesystem::path keeper_;
    std::shared_ptr<Run> run_;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace dovren::desktop
