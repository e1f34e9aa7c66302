// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QtTest/QTest>

#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

/*
 * Round trip: whatever bytes a program writes under whatever key, a save and a fresh
 * open give back the same bytes. Keys and values are random (any byte, values up to
 * 64 KiB, keys and values made to hit the escaping: brackets, "=", backslashes, "$",
 * spaces at either end, control bytes, valid and broken UTF-8), from fixed seeds so
 * that a failure can be reproduced (ORVO_ROUNDTRIP_SEEDS=N adds N more seeds). The
 * first save creates the file, the second one merges changes into it.
 *
 * Exceptions, as documented for the file format: a key cannot be empty or contain a
 * zero byte (keys are zero-terminated strings), and a key that begins with "#" would
 * make its line a comment; such keys are not generated. Group names are random text
 * without the group separator and without surrounding spaces (a segment with
 * surrounding spaces and a backslash loses the spaces).
 */
class OrvoRoundTripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void bytes_data();
    void bytes();
    void strings_data();
    void strings();
    void typedExtremes_data();
    void typedExtremes();

private:
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
// Bytes that the escaping treats specially, drawn often.
const QByteArray special = QByteArrayLiteral(" \t\n\r\\[]=$#;,\"'x\x7f\x80\xbf\xc2\xe0\xf0\xf4\xff");

QByteArray randomBytes(QRandomGenerator &random, qsizetype length)
{
    QByteArray bytes;
    bytes.reserve(length + 4);
    const int style = random.bounded(5);
    while (bytes.size() < length) {
        switch (style) {
        case 0: // anything
            bytes += char(random.bounded(256));
            break;
        case 1: // printable ASCII with the special bytes mixed in
            bytes += random.bounded(4) == 0 ? special.at(random.bounded(int(special.size()))) : char(0x20 + random.bounded(0x5f));
            break;
        case 2: { // valid UTF-8 text
            static const char32_t ranges[][2] = {{0x20, 0x7e}, {0xa0, 0x7ff}, {0x800, 0xd7ff}, {0xe000, 0xfffd}, {0x10000, 0x10ffff}};
            const auto &range = ranges[random.bounded(5)];
            const char32_t code = char32_t(range[0] + random.bounded(quint32(range[1] - range[0] + 1)));
            bytes += QString::fromUcs4(&code, 1).toUtf8();
            break;
        }
        case 3: // mostly the special bytes
            bytes += special.at(random.bounded(int(special.size())));
            break;
        default: // control bytes and high bytes
            bytes += random.bounded(2) ? char(random.bounded(0x20)) : char(0x80 + random.bounded(0x80));
            break;
        }
    }
    // A cut may break the last character: any bytes are fine.
    bytes.truncate(length);
    return bytes;
}

qsizetype randomValueLength(QRandomGenerator &random)
{
    const int bucket = random.bounded(100);
    if (bucket < 5) {
        return 0;
    }
    if (bucket < 70) {
        return random.bounded(64) + 1;
    }
    if (bucket < 95) {
        return random.bounded(4096) + 1;
    }
    return random.bounded(65536) + 1;
}

QByteArray randomKey(QRandomGenerator &random)
{
    for (;;) {
        QByteArray key = randomBytes(random, random.bounded(random.bounded(8) == 0 ? 256 : 24) + 1);
        key.replace('\0', 'z');
        if (!key.startsWith('#')) {
            return key;
        }
    }
}

QString randomGroup(QRandomGenerator &random)
{
    for (;;) {
        QString name = QString::fromUtf8(randomBytes(random, random.bounded(20) + 1));
        name.remove(QChar(0x1d));
        name = name.trimmed();
        if (!name.isEmpty() && name != QLatin1String("<default>") && name != QLatin1String("$Version")) {
            return name;
        }
    }
}

QByteArray printable(const QByteArray &bytes)
{
    return bytes.left(60).toPercentEncoding(" ");
}

struct Entry {
    QString group;
    QByteArray key;
    QByteArray value;
};
}

void OrvoRoundTripTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
}

void OrvoRoundTripTest::bytes_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2u, 3u, 1234u, 20240611u, 0xdeadbeefu}) {
        QTest::addRow("seed %u", seed) << seed;
    }
    // The soak run (scripts/run-soak.sh) adds many more.
    const int more = qEnvironmentVariableIntValue("ORVO_ROUNDTRIP_SEEDS");
    for (int i = 0; i < more; ++i) {
        QTest::addRow("seed %u", 1000000u + quint32(i)) << 1000000u + quint32(i);
    }
}

