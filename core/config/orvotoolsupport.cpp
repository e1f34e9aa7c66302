// The escaping, save-path and global-file rules of the library, as the tools use them.

#include "orvotoolsupport_p.h"

#include "orvoconfig_p.h"
#include "orvoconfigini_p.h"

namespace OrvoToolSupport
{
QString escapedText(const QString &text, TextKind kind)
{
    OrvoConfigIniBackend::StringType type = OrvoConfigIniBackend::ValueText;
    switch (kind) {
    case TextKind::GroupName:
        type = OrvoConfigIniBackend::GroupText;
        break;
    case TextKind::Key:
        type = OrvoConfigIniBackend::KeyText;
        break;
    case TextKind::Value:
        break;
    }
    return QString::fromUtf8(OrvoConfigIniBackend::escapeText(text.toUtf8(), type));
}

QString savedFilePath(const OrvoConfig &config)
{
    return OrvoConfigPrivate::get(&config)->backend->path();
}

QString userGlobalFilePath()
{
    // Saving reaches the global file through a backend of its own: ask one.
    OrvoConfigIniBackend backend;
    backend.assignPath(OrvoConfigPrivate::userGlobalFilePath());
    return backend.path();
}

bool isUserGlobalFile(const OrvoConfig &config)
{
    return OrvoConfigPrivate::get(&config)->isGlobalFile;
}
}
