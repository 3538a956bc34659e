#include "AuxiliaryScreen/saleinfo.h"

#include "Common.h"
#include "JsonRead.h"
#include "TamberlyAlert.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kGuest = QStringLiteral("来宾");

// The customer sees a member's name only by its last character.
QString masked(const QString &name)
{
    if (name == kGuest || name.isEmpty())
        return name;
    return QStringLiteral("***") + name.right(1);
}

QString money(double amount)
{
    return QStringLiteral("¥") + Common::formatNumber(amount);
}

// The item count as a number reads: "3", "2.5".
QString countOf(const QJsonObject &summary)
{
    return Json::text(QJsonValue(Json::number(summary, QStringLiteral("TotalCount"))));
}

} // namespace

SaleInfo::SaleInfo(QWidget *parent) : QWidget(parent), m_clientName(kGuest)
{
    setObjectName(QStringLiteral("SaleInfo"));
    setAttribute(Qt::WA_StyledBackground, true);
    const QString colour = TamberlyDialog::editionColour().name();
    setStyleSheet(QStringLiteral("#SaleInfo{background:#ffffff;}"
                                 "QLabel#lblClient,QLabel#lblTotals{background:%1;color:#ffffff;"
                                 "font-size:24px;padding:0 24px;}"
                                 "QTableWidget{border:none;font-size:22px;color:#42434e;}"
                                 "QHeaderView::section{background:#f2f2f2;border:none;"
                                 "font-size:20px;color:#66656d;height:48px;}"
                                 "QLabel[class=\"view\"]{background:rgba(255,255,255,0.96);color:%1;"
                                 "font-size:40px;}")
                      .arg(colour));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_member = new QLabel(this);
    m_member->setObjectName(QStringLiteral("lblClient"));
    m_member->setFixedHeight(72);
    layout->addWidget(m_member);

    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("saleTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("数量"),
                                        QStringLiteral("单价(元)"), QStringLiteral("小计")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(52);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table, 1);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lblTotals"));
    m_totals->setFixedHeight(80);
    m_totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_totals);

    m_settlement = makeView("settlementView");
    m_card = makeView("cardView");
    m_pay = makeView("payView");
    m_code2d = makeView("code2dView");
    m_flashView = makeView("goodbyeView");

    m_flashTimer = new QTimer(this);
    m_flashTimer->setSingleShot(true);
    connect(m_flashTimer, &QTimer::timeout, this, &SaleInfo::flashEnded);
    drawBill();
}

QLabel *SaleInfo::makeView(const char *name)
{
    auto *view = new QLabel(this);
    view->setObjectName(QLatin1String(name));
    view->setProperty("class", QStringLiteral("view"));
    view->setAlignment(Qt::AlignCenter);
    view->setWordWrap(true);
    view->hide();
    return view;
}

void SaleInfo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QLabel *view : {m_settlement, m_card, m_pay, m_code2d, m_flashView})
        view->setGeometry(rect());
}

void SaleInfo::loadData(QJsonObject message)
{
    m_messages.append(message);
    switch (int(Json::number(message, QStringLiteral("type")))) {
    case -1:
        // The sale is saved: thanks, and the view goes a second later.
        m_settling = false;
        m_payView = 0;
        flash(Flash::Goodbye, 1000);
        break;
    case 4:
        clear(message);
        break;
    case 5:
        card(message);
        break;
    case 7:
        m_settling = true;
        m_settlement->setText(
            QStringLiteral("应收 %1\n共 %2 件　节省 %3")
                .arg(money(Json::number(m_summary, QStringLiteral("TotalAmt"))), countOf(m_summary),
                     money(m_summary.value(QStringLiteral("_savings")).toDouble())));
        showViews();
        break;
    case 9:
        m_payView = 1;
        m_pay->setText(QStringLiteral("%1\n%2 %3")
                           .arg(Json::number(message, QStringLiteral("Payway")) == 1
                                    ? QStringLiteral("请扫描二维码付款")
                                    : QStringLiteral("请出示付款码"),
                                Json::number(message, QStringLiteral("Paytype")) == 1
                                    ? QStringLiteral("支付宝")
                                    : QStringLiteral("微信支付"),
                                money(Json::number(message, QStringLiteral("amt")))));
        showViews();
        break;
    case 10:
        m_payView = 2;
        m_code2d->setPixmap(QPixmap(Json::text(message, QStringLiteral("Path"))));
        showViews();
        break;
    case 11:
        m_payView = 0;
        showViews();
        break;
    case 13:
        m_settling = false;
        showViews();
        break;
    case 14:
        break;
    default:
        refresh(message);
        break;
    }
}

