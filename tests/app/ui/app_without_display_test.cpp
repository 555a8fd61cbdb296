// The application started where there is no X11 display to run on.
#include <gtest/gtest.h>

#include "linux/desktop_test_support.h"

namespace dovren {
namespace {

using namespace desktoptest;
using namespace std::chrono_literals;

// Each case goes through a shell because env(1) edits the variables the child inherits: "-u
// DISPLAY" removes the variable, while "DISPLAY=" leaves it set but empty. Both must be reported
// as not set.
TEST(AppWithoutDisplay, SaysWhatIsMissingAndEndsWithAPlainFailure) {
    struct Case {
        const char* name;
        const char* environment;  // given to env(1) before the program
        const char* says;
    };
    const Case cases[] = {
        {"no DISPLAY", "-u DISPLAY", "the DISPLAY variable is not set"},
        {"an empty DISPLAY", "DISPLAY=", "the DISPLAY variable is not set"},
        {"a display nobody serves", "DISPLAY=:4711",
         "the display \":4711\" named by the DISPLAY variable cannot be opened"},
    };
    for (const auto& c : cases) {
        // The exec makes the shell become env, and env becomes the program, so the exit status
        // waited for below is the program's own. 2>&1 puts both output streams into the one that
        // is read.
        Child app({"/bin/sh", "-c",
                   std::string("exec env ") + c.environment + " '" + DOVREN_APP_BINARY + "' 2>&1"},
                  {{"HOME", testing::TempDir()}, {"XDG_RUNTIME_DIR", testing::TempDir()}});
        std::string output;
        while (auto line = app.readLine(5s)) {
            output += *line + "\n";
        }
        EXPECT_EQ(app.wait(5s), std::optional<int>(1)) << c.name << "\n" << output;
        EXPECT_NE(output.find(std::string("Dovren needs an X11 session: ") + c.says),
                  std::string::npos)
            << c.name << "\n"
            << output;
        // Qt's own message for a platform plugin that cannot start suggests reinstalling, so this
        // word would show that Qt's failure was reached.
        EXPECT_EQ(output.find("Reinstalling"), std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace dovren
