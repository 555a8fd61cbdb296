/*
 * Holds the editable state behind the AI settings page and passes it on to the store, the LLM
 * service and the shared settings. User actions change fields, then call changed so that the page
 * redraws. Loading, testing and storing continue in static coroutines that hold only a weak
 * pointer to the page; each locks it after its wait and drops the result if the page is gone.
 * canSave guards both saving and testing, so an unusable endpoint, a missing key or a missing
 * consent stops either before the service is configured.
 */
#include "windows/AISettingsModel.h"

#include <utility>

#include "commands/LLMEndpoint.h"
#include "core/DefaultsStore.h"
#include "core/TextCase.h"
#include "core/TextGraphemes.h"

namespace dovren {
namespace {

// Turns a blank field into "no value", so that configure can tell it from text the user typed.
std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Whether text sent with this configuration leaves this machine, as the service decides it.
bool textLeavesMachine(LLMProvider provider, const std::string& endpoint) {
    // A cloud provider counts as leaving the machine whatever its endpoint, even a loopback one.
    // For a local provider the host decides: loopback or an empty endpoint stays here, another
    // host does not. An endpoint that cannot be parsed gives false, but endpointProblem blocks
    // saving and testing in that case.
    if (isCloudProvider(provider)) {
        return true;
    }
    if (provider != LLMProvider::local || endpoint.empty()) {
        return false;
    }
    const auto parsed = commands::LLMEndpoint::parse(endpoint);
    return parsed && !parsed->isLoopback;
}

// The dots are added to short text as well: "Hi" is shown as "Hi...".
std::string quotedPreview(const std::string& text) {
    return "\"" + std::string(core::prefixGraphemes(text, 40)) + "...\"";
}

}  // namespace

// These words are what selectEnhancementLevel stores and loadEnhancementSettings compares with, so
// changing one would leave levels already stored under it unrecognised. The last return is reached
// only for a value outside the enum.
std::string_view AISettingsModel::rawValue(EnhancementLevel level) {
    switch (level) {
        case EnhancementLevel::minimal:
            return "minimal";
        case EnhancementLevel::balanced:
            return "balanced";
        case EnhancementLevel::aggressive:
            return "aggressive";
    }
    return "balanced";
}

std::string_view AISettingsModel::label(EnhancementLevel level) {
    switch (level) {
        case EnhancementLevel::minimal:
            return "Minimal";
        case EnhancementLevel::balanced:
            return "Balanced";
        case EnhancementLevel::aggressive:
            return "Aggressive";
    }
    return "Balanced";
}

std::string_view AISettingsModel::description(EnhancementLevel level) {
    switch (level) {
        case EnhancementLevel::minimal:
            return "Only course correction (scratch that, actually...)";
        case EnhancementLevel::balanced:
            return "Course correction + filler word removal";
        case EnhancementLevel::aggressive:
            return "Full LLM enhancement with grammar fixes";
    }
    return {};
}

std::string_view AISettingsModel::modelSuggestions(LLMProvider provider) {
    switch (provider) {
        case LLMProvider::openai:
            return "Suggested: gpt-4o-mini (fast, cheap), gpt-4o (best quality)";
        case LLMProvider::anthropic:
            return "Suggested: claude-3-haiku-20240307 (fast), claude-3-sonnet-20240229";
        case LLMProvider::local:
            return "Suggested: llama2, mistral, phi";
        case LLMProvider::none:
            return {};
    }
    return {};
}

// The consent is read through store_, which works because store_ is declared before
// cloudLLMConsentGranted_ in the class; members are initialised in declaration order.
AISettingsModel::AISettingsModel(Collaborators collaborators)
    : store_(collaborators.store),
      llm_(collaborators.llm),
      settings_(collaborators.settings),
      defaults_(collaborators.defaults),
      cloudLLMConsentGranted_(store_.loadCloudConsent()) {}

bool AISettingsModel::needsConsent() const {
    return textLeavesMachine(selectedProvider_, customEndpoint_);
}

std::optional<std::string> AISettingsModel::endpointProblem() const {
    return AIProviderStore::endpointProblem(selectedProvider_, customEndpoint_);
}

// With no provider there is nothing to save here; selectProvider stores that choice itself. A
// cloud provider with a valid endpoint and a key still gives false until the consent box is
// ticked, while a local one on a loopback endpoint needs neither key nor consent.
bool AISettingsModel::canSave() const {
    if (selectedProvider_ == LLMProvider::none || endpointProblem()) {
        return false;
    }
    if (needsApiKey() && apiKey_.empty()) {
        return false;
    }
    return !needsConsent() || cloudLLMConsentGranted_;
}

bool AISettingsModel::canTestConnection() const {
    return !isTesting_ && canSave();
}

// weak_from_this gives an empty pointer unless a shared_ptr owns the page, and the loaded values
// would then be dropped. The consent is not part of this load; the constructor has read it.
void AISettingsModel::loadConfiguration() {
    runLoad(weak_from_this(), store_, selectedProvider_);
}

core::Task<void> AISettingsModel::runLoad(Page page, AIProviderStore store, LLMProvider current) {
    auto loaded = co_await store.load(current);
    // Locked only after the wait, so a pending keyring request does not keep a closed page alive.
    // The shared pointer then holds the page until changed has returned.
    const auto self = page.lock();
    if (!self) {
        co_return;
    }
    if (loaded.provider) {
        self->selectedProvider_ = *loaded.provider;
    }
    self->apiKey_ = std::move(loaded.apiKey);
    self->customEndpoint_ = std::move(loaded.endpoint);
    self->customModel_ = std::move(loaded.model);
    self->storeMessage_ = std::move(loaded.problem);
    self->changed();
}

void AISettingsModel::selectProvider(LLMProvider provider) {
    // Choosing the same provider again must not replace an edited endpoint or model with the
    // defaults.
    if (provider == selectedProvider_) {
        return;
    }
    selectedProvider_ = provider;
    customEndpoint_ = defaultEndpoint(provider);
    customModel_ = defaultModel(provider);
    if (provider == LLMProvider::none) {
        // Turning the provider off holds for this run and the next; the rest stays stored.
        configureService(provider);
        // The qualifier is needed: the class's own rawValue, for EnhancementLevel, hides the one
        // for providers.
        defaults_.set(LLMService::kProviderKey, std::string(dovren::rawValue(provider)));
    }
    changed();
}

void AISettingsModel::setCloudLLMConsentGranted(bool granted) {
    // Stored even if the box was already clear, because set does nothing when the value is
    // unchanged.
    if (!granted) {
        store_.saveCloudConsent(false);
    }
    set(cloudLLMConsentGranted_, granted);
}

void AISettingsModel::configureService(LLMProvider provider) {
    llm_.configure(provider, nonEmpty(apiKey_), nonEmpty(customEndpoint_), nonEmpty(customModel_));
}

void AISettingsModel::testConnection() {
    if (!canTestConnection()) {
        return;
    }
    // Set before changed is called, so the page already sees canTestConnection as false and a
    // second test cannot start. The service gets the fields as they stand, saved or not.
    isTesting_ = true;
    testResult_.reset();
    configureService(selectedProvider_);
    changed();
    // Both consent values are taken now, so the caption fits the moment the test began. They can
    // differ from the box: ticked but not yet saved passes canSave, yet the stored consent is
    // still false and the caption can ask the user to save it.
    runTest(weak_from_this(), llm_, selectedProvider_, needsConsent(),
            LLMService::cloudConsentGranted(defaults_));
}

core::Task<void> AISettingsModel::runTest(Page page, LLMService& llm, LLMProvider provider,
                                          bool consentRequired, bool consentStored) {
    const auto result = co_await llm.process("Hello world", "Make this text formal");
    const auto self = page.lock();
    if (!self) {
        co_return;
    }
    self->isTesting_ = false;
    self->testResult_ = testResultText(result, provider, consentRequired, consentStored);
    self->changed();
}

std::string AISettingsModel::testResultText(const LLMResult& result, LLMProvider provider,
                                            bool consentRequired, bool consentStored) {
    const bool answered = result.text && !result.text->empty();
    if (!result.fromLocalProcessor()) {
        return answered ? "Success! Response: " + quotedPreview(*result.text)
                        : "Failed to get response. Check your configuration.";
    }
    // The reasons are tried in order: a provider error proves that a request was attempted, so it
    // comes before the missing consent, and "no provider" is what remains.
    std::string why;
    if (result.providerError) {
        why = "the request to " + std::string(dovren::rawValue(provider)) + " failed (" +
              *result.providerError + ")";
    } else if (consentRequired && !consentStored) {
        why = "nothing was sent: save your consent first";
    } else {
        why = "no provider is configured";
    }
    std::string text = "Failed: " + why + ".";
    if (answered) {
        text += " The local text processor answered instead: " + quotedPreview(*result.text);
    }
    return text;
}

void AISettingsModel::saveConfiguration() {
    if (!canSave()) {
        return;
    }
    // The values follow the member order of SavedConfiguration. Key, endpoint and model are all
    // strings, so swapping two would still compile. The service is configured whatever the keyring
    // reports, so the key works for this run even if it could not be stored.
    auto storing = store_.save(
        {selectedProvider_, apiKey_, customEndpoint_, customModel_, cloudLLMConsentGranted_});
    configureService(selectedProvider_);
    runStore(weak_from_this(), std::move(storing));
}

void AISettingsModel::resetToDefaults() {
    // The fields are cleared before configureService reads them, so the service gets no key,
    // endpoint or model. The page is redrawn at once and again when the store has finished.
    selectedProvider_ = LLMProvider::none;
    apiKey_.clear();
    customEndpoint_.clear();
    customModel_.clear();
    testResult_.reset();
    cloudLLMConsentGranted_ = false;
    configureService(LLMProvider::none);
    changed();
    runStore(weak_from_this(), store_.reset());
}

core::Task<void> AISettingsModel::runStore(Page page,
                                           core::Task<std::optional<std::string>> storing) {
    auto problem = co_await storing;
    if (const auto self = page.lock()) {
        // Also assigned when there is no problem, which clears the message of an earlier failure.
        self->storeMessage_ = std::move(problem);
        self->changed();
    }
}

void AISettingsModel::editSettings(const std::function<void(DovrenaSettings&)>& edit) {
    // The edit works on a copy, so if it throws, nothing is stored or published.
    DovrenaSettings copy = settings_.get();
    edit(copy);
    copy.save(defaults_);
    settings_.set(std::move(copy));
    changed();
}

void AISettingsModel::loadEnhancementSettings() {
    for (const auto level : kLevels) {
        if (settings_.get().enhancementLevel == rawValue(level)) {
            set(selectedEnhancementLevel_, level);
        }
    }
}

void AISettingsModel::selectEnhancementLevel(EnhancementLevel level) {
    // Assigned directly and before editSettings, which calls changed itself: the page is notified
    // once and already sees the new level.
    selectedEnhancementLevel_ = level;
    editSettings([level](DovrenaSettings& settings) {
        settings.enhancementLevel = std::string(rawValue(level));
    });
}

std::string AISettingsModel::sensitivityText() const {
    // The cast cuts off the fraction and does not round: 0.755 gives "75%".
    return std::to_string(static_cast<long long>(settings_.get().commandSensitivity * 100)) + "%";
}

bool AISettingsModel::addAlias(const std::string& trigger, const std::string& instruction) {
    if (trigger.empty() || instruction.empty()) {
        return false;
    }
    editSettings([&](DovrenaSettings& settings) {
        settings.customAliases[core::toLower(trigger)] = core::toLower(instruction);
    });
    return true;
}

// The trigger must be spelled as stored, which is lower case for entries made by addAlias.
void AISettingsModel::removeAlias(const std::string& trigger) {
    editSettings([&](DovrenaSettings& settings) { settings.customAliases.erase(trigger); });
}

void AISettingsModel::changed() {
    // Calling an empty std::function throws, so a page without a listener is checked for here.
    if (onChange) {
        onChange();
    }
}

}  // namespace dovren
