/*
 * Runs posted jobs in order on one thread. The thread's loop captures only the shared queue, so it
 * can outlive the worker object. The queue's mutex guards the jobs and both flags and is released
 * while a job runs. Destruction discards jobs not yet started.
 */
#include "linux/AtspiWorker.h"

#include <chrono>

namespace dovren::desktop {

AtspiWorker::AtspiWorker(core::Scheduler& scheduler)
    : scheduler_(scheduler), queue_(std::make_shared<Queue>()) {
    thread_ = std::thread([queue = queue_] {
        std::unique_lock lock(queue->mutex);
        while (true) {
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
            if (queue->stopping) {
                break;
            }
            auto job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
            lock.unlock();
            job();
            // Destroys the job's captures before the mutex is taken again: a destructor among them
            // that posts would otherwise deadlock.
            job = nullptr;
            lock.lock();
        }
        queue->finished = true;
        queue->done.notify_all();
    });
}

AtspiWorker::~AtspiWorker() {
    std::unique_lock lock(queue_->mutex);
    queue_->stopping = true;
    queue_->jobs.clear();
    queue_->wake.notify_all();
    if (queue_->done.wait_for(lock, std::chrono::seconds(2), [&] { return queue_->finished; })) {
        lock.unlock();
        thread_.join();
    } else {
        thread_.detach();
    }
}

void AtspiWorker::post(std::function<void()> job) {
    std::lock_guard lock(queue_->mutex);
    queue_->jobs.push_back(std::move(job));
    queue_->wake.notify_one();
}

}  // namespace dovren::desktop
