// The worker pool: every index runs exactly once, loops nest in place, and many small loops in
// a row (as the decoder runs them) all complete.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "whisper/ThreadPool.h"

namespace dovren::whisper {
namespace {

// Drives the pool from the test thread and judges it by what the loop callbacks leave behind.
// Callbacks may run on several threads at once, so they write only to atomics. The totals are read
// right after parallelFor returns, which holds only if the call waits for its last chunk.
TEST(ThreadPoolTest, CoversEveryIndexOnce) {
    for (const int size : {1, 2, 5}) {
        ThreadPool pool(size);
        EXPECT_EQ(pool.size(), size);
        // The sizes cover the edges: with count 0 a callback would fail the begin < end check,
        // grain 5000 exceeds most counts, and 10007 leaves a remainder of 7 for grains 16 and
        // 5000.
        for (const std::size_t count : {0u, 1u, 7u, 100u, 10007u}) {
            for (const std::size_t grain : {1u, 16u, 5000u}) {
                std::vector<std::atomic<int>> hits(count);
                pool.parallelFor(count, grain, [&](std::size_t begin, std::size_t end) {
                    EXPECT_LT(begin, end);
                    for (std::size_t i = begin; i < end; ++i) {
                        hits[i].fetch_add(1);
                    }
                });
                for (std::size_t i = 0; i < count; ++i) {
                    ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << count;
                }
            }
        }
    }
}

TEST(ThreadPoolTest, NestedLoopsRunInPlace) {
    ThreadPool pool(4);
    std::atomic<int> total{0};
    pool.parallelFor(8, 1, [&](std::size_t b0, std::size_t b1) {
        for (std::size_t b = b0; b < b1; ++b) {
            pool.parallelFor(
                10, 1, [&](std::size_t i0, std::size_t i1) { total.fetch_add(int(i1 - i0)); });
        }
    });
    // 8 outer indexes times 10 inner ones, however the ranges are split.
    EXPECT_EQ(total.load(), 80);
}

TEST(ThreadPoolTest, ManySmallLoopsInARow) {
    ThreadPool pool(4);
    std::vector<long> sums(20000, 0);
    for (std::size_t loop = 0; loop < sums.size(); ++loop) {
        // Lives for one pass only, so a chunk outlasting its parallelFor would write to a dead
        // variable.
        std::atomic<long> sum{0};
        pool.parallelFor(64, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                sum.fetch_add(long(i + loop));
            }
        });
        sums[loop] = sum.load();
    }
    for (std::size_t loop = 0; loop < sums.size(); ++loop) {
        // 0 to 63 add up to 2016, and each of the 64 indexes adds loop once more: loop 1 gives
        // 2080.
        ASSERT_EQ(sums[loop], long(64 * 63 / 2 + 64 * loop)) << "loop " << loop;
    }
}

}  // namespace
}  // namespace dovren::whisper
