#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/LLMProvider.h"
#include "commands/LLMService.h"
#include "core/Published.h"
#include "records/DovrenaSettings.h"
#include "windows/AIProviderStore.h"

namespace dovren {

// The AI and commands page without its widgets. The settings fields (clean-up, inline commands,
// aliases) are stored as soon as they change. The provider configuration is edited here and
// stored by Save; it reaches the LLM service by Test Connection and Save, and at once when the
// user turns AI off (choosing "None", Reset) or withdraws the cloud consent.
// Made with std::make_shared: its asynchronous steps do nothing once the page is gone.
class AISettingsModel : public std::enable_shared_from_this<AISettingsModel> {
  public:
    enum class EnhancementLevel { minimal, balanced, aggressive };

    // The provider menu, in order.
    static constexpr std::array<LLMProvider, 4> kProviderMenu = {
        LLMProvider::none, LLMProvider::openai, LLMProvider::anthropic, LLMProvider::local};
    static constexpr std::array<EnhancementLevel, 3> kLevels = {
        EnhancementLevel::minimal, EnhancementLevel::balanced, EnhancementLevel::aggressive};

    static std::string_view rawValue(EnhancementLevel level);
    static std::string_view label(EnhancementLevel level);
    static std::string_view description(EnhancementLevel level);
    // The "Suggested: ..." line under the model field; empty for none.
    static std::string_view modelSuggestions(LLMProvider provider);

    struct Collaborators {
        AIProviderStore store;
        LLMService& llm;
        core::Published<DovrenaSettings>& settings;
        core::DefaultsStore& defaults;
    };

    explicit AISettingsModel(Collaborators collaborators);

    // Called after every change of what the page shows.
    std::function<void()> onChange;

    // --- Provider configuration -------------------------------------------------------------
    LLMProvider selectedProvider() const { return selectedProvider_; }
    const std::string& apiKey() const { return apiKey_; }
    const std::string& customEndpoint() const { return customEndpoint_; }
    const std::string& customModel() const { return customModel_; }
    bool showApiKey() const { return showApiKey_; }
    bool cloudLLMConsentGranted() const { return cloudLLMConsentGranted_; }
    bool isTesting() const { return isTesting_; }
    const std::optional<std::string>& testResult() const { return testResult_; }
    // What went wrong with the keyring, for the user; only where the provider needs a key.
    std::optional<std::string> storeMessage() const {
        return needsApiKey() ? storeMessage_ : std::nullopt;
    }

    // Whether the consent box shows: the text would leave this machine.
    bool needsConsent() const;
    bool needsApiKey() const { return isCloudProvider(selectedProvider_); }
    std::optional<std::string> endpointProblem() const;
    bool canTestConnection() const;
    bool canSave() const;

    // Reads the stored configuration into the fields (not into the service).
    void loadConfiguration();
    // A menu choice: endpoint and model take the provider's defaults. Choosing "None" also
    // stops the running service from using a provider, and is stored.
    void selectProvider(LLMProvider provider);
    void setApiKey(std::string key) { set(apiKey_, std::move(key)); }
    void setCustomEndpoint(std::string endpoint) { set(customEndpoint_, std::move(endpoint)); }
    void setCustomModel(std::string model) { set(customModel_, std::move(model)); }
    void toggleShowApiKey() { set(showApiKey_, !showApiKey_); }
    // A withdrawal is stored at once; a new consent is stored by Save.
    void setCloudLLMConsentGranted(bool granted);

    void testConnection();
    void saveConfiguration();
    void resetToDefaults();

    // --- Settings fields ---------------------------------------------------------------------
    const DovrenaSettings& settings() const { return settings_.get(); }
    // Changes a copy of the settings, publishes and stores it.
    void editSettings(const std::function<void(DovrenaSettings&)>& edit);
    EnhancementLevel selectedEnhancementLevel() const { return selectedEnhancementLevel_; }
    // Takes the stored level when it is one of the three; any other text leaves the picker.
    void loadEnhancementSettings();
    void selectEnhancementLevel(EnhancementLevel level);
    // "70%" for 0.7.
    std::string sensitivityText() const;
    // Stores the trigger and the instruction in lower case, replacing the trigger's entry.
    bool addAlias(const std::string& trigger, const std::string& instruction);
    void removeAlias(const std::string& trigger);

    // The caption of a finished connection test. Only an answer from the provider itself is a
    // success; when the local text processor stood in, the caption says so and why.
    static std::string testResultText(const LLMResult& result, LLMProvider provider,
                                      bool consentRequired, bool consentStored);

  private:
    using Page = std::weak_ptr<AISettingsModel>;
    static core::Task<void> runLoad(Page page, AIProviderStore store, LLMProvider current);
    static core::Task<void> runTest(Page page, LLMService& llm, LLMProvider provider,
                                    bool consentRequired, bool consentStored);
    static core::Task<void> runStore(Page page, core::Task<std::optional<std::string>> storing);
    template <class T>
    void set(T& field, T value) {
        if (field != value) {
            field = std::move(value);
            changed();
        }
    }
    void configureService(LLMProvider provider);
    void changed();

    AIProviderStore store_;
    LLMService& llm_;
    core::Published<DovrenaSettings>& settings_;
    core::DefaultsStore& defaults_;

    LLMProvider selectedProvider_ = LLMProvider::none;
    std::string apiKey_;
    std::string customEndpoint_;
    std::string customModel_;
    bool showApiKey_ = false;
    std::optional<std::string> testResult_;
    bool isTesting_ = false;
    EnhancementLevel selectedEnhancementLevel_ = EnhancementLevel::balanced;
    bool cloudLLMConsentGranted_;
    std::optional<std::string> storeMessage_;
};

}  // namespace dovren
