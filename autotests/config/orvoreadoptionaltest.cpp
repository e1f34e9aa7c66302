// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * OrvoConfigGroup::readOptional(): a value when the key exists and converts, no value
 * when it is missing or does not convert, where readEntry() gives its default in both
 * cases; and the same lookup as readEntry() through locks and the default layer.
 */

#include <QDateTime>
#include <QDir>
#include <QPoint>
#include <QRegularExpression>
#include <QTime>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace
{
// The optional read as a variant (the value, or an invalid variant for no value), and
// readEntry() of the same type with a default that no stored value of the rows below
// converts to.
struct TypedRead {
    std::function<QVariant(const OrvoConfigGroup &, const char *)> optional;
    std::function<QVariant(const OrvoConfigGroup &, const char *)> withDefault;
    QVariant unlikelyDefault;
};

template<typename T>
TypedRead typedRead(const T &unlikelyDefault)
{
    return {[](const OrvoConfigGroup &group, const char *key) {
                const std::optional<T> value = group.readOptional<T>(key);
                return value ? QVariant::fromValue(*value) : QVariant();
            },
            [unlikelyDefault](const OrvoConfigGroup &group, const char *key) {
                return QVariant::fromValue(group.readEntry(key, unlikelyDefault));
            },
            QVariant::fromValue(unlikelyDefault)};
}

TypedRead readOf(const QString &type)
{
    if (type == u"int") {
        return typedRead<int>(-77);
    } else if (type == u"double") {
        return typedRead<double>(-7.5);
    } else if (type == u"bool") {
        // Every stored text reads as a bool: no default is unlikely, and none is needed.
        return typedRead<bool>(false);
    } else if (type == u"QPoint") {
        return typedRead<QPoint>(QPoint(-7, -7));
    } else if (type == u"QDateTime") {
        return typedRead<QDateTime>(QDateTime(QDate(1901, 1, 1), QTime(1, 1)));
    } else if (type == u"QStringList") {
        return typedRead<QStringList>(QStringList{u"unlikely"_s});
    } else if (type == u"QList<int>") {
        return typedRead<QList<int>>(QList<int>{-7});
    } else if (type == u"QTime") {
        return typedRead<QTime>(QTime(1, 1));
    }
    qFatal("no read for %s", qPrintable(type));
}
}

class OrvoReadOptionalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void storedValues_data();
    void storedValues();
    void locksAndDefaultLayer_data();
    void locksAndDefaultLayer();
    void invalidGroupHasNoValue();

private:
    QString userFile(const QString &name) const
    {
        return m_home->userConfigFile(name);
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoReadOptionalTest::initTestCase()
{
    qputenv("ORVO_SKIP_ORVORC", "1");
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoReadOptionalTest::init()
{
    QVERIFY(m_home->emptyConfigDirs());
    // Warnings other than those a row expects fail it.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void OrvoReadOptionalTest::storedValues_data()
{
    QTest::addColumn<QString>("type");
    // The line of the file after "Key"; a null one stores no key.
    QTest::addColumn<QByteArray>("line");
    // The value read; an invalid variant for none.
    QTest::addColumn<QVariant>("expected");
    // The warning the conversion logs, as a pattern; empty for none.
    QTest::addColumn<QString>("warning");
    // What readEntry() gives where it is neither the value read nor its default.
    QTest::addColumn<QVariant>("entryRead");

    const QVariant none;
    const QString conversion = u"conversion of .* failed"_s;
    const QString format = u"conversion of .* failed.*wrong format: expected %1 items, got %2"_s;

    QTest::newRow("int missing") << u"int"_s << QByteArray() << none << QString() << none;
    QTest::newRow("int") << u"int"_s << QByteArray("=42") << QVariant(42) << QString() << none;
    QTest::newRow("int negative") << u"int"_s << QByteArray("=-3") << QVariant(-3) << QString() << none;
    QTest::newRow("int not a number") << u"int"_s << QByteArray("=4x2") << none << QString() << none;
    QTest::newRow("int empty") << u"int"_s << QByteArray("=") << none << QString() << none;
    QTest::newRow("int out of range") << u"int"_s << QByteArray("=99999999999") << none << QString() << none;

    QTest::newRow("double missing") << u"double"_s << QByteArray() << none << QString() << none;
    QTest::newRow("double") << u"double"_s << QByteArray("=2.5") << QVariant(2.5) << QString() << none;
    QTest::newRow("double not a number") << u"double"_s << QByteArray("=two") << none << QString() << none;

    QTest::newRow("bool missing") << u"bool"_s << QByteArray() << none << QString() << none;
    QTest::newRow("bool false") << u"bool"_s << QByteArray("=Off") << QVariant(false) << QString() << none;
    QTest::newRow("bool any other word") << u"bool"_s << QByteArray("=maybe") << QVariant(true) << QString() << none;
    QTest::newRow("bool empty") << u"bool"_s << QByteArray("=") << QVariant(true) << QString() << none;

    QTest::newRow("QPoint missing") << u"QPoint"_s << QByteArray() << none << QString() << none;
    QTest::newRow("QPoint") << u"QPoint"_s << QByteArray("=3,4") << QVariant(QPoint(3, 4)) << QString() << none;
    QTest::newRow("QPoint three numbers") << u"QPoint"_s << QByteArray("=1,2,3") << none << format.arg(2).arg(3) << none;
    QTest::newRow("QPoint item not a number") << u"QPoint"_s << QByteArray("=a,4") << QVariant(QPoint(0, 4)) << QString() << none;

    QTest::newRow("QDateTime missing") << u"QDateTime"_s << QByteArray() << none << QString() << none;
    QTest::newRow("QDateTime") << u"QDateTime"_s << QByteArray("=2026,12,24,15,30,12.25")
                               << QVariant(QDateTime(QDate(2026, 12, 24), QTime(15, 30, 12, 250))) << QString() << none;
    QTest::newRow("QDateTime five numbers") << u"QDateTime"_s << QByteArray("=2026,12,24,15,30") << none << format.arg(6).arg(5) << none;
    QTest::newRow("QDateTime no such day") << u"QDateTime"_s << QByteArray("=2026,13,40,0,0,0") << none << conversion << none;

    QTest::newRow("QStringList missing") << u"QStringList"_s << QByteArray() << none << QString() << none;
    QTest::newRow("QStringList") << u"QStringList"_s << QByteArray("=a,b\\\\,c") << QVariant(QStringList{u"a"_s, u"b,c"_s}) << QString() << none;
    QTest::newRow("QStringList empty") << u"QStringList"_s << QByteArray("=") << QVariant(QStringList()) << QString() << none;

    QTest::newRow("QList<int>") << u"QList<int>"_s << QByteArray("=1,2,3") << QVariant::fromValue(QList<int>{1, 2, 3}) << QString() << none;
    // readEntry() reads the item as 0; the optional read says that it did not convert.
    QTest::newRow("QList<int> item not a number") << u"QList<int>"_s << QByteArray("=1,x,3") << none << QString()
                                                  << QVariant::fromValue(QList<int>{1, 0, 3});
    QTest::newRow("QList<int> missing") << u"QList<int>"_s << QByteArray() << none << QString() << none;

    // readEntry() gives the type's own default value, not the caller's.
    QTest::newRow("unhandled type") << u"QTime"_s << QByteArray("=12:00") << none << u"unhandled type .*QTime"_s << QVariant(QTime());
}

void OrvoReadOptionalTest::storedValues()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, line);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);
    QFETCH(QVariant, entryRead);

    QByteArray content = "[G]\nOther=1\n";
    if (!line.isNull()) {
        content += "Key" + line + '\n';
    }
    QVERIFY(OrvoTestFiles::writeFile(userFile(u"optionalrc"_s), content));
    OrvoConfig config(u"optionalrc"_s, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"G"_s);
    const TypedRead read = readOf(type);

    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    }
    const QVariant value = read.optional(group, "Key");
    QCOMPARE(value, expected);

    // What readEntry() cannot tell: its default comes back for a missing key and for a
    // value that does not convert alike; hasKey() tells those two apart.
    QCOMPARE(group.hasKey("Key"), !line.isNull());
    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    }
    const QVariant fallback = read.withDefault(group, "Key");
    if (entryRead.isValid()) {
        QCOMPARE(fallback, entryRead);
    } else {
        QCOMPARE(fallback, value.isValid() ? value : read.unlikelyDefault);
    }
}

