/*
 * Works the AI settings page through its real widgets and checks what reaches the stored defaults,
 * the secret store and the LLM service. The page and the service share the fixture's defaults and
 * secrets, so what Save writes through one can be seen through the other. HTTP replies come from a
 * queue in the fake client, filled before the click that uses them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "commands/LLMService.h"
#include "commands/LocalTextProcessor.h"
#include "commands/RecordingTextEnhancer.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeSpellChecker.h"
#include "windows/AISettingsPage.h"

namespace dovren {
namespace {

using testing_support::child;

// Finds a button by its exact caption. A miss records a failure without stopping the test and
// returns null, so the caller would still go on to use the null pointer.
QPushButton* button(QWidget* root, const QString& text) {
    for (auto* candidate : root->findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class AIPageTest : public ::testing::Test {
  protected:
    std::unique_ptr<AICommandsSettingsView> makePage() {
        auto made = std::make_unique<AICommandsSettingsView>(
            *context.appState, AIProviderStore(context.defaults, secrets), llm);
        made->show();
        return made;
    }

    // Declaration order matters: local is built from enhancer and spelling, and llm from http,
    // secrets, the context's defaults and local. Members are destroyed in reverse, so llm goes
    // before what it was given.
    testing_support::WindowsTestContext context;
    testing_support::RecordingTextEnhancer enhancer;
    fakes::FakeSpellChecker spelling;
    LocalTextProcessor local{enhancer, spelling};
    fakes::FakeHttpClient http;
    fakes::FakeSecretStore secrets;
    LLMService llm{{http, secrets, context.defaults, local}};
};

TEST_F(AIPageTest, ConfiguresACloudProviderThroughTheControls) {
    auto page = makePage();
    auto* menu = child<QComboBox>(page.get(), "providerMenu");
    EXPECT_EQ(menu->currentText(), "None (Local fallback)");
    auto* key = child<QLineEdit>(page.get(), "apiKeyField");
    EXPECT_FALSE(key->isVisibleTo(page.get()));

    menu->setCurrentIndex(1);
    EXPECT_TRUE(key->isVisibleTo(page.get()));
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(page.get(), "modelField")->text(), "gpt-4o-mini");
    auto* save = button(page.get(), "Save");
    // Neither key nor consent has been given yet; Save is checked again once both are in.
    EXPECT_FALSE(save->isEnabled());

    QTest::keyClicks(key, "sk-test");
    child<QCheckBox>(page.get(), "consentToggle")->setChecked(true);
    EXPECT_EQ(child<QCheckBox>(page.get(), "consentToggle")->text(),
              "I consent to sending text data to OpenAI.");
    ASSERT_TRUE(save->isEnabled());
    testing_support::click(save);
    EXPECT_EQ(context.defaults.get("DovrenLLMProvider"), "OpenAI");
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((secrets.secrets[{"com.dovren.app.llm", "provider-api-key"}]), "sk-test");

    http.queueResponse(200, R"({"choices":[{"message":{"content":"<b>Hello</b> world."}}]})");
    testing_support::click(button(page.get(), "Test Connection"));
    auto* result = child<QLabel>(page.get(), "testResult");
    EXPECT_TRUE(result->isVisibleTo(page.get()));
    // Read straight after the click, so the faked request has to finish within it. The tags must
    // appear as typed, and the dots follow the reply's own full stop.
    EXPECT_EQ(result->text(), "Success! Response: \"<b>Hello</b> world....\"");
    EXPECT_EQ(result->textFormat(), Qt::PlainText);

    // The page built again shows what was stored, the key masked.
    page = makePage();
    // Widgets are looked up afresh because the assignment destroyed the first page, leaving menu,
    // key, save and result dangling.
    EXPECT_EQ(child<QComboBox>(page.get(), "providerMenu")->currentText(), "OpenAI");
    EXPECT_EQ(child<QLineEdit>(page.get(), "apiKeyField")->text(), "sk-test");
    EXPECT_TRUE(child<QCheckBox>(page.get(), "consentToggle")->isChecked());
}

TEST_F(AIPageTest, ResetHidesTheProviderBoxAndStopsTheService) {
    auto page = makePage();
    child<QComboBox>(page.get(), "providerMenu")->setCurrentIndex(3);
    testing_support::click(button(page.get(), "Save"));
    // Entry 3 is the local provider. A click on a disabled button does nothing, so this also shows
    // that Save works here without a key or consent.
    EXPECT_EQ(llm.configuration().provider, LLMProvider::local);
    testing_support::click(button(page.get(), "Reset"));
    EXPECT_EQ(llm.configuration().provider, LLMProvider::none);
    EXPECT_EQ(child<QComboBox>(page.get(), "providerMenu")->currentText(), "None (Local fallback)");
    EXPECT_FALSE(child<QLineEdit>(page.get(), "endpointField")->isVisibleTo(page.get()));
}

TEST_F(AIPageTest, AliasesShowAsPlainText) {
    auto page = makePage();
    EXPECT_TRUE(page->model().addAlias("<I>Nuke</I>", "Erase All"));
    bool found = false;
    for (auto* label : page->findChildren<QLabel*>()) {
        // Phrase and command are both stored in lower case, and the row puts the phrase in quotes:
        // <I>Nuke</I> is looked for as "<i>nuke</i>".
        if (label->text() == "\"<i>nuke</i>\"") {
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    // Without this, a page that shows no such label would pass, as the format check runs only on a
    // match.
    EXPECT_TRUE(found);
    EXPECT_EQ(context.stored().customAliases.at("<i>nuke</i>"), "erase all");
}

}  // namespace
}  // namespace dovren
