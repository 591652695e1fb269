#pragma once

// Hand-offs between threads that ThreadSanitizer cannot see, told to it.
//
// libvips passes an image, the record its generate function reads and the
// tiles it makes from one thread to another through GLib's locks, queues
// and reference counts, which GLib builds on futexes and atomic operations
// compiled without the sanitizer: what our code wrote on one thread before
// such a hand-off and reads on the other after it looks, to the sanitizer,
// unordered. HandOver(object) on the thread that gives an object away and
// TakeOver(object) on the thread that receives it, keyed by the object's
// address, order the giver's writes before the receiver's reads exactly
// where the library orders them. Each names one real hand-off (a record
// made before its image is generated, read by the generate function on a
// worker, freed by the close handler on whichever thread dropped the last
// reference); they order nothing else, so a race of ours beside them is
// still reported.
//
// Outside the ThreadSanitizer build both are empty.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QEL_THREAD_SANITIZER 1
#endif
#endif
#if !defined(QEL_THREAD_SANITIZER) && defined(__SANITIZE_THREAD__)
#define QEL_THREAD_SANITIZER 1
#endif

#ifdef QEL_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace qelvips {

// What this thread wrote so far is ordered before a TakeOver of the same
// object on another thread that follows it in time.
inline void HandOver(const void* object)
{
#ifdef QEL_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(object));
#else
    (void)object;
#endif
}

// What the threads that handed the object over wrote before doing so is
// ordered before what this thread does next.
inline void TakeOver(const void* object)
{
#ifdef QEL_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(object));
#else
    (void)object;
#endif
}

// A close or postclose handler's first call, before it frees what the
// image's users shared: each thread that dropped a reference to the image
// did so after its last use, and the drops (GLib's reference count, told to
// the sanitizer by the ThreadSanitizer build) come before the handler,
// which runs on whichever thread dropped the last one.
inline void TakeOverClosing(const void* image)
{
    TakeOver(image);
}

} // namespace qelvips
