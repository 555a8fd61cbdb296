#pragma once

#include <gtest/gtest.h>

#include <type_traits>

#include "core/Task.h"

namespace dovren::testing_support {

// The outcome of a task that has already finished (the fakes complete the operations while they
// are called).
template <class T>
T await(const core::Task<T>& task) {
    EXPECT_TRUE(task.isDone());
    if constexpr (std::is_void_v<T>) {
        task.result();
    } else {
        return task.result();
    }
}

}  // namespace dovren::testing_support
