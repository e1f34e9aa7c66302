// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The GUI skeleton over real files: colour and font items read, saved, reverted, set
// from variants and locked, and its meta-object.

#include "messagecapture.h"
#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigskeleton.h"
#include "orvosharedconfig.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestHelpers::readLines;
using OrvoTestHelpers::writeFile;

// Exercises the colour and font items of OrvoConfigSkeleton against files on disk. A typical test
// seeds a user file, a system file or both, registers items bound by reference to local QColor and
// QFont variables, and changes those variables directly. It then compares the lines that save()
// leaves in the file, or the values that load() brings into the variables. The test home made in
// initTestCase() is shared state and must exist before userFile() or systemFile() is called. Tests
// that use a file pick a name of their own, so no test sees another's entries.
class OrvoConfigSkeletonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void metaObjectAddsNothing();
    void missingColourReadsDefaultAndSavesStoredForm();
    void storedValuesAndSystemDefaults();
    void fontBackToDefaultIsReverted();
    void colourBackToSystemDefaultIsWritten();
    void invalidColourIsSavedAsInvalid();
    void setPropertyConverts();
    void lockedEntriesAreImmutable();
    void loadSeesOtherWriters();
    void useDefaultsSwapsColourAndFont();
    void itemsWithOwnKey();
    void sharedConfigConstructor();

private:
    // A skeleton opened by bare name reads and saves the file at this path, so tests can seed it
    // beforehand and inspect it afterwards.
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + u'/' + name;
    }
    // Entries placed here sit below the user's file: they act as defaults, unless they are locked,
    // in which case they win.
    QString systemFile(const QString &name) const
    {
        return m_home->systemConfigDir() + u'/' + name;
    }

    // Dereferenced by both path helpers without a null check, so it stays set from initTestCase()
    // until the test object is destroyed.
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigSkeletonTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    // Makes the directory that userFile() points into; mkpath() creates missing parents and also
    // accepts a directory that already exists.
    QDir().mkpath(m_home->configHome());
}

// Compares the meta-object with that of the base class, to show that the GUI skeleton inherits its
// signals and properties and declares none itself.
void OrvoConfigSkeletonTest::metaObjectAddsNothing()
{
    const QMetaObject *mo = &OrvoConfigSkeleton::staticMetaObject;
    QCOMPARE(mo->className(), "OrvoConfigSkeleton");
    QCOMPARE(mo->superClass(), &OrvoCoreConfigSkeleton::staticMetaObject);
    // An offset is the number of inherited entries and a count includes them, so equality means
    // that the class has none of its own. With 5 inherited methods both are 5; one added slot
    // would make the count 6.
    QCOMPARE(mo->methodOffset(), mo->methodCount());
    QCOMPARE(mo->propertyOffset(), mo->propertyCount());
    QCOMPARE(mo->enumeratorOffset(), mo->enumeratorCount());
}

void OrvoConfigSkeletonTest::missingColourReadsDefaultAndSavesStoredForm()
{
    const QString path = userFile(u"guiskeletonsaverc"_s);
    // The unrelated entry is there to show that saving the two items leaves other keys of the same
    // group alone.
    QVERIFY(writeFile(path, "[Look]\nOther=kept\n"));

    OrvoConfigSkeleton skeleton(u"guiskeletonsaverc"_s);
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    // Set before the items are added, because an item takes the current group at that moment.
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    QFont font;
    QFont defaultFont(u"Sans"_s, 10);
    auto *colourItem = skeleton.addItemColor(u"Background"_s, background, QColor(1, 2, 3));
    auto *fontItem = skeleton.addItemFont(u"Font"_s, font, defaultFont);
    // Adding an item already fills its variable, so no load() is needed first. Neither key is in
    // the file, hence the defaults passed in.
    QCOMPARE(background, QColor(1, 2, 3));
    QCOMPARE(font, defaultFont);
    QVERIFY(colourItem->isDefault());
    QVERIFY(fontItem->isDefault());
    QCOMPARE(colourItem->group(), u"Look"_s);
    QCOMPARE(colourItem->key(), u"Background"_s);
    // A missing key whose variable holds the default is not a pending change.
    QVERIFY(!skeleton.isSaveNeeded());

    // The item is bound to this variable by reference, so a plain assignment is enough for
    // isSaveNeeded() to notice the change.
    background = QColor(10, 20, 30, 40);
    QFont bold(u"Serif"_s, 14);
    bold.setBold(true);
    font = bold;
    QVERIFY(skeleton.isSaveNeeded());
    // Created right before save(), so that the check for zero messages covers the saving and not
    // the setup above.
    OrvoMessageCapture capture;
    QVERIFY(skeleton.save());
    QCOMPARE(capture.messages().size(), 0);
    // Two items changed, yet one save() emits the signal once.
    QCOMPARE(spy.count(), 1);
    QVERIFY(!skeleton.isSaveNeeded());
    // The fourth number of the colour is its alpha, 40; an opaque colour is stored with three
    // numbers. The new keys are placed in sorted order before Other.
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Look]", "Background=10,20,30,40", "Font=" + bold.toString().toUtf8(), "Other=kept"}));

    // A second skeleton reads what the first saved.
    OrvoConfigSkeleton reader(OrvoSharedConfig::openConfig(path, OrvoConfig::SingleFile));
    reader.setCurrentGroup(u"Look"_s);
    QColor readBackground;
    QFont readFont;
    reader.addItemColor(u"Background"_s, readBackground, QColor(1, 2, 3));
    reader.addItemFont(u"Font"_s, readFont, defaultFont);
    QCOMPARE(readBackground, QColor(10, 20, 30, 40));
    QCOMPARE(readFont, bold);
}

