/*
 * Supplies the building blocks from which derived pages put themselves together in absolute
 * positions. The add functions create a widget under the given parent, which owns it, and return
 * it for further setup. Both ways to the web end in openInBrowser.
 */
#include "guidancepage.h"

#include "ActionURL.h"
#include "Common.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

GuidancePage::GuidancePage(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    resize(680, 360);
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    // The rule has no selector, so it reaches the page's descendants too; a piece that needs
    // another background must set its own, as the bar does.
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    setFont(f);
}

QString GuidancePage::textLook()
{
    return QStringLiteral("font-size:14px;color:#8399ca;");
}

QWidget *GuidancePage::addArea(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *area = new QWidget(parent);
    area->setObjectName(name);
    area->setGeometry(geometry);
    return area;
}

QLabel *GuidancePage::addPicture(QWidget *parent, const QString &name, const QRect &geometry,
                                 const QString &look)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(geometry);
    picture->setStyleSheet(look);
    return picture;
}

QLabel *GuidancePage::addText(QWidget *parent, const QString &name, const QRect &geometry,
                              const QString &text, const QString &look)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setStyleSheet(look);
    return label;
}

// A QLabel centres its text vertically by default; top alignment keeps the first line in place
// however many lines the wrapping makes.
QLabel *GuidancePage::addParagraph(QWidget *parent, const QString &name, const QRect &geometry,
                                   const QString &text)
{
    QLabel *label = addText(parent, name, geometry, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// The button comes back unconnected: the caller must wire its click, for instance to
// openBackOffice.
QPushButton *GuidancePage::addBackOfficeBar()
{
    // 300 + 60 = 360, so the bar ends exactly at the page's lower edge.
    QWidget *bar = addArea(this, QStringLiteral("widget"), QRect(0, 300, 680, 60));
    bar->setStyleSheet(
        QStringLiteral("background-color: rgb(248, 248, 248);\nborder-top:1px solid #dee6ee;"));

    auto *button = new QPushButton(QStringLiteral("进入管理后台"), bar);
    button->setObjectName(QStringLiteral("pb_toweb"));
    button->setGeometry(530, 13, 130, 34);
    button->setCursor(Qt::PointingHandCursor);
    // The bar's rules have no selector and reach the button as well; border:none keeps the bar's
    // top line off it.
    button->setStyleSheet(QStringLiteral("QPushButton{color:rgb(255, 255, 255);font-size:14px;"
                                         "background-color:#50a4ec;border:none;border-radius:6px;}"
                                         "QPushButton:hover{background-color:#3b8fd8;}"));
    return button;
}

void GuidancePage::openInBrowser(const QUrl &address)
{
    Common::OpenWebAside(address, this);
}

void GuidancePage::openBackOffice()
{
    openInBrowser(QUrl(ActionURL::BS_URL));
}
