// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONTENTURL_P_H
#define ORVOCONTENTURL_P_H

#include <QString>

#include "orvoconfigcore_autotest_p.h"

/*
 * Document URLs of the form "content://authority/path" name files that a document
 * provider owns. On platforms without such a provider the documents are kept in a
 * directory of our own, so that configurations named by such URLs still read, write
 * and lock as on the device.
 */
namespace OrvoContentUrl
{
OFW_AUTOTEST_EXPORT bool isContentUrl(const QString &path);

// The last path segment of the URL, decoded ("settingsrc" for "content://a/docs/settingsrc").
OFW_AUTOTEST_EXPORT QString fileName(const QString &url);

// The local file that holds the document: the generic data location + "/content/"
// + authority + path. Empty when the URL is malformed or would leave that directory.
OFW_AUTOTEST_EXPORT QString localFile(const QString &url);
}

#endif