void OrvoRoundTripTest::bytes()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QString path = m_home->root() + u"/bytes-%1rc"_s.arg(seed);

    std::vector<QString> groups;
    for (int i = 0; i < 6; ++i) {
        groups.push_back(randomGroup(random));
    }
    groups.push_back(u"<default>"_s);

    std::vector<Entry> entries;
    QSet<QPair<QString, QByteArray>> used;
    while (entries.size() < 300) {
        Entry e{groups[random.bounded(int(groups.size()))], randomKey(random), randomBytes(random, randomValueLength(random))};
        if (!used.contains({e.group, e.key})) {
            used.insert({e.group, e.key});
            entries.push_back(std::move(e));
        }
    }

    auto check = [&](const char *stage) {
        const OrvoConfig fresh(path, OrvoConfig::SingleFile);
        QHash<QPair<QString, QByteArray>, QByteArray> expected;
        for (const Entry &e : entries) {
            expected.insert({e.group, e.key}, e.value);
        }
        int mismatches = 0;
        QStringList report;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const OrvoConfigGroup group = fresh.group(it.key().first == QLatin1String("<default>") ? QString() : it.key().first);
            const QByteArray got = group.readEntry(it.key().second.constData(), QByteArray("<missing>"));
            if (got != it.value()) {
                if (++mismatches <= 5) {
                    // Concatenated, not arg(): the percent-encoded texts contain "%".
                    report.append(QLatin1String(stage) + u": group \""_s + QString::fromLatin1(printable(it.key().first.toUtf8())) + u"\" key "_s
                                  + QString::fromLatin1(printable(it.key().second)) + u": wrote "_s + QString::fromLatin1(printable(it.value()))
                                  + u" ("_s + QString::number(it.value().size()) + u" bytes), read "_s + QString::fromLatin1(printable(got)) + u" ("_s
                                  + QString::number(got.size()) + u" bytes)"_s);
                }
            }
        }
        QVERIFY2(mismatches == 0,
                 qPrintable(u"seed %1, %2 of %3 entries differ:\n"_s.arg(seed).arg(mismatches).arg(expected.size())
                            + report.join(QLatin1Char('\n'))));
    };

    {
        OrvoConfig config(path, OrvoConfig::SingleFile);
        for (const Entry &e : entries) {
            OrvoConfigGroup group = config.group(e.group == QLatin1String("<default>") ? QString() : e.group);
            group.writeEntry(e.key.constData(), e.value);
        }
        QVERIFY(config.sync());
    }
    check("new file");
    if (QTest::currentTestFailed()) {
        return;
    }

    // Change a third of the values in a config opened on the file: the save merges them
    // into what is there.
    {
        OrvoConfig config(path, OrvoConfig::SingleFile);
        for (Entry &e : entries) {
            if (random.bounded(3) == 0) {
                e.value = randomBytes(random, randomValueLength(random));
                OrvoConfigGroup group = config.group(e.group == QLatin1String("<default>") ? QString() : e.group);
                group.writeEntry(e.key.constData(), e.value);
            }
        }
        QVERIFY(config.sync());
    }
    check("merged into the file");
}

void OrvoRoundTripTest::strings_data()
{
    bytes_data();
}

void OrvoRoundTripTest::strings()
{
    // Text written as QString (any valid UTF-16, surrogate pairs included) reads back
    // as the same QString through readEntry, which decodes and expands nothing that
    // writeEntry did not mark for expansion.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QString path = m_home->root() + u"/strings-%1rc"_s.arg(seed);

    QList<QPair<QByteArray, QString>> entries;
    for (int i = 0; i < 200; ++i) {
        QByteArray key = randomKey(random);
        QString value = QString::fromUtf8(randomBytes(random, randomValueLength(random)));
        entries.append({key, value});
    }
    {
        OrvoConfig config(path, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(u"Strings"_s);
        for (const auto &e : std::as_const(entries)) {
            group.writeEntry(e.first.constData(), e.second);
        }
        QVERIFY(config.sync());
    }
    QHash<QByteArray, QString> expected;
    for (const auto &e : std::as_const(entries)) {
        expected.insert(e.first, e.second);
    }
    const OrvoConfig fresh(path, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = fresh.group(u"Strings"_s);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString got = group.readEntry(it.key().constData(), u"<missing>"_s);
        QVERIFY2(got == it.value(),
                 qPrintable(u"seed %1 key %2: wrote \"%3\", read \"%4\""_s.arg(seed).arg(QString::fromLatin1(printable(it.key())),
                                                                                         it.value().left(40),
                                                                                         got.left(40))));
    }
}

void OrvoRoundTripTest::typedExtremes_data()
{
    QTest::addColumn<QVariant>("written"); // written with writeEntry (null: nothing written)
    QTest::addColumn<QByteArray>("stored"); // the stored form
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected"); // what readEntry gives back

    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    const QRect fallback(1, 2, 3, 4);
    // Found by fuzz_convert; under the sanitizers these overflowed.
    QTest::newRow("rectangle ending at the largest int") << QVariant(QRect(QPoint(max - 1, 0), QPoint(max, 0))) << QByteArray("2147483646,0,2,1")
                                                         << QVariant(fallback) << QVariant(QRect(QPoint(max - 1, 0), QPoint(max, 0)));
    QTest::newRow("rectangle wider than int") << QVariant(QRect(QPoint(min, 0), QPoint(max, 0))) << QByteArray("-2147483648,0,4294967296,1")
                                              << QVariant(fallback) << QVariant(fallback);
    QTest::newRow("date and time with NaN seconds") << QVariant() << QByteArray("2024,1,2,3,4,nan") << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
                                                    << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    QTest::newRow("date and time with infinite seconds") << QVariant() << QByteArray("2024,1,2,3,4,inf") << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
                                                         << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

void OrvoRoundTripTest::typedExtremes()
{
    QFETCH(QVariant, written);
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"Typed"_s);
    if (written.isValid()) {
        group.writeEntry("key", written);
        QCOMPARE(group.readEntry("key", QByteArray()), stored);
    } else {
        group.writeEntry("key", stored);
    }
    if (expected == defaultValue) {
        // The value is refused as a conversion error, with the usual warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"conversion of .* failed"_s));
    }
    QCOMPARE(group.readEntry("key", defaultValue), expected);
}

QTEST_GUILESS_MAIN(OrvoRoundTripTest)

#include "orvoroundtriptest.moc"
