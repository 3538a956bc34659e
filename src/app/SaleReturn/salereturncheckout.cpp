#include "SaleReturn/salereturncheckout.h"

#include "Client/selectclientcheckout.h"
#include "Sale/checkout_form.h"

#include "AppProperty.h"
#include "Common.h"
#include "JsonRead.h"
#include "os/KeyInjector.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

bool isChain()
{
    return AppProperty::IsManyStores == QLatin1String("1");
}

QString checkoutPicture(const char *name)
{
    return QStringLiteral(":/images/resource/images/checkout/") + QLatin1String(name);
}

// A tender button: its mark at the left, the caption's leading blanks leave it room.
QString tenderButtonLook(bool chosen, int paddingLeft)
{
    const QString accent =
        isChain() ? QStringLiteral("rgba(91,213,242,1)") : QStringLiteral("rgba(35,142,224,1)");
    const QString hover =
        isChain() ? QStringLiteral("rgba(91,213,242,0.8)") : QStringLiteral("rgba(35,142,224,0.8)");
    const QString base = chosen ? accent : QStringLiteral("#ffffff");
    const QString text = chosen ? QStringLiteral("#ffffff") : QStringLiteral("#42434e");
    const QString mark = checkoutPicture(chosen ? "checkgou.png" : "nochosecircle.png");
    return QStringLiteral("QPushButton{background-color:%1;color:%2;font-family:\"微软雅黑\","
                          "\"宋体\";font-size:16px;border:none;border-radius:6px;"
                          "border-bottom:2px solid rgb(183,183,183);background-image:url(%3);"
                          "background-repeat:no-repeat;background-position:left center;"
                          "background-origin:content;padding-left:%4px;padding-right:10px;}"
                          "QPushButton:hover{background-color:%5;color:#ffffff;"
                          "background-image:url(%6);}")
        .arg(base, text, mark)
        .arg(paddingLeft)
        .arg(chosen ? hover : accent, checkoutPicture("checkgou.png"));
}

// The single-store edition's combined-payment tab beside the block.
QString groupTabLook(bool on)
{
    return QStringLiteral("QPushButton{background-color:#C4DBEC;color:#42434e;font-family:"
                          "\"微软雅黑\",\"宋体\";font-size:14px;border:none;"
                          "border-top-left-radius:6px;border-bottom-left-radius:6px;"
                          "background-image:url(%1);background-repeat:no-repeat;"
                          "background-position:center top;background-origin:content;"
                          "padding-top:22px;padding-bottom:14px;}")
        .arg(checkoutPicture(on ? "chose.png" : "nochose.png"));
}

const QString kGreyValueCard =
    QStringLiteral("QPushButton{background-color:#d7d7d7;color:#ffffff;font-size:16px;font-family:"
                   "\"微软雅黑\",\"宋体\";border:none;border-bottom-left-radius:6px;"
                   "border-bottom-right-radius:6px;}");

} // namespace

// ---------------------------------------------------------------- construction

