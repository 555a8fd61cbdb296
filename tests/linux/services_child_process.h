#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace dovren::testing_support {

// A helper program started by a test in its own process group, with its standard output read
// through a pipe and optional text on its standard input. The destructor ends the whole group;
// the program is also killed when the test process dies.
class ChildProcess {
  public:
    // Environment changes: a value sets the variable, nullopt removes it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    explicit ChildProcess(const std::vector<std::string>& argv, const Environment& changes = {},
                          const std::optional<std::string>& input = std::nullopt,
                          bool discardStderr = true) {
        int out[2];
        int in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        // Everything the child needs is made before fork: only system calls run after it.
        const std::string program = resolve(argv.at(0));
        std::vector<std::string> environment = mergedEnvironment(changes);
        auto args = pointers(argv);
        auto envp = pointers(environment);
        const int parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            // The helper goes when the test does, even when the test is killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (discardStderr) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, 2);
            }
            execve(program.c_str(), args.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        output_ = out[0];
        if (pid_ < 0) {
            close(in[1]);
            throw std::runtime_error("cannot start " + argv[0]);
        }
        if (input) {
            std::size_t written = 0;
            while (written < input->size()) {
                const auto n = write(in[1], input->data() + written, input->size() - written);
                if (n <= 0) {
                    break;
                }
                written += std::size_t(n);
            }
        }
        close(in[1]);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() {
        terminate();
        close(output_);
    }

    pid_t pid() const { return pid_; }

    // The next line of standard output, or nothing when none came within the time-out or the
    // output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                auto line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd descriptor{output_, POLLIN, 0};
            if (poll(&descriptor, 1, int(left.count())) <= 0) {
                continue;
            }
            char chunk[4096];
            const auto n = read(output_, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, std::size_t(n));
        }
    }

    // Waits for the process to end by itself; its exit status, or nothing on time-out.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        if (exitStatus_) {
            return exitStatus_;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitStatus_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    // Ends the process group: SIGTERM, then SIGKILL after a second.
    void terminate() {
        if (exitStatus_) {
            kill(-pid_, SIGKILL);  // helpers it left behind
            return;
        }
        kill(-pid_, SIGTERM);
        if (!wait(std::chrono::milliseconds(1000))) {
            kill(-pid_, SIGKILL);
            wait(std::chrono::milliseconds(5000));
        }
        kill(-pid_, SIGKILL);
    }

  private:
    static std::string resolve(const std::string& program) {
        if (program.find('/') != std::string::npos) {
            return program;
        }
        const char* path = getenv("PATH");
        std::string directories = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= directories.size()) {
            auto end = directories.find(':', start);
            if (end == std::string::npos) {
                end = directories.size();
            }
            const auto candidate = directories.substr(start, end - start) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
            start = end + 1;
        }
        throw std::runtime_error(program + " is not installed");
    }

    static std::vector<std::string> mergedEnvironment(const Environment& changes) {
        std::vector<std::string> result;
        for (char** entry = environ; *entry; ++entry) {
            std::string variable(*entry);
            if (!changes.contains(variable.substr(0, variable.find('=')))) {
                result.push_back(variable);
            }
        }
        for (const auto& [name, value] : changes) {
            if (value) {
                result.push_back(name + "=" + *value);
            }
        }
        return result;
    }

    static std::vector<char*> pointers(const std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (const auto& s : strings) {
            result.push_back(const_cast<char*>(s.c_str()));
        }
        result.push_back(nullptr);
        return result;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::optional<int> exitStatus_;
};

// Runs a command to its end (bounded by the time-out); its exit status, or -1 when it did not
// finish in time.
inline int runCommand(const std::vector<std::string>& argv,
                      const ChildProcess::Environment& changes = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    ChildProcess child(argv, changes);
    return child.wait(timeout).value_or(-1);
}

// Runs a command to its end (bounded by the time-out) and gives its standard output.
inline std::string commandOutput(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    ChildProcess child(argv);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (auto line = child.readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now()))) {
        output += *line + "\n";
    }
    child.wait(std::chrono::seconds(1));
    return output;
}

}  // namespace dovren::testing_support
