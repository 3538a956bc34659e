#pragma once

// The return screen: goods taken back either against an original sale ("关联单据": the
// sale is found by its bill number or its member and its lines are loaded with what is
// still returnable) or without one ("不关联单据": products are scanned or a no-code price
// is typed). It lies over its opener (the sale screen, or the sales query for one bill)
// and lives until the cashier leaves it or a return is saved.
//
// One class spread over files by concern: the frame, modes and leaving
// (addsalereturnbysale.cpp), finding and loading the original sale (_bill), what a change
// of the lines takes with it beyond the table (_lines), the member (_member), the totals
// (_totals), what the keys ask of the return (_keys; the keys and the keypad themselves
// are ReturnKeys') and the settle button and what follows a saved return (_save). The
// lines are a Returns::ReturnBill shown by the ReturnLinesPanel (the table, its clicks,
// the line editor and the products taken back without a sale); the return itself is the
// ReturnController's (the sale loaded, its lines made and priced, whether a mode may
// change or the screen be left, the one-time tips, the points, the settlement's checks
// and the save): the screen keeps the form, the focus, the keys and the prompts. The two
// mode buttons are a ReturnModeBar.

#include "SaleReturn/returncontroller.h"
#include "SaleReturn/returnrules.h"
#include "SaleReturn/returntablemodel.h"
#include "Widgets/scanscreen.h"

#include "returns/returnbill.h"
#include "returns/returnedstock.h"
#include "returns/returnmember.h"
#include "returns/returnorder.h"
#include "returns/returnsave.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class Print;
class QLineEdit;
class ReturnKeys;
class ReturnLinesPanel;
class ReturnTips;

namespace Ui {
class AddSaleReturnBySale;
}

class AddSaleReturnBySale : public QWidget, public ScanScreen
{
    Q_OBJECT

public:
    // `saleId` not empty: the screen was opened for that sale (from the sales query) and
    // loads it before it shows.
    AddSaleReturnBySale(const QString &saleId, QWidget *parent = nullptr);
    ~AddSaleReturnBySale() override;

    // The windows over the screen hand the keys back to the scan input.
    void focusScanInput() override;

    ReturnTableModel *lineModel() const;
    ReturnLinesPanel *linesPanel() const;
    // The lines of the return.
    const Returns::ReturnBill &lines() const { return order.bill(); }
    int lineCount() const { return order.bill().size(); }

    // ---- the screen's working state beside the return
    // The sale the screen was opened for (by the sales query), which hears of the save.
    QString openedSaleId;
    // The return and its save; the order is the controller's, which alone changes it: the
    // screen reads it.
    ReturnController *controller;
    const Returns::ReturnOrder &order;
    // The screen's keys, its keypad and the arrows over its lines.
    ReturnKeys *keys = nullptr;
    // The one-time tips about the loaded sale's reductions.
    ReturnTips *tips = nullptr;
    Print *printer = nullptr;
    QPointer<QWidget> refundDialog; // the open refund settlement
    QString noCodeProductId;
    // The return's figures as the last change left them; they are the controller's, which
    // alone writes them: the screen shows them.
    const Returns::ReturnFigures &figures;
    // The controller answered that the return is locked (its last save may be stored):
    // the cashier is told. refusedByLock tells it when `answer` is that, and says so.
    void tellLocked();
    bool refusedByLock(ReturnController::Step answer);

    // ---- operations the other parts of the screen share
    void clearLines();
    // The member panel in the shop's layout as it stands now.
    void refreshMemberLayout();
    void clearMember();

    // finding and loading the original sale
    // The sales found for a bill number (`kind` 1) or a member (2): one is loaded, several
    // go to the bill picker.
    void fillDataBySale(const ReturnController::SalesFound &found, int kind, QJsonObject *member);

    // the lines
    // The cashier's change of one column of line `row`, as the lines panel takes it.
    void changeLine(int row, int column, const Returns::ReturnLine &changed);

    // the member
    void queryClientInfo();

    // totals
    void calTotalAmt();
    void calPoint();

signals:
    void addSaleReturnOver();
    // The screen has left the screen: the window beneath takes the keys back.
    void closed();
    void signal_returnProInfo(const QVector<Returns::ReturnedStock> &returned);

public slots:
    // frame and modes
    void on_relateBill_clicked();
    void on_noRelateBill_clicked();
    void on_exit_checkout_clicked();
    void noProductTip();
    void slot_noprint();

    // scan entry and the original sale
    void on_scanBarcodeOrBillNo_returnPressed();
    void confirmSelectSaleBill(const QString &saleId);

    // the lines
    void removeSelectedRow(const QString &row);
    void removeTicked();

    // lines without an original sale
    void on_noCodeCash_returnPressed();

    // the member
    void on_scanClient_returnPressed();
    void on_scanClient_textEdited(const QString &text);
    void fillClientInfo(QJsonObject *member);
    void getClientKeyQuerySale(QJsonObject *member);
    void noClientTip();
    void on_clientName_clicked();
    void clientInfo_solt();
    void slot_CancelChooseClient();
    void slot_rechoseclient();

    // totals
    // The reduction input handed over what the cashier typed (`text`, as it reads). While
    // the return is locked the input shows the reduction it was sent with again.
    void discountChange(const BillDiscount &typed, const QString &text);
    // The refund and the points again under the reduction as it stands.
    void refigureReduction();
    void on_billDiscount_clicked();

    // settlement
    void on_checkoutButton_clicked();
    void saveBill(const Returns::RefundSettlement &refund);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initWindow();
    // The keys and the keypad over the screen's inputs, and what their asks do.
    void setUpKeys();
    // Ctrl+Delete: every line goes, and the member as the return's mode says.
    void emptyLines();
    void loadStyleSheets();
    void setUpTable();
    // The return turned against a sale (`relate`) or to goods without one, once the
    // controller lets it and the cashier agreed: the table and the member emptied, the
    // inputs and buttons of the new mode shown.
    void switchMode(bool relate);
    void placeReductionRow();
    void fitInputsToMemberPanel();
    void showRateEntry(bool emptyText);
    void showAmountEntry();
    void showMember(const Returns::ReturnMember &member, bool birthday);
    void restoreBoundMember();
    // The rates a member change gives the lines, each priced again as the cashier's
    // change of a rate is.
    void applyLineRates(const ReturnController::MemberChange &change);
    void openMemberPicker(const QJsonArray &members, const QString &text, bool focusList);
    void resetReductionWhenEmpty();
    void askToKeepMember();
    void focusScan();
    void showRefund(UnitPrice refund);
    // None shows nothing and takes nothing back.
    void showPoints(std::optional<qint64> points);
    // The bill reduction input read in its mode.
    BillDiscount reduction() const;

    Ui::AddSaleReturnBySale *ui = nullptr;
};
