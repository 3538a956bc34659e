#pragma once

// The frame the two member pickers share: the dark layer over the opener, the panel with
// its title, the search line and button, the member table, the count line and the
// buttons "加入" and "取消", under the object names the style sheets and tests use.

#include "Widgets/listpicker.h"
#include "api/clientrecord.h"

class QStandardItemModel;

namespace ClientPicker {

constexpr int kTableWidth = 552;

// The form's parts; "content_area" is 602 x 431.
using Form = ListPicker::Parts;

// Builds the frame into `picker`, which gets a grid layout holding the dark layer.
Form build(QWidget *picker);

// The table's look and behaviour: read-only, whole rows one at a time, alternating
// rows, "微软雅黑" 9 points, the last column taking the rest, a slim scroll bar.
void setUpTable(QTableView *table);

// Writes a member record into row `row` (which exists), the picker's first 15 columns:
// card number, name and phone as plain text when `plainTexts`, else left empty for the
// opener's own marked texts; points without decimals; balance (signed), arrears and
// PreAmt as amounts; the rate as the pickers keep it.
void writeMember(QStandardItemModel *model, int row, const ClientRecord::Listed &member,
                 bool plainTexts);

} // namespace ClientPicker
