/*
 * Builds the widgets of a member picker and writes members into its table. build() creates the
 * widget tree and hands back the parts its caller works with; it connects no signals and does not
 * call setUpTable(), which has to be applied to the table separately. writeMember() then turns one
 * member record into the cells of a row, all held as text. The object names matter, since style
 * rules here select by them.
 */
#include "Client/clientpicker.h"

#include "Client/clientrules.h"
#include "Client/clientstyle.h"
#include "Widgets/inputcolours.h"
#include "Widgets/listpicker.h"
#include "Widgets/tablemodelfactory.h"

#include "Common.h"
#include "PopupKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace ClientPicker {

using formparts::make;
using Col = TableModelFactory::ClientCol;

Form build(QWidget *picker)
{
    Form f;
    picker->resize(1024, 768);
    auto *bglayout = new QGridLayout(picker);
    bglayout->setObjectName(QStringLiteral("bglayout"));
    bglayout->setContentsMargins(0, 0, 0, 0);

    f.mainForm = Popup::layer(picker, "mainForm");
    bglayout->addWidget(f.mainForm, 0, 0);

    // The panel is sized here but not positioned. Its direct children sit at fixed coordinates: a
    // title bar of 45 and a body of 386 make up its height of 431, so these numbers have to change
    // together.
    f.content = make<QWidget>(f.mainForm, "content_area");
    f.content->setAttribute(Qt::WA_StyledBackground, true);
    f.content->setFixedSize(602, 431);

    auto *titleBar = make<QWidget>(f.content, "TitleWidget3");
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setGeometry(1, 0, 600, 45);
    auto *title = make<QLabel>(titleBar, "label_7");
    title->setText(QStringLiteral("选择会员"));
    title->setStyleSheet(
        QStringLiteral("color:#fff;\nfont-size:16px;\nfont-family:'微软雅黑','宋体';"));
    title->setGeometry(20, 0, 300, 45);

    auto *body = make<QWidget>(f.content, "bottom_widget");
    body->setAttribute(Qt::WA_StyledBackground, true);
    body->setGeometry(0, 45, 602, 386);
    // The selector keeps background and border on the body itself; a rule without one would also
    // apply to the widgets inside it.
    body->setStyleSheet(
        QStringLiteral("#bottom_widget{\nbackground:#fff;\nborder: 1px solid #d7d7d7;\n"
                       "border-top-left-radius: 0px; \nborder-bottom-left-radius:5px; \n"
                       "border-top-right-radius: 0px; \nborder-bottom-right-radius: 5px; \n}"));

    auto *searchBar = make<QWidget>(body, "TitleWidget2");
    searchBar->setAttribute(Qt::WA_StyledBackground, true);
    searchBar->setGeometry(1, 0, 600, 70);
    f.search = make<QLineEdit>(searchBar, "tx_search");
    // The field and its button together span the table: 552 - 64 = 488 puts the field from x 24 to
    // 512, and the button runs from there to 576, the table's right edge.
    f.search->setGeometry(24, 17, kTableWidth - 64, 36);
    f.search->setMaxLength(100);
    f.search->setPlaceholderText(QStringLiteral("请输入会员卡号、电话、姓名"));
    InputColours::apply(f.search, QColor(0x43, 0x43, 0x50));
    f.search->setStyleSheet(QStringLiteral("#tx_search\n{\nborder:1px solid rgba(0,0,0,0.2);\n"
                                           "font:14px \"微软雅黑\",\"宋体\";\n}"));
    f.searchButton = make<QPushButton>(searchBar, "pb_Search");
    f.searchButton->setText(QStringLiteral("搜索"));
    f.searchButton->setGeometry(24 + kTableWidth - 64, 17, 64, 36);
    // A click leaves the keyboard focus where it was, so typing in the search field can go on.
    f.searchButton->setFocusPolicy(Qt::NoFocus);
    f.searchButton->setCursor(Qt::PointingHandCursor);

    f.table = make<QTableView>(body, "clientTableView");
    f.table->setGeometry(24, 70, kTableWidth, 252);

    auto *footer = make<QWidget>(body, "widget");
    footer->setGeometry(24, 332, kTableWidth, 40);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(4);
    auto *found = make<QLabel>(footer, "label");
    found->setText(QStringLiteral("匹配到"));
    f.count = make<QLabel>(footer, "clientNumber");
    f.count->setStyleSheet(QStringLiteral("color:#f1495b;font-size:14px;"));
    auto *members = make<QLabel>(footer, "label_3");
    members->setText(QStringLiteral("个会员"));
    for (QLabel *l : {found, members})
        l->setStyleSheet(QStringLiteral("color:#7d7d7d;font-size:14px;"));
    f.add = make<QPushButton>(footer, "addClient");
    f.add->setText(QStringLiteral("加入"));
    f.cancel = make<QPushButton>(footer, "cancle_btn");
    f.cancel->setText(QStringLiteral("取消"));
    for (QPushButton *b : {f.add, f.cancel}) {
        b->setFixedSize(100, 35);
        b->setCursor(Qt::PointingHandCursor);
    }
    footerLayout->addWidget(found);
    footerLayout->addWidget(f.count);
    footerLayout->addWidget(members);
    footerLayout->addStretch(1);
    footerLayout->addWidget(f.add);
    footerLayout->addSpacing(10);
    footerLayout->addWidget(f.cancel);
    return f;
}

void setUpTable(QTableView *t)
{
    ListPicker::setUpTable(t, 30);
}

void writeMember(QStandardItemModel *model, int r, const ClientRecord::Listed &m, bool plainTexts)
{
    const auto put = [model, r](int column, const QString &text) {
        // The model takes ownership of the new item and deletes the one it replaces, so item
        // pointers kept from an earlier write to this row become invalid.
        model->setItem(r, column, new QStandardItem(text));
    };
    // Without plainTexts the three cells are still set, but blank, so the opener's marked texts
    // have to be written after this call or they are wiped.
    put(Col::CardNumber, plainTexts ? m.code : QString());
    put(Col::Name, plainTexts ? m.name : QString());
    put(Col::Tel, plainTexts ? m.tel : QString());
    put(Col::Points, Common::formatNumberByDigit(m.totalPoints, 0));
    put(Col::Balance, m.balance.text());
    put(Col::Arrears, m.receivables.text());
    put(Col::RankName, m.rankName);
    put(Col::ClientId, m.id);
    put(Col::Discount, ClientRules::rateCellText(m.rateText));
    put(Col::ClientRemak, m.remark);
    put(Col::ClientBirth, m.birth);
    put(Col::BirthType, QString::number(m.birthType));
    // As it came: a state sent as text ("1") is not turned into 0 on the way.
    put(Col::ClientState, m.state);
    put(Col::PreAmt, m.preAmt.text());
    put(Col::IsOpenMicro, QString::number(m.openMicro));
}

} // namespace ClientPicker
