/*
 * Lets the cashier settle a bar code shared by several products by picking a row in a panel laid
 * over the parent window. choose() joins the candidates, connects the outcomes and shows the
 * chooser; the constructor builds the form, adds the rows and then fits the panel's height to
 * them. Confirming emits the marked row's product through signal_fromEleScale, while the close
 * button and Escape emit signal_close. The row number indexes the table, the marks and the stored
 * products alike, so rows must stay in the order they were added.
 */
#include "elescale.h"

#include "elescale_rules.h"

#include "Common.h"
#include "JsonRead.h"
#include "PopupKit.h"
#include "TamberlyAlert.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 300;
constexpr int kTitleHeight = 50;
constexpr int kCaptionHeight = 40;
constexpr int kRowHeight = 60;
constexpr int kFooterHeight = 70;
// Shared by the captions and the table, which keeps them aligned. The widths add up to kPanelWidth
// (190 + 175 + 55 + 55 + 65 + 60 = 600), so a change to one needs another to make up for it.
const int kColumnWidths[] = {190, 175, 55, 55, 65, 60};

const QString kChosen = QStringLiteral(":/images/resource/images/clientrankchoose.png");
const QString kNotChosen = QStringLiteral(":/images/resource/images/clientranknochoose.png");

QTableWidgetItem *centred(const QString &value)
{
    auto *item = new QTableWidgetItem(value);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

ScaleLabel EleScale::getWEN(const QString &code)
{
    return ScaleLabels::parse(code);
}

// Opens a chooser only when both lists have a product; otherwise it returns null and connects
// nothing. The returned chooser deletes itself after either outcome, so a caller must not hold the
// bare pointer beyond that. The parent serves as the context of onChoice and so must not be null.
EleScale *EleScale::choose(const QJsonArray &whole, const QJsonArray &weighed, QLineEdit *scanInput,
                           QWidget *parent,
                           const std::function<void(const QJsonObject &)> &onChoice)
{
    if (whole.isEmpty() || weighed.isEmpty())
        return nullptr;
    QJsonArray choices = whole;
    // Just the first weighed product is offered, as the last row: two whole products and three
    // weighed ones give three rows.
    choices.append(weighed.first());
    auto *chooser = new EleScale(choices, parent);
    // Qt calls slots in the order they were connected: the choice is handled first, then the scan
    // field gets the focus, and the chooser is deleted last, once control is back in the event
    // loop.
    connect(chooser, &EleScale::signal_fromEleScale, parent, onChoice);
    connect(chooser, &EleScale::signal_fromEleScale, scanInput,
            [scanInput] { scanInput->setFocus(Qt::OtherFocusReason); });
    connect(chooser, &EleScale::signal_fromEleScale, chooser, &QObject::deleteLater);
    // Closing without a choice drops the scanned code, so the field is empty for the next scan.
    connect(chooser, &EleScale::signal_close, scanInput, &QLineEdit::clear);
    connect(chooser, &EleScale::signal_close, scanInput,
            [scanInput] { scanInput->setFocus(Qt::OtherFocusReason); });
    chooser->show();
    chooser->raise();
    // The keys must go to the chooser, or Escape would not reach its keyPressEvent().
    chooser->setFocus(Qt::OtherFocusReason);
    return chooser;
}

EleScale::EleScale(const QJsonArray &products, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EleScale"));
    buildForm();
    for (const QJsonValue &v : products)
        addRow(v.toObject());
    connect(m_table, &QTableWidget::cellClicked, this, &EleScale::slot_rowClick);

    // The panel keeps its size unless more rows than it holds were found; then it grows,
    // within the window it covers, and the table scrolls.
    const int tableHeight = kRowHeight * m_rowTotal;
    // The fixed parts take 160 pixels, so two rows (280) still fit the base 300, while three make
    // the panel 340 high.
    int panelHeight =
        std::max(kPanelHeight, kTitleHeight + kCaptionHeight + tableHeight + kFooterHeight);
    // In a parent 768 high the room is 748: ten rows would need 760, so the panel stops at 748 and
    // the table shows 588 of its 600 pixels and scrolls.
    const int room = parent ? parent->height() - 20 : panelHeight;
    if (panelHeight > room && room >= kPanelHeight) {
        panelHeight = room;
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    const int shownTable = panelHeight - kTitleHeight - kCaptionHeight - kFooterHeight;
    m_panel->setFixedSize(kPanelWidth, panelHeight);
    // The table ends with its last row when the panel has height to spare: two rows take 120 of
    // the 140 pixels left.
    m_table->setGeometry(0, kTitleHeight + kCaptionHeight, kPanelWidth,
                         std::min(tableHeight, std::max(shownTable, 0)));
    // The button is 40 high, which leaves 15 pixels above and below it in the 70-pixel footer.
    m_confirm->move((kPanelWidth - m_confirm->width()) / 2, panelHeight - 55);
    if (parent) {
        setGeometry(0, 0, parent->width(), parent->height());
        m_bg->setGeometry(0, 0, parent->width(), parent->height());
    }
    // The lower bound of 0 keeps the panel's top left corner, and with it the title, in view when
    // the parent is smaller than the panel.
    m_panel->move(std::max((width() - m_panel->width()) / 2, 0),
                  std::max((height() - m_panel->height()) / 2, 0));
    setFocusPolicy(Qt::StrongFocus);
}

// Creates the widgets with an empty table. The heights of the panel and table and the place of the
// confirm button depend on the rows, so the constructor sets them afterwards.
void EleScale::buildForm()
{
    const QString colour = TamberlyDialog::editionColour().name();
    setAttribute(Qt::WA_StyledBackground, true);

    m_bg = Popup::layer(this, "BG");

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("window"));
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    // Both places marked %1, the title bar and the confirm button, get the edition's colour from
    // the one arg() call.
    m_panel->setStyleSheet(
        QStringLiteral(
            "#window{background:#ffffff;border-radius:6px;}"
            "#titleBar{background:%1;border-top-left-radius:6px;border-top-right-radius:6px;}"
            "QLabel#label{color:#ffffff;font-size:18px;font-family:'微软雅黑';"
            "background:transparent;}"
            "#captions{background:#f2f2f2;border-bottom:1px solid #d7d7d7;}"
            "#captions QLabel{color:#66656d;font-size:14px;font-family:'微软雅黑';"
            "background:transparent;}"
            "QTableWidget#tableWidget{border:none;font-size:14px;font-family:'微软雅黑';"
            "color:#434350;background:#ffffff;selection-background-color:#eaf2fb;"
            "selection-color:#434350;}"
            "QTableWidget#tableWidget::item{border-bottom:1px solid #eeeeee;}"
            "QPushButton#confirm{background:%1;color:#ffffff;border:none;border-radius:4px;"
            "font-size:16px;font-family:'微软雅黑';}")
            .arg(colour));

    auto *titleBar = new QWidget(m_panel);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setGeometry(0, 0, kPanelWidth, kTitleHeight);
    m_title = new QLabel(QStringLiteral("条形码重复，请手动选择商品"), titleBar);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setGeometry(20, 0, 400, kTitleHeight);
    m_close = Popup::closeButton(titleBar, "close", QRect(kPanelWidth - 45, 9, 32, 32));

    auto *captions = new QWidget(m_panel);
    captions->setObjectName(QStringLiteral("captions"));
    captions->setAttribute(Qt::WA_StyledBackground, true);
    captions->setGeometry(0, kTitleHeight, kPanelWidth, kCaptionHeight);
    const QList<QPair<const char *, QString>> names = {
        {"name", QStringLiteral("商品名称")},   {"code", QStringLiteral("条形码")},
        {"price", QStringLiteral("单价")},      {"unit", QStringLiteral("单位")},
        {"method", QStringLiteral("计价方式")}, {"chose", QStringLiteral("选择")},
    };
    int x = 0;
    for (int i = 0; i < names.size(); ++i) {
        auto *caption = new QLabel(names.at(i).second, captions);
        caption->setObjectName(QLatin1String(names.at(i).first));
        caption->setGeometry(x, 0, kColumnWidths[i], kCaptionHeight);
        caption->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (i == 0)
            caption->setIndent(10);
        // The captions start at 0, 190, 365, 420, 475 and 540.
        x += kColumnWidths[i];
    }

    m_table = new QTableWidget(0, 6, m_panel);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    for (int c = 0; c < 6; ++c)
        m_table->setColumnWidth(c, kColumnWidths[c]);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stays off unless the constructor has to cut the panel to the parent's height.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the table nor the confirm button takes the focus on a click, so key presses go on
    // reaching the chooser.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setFrameShape(QFrame::NoFrame);

    m_confirm = new QPushButton(QStringLiteral("确认选择"), m_panel);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFixedSize(160, 40);
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setCursor(Qt::PointingHandCursor);

    connect(m_close, &QPushButton::clicked, this, &EleScale::slot_close);
    connect(m_confirm, &QPushButton::clicked, this, &EleScale::slot_confirm);
}

void EleScale::addRow(const QJsonObject &product)
{
    // The new row's number is the count so far, and the count goes up only after the table, mark
    // and product have been stored under it.
    const int row = m_rowTotal;
    m_table->insertRow(row);
    m_table->setRowHeight(row, kRowHeight);
    auto *name = new QTableWidgetItem(QStringLiteral("  ") +
                                      Json::text(product, QStringLiteral("ProductName")));
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setItem(row, 0, name);
    m_table->setItem(row, 1, centred(Json::text(product, QStringLiteral("BarCode"))));
    // The shortest text of the price that reads back as the same amount: "12.8", "28".
    m_table->setItem(row, 2,
                     centred(Json::money(product, QStringLiteral("ProductSalePrice")).shortText()));
    m_table->setItem(row, 3, centred(Json::text(product, QStringLiteral("UnitName"))));
    // A product without this field reads as false and is shown as sold by count.
    const bool weighed = product.value(QStringLiteral("isScaleProduct")).toBool();
    m_table->setItem(row, 4, centred(weighed ? QStringLiteral("计重") : QStringLiteral("计数")));

    auto *mark = new QLabel;
    // Margins of 16 on each side leave 28 by 28 pixels of the 60-pixel cell for the picture, which
    // is not scaled to fit.
    mark->setFixedSize(kRowHeight, kRowHeight);
    mark->setContentsMargins(16, 16, 16, 16);
    mark->setAlignment(Qt::AlignCenter);
    mark->setScaledContents(false);
    // Clicks on the mark are clicks on its row.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The table takes ownership of the mark; m_rowMarks merely keeps a pointer for repainting it.
    m_table->setCellWidget(row, 5, mark);
    m_rowMarks.append(mark);
    m_rowProducts.insert(row, product);
    ++m_rowTotal;
    // Must follow the append to m_rowMarks, since showMark() ignores a row that has no mark yet.
    showMark(row, false);
}

void EleScale::showMark(int row, bool chosen)
{
    if (row < 0 || row >= m_rowMarks.size())
        return;
    QLabel *mark = m_rowMarks.at(row);
    mark->setPixmap(Common::picture(chosen ? kChosen : kNotChosen));
}

void EleScale::slot_rowClick(int row, int)
{
    if (row < 0 || row >= m_rowTotal)
        return;
    // One row at most carries the mark. A second click on the chosen row leaves it chosen; it does
    // not toggle.
    if (m_chosenRow >= 0 && m_chosenRow != row)
        showMark(m_chosenRow, false);
    showMark(row, true);
    m_chosenRow = row;
}

void EleScale::slot_confirm()
{
    // A negative row means nothing was picked: the banner says so and the chooser stays open.
    if (m_chosenRow < 0) {
        Common::banner(2, QStringLiteral("请选择商品"), parentWidget() ? parentWidget() : this);
        return;
    }
    // The opener deletes the chooser when it has taken the choice.
    emit signal_fromEleScale(m_rowProducts.value(m_chosenRow));
}

void EleScale::slot_close()
{
    // Emitted while the chooser still exists, so the opener's slots clear and focus the scan field
    // first. Deletion is deferred because this slot runs inside the chooser's own button or key
    // handling.
    emit signal_close();
    close();
    deleteLater();
}

void EleScale::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        slot_close();
    // Other keys stay with the chooser: the sale screen behind it must not see them.
    event->accept();
}
