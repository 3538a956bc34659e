#pragma once

// The sales query: this till's bills of today or of the current shift, six a page, the
// period's total and its statistics panel, and the selected bill's detail with reprint
// and return. A frameless child laid over the sale screen; closing it deletes it and
// puts the focus back into the sale screen's barcode input.

#include "api/reportrecords.h"

#include <QPointer>
#include <QWidget>

class Print;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class SaleStatisticForm;
class nosaledataform;

class SaleReportForm : public QWidget
{
    Q_OBJECT

public:
    explicit SaleReportForm(QWidget *parent = nullptr);
    ~SaleReportForm() override;

    void getTotalSaleAmt();
    void getSaleList(int page);
    void fillSaleList(const ReportRecords::BillList &bills, int page);
    void fillSaleDetailList(const QList<ReportRecords::DetailLine> &products,
                            const QString &billType);
    void hideAccountRows();
    // The edition's look; a sheet that cannot be read leaves the window working, unstyled,
    // and says so in the log.
    static QString styleSheetPath();
    bool loadStyleSheet(const QString &path);

    int queryType = 1;
    int billCount = 0;
    int pageCount = 0;
    int nowPage = 0;
    int isMemberStore = 0;
    bool isStatisticShown = false;
    QString payType;
    ReportRecords::BillDetail saleDetail;
    Print *print = nullptr;
    QPointer<SaleStatisticForm> saleStatisticForm;
    nosaledataform *noSaleDataForm = nullptr;

signals:
    // The query has left the screen: the window beneath takes the keys back.
    void closed();

public slots:
    void getSaleDetailList(QListWidgetItem *current, QListWidgetItem *previous);
    void showSaleStatisticForm();
    void hideSaleStatisticForm();
    void on_pbTodaySale_clicked();
    void on_pbThisWorkSale_clicked();
    void getPrevPage();
    void getNextPage();
    void on_btnback_clicked();
    void toPrintBill();
    void toSaleReturn();
    void on_pbsaletotal1_clicked() { showSaleStatisticForm(); }
    void on_pbsaletotal2_clicked() { showSaleStatisticForm(); }
    void on_lblsaleamount_clicked() { showSaleStatisticForm(); }
    void refreshSaleList();
    void slot_noprint();
    void on_listwidSaleList_clicked(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    QWidget *buildTopBar();
    QWidget *buildLeftColumn();
    QWidget *buildRightPart();
    void switchPeriod(int type);
    void styleTabs();
    void setPager(bool prevEnabled, bool nextEnabled);
    QRect panelGeometry() const;
    void setStatisticButtonActive(bool active);
    void showDetail(const ReportRecords::BillDetail &detail, bool isReturn,
                    const QString &billType);
    void connectList(bool on);

    QWidget *topBar = nullptr;
    QPushButton *btnback = nullptr;
    QLabel *titlelbl = nullptr;
    QPushButton *pbTodaySale = nullptr;
    QPushButton *pbThisWorkSale = nullptr;
    QPushButton *pbsalestatistic = nullptr;
    QPushButton *lblsaleamount = nullptr;
    QPushButton *pbsalelist = nullptr;
    QLabel *lblSaleCount = nullptr;
    QListWidget *listwidSaleList = nullptr;
    QPushButton *btnprevpage = nullptr;
    QPushButton *btnnextpage = nullptr;
    QLabel *lblpagenum = nullptr;
    QLabel *lblBusiName = nullptr;
    QLabel *lblSaleNo = nullptr;
    QLabel *lblReturnBusiName = nullptr;
    QLabel *lblReturnBillNo = nullptr;
    QPushButton *pbSaleReturn = nullptr;
    QPushButton *pbPrint = nullptr;
    QListWidget *listwidSaleDetail = nullptr;
    // The sale whose detail shows: the id a return starts from (kept from the last sale
    // shown) and the bill's state ("2" all returned).
    QString shownSaleId;
    QString shownBillState;
    bool listConnected = false;
    // The detail's labels: looked up here only, since the row widgets reuse their names.
    QLabel *detailLabel(const char *name) const;
    QWidget *detailHead = nullptr;
    QWidget *detailStrip = nullptr;
    QWidget *detailBand = nullptr;
};
