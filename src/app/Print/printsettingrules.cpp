/*
 * Translates between the numeric print settings the server keeps and the short texts the page
 * holds, and builds the two records that get saved. Both records take their top title from the
 * session and share one footer, whatever titles were loaded before.
 */
#include "Print/printsettingrules.h"

#include "UserLoginInfo.h"

namespace PrintSettingRules {

QString defaultBottomTitle()
{
    return QStringLiteral("多谢惠顾  欢迎下次再次光临");
}

QString nowPrintText(const PrintApi::Settings &settings)
{
    return QString::number(settings.nowPrint);
}

QString widthText(const PrintApi::Settings &settings)
{
    // Read as every receipt reads it, so the page marks the paper the receipts print on.
    return settings.paperWidth == 80 ? QStringLiteral("2") : QStringLiteral("1");
}

PrintApi::SavedSettings pageSettings(const QString &nowPrint, const QString &printName,
                                     const QString &printIp, const QString &widthText,
                                     const UserLoginInfo &session)
{
    PrintApi::SavedSettings s;
    s.printName = printName;
    // Text that is no number, an empty one included, becomes 0; 80 mm paper, held as "2", goes out
    // as 2.
    s.widthType = widthText.toInt();
    s.topTitle = session.ContactName;
    s.bottomTitle = defaultBottomTitle();
    s.nowPrint = nowPrint.toInt();
    s.printIp = printIp;
    return s;
}

PrintApi::SavedSettings firstSettings(const QString &defaultPrinter, const UserLoginInfo &session)
{
    PrintApi::SavedSettings s;
    s.printName = defaultPrinter;
    s.widthType = 1;
    s.topTitle = session.ContactName;
    s.bottomTitle = defaultBottomTitle();
    s.withSwitch = false;
    return s;
}

} // namespace PrintSettingRules
