// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGWATCH_H
#define ORVOCONFIGWATCH_H

#include <QStringList>
#include <QTextStream>

#include "orvosharedconfig.h"

namespace OrvoTool
{

enum class WatchOutput {
    Lines, // one line per changed key
    Json, // one JSON object per change set
};

// Prints every change set that reaches the watcher of config, limited to the group path
// (outermost first) and its subgroups when one is given, until the process is
// interrupted. Returns 1 at once when no session bus carries change sets.
int watchConfig(const OrvoSharedConfig::Ptr &config, const QStringList &groups, WatchOutput output, QTextStream &out, QTextStream &err);

} // namespace OrvoTool

#endif
