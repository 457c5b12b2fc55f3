/*
 * Maps the standard shared-mutex method names onto one pthread read-write lock, so
 * std::unique_lock and std::shared_lock can hold it.
 */
#include "app/media/WriterFirstSharedMutex.h"

namespace media {

WriterFirstSharedMutex::WriterFirstSharedMutex() {
  pthread_rwlockattr_t attributes;
  pthread_rwlockattr_init(&attributes);
  // The NONRECURSIVE kind is needed: glibc treats plain PREFER_WRITER_NP like the
  // reader-preferring default, so waiting writers would still queue behind new readers.
  pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
  pthread_rwlock_init(&m_lock, &attributes);
  pthread_rwlockattr_destroy(&attributes);
}

WriterFirstSharedMutex::~WriterFirstSharedMutex() { pthread_rwlock_destroy(&m_lock); }

void WriterFirstSharedMutex::lock() { pthread_rwlock_wrlock(&m_lock); }

bool WriterFirstSharedMutex::try_lock() { return pthread_rwlock_trywrlock(&m_lock) == 0; }

void WriterFirstSharedMutex::unlock() { pthread_rwlock_unlock(&m_lock); }

void WriterFirstSharedMutex::lock_shared() { pthread_rwlock_rdlock(&m_lock); }

bool WriterFirstSharedMutex::try_lock_shared() { return pthread_rwlock_tryrdlock(&m_lock) == 0; }

void WriterFirstSharedMutex::unlock_shared() { pthread_rwlock_unlock(&m_lock); }

}  // namespace media
