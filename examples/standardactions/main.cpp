// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A small editor window whose File and Edit menus are made of standard actions; it
// prints every action with its keys, and every standard shortcut changed while it runs.

#include <OrvoStandardActions>
#include <OrvoStandardShortcut>

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace OrvoStandardActions;

namespace
{
// Writes the title, then one tab-separated line per action: object name, text and keys. title()
// and text() return copies, so removing the marker prints "&File" as "File:" while the menu keeps
// its mnemonic.
void printActions(const QMenu *menu, QTextStream &out)
{
    out << menu->title().remove(u'&') << ":\n";
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        // An action can hold several key sequences, joined here into one string; with none the
        // string is empty and "(no keys)" fills the column.
        const QString keys = QKeySequence::listToString(action->shortcuts(), QKeySequence::NativeText);
        out << "  " << action->objectName() << '\t' << action->text().remove(u'&') << '\t' << (keys.isEmpty() ? QStringLiteral("(no keys)") : keys)
            << '\n';
    }
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Standard Actions Example"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the standard File and Edit actions and prints their keys."));
    parser.addHelpOption();
    const QCommandLineOption quitOption(QStringLiteral("quit"), QStringLiteral("Print the actions and quit once the window is shown."));
    parser.addOption(quitOption);
    // On --help or an unknown option this prints a message and exits the process, before any
    // window is built.
    parser.process(app);

    QMainWindow window;
    auto *editor = new QPlainTextEdit(&window);
    window.setCentralWidget(editor);
    window.resize(480, 320);

    QTextStream out(stdout);
    // Makes a handler that prints one fixed word. Only the pointer is copied, so the text must
    // outlive the action, as the string literals below do; out is held by reference and lives
    // until main returns.
    const auto report = [&out](const char *what) {
        return [&out, what] {
            out << "triggered " << what << '\n';
            // The stream buffers, so without this the line could stay unseen while the event loop
            // runs.
            out.flush();
        };
    };

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(openNew(&window, report("new"), &window));
    file->addAction(open(&window, report("open"), &window));
    file->addAction(save(&window, report("save"), &window));
    file->addAction(saveAs(&window, report("save as"), &window));
    file->addAction(print(&window, report("print"), &window));
    file->addSeparator();
    // Unlike the entries above, these two act: closing the only window ends the event loop by Qt's
    // default, while quit goes straight to the application.
    file->addAction(close(&window, &QMainWindow::close, &window));
    file->addAction(quit(&app, &QApplication::quit, &window));

    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    // The editor is the receiver here because its own slots do the work; find and replace below
    // only report.
    edit->addAction(undo(editor, &QPlainTextEdit::undo, &window));
    edit->addAction(redo(editor, &QPlainTextEdit::redo, &window));
    edit->addSeparator();
    edit->addAction(cut(editor, &QPlainTextEdit::cut, &window));
    edit->addAction(copy(editor, &QPlainTextEdit::copy, &window));
    edit->addAction(paste(editor, &QPlainTextEdit::paste, &window));
    edit->addAction(selectAll(editor, &QPlainTextEdit::selectAll, &window));
    edit->addSeparator();
    edit->addAction(find(&window, report("find"), &window));
    edit->addAction(replace(&window, report("replace"), &window));

    printActions(file, out);
    printActions(edit, out);
    out.flush();

    // Another program (or orvoconfig with --notify) changed a standard shortcut; the
    // actions have taken the new keys already.
    QObject::connect(OrvoStandardShortcut::shortcutWatcher(),
                     &OrvoStandardShortcut::StandardShortcutWatcher::shortcutChanged,
                     &window,
                     [&out](OrvoStandardShortcut::StandardShortcut id, const QList<QKeySequence> &keys) {
                         out << "changed " << OrvoStandardShortcut::name(id) << '\t' << QKeySequence::listToString(keys, QKeySequence::NativeText)
                             << '\n';
                         out.flush();
                     });

    window.show();
    if (parser.isSet(quitOption)) {
        // A quit() before exec() would have no event loop to end, so a zero timer queues it to run
        // once the loop has started.
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
