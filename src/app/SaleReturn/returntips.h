#pragma once

// The one-time tips of a return that departs from the sale it is made against: the sale's
// own bill amount and its full reduction cannot be shared out by a partial or changed
// return, and the cashier is told so once each (the controller keeps which are still due
// and words them). A tip takes the keys while it is shown; when the last one goes, the
// screen takes them back where they were left.

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;
class ReturnController;
class SettlePanel;

class ReturnTips : public QObject
{
    Q_OBJECT

public:
    // `reduction` is the bill reduction input, `settle` the panel with the full-reduction
    // badge; `focusScan` puts the keys on the screen's scan input. The tips open over
    // `screen`.
    ReturnTips(ReturnController *controller, QLineEdit *reduction, SettlePanel *settle,
               std::function<void()> focusScan, QWidget *screen);

    // `mode` 1: only a part of the sale is returned; 2: a price was changed.
    // The sale's bill amount, while the reduction input still shows it: the input goes
    // back to nothing for the cashier to type again.
    void billReduction(int mode);
    // The sale's full reduction: it leaves the return and its badge goes. True when told.
    bool fullReduction(int mode);
    // The line editor changed line `row` of a whole-sale return: the tips its departure
    // from the sale calls for. True when the full reduction left the return.
    bool afterEdit(int row);

private:
    void show(const QString &text);
    void keysBack();

    ReturnController *controller;
    QLineEdit *reduction;
    SettlePanel *settle;
    std::function<void()> focusScan;
    QWidget *screen;
};
