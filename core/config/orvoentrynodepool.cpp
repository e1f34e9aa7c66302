// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The entry node pool: blocks of slots per map, and the process-wide stash of full blocks.

#include "orvoentrynodepool_p.h"

#include <QMutex>

#include <vector>

#include <new>

#include <sys/mman.h>

namespace
{
// Blocks grow to this many bytes and no more: one huge page where the system has them.
// Large maps then take few translation-table entries, which random reads of their
// entries would otherwise miss nearly every time, and are faulted in a page at a time
// per 2 MiB instead of per 4 KiB.
constexpr size_t FullBlockBytes = size_t(2) * 1024 * 1024;
constexpr std::align_val_t FullBlockAlignment{FullBlockBytes};

// Full-size blocks of maps that went, kept for the next maps of the process. Memory
// that a map of many entries gives back would otherwise mostly go back to the system,
// and the next large map (a save re-reads the whole file) would fault every page in
// again. Up to this much stays.
constexpr size_t StashLimitBytes = size_t(16) * 1024 * 1024;

struct BlockStash {
    QBasicMutex mutex;
    std::vector<std::pair<void *, size_t>> blocks;
    size_t bytes = 0;
};

// Never destroyed: maps that go during the process's or a thread's exit still hand their
// blocks back. Taken once per block of thousands of nodes, the mutex costs nothing.
BlockStash &blockStash()
{
    static BlockStash *const stash = new BlockStash;
    return *stash;
}
}

OrvoEntryNodePool::OrvoEntryNodePool(size_t slotSize)
    : m_slotSize(slotSize)
{
}

OrvoEntryNodePool::~OrvoEntryNodePool()
{
    for (const auto &[block, bytes] : m_blocks) {
        unpoison(block, bytes);
        if (bytes == FullBlockBytes) {
            BlockStash &stash = blockStash();
            const QMutexLocker locker(&stash.mutex);
            if (stash.bytes + bytes <= StashLimitBytes) {
                stash.blocks.emplace_back(block, bytes);
                stash.bytes += bytes;
                continue;
            }
            ::operator delete(block, FullBlockAlignment);
            continue;
        }
        ::operator delete(block);
    }
}

void OrvoEntryNodePool::addBlock()
{
    m_blocks.reserve(m_blocks.size() + 1);
    // Doubling blocks up to the full size; the last of them may have fewer slots.
    const bool full = m_blockSlots * 2 * m_slotSize > FullBlockBytes;
    const size_t bytes = full ? FullBlockBytes : m_blockSlots * m_slotSize;
    m_next = nullptr;
    if (full) {
        BlockStash &stash = blockStash();
        const QMutexLocker locker(&stash.mutex);
        if (!stash.blocks.empty()) {
            m_next = static_cast<char *>(stash.blocks.back().first);
            stash.blocks.pop_back();
            stash.bytes -= FullBlockBytes;
        }
    }
    if (!m_next && full) {
        m_next = static_cast<char *>(::operator new(FullBlockBytes, FullBlockAlignment));
#ifdef MADV_HUGEPAGE
        // Only a hint: without huge pages the block is simply made of small ones.
        madvise(m_next, FullBlockBytes, MADV_HUGEPAGE);
#endif
    } else if (!m_next) {
        m_next = static_cast<char *>(::operator new(bytes));
    }
    m_blocks.emplace_back(m_next, bytes);
    // Whole slots only.
    m_end = m_next + bytes / m_slotSize * m_slotSize;
    // Slots not handed out yet are off limits too.
    poison(m_next, bytes);
    if (!full) {
        m_blockSlots *= 2;
    }
}
