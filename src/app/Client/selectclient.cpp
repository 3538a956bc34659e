#include "Client/selectclient.h"

#include "Client/clientrecord.h"
#include "Client/clientrules.h"
#include "Client/clientstyle.h"
#include "Product/openerinput.h"

#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "StringUtil.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtDebug>

namespace {

using Col = TableModelFactory::ClientCol;
using ClientStyle::named;

const QString kNoMatch = QStringLiteral("未找到匹配会员;");
constexpr int kTableWidth = 552;

QStandardItem *item(const QString &text)
{
    return new QStandardItem(text);
}

// Amounts shown in the list and read back from it: the formatted text, read and
// formatted once more, so that what is read back is what was shown.
QString amountText(double amount)
{
    return Common::formatNumber(Common::formatNumber(amount).toDouble());
}

} // namespace

SelectClient::SelectClient(const QJsonArray &members, const QString &text, QWidget *parent)
    : QWidget(parent), m_searchText(text)
{
    buildForm();
    const QSize area = parent ? parent->size() : QSize(1024, 768);
    setFixedSize(area);
    setStyleSheet(ClientStyle::read(ClientStyle::Sheet::Popup));
    m_mainForm->setGraphicsEffect(StringUtil::createQGDSE(8, QStringLiteral("#7d7d7d"), 8));
    m_mainForm->resize(area);
    m_content->move((area.width() - 602) / 2, (area.height() - 421) / 2);

    m_memberStore = Common::getSysConfigValueByCode(QStringLiteral("IsMemberStore")).toInt();
    setUpTable();
    fill(members);
    m_search->setText(text);
    QMetaObject::connectSlotsByName(this);
}

// ---- the form

void SelectClient::buildForm()
{
    setObjectName(QStringLiteral("SelectClient"));
    resize(1024, 768);
    auto *bglayout = new QGridLayout(this);
    bglayout->setObjectName(QStringLiteral("bglayout"));
    bglayout->setContentsMargins(0, 0, 0, 0);

    m_mainForm = named<QWidget>(this, "mainForm");
    m_mainForm->setAttribute(Qt::WA_StyledBackground, true);
    m_mainForm->setStyleSheet(QStringLiteral("#mainForm\n{\nbackground:rgba(0,0,0,0.6);\n}"));
    bglayout->addWidget(m_mainForm, 0, 0);

    m_content = named<QWidget>(m_mainForm, "content_area");
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setFixedSize(602, 431);

    auto *titleBar = named<QWidget>(m_content, "TitleWidget3");
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setGeometry(1, 0, 600, 45);
    auto *title = named<QLabel>(titleBar, "label_7");
    title->setText(QStringLiteral("选择会员"));
    title->setStyleSheet(
        QStringLiteral("color:#fff;\nfont-size:16px;\nfont-family:'微软雅黑','宋体';"));
    title->setGeometry(20, 0, 300, 45);

    auto *body = named<QWidget>(m_content, "bottom_widget");
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setGeometry(0, 45, 602, 386);
    body->setStyleSheet(
        QStringLiteral("#bottom_widget{\nbackground:#fff;\nborder: 1px solid #d7d7d7;\n"
                       "border-top-left-radius: 0px; \nborder-bottom-left-radius:5px; \n"
                       "border-top-right-radius: 0px; \nborder-bottom-right-radius: 5px; \n}"));

    auto *searchBar = named<QWidget>(body, "TitleWidget2");
    searchBar->setAttribute(Qt::WA_StyledBackground, true);
    searchBar->setGeometry(1, 0, 600, 70);
    m_search = named<QLineEdit>(searchBar, "tx_search");
    m_search->setGeometry(24, 17, kTableWidth - 64, 36);
    m_search->setMaxLength(100);
    m_search->setPlaceholderText(QStringLiteral("请输入会员卡号、电话、姓名"));
    m_search->setStyleSheet(QStringLiteral("#tx_search\n{\nborder:1px solid rgba(0,0,0,0.2);\n"
                                           "font:14px \"微软雅黑\",\"宋体\";\n}"));
    auto *searchButton = named<QPushButton>(searchBar, "pb_Search");
    searchButton->setText(QStringLiteral("搜索"));
    searchButton->setGeometry(24 + kTableWidth - 64, 17, 64, 36);
    searchButton->setFocusPolicy(Qt::NoFocus);
    searchButton->setCursor(Qt::PointingHandCursor);

    m_table = named<QTableView>(body, "clientTableView");
    m_table->setGeometry(24, 70, kTableWidth, 252);

    auto *footer = named<QWidget>(body, "widget");
    footer->setGeometry(24, 332, kTableWidth, 40);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(4);
    auto *found = named<QLabel>(footer, "label");
    found->setText(QStringLiteral("匹配到"));
    m_count = named<QLabel>(footer, "clientNumber");
    m_count->setStyleSheet(QStringLiteral("color:#f1495b;font-size:14px;"));
    auto *members = named<QLabel>(footer, "label_3");
    members->setText(QStringLiteral("个会员"));
    for (QLabel *l : {found, members})
        l->setStyleSheet(QStringLiteral("color:#7d7d7d;font-size:14px;"));
    m_add = named<QPushButton>(footer, "addClient");
    m_add->setText(QStringLiteral("加入"));
    m_cancel = named<QPushButton>(footer, "cancle_btn");
    m_cancel->setText(QStringLiteral("取消"));
    for (QPushButton *b : {m_add, m_cancel}) {
        b->setFixedSize(100, 35);
        b->setCursor(Qt::PointingHandCursor);
    }
    footerLayout->addWidget(found);
    footerLayout->addWidget(m_count);
    footerLayout->addWidget(members);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_add);
    footerLayout->addSpacing(10);
    footerLayout->addWidget(m_cancel);
}

