#ifndef ORVOTOOLSUPPORT_P_H
#define ORVOTOOLSUPPORT_P_H

#include <QString>

#include "orvoconfigcore_export.h"

class OrvoConfig;

/*
 * The library's own rules for the command-line tools, so that a tool never keeps a copy
 * of them: how the file format escapes a text, which file a save writes and whether a
 * config is the user's global file. Exported from every build for the tools of this
 * repository; not installed, and no part of the public API.
 */
namespace OrvoToolSupport
{
enum class TextKind {
    GroupName, // one level of a group name, as between "[" and "]" of a header
    Key,
    Value,
};

// text escaped as the file writer escapes it.
OFW6CONFIGCORE_EXPORT QString escapedText(const QString &text, TextKind kind);

// The file that saving config writes its own entries to (links resolved as saving
// resolves them; a document URL as given).
OFW6CONFIGCORE_EXPORT QString savedFilePath(const OrvoConfig &config);

// The file that saving writes global entries to: the user's global file.
OFW6CONFIGCORE_EXPORT QString userGlobalFilePath();

// Whether config's own file is the user's global file, which holds its global entries
// as its own. True also when the file is named by its real path and the home is
// reached through a symbolic link.
OFW6CONFIGCORE_EXPORT bool isUserGlobalFile(const OrvoConfig &config);
}

#endif
