#include "Setting/setupform.h"

#include "TamberlyAlert.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SetUpForm::SetUpForm(int page, QWidget *parent)
    : PendingPopup(QStringLiteral("SetUpForm"), QStringLiteral("设置"), parent, QSize(460, 300)),
      m_page(page == 3 ? 3 : 1)
{
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(24, 12, 24, 0);
    auto *keys = new QPushButton(QStringLiteral("快捷键设置"), frame.box);
    keys->setObjectName(QStringLiteral("pbkeysetting"));
    auto *account = new QPushButton(QStringLiteral("账户信息"), frame.box);
    account->setObjectName(QStringLiteral("pbaccount"));
    const QString look =
        QStringLiteral("QPushButton{border:1px solid #d7d7d7;border-radius:4px;font-size:16px;"
                       "background:#ffffff;color:#42434e;}"
                       "QPushButton:checked{border-color:%1;color:%1;}")
            .arg(TamberlyDialog::editionColour().name());
    for (QPushButton *b : {keys, account}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFixedHeight(36);
        b->setStyleSheet(look);
        pages->addWidget(b);
    }
    (m_page == 3 ? account : keys)->setChecked(true);
    frame.layout->insertLayout(1, pages);
}

void SetUpForm::on_btnback_clicked()
{
    emit signal_close();
    PendingPopup::on_btnback_clicked();
}
