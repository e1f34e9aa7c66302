// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A program built with nothing but `pkg-config --cflags --libs OFW6ConfigCore`: the
// include forms of the installed headers, the runtime version, and one value saved
// and read back.

#include <OrvoConfigCore>
#include <OrvoConfigCore/OrvoConfigBase>
#include <OrvoConfigCore/OrvoSharedConfig>
#include <OrvoConfigGroup>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

#if OFW6CONFIG_VERSION < OFW6CONFIG_VERSION_CHECK(6, 0, 0) || OFW6CONFIG_VERSION >= OFW6CONFIG_VERSION_CHECK(7, 0, 0)
#error "OFW6CONFIG_VERSION_CHECK does not bracket the version of these headers"
#endif

// Compares the version macros compiled in from the headers with what the loaded library reports,
// then saves one entry in a nested group and checks it twice: as raw bytes, and through a second
// config object. The first failure ends the program with 1.
int main()
{
    if (orvoConfigVersion() != OFW6CONFIG_VERSION || std::strcmp(orvoConfigVersionString(), OFW6CONFIG_VERSION_STRING) != 0) {
        std::fprintf(stderr, "the loaded library is %s, the headers are %s\n", orvoConfigVersionString(), OFW6CONFIG_VERSION_STRING);
        return 1;
    }

    // Deletes the directory and the saved file when main() returns, so it must outlive every use
    // of fileName.
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("pkgconfigrc"));
    {
        // The block destroys this config before the file is examined.
        OrvoConfig config(fileName, OrvoConfig::SingleFile);
        config.group(QStringLiteral("Checked")).group(QStringLiteral("By")).writeEntry("pkg-config", 2);
        if (!config.sync()) {
            std::fprintf(stderr, "could not save %s\n", qPrintable(fileName));
            return 1;
        }
    }
    QFile file(fileName);
    // The whole content must match, so an extra group or a missing final newline fails too.
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != QByteArrayLiteral("[Checked][By]\npkg-config=2\n")) {
        std::fprintf(stderr, "the saved file is not what was written\n");
        return 1;
    }
    const OrvoConfig config(fileName, OrvoConfig::SingleFile);
    // The default 0 differs from the saved 2, so a missing entry fails here.
    if (config.group(QStringLiteral("Checked")).group(QStringLiteral("By")).readEntry("pkg-config", 0) != 2) {
        std::fprintf(stderr, "the value did not read back\n");
        return 1;
    }
    std::printf("pkg-config program: OFW6ConfigCore %s\n", orvoConfigVersionString());
    return 0;
}
