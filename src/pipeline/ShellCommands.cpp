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
    "apt",   "apt-get",    "awk",      "bash",      "brew",       "cargo",     "cat",     "cd",
    "chmod", "chown",      "cmake",    "conda",     "cp",         "ctest",     "curl",    "df",
    "dmesg", "docker",     "dpkg",     "du",        "echo",       "egrep",     "ffmpeg",  "flatpak",
    "gcc",   "gdb",        "gh",       "git",       "gpg",        "gradle",    "grep",    "gzip",
    "helm",  "htop",       "ifconfig", "jq",        "journalctl", "kubectl",   "ln",      "ls",
    "lsof",  "mkdir",      "mv",       "mvn",       "mysql",      "nano",      "netstat", "ninja",
    "node",  "npm",        "npx",      "nvim",      "openssl",    "pip",       "pip3",    "pkill",
    "pnpm",  "podman",     "ps",       "psql",      "pwd",        "pytest",    "python",  "python3",
    "rg",    "rm",         "rmdir",    "rsync",     "rustc",      "scp",       "sed",     "sqlite3",
    "ssh",   "ssh-keygen", "sudo",     "systemctl", "tar",        "terraform", "tmux",    "uname",
    "unzip", "vim",        "wc",       "wget",      "whoami",     "xargs",     "yarn",    "zip",
});

// Programs whose names are also English words: a command where a pipe feeds them or where a
// flag, path, glob or operator follows ("find . -name", "make -j4", "code .").
constexpr auto kProgramsAndWords = std::to_array<std::string_view>({
    "alias", "code",   "column",  "cut",  "diff",  "export", "find",  "fold",
    "go",    "head",   "history", "kill", "less",  "make",   "man",   "more",
    "sort",  "source", "tail",    "tee",  "touch", "uniq",   "watch", "which",
});

// A word only a command line has: a flag, a path, a glob, a variable, a quoted argument, an
// assignment, a pipe, a redirection or "&&".
bool isShellToken(std::string_view word) {
    return word.find_first_of("-./~$\"'") == 0 ||
           word.find_first_of("*/=|<>&") != std::string_view::npos;
}

bool contains(std::span<const std::string_view> names, std::string_view word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

}  // namespace

bool isCommandLine(std::string_view line) {
    const auto words = core::splitOn(line, " ", false);
    if (words.empty()) {
        return false;
    }
    const std::string_view first = words.front();
    // A program run by its path: "./configure", "~/bin/deploy", "/usr/bin/env".
    if (contains(kProgramsOnly, first) || first.starts_with("./") || first.starts_with("~/") ||
        (first.starts_with('/') && first.size() > 1)) {
        return true;
    }
    if (contains(kProgramsAndWords, first) &&
        std::any_of(words.begin() + 1, words.end(), isShellToken)) {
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
