/*
 * Turns text into speech on one engine thread fed by a job queue. Public methods post closures to
 * Engine, whose run() sets up espeak-ng and then executes them in order; espeak_Synth passes
 * samples through onSamples to the job's SampleSink, which plays them with a Player or collects
 * them. The generation counter cancels speech without touching the queue, and pendingSpeech counts
 * speech jobs not yet finished. rate and voiceNames are filled before the ready future is
 * fulfilled, so other threads must wait on it before reading them.
 */
#include "linux/EspeakSpeechSynthesizer.h"

#include <espeak-ng/speak_lib.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "linux/PortAudioSystem.h"

namespace dovren::desktop {

namespace {

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Where the samples of the synthesis in progress go; returns false to stop it.
using SampleSink = std::function<bool(const short* samples, int count)>;

// espeak-ng calls this for each chunk, with the pointer given to espeak_Synth in
// events->user_data. Returning 0 continues and 1 stops the synthesis, the reverse of the sink's
// bool. A call without samples, as at the end of a text, is ignored.
int onSamples(short* samples, int count, espeak_EVENT* events) {
    auto* sink = events ? static_cast<SampleSink*>(events->user_data) : nullptr;
    if (!sink || !samples || count <= 0) {
        return 0;
    }
    return (*sink)(samples, count) ? 0 : 1;
}

// A blocking PortAudio output stream for the speech of one queue run.
class Player {
  public:
    explicit Player(int sampleRate) {
        bool available = false;
        auto& system = PortAudioSystem::instance();
        auto lock = system.lock(available);
        const PaDeviceIndex device = available ? Pa_GetDefaultOutputDevice() : paNoDevice;
        const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
        if (!info) {
            // Without a device stream_ stays null, so write returns false and the synthesis ends
            // at its first chunk.
            return;
        }
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = 1;
        parameters.sampleFormat = paInt16;
        parameters.suggestedLatency = info->defaultLowOutputLatency;
        if (Pa_OpenStream(&stream_, nullptr, &parameters, sampleRate, paFramesPerBufferUnspecified,
                          paClipOff, nullptr, nullptr) != paNoError) {
            // Null marks "nothing to close" for close(), which the destructor runs in any case.
            stream_ = nullptr;
            return;
        }
        system.streamOpened();
        if (Pa_StartStream(stream_) != paNoError) {
            close(true);
        }
    }
    ~Player() { close(false); }

    // Blocks while the sound server takes the samples (real time).
    bool write(const short* samples, int count) {
        return stream_ && Pa_WriteStream(stream_, samples, unsigned(count)) == paNoError;
    }
    // Ends at once instead of letting the buffered speech play out.
    void abort() { close(true); }

  private:
    void close(bool abort) {
        if (!stream_) {
            return;
        }
        bool available = false;
        auto& system = PortAudioSystem::instance();
        auto lock = system.lock(available);
        // Pa_AbortStream discards what is still buffered, while Pa_StopStream waits until it has
        // been played.
        abort ? Pa_AbortStream(stream_) : Pa_StopStream(stream_);
        Pa_CloseStream(stream_);
        // Makes a second close a no-op, as when the destructor runs after abort().
        stream_ = nullptr;
        system.streamClosed();
    }

    PaStream* stream_ = nullptr;
};

}  // namespace

struct EspeakSpeechSynthesizer::Engine {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool quitting = false;
    // Bumped by stopSpeaking: speech asked for before it is dropped.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<int> pendingSpeech{0};
    int rate = 0;
    std::set<std::string> voiceNames;  // lower case
    std::promise<void> initialised;
    std::shared_future<void> ready = initialised.get_future().share();
    // Must stay the last member: the thread starts during construction and run() uses the members
    // above, which have to be initialised by then.
    std::thread thread{[this] { run(); }};

    ~Engine() {
        {
            std::lock_guard lock(mutex);
            quitting = true;
        }
        // Makes speech in progress stop at its next chunk, so that join does not wait for the
        // whole text.
        ++generation;
        wake.notify_all();
        thread.join();
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }

