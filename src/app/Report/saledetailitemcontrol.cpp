/*
 * Lays out a read-only row, 80 pixels high, from a list of texts addressed by position. The
 * constructor does all the work: it splits the row into a stretching left pane and a right pane
 * for the line amount, then fills both with labels from one helper. Shop settings affect the name,
 * the count's decimals and the amount's colour, and are read only at construction, so a later
 * change needs a new row.
 */
#include "Report/saledetailitemcontrol.h"

#include "Common.h"
#include "settings/shopsettings.h"
#include "settings/tillpreferences.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// The parent owns the returned label. A null rectangle leaves placement to a layout; the labels
// outside the top strip pass fixed coordinates instead.
QLabel *make(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
             const QString &style)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (!geometry.isNull())
        l->setGeometry(geometry);
    l->setStyleSheet(style);
    return l;
}
const QString kCaption = QStringLiteral("color:#7d7d7d;font-size:14px;");
} // namespace

// Positions in texts: 0 barcode, 1 name, 2 count, 3 price, 4 discount rate, 5 discounted price, 6
// remark, 7 amount, 8 name suffix, 9 remark switch. The list is read only during construction and
// the pointer is not kept.
saleDetailItemControl::saleDetailItemControl(const QStringList *texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("saleDetailItemControl"));
    setFocusPolicy(Qt::StrongFocus);
    resize(739, 80);
    // The two id selectors match the object names given to the panes below, so renaming a pane
    // loses its bottom border.
    setStyleSheet(QStringLiteral("QWidget{font-family:'微软雅黑','宋体';}"
                                 "#widget,#widget_2{border-bottom:1px solid #dfdfdf;}"));
    // A null list or a missing position reads as an empty string, so a short list gives blank
    // texts and a count of 0.
    auto at = [texts](int i) { return texts && i < texts->size() ? texts->at(i) : QString(); };
    const bool chain = ShopSettings::current().isChain();

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    left->setMinimumSize(564, 80);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_2"));
    right->setMinimumSize(175, 80);
    row->addWidget(left, 1);
    row->addWidget(right);

    auto *top = new QWidget(left);
    top->setObjectName(QStringLiteral("horizontalLayoutWidget_2"));
    top->setGeometry(0, 0, 551, 31);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    const QString strong = QStringLiteral("color:#434350;font-size:16px;");
    QLabel *barcode = make(top, QStringLiteral("lblbarcode"), at(0), QRect(), strong);
    QLabel *bar = make(top, QStringLiteral("label_2"), QStringLiteral("|"), QRect(),
                       strong + QStringLiteral("font-weight:bold;"));
    bar->setFixedWidth(5);
    bar->setAlignment(Qt::AlignCenter);
    // The suffix is added in brackets only outside chain mode and when it is not empty.
    const QString name = at(8).isEmpty() || chain
                             ? at(1)
                             : at(1) + QStringLiteral(" (") + at(8) + QStringLiteral(")");
    QLabel *productName = make(top, QStringLiteral("lblproductname"), name, QRect(), strong);
    auto *filler = new QWidget(top);
    filler->setObjectName(QStringLiteral("widget_3"));
    topRow->addWidget(barcode);
    topRow->addWidget(bar);
    topRow->addWidget(productName);
    topRow->addWidget(filler, 1);
    // Hidden widgets take no room in the layout, so the name moves to the left edge.
    if (at(0).isEmpty()) {
        barcode->hide();
        bar->hide();
    }

    make(left, QStringLiteral("label_3"), QStringLiteral("数量："), QRect(0, 35, 40, 16), kCaption);
    make(left, QStringLiteral("lblsalecount"),
         Common::formatNumberByDigit(at(2).toDouble(), ShopSettings::current().countPlaces()),
         QRect(40, 35, 60, 16), kCaption);
    make(left, QStringLiteral("label_5"), QStringLiteral("单价："), QRect(100, 35, 40, 16),
         kCaption);
    make(left, QStringLiteral("lblsaleprice"), at(3) + QStringLiteral("元"),
         QRect(140, 35, 100, 16), kCaption);
    make(left, QStringLiteral("label_7"), QStringLiteral("折扣："), QRect(242, 35, 44, 16),
         kCaption);
    const QString rate = at(4) + QStringLiteral("%");
    // Seven characters or more, such as "100.00%", get the smaller font to fit 78 pixels; "95.00%"
    // has six and keeps the normal one.
    make(left, QStringLiteral("lbldiscountrate"), rate, QRect(286, 35, 78, 16),
         rate.size() >= 7 ? QStringLiteral("color:#7d7d7d;font-size:12px;") : kCaption);
    make(left, QStringLiteral("label_9"), QStringLiteral("折后单价："), QRect(365, 35, 73, 16),
         kCaption);
    make(left, QStringLiteral("lbldiscountamt"), at(5) + QStringLiteral("元"),
         QRect(438, 35, 110, 16), kCaption);
    QLabel *remarkTitle = make(left, QStringLiteral("label_12"), QStringLiteral("系统备注："),
                               QRect(0, 51, 72, 20), kCaption);
    QLabel *remark =
        make(left, QStringLiteral("lblremark"), at(6), QRect(72, 51, 441, 20), kCaption);
    if (at(9) == QLatin1String("2")) {
        remarkTitle->hide();
        remark->hide();
    }

    make(right, QStringLiteral("label"), QStringLiteral("小计："), QRect(5, 32, 41, 16), kCaption);
    const QString amount = at(7);
    QLabel *amt = make(right, QStringLiteral("lblSaleAmt"), amount, QRect(60, 32, 31, 16),
                       chain ? QStringLiteral("color:rgb(104,217,245);font-size:14px;")
                             : QStringLiteral("color:rgb(255,0,0);font-size:14px;"));
    QLabel *unit = make(right, QStringLiteral("lblSaleAmt_2"), QStringLiteral("元"),
                        QRect(90, 32, 21, 16), QStringLiteral("font-size:14px;"));
    // Allows 8 pixels a character and moves the unit along: "12.50" gives a width of 47 and the
    // unit at 90. At 13 characters the unit ends at 175, the pane's minimum width.
    if (amount.size() > 3) {
        const int n = amount.size();
        amt->setGeometry(45, 32, 8 * n + 7, 16);
        unit->setGeometry(8 * n + 50, 32, 21, 16);
    }

    // Without a parent the width stays 739 even when maximised.
    if (TillPreferences::current().mainWindowMaximised() && parentWidget())
        resize(parentWidget()->size().width(), 80);
    setLayout(row);
}