void SaleInfo::refresh(QJsonObject message)
{
    m_clientName = Json::text(message, QStringLiteral("ClientName"));
    m_clientCode = Json::text(message, QStringLiteral("ClientCode"));
    if (m_clientName == kGuest && Json::number(message, QStringLiteral("TotalAmt")) == 0 &&
        Json::number(message, QStringLiteral("TotalCount")) == 0 && !m_settling) {
        emit signal_return();
        return;
    }
    double savings = 0;
    for (const QJsonValue &v : message.value(QStringLiteral("sale")).toArray()) {
        const QJsonObject line = v.toObject();
        savings += (Json::number(line, QStringLiteral("Price")) -
                    Json::number(line, QStringLiteral("AfterPrice"))) *
                   Json::number(line, QStringLiteral("Count"));
    }
    m_summary = message;
    m_summary.insert(QStringLiteral("_savings"), savings);
    drawBill();
}

void SaleInfo::clear(QJsonObject message)
{
    const bool memberShown = m_clientName != kGuest;
    if (message.value(QStringLiteral("force")).toBool() && memberShown) {
        m_summary = QJsonObject{{QStringLiteral("ClientName"), m_clientName},
                                {QStringLiteral("ClientCode"), m_clientCode}};
        drawBill();
        return;
    }
    if (memberShown && !m_settling)
        return;
    if (!m_cardOpen && m_settling)
        return;
    m_cardOpen = false;
    emptyTable();
    showViews();
    emit signal_return();
}

void SaleInfo::card(QJsonObject message)
{
    const QString ps = Json::text(message, QStringLiteral("ps"));
    if (ps == QLatin1String("close")) {
        m_cardOpen = false;
        showViews();
        return;
    }
    if (message.contains(QStringLiteral("state"))) {
        flash(message.value(QStringLiteral("state")).toBool() ? Flash::TopUpDone
                                                              : Flash::TopUpFailed,
              3000);
        return;
    }
    if (ps == QLatin1String("newclient")) {
        m_clientName = Json::text(message, QStringLiteral("ClientName"));
        m_clientCode = Json::text(message, QStringLiteral("ClientCode"));
    }
    m_cardOpen = true;
    m_card->setText(QStringLiteral("会员 %1　%2\n充值 %3　赠送 %4")
                        .arg(masked(m_clientName), m_clientCode,
                             money(Json::number(message, QStringLiteral("save"))),
                             money(Json::number(message, QStringLiteral("gift")))));
    showViews();
}

void SaleInfo::emptyTable()
{
    m_summary = QJsonObject();
    drawBill();
}

void SaleInfo::drawBill()
{
    const QJsonArray lines = m_summary.value(QStringLiteral("sale")).toArray();
    m_table->setRowCount(lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        const QJsonObject line = lines.at(row).toObject();
        const QStringList cells{
            Json::text(line, QStringLiteral("ProductName")),
            Json::text(line, QStringLiteral("Count")) +
                Json::text(line, QStringLiteral("UnitName")),
            Common::formatNumber(Json::number(line, QStringLiteral("AfterPrice"))),
            Common::formatNumber(Json::number(line, QStringLiteral("Amt")))};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    }
    const QString name = m_summary.isEmpty() ? kGuest : m_clientName;
    m_member->setText(QStringLiteral("会员：%1").arg(masked(name)));
    m_totals->setText(
        QStringLiteral("共 %1 件　应收 %2")
            .arg(countOf(m_summary), money(Json::number(m_summary, QStringLiteral("TotalAmt")))));
}

void SaleInfo::showViews()
{
    // One view at a time, the most recent kind on top.
    QLabel *top = nullptr;
    if (m_flash != Flash::None)
        top = m_flashView;
    else if (m_payView == 2)
        top = m_code2d;
    else if (m_payView == 1)
        top = m_pay;
    else if (m_cardOpen)
        top = m_card;
    else if (m_settling)
        top = m_settlement;
    for (QLabel *view : {m_settlement, m_card, m_pay, m_code2d, m_flashView}) {
        view->setVisible(view == top);
        if (view == top)
            view->raise();
    }
}

void SaleInfo::flash(Flash what, int ms)
{
    m_flash = what;
    m_flashView->setText(what == Flash::Goodbye ? QStringLiteral("谢谢惠顾，欢迎再次光临")
                         : what == Flash::TopUpDone ? QStringLiteral("充值成功，谢谢惠顾")
                                                    : QStringLiteral("充值失败，请重新充值"));
    showViews();
    m_flashTimer->start(ms);
}

void SaleInfo::flashEnded()
{
    const Flash ended = m_flash;
    m_flash = Flash::None;
    if (ended == Flash::TopUpDone || ended == Flash::TopUpFailed)
        m_cardOpen = false;
    if (ended == Flash::Goodbye)
        emptyTable();
    showViews();
    if (ended == Flash::Goodbye)
        emit signal_return();
}
