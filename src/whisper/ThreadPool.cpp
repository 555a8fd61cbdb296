#include "whisper/ThreadPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DOVREN_PAUSE() _mm_pause()
#else
#define DOVREN_PAUSE() std::this_thread::yield()
#endif

namespace dovren::whisper {

namespace {

thread_local bool insideLoop = false;

// How long an idle worker keeps looking for the next loop before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(200);

}  // namespace

ThreadPool::ThreadPool(int size) {
    for (int i = 1; i < std::max(1, size); ++i) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        generation_.fetch_add(1);
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

std::uint32_t ThreadPool::takeChunks(std::uint32_t generation) {
    std::uint32_t taken = 0;
    std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
    for (;;) {
        if (std::uint32_t(ticket >> 32) != generation || std::uint32_t(ticket) >= chunks_) {
            return taken;
        }
        if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) {
            continue;
        }
        // The loop cannot end while this chunk is unfinished, so its fields stay valid.
        const std::size_t begin = std::size_t(std::uint32_t(ticket)) * chunk_;
        body_(context_, begin, std::min(count_, begin + chunk_));
        ++taken;
        done_.fetch_add(1, std::memory_order_acq_rel);
        ticket = ticket_.load(std::memory_order_acquire);
    }
}

void ThreadPool::run(std::size_t count, std::size_t grain, Body body, void* context) {
    if (count == 0) {
        return;
    }
    grain = std::max<std::size_t>(grain, 1);
    if (workers_.empty() || insideLoop || count <= grain) {
        body(context, 0, count);
        return;
    }
    // Close the previous loop's ticket before its fields change: a worker still holding an old
    // ticket then fails to claim anything.
    const std::uint32_t generation = generation_.load() + 1;
    ticket_.store((std::uint64_t(generation) << 32) | 0xFFFFFFFFu, std::memory_order_release);
    // Several chunks per thread even out threads that start late or run slower.
    const std::size_t wanted = std::size_t(size()) * 4;
    body_ = body;
    context_ = context;
    count_ = count;
    chunk_ = std::max(grain, (count + wanted - 1) / wanted);
    chunks_ = std::uint32_t((count + chunk_ - 1) / chunk_);
    done_.store(0, std::memory_order_relaxed);
    ticket_.store(std::uint64_t(generation) << 32, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
        generation_.store(generation, std::memory_order_release);
    }
    wake_.notify_all();

    insideLoop = true;
    takeChunks(generation);
    insideLoop = false;
    while (done_.load(std::memory_order_acquire) != chunks_) {
        DOVREN_PAUSE();
    }
}

void ThreadPool::workerLoop() {
    insideLoop = true;
    std::uint32_t seen = 0;
    while (!stopping_.load()) {
        // Spin briefly for the next loop, then sleep until one is announced.
        const auto spinUntil = std::chrono::steady_clock::now() + kSpinTime;
        int spins = 0;
        while (generation_.load(std::memory_order_acquire) == seen) {
            DOVREN_PAUSE();
            if (++spins % 64 == 0 && std::chrono::steady_clock::now() > spinUntil) {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return generation_.load() != seen; });
                break;
            }
        }
        seen = generation_.load(std::memory_order_acquire);
        takeChunks(seen);
    }
}

}  // namespace dovren::whisper