void SelectClient::setUpTable()
{
    QTableView *t = m_table;
    t->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(t, &QAbstractItemView::doubleClicked, this, &SelectClient::tableDoubleClick);
    for (QWidget *w : {static_cast<QWidget *>(t), static_cast<QWidget *>(m_add),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_search)})
        w->installEventFilter(this);
    t->setFocus(Qt::OtherFocusReason);
    t->setSelectionMode(QAbstractItemView::SingleSelection);

    m_model = m_factory.createClientModel(8, 5, this);
    t->setModel(m_model);
    for (int c = Col::FirstKeyColumn; c < Col::ColumnCount; ++c)
        t->setColumnHidden(c, true);
    t->setColumnHidden(m_memberStore != 0 ? Col::Points : Col::Balance, true);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->setDefaultSectionSize(30);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setHighlightSections(false);
    t->setStyleSheet(
        QStringLiteral("QTableView{background-color: #fff;alternate-background-color: #eee;}"));
    t->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:#ffffff;width:12px;padding-top:20px;"
        "padding-bottom:20px;border:none;}"
        "QScrollBar::handle:vertical{background:#c8c8c8;border-radius:6px;min-height:80px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"
        "QScrollBar::sub-line:vertical{height:20px;subcontrol-position:top;"
        "subcontrol-origin:margin;image:url(:/images/resource/images/arrowUp.png);}"
        "QScrollBar::add-line:vertical{height:20px;subcontrol-position:bottom;"
        "subcontrol-origin:margin;image:url(:/images/resource/images/arrowDown.png);}"));
    const int w = kTableWidth;
    t->setColumnWidth(Col::CardNumber, static_cast<int>(w * 0.22));
    t->setColumnWidth(Col::Name, static_cast<int>(w * 0.14));
    t->setColumnWidth(Col::Tel, static_cast<int>(w * 0.21));
    t->setColumnWidth(Col::Balance, static_cast<int>(w * 0.12));
    t->setColumnWidth(Col::Arrears, static_cast<int>(w * 0.12));
}

// ---- the list

void SelectClient::fill(const QJsonArray &members)
{
    m_model->removeRows(0, m_model->rowCount());
    int r = 0;
    for (const QJsonValue &v : members) {
        const QJsonObject m = v.toObject();
        if (ClientRecord::isStopped(m))
            continue;
        const QString code = Json::text(m, QStringLiteral("ClientCode"));
        const QString name = Json::text(m, QStringLiteral("ClientName"));
        const QString tel = Json::text(m, QStringLiteral("ClientTel"));
        const auto whole = [&m](const char *key) {
            return QString::number(m.value(QLatin1String(key)).toInt());
        };
        m_model->insertRow(r);
        m_model->setItem(r, Col::CardNumber, item(QString()));
        m_model->setItem(r, Col::Name, item(QString()));
        m_model->setItem(r, Col::Tel, item(QString()));
        m_model->setItem(
            r, Col::Points,
            item(Common::formatNumberByDigit(Json::number(m, QStringLiteral("TotalPoints")), 0)));
        m_model->setItem(r, Col::Balance,
                         item(amountText(Json::number(m, QStringLiteral("BalanceAmt")))));
        m_model->setItem(r, Col::Arrears,
                         item(amountText(Json::number(m, QStringLiteral("ReceivablesAmt")))));
        m_model->setItem(r, Col::RankName, item(Json::text(m, QStringLiteral("RankName"))));
        m_model->setItem(r, Col::ClientId, item(Json::text(m, QStringLiteral("ClientId"))));
        m_model->setItem(r, Col::Discount,
                         item(ClientRules::rateCellText(m.value(QStringLiteral("DiscountRate")))));
        m_model->setItem(r, Col::ClientRemak, item(Json::text(m, QStringLiteral("ClientRemark"))));
        m_model->setItem(r, Col::ClientBirth, item(Json::text(m, QStringLiteral("ClientBirth"))));
        m_model->setItem(r, Col::BirthType, item(whole("BirthType")));
        m_model->setItem(r, Col::ClientState, item(whole("ClientState")));
        m_model->setItem(r, Col::PreAmt,
                         item(Common::formatNumber(Json::number(m, QStringLiteral("PreAmt")))));
        m_model->setItem(r, Col::IsOpenMicro, item(whole("IsOpenMicro")));
        m_model->setItem(r, Col::ClientCode, item(code));
        m_model->setItem(r, Col::hideClientName, item(name));
        m_model->setItem(r, Col::hideClientTel, item(tel));
        // Shown as rich text for the mark; what they hold is escaped on the way.
        int column = Col::CardNumber;
        for (const QString &shown : {code, name, tel}) {
            auto *label = new QLabel;
            label->setTextFormat(Qt::RichText);
            label->setStyleSheet(QStringLiteral("QLabel {background: transparent;}"));
            label->setText(Common::HighLightWord(shown, m_searchText));
            label->setContentsMargins(2, 0, 0, 0);
            m_table->setIndexWidget(m_model->index(r, column++), label);
        }
        ++r;
    }
    m_count->setText(QString::number(r));
    m_table->setCurrentIndex(m_model->index(0, 0));
}

