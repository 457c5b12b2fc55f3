#pragma once
// A reader-writer lock that lets a waiting writer in before new readers. The window registry is
// read by every decoder thread for each frame it draws; with many live windows some reader
// always holds it, and a lock that favours readers (the default one) keeps the GUI thread's
// writes waiting for seconds. Readers must not take it twice on one thread: a writer queued
// between the two would wait for the first while the second waits for it.
#include <pthread.h>

namespace media {

class WriterFirstSharedMutex {
 public:
  WriterFirstSharedMutex();
  ~WriterFirstSharedMutex();
  WriterFirstSharedMutex(const WriterFirstSharedMutex&) = delete;
  WriterFirstSharedMutex& operator=(const WriterFirstSharedMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();
  void lock_shared();
  bool try_lock_shared();
  void unlock_shared();

 private:
  pthread_rwlock_t m_lock;
};

}  // namespace media
