#include "linux/ClipboardHandOver.h"

#include <glib.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <iostream>

namespace dovren::desktop {

// One hand-over under way: the keeper's output, read until it says it keeps the clipboard.
struct ClipboardHandOver::Run {
    int output = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer timeout;
    QMetaObject::Connection clipboardChanged;
    std::string said;

    ~Run() {
        QObject::disconnect(clipboardChanged);
        notifier.reset();
        close(output);
    }
};

std::filesystem::path ClipboardHandOver::besideApplication() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
           "dovren-clipboard-keeper";
}

ClipboardHandOver::ClipboardHandOver(std::filesystem::path keeper, int errorOutput)
    : keeper_(std::move(keeper)), errorOutput_(errorOutput) {}

ClipboardHandOver::~ClipboardHandOver() = default;

void ClipboardHandOver::handOver(std::function<void()> done) {
    waiting_.push_back(std::move(done));
    if (run_) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != "xcb" || !clipboard->ownsClipboard()) {
        finish();
        return;
    }
    // Not a child of ours: the keeper is left to run on its own once started, and reaped by
    // the system.
    std::string program = keeper_.string();
    char* argv[] = {program.data(), nullptr};
    int output = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes_and_fds(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                          -1, -1, errorOutput_, nullptr, nullptr, 0, nullptr,
                                          nullptr, &output, nullptr, &error)) {
        std::cerr << "ClipboardHandOver: could not start " << program << ": " << error->message
                  << "; the clipboard goes with Dovren\n";
        g_error_free(error);
        finish();
        return;
    }
    run_ = std::make_shared<Run>();
    run_->output = output;
    run_->timeout.setSingleShot(true);
    QObject::connect(&run_->timeout, &QTimer::timeout, [this] { finish(); });
    run_->timeout.start(kTimeout);
    // The keeper said it holds the clipboard, or ended without taking it: what is left is that
    // this application sees that it lost it.
    const auto keeperDone = [this, clipboard] {
        if (!clipboard->ownsClipboard()) {
            finish();
            return;
        }
        run_->notifier->setEnabled(false);
        run_->clipboardChanged =
            QObject::connect(clipboard, &QClipboard::dataChanged, [this, clipboard] {
                if (!clipboard->ownsClipboard()) {
                    finish();
                }
            });
    };
    run_->notifier = std::make_unique<QSocketNotifier>(output, QSocketNotifier::Read);
    QObject::connect(run_->notifier.get(), &QSocketNotifier::activated, [this, keeperDone] {
        char buffer[256];
        const auto count = read(run_->output, buffer, sizeof buffer);
        if (count <= 0) {
            finish();  // ended without a word that it keeps the clipboard: it stays ours
            return;
        }
        run_->said.append(buffer, std::size_t(count));
        for (auto end = run_->said.find('\n'); end != std::string::npos;
             end = run_->said.find('\n')) {
            const auto line = run_->said.substr(0, end);
            run_->said.erase(0, end + 1);
            if (line.rfind("KEPT", 0) == 0) {
                keeperDone();
                return;
            }
            run_->timeout.start(kTimeout);  // still copying
        }
    });
}

void ClipboardHandOver::finish() {
    if (run_) {
        // This may run inside one of the run's own signals: it goes once they have returned.
        run_->timeout.stop();
        run_->notifier->setEnabled(false);
        QObject::disconnect(run_->clipboardChanged);
        QTimer::singleShot(0, [ended = std::move(run_)] {});
    }
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) {
        done();
    }
}

}  // namespace dovren::desktop