    void run() {
        // espeak-ng is initialised once per process and kept: starting it again after
        // espeak_Terminate leaves its internal state stuck.
        static const int processRate = [] {
            const int sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
            if (sampleRate > 0) {
                espeak_SetSynthCallback(onSamples);
            }
            return sampleRate;
        }();
        // A later Engine in the same process skips the initialisation and takes over the stored
        // rate; a rate of zero or less means that espeak-ng is unavailable.
        rate = processRate;
        if (rate > 0) {
            // Resets the voice, since espeak-ng's state outlives an Engine and may still hold the
            // previous one's choice.
            espeak_SetVoiceByName("en-us");
            for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice;
                 ++voice) {
                addVoiceNames(**voice);
            }
        }
        initialised.set_value();
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quitting || !jobs.empty(); });
                // Checked before the queue, so jobs still waiting at shutdown are dropped, not
                // run.
                if (quitting) {
                    break;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the mutex, so other threads can post during a long synthesis.
            job();
        }
    }

    void addVoiceNames(const espeak_VOICE& voice) {
        if (voice.name) {
            voiceNames.insert(lowered(voice.name));
        }
        if (voice.identifier) {
            std::string identifier = voice.identifier;
            // "gmw/en-US" has its slash at 3, so substr(4) gives "en-US". Without a slash, npos +
            // 1 wraps to 0 and the whole identifier is kept.
            voiceNames.insert(lowered(identifier.substr(identifier.rfind('/') + 1)));
        }
        // Languages: a priority byte, a name and its terminating zero, repeated; an empty name
        // ends the list.
        for (const char* entry = voice.languages; entry && entry[0] && entry[1];
             entry += std::strlen(entry + 1) + 2) {
            // Skips the priority byte. For "en" the loop then advances 2 + 2 = 4 bytes: priority,
            // two letters and the zero.
            voiceNames.insert(lowered(entry + 1));
        }
    }

    // Runs on the engine thread.
    void synthesizeInto(const std::string& text, SampleSink sink) {
        // Synchronous output: the callback has had every sample when this returns.
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     &sink);
    }

    // Speech asked for in generation 0 is dropped once stopSpeaking has made it 1; the check is
    // repeated for each chunk to cut off running speech.
    void say(const std::string& text, std::uint64_t askedIn) {
        if (rate > 0 && askedIn == generation.load()) {
            Player player(rate);
            synthesizeInto(text, [&](const short* samples, int count) {
                return askedIn == generation.load() && player.write(samples, count);
            });
            if (askedIn != generation.load()) {
                player.abort();
            }
        }
        // Comes after the block that owns the Player, whose destructor lets buffered speech play
        // out, so isSpeaking stays true until then. Dropped speech is counted down too.
        --pendingSpeech;
    }
};

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer() : engine_(std::make_unique<Engine>()) {}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer() = default;

bool EspeakSpeechSynthesizer::isAvailable() const {
    engine_->ready.wait();
    return engine_->rate > 0;
}

int EspeakSpeechSynthesizer::sampleRate() const {
    engine_->ready.wait();
    return engine_->rate;
}

bool EspeakSpeechSynthesizer::setVoice(const std::string& name) {
    if (!isAvailable() || !engine_->voiceNames.contains(lowered(name))) {
        return false;
    }
    // True means only that the name is known; the switch happens in queue order, so speech asked
    // for earlier keeps the old voice.
    engine_->post([name] { espeak_SetVoiceByName(name.c_str()); });
    return true;
}

void EspeakSpeechSynthesizer::speak(const std::string& text) {
    // Counted before posting, so isSpeaking is true as soon as speak returns and the count cannot
    // drop below zero.
    ++engine_->pendingSpeech;
    engine_->post([engine = engine_.get(), text, askedIn = engine_->generation.load()] {
        engine->say(text, askedIn);
    });
}

void EspeakSpeechSynthesizer::stopSpeaking() {
    ++engine_->generation;
}

bool EspeakSpeechSynthesizer::isSpeaking() const {
    return engine_->pendingSpeech.load() > 0;
}

std::vector<std::int16_t> EspeakSpeechSynthesizer::synthesize(const std::string& text) {
    std::promise<std::vector<std::int16_t>> done;
    auto result = done.get_future();
    // text and done are captured by reference, which relies on this call blocking in result.get()
    // until the job has run. It also waits for all jobs queued before it.
    engine_->post([engine = engine_.get(), &text, &done] {
        std::vector<std::int16_t> samples;
        if (engine->rate > 0) {
            engine->synthesizeInto(text, [&](const short* chunk, int count) {
                samples.insert(samples.end(), chunk, chunk + count);
                return true;
            });
        }
        done.set_value(std::move(samples));
    });
    return result.get();
}

}  // namespace dovren::desktop
