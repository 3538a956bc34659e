#include "Sale/customerdisplay.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"
#include "Sale/displayfeed.h"

#include "AppProperty.h"
#include "clock.h"
#include "os/ScreenInfo.h"
#include "settings/shopsettings.h"

#include <QScreen>
#include <QWindow>
#include <QtDebug>

namespace {

bool singleStore()
{
    return !ShopSettings::current().isChain();
}

} // namespace

CustomerDisplay::CustomerDisplay(const SaleOrder &order, QObject *parent)
    : QObject(parent), m_feed(new DisplayFeed(order, this))
{
    connect(m_feed, &DisplayFeed::openView, this, &CustomerDisplay::openView);
    // A new advertising source: adverts that are playing start again from it.
    connect(m_feed, &DisplayFeed::advertChanged, this, [this] {
        if (m_window && m_window->isPlayingAD)
            m_window->startAD();
    });
    // Counted once: the display keeps its messages in step only from a screen that was
    // there from the start.
    const bool hasMultiScreen = ScreenInfo::count() > 1;
    m_feed->setInStep(hasMultiScreen);
}

CustomerDisplay::~CustomerDisplay()
{
    delete m_window.data();
}

void CustomerDisplay::follow(QAbstractItemModel *model)
{
    m_feed->follow(model);
}

bool CustomerDisplay::inStep() const
{
    return m_feed->inStep();
}

bool CustomerDisplay::open()
{
    if (!m_window.isNull())
        return false;
    AppProperty::screenCount = ScreenInfo::count();
    if (AppProperty::screenCount < 2)
        return false;
    if (singleStore()) {
        // The display belongs to no window: it lives on its own screen, and goes with the
        // sale window or the second screen, whichever goes first.
        auto *display = new OtherScreenForm(nullptr);
        m_window = display;
        // The customer's screen never takes the keyboard from the scan box.
        display->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                Qt::WindowDoesNotAcceptFocus);
        // A second X screen is a desktop of its own, its corner at 0,0 like the first's:
        // the rectangle alone would put the display over the till. The window goes to the
        // screen itself first; on one desktop of two monitors that changes nothing.
        if (QScreen *second = ScreenInfo::screen(1)) {
            display->createWinId();
            display->windowHandle()->setScreen(second);
        }
        display->setGeometry(ScreenInfo::geometry(1));
        display->show();
    }
    return true;
}

void CustomerDisplay::startScreenCheck()
{
    // The chain edition has no display to keep.
    if (!singleStore())
        return;
    if (!m_screenCheck) {
        m_screenCheck = new ClockTimer(this);
        m_screenCheck->setObjectName(QStringLiteral("otherScreenTimer"));
        connect(m_screenCheck, &ClockTimer::timeout, this, &CustomerDisplay::checkScreens);
    }
    m_screenCheck->start(5000);
}

void CustomerDisplay::stopScreenCheck()
{
    if (m_screenCheck)
        m_screenCheck->stop();
}

void CustomerDisplay::checkScreens()
{
    if (open())
        emit secondScreenCame();
    if (ScreenInfo::count() != 1 || m_window.isNull())
        return;
    AppProperty::screenCount = 1;
    m_window->stopAD();
    // The bill view is the display's child and goes with it.
    delete m_window.data();
    m_window.clear();
    m_feed->setInStep(false);
}

void CustomerDisplay::tell(const DisplayEvent::Event &event)
{
    if (m_window.isNull())
        return;
    m_feed->tell(event, m_window->isSaleInfoShown);
}

void CustomerDisplay::openView(const DisplayMessage::Message &message)
{
    // The message itself may hold the whole bill: its kind and size only.
    qDebug().noquote() << "SaleScreen" << int(message.type)
                       << (message.bill ? message.bill->rows : 0) << AppProperty::screenCount;
    if (AppProperty::screenCount <= 0 || m_window.isNull())
        return;
    OtherScreenForm *display = m_window;
    if (display->isPlayingAD) {
        display->stopAD();
        display->isPlayingAD = false;
    } else {
        display->adTimer->stop();
    }
    display->isSaleInfoShown = true;
    auto *view = new SaleInfo(display);
    m_view = view;
    connect(m_feed, &DisplayFeed::toView, view, &SaleInfo::loadData);
    connect(view, &SaleInfo::signal_return, this, &CustomerDisplay::closeView);
    view->setFixedSize(display->size());
    view->loadData(message);
    // A first message that finds the bill at rest closes the view again at once.
    if (m_view == view && display->isSaleInfoShown)
        view->show();
}

void CustomerDisplay::closeView()
{
    // Only the open view closes the display's bill; one already on its way just goes.
    auto *from = qobject_cast<SaleInfo *>(sender());
    if (from && from != m_view) {
        from->close();
        from->deleteLater();
        return;
    }
    if (SaleInfo *view = m_view) {
        // Messages from now on open a new view; this one only goes.
        disconnect(m_feed, &DisplayFeed::toView, view, &SaleInfo::loadData);
        view->close();
        view->deleteLater();
        m_view.clear();
        m_feed->restart();
    }
    if (m_window.isNull())
        return;
    m_window->isSaleInfoShown = false;
    m_window->adTimer->start(10000);
}