void OrvoReadOptionalTest::locksAndDefaultLayer_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("readDefaults");
    QTest::addColumn<QVariant>("expected");

    // The system file gives every key a value; the user's file overrides some, deletes
    // one and tries to override a locked one.
    QTest::newRow("only the system file") << QByteArray("System") << false << QVariant(5);
    QTest::newRow("overridden") << QByteArray("Overridden") << false << QVariant(2);
    QTest::newRow("overridden, default layer") << QByteArray("Overridden") << true << QVariant(1);
    QTest::newRow("deleted by the user") << QByteArray("Deleted") << false << QVariant();
    QTest::newRow("deleted, default layer") << QByteArray("Deleted") << true << QVariant(3);
    QTest::newRow("locked") << QByteArray("Locked") << false << QVariant(7);
    QTest::newRow("locked, default layer") << QByteArray("Locked") << true << QVariant(7);
    QTest::newRow("locked, not a number") << QByteArray("LockedText") << false << QVariant();
    QTest::newRow("localized") << QByteArray("Localized") << false << QVariant(11);
}

void OrvoReadOptionalTest::locksAndDefaultLayer()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, readDefaults);
    QFETCH(QVariant, expected);

    QVERIFY(OrvoTestFiles::writeFile(m_home->systemConfigDir() + u"/layersrc"_s,
                                     "[G]\nSystem=5\nOverridden=1\nDeleted=3\nLocked[$i]=7\nLockedText[$i]=seven\nLocalized=10\n"));
    QVERIFY(OrvoTestFiles::writeFile(userFile(u"layersrc"_s), "[G]\nOverridden=2\nDeleted[$d]\nLocked=9\nLockedText=8\nLocalized[de]=11\n"));
    OrvoConfig config(u"layersrc"_s, OrvoConfig::WithCascade);
    config.setLocale(u"de"_s);
    config.setReadDefaults(readDefaults);

    const OrvoConfigGroup group = config.group(u"G"_s);
    const std::optional<int> value = group.readOptional<int>(key.constData());
    QCOMPARE(value ? QVariant(*value) : QVariant(), expected);
    QCOMPARE(group.readOptional<int>(QString::fromLatin1(key)), value);
    // The same value readEntry() finds, when there is one.
    if (value) {
        QCOMPARE(group.readEntry(key.constData(), -1), *value);
    }
}

void OrvoReadOptionalTest::invalidGroupHasNoValue()
{
    const OrvoConfigGroup invalid;
    QTest::ignoreMessage(QtWarningMsg, "OrvoConfigGroup::readOptional called on an invalid group");
    QCOMPARE(invalid.readOptional<int>("Key"), std::nullopt);
}

QTEST_GUILESS_MAIN(OrvoReadOptionalTest)

#include "orvoreadoptionaltest.moc"
