// The member panel of the sale screen: its two layouts, and the member's binding to the
// bill.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

#include "AppProperty.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

void Sale::applyMemberStoreLayout()
{
    // Stored value is a single-store feature, switched on by the shop.
    const bool memberStore = AppProperty::IsManyStores != QLatin1String("1") &&
                             configInt(QStringLiteral("IsMemberStore")) == 1;
    setMemberPanelMode(memberStore ? 1 : 2);
}

void Sale::setMemberPanelMode(int mode)
{
    const bool memberStore = mode == 1;
    if (memberStore == isMemberStoreMode)
        return;
    isMemberStoreMode = memberStore;
    const int widest = QWIDGETSIZE_MAX;

    if (memberStore) {
        ui->scanBarcode->setMinimumWidth(0);
        ui->scanBarcode->setMaximumWidth(325);
        ui->noCodeCash->setMinimumWidth(0);
        ui->noCodeCash->setMaximumWidth(325);
        ui->discountRateOrAmt->setMinimumWidth(0);
        ui->discountRateOrAmt->setMaximumWidth(218);
        ui->checkOutBG1->setMinimumWidth(0);
        ui->checkOutBG1->setMaximumWidth(372);
        ui->verticalLayout_2->setSpacing(6);
        ui->verticalLayout_2->setContentsMargins(0, 10, 1, 7);
        ui->inputRows->setContentsMargins(8, 0, 0, 0);
        ui->inputRows->setSpacing(14);
        ui->checkOutBG2->setMaximumWidth(widest);
        ui->checkOutBG2->setMinimumWidth(259);
        ui->scanClient->setMaximumWidth(210);
        ui->scanClient->setMinimumWidth(204);
        ui->clientName->setGeometry(159, 10, 71, 21);
        ui->line_2->setGeometry(0, 40, 239, 1);
        ui->line->setGeometry(80, 40, 1, 55);
        ui->line_3->setGeometry(160, 40, 1, 55);
        ui->line_3->show();
        ui->lbl_balance_title->show();
        ui->pb_topup->show();
        ui->lbl_balance->show();
        ui->label_2->setGeometry(85, 46, 71, 21);
        ui->allIntegral->setGeometry(85, 67, 71, 21);
        ui->label_27->setGeometry(165, 46, 71, 21);
        ui->integral->setGeometry(166, 67, 71, 21);
        return;
    }

    ui->scanBarcode->setMinimumWidth(365);
    ui->scanBarcode->setMaximumWidth(365);
    ui->noCodeCash->setMinimumWidth(365);
    ui->noCodeCash->setMaximumWidth(365);
    ui->discountRateOrAmt->setMinimumWidth(250);
    ui->discountRateOrAmt->setMaximumWidth(250);
    ui->checkOutBG1->setMinimumWidth(420);
    ui->checkOutBG1->setMaximumWidth(420);
    ui->verticalLayout_2->setSpacing(10);
    ui->verticalLayout_2->setContentsMargins(12, 12, 12, 12);
    ui->inputRows->setContentsMargins(0, 0, 0, 0);
    ui->inputRows->setSpacing(10);
    ui->checkOutBG2->setMinimumWidth(0);
    ui->checkOutBG2->setMaximumWidth(200);
    ui->scanClient->setMinimumWidth(0);
    ui->scanClient->setMaximumWidth(165);
    ui->clientName->setGeometry(100, 10, 71, 21);
    ui->line_2->setGeometry(0, 40, 181, 1);
    ui->line->setGeometry(90, 40, 1, 55);
    ui->line_3->hide();
    ui->lbl_balance_title->hide();
    ui->pb_topup->hide();
    ui->lbl_balance->hide();
    ui->label_2->setGeometry(10, 50, 71, 21);
    ui->allIntegral->setGeometry(10, 70, 71, 21);
    ui->label_27->setGeometry(100, 50, 71, 21);
    ui->integral->setGeometry(100, 70, 71, 21);
}

// ---- binding the member: the bodies come with the member handling

QString Sale::queryClient(const QString &, const QString &)
{
    return QStringLiteral("{\"IsSuccess\":\"false\",\"Message\":\"\"}");
}

void Sale::resetClientInfo() {}

void Sale::confirmEmptyClient() {}

void Sale::on_scanClient_returnPressed() {}

void Sale::fillClientInfo(QJsonObject *) {}

void Sale::confirmSelectClient(QJsonObject) {}

void Sale::on_scanClient_textEdited(QString) {}

void Sale::on_clientName_clicked() {}

void Sale::slot_editClient(QJsonObject) {}

void Sale::slot_choseClientFromClientinfo() {}

void Sale::noClientTip()
{
    ui->scanClient->clear();
}

void Sale::on_pb_topup_clicked() {}

void Sale::slot_PayOver(QJsonObject) {}
