// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * How the parser stores keys and values: the arrays share the memory of the file
 * buffer instead of being copies, identical texts of one file share one array, and
 * every array still behaves as a QByteArray of its own (terminated, outliving the
 * parse, changed only through a copy).
 */

#include <QtTest/QTest>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include "orvoconfigini_p.h"
#include "testhome.h"

namespace
{
using B = OrvoConfigIniBackend;

// The map and the parser's verdict travel together, so a test can check the verdict before it
// trusts the entries. The result starts as an error and counts as success only once parseFile()
// has said so.
struct Parsed {
    OrvoEntryMap map;
    B::ReadResult result = B::ReadOpenError;
};

// The default locale "de" is what makes a line such as Name[de]=Wert a match. The backend belongs
// to this call and its pointer is dropped on return, so callers work on the map without holding
// the parser.
Parsed parse(const QString &path, const QByteArray &locale = QByteArray("de"), bool merging = false)
{
    Parsed p;
    QExplicitlySharedDataPointer<B> backend(new B);
    backend->assignPath(path);
    p.result = backend->parseFile(locale, p.map, B::AllowExpansion, merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
    return p;
}

// Returns a pointer into the map, or null if there is no such entry. It must not be used after the
// map is gone, so keep the Parsed object in a variable instead of passing a temporary.
const OrvoEntry *entry(const OrvoEntryMap &map, const char *group, const char *key, bool localized = false)
{
    const auto it = map.findExact(OrvoEntryKeyView{QStringView(QString::fromUtf8(group)), QByteArrayView(key), localized, false});
    return it == map.end() ? nullptr : &it->second;
}

bool terminated(const QByteArray &bytes)
{
    // Reads one byte past the text on purpose. It goes through constData() because the index
    // size() is out of range for at().
    return bytes.constData()[bytes.size()] == '\0';
}
}

class OrvoConfigIniStorageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void everyTextIsTerminated_data();
    void everyTextIsTerminated();
    void identicalTextsShareOneArray();
    void textsBeyondTheCacheAreStillRight();
    void changingAStoredValueChangesNothingElse();
    void valuesOutliveTheParse();

private:
    QString write(const char *name, const QByteArray &content);

    OrvoTestHome m_home;
    // Shared by all the tests and removed with the test object. A name used twice means the same
    // file.
    QTemporaryDir m_dir;
};

void OrvoConfigIniStorageTest::initTestCase()
{
    // If this fails, QtTest runs none of the test slots, so write() can rely on the directory.
    QVERIFY(m_dir.isValid());
}

QString OrvoConfigIniStorageTest::write(const char *name, const QByteArray &content)
{
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile file(path);
    // QVERIFY cannot be used here because it returns without a value, hence qFatal. Truncate
    // matters where a name is written again with shorter content. The file is flushed and closed
    // when the function returns, before the caller parses it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void OrvoConfigIniStorageTest::everyTextIsTerminated_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("localized");
    QTest::addColumn<QByteArray>("value");

    // Each case puts the text right before a byte the parser has to look past.
    QTest::newRow("value before newline") << QByteArray("[G]\nk=value\nnext=1\n") << QByteArray("k") << false << QByteArray("value");
    QTest::newRow("value before trailing blanks") << QByteArray("[G]\nk=value  \t\nnext=1\n") << QByteArray("k") << false << QByteArray("value");
    // With no newline, the file has no byte after the text that could hold the terminator.
    QTest::newRow("value at the end of the file") << QByteArray("[G]\nk=last") << QByteArray("k") << false << QByteArray("last");
    // The expected value is empty but not null. QCOMPARE treats the two as equal, so the test
    // checks isNull() separately.
    QTest::newRow("empty value") << QByteArray("[G]\nk=\nnext=1\n") << QByteArray("k") << false << QByteArray("");
    // Ten characters in the file become five: a, tab, b, A and a backslash. The zero byte has to
    // follow the fifth, not the tenth.
    QTest::newRow("unescaped value, shorter than its text") << QByteArray("[G]\nk=a\\tb\\x41\\\\\nnext=1\n") << QByteArray("k") << false
                                                            << QByteArray("a\tbA\\");
    QTest::newRow("key before =") << QByteArray("[G]\nkey=v\n") << QByteArray("key") << false << QByteArray("v");
    QTest::newRow("key before its locale") << QByteArray("[G]\nName[de]=Wert\n") << QByteArray("Name") << true << QByteArray("Wert");
    // The option is not part of the key, and the stored value keeps $HOME unexpanded.
    QTest::newRow("key before an option") << QByteArray("[G]\nPath[$e]=$HOME/x\n") << QByteArray("Path") << false << QByteArray("$HOME/x");
    QTest::newRow("carriage returns") << QByteArray("[G]\r\nk=crlf\r\nnext=1\r\n") << QByteArray("k") << false << QByteArray("crlf");
}

void OrvoConfigIniStorageTest::everyTextIsTerminated()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, key);
    QFETCH(bool, localized);
    QFETCH(QByteArray, value);

    const Parsed p = parse(write("terminated.ini", content));
    QCOMPARE(p.result, B::ReadOk);
    const OrvoEntry *e = entry(p.map, "G", key.constData(), localized);
    QVERIFY(e);
    QCOMPARE(e->value(), value);
    QVERIFY(!e->value().isNull());
    QVERIFY(terminated(e->value()));
    // Code that takes a value up to its first zero byte sees all of it.
    QCOMPARE(qstrlen(e->value().constData()), uint(value.size()));
    // Covers the keys and the neighbouring entries too, such as next=1, not just the entry the row
    // asks for.
    for (const auto &[k, stored] : p.map) {
        QVERIFY2(terminated(k.key), k.key.constData());
        if (!stored.value().isNull()) {
            QVERIFY2(terminated(stored.value()), stored.value().constData());
        }
    }
}

