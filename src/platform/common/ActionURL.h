#pragma once

#include <QString>

// Server addresses. URL_API_HOST is the base of every action ("<base>Sale/AddSale");
// the values come from the CASHIER_* settings (AppProperty::loadSettings).
class ActionURL
{
public:
    static QString URL_API_HOST;
    static QString BS_URL;         // web back office
    static QString PRODUCT_ACTION; // base of the product's web pages (help.html, ...)
    static QString HOST;
    static QString IPHOST;
    static QString DEV_IPHOST; // the development server: windows are not kept on top there
    static QString EDITPWD_ACTION;
    static QString PUSHMESSAGE_ACTION;
    static QString SMSPUSHMESSAGE_ACTION;
    static QString UPDATESTOCK_ACTION;

    // "<URL_API_HOST><action>".
    static QString api(const QString &action) { return URL_API_HOST + action; }
    // Points every address at one API base (tests, settings).
    static void setApiHost(const QString &base);
};
