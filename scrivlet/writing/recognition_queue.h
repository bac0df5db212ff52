// The box characters' recognition queue: one worker thread takes the jobs in the order they were
// handed in (their tickets), one at a time, and is joined when the queue stops. Jobs handed in
// after the stop are refused; those already queued still run, so none is lost.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace scv {

class RecognitionQueue {
 public:
  using Job = std::function<void()>;

  // `onIdle` runs on the worker each time the last queued job has finished (and once when the
  // worker ends), with Idle() already true.
  explicit RecognitionQueue(std::function<void()> onIdle = {});
  // Stops the queue (see Stop).
  ~RecognitionQueue();
  RecognitionQueue(const RecognitionQueue&) = delete;
  RecognitionQueue& operator=(const RecognitionQueue&) = delete;

  // Queues `job` and returns its ticket (0, 1, 2, ... in the order of the calls); -1 after Stop,
  // and the job never runs. The worker starts with the first job.
  long Submit(Job job);
  // Whether no job is queued or running.
  bool Idle() const;
  // Refuses further jobs; the queued ones still run.
  void Close();
  // Close, then joins the worker once the queued jobs have run. Not from a job.
  void Stop();

 private:
  void Work();

  const std::function<void()> m_onIdle;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  long m_nextTicket = 0;
  bool m_running = false;  // a job is running
  bool m_stopped = false;
  std::thread m_worker;
};

}  // namespace scv
