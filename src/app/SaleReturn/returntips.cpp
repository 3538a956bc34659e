#include "SaleReturn/returntips.h"

#include "SaleReturn/returncontroller.h"
#include "Widgets/settlepanel.h"

#include "Common.h"
#include "TamberlyAlert.h"
#include "money.h"

#include <QLineEdit>
#include <QWidget>

ReturnTips::ReturnTips(ReturnController *controller, QLineEdit *reduction, SettlePanel *settle,
                       std::function<void()> focusScan, QWidget *screen)
    : QObject(screen), controller(controller), reduction(reduction), settle(settle),
      focusScan(std::move(focusScan)), screen(screen)
{
}

void ReturnTips::billReduction(int mode)
{
    // The tip stands only while the reduction is still the sale's own amount, which the
    // cashier then types again.
    const QString text = controller->billReductionTip(mode, !controller->reduction().isEmpty());
    if (text.isEmpty())
        return;
    show(text);
    reduction->setText(Money().text());
    focusScan();
}

bool ReturnTips::fullReduction(int mode)
{
    const QString text = controller->fullReductionTip(mode);
    if (text.isEmpty())
        return false;
    show(text);
    settle->hideFullReduction();
    focusScan();
    return true;
}

bool ReturnTips::afterEdit(int row)
{
    bool reductionLeft = false;
    if (controller->wholeBill()) {
        const ReturnController::Departure departure = controller->departureOf(row);
        if (departure != ReturnController::Departure::None) {
            const int mode = departure == ReturnController::Departure::OtherCount ? 1 : 2;
            billReduction(mode);
            if (controller->carriesFullReduction(row)) {
                fullReduction(mode);
                reductionLeft = true;
            }
        }
    }
    focusScan();
    return reductionLeft;
}

void ReturnTips::show(const QString &text)
{
    TamberlyAlert *tip = Common::alert4class(text, screen);
    if (!tip)
        return;
    // Queued: the tip is wholly gone when the keys move on.
    connect(tip, &QObject::destroyed, this, &ReturnTips::keysBack, Qt::QueuedConnection);
    tip->show();
    tip->raise();
    tip->activateWindow();
}

void ReturnTips::keysBack()
{
    const auto tips = screen->findChildren<TamberlyAlert *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = tips.crbegin(); it != tips.crend(); ++it) {
        if ((*it)->isVisible()) {
            (*it)->activateWindow();
            return;
        }
    }
    // The last tip read: the screen takes the keys back where they were left (the scan
    // input, or the refund dialog opened meanwhile), the scan input when that went.
    if (!screen->isVisible())
        return;
    screen->window()->activateWindow();
    const QWidget *left = screen->window()->focusWidget();
    if (!left || !left->isVisible())
        focusScan();
}
