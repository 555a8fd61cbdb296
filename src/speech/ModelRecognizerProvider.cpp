/*
 * Loads a recogniser in two steps: the store supplies the model file, then a worker builds the
 * recogniser from it, and the result is wrapped for use by the engine.
 */
#include "speech/ModelRecognizerProvider.h"

#include "speech/WorkerRecognizer.h"

namespace dovren {

// Only references are kept, so the store, factory and scheduler must outlive this provider.
ModelRecognizerProvider::ModelRecognizerProvider(ModelStore& store,
                                                 platform::WhisperRecognizerFactory& factory,
                                                 core::Scheduler& scheduler)
    : store_(store), factory_(factory), scheduler_(scheduler) {}

core::Task<std::shared_ptr<LoadedRecognizer>> ModelRecognizerProvider::create(
    platform::RecognizerConfig config) {
    const auto modelFile = co_await store_.ensureModel(config.model, config.download);
    // The configuration and file are captured by value, the factory by pointer.
    auto loading = core::onWorker(scheduler_, [factory = &factory_, config, modelFile] {
        return factory->create(config, modelFile);
    });
    std::shared_ptr<platform::WhisperRecognizer> recognizer;
    try {
        recognizer = co_await loading;
    } catch (const platform::DamagedModelFileError&) {
        // The file passed the store's check yet cannot be read: the next load fetches it anew.
        store_.discard(config.model);
        // The failure still reaches the caller; this call does not try again.
        throw;
    }
    co_return std::make_shared<WorkerRecognizer>(std::move(recognizer), scheduler_);
}

}  // namespace dovren
