/*
 * Shows the sale screen's shortcuts in two tables on an overlay that closes at a key press. The
 * constructor builds the panel, centres it, fills both tables and takes the focus. An action's
 * number indexes both kLabels and the current ShortcutTable, which is how a label finds its key;
 * the cells are filled once, so a later change of the table does not show in an open list. Keys
 * and the close button both end in closeList, which announces the closing once.
 */
#include "Setting/shortcutsform.h"

#include "shortcutkeys.h"

#include "PopupKit.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The actions' labels in the order of the sale screen's table: the first eleven in the
// left table, the others in the right one.
const char *const kLabels[ShortcutKeys::ActionCount] = {
    "条码扫描",     "会员卡",   "无码收银", "更改数量", "单行折扣",   "删除单行商品",
    "删除所有商品", "整单折扣", "整单优惠", "结算",     "快捷键帮助", "新增会员",
    "商品查询",     "销售查询", "货流通知", "退货",     "挂单",       "取单",
    "打印上一单",   "交班",     "锁屏",     "开钱箱"};
// Two tables of 11 cover the 22 labels: actions 0 to 10 on the left, 11 to 21 on the right.
const int kRowsPerTable = 11;
// The place of "快捷键帮助" in kLabels, counted from 0; tipText looks up its key by it.
const int kHelpAction = 10;
const int kShadowBlur = 9;
const int kShadowOffset = 10;

} // namespace

// Twelve rows each: the heading and eleven actions.
ShortCutsForm::ShortCutsForm(QWidget *parent)
    : QWidget(parent), m_model1(std::make_unique<QStandardItemModel>(12, 2)),
      m_model2(std::make_unique<QStandardItemModel>(12, 2))
{
    buildForm();
    SCF_tips->setText(tipText());

    if (parent)
        resize(parent->size());
    // Needs the final sizes of both form and panel, so it follows buildForm and the resize. In a
    // 1024 x 768 parent the 602 x 470 panel lands at (211, 149). Without a parent the form keeps
    // buildForm's 551 x 487.
    verticalWidget->move((width() - verticalWidget->width()) / 2,
                         (height() - verticalWidget->height()) / 2);

    setUpTable(tbkey1, m_model1.get(), 0);
    setUpTable(tbkey2, m_model2.get(), kRowsPerTable);
    // The list itself takes the keys: any of them closes it.
    setFocus(Qt::OtherFocusReason);
}

// Deleting through unique_ptr needs the complete QStandardItemModel, which is included here.
ShortCutsForm::~ShortCutsForm() = default;

// Gives no tip when the help action has no key, as the text would then name a key that opens
// nothing. A stored name of "NULL" counts as none; "F1" gives "按任意键退出,按F1键重新打开".
QString ShortCutsForm::tipText()
{
    const QString name = ShortcutTable::current().key(kHelpAction).name;
    if (name == QLatin1String("NULL") || name.isEmpty())
        return QString();
    return QStringLiteral("按任意键退出,按%1键重新打开").arg(name);
}

