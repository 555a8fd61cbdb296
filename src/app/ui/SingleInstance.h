#pragma once

#include <functional>
#include <memory>

#include <QString>

class QLocalServer;

namespace dovren {

// One running instance per user: the first launch listens on a local socket in the user's
// runtime folder; a later launch finds it, asks it to show itself and ends.
class SingleInstance {
  public:
    // The socket's path: $XDG_RUNTIME_DIR/dovren.socket, else a per-user name in the temporary
    // folder.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath());
    ~SingleInstance();

    // True when another instance answered and was asked to show itself; this process should
    // then end. Otherwise this instance listens and calls onReopen for each later launch.
    bool handOverToRunningInstance();
    std::function<void()> onReopen;

  private:
    QString socketPath_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace dovren