void SelectClient::queryClient(const QString &key)
{
    m_searchText = key;
    const QJsonObject result = queryClientByKey(key);
    if (!Json::answerSucceeded(result)) {
        Common::banner(3, QStringLiteral("获取会员信息失败"), this);
        qWarning().noquote() << "获取会员信息失败"
                             << result.value(QStringLiteral("Message")).toString();
        return;
    }
    const QJsonArray found = result.value(QStringLiteral("Data")).toArray();
    if (found.isEmpty()) {
        m_search->setText(kNoMatch);
        // Cleared a moment later, unless the cashier has begun the next search.
        QTimer::singleShot(500, this, [this] {
            if (m_search->text() == kNoMatch)
                noClientTip();
        });
        return;
    }
    fill(found);
    m_table->setFocus(Qt::OtherFocusReason);
}

QJsonObject SelectClient::queryClientByKey(const QString &key)
{
    return ClientRecord::queryAnswer(HttpClient::post(
        QStringLiteral("ClientInfo/QueryClientInfo"),
        ServerRequest::make({{QStringLiteral("ClientKey"), key}}, ServerRequest::WithAppId)));
}

// ---- choosing

void SelectClient::tableDoubleClick(QModelIndex index)
{
    const int r = index.row();
    if (m_done || m_model->index(r, Col::ClientId).data().toString().isEmpty())
        return;
    QJsonObject chosen = ClientRecord::fromPickerRow(m_model, r);
    m_done = true;
    hide();
    emit sendClientInfo(&chosen);
    deleteLater();
}

void SelectClient::on_addClient_clicked()
{
    tableDoubleClick(m_table->currentIndex());
}

void SelectClient::on_cancle_btn_clicked()
{
    if (m_done)
        return;
    m_done = true;
    // The return screen's scan input has a name of its own.
    QWidget *opener = parentWidget();
    const bool returnScreen = opener && opener != AppProperty::MainWin &&
                              opener->findChild<QLineEdit *>(QStringLiteral("scanBarcodeOrBillNo"));
    OpenerInput::focus(this, returnScreen ? QStringLiteral("scanBarcodeOrBillNo")
                                          : QStringLiteral("scanBarcode"));
    hide();
    deleteLater();
}

void SelectClient::on_close_clicked()
{
    on_cancle_btn_clicked();
}

void SelectClient::on_pb_Search_clicked()
{
    queryClient(m_search->text());
}

void SelectClient::noClientTip()
{
    m_search->clear();
}

// ---- keys

void SelectClient::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        on_cancle_btn_clicked();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_cancel->hasFocus())
            on_cancle_btn_clicked();
        else if (m_search->hasFocus())
            on_pb_Search_clicked();
        else
            on_addClient_clicked();
    }
    // The window below never sees the picker's keys.
    event->accept();
}

bool SelectClient::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Each move is complete here: passed on, the key would move the focus a second time
    // (or the table's cursor with it).
    if (key == Qt::Key_Tab) {
        if (watched == m_cancel)
            m_table->setFocus(Qt::TabFocusReason);
        else
            m_add->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == Qt::Key_Up && watched == m_cancel) {
        m_table->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == Qt::Key_Down && (watched == m_add || watched == m_cancel)) {
        m_table->setFocus(Qt::TabFocusReason);
        const int next = m_table->currentIndex().row() + 1;
        if (next < m_model->rowCount())
            m_table->setCurrentIndex(m_model->index(next, Col::CardNumber));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SelectClient::mousePressEvent(QMouseEvent *)
{
    // Clicks on the dark layer stay here.
}
