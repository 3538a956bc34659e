/*
 * Covers the screen with a layer that holds a table of sales and reports the outcome by signal:
 * the id of the chosen sale, or a cancellation. The constructor builds the widgets and copies the
 * sales into the table's model once; after that a choice is decided by the cells of the row alone.
 * Double click, the add button and Enter lead to tableDoubleClick, while the other button, the
 * close button and Escape lead to cancel. Both ways out queue the widget's own deletion before
 * they emit, so its creator must not rely on the pointer afterwards.
 */
#include "SaleReturn/selectsalelist.h"
#include "SaleReturn/returnrules.h"

#include "Widgets/billstateicondelegate.h"
#include "Widgets/scanscreen.h"
#include "Widgets/tablemodelfactory.h"

#include "AppProperty.h"
#include "Common.h"
#include "PopupKit.h"
#include "Theme.h"
#include "Widgets/formparts.h"
#include "api/returnrecords.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

using Col = TableModelFactory::SaleListCol;

namespace {

using formparts::make;
using formparts::placed;

// Gives an empty string for a null member and for a missing key. QJsonValue::toString does the
// same for a value that is not a JSON string, so a card code sent as a number would show as blank.
QString memberText(const QJsonObject *member, const char *key)
{
    return member ? member->value(QLatin1String(key)).toString() : QString();
}

} // namespace

// The order matters: buildForm makes the widgets used below, the model is set before columns are
// hidden because the header has no sections without it, and fill writes to that model. The member
// is read only here and its pointer is not kept, so it need not outlive this call.
SelectSaleList::SelectSaleList(const QJsonArray &sales, QJsonObject *member, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectSaleList"));
    buildForm();
    const QSize area = Popup::coveredArea(this, QSize(1024, 768));
    resize(area);
    mainForm->setGeometry(0, 0, area.width(), area.height());
    // The panel casts the shadow: cast by the dark layer, it left a lighter band along the
    // top and left edges.
    Theme::castPanelShadow(content_area);
    content_area->move(Popup::centred(area, content_area->size()));

    m_factory = new TableModelFactory;
    saleListTableView->setItemDelegate(new BillStateIconDelegate(this));
    m_model = m_factory->createSaleListModel(9, 7, this);
    saleListTableView->setModel(m_model);
    // The user does not see these two columns, but tableDoubleClick reads the sale's id and state
    // back from them, so fill has to set them for each sale.
    saleListTableView->setColumnHidden(Col::SaleId, true);
    saleListTableView->setColumnHidden(Col::BillState, true);
    saleListTableView->setAlternatingRowColors(true);
    saleListTableView->setStyleSheet(
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}"));
    saleListTableView->verticalScrollBar()->setStyleSheet(formparts::verticalScrollBarStyle());

    if (member) {
        lbl_memberanme->setText(memberText(member, "ClientName"));
        lbl_cardnum->setText(memberText(member, "ClientCode"));
        lbl_tel->setText(memberText(member, "ClientTel"));
    } else {
        // The table takes the place of the hidden member panel: its top goes from 62 to 12 and its
        // height from 271 to 321, so the bottom edge stays at 333, clear of the count and the
        // buttons below.
        widget_3->hide();
        saleListTableView->setGeometry(23, 12, 558, 321);
    }
    fill(sales);

    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    saleListTableView->setFont(font);
    // Standard items are editable and a double click opens an editor by default, which would get
    // in the way of the double click that picks a sale.
    saleListTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(saleListTableView, &QTableView::doubleClicked, this, &SelectSaleList::tableDoubleClick);
    saleListTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    saleListTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    saleListTableView->setFocus(Qt::OtherFocusReason);
    for (QWidget *w : {static_cast<QWidget *>(saleListTableView),
                       static_cast<QWidget *>(addSaleBill), static_cast<QWidget *>(cancle_btn)})
        w->installEventFilter(this);
    connect(addSaleBill, &QPushButton::clicked, this, &SelectSaleList::on_addSaleBill_clicked);
    connect(cancle_btn, &QPushButton::clicked, this, &SelectSaleList::on_cancle_btn_clicked);
    connect(close, &QPushButton::clicked, this, &SelectSaleList::on_close_clicked);
}

// The factory was created without a parent, so it has to be freed here.
SelectSaleList::~SelectSaleList()
{
    delete m_factory;
}

