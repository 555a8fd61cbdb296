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
    // How long quitting waits at most for the keeper's next word: it says so as each part of
    // what it copies arrives, so a large clipboard is given the time its copy takes.
    static constexpr auto kTimeout = std::chrono::seconds(2);

    // The keeper program: dovren-clipboard-keeper beside the running application.
    static std::filesystem::path besideApplication();

    // The keeper writes its errors to errorOutput (a file descriptor), by default to this
    // application's standard error.
    explicit ClipboardHandOver(std::filesystem::path keeper, int errorOutput = 2);
    ~ClipboardHandOver();
    ClipboardHandOver(const ClipboardHandOver&) = delete;
    ClipboardHandOver& operator=(const ClipboardHandOver&) = delete;

    // Runs done once what this application holds on the clipboard is the keeper's: at once when
    // it holds nothing there, or when the keeper cannot take it (then after kTimeout at most
    // without a word from it).
    void handOver(std::function<void()> done);

  private:
    struct Run;
    void finish();

    std::filesystem::path keeper_;
    int errorOutput_;
    std::shared_ptr<Run> run_;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace dovren::desktop