// Resolves each colour from three sources. Background takes its value from the user's file and its
// default from the system file, which replaces the (1, 2, 3) given in code. Foreground has no user
// entry, so value and default are both the system's #00ff00, and the item counts as default.
void OrvoConfigSkeletonTest::storedValuesAndSystemDefaults()
{
    QVERIFY(writeFile(systemFile(u"guiskeletondefaultsrc"_s), "[Look]\nBackground=255,0,0\nForeground=#00ff00\n"));
    QVERIFY(writeFile(userFile(u"guiskeletondefaultsrc"_s), "[Look]\nBackground=0,0,255,128\n"));

    OrvoConfigSkeleton skeleton(u"guiskeletondefaultsrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    QColor foreground;
    auto *backgroundItem = skeleton.addItemColor(u"Background"_s, background, QColor(1, 2, 3));
    auto *foregroundItem = skeleton.addItemColor(u"Foreground"_s, foreground, QColor(4, 5, 6));

    // The system file gives the defaults, the user's file the values.
    QCOMPARE(background, QColor(0, 0, 255, 128));
    QCOMPARE(backgroundItem->getDefault(), QVariant(QColor(255, 0, 0)));
    QVERIFY(!backgroundItem->isDefault());
    QCOMPARE(foreground, QColor(0, 255, 0));
    QCOMPARE(foregroundItem->getDefault(), QVariant(QColor(0, 255, 0)));
    QVERIFY(foregroundItem->isDefault());

    // Puts the system default into the variable, not the one given in code: the result is (255, 0,
    // 0) and not (1, 2, 3).
    skeleton.setDefaults();
    QCOMPARE(background, QColor(255, 0, 0));
}

void OrvoConfigSkeletonTest::fontBackToDefaultIsReverted()
{
    const QString path = userFile(u"guiskeletonrevertrc"_s);
    QFont stored(u"Serif"_s, 13);
    // Stored in the form of QFont::toString(), which the item parses back into an equal font.
    QVERIFY(writeFile(path, "[Look]\nFont=" + stored.toString().toUtf8() + "\nOther=kept\n"));

    OrvoConfigSkeleton skeleton(u"guiskeletonrevertrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QFont font;
    const QFont defaultFont(u"Sans"_s, 10);
    auto *item = skeleton.addItemFont(u"Font"_s, font, defaultFont);
    QCOMPARE(font, stored);
    QVERIFY(!item->isDefault());

    // No lower file knows the key: holding the default again removes the entry.
    font = defaultFont;
    QVERIFY(item->isDefault());
    QVERIFY(skeleton.save());
    // The Font line is gone instead of being rewritten as Sans, while the neighbouring entry
    // stays.
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Look]", "Other=kept"}));
}

// The counterpart to fontBackToDefaultIsReverted(): here a system file does know the key, so
// returning to the default writes the value instead of removing the entry.
void OrvoConfigSkeletonTest::colourBackToSystemDefaultIsWritten()
{
    QVERIFY(writeFile(systemFile(u"guiskeletonsystemrc"_s), "[Look]\nBackground=255,0,0\n"));
    const QString path = userFile(u"guiskeletonsystemrc"_s);
    QVERIFY(writeFile(path, "[Look]\nBackground=0,0,255\n"));

    OrvoConfigSkeleton skeleton(u"guiskeletonsystemrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    skeleton.addItemColor(u"Background"_s, background, QColor(1, 2, 3));
    background = QColor(255, 0, 0);
    // The system's (255, 0, 0) has taken the place of the (1, 2, 3) from code, so assigning that
    // red puts the skeleton at its defaults.
    QVERIFY(skeleton.isDefaults());
    QVERIFY(skeleton.save());
    // Written explicitly, so that the user's choice survives a change of the system file.
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Look]", "Background=255,0,0"}));
}

void OrvoConfigSkeletonTest::invalidColourIsSavedAsInvalid()
{
    const QString path = userFile(u"guiskeletoninvalidrc"_s);
    OrvoConfigSkeleton skeleton(u"guiskeletoninvalidrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    skeleton.addItemColor(u"Background"_s, background, QColor(1, 2, 3));
    // A default-constructed QColor is invalid and so differs from the default (1, 2, 3). That
    // gives save() something to write, although no file was seeded.
    background = QColor();
    QVERIFY(skeleton.save());
    // The state needs a word of its own in the file, because a missing key would read as (1, 2,
    // 3).
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Look]", "Background=invalid"}));

    // Read back as "no colour", not as the default.
    skeleton.load();
    QVERIFY(!background.isValid());
}

// Passes values through the items' QVariant interface and watches the bound variables. Nothing is
// saved, so the file plays no part.
void OrvoConfigSkeletonTest::setPropertyConverts()
{
    OrvoConfigSkeleton skeleton(u"guiskeletonpropertyrc"_s);
    QColor colour;
    QFont font;
    auto *colourItem = skeleton.addItemColor(u"Colour"_s, colour, QColor(1, 2, 3));
    auto *fontItem = skeleton.addItemFont(u"Font"_s, font, QFont());

    colourItem->setProperty(QVariant(QColor(7, 8, 9)));
    QCOMPARE(colour, QColor(7, 8, 9));
    // A colour name becomes the colour QVariant converts it to.
    colourItem->setProperty(QVariant(u"steelblue"_s));
    QCOMPARE(colour, QColor(70, 130, 180));
    // isEqual() converts its argument in the same way as setProperty(), so the name and the colour
    // it stands for, (70, 130, 180), both match.
    QVERIFY(colourItem->isEqual(QVariant(u"steelblue"_s)));
    QVERIFY(colourItem->isEqual(QVariant(QColor(70, 130, 180))));
    QVERIFY(!colourItem->isEqual(QVariant(u"red"_s)));
    // The variant handed out holds a QColor, even though the value was last set from a string.
    QCOMPARE(colourItem->property().typeId(), QMetaType::QColor);
    QCOMPARE(colourItem->property().value<QColor>(), QColor(70, 130, 180));

    QFont serif(u"Serif"_s, 15);
    fontItem->setProperty(QVariant(serif));
    QCOMPARE(font, serif);
    QFont mono(u"Monospace"_s, 8);
    // The text form of a font is accepted too and converts to a font equal to the one that
    // produced it.
    fontItem->setProperty(QVariant(mono.toString()));
    QCOMPARE(font, mono);
    QVERIFY(fontItem->isEqual(QVariant(mono.toString())));
    QVERIFY(!fontItem->isEqual(QVariant(serif)));
    QCOMPARE(fontItem->property().typeId(), QMetaType::QFont);
    QCOMPARE(fontItem->property().value<QFont>(), mono);
}

void OrvoConfigSkeletonTest::lockedEntriesAreImmutable()
{
    const QString path = userFile(u"guiskeletonlockedrc"_s);
    // The [$i] mark locks this single entry, not the whole group, so Font in the same group stays
    // changeable.
    QVERIFY(writeFile(systemFile(u"guiskeletonlockedrc"_s), "[Look]\nBackground[$i]=255,0,0\n"));
    QVERIFY(writeFile(path, "[Look]\nBackground=0,0,255\nFont=Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\n"));

    OrvoConfigSkeleton skeleton(u"guiskeletonlockedrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    QFont font;
    skeleton.addItemColor(u"Background"_s, background, QColor(1, 2, 3));
    skeleton.addItemFont(u"Font"_s, font, QFont());
    QVERIFY(skeleton.isImmutable(u"Background"_s));
    QVERIFY(!skeleton.isImmutable(u"Font"_s));
    // The locked system value wins over the user's file.
    QCOMPARE(background, QColor(255, 0, 0));
}

// Shows that load() reads the file again instead of reusing what the skeleton read when its item
// was added.
void OrvoConfigSkeletonTest::loadSeesOtherWriters()
{
    const QString path = userFile(u"guiskeletonloadrc"_s);
    QVERIFY(writeFile(path, "[Look]\nBackground=1,1,1\n"));
    OrvoConfigSkeleton skeleton(u"guiskeletonloadrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    skeleton.addItemColor(u"Background"_s, background, QColor());
    QCOMPARE(background, QColor(1, 1, 1));

    {
        OrvoConfig other(path, OrvoConfig::SingleFile);
        // The entry is held by the other config object until sync() puts it on disk, so sync() has
        // to come before the skeleton's load().
        other.group(u"Look"_s).writeEntry("Background", QColor(9, 9, 9, 9));
        QVERIFY(other.sync());
    }
    skeleton.load();
    QCOMPARE(background, QColor(9, 9, 9, 9));
    // The loaded colour also becomes the value that later changes are measured against, so nothing
    // is pending.
    QVERIFY(!skeleton.isSaveNeeded());
}

// Switches to the defaults and back. The call returns the previous mode, hence false on the first
// call and true on the second.
void OrvoConfigSkeletonTest::useDefaultsSwapsColourAndFont()
{
    QVERIFY(writeFile(userFile(u"guiskeletonswaprc"_s), "[Look]\nBackground=5,5,5\n"));
    OrvoConfigSkeleton skeleton(u"guiskeletonswaprc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QColor background;
    QFont font;
    const QFont defaultFont(u"Sans"_s, 10);
    skeleton.addItemColor(u"Background"_s, background, QColor(1, 2, 3));
    skeleton.addItemFont(u"Font"_s, font, defaultFont);
    // Never saved, so the file has no Font entry. Getting Serif 20 back later proves that the
    // current values are set aside and swapped in again; a reload would give Sans 10.
    font = QFont(u"Serif"_s, 20);

    QVERIFY(!skeleton.useDefaults(true));
    QCOMPARE(background, QColor(1, 2, 3));
    QCOMPARE(font, defaultFont);
    QVERIFY(skeleton.useDefaults(false));
    QCOMPARE(background, QColor(5, 5, 5));
    QCOMPARE(font, QFont(u"Serif"_s, 20));
}

void OrvoConfigSkeletonTest::itemsWithOwnKey()
{
    const QString path = userFile(u"guiskeletonkeyrc"_s);
    QVERIFY(writeFile(path, "[No Group]\nBack Ground=#102030\n"));
    OrvoConfigSkeleton skeleton(u"guiskeletonkeyrc"_s);
    QColor background;
    // The last argument is the key in the file, which may differ from the item's name; findItem()
    // looks up by name. No current group was set, so the item lands in "No Group".
    auto *item = skeleton.addItemColor(u"background"_s, background, QColor(), u"Back Ground"_s);
    QCOMPARE(item->name(), u"background"_s);
    QCOMPARE(item->key(), u"Back Ground"_s);
    QCOMPARE(item->group(), u"No Group"_s);
    QCOMPARE(skeleton.findItem(u"background"_s), item);
    QCOMPARE(background, QColor(0x10, 0x20, 0x30));

    // An item made directly and added by hand behaves the same.
    QFont font;
    // The constructor takes the group and key directly. The item gets its name, and its variable a
    // value, in addItem().
    auto *fontItem = new OrvoConfigSkeleton::ItemFont(u"Fonts"_s, u"Body"_s, font, QFont(u"Serif"_s, 9));
    skeleton.addItem(fontItem, u"bodyFont"_s);
    QCOMPARE(font, QFont(u"Serif"_s, 9));
    font = QFont(u"Sans"_s, 11);
    QVERIFY(skeleton.save());
    // The new group is sorted in front, with an empty line between groups. The untouched colour
    // keeps its spelling #102030; rewriting it would have given 16,32,48.
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Fonts]", "Body=" + QFont(u"Sans"_s, 11).toString().toUtf8(), "", "[No Group]", "Back Ground=#102030"}));
}

// The skeleton works on the config object it is given and does not open a second one, so a saved
// value can be read through that object at once.
void OrvoConfigSkeletonTest::sharedConfigConstructor()
{
    const QString path = userFile(u"guiskeletonsharedrc"_s);
    QExplicitlySharedDataPointer<OrvoSharedConfig> config = OrvoSharedConfig::openConfig(path, OrvoConfig::SingleFile);
    // Owns the skeleton created below and deletes it at the end of the test, while config,
    // declared earlier, still exists.
    QObject parent;
    auto *skeleton = new OrvoConfigSkeleton(config, &parent);
    QCOMPARE(skeleton->parent(), &parent);
    QCOMPARE(skeleton->sharedConfig().data(), config.data());
    QColor colour;
    skeleton->addItemColor(u"Colour"_s, colour, QColor(3, 3, 3));
    colour = QColor(4, 4, 4);
    QVERIFY(skeleton->save());
    // The fallback is an invalid colour, so the comparison can only succeed if the entry was
    // really written.
    QCOMPARE(config->group(u"No Group"_s).readEntry("Colour", QColor()), QColor(4, 4, 4));
}

// Creates the application object before the slots run, which QFont needs. The moc output is
// included below because the class is declared in this source file.
QTEST_MAIN(OrvoConfigSkeletonTest)

#include "orvoconfigskeletontest.moc"
