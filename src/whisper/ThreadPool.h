#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace dovren::whisper {

// A fixed set of worker threads for data-parallel loops. The calling thread takes part in
// every loop, so a pool of size 1 has no workers and runs everything in place. A loop is cut
// into chunks that whoever is free takes; it ends when every chunk is done, without waiting
// for a worker that is slow to wake (another process may hold its core). Workers spin for a
// short while after a loop before they sleep, because the decoder starts many small loops in
// quick succession.
class ThreadPool {
  public:
    explicit ThreadPool(int size);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int size() const { return int(workers_.size()) + 1; }

    // Calls fn(begin, end) on disjoint ranges that cover [0, count), each at least grain long
    // (but the last), and returns when all have run. A loop started from inside a loop runs in
    // place.
    template <class F>
    void parallelFor(std::size_t count, std::size_t grain, F&& fn) {
        run(
            count, grain,
            [](void* context, std::size_t begin, std::size_t end) {
                (*static_cast<std::remove_reference_t<F>*>(context))(begin, end);
            },
            &fn);
    }

  private:
    using Body = void (*)(void*, std::size_t, std::size_t);

    void run(std::size_t count, std::size_t grain, Body body, void* context);
    void workerLoop();
    // Runs chunks of the loop of this generation while there are any; returns how many.
    std::uint32_t takeChunks(std::uint32_t generation);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint32_t> generation_{0};

    // The loop in progress. ticket_ holds the generation (high half) and the next chunk (low
    // half), so that a worker that arrives late cannot take a chunk of a later loop.
    Body body_ = nullptr;
    void* context_ = nullptr;
    std::size_t count_ = 0;
    std::size_t chunk_ = 1;
    std::uint32_t chunks_ = 0;
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<std::uint32_t> done_{0};
};

}  // namespace dovren::whisper
