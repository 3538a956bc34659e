#pragma once

// The member a return is made for, as the return reads the member's record: the panel's
// figures, the purse the refund may go onto and the points taken back from. No record is
// the guest.

#include "money.h"

#include <QString>

namespace Returns {

struct ReturnMember
{
    bool known = false; // a record of the member was read
    QString id;         // ClientId
    QString code;       // ClientCode, the card number
    QString name;       // ClientName
    double totalPoints = 0;
    Money preAmt; // the balance, below 0 a debt
    QString birth;
    int birthType = 0;
    // The member's own rate: a record that names none gives no discount.
    Rate rate = Rate::full();
    int openMicro = 0; // 1: the member follows the shop's WeChat account
};

} // namespace Returns
