#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/TranslationService.h"

namespace dovren {
namespace {

using Status = TranslationService::TranslationStatus;

class TranslationServiceTest : public ::testing::Test {
  protected:
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
    TranslationService service_{[this](std::string_view line) { lines_.emplace_back(line); },
                                [this](const std::string& message) { errors_.push_back(message); }};
};

TEST_F(TranslationServiceTest, AnnouncesItself) {
    EXPECT_EQ(lines_, std::vector<std::string>{"TranslationService: Initialized"});
}

TEST_F(TranslationServiceTest, EmptyTextAndEqualLanguagesComeBackSilently) {
    lines_.clear();
    EXPECT_EQ(service_.translate("", "hi", "en").result(), "");
    EXPECT_EQ(service_.translate("namaste", "hi", "hi").result(), "namaste");
    EXPECT_TRUE(lines_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(TranslationServiceTest, UntranslatableTextIsReturnedAndTheUserIsTold) {
    lines_.clear();
    EXPECT_EQ(service_.translate("kya haal hai", "hi", "fr").result(), "kya haal hai");
    EXPECT_EQ(lines_, std::vector<std::string>{
                          "TranslationService: No translation available for hi -> fr"});
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
              "Translation from \"hi\" to \"fr\" is not available. The text was left "
              "untranslated.");
    // The system log names the languages, never the text.
    EXPECT_EQ(lines_[0].find("haal"), std::string::npos);

    // Codes are passed on as given.
    EXPECT_EQ(service_.translate("hello", "auto", "EN").result(), "hello");
    EXPECT_EQ(lines_.back(), "TranslationService: No translation available for auto -> EN");
}

TEST_F(TranslationServiceTest, OnlyEnglishIsAvailable) {
    EXPECT_EQ(service_.checkAvailability("hi", "en").result(),
              (Status{Status::Kind::available, {}}));
    EXPECT_EQ(service_.checkAvailability("en", "hi").result(),
              (Status{Status::Kind::unsupportedOS, {}}));
}

TEST(TranslationServiceWithoutReporterTest, StillReturnsTheText) {
    TranslationService service([](std::string_view) {});
    EXPECT_EQ(service.translate("bonjour", "fr", "de").result(), "bonjour");
}

}  // namespace
}  // namespace dovren
