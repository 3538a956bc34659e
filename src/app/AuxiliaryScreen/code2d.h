#pragma once

// The payment overlay that asks the customer to scan the shop's QR code: the code (a
// loading animation until its picture is there), the amount due, the count and the saving.

#include "AuxiliaryScreen/paycard.h"

#include <QPointer>
#include <QWidget>

class QMovie;
class QPixmap;

class Code2D : public QWidget
{
    Q_OBJECT

public:
    // Covers `parent` (which must be given). An empty `path` shows the loading animation.
    // `payKind` 1 is Alipay, any other WeChat Pay.
    Code2D(QWidget *parent, const QString &path, int payKind, double count, Money amountDue,
           Money discount);

    void init(const QString &path, int payKind, double count, Money amountDue, Money discount);
    // Shows the picture at `path` in place of the animation or an earlier picture.
    void codePath(const QString &path);

    // The greeting for a payment kind.
    static QString greetingFor(int payKind);

private:
    void showPicture(const QPixmap &picture);

    PayCard card;
    QPointer<QMovie> loading;
};
