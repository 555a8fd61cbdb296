/*
 * Adapts the transcription engine to the interface the settings pages use. State queries read the
 * engine's published values, while a reload started here is also kept in reload_. reloadChanges_
 * is a counter whose value carries no meaning; setting it tells listeners that a reload began or
 * ended.
 */
#include "windows/SpeechModelControl.h"

#include "app/ui/ModelStatusText.h"
#include "speech/TranscriptionEngine.h"

namespace dovren {
namespace {

class EngineModelControl final : public SpeechModelControl {
  public:
    explicit EngineModelControl(TranscriptionEngine& engine) : engine_(engine) {}

    bool isModelLoading() const override { return engine_.isModelLoading.get(); }
    bool isModelReady() const override {
        return engine_.modelState->kind == TranscriptionEngine::ModelState::Kind::ready;
    }
    std::string modelProblem() const override { return modelProblemText(engine_.modelState.get()); }
    bool isReloadRunning() const override { return reload_.isValid() && !reload_.isDone(); }

    core::Subscription onModelChange(std::function<void()> handler) override {
        auto shared = std::make_shared<std::function<void()>>(std::move(handler));
        // The returned subscription holds all three observers through this vector, so ending it
        // ends them together.
        auto subscriptions = std::make_shared<std::vector<core::Subscription>>();
        subscriptions->push_back(engine_.isModelLoading.onChange([shared](bool) { (*shared)(); }));
        subscriptions->push_back(engine_.modelState.onChange(
            [shared](const TranscriptionEngine::ModelState&) { (*shared)(); }));
        subscriptions->push_back(reloadChanges_.onChange([shared](int) { (*shared)(); }));
        return core::Subscription([subscriptions] { subscriptions->clear(); });
    }

    void configureMode(const DovrenaSettings& settings) override {
        engine_.configureMode(settings);
    }

    core::Task<void> reloadModel(bool preferANE) override {
        if (isReloadRunning()) {
            return reload_;
        }
        reload_ = engine_.reloadModel(preferANE);
        // Has to follow the assignment, so that listeners asking isReloadRunning see the new task.
        // One reload raises the counter twice, for example from 0 to 1 and then to 2.
        reloadChanges_.set(*reloadChanges_ + 1);
        // The task may end after this control is gone. The weak pointer expires with alive_, and
        // the callback then leaves the members alone.
        reload_.onDone([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) {
                reloadChanges_.set(*reloadChanges_ + 1);
            }
        });
        return reload_;
    }

  private:
    TranscriptionEngine& engine_;
    core::Task<void> reload_;
    core::Published<int> reloadChanges_{0};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<SpeechModelControl> makeEngineModelControl(TranscriptionEngine& engine) {
    return std::make_unique<EngineModelControl>(engine);
}

}  // namespace dovren
