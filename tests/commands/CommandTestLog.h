/*
 * Gives a test a real log file to read back, and removes its folder when the object goes.
 */
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/DiagnosticLog.h"

namespace dovren::testing_support {

// A diagnostic log in a fresh temporary folder, with its console copy kept in a string.
class CommandTestLog {
  public:
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // logs of one program apart. The comma expression creates the folder before the log is
    // constructed with a path inside it.
    CommandTestLog()
        : folder_(std::filesystem::temp_directory_path() /
                  ("dovren-commands-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter()++))),
          log_((std::filesystem::create_directories(folder_), folder_ / "debug.log"), out_, err_) {}
    ~CommandTestLog() {
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    core::DiagnosticLog& log() { return log_; }
    std::ostringstream& console() { return out_; }
    std::filesystem::path file() const { return log_.file(); }

    void createFile(std::size_t size = 0) const {
        std::ofstream(file(), std::ios::binary) << std::string(size, 'x');
    }
    std::string fileText() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    static int& counter() {
        static int next = 0;
        return next;
    }

    // log_ is built from the three members above it, so it has to stay declared last.
    std::filesystem::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
    core::DiagnosticLog log_;
};

}  // namespace dovren::testing_support
