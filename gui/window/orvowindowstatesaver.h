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

/**
 * \brief Makes a window remember its size, maximized state, position and screen without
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
 * The keys are those of OrvoWindowConfig. The constructors that take a group name use
 * that group of the application's state configuration
 * (OrvoSharedConfig::openStateConfig(), "<application name>staterc" in the
 * application's data directory), not of its main configuration.
 *
 * \code
 * auto *window = new QQuickView;
 * new OrvoWindowStateSaver(window, u"MainWindow"_s); // restores now, saves on changes
 * \endcode
 *
 * GUI thread only; the timer and the connections run in the window's thread.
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
    /**
     * A saver for \a window that keeps its geometry in \a configGroup. Restores the
     * stored geometry before it returns.
     * \param window the window; the saver becomes its child. Null gives a saver that
     *        does nothing.
     * \param configGroup the group the geometry is stored in.
     */
    explicit OrvoWindowStateSaver(QWindow *window, const OrvoConfigGroup &configGroup);
    /**
     * A saver for \a window that keeps its geometry in a group of the application's
     * state configuration. Restores the stored geometry before it returns.
     * \param window the window; the saver becomes its child. Null gives a saver that
     *        does nothing.
     * \param configGroupName the group's name in the state configuration.
     */
    explicit OrvoWindowStateSaver(QWindow *window, const QString &configGroupName);

    /**
     * A saver for an object that is not a window but has one, such as a QWidget. The
     * saver becomes its child and acts once the object has a window handle: at once, or
     * at the object's first show.
     * \tparam Widget a class with a windowHandle() function returning its QWindow.
     * \param widget the object; the saver becomes its child.
     * \param configGroup the group the geometry is stored in.
     */
    template<typename Widget, typename = IfWidget<Widget>>
    explicit OrvoWindowStateSaver(Widget *widget, const OrvoConfigGroup &configGroup)
        : OrvoWindowStateSaver(static_cast<QObject *>(widget))
    {
        initWidget(widget, windowHandleOf(widget), configGroup);
    }
    /**
     * A saver for an object that is not a window but has one, keeping its geometry in a
     * group of the application's state configuration (see the constructor above).
     * \tparam Widget a class with a windowHandle() function returning its QWindow.
     * \param widget the object; the saver becomes its child.
     * \param configGroupName the group's name in the state configuration.
     */
    template<typename Widget, typename = IfWidget<Widget>>
    explicit OrvoWindowStateSaver(Widget *widget, const QString &configGroupName)
        : OrvoWindowStateSaver(static_cast<QObject *>(widget))
    {
        initWidget(widget, windowHandleOf(widget), configGroupName);
    }

    /** Drops a save still pending: nothing is written at destruction. */
    ~OrvoWindowStateSaver() override;

    /**
     * Starts the saver for \a widget, whose window \a windowHandleCallback yields: at once
     * when it yields one now, otherwise when \a widget is shown for the first time. If it
     * yields no window at that first show, the saver stays idle for good. The
     * constructors for objects that are not windows call it.
     * \param widget the object whose first show is waited for.
     * \param windowHandleCallback yields the window; it must not be empty.
     * \param configGroup the group the geometry is stored in.
     */
    void initWidget(QObject *widget, const std::function<QWindow *()> &windowHandleCallback, const OrvoConfigGroup &configGroup);
    /**
     * \copybrief initWidget(QObject *, const std::function<QWindow *()> &, const OrvoConfigGroup &)
     * The geometry goes to a group of the application's state configuration.
     * \param widget the object whose first show is waited for.
     * \param windowHandleCallback yields the window; it must not be empty.
     * \param configGroupName the group's name in the state configuration.
     */
    void initWidget(QObject *widget, const std::function<QWindow *()> &windowHandleCallback, const QString &configGroupName);

    /**
     * Waits for the first show of the object given to initWidget(); swallows no event.
     * \param watched the object filtered.
     * \param event its event.
     * \return false: the event goes on.
     */
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    /**
     * The delayed save: writes position and size and syncs the group.
     * \param event the save timer's event.
     */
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
