// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOWINDOWSTATESAVER_H
#define ORVOWINDOWSTATESAVER_H

#include <QObject>
#include <QWindow>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "orvoconfiggroup.h"
#include "orvoconfiggui_export.h"

class OrvoWindowStateSaverPrivate;

/*
 * Makes a window remember its size, maximized state, position and screen without
 * further code in the application.
 *
 * Created for a window, the saver restores the stored geometry before its constructor
 * returns and saves it again 250 ms after the first of a burst of moves or resizes
 * (during a long move about every 250 ms), syncing the configuration each time. It is a
 * child of the window and ends with it; a save still pending then is dropped.
 *
 * For an object that gets its window only later (a widget before its first show), the
 * saver waits for the object's first show and takes the window from a callback then.
 * The constructors for such an object take anything with a windowHandle() function
 * returning its QWindow, such as a QWidget; initWidget() takes any callback.
 *
 * The keys are those of OrvoWindowConfig. GUI thread only.
 */
class OFW6CONFIGGUI_EXPORT OrvoWindowStateSaver : public QObject
{
    Q_OBJECT

    // An object that is not a window but has one, as a QWidget does.
    template<typename Widget>
    using WindowHandleOf = decltype(std::declval<Widget *>()->windowHandle());
    template<typename Widget>
    using IfWidget = std::enable_if_t<std::is_convertible_v<WindowHandleOf<Widget>, QWindow *> && !std::is_base_of_v<QWindow, Widget>>;

public:
    // Stores geometry in configGroup.
    explicit OrvoWindowStateSaver(QWindow *window, const OrvoConfigGroup &configGroup);
    // Stores geometry in the group configGroupName of the application's state configuration.
    explicit OrvoWindowStateSaver(QWindow *window, const QString &configGroupName);

    // The same for an object that is not a window: the saver becomes its child and
    // acts once the object has a window handle (at once, or at the object's first show).
    template<typename Widget, typename = IfWidget<Widget>>
    explicit OrvoWindowStateSaver(Widget *widget, const OrvoConfigGroup &configGroup)
        : OrvoWindowStateSaver(static_cast<QObject *>(widget))
    {
        initWidget(widget, windowHandleOf(widget), configGroup);
    }
    template<typename Widget, typename = IfWidget<Widget>>
    explicit OrvoWindowStateSaver(Widget *widget, const QString &configGroupName)
        : OrvoWindowStateSaver(static_cast<QObject *>(widget))
    {
        initWidget(widget, windowHandleOf(widget), configGroupName);
    }

    ~OrvoWindowStateSaver() override;

    // Starts the saver for widget, whose window windowHandleCallback yields: at once when
    // it yields one now, otherwise when widget is shown for the first time. The callback
    // must not be empty; if it yields no window at that first show, the saver stays idle.
    void initWidget(QObject *widget, const std::function<QWindow *()> &windowHandleCallback, const OrvoConfigGroup &configGroup);
    void initWidget(QObject *widget, const std::function<QWindow *()> &windowHandleCallback, const QString &configGroupName);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // A saver that waits for initWidget().
    explicit OrvoWindowStateSaver(QObject *parent);
    // Restores the window's geometry and follows its changes.
    void activate();

    template<typename Widget>
    static std::function<QWindow *()> windowHandleOf(Widget *widget)
    {
        return [widget]() -> QWindow * {
            return widget->windowHandle();
        };
    }

    Q_DECLARE_PRIVATE(OrvoWindowStateSaver)
    std::unique_ptr<OrvoWindowStateSaverPrivate> const d_ptr;
};

#endif