void SelectSaleList::buildForm()
{
    mainForm = Popup::layer(this, "mainForm");

    content_area = make<QWidget>(mainForm, "content_area");
    content_area->setAttribute(Qt::WA_StyledBackground);
    content_area->setFixedSize(603, 421);
    content_area->setStyleSheet(
        QStringLiteral("#content_area{background:#FFFFFF;border-radius:5px;}"
                       "QLabel{font-family:'微软雅黑';font-size:14px;color:#333333;}"
                       "#addSaleBill{background:#4fa4ea;color:#FFFFFF;border:none;"
                       "border-radius:4px;font-size:14px;}"
                       "#addSaleBill:hover{background:#327cc9;}"
                       "#cancle_btn{background:#FFFFFF;color:#333333;border:1px solid #d7d7d7;"
                       "border-radius:4px;font-size:14px;}"
                       "#cancle_btn:focus,#addSaleBill:focus{border:2px solid #f5a623;}"));

    const QString colour = Theme::current().band;
    widget = Popup::titleBand(content_area, "widget", QRect(0, 0, 603, 45), colour, 5);
    label_7 = Popup::title(widget, "label_7", QStringLiteral("选择单据"));
    label_7->setGeometry(20, 0, 200, 45);
    close = Popup::closeButton(widget, "close", QRect(558, 0, 45, 45), colour);

    // The body below the title bar; the table moves up when there is no member panel.
    QWidget *body = make<QWidget>(content_area, "widget_2");
    body->setGeometry(0, 45, 603, 376);
    widget_3 = make<QWidget>(body, "widget_3");
    widget_3->setAttribute(Qt::WA_StyledBackground);
    widget_3->setGeometry(23, 12, 558, 40);
    widget_3->setStyleSheet(QStringLiteral("#widget_3{border:1px solid #d7d7d7;}"));
    placed(widget_3, "label_2", QRect(10, 9, 75, 22), QStringLiteral("会员姓名："));
    lbl_memberanme = placed(widget_3, "lbl_memberanme", QRect(85, 9, 90, 22));
    placed(widget_3, "label_4", QRect(180, 9, 75, 22), QStringLiteral("会员卡号："));
    lbl_cardnum = placed(widget_3, "lbl_cardnum", QRect(255, 9, 110, 22));
    placed(widget_3, "lbl_9", QRect(370, 9, 75, 22), QStringLiteral("联系电话："));
    lbl_tel = placed(widget_3, "lbl_tel", QRect(445, 9, 110, 22));

    saleListTableView = make<QTableView>(body, "saleListTableView");
    saleListTableView->setGeometry(23, 62, 558, 271);
    saleListTableView->verticalHeader()->setHidden(true);
    saleListTableView->verticalHeader()->setDefaultSectionSize(30);

    placed(body, "label", QRect(23, 342, 50, 26), QStringLiteral("匹配到"));
    saleListNumber = placed(body, "saleListNumber", QRect(73, 342, 40, 26));
    saleListNumber->setAlignment(Qt::AlignCenter);
    saleListNumber->setStyleSheet(QStringLiteral("color:#f1495b;font-size:16px;"));
    placed(body, "label_3", QRect(113, 342, 60, 26), QStringLiteral("个单据"));
    addSaleBill = make<QPushButton>(body, "addSaleBill");
    addSaleBill->setText(QStringLiteral("加入"));
    addSaleBill->setGeometry(391, 340, 90, 30);
    addSaleBill->setCursor(Qt::PointingHandCursor);
    cancle_btn = make<QPushButton>(body, "cancle_btn");
    cancle_btn->setText(QStringLiteral("取消"));
    cancle_btn->setGeometry(491, 340, 90, 30);
    cancle_btn->setCursor(Qt::PointingHandCursor);
}

