#include "classes/base/osc_sync.h"

#include <thread>

#include "classes/base/osc_platform.h"

BOOL Osc_CriticalSection::Lock(DWORD) { return CCriticalSection::Lock(); }

BOOL Osc_CriticalSection::Unlock() { return CCriticalSection::Unlock(); }

bool Osc_CriticalSection::TryLock() { return Osc_TryEnterCriticalSection(m_sect); }

BOOL Osc_Semaphore::Unlock() { return CSemaphore::Unlock(1, nullptr); }

void Osc_Spin_Lock::Lock() {
    // A holder keeps the lock for a copy or a swap: spin a little, then give the processor up.
    for (int round = 0; m_held.exchange(true, std::memory_order_acquire); ++round) {
        if (round >= 64) std::this_thread::yield();
    }
}

void Osc_Spin_Lock::Unlock() { m_held.store(false, std::memory_order_release); }

Osc_SingleLock::~Osc_SingleLock() = default;

Osc_MultiLock::~Osc_MultiLock() = default;

Osc_Counted_CriticalSection::Osc_Counted_CriticalSection() : m_entries(0) {}

Osc_Counted_CriticalSection::~Osc_Counted_CriticalSection() { UnlockAll(); }

void Osc_Counted_CriticalSection::Lock() {
    m_sect.Lock();
    ++m_entries;
}

void Osc_Counted_CriticalSection::Unlock() {
    // Taken down only from above 0, so the count never goes negative even when a thread
    // that does not hold the section calls this.
    long entries = m_entries.load();
    while (entries > 0 && !m_entries.compare_exchange_weak(entries, entries - 1)) {
    }
    if (entries > 0) m_sect.Unlock();
}

void Osc_Counted_CriticalSection::UnlockAll() {
    for (long n = m_entries.exchange(0); n > 0; --n) m_sect.Unlock();
}
