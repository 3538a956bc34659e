#include "AuxiliaryScreen/saleinfo.h"

#include "AuxiliaryScreen/code2d.h"
#include "AuxiliaryScreen/displaysettings.h"
#include "AuxiliaryScreen/goodbye.h"
#include "AuxiliaryScreen/paycode.h"
#include "AuxiliaryScreen/settlement.h"
#include "AuxiliaryScreen/topup.h"
#include "AuxiliaryScreen/topupfailed.h"

#include "Common.h"
#include "Widgets/formparts.h"
#include "Widgets/laidouttextdelegate.h"
#include "Widgets/linetableview.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// A message for the log: its kind and figures, a bill by its number of lines, never line
// by line.
QString messageLogText(const DisplayMessage::Message &m)
{
    QString text = QStringLiteral("type %1").arg(int(m.type));
    if (!m.mark.isEmpty())
        text += QStringLiteral(" mark %1").arg(m.mark);
    if (m.bill) {
        // One pass: a name holding "%1" stays as it is.
        text += QStringLiteral(" rows %1 %2 %3 lines %4 ops %5 due %6 count %7")
                    .arg(QString::number(m.bill->rows), m.bill->clientName, m.bill->clientCode,
                         QString::number(m.bill->lines.size()), QString::number(m.bill->ops.size()),
                         m.bill->totalAmt.text(4), m.bill->totalCount.text(3));
    }
    if (m.force)
        text += QStringLiteral(" force");
    if (m.hasTopUp)
        text += QStringLiteral(" save %1 gift %2").arg(m.save.text(), m.gift.text());
    if (m.state)
        text += QStringLiteral(" state %1").arg(*m.state ? 1 : 0);
    if (m.ps)
        text += QStringLiteral(" ps %1").arg(*m.ps);
    if (m.type == DisplayMessage::Kind::Pay)
        text += QStringLiteral(" payway %1 paytype %2 amt %3")
                    .arg(QString::number(m.payway), QString::number(m.paytype), m.amt.text());
    if (!m.path.isEmpty())
        text += QStringLiteral(" path %1").arg(m.path);
    return text;
}

// A section of the panel, which its sheet fills in one colour: drawn as an opaque widget,
// the panel, the view and the window beneath it are not drawn again under every change
// of its figure.
class Section : public QWidget
{
public:
    explicit Section(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_StyledBackground, true);
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }

protected:
    void paintEvent(QPaintEvent *) override { formparts::paintSheetGround(this); }
};

// One section of the panel under the table: its caption over its value.
QWidget *section(QWidget *parent, const char *name, const char *captionName, const QString &caption,
                 QLabel *value)
{
    auto *w = new Section(parent);
    w->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(w);
    auto *c = new QLabel(caption, w);
    c->setObjectName(QLatin1String(captionName));
    c->setAlignment(Qt::AlignCenter);
    layout->addWidget(c);
    value->setParent(w);
    value->setAlignment(Qt::AlignCenter);
    layout->addWidget(value, 1);
    return w;
}

template <typename T> bool up(const QPointer<T> &view)
{
    return !view.isNull();
}

// Removes `view` now, if it is up.
template <typename T> void remove(QPointer<T> &view)
{
    delete view.data();
    view.clear();
}

} // namespace

