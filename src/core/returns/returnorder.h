#pragma once

// One return being made: its lines (the return bill) and what beside them the refund rules
// read (whether it is made against a sale, the bound member, the point rule, the bill
// reduction's mode, the loaded sale's full reduction). The return screen owns one; the
// return table is a view of its lines.
//
// The state is the rules' ReturnState, which the return is: every rule takes the return
// itself.

#include "returns/returnfigures.h"
#include "returns/returnlines.h"

namespace Returns {

class ReturnOrder : public ReturnState
{
public:
    ReturnOrder() = default;
    ReturnOrder(const ReturnOrder &) = delete;
    ReturnOrder &operator=(const ReturnOrder &) = delete;

    ReturnBill &bill() { return m_bill; }
    const ReturnBill &bill() const { return m_bill; }

private:
    ReturnBill m_bill;
};

} // namespace Returns
