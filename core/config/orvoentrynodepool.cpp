// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The entry node pool: blocks of slots per map, and the process-wide stash of full blocks.

#include "orvoentrynodepool_p.h"

#include <QMutex>

#include <vector>

namespace
{
// Blocks grow to this many slots (a few hundred KiB).
constexpr size_t MaxBlockSlots = 4096;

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
    const size_t fullBlock = MaxBlockSlots * m_slotSize;
    for (const auto &[block, bytes] : m_blocks) {
        unpoison(block, bytes);
        if (bytes == fullBlock) {
            BlockStash &stash = blockStash();
            const QMutexLocker locker(&stash.mutex);
            if (stash.bytes + bytes <= StashLimitBytes) {
                stash.blocks.emplace_back(block, bytes);
                stash.bytes += bytes;
                continue;
            }
        }
        ::operator delete(block);
    }
}

void OrvoEntryNodePool::addBlock()
{
    m_blocks.reserve(m_blocks.size() + 1);
    const size_t bytes = m_blockSlots * m_slotSize;
    m_next = nullptr;
    if (m_blockSlots == MaxBlockSlots) {
        BlockStash &stash = blockStash();
        const QMutexLocker locker(&stash.mutex);
        if (!stash.blocks.empty() && stash.blocks.back().second == bytes) {
            m_next = static_cast<char *>(stash.blocks.back().first);
            stash.blocks.pop_back();
            stash.bytes -= bytes;
        }
    }
    if (!m_next) {
        m_next = static_cast<char *>(::operator new(bytes));
    }
    m_blocks.emplace_back(m_next, bytes);
    m_end = m_next + bytes;
    // Slots not handed out yet are off limits too.
    poison(m_next, bytes);
    if (m_blockSlots < MaxBlockSlots) {
        m_blockSlots *= 2;
    }
}
