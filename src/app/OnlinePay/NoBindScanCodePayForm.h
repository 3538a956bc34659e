#pragma once

// Takes an Alipay payment through the shop's own fixed QR picture: no payment service is
// asked, the customer scans the picture and the cashier confirms by hand. The picture is
// downloaded anew while the till is online and kept as PNG for the times it is not. It
// covers its opener, reports once with payOver (an OnlinePay::PayOutcome) and deletes
// itself.
// Keys go on to the opener.

#include "money.h"
#include "onlinepayrules.h"
#include "payframe.h"

#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;

class NoBindScanCodePayForm : public QWidget
{
    Q_OBJECT
public:
    NoBindScanCodePayForm(Money money, QWidget *parent);

signals:
    void payOver(const OnlinePay::PayOutcome &result);

public slots:
    void on_pb_payed_clicked();
    void on_pb_cancel_clicked();
    void slot_showQrCode(QString path);
    void on_pb_close_clicked();

private:
    void buildForm();
    void initForm();
    void loadQrCode();
    void showPicture(const QString &path);
    void finish(bool success);

    PayFrame frame;
    QMovie *loadingMovie = nullptr;
    bool isFinished = false;

    QLabel *label_712111 = nullptr;
    QLabel *lbl_src = nullptr;
    QLabel *lbl_movie = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_8 = nullptr;
    QLabel *label_9 = nullptr;
    QLabel *lblPayAmt = nullptr;
    QPushButton *pb_payed = nullptr;
    QPushButton *pb_cancel = nullptr;
};
