// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The window state saver: restores a window's geometry once its window is known and
// saves it shortly after the user stops moving or resizing it.

#include "orvowindowstatesaver.h"

#include "orvosharedconfig.h"
#include "orvowindowconfig.h"

#include <QEvent>
#include <QPointer>
#include <QTimerEvent>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
// Long enough to fold a burst of move and resize events into one save, short enough
// that a window closed right after being placed has been saved already.
constexpr auto saveDelay = 250ms;

OrvoConfigGroup stateConfigGroup(const QString &name)
{
    return OrvoConfigGroup(OrvoSharedConfig::openStateConfig(), name);
}
}

class OrvoWindowStateSaverPrivate
{
public:
    // A QWidget's window handle can be destroyed and made again while the saver lives.
    QPointer<QWindow> window;
    OrvoConfigGroup configGroup;
    std::function<QWindow *()> windowHandleCallback;
    int timerId = 0;
};

OrvoWindowStateSaver::OrvoWindowStateSaver(QObject *parent)
    : QObject(parent)
    , d_ptr(std::make_unique<OrvoWindowStateSaverPrivate>())
{
}

OrvoWindowStateSaver::OrvoWindowStateSaver(QWindow *window, const OrvoConfigGroup &configGroup)
    : OrvoWindowStateSaver(static_cast<QObject *>(window))
{
    Q_D(OrvoWindowStateSaver);
    d->window = window;
    d->configGroup = configGroup;
    activate();
}

OrvoWindowStateSaver::OrvoWindowStateSaver(QWindow *window, const QString &configGroupName)
    : OrvoWindowStateSaver(window, stateConfigGroup(configGroupName))
{
}

OrvoWindowStateSaver::~OrvoWindowStateSaver() = default;

void OrvoWindowStateSaver::initWidget(QObject *widget, const std::function<QWindow *()> &windowHandleCallback, const OrvoConfigGroup &configGroup)
{
    Q_D(OrvoWindowStateSaver);
    Q_ASSERT_X(windowHandleCallback, "OrvoWindowStateSaver::initWidget", "the window callback must not be empty");
    d->windowHandleCallback = windowHandleCallback;
    d->configGroup = configGroup;
    if (QWindow *window = windowHandleCallback ? windowHandleCallback() : nullptr) {
        d->window = window;
        activate();
    } else if (widget) {
        widget->installEventFilter(this);
    }
}

void OrvoWindowStateSaver::initWidget(QObject *widget, const std::function<QWindow *()> &windowHandleCallback, const QString &configGroupName)
{
    initWidget(widget, windowHandleCallback, stateConfigGroup(configGroupName));
}

bool OrvoWindowStateSaver::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(OrvoWindowStateSaver);
    if (event->type() == QEvent::ShowToParent && !d->window) {
        watched->removeEventFilter(this);
        d->window = d->windowHandleCallback ? d->windowHandleCallback() : nullptr;
        activate();
    }
    return QObject::eventFilter(watched, event);
}

void OrvoWindowStateSaver::timerEvent(QTimerEvent *event)
{
    Q_D(OrvoWindowStateSaver);
    killTimer(event->timerId());
    if (d->window) {
        OrvoWindowConfig::saveWindowPosition(d->window, d->configGroup, OrvoConfigBase::WriteToFile);
        OrvoWindowConfig::saveWindowSize(d->window, d->configGroup, OrvoConfigBase::WriteToFile);
        d->configGroup.sync();
    }
    d->timerId = 0;
}

void OrvoWindowStateSaver::activate()
{
    Q_D(OrvoWindowStateSaver);
    QWindow *window = d->window;
    if (!window) {
        return;
    }
    OrvoWindowConfig::restoreWindowSize(window, d->configGroup);
    OrvoWindowConfig::restoreWindowPosition(window, d->configGroup);

    const auto scheduleSave = [this]() {
        Q_D(OrvoWindowStateSaver);
        if (d->timerId == 0) {
            d->timerId = startTimer(saveDelay, Qt::CoarseTimer);
        }
    };
    connect(window, &QWindow::widthChanged, this, scheduleSave);
    connect(window, &QWindow::heightChanged, this, scheduleSave);
    connect(window, &QWindow::xChanged, this, scheduleSave);
    connect(window, &QWindow::yChanged, this, scheduleSave);
}
