// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// orvo-desktop-info: shows what the library reads from desktop entry files (type,
// name, icon, MIME types, actions) and whether it would let each of them run.

#include <OrvoDesktopFile>
#include <OrvoDesktopFileAction>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

namespace
{
// Exit codes: everything shown, a file was missing, wrong usage.
enum ExitCode {
    ExitOk = 0,
    ExitMissingFile = 1,
    ExitUsage = 2,
};

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Stands in for an empty value so that no report line ends blank; an entry that is missing and one
// that is present but empty therefore look alike.
QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

// An existing file as given (made absolute), else a name looked up among the
// installed applications, else empty.
QString resolve(const QString &argument)
{
    const QFileInfo given(argument);
    // A directory does not count as a file here, so a relative name that matches one goes on to
    // the lookup below.
    if (given.isFile()) {
        return given.absoluteFilePath();
    }
    // An absolute path that is not a file ends up as an empty result, which main() reports as
    // missing.
    if (given.isRelative()) {
        // The name has to match the installed file exactly, suffix included: "foo" does not find
        // "foo.desktop".
        return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, argument);
    }
    return QString();
}

void printActions(QTextStream &out, const QList<OrvoDesktopFileAction> &actions)
{
    if (actions.isEmpty()) {
        out << "  Actions:     (none)\n";
        return;
    }
    out << "  Actions:\n";
    for (const OrvoDesktopFileAction &action : actions) {
        // Tested first, because a separator is only a rule between entries and has no key, name or
        // command worth printing.
        if (action.isSeparator()) {
            out << "    ----------\n";
            continue;
        }
        out << "    " << action.actionsKey() << ": " << orNone(action.name());
        if (!action.icon().isEmpty()) {
            out << " [" << action.icon() << "]";
        }
        out << "\n      Exec: " << orNone(action.exec()) << '\n';
    }
}

void printFile(QTextStream &out, const QString &path)
{
    const OrvoDesktopFile file(path);
    out << path << '\n';
    // A missing group is only noted; the rest of the report is still printed.
    if (!file.hasGroup(QStringLiteral("Desktop Entry"))) {
        out << "  (no \"Desktop Entry\" group)\n";
    }
    out << "  Type:        " << orNone(file.readType()) << '\n';
    out << "  Name:        " << orNone(file.readName()) << '\n';
    out << "  Icon:        " << orNone(file.readIcon()) << '\n';
    out << "  MIME types:  " << orNone(file.readMimeTypes().join(QStringLiteral(", "))) << '\n';
    if (file.hasLinkType() || file.hasDeviceType()) {
        out << "  URL:         " << orNone(file.readUrl()) << '\n';
    }
    if (file.noDisplay()) {
        out << "  Hidden from menus (NoDisplay)\n";
    }
    printActions(out, file.actions());

    // Both checks are run and kept apart, so that a refusal shows its cause: authorized but
    // failing tryExec() prints "no (trusted place or owner: yes, TryExec and authorizations: no)".
    const bool authorized = OrvoDesktopFile::isAuthorizedDesktopFile(path);
    const bool canRun = file.tryExec();
    out << "  May run:     " << yesNo(authorized && canRun) << " (trusted place or owner: " << yesNo(authorized)
        << ", TryExec and authorizations: " << yesNo(canRun) << ")\n";
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList arguments = app.arguments().mid(1);
    // "--help" anywhere among the arguments wins over the files and exits with 0; the same text
    // after an empty command line exits with 2.
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--help"))) {
        err << "Usage: orvo-desktop-info FILE...\n"
               "Shows the type, name, icon, MIME types and actions of each desktop entry file\n"
               "and whether it may run. A FILE that does not exist here is looked up among\n"
               "the installed applications.\n";
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }

    // Set by a missing file and not reset by a later good one: of three files with the second
    // missing, two are shown and the program returns 1.
    int result = ExitOk;
    bool first = true;
    for (const QString &argument : arguments) {
        if (!first) {
            out << '\n';
        }
        first = false;
        const QString path = resolve(argument);
        if (path.isEmpty()) {
            // Both streams buffer, so the reports so far are pushed out before the error;
            // otherwise the message could appear ahead of them on a shared terminal.
            out.flush();
            err << argument << ": no such desktop file\n";
            err.flush();
            result = ExitMissingFile;
            continue;
        }
        printFile(out, path);
        out.flush();
    }
    return result;
}
