/*
 * Alternates between draining Xlib's queue into the handler and sleeping in poll on the X socket
 * and an eventfd, which the destructor writes to so that the thread leaves its loop and can be
 * joined.
 */
#include "linux/X11EventThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace dovren::desktop {

X11EventThread::X11EventThread(std::unique_ptr<X11Connection> connection, Handler handler)
    : connection_(std::move(connection)),
      handler_(std::move(handler)),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread_([this] { run(); }) {}

X11EventThread::~X11EventThread() {
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
}

void X11EventThread::run() {
    Display* display = connection_->display();
    const int xFd = ConnectionNumber(display);
    while (!stopping_) {
        // The queue is drained before poll because events Xlib has already read from the socket no
        // longer make it readable.
        while (!stopping_ && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handler_(*connection_, event);
        }
        pollfd fds[2] = {{xFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            return;
        }
    }
}

}  // namespace dovren::desktop
