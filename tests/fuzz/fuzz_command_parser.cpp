// One spoken command through the voice command parser and the natural-language command parser.
// The first byte chooses the category of the application in front, the rest is the utterance,
// made valid UTF-8 as the recogniser makes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "advanced/NaturalLanguageCommandParser.h"
#include "commands/VoiceCommandParser.h"
#include "fuzz/FuzzSupport.h"
#include "records/AppContext.h"

namespace {

using namespace dovren;

AppContext frontmost;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VoiceCommandParser parser([] { return frontmost; }, commands::CommandLog::silent());
    if (size == 0) {
        return 0;
    }
    frontmost = {"", "fuzz", AppCategory(data[0] % (int(AppCategory::unknown) + 1))};
    const std::string utterance =
        fuzz::recognisedText({reinterpret_cast<const char*>(data + 1), size - 1});

    parser.parse(utterance);
    const NaturalLanguageCommandParser::CommandContext context{
        frontmost, {}, std::string("the selected text"), std::string("what was said before")};
    const auto command = NaturalLanguageCommandParser::shared().parseCommand(utterance, context);
    if (!(command.confidence >= 0 && command.confidence <= 1) || command.rawText != utterance) {
        std::abort();
    }
    NaturalLanguageCommandParser::normalizeText(utterance);
    return 0;
}