SaleReturnCheckOut::SaleReturnCheckOut(QJsonObject input, QWidget *parent)
    : QWidget(parent), ui(new Ui::Checkout)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SaleReturnCheckOut"));
    // A click on a keypad key leaves the focus in the amount it types into.
    setFocusPolicy(Qt::NoFocus);
    // The sale's coupon tab and online tenders have no place in a refund.
    delete ui->coupon;
    ui->coupon = nullptr;
    delete ui->pb_alipay;
    ui->pb_alipay = nullptr;
    delete ui->pb_wechatpay;
    ui->pb_wechatpay = nullptr;
    ui->TitleText->setText(QStringLiteral("退货结算"));
    ui->FAReceAmtTitle->setText(QStringLiteral("应退\n金额"));
    ui->ReceAmtTitle->setText(QStringLiteral("实退\n金额"));
    ui->pushButton_cash_checkout->setText(QStringLiteral("确认结算\n（空格键）"));
    QMetaObject::connectSlotsByName(this);

    resizeToParent(parent);
    if (AppProperty::IsManyStores != QLatin1String("0"))
        ui->pb_ValueCard->hide();
    initButtonStyles();

    m_tender.promptParent = this;
    m_tender.configure(
        CheckoutRules::fractionMode(Common::getSysConfigValueByCode(QStringLiteral("Fraction"))),
        CheckoutRules::configInt(QStringLiteral("IsMemberStore")),
        CheckoutRules::configInt(QStringLiteral("IsAllowMemberOW")));

    if (AppProperty::maxMinValue == 1 && parent)
        resize(parent->size());
    initKeyboard();
    ui->txPayType1->installEventFilter(this);
    ui->txPayType2->installEventFilter(this);

    initPageData(input);
    if (m_tender.memberStore != 1)
        ui->pb_ValueCard->setText(QStringLiteral("储值卡"));
    if (isChain())
        rebuildChainColumn();
    syncView();
}

SaleReturnCheckOut::~SaleReturnCheckOut()
{
    delete ui;
}

void SaleReturnCheckOut::resizeToParent(QWidget *parent)
{
    const int W = parent ? parent->width() : width();
    const int H = parent ? parent->height() : height();
    resize(W, H);
    ui->MainWidget->resize(W, H);
    ui->TitleWidget->setFixedSize(W, 100);
    ui->panel->setFixedSize(W, H - 100);
    QWidget *block = ui->constWidget01;
    const int x = (W - block->width()) / 2;
    const int y = std::max((H - 100 - block->height()) / 2, 0);
    block->move(x, y);
    const int groupX = W - x;
    ui->groupWidget->setGeometry(groupX, y + 20, std::max(W - groupX, 0),
                                 ui->groupWidget->height());
}

void SaleReturnCheckOut::initButtonStyles()
{
    const int pad = isChain() ? 40 : 10;
    cashStyle = tenderButtonLook(false, pad);
    cashChosenStyle = tenderButtonLook(true, pad);
    bankStyle = cashStyle;
    bankChosenStyle = cashChosenStyle;
    valueCardStyle = tenderButtonLook(false, 10);
    valueCardChosenStyle = tenderButtonLook(true, 10);
    if (isChain()) {
        groupStyle = cashStyle;
        groupChosenStyle = cashChosenStyle;
    } else {
        groupStyle = groupTabLook(false);
        groupChosenStyle = groupTabLook(true);
    }
}

