// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef SKELETONTESTHELPERS_H
#define SKELETONTESTHELPERS_H

#include "orvoconfigtesthelpers.h"

// Fixture files for the skeleton tests: the config tests' helpers.
namespace SkeletonTestHelpers
{
using OrvoTestHelpers::readFile;
using OrvoTestHelpers::readLines;
using OrvoTestHelpers::writeFile;
}

#endif
