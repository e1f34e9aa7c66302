// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOENTRYNODEPOOL_P_H
#define ORVOENTRYNODEPOOL_P_H

#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <cstddef>

#include "orvoconfigcore_autotest_p.h"

/*
 * The memory of the entry map's nodes: a pool of slots per map and the allocator that
 * hands them to the map's tree. Under AddressSanitizer the slots not in use are
 * poisoned, so that a use of a freed entry is caught as with plain new and delete.
 */

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OFW_HAS_ASAN_FEATURE 1
#endif
#endif
#ifndef OFW_HAS_ASAN_FEATURE
#define OFW_HAS_ASAN_FEATURE 0
#endif
#if defined(__SANITIZE_ADDRESS__) || OFW_HAS_ASAN_FEATURE
#include <sanitizer/asan_interface.h>
#endif

// The memory of one map's nodes: blocks of growing size, cut into slots of one size,
// with freed slots kept for reuse until the map goes. One allocation serves many
// nodes, and the nodes of a map lie close together.
class OFW_AUTOTEST_EXPORT OrvoEntryNodePool
{
public:
    explicit OrvoEntryNodePool(size_t slotSize);
    ~OrvoEntryNodePool();
    OrvoEntryNodePool(const OrvoEntryNodePool &) = delete;
    OrvoEntryNodePool &operator=(const OrvoEntryNodePool &) = delete;

    size_t slotSize() const
    {
        return m_slotSize;
    }
    void *allocate()
    {
        if (m_free) {
            FreeSlot *slot = m_free;
            unpoison(slot);
            m_free = slot->next;
            return slot;
        }
        if (m_next == m_end) {
            addBlock();
        }
        void *slot = m_next;
        m_next += m_slotSize;
        unpoison(slot);
        return slot;
    }
    void deallocate(void *slot) noexcept
    {
        auto *freed = static_cast<FreeSlot *>(slot);
        freed->next = m_free;
        m_free = freed;
        poison(slot);
    }

private:
    struct FreeSlot {
        FreeSlot *next;
    };
    void addBlock();

    // Under AddressSanitizer a slot that is not in use may not be touched, as if it had
    // been freed; the pool itself reads a free slot's link only while it is unpoisoned.
    void poison(void *slot) const noexcept
    {
        poison(slot, m_slotSize);
    }
    void unpoison(void *slot) const noexcept
    {
        unpoison(slot, m_slotSize);
    }
    static void poison(void *start, size_t bytes) noexcept
    {
#if defined(__SANITIZE_ADDRESS__) || OFW_HAS_ASAN_FEATURE
        __asan_poison_memory_region(start, bytes);
#else
        Q_UNUSED(start)
        Q_UNUSED(bytes)
#endif
    }
    static void unpoison(void *start, size_t bytes) noexcept
    {
#if defined(__SANITIZE_ADDRESS__) || OFW_HAS_ASAN_FEATURE
        __asan_unpoison_memory_region(start, bytes);
#else
        Q_UNUSED(start)
        Q_UNUSED(bytes)
#endif
    }

    size_t m_slotSize;
    size_t m_blockSlots = 16;
    FreeSlot *m_free = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::vector<std::pair<void *, size_t>> m_blocks; // start and size in bytes
};

// Gives the nodes of a map slots of its own pool. The pool is made by the first
// allocation; copies of an allocator share it (as rebinding needs), a copied map gets
// a fresh one, and moving and swapping maps takes the pools along.
template<typename T>
class OrvoEntryNodeAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    OrvoEntryNodeAllocator() noexcept = default;
    template<typename U>
    OrvoEntryNodeAllocator(const OrvoEntryNodeAllocator<U> &other) noexcept
        : m_pool(other.m_pool)
    {
    }

    OrvoEntryNodeAllocator select_on_container_copy_construction() const
    {
        return OrvoEntryNodeAllocator();
    }

    T *allocate(size_t n)
    {
        if (n != 1) {
            return static_cast<T *>(::operator new(n * sizeof(T)));
        }
        if (!m_pool) {
            m_pool = std::make_shared<OrvoEntryNodePool>(slotSize());
        }
        return static_cast<T *>(m_pool->allocate());
    }
    void deallocate(T *p, size_t n) noexcept
    {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        m_pool->deallocate(p);
    }

    template<typename U>
    bool operator==(const OrvoEntryNodeAllocator<U> &other) const noexcept
    {
        return m_pool == other.m_pool;
    }
    template<typename U>
    bool operator!=(const OrvoEntryNodeAllocator<U> &other) const noexcept
    {
        return m_pool != other.m_pool;
    }

private:
    template<typename U>
    friend class OrvoEntryNodeAllocator;

    static constexpr size_t slotSize()
    {
        constexpr size_t align = alignof(T) > alignof(void *) ? alignof(T) : alignof(void *);
        constexpr size_t size = sizeof(T) > sizeof(void *) ? sizeof(T) : sizeof(void *);
        return (size + align - 1) / align * align;
    }

    std::shared_ptr<OrvoEntryNodePool> m_pool;
};

#endif
