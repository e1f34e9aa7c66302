// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A platform plugin that answers to the name "wayland" and otherwise behaves like a plain
// desktop with one screen, for the tests of what windows do on Wayland.

#include <QtGui/private/qgenericunixeventdispatcher_p.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformintegrationplugin.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <QWindow>

namespace
{
class TestScreen : public QPlatformScreen
{
public:
    QRect geometry() const override
    {
        return QRect(0, 0, 1920, 1080);
    }
    int depth() const override
    {
        return 32;
    }
    QImage::Format format() const override
    {
        return QImage::Format_ARGB32_Premultiplied;
    }
    QString name() const override
    {
        return QStringLiteral("B");
    }
};

// Takes every geometry as asked, as a compositor does for sizes.
class TestWindow : public QPlatformWindow
{
public:
    using QPlatformWindow::QPlatformWindow;

    void setGeometry(const QRect &rect) override
    {
        QPlatformWindow::setGeometry(rect);
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(window(), rect);
    }
};

class TestIntegration : public QPlatformIntegration
{
public:
    ~TestIntegration() override
    {
        // Deletes the screen and Qt's own object for it.
        QWindowSystemInterface::handleScreenRemoved(m_screen);
    }
    void initialize() override
    {
        m_screen = new TestScreen;
        QWindowSystemInterface::handleScreenAdded(m_screen);
    }
    QPlatformWindow *createPlatformWindow(QWindow *window) const override
    {
        return new TestWindow(window);
    }
    // Nothing is painted in the tests.
    QPlatformBackingStore *createPlatformBackingStore(QWindow *window) const override
    {
        Q_UNUSED(window)
        return nullptr;
    }
    QAbstractEventDispatcher *createEventDispatcher() const override
    {
        return createUnixEventDispatcher();
    }

private:
    TestScreen *m_screen = nullptr;
};
}

class OrvoTestWaylandPlatformPlugin : public QPlatformIntegrationPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "wayland.json")

public:
    QPlatformIntegration *create(const QString &key, const QStringList &parameters) override
    {
        Q_UNUSED(parameters)
        return key.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ? new TestIntegration : nullptr;
    }
};

#include "orvotestwaylandplatform.moc"
