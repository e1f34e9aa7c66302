// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOTHREADCACHE_P_H
#define ORVOTHREADCACHE_P_H

/*
 * A cache of the calling thread's own that tells when it is gone: a thread's objects are
 * destroyed when it ends, the main thread's within exit() before any static destructor
 * runs, and a config saved by one of those still looks its files up. Returns nullptr then:
 * the caller does the work without the cache. One cache per type T.
 */
template<typename T>
T *orvoThreadCache()
{
    // Trivially destructible: it can still be read after the holder's destructor ran.
    thread_local bool gone = false;
    struct Holder {
        T value;
        ~Holder()
        {
            gone = true;
        }
    };
    thread_local Holder holder;
    return gone ? nullptr : &holder.value;
}

#endif
