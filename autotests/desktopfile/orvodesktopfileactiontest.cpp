// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "orvodesktopfileaction.h"

#include <QThread>
#include <QtTest/QTest>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

/*
 * The value type of one desktop action: its five fields, separators, and copies that
 * share and outlive their source.
 */
class OrvoDesktopFileActionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultIsEmpty();
    void fieldsInOrder();
    void separator_data();
    void separator();
    void copiesOutliveTheirSource();
    void movedFromCanBeReassigned();
    void copiesInAnotherThread();
};

namespace
{
// Lists the fields in the order the constructor takes them, so one comparison covers all five
// accessors. isSeparator() is not part of it and is checked on its own.
QStringList fields(const OrvoDesktopFileAction &action)
{
    return {action.actionsKey(), action.name(), action.icon(), action.exec(), action.desktopFilePath()};
}
}

void OrvoDesktopFileActionTest::defaultIsEmpty()
{
    const OrvoDesktopFileAction action;
    // QStringList(5) holds five null strings. QString compares null and empty as equal, so this
    // asks for empty fields and not for null ones.
    QCOMPARE(fields(action), QStringList(5));
    QVERIFY(!action.isSeparator());
}

void OrvoDesktopFileActionTest::fieldsInOrder()
{
    const OrvoDesktopFileAction action(u"new-window"_s, u"New Window"_s, u"window-new"_s, u"editor --new-window %U"_s, u"/usr/share/applications/editor.desktop"_s);
    QCOMPARE(fields(action), (QStringList{u"new-window"_s, u"New Window"_s, u"window-new"_s, u"editor --new-window %U"_s, u"/usr/share/applications/editor.desktop"_s}));
    QVERIFY(!action.isSeparator());
}

void OrvoDesktopFileActionTest::separator_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expected");
    QTest::newRow("separator") << u"_SEPARATOR_"_s << true;
    // The key has to match exactly: another case, or a single trailing blank as in the next row,
    // makes it an ordinary action.
    QTest::newRow("lower case") << u"_separator_"_s << false;
    QTest::newRow("with blank") << u"_SEPARATOR_ "_s << false;
    QTest::newRow("empty") << QString() << false;
}

void OrvoDesktopFileActionTest::separator()
{
    QFETCH(QString, key);
    QFETCH(bool, expected);
    // Name, icon and command do not matter.
    QCOMPARE(OrvoDesktopFileAction(key, u"Name"_s, u"icon"_s, u"exec"_s, u"/f.desktop"_s).isSeparator(), expected);
    // The same key with four empty fields must give the same answer as with four filled ones,
    // which leaves the key alone to decide.
    QCOMPARE(OrvoDesktopFileAction(key, QString(), QString(), QString(), QString()).isSeparator(), expected);
}

void OrvoDesktopFileActionTest::copiesOutliveTheirSource()
{
    // Held by pointer so that the source can be destroyed in the middle of the test, while both
    // copies are still to be read.
    auto source = std::make_unique<OrvoDesktopFileAction>(u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s);
    const OrvoDesktopFileAction copy(*source);
    OrvoDesktopFileAction assigned;
    assigned = *source;
    QCOMPARE(fields(copy), fields(*source));
    source.reset();
    QCOMPARE(fields(copy), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    // The assigned object started out as a default one, so this covers copy assignment over
    // existing contents as well as copy construction.
    QCOMPARE(fields(assigned), fields(copy));
}

void OrvoDesktopFileActionTest::movedFromCanBeReassigned()
{
    OrvoDesktopFileAction source(u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s);
    // From here on source is not read until it has been assigned to again; the same goes for
    // target after its own move below.
    OrvoDesktopFileAction target(std::move(source));
    QCOMPARE(target.actionsKey(), u"a"_s);
    OrvoDesktopFileAction other;
    other = std::move(target);
    QCOMPARE(other.exec(), u"d"_s);
    // Moved-from actions may be assigned to again.
    source = other;
    target = OrvoDesktopFileAction(u"_SEPARATOR_"_s, QString(), QString(), QString(), QString());
    QCOMPARE(fields(source), fields(other));
    QVERIFY(target.isSeparator());
}

void OrvoDesktopFileActionTest::copiesInAnotherThread()
{
    const OrvoDesktopFileAction shared(u"key"_s, u"name"_s, u"icon"_s, u"exec"_s, u"path"_s);
    constexpr int copies = 10000;
    // Runs in both threads at once and captures shared by reference, so shared must live until the
    // thread has been waited for. A failed check macro would only return from the lambda, hence
    // qFatal, which ends the program.
    auto copyMany = [&] {
        for (int i = 0; i < copies; ++i) {
            const OrvoDesktopFileAction copy(shared);
            if (copy.name() != u"name"_s) {
                qFatal("copy lost its data");
            }
        }
    };
    std::unique_ptr<QThread> thread(QThread::create(copyMany));
    thread->start();
    copyMany();
    // Joins before the last comparison and before the thread object and shared go out of scope.
    QVERIFY(thread->wait());
    QCOMPARE(fields(shared), (QStringList{u"key"_s, u"name"_s, u"icon"_s, u"exec"_s, u"path"_s}));
}

QTEST_GUILESS_MAIN(OrvoDesktopFileActionTest)

#include "orvodesktopfileactiontest.moc"
