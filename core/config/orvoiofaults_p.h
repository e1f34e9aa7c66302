// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOIOFAULTS_P_H
#define ORVOIOFAULTS_P_H

#include "orvoconfigcore_autotest_p.h"

#ifdef OFW_IO_FAULT_INJECTION
#include <QList>

#include <functional>
#endif

/*
 * The system calls of a save, made through one place so that test builds can make any
 * one of them fail. Release builds call the system directly.
 */
namespace OrvoIoFaults
{
enum class Call {
    Open,
    Write,
    Pwrite,
    Fsync,
    Fdatasync,
    Ftruncate,
    Fallocate,
    Rename,
    Close,
    // fsync() of the directory that holds the file, after the rename.
    FsyncDirectory,
};

// The system calls of a read of a file (OrvoConfigIniBackend::readRegularFile()). They
// are traced apart from those of saves and never made to fail: a test sees them in order
// and can change the file between two of them.
enum class ReadCall {
    Open,
    Pread,
    Fstat,
    Close,
};

#ifdef OFW_IO_FAULT_INJECTION
struct Plan {
    // The call (counted from 1 over all calls of the list above) that fails; 0 for none.
    int failAt = 0;
    // The errno of the failing call; 0 makes a write come back short instead (other
    // calls then succeed).
    int error = 0;
    // Creating a temporary file beside the file is refused (EACCES), as in a directory
    // the saving user may not write.
    bool denyTemporaryFiles = false;
};

// Arms the layer for this process: from the first call on, saves count their calls (one
// save at a time; tests that use the layer make no saves in other threads meanwhile).
OFW_AUTOTEST_EXPORT void setPlan(const Plan &plan);
// The calls made since the last setPlan(), and the names of the calls in order.
OFW_AUTOTEST_EXPORT int callCount();
OFW_AUTOTEST_EXPORT const char *callName(int index);

// Runs after a traced call of a read; index counts the calls from 0. The calls the hook
// makes itself (through the library or not) are not traced.
using ReadHook = std::function<void(ReadCall call, int index)>;
// Traces the reads of this process from now on (one read at a time), calling hook after
// each call when it is set; stopTracingReads() ends it.
OFW_AUTOTEST_EXPORT void traceReads(const ReadHook &hook = ReadHook());
OFW_AUTOTEST_EXPORT void stopTracingReads();
// The calls traced since traceReads().
OFW_AUTOTEST_EXPORT QList<ReadCall> readCalls();
#endif
}

#endif
