/*
 * Turns termination signals into ordinary event loop work: the handler writes a byte to a pipe,
 * and a notifier on the read end runs the callback or quits. The detour is needed because a signal
 * handler may not call Qt.
 */
#include "app/ui/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace dovren {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a pending quit.
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

}  // namespace

void quitOnTerminationSignals(std::function<void()> onSignal) {
    // An open pipe marks an earlier call, so a second call changes nothing and drops its callback.
    // Non-blocking ends keep the handler from stalling and let the read loop finish.
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onSignal = std::move(onSignal)] {
                         char buffer[16];
                         while (read(signalPipe[0], buffer, sizeof buffer) > 0) {
                         }
                         if (onSignal) {
                             onSignal();
                         } else {
                             QCoreApplication::quit();
                         }
                     });
    // Handlers go in last, once the pipe and its reader exist.
    struct sigaction action = {};
    action.sa_handler = dovren::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace dovren