void ShortCutsForm::buildForm()
{
    setObjectName(QStringLiteral("ShortCutsForm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(551, 487);
    setFocusPolicy(Qt::StrongFocus);
    // Clicks beside the panel do nothing, also not on the sale screen below.
    setAttribute(Qt::WA_NoMousePropagation);

    verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->resize(602, 481);
    auto *verticalLayout = new QVBoxLayout(verticalWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);

    const QString colour = Theme::current().band;
    TitleWidget1 = Popup::titleBand(verticalWidget, "TitleWidget1", QRect(), colour, 6);
    TitleWidget1->setFixedSize(531, 45);
    auto *label = new QLabel(QStringLiteral("快捷键"), TitleWidget1);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(15, 13, 91, 18);
    label->setStyleSheet(QStringLiteral("color:#fff;font:16px \"微软雅黑\",\"宋体\";"));
    pbclose = Popup::closeButton(TitleWidget1, "pbclose", QRect(493, 7, 31, 31), colour);
    pbclose->setFlat(true);
    connect(pbclose, &QPushButton::clicked, this, &ShortCutsForm::on_pbclose_clicked);
    verticalLayout->addWidget(TitleWidget1, 0, Qt::AlignHCenter);

    // Kept in m_body as well, because paintEvent measures the shadow from it.
    auto *widget_2 = m_body = new QWidget(verticalWidget);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    widget_2->setFixedWidth(531);
    widget_2->setAttribute(Qt::WA_StyledBackground);
    widget_2->setStyleSheet(QStringLiteral("#widget_2{background:#ffffff;"
                                           "border-bottom-left-radius:6px;"
                                           "border-bottom-right-radius:6px;}"));
    verticalLayout->addWidget(widget_2, 1, Qt::AlignHCenter);

    auto *horizontalLayoutWidget = new QWidget(widget_2);
    horizontalLayoutWidget->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    horizontalLayoutWidget->setGeometry(30, 10, 471, 371);
    auto *horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->setSpacing(5);

    const QString tableLook = QStringLiteral(
        "QTableView{border:none;background:rgb(238,238,238);"
        "alternate-background-color:#ffffff;color:#7d7d7d;"
        "font:12px \"微软雅黑\",\"宋体\";}"
        "QTableView::item{padding-left:10px;padding-right:10px;background:transparent;}");
    tbkey1 = new QTableView(horizontalLayoutWidget);
    tbkey1->setObjectName(QStringLiteral("tbkey1"));
    tbkey1->setFixedSize(208, 348);
    tbkey1->setStyleSheet(tableLook);
    horizontalLayout->addWidget(tbkey1);

    auto *widget_3 = new QWidget(horizontalLayoutWidget);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    widget_3->setFixedWidth(45);
    auto *label_2 = new QLabel(widget_3);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(20, 13, 2, 347);
    label_2->setStyleSheet(QStringLiteral("background:#d7d7d7;"));
    horizontalLayout->addWidget(widget_3);

    tbkey2 = new QTableView(horizontalLayoutWidget);
    tbkey2->setObjectName(QStringLiteral("tbkey2"));
    tbkey2->setFixedSize(208, 348);
    tbkey2->setStyleSheet(tableLook);
    horizontalLayout->addWidget(tbkey2);

    SCF_tips = new QLabel(widget_2);
    SCF_tips->setObjectName(QStringLiteral("SCF_tips"));
    SCF_tips->setGeometry(300, 394, 211, 20);
    SCF_tips->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SCF_tips->setStyleSheet(QStringLiteral("color:#7d7d7d;font:15px \"微软雅黑\",\"宋体\";"));
    // The final height: 45 for the title and 425 for the body, which takes all the height the
    // title leaves.
    verticalWidget->resize(602, 45 + 425);
}

// Row 0 is the heading, so row r shows action firstAction + r - 1: row 1 of the right table is 11
// + 1 - 1 = 11, "新增会员".
void ShortCutsForm::setUpTable(QTableView *view, QStandardItemModel *model, int firstAction)
{
    QFont heading(QStringLiteral("'微软雅黑','宋体'"), 10, QFont::Black);
    heading.setItalic(false);
    auto *function = new QStandardItem(QStringLiteral("功能"));
    function->setFont(heading);
    auto *key = new QStandardItem(QStringLiteral("快捷键"));
    key->setFont(heading);
    // The model takes ownership of its items; the view does not own the model, which stays with
    // the form.
    model->setItem(0, 0, function);
    model->setItem(0, 1, key);
    for (int row = 1; row <= kRowsPerTable; ++row) {
        const int action = firstAction + row - 1;
        model->setItem(row, 0, new QStandardItem(QString::fromUtf8(kLabels[action])));
        model->setItem(
            row, 1, new QStandardItem(ShortcutKeys::caption(ShortcutTable::current().key(action))));
    }
    // item() returns null for a cell never filled, so the model must have exactly the heading and
    // kRowsPerTable rows.
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->setShowGrid(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tables must not take the focus, or key presses would go to them instead of closing the
    // list.
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Twelve rows of 29 pixels make exactly the 348 of the view's height, so no row is cut off
    // although the scroll bars are disabled.
    view->verticalHeader()->setDefaultSectionSize(29);
    view->setColumnWidth(0, 104);
    view->setColumnWidth(1, 94);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ShortCutsForm::closeList()
{
    // The form lives on until the event loop deletes it, so another key or click may still arrive;
    // the flag keeps formIsClose from being sent twice.
    if (m_closing)
        return;
    m_closing = true;
    // Only schedules the deletion, so receivers of the signal below still find a live form.
    deleteLater();
    emit formIsClose();
}

void ShortCutsForm::on_pbclose_clicked()
{
    closeList();
}

void ShortCutsForm::keyPressEvent(QKeyEvent *event)
{
    // The key that closes the list does nothing more on the sale screen.
    event->accept();
    closeList();
}

void ShortCutsForm::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The panel's shadow is painted here rather than made by a graphics effect: an
    // effect on this overlay (or on its panel) repaints part of the list over the windows
    // opened above it, such as the beginner wizard of the first login.
    const QRect title(TitleWidget1->mapTo(this, QPoint(0, 0)), TitleWidget1->size());
    const QRect body(m_body->mapTo(this, QPoint(0, 0)), m_body->size());
    // Title and body are joined into one rectangle in the form's coordinates and shifted 10 pixels
    // right and down. The panel is painted over it, leaving only the part that sticks out.
    const QRect panel = title.united(body).translated(kShadowOffset, kShadowOffset);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings of faint grey, widest first, add up to a soft edge darkest under the panel.
    for (int ring = kShadowBlur; ring >= 0; --ring) {
        // Each of the ten rings adds an alpha of 14 out of 255. Ring 9 reaches 9 pixels beyond the
        // panel's shape with corners of 15, ring 0 has its exact size with corners of 6, so the
        // outermost edge gets one layer and the inside all ten.
        painter.setBrush(QColor(0x7d, 0x7d, 0x7d, 14));
        painter.drawRoundedRect(panel.adjusted(-ring, -ring, ring, ring), 6 + ring, 6 + ring);
    }
}

// Qt asks this before it delivers Tab as a key press; false lets the key go on to keyPressEvent.
bool ShortCutsForm::focusNextPrevChild(bool next)
{
    // Tab closes the list like any other key instead of moving the focus.
    Q_UNUSED(next)
    return false;
}
