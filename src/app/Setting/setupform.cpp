#include "Setting/setupform.h"

#include "Print/printsettingform.h"
#include "TamberlyAlert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kPrintPage = 2;
const QSize kPageArea(675, 350);

} // namespace

SetUpForm::SetUpForm(int page, QWidget *parent)
    : PendingPopup(QStringLiteral("SetUpForm"), QStringLiteral("设置"), parent,
                   QSize(kPageArea.width(), 44 + 56 + kPageArea.height() + 6), false),
      m_page(page == 3 ? 3 : 1)
{
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(20, 12, 20, 8);
    auto *keys = new QPushButton(QStringLiteral("快捷键设置"), frame.box);
    keys->setObjectName(QStringLiteral("pbkeysetting"));
    auto *print = new QPushButton(QStringLiteral("打印设置"), frame.box);
    print->setObjectName(QStringLiteral("pbPrinterSetting"));
    auto *account = new QPushButton(QStringLiteral("账户信息"), frame.box);
    account->setObjectName(QStringLiteral("pbaccount"));
    const QString look =
        QStringLiteral("QPushButton{border:1px solid #d7d7d7;border-radius:4px;font-size:16px;"
                       "background:#ffffff;color:#42434e;}"
                       "QPushButton:checked{border-color:%1;color:%1;}")
            .arg(TamberlyDialog::editionColour().name());
    for (QPushButton *b : {keys, print, account}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFixedHeight(36);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(look);
        pages->addWidget(b);
    }
    (m_page == 3 ? account : keys)->setChecked(true);
    frame.layout->addLayout(pages);

    wid_main = new QWidget(frame.box);
    wid_main->setObjectName(QStringLiteral("wid_main"));
    wid_main->setFixedSize(kPageArea);
    m_note = new QLabel(QStringLiteral("功能暂未开放"), wid_main);
    m_note->setObjectName(QStringLiteral("pendingNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setGeometry(QRect(QPoint(0, 0), kPageArea));
    frame.layout->addWidget(wid_main);
    frame.layout->addStretch(1);

    connect(keys, &QPushButton::clicked, this, [this] { showPending(1); });
    connect(account, &QPushButton::clicked, this, [this] { showPending(3); });
    connect(print, &QPushButton::clicked, this, &SetUpForm::showPrintSetting);
}

void SetUpForm::showPending(int page)
{
    m_page = page;
    for (QWidget *w :
         wid_main->findChildren<PrintSettingForm *>(QString(), Qt::FindDirectChildrenOnly))
        w->hide();
    m_note->show();
}

void SetUpForm::showPrintSetting()
{
    m_page = kPrintPage;
    m_note->hide();
    // Every choice of the tab loads the settings anew.
    auto *printPage = new PrintSettingForm(wid_main);
    printPage->show();
    printPage->raise();
}

void SetUpForm::on_btnback_clicked()
{
    emit signal_close();
    PendingPopup::on_btnback_clicked();
}
