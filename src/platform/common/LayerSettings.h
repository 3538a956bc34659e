#pragma once

#include <QString>
#include <QStringList>

// Values of the layer that a window shows but must not build in: each is a setting with a
// built-in default.
class LayerSettings
{
public:
    // The employee number of the default employee a new account starts with
    // (CASHIER_FIRST_LOGIN_USER, default "1001").
    static QString firstLoginUser();
    // That employee's initial password (CASHIER_FIRST_LOGIN_PASSWORD, default "907180").
    static QString firstLoginPassword();

    // The folder the printer devices are found under (CASHIER_DEVICE_ROOT, default
    // "/dev"): USB printers are usb/lp*, parallel ports lp*.
    static QString deviceRoot();
    // Serial ports that hold a receipt printer (CASHIER_SERIAL_PRINTERS, separated by
    // commas; none by default). Other serial devices of the till, a scale or a customer
    // display, must never get receipts. A name without a folder is taken under the
    // device root ("ttyS0"), a path as given.
    static QStringList serialPrinters();
};