void SaleReturnCheckOut::loadStyleSheet()
{
    const QString path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_Checkout.qss")
                                   : QStringLiteral(":/free/resource/freeres/F_Checkout.qss");
    QFile file(path);
    QString form;
    if (file.open(QIODevice::ReadOnly))
        form = QString::fromUtf8(file.readAll());
    else // a return is open behind the dialog: it stays usable, only unstyled
        qWarning().noquote() << "style sheet missing:" << path;
    for (QWidget *w :
         {static_cast<QWidget *>(ui->exit_checkout), static_cast<QWidget *>(ui->TitleWidget),
          static_cast<QWidget *>(ui->TitleText), static_cast<QWidget *>(ui->FAReceAmt),
          static_cast<QWidget *>(ui->txPayType1), static_cast<QWidget *>(ui->txPayType2),
          static_cast<QWidget *>(ui->ReceAmt), static_cast<QWidget *>(ui->GivechangeAmt)})
        w->setStyleSheet(form);

    QFile keys(QStringLiteral(":/qss/resource/qss/keyboard/key.qss"));
    const QString keyStyle =
        keys.open(QIODevice::ReadOnly) ? QString::fromUtf8(keys.readAll()) : QString();
    for (QPushButton *b :
         {ui->pushButton_cash_0, ui->pushButton_cash_1, ui->pushButton_cash_2,
          ui->pushButton_cash_3, ui->pushButton_cash_4, ui->pushButton_cash_5,
          ui->pushButton_cash_6, ui->pushButton_cash_7, ui->pushButton_cash_8,
          ui->pushButton_cash_9, ui->pushButton_cash_00, ui->pushButton_cash_point})
        b->setStyleSheet(keyStyle);

    // The page, the amount box, the row titles and the keys beside the digits.
    ui->MainWidget->setStyleSheet(QStringLiteral("#MainWidget{background-color:#eef1f5;}"));
    ui->panel->setStyleSheet(QStringLiteral("#panel{background-color:#eef1f5;}"));
    if (auto *box = ui->NumShowWidget->findChild<QWidget *>(QStringLiteral("AmountWidget")))
        box->setStyleSheet(QStringLiteral("#AmountWidget{background-color:#ffffff;"
                                          "border:1px solid #dde1e6;border-radius:6px;}"));
    for (QLabel *l : {ui->FAReceAmtTitle, ui->txPayType1Title, ui->txPayType2Title,
                      ui->ReceAmtTitle, ui->GivechangeAmtTitle})
        l->setStyleSheet(QStringLiteral("font-family:\"微软雅黑\",\"宋体\";font-size:18px;"
                                        "color:#42434e;background:transparent;"));
    for (QPushButton *b : {ui->pushButton_cash_50, ui->pushButton_cash_100, ui->pushButton_cash_200,
                           ui->pushButton_cash_300})
        b->setStyleSheet(QStringLiteral(
            "QPushButton{background-color:#ffffff;border:none;border-bottom:2px solid #b4b4b4;"
            "border-radius:6px;color:#f08300;font-size:24px;font-family:\"微软雅黑\",\"宋体\";}"
            "QPushButton:pressed{background-color:#ffe6c7;}"));
    ui->pushButton_cash_delete->setStyleSheet(
        QStringLiteral("QPushButton{background:#ffffff url(%1) no-repeat center;border:none;"
                       "border-bottom:2px solid #b4b4b4;border-radius:6px;}"
                       "QPushButton:pressed{background-color:#dddddd;}")
            .arg(checkoutPicture("delete.png")));
    ui->pushButton_cash_checkout->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:#ff6666;color:#ffffff;border:none;border-radius:6px;"
        "border-bottom:2px solid #d94c4c;font-size:30px;font-family:\"微软雅黑\",\"宋体\";}"
        "QPushButton:pressed{background-color:#e85555;}"));
    ui->cashShortCut->setStyleSheet(cashStyle);
    ui->bankShortCut->setStyleSheet(bankStyle);
    ui->pb_ValueCard->setStyleSheet(valueCardStyle);
}

void SaleReturnCheckOut::initKeyboard()
{
    pressedMapper = new QSignalMapper(this);
    releasedMapper = new QSignalMapper(this);
    keypadButtons = {
        ui->pushButton_cash_0,   ui->pushButton_cash_1,      ui->pushButton_cash_2,
        ui->pushButton_cash_3,   ui->pushButton_cash_4,      ui->pushButton_cash_5,
        ui->pushButton_cash_6,   ui->pushButton_cash_7,      ui->pushButton_cash_8,
        ui->pushButton_cash_9,   ui->pushButton_cash_point,  ui->pushButton_cash_00,
        ui->pushButton_cash_50,  ui->pushButton_cash_100,    ui->pushButton_cash_200,
        ui->pushButton_cash_300, ui->pushButton_cash_delete, ui->pushButton_cash_checkout};
    for (QWidget *w : qAsConst(keypadButtons)) {
        auto *b = static_cast<QPushButton *>(w);
        pressedMapper->setMapping(b, w);
        releasedMapper->setMapping(b, w);
        connect(b, &QPushButton::pressed, pressedMapper, qOverload<>(&QSignalMapper::map));
        connect(b, &QPushButton::released, releasedMapper, qOverload<>(&QSignalMapper::map));
    }
    connect(pressedMapper, &QSignalMapper::mappedWidget, this, &SaleReturnCheckOut::buttonPressed);
    connect(releasedMapper, &QSignalMapper::mappedWidget, this,
            &SaleReturnCheckOut::buttonReleased);
    // The confirm key takes the focus; the other keys leave it in the amount.
    ui->pushButton_cash_checkout->setFocusPolicy(Qt::StrongFocus);

    loadStyleSheet();
    Common::setLineEditInputNumber(ui->txPayType1, 9);
    Common::setLineEditInputNumber(ui->txPayType2, 9);
    printSet = Common::getPrintSet();
    isPrint = CheckoutRules::initialPrintChoice(printSet);
    setPrintLook();
}

