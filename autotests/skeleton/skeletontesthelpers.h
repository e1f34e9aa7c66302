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
