// The two mode buttons and their looks by edition. The object names are what the screen's
// edition sheets (the bar's ground) and the suites look for.

#include "SaleReturn/returnmodebar.h"

#include "Widgets/formparts.h"

#include "Theme.h"
#include "settings/shopsettings.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton *modeButton(QWidget *parent, const char *name)
{
    // The keys stay with the scan input: F1 switches the mode.
    auto *b = formparts::button(parent, name);
    b->setFixedSize(150, 32);
    return b;
}

// The look of a mode button, by edition and by whether its mode is the active one: the
// two buttons make one rounded pill, the active half filled.
QString modeButtonStyle(bool active, bool isRelateButton)
{
    QString s = isRelateButton ? QStringLiteral("border-top-left-radius:16px;"
                                                "border-bottom-left-radius:16px;")
                               : QStringLiteral("border-top-right-radius:16px;"
                                                "border-bottom-right-radius:16px;");
    s += QStringLiteral("font-size:14px;");
    if (ShopSettings::current().isChain()) {
        s += active ? QStringLiteral("border:1px solid #456f7e;background:#4a99ab;color:#ffffff;")
                    : QStringLiteral("border:1px solid #456f7e;color:#d7d7d7;");
    } else {
        s += active ? QStringLiteral("border:1px solid #279AF2;background:#BBE0FD;color:black;")
                    : QStringLiteral("border:1px solid #279AF2;color:#85BAF5;");
    }
    if (!active && isRelateButton)
        s += QStringLiteral("background:%1;").arg(Theme::current().primary);
    return s;
}

} // namespace

ReturnModeBar::ReturnModeBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("modeBar"));
    // The edition sheet paints the bar's ground.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(50);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->setSpacing(0);
    layout->addStretch();
    m_relate = modeButton(this, "relateBill");
    layout->addWidget(m_relate);
    m_noRelate = modeButton(this, "noRelateBill");
    layout->addWidget(m_noRelate);
    layout->addStretch();
    connect(m_relate, &QPushButton::clicked, this, &ReturnModeBar::relateClicked);
    connect(m_noRelate, &QPushButton::clicked, this, &ReturnModeBar::noRelateClicked);
    showMode(true);
}

void ReturnModeBar::showMode(bool relate)
{
    m_relate->setStyleSheet(modeButtonStyle(relate, true));
    m_noRelate->setStyleSheet(modeButtonStyle(!relate, false));
    // F1 goes to the other mode: its button carries the shortcut.
    m_relate->setText(relate ? QStringLiteral("关联单据") : QStringLiteral("关联单据 F1"));
    m_noRelate->setText(relate ? QStringLiteral("不关联单据 F1") : QStringLiteral("不关联单据"));
}
