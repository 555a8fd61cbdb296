#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "linux/X11Connection.h"

namespace dovren::desktop {

// Reads the events of one X connection on a thread of its own and hands each to the handler,
// on that thread, until destroyed.
class X11EventThread {
  public:
    using Handler = std::function<void(X11Connection&, XEvent&)>;

    X11EventThread(std::unique_ptr<X11Connection> connection, Handler handler);
    ~X11EventThread();
    X11EventThread(const X11EventThread&) = delete;
    X11EventThread& operator=(const X11EventThread&) = delete;

  private:
    void run();

    std::unique_ptr<X11Connection> connection_;
    Handler handler_;
    int wakeFd_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace dovren::desktop