void OrvoConfigIniStorageTest::identicalTextsShareOneArray()
{
    const Parsed p = parse(write("shared.ini", "[A]\nflag=true\nother=true\n[B]\nflag=true\n"));
    const OrvoEntry *a = entry(p.map, "A", "flag");
    const OrvoEntry *b = entry(p.map, "A", "other");
    const OrvoEntry *c = entry(p.map, "B", "flag");
    QVERIFY(a && b && c);
    QCOMPARE(a->value().constData(), b->value().constData());
    QCOMPARE(a->value().constData(), c->value().constData());
    // The key "flag" of both groups is one array too.
    const auto keyA = p.map.findExact(OrvoEntryKeyView{u"A", QByteArrayView("flag"), false, false});
    const auto keyB = p.map.findExact(OrvoEntryKeyView{u"B", QByteArrayView("flag"), false, false});
    QVERIFY(keyA != p.map.end() && keyB != p.map.end());
    QCOMPARE(keyA->first.key.constData(), keyB->first.key.constData());
}

void OrvoConfigIniStorageTest::textsBeyondTheCacheAreStillRight()
{
    // More distinct values than the cache holds, and repeats of early and late ones.
    QByteArray content("[G]\n");
    // Has to stay above the number of texts the cache holds, or the test loses its point. The
    // values run in steps of 7 from "value 0" to "value 69993", so no two of the numbered keys
    // have the same one.
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        content += "k" + QByteArray::number(i) + "=value " + QByteArray::number(i * 7) + '\n';
    }
    content += "early=value 0\nlate=value " + QByteArray::number((count - 1) * 7) + '\n';
    const Parsed p = parse(write("many.ini", content));
    // One more than the 10002 keys written: the map also has an entry that comes from no key line.
    QCOMPARE(p.map.size(), size_t(count + 3));
    for (int i = 0; i < count; ++i) {
        const QByteArray key = "k" + QByteArray::number(i);
        const OrvoEntry *e = entry(p.map, "G", key.constData());
        QVERIFY(e);
        QCOMPARE(e->value(), "value " + QByteArray::number(i * 7));
        QVERIFY(terminated(e->value()));
    }
    QCOMPARE(entry(p.map, "G", "early")->value(), QByteArray("value 0"));
    QCOMPARE(entry(p.map, "G", "late")->value(), "value " + QByteArray::number((count - 1) * 7));
}

void OrvoConfigIniStorageTest::changingAStoredValueChangesNothingElse()
{
    Parsed p = parse(write("change.ini", "[G]\na=first\nb=second\nc=first\n"));
    auto it = p.map.findExact(OrvoEntryKeyView{u"G", QByteArrayView("a"), false, false});
    QVERIFY(it != p.map.end());
    // Growing, overwriting and shrinking the array of one entry.
    QByteArray changed = it->second.value();
    changed.append(" and more text than fitted on the line");
    changed[0] = 'F';
    // "First and more..." is cut to "Fir", so the result shows both the overwrite and the
    // truncation.
    changed.truncate(3);
    // The edits so far were made to a separate QByteArray; the map sees them only through this
    // call.
    it->second.setValue(changed);
    QCOMPARE(it->second.value(), QByteArray("Fir"));
    QCOMPARE(entry(p.map, "G", "b")->value(), QByteArray("second"));
    // Entry c had the same text as a, so it would show a change that leaked through a common
    // array.
    QCOMPARE(entry(p.map, "G", "c")->value(), QByteArray("first"));
    // A text of its own, followed in the file by the other entries.
    auto b = p.map.findExact(OrvoEntryKeyView{u"G", QByteArrayView("b"), false, false});
    QVERIFY(b != p.map.end());
    QByteArray grown = b->second.value();
    // In the file, "second" is followed directly by the line c=first. An append that wrote in
    // place would run over the key and value of c.
    grown.append("=overwrites what followed it in the file\nc=changed\n");
    b->second.setValue(grown);
    QCOMPARE(entry(p.map, "G", "c")->value(), QByteArray("first"));
    QVERIFY(p.map.findExact(OrvoEntryKeyView{u"G", QByteArrayView("c"), false, false}) != p.map.end());
    // Three keys and one further entry, as before the changes: the line break and "c=changed"
    // inside the new value stay plain text.
    QCOMPARE(p.map.size(), size_t(4));
}

void OrvoConfigIniStorageTest::valuesOutliveTheParse()
{
    // Declared outside the block so that the arrays are still held when the map is destroyed at
    // its end.
    QList<QByteArray> kept;
    {
        const Parsed p = parse(write("outlive.ini", "[G]\nname=kept after the map\nkey2=x\n"));
        kept.append(entry(p.map, "G", "name")->value());
        // Taken from the iterator because entry() gives access to the value but not to the stored
        // key.
        kept.append(p.map.findExact(OrvoEntryKeyView{u"G", QByteArrayView("key2"), false, false})->first.key);
    }
    // The file changes on disk and is parsed again: the arrays kept are unchanged.
    const Parsed again = parse(write("outlive.ini", "[G]\nname=something else entirely\n"));
    QCOMPARE(entry(again.map, "G", "name")->value(), QByteArray("something else entirely"));
    QCOMPARE(kept.at(0), QByteArray("kept after the map"));
    QCOMPARE(kept.at(1), QByteArray("key2"));
    QVERIFY(terminated(kept.at(0)));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(OrvoConfigIniStorageTest)

#include "orvoconfiginistoragetest.moc"
