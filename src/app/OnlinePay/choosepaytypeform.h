#pragma once

// Asks how an Alipay or WeChat Pay payment is to be taken, until the cashier's first
// successful online payment remembers a way: "条码支付" (the customer's pay code is
// scanned) or "扫码支付" (the customer scans a QR code the till shows). It covers its
// opener, reports once with choosePayOver (0 closed, 1 QR code, 2 pay code) and deletes
// itself; a choice also tells the customer display (type 9). It remembers nothing.

#include "display/displayevent.h"
#include "money.h"
#include "payframe.h"

#include <QWidget>

class QLabel;
class QPushButton;

class ChoosePayTypeForm : public QWidget
{
    Q_OBJECT
public:
    // payType 2 WeChat Pay, any other value Alipay; money only travels in the display
    // message.
    ChoosePayTypeForm(int payType, Money money, QWidget *parent);

signals:
    void choosePayOver(int way);
    void signal_send(const DisplayEvent::Event &event);

public slots:
    void slot_chooseScanBarCode();
    void slot_chooseScanQrCode();
    void on_pb_close_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void initConnect();
    void initStyle();
    QWidget *buildTile(const char *tileName, const char *prefix, const QString &icon,
                       const QString &title, const QString &description);
    void choose(int way);

    PayFrame frame;
    QLabel *label_712111 = nullptr;
    QWidget *bottom_widget = nullptr;
    QWidget *wid_barcode = nullptr;
    QWidget *widget_3 = nullptr;
    int payType = 1;
    Money money;
    bool answered = false;
};
