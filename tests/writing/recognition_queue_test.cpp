// The recognition queue: jobs run one at a time in ticket order, whoever hands them in; none is
// lost when the queue stops, none runs after it.
#include "recognition_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Waits (at most a few seconds) until `queue` is idle, as told by its onIdle.
struct IdleSignal {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  void operator()() {
    std::lock_guard<std::mutex> lock(mutex);
    ++calls;
    changed.notify_all();
  }
};

TEST(RecognitionQueue, RunsJobsOneAtATimeInTicketOrder) {
  IdleSignal idle;
  scv::RecognitionQueue queue([&] { idle(); });
  EXPECT_TRUE(queue.Idle());
  std::mutex mutex;
  std::vector<long> ran;
  std::atomic<int> inside{0}, most{0};
  // Handed in from four threads at once: the tickets are the order of the queue.
  std::vector<std::thread> writers;
  std::vector<std::vector<long>> tickets(4);
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < 50; ++i) {
        std::lock_guard<std::mutex> order(mutex);  // the ticket and its job's place agree
        long* mine = new long(-1);
        const long t = queue.Submit([&, mine] {
          const int now = ++inside;
          int seen = most.load();
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
          std::this_thread::sleep_for(std::chrono::microseconds(50));
          {
            std::lock_guard<std::mutex> lock(mutex);
            ran.push_back(*mine);
          }
          delete mine;
          --inside;
        });
        *mine = t;
        tickets[w].push_back(t);
      }
    });
  for (std::thread& t : writers) t.join();
  std::unique_lock<std::mutex> lock(idle.mutex);
  ASSERT_TRUE(idle.changed.wait_for(lock, std::chrono::seconds(10), [&] { return queue.Idle(); }));
  lock.unlock();
  std::lock_guard<std::mutex> check(mutex);
  ASSERT_EQ(ran.size(), 200u);
  for (size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i], static_cast<long>(i));
  EXPECT_EQ(most.load(), 1) << "two jobs ran at the same time";
  for (const std::vector<long>& mine : tickets)
    for (size_t i = 1; i < mine.size(); ++i) EXPECT_LT(mine[i - 1], mine[i]);
  EXPECT_GE(idle.calls, 1);
}

TEST(RecognitionQueue, StopRunsWhatIsQueuedJoinsAndRefusesTheRest) {
  std::atomic<int> ran{0};
  std::atomic<bool> release{false};
  std::atomic<bool> after{false};
  {
    scv::RecognitionQueue queue;
    // The first job holds the worker until the stop has begun: the others are still queued.
    queue.Submit([&] {
      while (!release) std::this_thread::yield();
      ++ran;
    });
    for (int i = 0; i < 5; ++i) queue.Submit([&] { ++ran; });
    std::thread stopper([&] { queue.Stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(queue.Idle());
    release = true;
    stopper.join();
    // Joined: every queued job has run, and nothing is left running.
    EXPECT_EQ(ran.load(), 6);
    EXPECT_TRUE(queue.Idle());
    EXPECT_EQ(queue.Submit([&] { after = true; }), -1);
    queue.Stop();  // a second stop does nothing
  }
  EXPECT_FALSE(after.load());
}

TEST(RecognitionQueue, ClosedRefusesNewJobsAndStillRunsTheQueuedOnes) {
  IdleSignal idle;
  scv::RecognitionQueue queue([&] { idle(); });
  std::atomic<int> ran{0};
  EXPECT_EQ(queue.Submit([&] { ++ran; }), 0);
  EXPECT_EQ(queue.Submit([&] { ++ran; }), 1);
  queue.Close();
  EXPECT_EQ(queue.Submit([&] { ran += 100; }), -1);
  std::unique_lock<std::mutex> lock(idle.mutex);
  ASSERT_TRUE(idle.changed.wait_for(lock, std::chrono::seconds(10), [&] { return queue.Idle(); }));
  lock.unlock();
  queue.Stop();
  EXPECT_EQ(ran.load(), 2);
}

TEST(RecognitionQueue, AQueueNeverUsedStopsAtOnce) {
  scv::RecognitionQueue queue;
  queue.Stop();
  EXPECT_TRUE(queue.Idle());
  EXPECT_EQ(queue.Submit([] {}), -1);
}

}  // namespace
