#include "recognition_queue.h"

#include <utility>

namespace scv {

RecognitionQueue::RecognitionQueue(std::function<void()> onIdle) : m_onIdle(std::move(onIdle)) {}

RecognitionQueue::~RecognitionQueue() {
  Stop();
}

long RecognitionQueue::Submit(Job job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopped) return -1;
  m_jobs.push_back(std::move(job));
  if (!m_worker.joinable()) m_worker = std::thread(&RecognitionQueue::Work, this);
  m_wake.notify_one();
  return m_nextTicket++;
}

bool RecognitionQueue::Idle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_jobs.empty() && !m_running;
}

void RecognitionQueue::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_stopped = true;
  m_wake.notify_one();
}

void RecognitionQueue::Stop() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    worker = std::move(m_worker);
    m_wake.notify_one();
  }
  if (worker.joinable()) worker.join();
}

void RecognitionQueue::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopped || !m_jobs.empty(); });
    if (m_jobs.empty()) break;  // stopped, and nothing left to do
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_running = true;
    lock.unlock();
    job();
    lock.lock();
    m_running = false;
    if (m_jobs.empty() && m_onIdle) {
      lock.unlock();
      m_onIdle();
      lock.lock();
    }
  }
  lock.unlock();
  if (m_onIdle) m_onIdle();
}

}  // namespace scv
