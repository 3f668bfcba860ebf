/*
 * Runs submitted jobs in order of arrival on a fixed set of threads sharing one locked queue;
 * stopping refuses new jobs but lets the workers empty the queue first.
 */
#include "server/verify_queue.h"

namespace quillory::server {

VerifyQueue::VerifyQueue(size_t workers, size_t capacity) : capacity_(capacity) {
    // At least one worker starts, as with none a queued job would never run.
    for (size_t k = 0; k < (workers == 0 ? 1 : workers); ++k)
        workers_.emplace_back([this] { work(); });
}

VerifyQueue::~VerifyQueue() { stop(); }

bool VerifyQueue::submit(Job job, Clock::time_point deadline) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.size() >= capacity_) return false;
        jobs_.push_back({std::move(job), deadline});
    }
    wake_.notify_one();
    return true;
}

size_t VerifyQueue::waiting() {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void VerifyQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

void VerifyQueue::work() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue here means stopping, since the wait ends for nothing else.
            if (jobs_.empty()) return;
            entry = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run without the lock, so other workers and submitters go on meanwhile.
        entry.job(Clock::now() > entry.deadline);
    }
}

}  // namespace quillory::server
