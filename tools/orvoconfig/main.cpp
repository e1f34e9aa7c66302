// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The entry point of orvoconfig: runs one command line and exits with its code.

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "orvoconfigcoreversion.h"
#include "orvoconfigtool.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvoconfig"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OFW6CONFIG_VERSION_STRING));

    // Results go to standard output, the tool's messages to standard error; the
    // library's own diagnostics reach standard error through Qt's logging.
    QTextStream out(stdout);
    QTextStream err(stderr);
    OrvoTool::Tool tool(out, err);
    return tool.run(QCoreApplication::arguments());
}