SaleInfo::SaleInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SaleInfo"));
    setFocusPolicy(Qt::NoFocus);
    const QString sheet = QStringLiteral(
        "*{font-family:\"微软雅黑\",\"宋体\";}"
        "#BG{background:#eeeeee;}"
        "#constWidget01{background:#eeeeee;}"
        "#nameWidget,#countWidget,#totalWidget{background:#ffffff;}"
        "#constLabel01,#constLabel02,#constLabel03{font-size:16px;font-weight:400;"
        "color:#9e9e9e;}"
        "#nameLabel{font-size:24px;color:rgba(0,0,0,0.8);}"
        "#countLabel{font-size:48px;font-weight:600;color:rgba(0,0,0,0.6);}"
        "#totalLabel{font-size:48px;font-weight:600;color:rgba(35,196,153,0.9);}"
        "#tableWidget{background:#ffffff;border:none;font-size:25px;color:rgba(0,0,0,0.6);"
        "selection-background-color:#FA7E5D;selection-color:#ffffff;}"
        "QHeaderView::section{background:#ffffff;border:none;font-size:25px;"
        "color:rgba(0,0,0,0.6);}");
    setStyleSheet(QStringLiteral("#SaleInfo{background:#eeeeee;}"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The view covers the whole display in the colour of its sheet and draws it itself:
    // as an opaque widget, the welcome beneath it is not drawn again under every change of
    // the bill.
    setAttribute(Qt::WA_OpaquePaintEvent, true);

    auto *BG = new QWidget(this);
    BG->setObjectName(QStringLiteral("BG"));
    BG->setAttribute(Qt::WA_StyledBackground, true);
    // The bill's sheet reaches the bill's own widgets only: the overlays laid over it
    // have widgets of the same names and looks of their own.
    BG->setStyleSheet(sheet);
    auto *column = new QVBoxLayout(BG);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    // The table of the sale screen's bill: a line added repaints that line and the one lit
    // before it, where a plain table repainted every row in view, and through the style
    // sheet's background the window beneath them too, at every scan.
    tableWidget = new LineTableView(BG);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    lines = new QStandardItemModel(this);
    tableWidget->setModel(lines);
    tableWidget->setMinimumHeight(330);
    column->addWidget(tableWidget, 1);

    auto *panel = new QWidget(BG);
    panel->setObjectName(QStringLiteral("constWidget01"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setMinimumHeight(120);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1); // the ground shows as a 1 px line between the sections
    nameLabel = new QLabel(DisplayText::guest());
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    countLabel = new QLabel(QStringLiteral("数量"));
    countLabel->setObjectName(QStringLiteral("countLabel"));
    totalLabel = new QLabel(QStringLiteral("总计"));
    totalLabel->setObjectName(QStringLiteral("totalLabel"));
    row->addWidget(
        section(panel, "nameWidget", "constLabel01", QStringLiteral("会员名称"), nameLabel), 1);
    row->addWidget(
        section(panel, "countWidget", "constLabel02", QStringLiteral("商品数量"), countLabel), 1);
    row->addWidget(
        section(panel, "totalWidget", "constLabel03", QStringLiteral("总计金额"), totalLabel), 1);
    column->addWidget(panel);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BG, 0, 0);

    if (parent) {
        viewWidth = parent->width();
        viewHeight = parent->height();
        setFixedSize(viewWidth, viewHeight);
    } else {
        viewWidth = 800;
        viewHeight = 480;
    }
    initTable();
}

SaleInfo::~SaleInfo() = default;

void SaleInfo::paintEvent(QPaintEvent *)
{
    formparts::paintSheetGround(this);
}

void SaleInfo::initTable()
{
    LineTableView *t = tableWidget;
    lines->setColumnCount(5);
    lines->setHorizontalHeaderLabels({QStringLiteral(" 商品名称"), QStringLiteral("单位"),
                                      QStringLiteral("数量"), QStringLiteral("单价(元)"),
                                      QStringLiteral("小计(元)")});
    // Each scan repaints the rows in view; their texts are laid out once.
    LaidOutTextDelegate::install(t);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // The customer only looks: the keyboard stays with the cashier's scan box.
    t->setFocusPolicy(Qt::NoFocus);
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row 50 high, without a height of its own to keep per row.
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setDefaultSectionSize(50);
    QHeaderView *header = t->horizontalHeader();
    header->setFixedHeight(50);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    lines->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QVector<int> widths = DisplayText::columnWidths(viewWidth);
    for (int c = 0; c < widths.size(); ++c)
        header->resizeSection(c, widths.at(c));
}

void SaleInfo::loadData(const DisplayMessage::Message &message)
{
    m_messages.append(message);
    while (m_messages.size() > keptMessages)
        m_messages.removeFirst();
    qDebug().noquote() << "副屏接收数据 Screen Recieve data:" << messageLogText(message);
    switch (message.type) {
    case DisplayMessage::Kind::Saved:
        checkoutquit();
        break;
    case DisplayMessage::Kind::Cleared:
        clear(message);
        break;
    case DisplayMessage::Kind::TopUp:
        card(message);
        break;
    case DisplayMessage::Kind::Checkout:
        showSettlement();
        break;
    case DisplayMessage::Kind::Pay:
        mobilePay(message);
        break;
    case DisplayMessage::Kind::PayPicture:
        code2dPath(message);
        break;
    case DisplayMessage::Kind::PayClosed:
        closePayViews();
        qrPath.clear();
        break;
    case DisplayMessage::Kind::CheckoutLeft:
        closeSettlement();
        qrPath.clear();
        break;
    case DisplayMessage::Kind::Advert:
        break;
    default:
        refresh(message.bill ? *message.bill : DisplayMessage::Summary());
        break;
    }
}

void SaleInfo::refresh(const DisplayMessage::Summary &bill)
{
    qDebug().noquote() << "副屏refresh:" << bill.rows;
    totalAmount = bill.totalAmt;
    totalCount = bill.totalCount.toDouble();
    memberName = bill.clientName;
    memberCode = bill.clientCode;
    isMemberBound = bill.clientName != DisplayText::guest();

    if (!isMemberBound && totalAmount.isZero() && totalCount == 0 && !up(settlementView) &&
        !up(topupView) && !up(qrView) && !up(payCodeView)) {
        emit signal_return();
        return;
    }

    nameLabel->setText(DisplayText::billMemberName(bill.clientName));
    countLabel->setText(DisplayText::countText(totalCount));
    // The amount due as the sale screen shows it.
    totalLabel->setText(QStringLiteral("￥") +
                        totalAmount.text(ShopSettings::current().priceDigits()));

    if (bill.changesOnly)
        showChanges(bill);
    else
        showWholeBill(bill);
    discountTotal = listed.saving(totalAmount);
    // The last line is the one highlighted, and in view. A scan tells the view twice (its
    // line, then the amount due): the second time the line is highlighted already, and the
    // table would only weigh the same selection anew.
    const int rows = qMax(0, bill.rows);
    const QItemSelectionModel *selection = tableWidget->selectionModel();
    const bool lastShown = rows > 0 && tableWidget->currentIndex().row() == rows - 1 &&
                           selection->selection().size() == 1 &&
                           selection->isRowSelected(rows - 1, QModelIndex());
    if (rows > 0 && !lastShown)
        tableWidget->selectRow(rows - 1);
    if (up(settlementView))
        settlementView->setAmounts(totalAmount, totalCount, discountTotal);
}

void SaleInfo::showWholeBill(const DisplayMessage::Summary &bill)
{
    const int rows = qMax(0, bill.rows);
    emptyTable();
    lines->setRowCount(rows);
    listed.resize(rows);
    for (size_t i = 0; int(i) < rows && i < bill.lines.size(); ++i)
        setLine(bill.lines[i]);
}

void SaleInfo::showChanges(const DisplayMessage::Summary &bill)
{
    const int rows = qMax(0, bill.rows);
    for (const DisplayMessage::RowOp &op : bill.ops) {
        const int now = lines->rowCount();
        const int at = qBound(0, op.at, now);
        const int gone = qMin(op.remove, now - at);
        if (gone > 0) {
            listed.remove(at, gone);
            lines->removeRows(at, gone);
        }
        if (op.insert > 0) {
            listed.insert(at, op.insert);
            lines->insertRows(at, op.insert);
        }
    }
    if (lines->rowCount() != rows) {
        // Told other than what it showed: the rows it was told of, as far as it can.
        qWarning().noquote() << "副屏行数不符" << lines->rowCount() << rows;
        lines->setRowCount(rows);
        listed.resize(rows);
    }
    for (const DisplayMessage::Line &line : bill.lines)
        setLine(line);
}

void SaleInfo::setLine(const DisplayMessage::Line &line)
{
    const int row = line.row;
    if (row < 0 || row >= lines->rowCount())
        return;
    const double count = line.count.toDouble();
    const QString cells[] = {line.productName, line.unitName, Common::formatNumber(count),
                             line.afterPrice.text(), line.amount.text()};
    for (int c = 0; c < 5; ++c) {
        // Made here as the cell is first written: an item set into the model would have
        // the model tell the view its whole layout changed, a layout of the whole view
        // at every scan.
        QStandardItem *item = lines->itemFromIndex(lines->index(row, c));
        if (!item)
            continue;
        if (c > 0 && item->textAlignment() != Qt::AlignCenter)
            item->setTextAlignment(Qt::AlignCenter);
        item->setText(cells[c]);
    }
    listed.set(line);
}

void SaleInfo::emptyTable()
{
    lines->setRowCount(0);
    listed.clear();
}

void SaleInfo::clear(const DisplayMessage::Message &message)
{
    qDebug().noquote() << "清空列表" << isMemberBound << up(topupView) << up(settlementView);
    const bool forced = message.force && isMemberBound;
    if (forced) {
        qDebug().noquote() << "副屏：清空列表（针对Ctrl+Delete强制清空）";
        emptyTable();
        totalCount = 0;
        totalAmount = UnitPrice();
        discountTotal = Money();
        // Figures, never the captions the view starts with: the customer reads "0".
        countLabel->setText(DisplayText::countText(0));
        totalLabel->setText(QStringLiteral("￥") + Money().text());
        return;
    }
    if (isMemberBound && !up(settlementView)) {
        qDebug().noquote() << "副屏：清空列表（针对会员登入状态下，清空列表，继续消费）";
        return;
    }
    if (up(topupView)) {
        closeTopUp();
        emptyTable();
        emit signal_return();
        return;
    }
    if (up(settlementView))
        return;
    emptyTable();
    emit signal_return();
}

void SaleInfo::card(const DisplayMessage::Message &message)
{
    qDebug().noquote() << "储值界面具体处理：" << messageLogText(message);
    const Money save = message.save;
    const Money gift = message.gift;
    const QString ps = message.ps.value_or(QString());
    const bool closing = ps == QLatin1String("close");

    if (!message.state) {
        // A band that closes at once is never made.
        if (!closing) {
            const bool newMember = ps == QLatin1String("newclient");
            const QString name = newMember ? message.clientName : memberName;
            const QString code = newMember ? message.clientCode : memberCode;
            if (up(topupView)) {
                topupView->setInfo(save, gift, name, code);
            } else {
                topupView = new topup(this, save, gift, name, code);
                showOverlay(topupView);
            }
        }
    } else {
        qDebug().noquote() << "储值完成" << messageLogText(message);
        // The payment of this top-up is over: its code must never show again.
        qrPath.clear();
        if (*message.state) {
            closeTopUp();
            closePayViews();
            auto *farewell = new goodbye(this, QStringLiteral("topup"));
            goodbyeView = farewell;
            showOverlay(farewell);
            ClockTimer *timer = startFarewell(farewell, topUpFarewellMs);
            connect(timer, &ClockTimer::timeout, this,
                    [this, farewell] { returnIfAtRest(farewell); });
        } else {
            closeTopUp();
            auto *failed = new topupfailed(this);
            topupFailedView = failed;
            showOverlay(failed);
            connect(failed, &topupfailed::signal_timeout, failed, &QObject::deleteLater);
            connect(failed, &topupfailed::signal_timeout, this,
                    [this, failed] { returnIfAtRest(failed); });
        }
    }
    if (closing) {
        closeTopUp();
        // A top-up without a bill behind it leaves nothing to show.
        returnIfAtRest();
    }
}

void SaleInfo::mobilePay(const DisplayMessage::Message &message)
{
    qDebug().noquote() << "移动支付副屏数据" << messageLogText(message);
    const bool topUpPayment = message.save > Money();
    const double count = topUpPayment ? 1 : totalCount;
    const Money due = topUpPayment ? message.save : message.amt;
    const Money discount = topUpPayment ? message.gift : discountTotal;

    QWidget *parent = this;
    if (up(settlementView)) {
        if (!topUpPayment)
            parent = settlementView;
        else if (up(topupView))
            parent = topupView;
    }
    // One payment overlay at a time: an older code never stays before the customer.
    closePayViews();
    if (message.payway == 1) {
        qrView = new Code2D(parent, qrPath, message.paytype, count, due, discount);
        showOverlay(qrView);
    } else {
        payCodeView = new PayCode(parent, due, count, discount);
        showOverlay(payCodeView);
    }
    qDebug().noquote() << "移动支付页面状态" << up(qrView) << up(payCodeView);
}

void SaleInfo::code2dPath(const DisplayMessage::Message &message)
{
    qrPath = message.path;
    qDebug().noquote() << "副屏二维码图片" << qrPath;
    if (up(qrView))
        qrView->codePath(qrPath);
}

void SaleInfo::showSettlement()
{
    if (up(settlementView)) {
        settlementView->show();
        settlementView->raise();
        return;
    }
    settlementView = new settlement(this, totalAmount, totalCount, discountTotal);
    showOverlay(settlementView);
}

void SaleInfo::closeSettlement()
{
    if (up(settlementView))
        settlementView->close();
    remove(settlementView);
}

void SaleInfo::closePayViews()
{
    remove(qrView);
    remove(payCodeView);
}

void SaleInfo::closeTopUp()
{
    if (!up(topupView))
        return;
    topupView->disconnect();
    topupView->close();
    topupView->deleteLater();
    topupView.clear();
}

bool SaleInfo::atRest(const QWidget *leaving) const
{
    if (isMemberBound || !totalAmount.isZero() || totalCount != 0 || lines->rowCount() > 0)
        return false;
    if (up(settlementView) || up(topupView) || up(qrView) || up(payCodeView))
        return false;
    for (const QWidget *farewell : findChildren<goodbye *>(QString(), Qt::FindDirectChildrenOnly))
        if (farewell != leaving && !farewell->isHidden())
            return false;
    for (const QWidget *failed : findChildren<topupfailed *>(QString(), Qt::FindDirectChildrenOnly))
        if (failed != leaving && !failed->isHidden())
            return false;
    return true;
}

void SaleInfo::returnIfAtRest(const QWidget *leaving)
{
    if (atRest(leaving))
        emit signal_return();
}

void SaleInfo::checkoutquit()
{
    qDebug().noquote() << "cheoutquit";
    closeSettlement();
    qrPath.clear();
    auto *farewell = new goodbye(this);
    goodbyeView = farewell;
    showOverlay(farewell);
    ClockTimer *timer = startFarewell(farewell, saleFarewellMs);
    connect(timer, &ClockTimer::timeout, this, &SaleInfo::slot_over);
}

ClockTimer *SaleInfo::startFarewell(QWidget *view, int ms)
{
    // The timer belongs to its farewell: it fires once and goes with it, so it can never
    // end a view that came later.
    auto *timer = new ClockTimer(view);
    timer->setObjectName(QStringLiteral("farewellTimer"));
    timer->setSingleShot(true);
    connect(timer, &ClockTimer::timeout, view, &QObject::deleteLater);
    timer->start(ms);
    return timer;
}

void SaleInfo::showOverlay(QWidget *overlay)
{
    overlay->move(0, 0);
    overlay->show();
    overlay->raise();
}

void SaleInfo::slot_over()
{
    emit signal_return();
}
