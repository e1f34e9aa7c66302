// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Feeds arbitrary files to the INI parser, writes what it read back out through the
// saving path and parses that again.
//
// Input layout: the first byte selects the reading mode, the rest is the file.
//   bits 0-2  read flags (ReadAsGlobal, ReadAsDefaults, AllowExpansion)
//   bit  3    read for merging (values of other locales kept under raw keys)
//   bits 4-6  the locale, from the table below
//   bit  7    orvo_kiosk_exception

#include "fuzzutil.h"

#include "orvoconfigini_p.h"
#include "orvoentrymap_p.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
const char *const locales[8] = {"en_US", "C", "de_DE", "de", "pt_BR", "", "sr_RS@latin", "ja"};

OrvoFuzz::WorkDir *workDir = nullptr;
QString inputPath;
QString outputPath;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OrvoFuzz::quietMessages();
    workDir = new OrvoFuzz::WorkDir;
    std::atexit([] {
        delete workDir;
        workDir = nullptr;
    });
    inputPath = workDir->file("input.ini");
    outputPath = workDir->file("output.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0];
    const auto flags = OrvoConfigIniBackend::ReadFlags::fromInt(mode & 0x7);
    const bool merging = mode & 0x8;
    const QByteArray locale(locales[(mode >> 4) & 0x7]);
    const bool global = flags & OrvoConfigIniBackend::ReadAsGlobal;
    orvo_kiosk_exception = mode & 0x80;

    OrvoFuzz::writeWholeFile(inputPath, reinterpret_cast<const char *>(data + 1), size - 1);

    OrvoConfigIniBackend reader;
    reader.assignPath(inputPath);
    OrvoEntryMap map;
    const auto first = reader.parseFile(locale, map, flags, merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
    if (first == OrvoConfigIniBackend::ReadOpenError) {
        OrvoFuzz::fail("a readable file reported ReadOpenError", QByteArrayView(data, size), "ReadOk or ReadImmutable", "ReadOpenError");
    }

    // Save everything that was read, as if the program had changed every entry. Entries
    // of the default layer are not saved (the format cannot express that layer).
    for (auto &[key, entry] : map) {
        entry.dirty = true;
    }
    QFile::remove(outputPath);
    OrvoConfigIniBackend writer;
    writer.assignPath(outputPath);
    if (!writer.acquireLock()) {
        OrvoFuzz::fail("could not lock the output file", QByteArrayView(data, size), "locked", "not locked");
    }
    const bool written = writer.writeFile(locale, map, global ? OrvoConfigIniBackend::Layer::Global : OrvoConfigIniBackend::Layer::Own);
    writer.releaseLock();
    if (!written) {
        OrvoFuzz::fail("saving into a fresh file failed", QByteArrayView(data, size), "true", "false");
    }

    // What the writer produced must read back without trouble. The writer never emits
    // a line consisting of "[$i]" alone, so the result is never ReadImmutable.
    OrvoEntryMap reread;
    const auto second = writer.parseFile(locale, reread, flags | OrvoConfigIniBackend::AllowExpansion, merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
    if (second != OrvoConfigIniBackend::ReadOk) {
        QFile out(outputPath);
        out.open(QIODevice::ReadOnly);
        OrvoFuzz::fail("the saved file did not read back as ReadOk", QByteArrayView(data, size), "ReadOk", out.readAll());
    }

    orvo_kiosk_exception = false;
    return 0;
}