// Writes one row per sale and makes the first row current, so that Enter or the add button works
// at once. setItem gives the item to the model and adds rows where needed, so a list longer than
// the model's initial rows still fits.
void SelectSaleList::fill(const QJsonArray &sales)
{
    const int n = sales.size();
    if (n < 10)
        saleListTableView->verticalHeader()->setStretchLastSection(true);
    saleListNumber->setText(QString::number(n));
    const int t = saleListTableView->width();
    // Shares of the table's width, cut to whole pixels. At a width of 558 the first column gets
    // 78, and the fifth gets 111 for up to nine sales but 89 from ten on.
    const double fractions[] = {0.14, 0.3, 0.15, 0.35, n <= 9 ? 0.2 : 0.16};
    for (int col = 0; col < 5; ++col)
        saleListTableView->setColumnWidth(col, int(fractions[col] * t));
    saleListTableView->setColumnWidth(Col::SaleId, 0);
    saleListTableView->setColumnWidth(Col::BillState, 0);
    for (int i = 0; i < n; ++i) {
        const ReturnRules::ReturnableSale s = ReturnRecords::returnableSale(sales.at(i).toObject());
        auto *ordinal = new QStandardItem(QString::number(i + 1));
        ordinal->setTextAlignment(Qt::AlignCenter);
        m_model->setItem(i, Col::Ordinal, ordinal);
        m_model->setItem(i, Col::SaleNo, new QStandardItem(s.saleNo));
        m_model->setItem(i, Col::SaleDate, new QStandardItem(s.saleDate));
        m_model->setItem(i, Col::StrProductName, new QStandardItem(s.strProductName));
        m_model->setItem(i, Col::FAReceAmt, new QStandardItem(s.faReceAmt.text()));
        m_model->setItem(i, Col::SaleId, new QStandardItem(s.saleId));
        m_model->setItem(i, Col::BillState, new QStandardItem(s.billState));
    }
    saleListTableView->setCurrentIndex(m_model->index(0, 0));
}

// Decides on a choice, whichever control made it. Without a current row the index is invalid, the
// model yields no data, and the empty id leaves the dialog open; a row that holds no sale ends the
// same way. State "2" is refused with a banner, and the table gets the focus back for another
// choice.
void SelectSaleList::tableDoubleClick(const QModelIndex &index)
{
    const int row = index.row();
    const QString saleId = m_model->index(row, Col::SaleId).data().toString();
    if (saleId.isEmpty())
        return;
    if (m_model->index(row, Col::BillState).data().toString() == QLatin1String("2")) {
        Common::banner(2, QStringLiteral("该单据已全部退货"), this);
        saleListTableView->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The deletion is only queued until control is back in the event loop, so this object may
    // still emit. The id is already a copy, independent of the model.
    deleteLater();
    emit sendSaleBillInfo(saleId);
}

void SelectSaleList::on_addSaleBill_clicked()
{
    tableDoubleClick(saleListTableView->currentIndex());
}

void SelectSaleList::on_cancle_btn_clicked()
{
    cancel();
}

void SelectSaleList::on_close_clicked()
{
    cancel();
}

// The focus is dealt with before the signal goes out, so a slot on cancelChooseClient runs after
// it and can still move the focus elsewhere.
void SelectSaleList::cancel()
{
    ScanScreen::focusUnder(this);
    deleteLater();
    emit cancelChooseClient();
}

// Moves the focus between the table and the two buttons by key. The tests form one else-if chain,
// so a move made by one branch is not taken up by the next for the same key press. The base filter
// returns false, so the key still reaches its widget.
bool SelectSaleList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab && saleListTableView->hasFocus()) {
            addSaleBill->setFocus(Qt::TabFocusReason);
        } else if (key == Qt::Key_Tab && cancle_btn->hasFocus()) {
            saleListTableView->setFocus(Qt::TabFocusReason);
        } else if (key == Qt::Key_Down && (addSaleBill->hasFocus() || cancle_btn->hasFocus())) {
            // Goes one row further as well: with row 0 current, Down makes row 1 current. Right,
            // below, returns to the table without changing the row.
            saleListTableView->setFocus(Qt::OtherFocusReason);
            saleListTableView->setCurrentIndex(
                m_model->index(saleListTableView->currentIndex().row() + 1, 0));
        } else if (key == Qt::Key_Right && cancle_btn->hasFocus()) {
            saleListTableView->setFocus(Qt::OtherFocusReason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SelectSaleList::mousePressEvent(QMouseEvent *)
{
    // Taken here: nothing below the dimmed layer gets the press.
}

// Receives the keys that the focused child ignored. Enter picks the current row unless the cancel
// button has the focus. Key events start out accepted, and the default branch neither ignores them
// nor calls the base class, so other keys stop here instead of travelling on to the parent.
void SelectSaleList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cancle_btn->hasFocus())
            cancel();
        else
            tableDoubleClick(saleListTableView->currentIndex());
        break;
    default:
        break;
    }
}
