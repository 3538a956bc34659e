#pragma once

#include "scanscreen.h"

class Bill;
struct BoundMember;

// What the windows over the sale screen (checkout, line editor, member and product
// pickers, held bills, the return screen, the settings and the hand-over) may ask of it.
// The screen implements it; such a window asks it instead of reaching into the screen's
// widgets.
class SaleScreen : public ScanScreen
{
public:
    // The bill on screen, as the pricing left it.
    virtual const Bill &bill() const = 0;
    // The bound member; a guest's has an empty id.
    virtual const BoundMember &boundMember() const = 0;
    // Whether a window of the screen's own lies over it: keys then belong to that window.
    virtual bool isCovered() const = 0;
    // The hand-over's checks (connection, no lines on the bill, the sale permission), each
    // refusal told on the screen.
    virtual bool mayHandOver() = 0;
    // While the bill holds lines, says "当前交易未结束，不能退出系统！" on the screen and
    // answers true: logout, clearing the local data and an update would lose the bill.
    virtual bool refuseWhileBillOpen() = 0;

    // The sale screen that `w` lies on (an ancestor of it); null when there is none.
    static SaleScreen *of(const QWidget *w)
    {
        for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
            if (auto *screen = dynamic_cast<SaleScreen *>(p))
                return screen;
        }
        return nullptr;
    }
    // refuseWhileBillOpen of the sale screen below `w`; false without one.
    static bool refuseWhileBillOpenBelow(const QWidget *w)
    {
        SaleScreen *screen = of(w);
        return screen && screen->refuseWhileBillOpen();
    }

protected:
    SaleScreen() = default;
    SaleScreen(const SaleScreen &) = default;
    SaleScreen &operator=(const SaleScreen &) = default;
    ~SaleScreen() = default;
};
