#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillory::server {

// The replays of records run here, on a few threads of their own, never on the HTTP
// library's: a bounded queue, and a deadline for every job. A job that waited past its
// deadline is not run but told so, so that a flood of records makes the senders wait a
// bounded time and then hear "busy", and never takes the server down.
class VerifyQueue {
  public:
    using Clock = std::chrono::steady_clock;
    // run(false) on a worker, or run(true) when its deadline passed before a worker was free.
    using Job = std::function<void(bool expired)>;

    VerifyQueue(size_t workers, size_t capacity);
    ~VerifyQueue();
    VerifyQueue(const VerifyQueue&) = delete;
    VerifyQueue& operator=(const VerifyQueue&) = delete;

    // False when the queue is full (or stopping): the job is not taken.
    bool submit(Job job, Clock::time_point deadline);
    // Runs what was taken, then stops the workers.
    void stop();
    size_t waiting();

  private:
    void work();
    struct Entry {
        Job job;
        Clock::time_point deadline;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> jobs_;
    std::vector<std::thread> workers_;
    size_t capacity_;
    bool stopping_ = false;
};

}  // namespace quillory::server
