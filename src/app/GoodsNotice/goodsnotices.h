#pragma once

// The goods-notice window: the goods-flow notices (purchases, purchase returns,
// transfers in and out) that wait for the shop's confirmation, 8 a page, the products of
// the selected one beside them, and its confirmation. It covers the sale screen that
// opens it and ends with its back button or Escape.

#include "api/GoodsNoticeApi.h"

#include <QMetaObject>
#include <QWidget>

class NoNoticeDataForm;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

class GoodsNotices : public QWidget
{
    Q_OBJECT

public:
    explicit GoodsNotices(QWidget *parent = nullptr);
    ~GoodsNotices() override;

    // Fetches one page of notices into the list.
    void getNoticeData(int page);
    // Fills the list from a page of notices and the count of all that are open.
    void loadNoticeList(const GoodsNoticeApi::NoticePage &notices, int page);

    int totalCount() const { return total; }
    int pageCount() const { return pages; }
    int currentPage() const { return page; }

signals:
    // A fetch found no notice waiting.
    void overBuyNotice();
    // The window has left the screen: the window beneath takes the keys back.
    void closed();

public slots:
    void getNoticeDetail(QListWidgetItem *current, QListWidgetItem *previous);
    void getNoticePrevPage();
    void getNoticeNextPage();
    void confirmGoods();
    void btnback_clicked();
    // Back to page 1: new notices arrived.
    void updataNoticeList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void setUpProductTable();
    void applyStyleSheet();
    void setPageButtons(bool prevEnabled, bool nextEnabled);
    void followCurrentItem(bool follow);

    int total = 0;
    int pages = 0;
    int page = 0;
    QMetaObject::Connection currentItemFollower;

    QVBoxLayout *mainvLayout = nullptr;
    QWidget *titleBar = nullptr; // "widget"
    QWidget *widget_8 = nullptr;
    QWidget *widget_2 = nullptr;
    QWidget *widget_14 = nullptr;
    QWidget *widget_3 = nullptr;
    QPushButton *btnback = nullptr;
    QLabel *titlelbl = nullptr;
    QLabel *noticecountlbl = nullptr;
    QListWidget *noticelist = nullptr;
    QPushButton *btnprevpage = nullptr;
    QPushButton *btnnextpage = nullptr;
    QLabel *lblpagenum = nullptr;
    QLabel *businamelbl = nullptr;
    QLabel *businolbl = nullptr;
    QLabel *busidatelbl = nullptr;
    QTableView *producttable = nullptr;
    QLabel *lblbillproductcount = nullptr;
    QPushButton *confirmGoodsBtn = nullptr;
    QStandardItemModel *productModel = nullptr;
    NoNoticeDataForm *placeholder = nullptr;
};
