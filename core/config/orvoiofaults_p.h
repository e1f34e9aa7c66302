// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOIOFAULTS_P_H
#define ORVOIOFAULTS_P_H

#include "orvoconfigcore_autotest_p.h"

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
#endif
}

#endif
