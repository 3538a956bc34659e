#pragma once

// The top band of the sale screen: the edition name, the function buttons (new member,
// product and sale queries, goods notices with their badge, return, hold, retrieve with
// the held-bill mark, shift, help), the shop's name, and the window's own buttons
// (drop-down menu, minimise, maximise, close). It draws what it is told (the account
// book's state on the buttons that need it open, the maximised look, the badge, the mark)
// and says which button was clicked; the screen decides what a click does, which
// permissions it asks and which window opens.

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QKeySequence;
class QLabel;
class QPushButton;
class QVBoxLayout;

class SaleTopBand : public QWidget
{
    Q_OBJECT

public:
    explicit SaleTopBand(QWidget *parent = nullptr);

    // The name above the function buttons; the band starts with the till's own.
    void showEditionName(const QString &name);
    // The shop's name on its button, a long one on two lines.
    void showCompanyName(const QString &name);
    // The buttons that need an open account book (return, hold, retrieve, shift): pressable
    // and in the band's colours while it is open, greyed and off while it is closed.
    void showBookOpen(bool open);
    // The maximise button offers to restore while the window is maximised.
    void showMaximised(bool maximised);
    // The goods-notice badge with `badge` on it; empty hides it and keeps its text.
    void showNoticeBadge(const QString &badge);
    // The badge emptied and hidden: the notices were read.
    void clearNoticeBadge();
    // The mark on the retrieve button while a bill is held.
    void showHeldBillMark(bool held);
    // The drop-down menu (lock, cash drawer, settings) under its button, each item with
    // the shortcut the cashier set for it; it goes away by itself.
    void popUpMenu(const QKeySequence &lockKey, const QKeySequence &drawerKey);

signals:
    void addClientClicked();
    void queryProductClicked();
    void querySaleClicked();
    void goodsNoticeClicked();
    void saleReturnClicked();
    void holdClicked();
    void retrieveClicked();
    void shiftClicked();
    void helpClicked();
    void companyNameClicked();
    void dropDownClicked();
    void minimiseClicked();
    void maximiseClicked();
    void closeClicked();
    // the drop-down menu's items
    void lockClicked();
    void cashDrawerClicked();
    void settingsClicked();

private:
    void retranslate();

    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *shortcutArea = nullptr;
    QVBoxLayout *shortcutLayout = nullptr;
    QWidget *top2 = nullptr;
    QLabel *vertionName = nullptr;
    QWidget *top3 = nullptr;
    QPushButton *addClient = nullptr;
    QPushButton *queryProduct = nullptr;
    QPushButton *querySale = nullptr;
    QWidget *huoliuWidget = nullptr;
    QPushButton *goodsNotice = nullptr;
    QLabel *lblnoticecount = nullptr;
    QPushButton *saleReturn = nullptr;
    QPushButton *guaDan = nullptr;
    QWidget *qudanWidget = nullptr;
    QPushButton *quDan = nullptr;
    QLabel *quDanRemind = nullptr;
    QPushButton *userShift = nullptr;
    QPushButton *pb_newwizard = nullptr;
    QWidget *top1 = nullptr;
    QWidget *top5 = nullptr;
    QWidget *mainContrl = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QLabel *label_28 = nullptr;
    QPushButton *pbDropDown = nullptr;
    QLabel *label_29 = nullptr;
    QPushButton *minimum = nullptr;
    QLabel *label_30 = nullptr;
    QPushButton *maximun = nullptr;
    QLabel *label_31 = nullptr;
    QPushButton *close = nullptr;
    // A popup whose items the suites press as the cashier would press the menu's.
    QWidget *dropDownMenu = nullptr;
    QVBoxLayout *dropDownLayout = nullptr;
    QPushButton *lockScreen = nullptr;
    QPushButton *openCash = nullptr;
    QPushButton *set = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QWidget *widget_2 = nullptr;
    QPushButton *pbCompanyName = nullptr;
};
