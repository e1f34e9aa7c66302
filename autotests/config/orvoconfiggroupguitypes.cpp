// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "grouptesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"

#include <QColor>
#include <QFont>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace GroupTest;

/*
 * Colours and fonts in a program that has Qt Gui but not the library that converts
 * them: the core says so and stores nothing useful; once hooks are installed they
 * handle these types.
 */
class OrvoConfigGroupGuiTypesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest runs this after each test function and, for the data-driven one, after each row, so
    // hooks set by one test never reach the next.
    void cleanup();

    void readWithoutGuiLibrary_data();
    void readWithoutGuiLibrary();
    void writeWithoutGuiLibrary();
    void hooksTakeOver();

private:
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
// Tail of the expected warning, starting right after the type name. QTest::ignoreMessage()
// compares plain strings exactly, so the spaces around the quote matter.
const char notLinked[] = " ' but OrvoConfigGui isn't linked! If it is linked to your program, this is a platform bug. Please inform the ORVO developers";

// The type of the default value selects the conversion, since the stored bytes carry no type.
// Returning false declines the request and leaves result untouched.
bool colourReadHook(const QByteArray &value, const char *, const QVariant &defaultValue, QVariant &result)
{
    if (defaultValue.typeId() != QMetaType::QColor) {
        return false;
    }
    result = QVariant(QColor(QString::fromLatin1(value)));
    return true;
}

// Turns a colour into its "#rrggbb" name and stores that as bytes. The inner writeEntry() gets a
// QByteArray, so this hook would decline that value if it were offered it. The caller's flags are
// passed on unchanged.
bool colourWriteHook(OrvoConfigGroup *group, const char *key, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags)
{
    if (value.typeId() != QMetaType::QColor) {
        return false;
    }
    group->writeEntry(key, value.value<QColor>().name().toLatin1(), flags);
    return true;
}
}

void OrvoConfigGroupGuiTypesTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
}

void OrvoConfigGroupGuiTypesTest::cleanup()
{
    // The hooks are global state, and readWithoutGuiLibrary() requires both to be null at its
    // start.
    _orvo_internal_OrvoConfigGroupGui.readHook = nullptr;
    _orvo_internal_OrvoConfigGroupGui.writeHook = nullptr;
}

void OrvoConfigGroupGuiTypesTest::readWithoutGuiLibrary_data()
{
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QByteArray>("typeName");

    QTest::newRow("colour") << QVariant(QColor(Qt::red)) << QByteArray("QColor");
    QTest::newRow("font") << QVariant(QFont(u"Sans"_s, 10)) << QByteArray("QFont");
}

void OrvoConfigGroupGuiTypesTest::readWithoutGuiLibrary()
{
    QFETCH(QVariant, defaultValue);
    QFETCH(QByteArray, typeName);
    QVERIFY(!_orvo_internal_OrvoConfigGroupGui.readHook);
    QVERIFY(!_orvo_internal_OrvoConfigGroupGui.writeHook);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", QByteArrayLiteral("255,0,0"));

    // Both warnings must appear, as an ignored message that never arrives fails the test. For the
    // "colour" row the first begins with "OrvoConfigGroup::readEntry was passed GUI type ' QColor
    // '".
    QTest::ignoreMessage(QtWarningMsg, QByteArray("OrvoConfigGroup::readEntry was passed GUI type ' " + typeName + notLinked).constData());
    QTest::ignoreMessage(QtWarningMsg, QByteArray("unhandled type  " + typeName).constData());
    // The result is an invalid QVariant, not the default that was passed in.
    QVERIFY(!group.readEntry("key", defaultValue).isValid());
}

void OrvoConfigGroupGuiTypesTest::writeWithoutGuiLibrary()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    // An earlier value shows that the failed write replaces the entry with an empty one instead of
    // leaving "old" in place.
    group.writeEntry("colour", QByteArrayLiteral("old"));

    QTest::ignoreMessage(QtWarningMsg, QByteArray(QByteArray("OrvoConfigGroup::writeEntry was passed GUI type ' QColor") + notLinked).constData());
    group.writeEntry("colour", QColor(Qt::blue));
    const OrvoEntry entry = storedEntry(config, u"G"_s, "colour");
    QVERIFY(!entry.deleted);
    QCOMPARE(entry.value(), QByteArray(""));
    // QByteArray's comparison treats null and empty as equal, so this needs its own check.
    QVERIFY(!entry.value().isNull());

    // The typed read gives the type's default-constructed value.
    group.writeEntry("colour", QByteArrayLiteral("#0000ff"));
    QTest::ignoreMessage(QtWarningMsg, QByteArray(QByteArray("OrvoConfigGroup::readEntry was passed GUI type ' QColor") + notLinked).constData());
    QTest::ignoreMessage(QtWarningMsg, "unhandled type  QColor");
    // Red is passed as the default to prove that it is not returned; the expected QColor() is an
    // invalid colour.
    QCOMPARE(group.readEntry("colour", QColor(Qt::red)), QColor());
}

void OrvoConfigGroupGuiTypesTest::hooksTakeOver()
{
    _orvo_internal_OrvoConfigGroupGui.readHook = colourReadHook;
    _orvo_internal_OrvoConfigGroupGui.writeHook = colourWriteHook;

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    // From here to the end of this test function any warning fails it, so neither the write nor
    // the read may report a missing library.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    group.writeEntry("colour", QColor(Qt::blue));
    QCOMPARE(storedEntry(config, u"G"_s, "colour").value(), QByteArrayLiteral("#0000ff"));
    // Blue was stored as "#0000ff" and is parsed back by the read hook. The red default would
    // expose a read that fell back.
    QCOMPARE(group.readEntry("colour", QColor(Qt::red)), QColor(Qt::blue));
}

QTEST_MAIN(OrvoConfigGroupGuiTypesTest)

#include "orvoconfiggroupguitypes.moc"
