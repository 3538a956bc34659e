/*
 * Builds the window that overlay tests cover, and the keyboard and prompter around it. The window
 * accepts and counts the key and mouse presses that get through to it, so a test can show that an
 * overlay held them back. A suite sets the window up first, adds the keyboard where it needs one,
 * and tears both down together.
 */
#include "CoveredWindowFixture.h"

#include "AppProperty.h"
#include "Widgets/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QtTest>

CoveredWindow::CoveredWindow()
{
    resize(1024, 768);
    input = new QLineEdit(this);
    input->setObjectName(QStringLiteral("scanBarcode"));
    input->setGeometry(10, 10, 200, 30);
    auto *checkout = new QShortcut(QKeySequence(Qt::Key_F2), this);
    QObject::connect(checkout, &QShortcut::activated, [this] { ++shortcuts; });
}

void CoveredWindow::keyPressEvent(QKeyEvent *event)
{
    ++keys;
    event->accept();
}

void CoveredWindow::mousePressEvent(QMouseEvent *event)
{
    ++mouse;
    event->accept();
}

bool CoveredWindowFixture::setUpCoveredWindow()
{
    prompter = std::make_unique<ScriptedPrompter>();
    window = std::make_unique<CoveredWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return false;
    // Without a window manager (a bare X server) nothing activates the window.
    QApplication::setActiveWindow(window.get());
    return true;
}

void CoveredWindowFixture::setUpKeyboard()
{
    keyboard = std::make_unique<KeyBoard>();
    keyboard->setObjectName(QStringLiteral("KeyBoard"));
    keyboard->resize(1024, 315);
    KeyBoard::setShared(keyboard.get());
}

void CoveredWindowFixture::tearDownCoveredWindow()
{
    window.reset();
    deleteLaterNow();
    keyboard.reset();
    prompter.reset();
}

void deleteLaterNow()
{
    // deleteLater() only posts an event that waits for the event loop; a null receiver delivers
    // the waiting ones for all objects of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
