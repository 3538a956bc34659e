#pragma once

#include <QString>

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
};
