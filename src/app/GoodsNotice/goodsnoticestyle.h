#pragma once

#include <QString>

// The edition's style sheets of the goods-notice window and of its list rows.
namespace GoodsNoticeStyle {

enum Sheet
{
    Window,
    Row
};

bool isChain();
// The resource path of the edition's sheet.
QString path(Sheet which);
// A sheet's text. One that cannot be opened is logged and reads as empty.
QString read(const QString &path);
// The edition's sheet. One that cannot be opened is logged and reads as empty: the window
// goes on unstyled rather than ending the program in the middle of a sale.
QString sheet(Sheet which);

} // namespace GoodsNoticeStyle
