#include "SaleReturn/returnkeys.h"

#include "SaleReturn/returncontroller.h"

#include "Widgets/keypadhost.h"
#include "Widgets/linenavigator.h"
#include "Widgets/numberkeyboard.h"

#include "Common.h"
#include "HttpClient.h"
#include "Validator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

ReturnKeys::ReturnKeys(ReturnController *controller, const Inputs &inputs,
                       std::function<bool()> refuseWhileSaveUnsure, QWidget *screen)
    : QObject(screen), controller(controller),
      refuseWhileSaveUnsure(std::move(refuseWhileSaveUnsure)), screen(screen), scan(inputs.scan),
      noCode(inputs.noCode), member(inputs.member), reduction(inputs.reduction),
      lines(inputs.lines), reductionKey(inputs.reductionKey)
{
    setUpKeypad();
    // After the keypad's: the keys are seen here before the keypad sees the presses.
    for (QWidget *w : {static_cast<QWidget *>(scan), static_cast<QWidget *>(noCode),
                       static_cast<QWidget *>(member), static_cast<QWidget *>(lines),
                       static_cast<QWidget *>(reduction)})
        w->installEventFilter(this);

    connect(inputs.scanKey, &QPushButton::clicked, this, &ReturnKeys::openScanKeypad);
    connect(inputs.noCodeKey, &QPushButton::clicked, this, &ReturnKeys::openNoCodeKeypad);
    connect(inputs.memberKey, &QPushButton::clicked, this, &ReturnKeys::openMemberKeypad);
    connect(inputs.reductionKey, &QPushButton::clicked, this, &ReturnKeys::openReductionKeypad);
    connect(scan, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Space settles, so a blank comes only with a scanner's code or a paste, and is no
        // part of the number; each removal changes the text again, so every trailing
        // blank goes.
        if (text.endsWith(QLatin1Char(' ')))
            scan->setText(text.left(text.size() - 1));
    });
}

void ReturnKeys::setUpKeypad()
{
    using Opening = KeypadHost::Opening;
    keypad = new NumberKeyboard(screen);
    keypad->hide();
    host = new KeypadHost(keypad, screen, KeypadHost::Habit::AsLeft);
    // The host's openings ask the keys: it goes with them.
    host->setParent(this);
    host->attach(scan, [this] {
        return Opening{scan,
                       controller->order().isRelate ? QStringLiteral("扫描销售单")
                                                    : QStringLiteral("扫描商品"),
                       nullptr};
    });
    host->attach(member, [this] { return Opening{member, QStringLiteral("扫描会员"), nullptr}; });
    host->attach(noCode, [this] {
        return Opening{noCode, QStringLiteral("无码退货"), KeypadHost::amountRule(6)};
    });
    host->attach(
        reduction,
        [this] {
            if (controller->order().reductionByAmount == 0)
                return Opening{reduction, QStringLiteral("折扣"), KeypadHost::countRule(4)};
            return Opening{reduction, QStringLiteral("减退"), KeypadHost::amountRule(9)};
        },
        [this] { return mayChangeReduction(); });
    // A press on the table opens the keypad for nothing: its entry is dropped. Presses on
    // the table arrive at its viewport.
    const auto forNothing = [] { return Opening{}; };
    host->attach(lines, forNothing);
    host->attach(lines->viewport(), forNothing);

    host->setEntryGuard([this](QLineEdit *) { return !refuseWhileSaveUnsure(); });
    host->onEntry(scan, [this] { emit scanEntered(); });
    host->onEntry(noCode, [this] { emit noCodeEntered(); });
    host->onEntry(member, [this] { emit memberEntered(); });

    // Up from no line or a blank row goes to the last line.
    navigator = new LineNavigator(
        lines, [this] { return controller ? controller->order().bill().size() : 0; },
        LineNavigator::UpFromNoLine::LastLine);
    navigator->setTabbing(reduction, scan, Qt::OtherFocusReason);
}

void ReturnKeys::screenKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_H:
        if (ctrl)
            member->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_W:
        if (ctrl)
            noCode->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_S:
        if (ctrl)
            emit editLine();
        break;
    case Qt::Key_Space:
        emit settle();
        break;
    case Qt::Key_Escape:
        emit leave();
        break;
    case Qt::Key_F1:
        if (controller->order().isRelate)
            emit freeMode();
        else
            emit relateMode();
        break;
    case Qt::Key_F2:
        focusScan();
        break;
    default:
        break;
    }
}

bool ReturnKeys::mayChangeReduction()
{
    using Right = ReturnController::ReductionRight;
    const Right right = controller->mayChangeReduction();
    if (right != Right::RefusedNow)
        return right == Right::Allowed;
    reduction->setReadOnly(true);
    Common::banner(2, QStringLiteral("对不起，您无权进行该操作"), screen);
    reductionKey->setEnabled(false);
    focusScan();
    return false;
}

bool ReturnKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The screen lets go of the keys before its parts go; should an event still come from
    // a part on its way out, it is not read as what it no longer is.
    if (controller.isNull() || lines.isNull() || reduction.isNull())
        return false;
    if (event->type() == QEvent::KeyPress)
        return inputKey(watched, static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusIn && watched == reduction) {
        if (!reduction->isReadOnly())
            mayChangeReduction();
    }
    return false;
}

bool ReturnKeys::inputKey(QObject *watched, QKeyEvent *key)
{
    // After a save of unknown outcome the inputs take no typing and no line goes.
    if ((key->key() == Qt::Key_Delete ||
         (qobject_cast<QLineEdit *>(watched) && Validator::editsText(key))) &&
        refuseWhileSaveUnsure())
        return true;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const int row = lines->currentIndex().row();
    const Returns::ReturnBill &bill = controller->order().bill();
    switch (key->key()) {
    case Qt::Key_Delete:
        if (ctrl)
            emit emptyLines();
        else if (row >= 0 && row < bill.size() && !bill.line(row).productId.isEmpty())
            emit removeLine(row);
        break;
    case Qt::Key_Space:
        // Handled here, the space is typed nowhere and reaches the screen no more: the
        // settlement starts once.
        emit settle();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
        navigator->handleKey(key->key());
        break;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (watched == noCode && noCode->text().isEmpty())
            focusScan();
        break;
    default:
        break;
    }
    return false;
}

void ReturnKeys::openScanKeypad()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    host->openFor(scan);
}

void ReturnKeys::openNoCodeKeypad()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    host->openFor(noCode);
}

void ReturnKeys::openMemberKeypad()
{
    if (!HttpClient::getNetIsConnection(1))
        return;
    host->openFor(member);
}

void ReturnKeys::openReductionKeypad()
{
    if (!HttpClient::getNetIsConnection(1) || !mayChangeReduction())
        return;
    // The button's caption is "折扣" in either mode.
    host->open({reduction, QStringLiteral("折扣"),
                controller->order().reductionByAmount == 0 ? KeypadHost::countRule(4)
                                                           : KeypadHost::amountRule(9)});
}

void ReturnKeys::focusScan()
{
    scan->setFocus(Qt::OtherFocusReason);
}
