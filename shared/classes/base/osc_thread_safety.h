// Capability annotations: which lock guards which field, which functions take, give back or
// need which lock. The compiler of the product ignores them; the thread-safety pass
// (tools/thread-safety-check, run by tools/test and so by CI) parses every source with
// clang's -Wthread-safety and fails when code touches a guarded field without its lock,
// takes a lock it already holds, or leaves a function holding one it should not.
//
//   class Table {
//       Osc_CriticalSection m_lock;
//       int m_count OSC_GUARDED_BY(m_lock);
//       void GrowLocked() OSC_REQUIRES(m_lock);  // the caller holds m_lock
//   };
//
// Only the lock classes of osc_sync.h are capabilities: the class-library layer's and the
// standard library's locks carry no annotations, so the class library and the product use
// these alone.
#pragma once

#if defined(__clang__)
#define OSC_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define OSC_THREAD_ANNOTATION(x)
#endif

// On a lock class: its objects are capabilities of the given kind ("critical section").
#define OSC_CAPABILITY(kind) OSC_THREAD_ANNOTATION(capability(kind))
// On a class whose objects hold a capability for their lifetime (scoped locks).
#define OSC_SCOPED_CAPABILITY OSC_THREAD_ANNOTATION(scoped_lockable)
// On a field: read and written only with the lock held.
#define OSC_GUARDED_BY(lock) OSC_THREAD_ANNOTATION(guarded_by(lock))
// On a pointer field: what it points to is read and written only with the lock held.
#define OSC_PT_GUARDED_BY(lock) OSC_THREAD_ANNOTATION(pt_guarded_by(lock))
// On a lock: taken only after (before) the given ones, never the other way round.
#define OSC_ACQUIRED_AFTER(...) OSC_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define OSC_ACQUIRED_BEFORE(...) OSC_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
// On a function: the caller holds (does not hold) the locks.
#define OSC_REQUIRES(...) OSC_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define OSC_EXCLUDES(...) OSC_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// On a function: it takes (gives back) the locks, or this object when none is named.
#define OSC_ACQUIRE(...) OSC_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define OSC_RELEASE(...) OSC_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// On a function: it takes the lock when it returns the given value.
#define OSC_TRY_ACQUIRE(...) OSC_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// On a function that answers a lock: which one.
#define OSC_RETURN_CAPABILITY(lock) OSC_THREAD_ANNOTATION(lock_returned(lock))
// On a function the analysis cannot follow (a lock passed around at run time); say why.
#define OSC_NO_THREAD_SAFETY_ANALYSIS OSC_THREAD_ANNOTATION(no_thread_safety_analysis)
