#include "language/LogSink.h"

#include <cstdio>
#include <string>

namespace dovren {

namespace {

// One fwrite per line, so lines from different threads stay whole.
void writeLine(std::FILE* stream, std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

LogSink systemLogSink() {
    return [](std::string_view line) { writeLine(stderr, line); };
}

LogSink standardOutputSink() {
    return [](std::string_view line) { writeLine(stdout, line); };
}

}  // namespace dovren
