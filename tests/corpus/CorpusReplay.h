// What the corpus tests share: the corpus files, the forms the clean-up may give a correct
// sentence (form_changes.txt), and a fixture that plays dictations in a fresh profile.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/DiagnosticLog.h"
#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/TextTokenizer.h"
#include "core/TextTrim.h"

namespace dovren::corpus {

inline const std::filesystem::path kCorpus = DOVREN_CORPUS_DIR;

// The lines of a corpus file without comments and blank lines.
inline std::vector<std::string> dataLines(const std::filesystem::path& file) {
    std::ifstream in(file.is_absolute() ? file : kCorpus / file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && !line.starts_with('#')) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The rules of form_changes.txt.
class FormChanges {
  public:
    FormChanges() {
        for (const auto& line : dataLines("form_changes.txt")) {
            const auto tab = line.find('\t');
            rules_.emplace_back(core::Regex(line.substr(0, tab), core::RegexFlags::caseInsensitive),
                                line.substr(tab + 1));
            EXPECT_TRUE(rules_.back().first.isValid()) << line;
        }
    }

    std::string written(std::string text) const {
        for (const auto& [pattern, replacement] : rules_) {
            text = pattern.replaceAll(text, replacement);
        }
        return text;
    }

    // The words of the written form, punctuation around them dropped.
    std::vector<std::string> words(const std::string& text) const {
        std::vector<std::string> words;
        for (const auto& piece : core::splitAtWhitespaceAndNewlines(written(text), false)) {
            if (const auto word = core::trimPunctuation(piece); !word.empty()) {
                words.emplace_back(word);
            }
        }
        return words;
    }

  private:
    std::vector<std::pair<core::Regex, std::string>> rules_;
};

inline std::vector<std::string> lowered(std::vector<std::string> words) {
    for (auto& word : words) {
        word = core::toLower(word);
    }
    return words;
}

// Runs the dictations of a test suite with the profile, the settings and the log in a fresh
// folder, and standard error (the application's log lines) in a file there. The clean-up
// components are process-wide, so the suite's tests share one folder.
class ReplayInFreshProfile : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dovren-corpus-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        ::setenv("HOME", folder_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        core::DiagnosticLog::shared().setFile(folder_ / "dovrena_debug.log");
        std::fflush(stderr);
        savedStderr_ = ::dup(STDERR_FILENO);
        std::FILE* log = std::fopen((folder_ / "stderr.log").c_str(), "w");
        ::dup2(::fileno(log), STDERR_FILENO);
        std::fclose(log);
    }
    static void TearDownTestSuite() {
        std::fflush(stderr);
        ::dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    static inline std::filesystem::path folder_;
    static inline int savedStderr_ = -1;
};

}  // namespace dovren::corpus