void SaleReturnCheckOut::rebuildChainColumn()
{
    auto *column = new QWidget(ui->PayWayWidget);
    column->setObjectName(QStringLiteral("chainPayColumn"));
    column->setGeometry(0, 15, 229, 281);
    column->setAttribute(Qt::WA_StyledBackground, true);
    column->setStyleSheet(QStringLiteral("#chainPayColumn{border-radius:6px;background:#C4DBEC;}"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(9, 12, 9, 12);
    layout->setSpacing(12);
    for (QPushButton *b :
         {ui->cashShortCut, ui->bankShortCut, ui->openGroupPay, ui->pb_ValueCard}) {
        b->setParent(column);
        b->setMinimumHeight(60);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    ui->bankShortCut->setFixedSize(211, 75);
    ui->openGroupPay->setFixedSize(211, 75);
    ui->cashShortCut->setFixedHeight(75);
    ui->pb_ValueCard->hide();
    ui->openGroupPay->show();
    delete ui->constWidget07;
    ui->constWidget07 = nullptr;
    ui->PayLayout = nullptr;
    ui->bankShortCut->setText(QString(15, QLatin1Char(' ')) + QStringLiteral("银联卡"));
    ui->openGroupPay->setText(QString(18, QLatin1Char(' ')) + QStringLiteral("组合支付"));
    column->show();
}

void SaleReturnCheckOut::initPageData(const QJsonObject &input)
{
    m_tender.initPageData(input);
    printSet = Common::getPrintSet();
    isPrint = CheckoutRules::initialPrintChoice(printSet);
    setPrintLook();
}

// ---------------------------------------------------------------- the view

void SaleReturnCheckOut::syncView()
{
    const RefundTender &t = m_tender;
    m_syncing = true;
    ui->txPayType1Title->setText(t.row1.title);
    ui->txPayType2Title->setText(t.row2.title);
    if (ui->txPayType1->text() != t.row1.text)
        ui->txPayType1->setText(t.row1.text);
    if (ui->txPayType2->text() != t.row2.text)
        ui->txPayType2->setText(t.row2.text);
    ui->txPayType1Title->setHidden(!t.row1.shown);
    ui->txPayType1->setHidden(!t.row1.shown);
    ui->txPayType2Title->setHidden(!t.row2.shown);
    ui->txPayType2->setHidden(!t.row2.shown);
    ui->FAReceAmt->setText(t.faReceAmt);
    ui->ReceAmt->setText(t.receAmt);
    ui->GivechangeAmt->setText(t.givechangeAmt);
    m_syncing = false;

    auto look = [](QPushButton *b, const QString &style) {
        if (b && b->styleSheet() != style)
            b->setStyleSheet(style);
    };
    look(ui->cashShortCut, t.cash ? cashChosenStyle : cashStyle);
    look(ui->bankShortCut, t.bank ? bankChosenStyle : bankStyle);
    if (t.memberStore == 1 || t.stored)
        look(ui->pb_ValueCard, t.stored ? valueCardChosenStyle : valueCardStyle);
    else
        look(ui->pb_ValueCard, kGreyValueCard);
    look(ui->openGroupPay, t.group ? groupChosenStyle : groupStyle);

    if (m_tender.focusRequest) {
        QLineEdit *e = m_tender.focusRequest == 1 ? ui->txPayType1 : ui->txPayType2;
        m_tender.focusRequest = 0;
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
}

void SaleReturnCheckOut::rowTyped(int row, const QString &text)
{
    if (m_syncing)
        return;
    m_tender.focusedRow = ui->txPayType1->hasFocus() ? 1 : ui->txPayType2->hasFocus() ? 2 : 0;
    m_tender.rowEdited(row, text);
    syncView();
}

void SaleReturnCheckOut::on_txPayType1_textChanged(const QString &text)
{
    rowTyped(1, text);
}

void SaleReturnCheckOut::on_txPayType2_textChanged(const QString &text)
{
    rowTyped(2, text);
}

void SaleReturnCheckOut::calTotalAndChangeAmt(const QString &)
{
    m_tender.calTotalAndChangeAmt();
    syncView();
}

// ---------------------------------------------------------------- tenders

void SaleReturnCheckOut::on_cashShortCut_clicked()
{
    m_tender.focusedRow = ui->txPayType1->hasFocus() ? 1 : ui->txPayType2->hasFocus() ? 2 : 0;
    m_tender.cashClicked();
    syncView();
}

void SaleReturnCheckOut::on_bankShortCut_clicked()
{
    m_tender.focusedRow = ui->txPayType1->hasFocus() ? 1 : ui->txPayType2->hasFocus() ? 2 : 0;
    m_tender.bankClicked();
    syncView();
}

void SaleReturnCheckOut::on_openGroupPay_clicked()
{
    m_tender.focusedRow = ui->txPayType1->hasFocus() ? 1 : ui->txPayType2->hasFocus() ? 2 : 0;
    m_tender.groupClicked();
    syncView();
}

void SaleReturnCheckOut::on_pb_ValueCard_clicked()
{
    m_tender.focusedRow = ui->txPayType1->hasFocus() ? 1 : ui->txPayType2->hasFocus() ? 2 : 0;
    if (m_tender.valueCardClicked() == RefundTender::ValueCard::PickMember) {
        ui->pb_ValueCard->setStyleSheet(valueCardChosenStyle);
        auto *picker = new SelectClientCheckOut(this);
        connect(picker, &SelectClientCheckOut::sendClientInfo, this,
                &SaleReturnCheckOut::chooseClientSlot);
        connect(picker, &SelectClientCheckOut::cancelSelectClient, this,
                &SaleReturnCheckOut::chooseClientCancelSlot);
        picker->show();
        picker->raise();
        picker->setFocus(Qt::OtherFocusReason);
        return;
    }
    syncView();
}

QString SaleReturnCheckOut::parentText(const char *objectName) const
{
    QWidget *p = parentWidget();
    QObject *w = p ? p->findChild<QObject *>(QLatin1String(objectName)) : nullptr;
    return w ? w->property("text").toString() : QString();
}

void SaleReturnCheckOut::chooseClientSlot(QJsonObject *member)
{
    if (!member)
        return;
    // The return screen binds the member first and shows its balance, read back here.
    emit chooseClientSig(member);
    const QString balance = parentText("lbl_balance");
    const bool owes = CheckoutRules::readAmount(parentText("lblBalanceType")) == 2;
    const QJsonObject refill{
        {QStringLiteral("BillType"), 2},
        {QStringLiteral("FAReceAmt"), parentText("fareceAmt")},
        {QStringLiteral("ClientId"), Json::text(*member, QStringLiteral("ClientId"))},
        {QStringLiteral("AllBillReturn"), true},
        {QStringLiteral("isRelate"), false},
        {QStringLiteral("Balance"), owes ? QStringLiteral("-") + balance : balance}};
    m_tender.memberPicked(refill);
    printSet = Common::getPrintSet();
    isPrint = CheckoutRules::initialPrintChoice(printSet);
    setPrintLook();
    syncView();
}

void SaleReturnCheckOut::chooseClientCancelSlot()
{
    ui->pb_ValueCard->setStyleSheet(m_tender.memberStore == 1 ? valueCardStyle : kGreyValueCard);
    m_tender.focusRequest = m_tender.rowFor(QString());
    syncView();
}

// ---------------------------------------------------------------- print, leaving, keys

void SaleReturnCheckOut::setPrintLook()
{
    ui->openPrint->setStyleSheet(
        QStringLiteral("QPushButton{background-color:#ffffff;color:#42434e;font-family:"
                       "\"微软雅黑\",\"宋体\";font-size:16px;border:none;border-bottom:2px "
                       "solid #b4b4b4;border-radius:6px;background-image:url(%1);"
                       "background-repeat:no-repeat;background-position:left center;"
                       "background-origin:content;padding-left:14px;text-align:left;}")
            .arg(checkoutPicture(isPrint ? "chose.png" : "nochose.png")));
}

void SaleReturnCheckOut::on_openPrint_clicked()
{
    isPrint = !isPrint;
    setPrintLook();
}

void SaleReturnCheckOut::focusScanInput()
{
    if (!parentWidget())
        return;
    if (auto *scan = parentWidget()->findChild<QLineEdit *>(QStringLiteral("scanBarcodeOrBillNo")))
        scan->setFocus(Qt::OtherFocusReason);
}

void SaleReturnCheckOut::on_exit_checkout_clicked()
{
    focusScanInput();
    deleteLater();
}

void SaleReturnCheckOut::checkOut()
{
    QJsonObject result;
    const RefundTender::Settle s = m_tender.checkOut(isPrint, printSet, &result);
    syncView();
    if (s != RefundTender::Settle::Go)
        return;
    focusScanInput();
    // The save runs inside this emit; the dialog may then be on its way out.
    emit checkoutAmt(result);
    m_tender.settling = false;
}

void SaleReturnCheckOut::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_tender.settling)
            checkOut();
        break;
    case Qt::Key_Escape:
        on_exit_checkout_clicked();
        break;
    case Qt::Key_F1:
        on_cashShortCut_clicked();
        break;
    case Qt::Key_F2:
        on_bankShortCut_clicked();
        break;
    case Qt::Key_F3:
        on_pb_ValueCard_clicked();
        break;
    case Qt::Key_F4:
        on_openGroupPay_clicked();
        break;
    default:
        break;
    }
    // Keys never reach the return screen behind the dialog.
    event->accept();
}

bool SaleReturnCheckOut::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress ||
        (watched != ui->txPayType1 && watched != ui->txPayType2))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Space) {
        if (!m_tender.settling)
            checkOut();
        // One press settles once: the refused blank would reach the dialog's own Space.
        return true;
    }
    if (key->key() == Qt::Key_Tab) {
        QLineEdit *other = watched == ui->txPayType1 ? ui->txPayType2 : ui->txPayType1;
        other->setFocus(Qt::TabFocusReason);
        other->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SaleReturnCheckOut::buttonPressed(QWidget *) {}

void SaleReturnCheckOut::buttonReleased(QWidget *button)
{
    const int code = button ? button->property("keyboardCode").toInt() : 0;
    switch (code) {
    case 32:
        checkOut(); // a press during a settlement meets its refusal
        break;
    case 1001:
        KeyInjector::strokeVirtualKey(96);
        KeyInjector::strokeVirtualKey(96);
        break;
    case 1002:
    case 1003:
    case 1004:
    case 1005: {
        static const int amounts[] = {50, 100, 200, 300};
        keyBoardAmt(amounts[code - 1002]);
        break;
    }
    default:
        KeyInjector::strokeVirtualKey(code);
        break;
    }
}

void SaleReturnCheckOut::keyBoardAmt(int amount)
{
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit)
        return;
    edit->setText(CheckoutRules::quickAmount(edit->text(), amount));
}
