// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_TESTSESSIONBUS_H
#define OFW_TESTSESSIONBUS_H

#include <QtGlobal>
#include <QtTest/QTest>

/*
 * Tests that send on the session D-Bus run only on a private bus of their own: ctest
 * starts them under dbus-run-session and sets ORVO_TEST_PRIVATE_BUS (ofw_add_test with
 * SESSION_BUS). Run any other way they would reach the user's real session, so their
 * bus cases are skipped.
 */
inline bool orvoHasPrivateSessionBus()
{
    return qEnvironmentVariableIsSet("ORVO_TEST_PRIVATE_BUS") && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

#define ORVO_REQUIRE_PRIVATE_BUS()                                                                                                                   \
    do {                                                                                                                                             \
        if (!orvoHasPrivateSessionBus()) {                                                                                                           \
            QSKIP("needs a private session bus: run through ctest, which starts this test under dbus-run-session");                                  \
        }                                                                                                                                            \
    } while (false)

#endif
