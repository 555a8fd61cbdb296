#include "pipeline/ShellCommands.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "core/TextCase.h"
#include "core/TextTokenizer.h"

namespace dovren::pipeline {

namespace {

// Programs whose names no English sentence opens with.
constexpr auto kProgramsOnly = std::to_array<std::string_view>({
    "apt",    "apt-get",    "awk",       "bash",  "brew",  "cargo",  "cat",     "cd",
    "chmod",  "chown",      "cmake",     "cp",    "ctest", "curl",   "df",      "dmesg",
    "docker", "dpkg",       "du",        "echo",  "egrep", "ffmpeg", "flatpak", "gcc",
    "gdb",    "git",        "gradle",    "grep",  "gzip",  "helm",   "htop",    "ifconfig",
    "jq",     "journalctl", "kubectl",   "ln",    "ls",    "lsof",   "mkdir",   "mv",
    "mvn",    "mysql",      "netstat",   "ninja", "node",  "npm",    "npx",     "pip",
    "pip3",   "pkill",      "pnpm",      "ps",    "psql",  "pwd",    "python",  "python3",
    "rg",     "rm",         "rmdir",     "rsync", "rustc", "scp",    "sed",     "sqlite3",
    "ssh",    "sudo",       "systemctl", "tar",   "tmux",  "uname",  "unzip",   "vim",
    "wc",     "wget",       "whoami",    "xargs", "yarn",  "zip",
});

// Programs whose names are also English words: a command only where a pipe feeds them.
constexpr auto kProgramsAndWords = std::to_array<std::string_view>({
    "column",
    "cut",
    "diff",
    "find",
    "fold",
    "head",
    "less",
    "more",
    "sort",
    "tail",
    "tee",
    "uniq",
    "watch",
});

bool contains(std::span<const std::string_view> names, std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

}  // namespace

bool isCommandLine(std::string_view line) {
    const auto words = core::splitOn(line, " ", false);
    if (words.empty()) {
        return false;
    }
    if (contains(kProgramsOnly, words.front())) {
        return true;
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (core::toLower(words[i]) == "pipe") {
            const std::string next = core::toLower(words[i + 1]);
            if (contains(kProgramsOnly, next) || contains(kProgramsAndWords, next)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace dovren::pipeline
