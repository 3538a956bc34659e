/*
 * Turns one display event, together with what the sale screen shows at that moment, into the
 * message for the customer display. build() visits the event with Build for the contents, then
 * sets the kind through typeOf(). Events without an overload of their own fall to Build's template
 * and carry the bill's summary. When the screen has a feed, billSummary() takes the lines from it,
 * and that call also records them as told, so a message built this way has to reach the display,
 * and in order. atRest() and opensBillView() change no state.
 */
#include "display/displayevent.h"

#include "sale/bill.h"
#include "sale/billdiscount.h"
#include "sale/member.h"

namespace DisplayMessage {

namespace {

using namespace DisplayEvent;

// The kind of each event as the display's bill view knows it.
struct TypeOf
{
    // There is no generic overload here, unlike in Build: an alternative added to the Event
    // variant does not compile until it is given a kind.
    Kind operator()(const SaleSaved &) const { return Kind::Saved; }
    Kind operator()(const LineAdded &) const { return Kind::LineAdded; }
    Kind operator()(const LineRemoved &) const { return Kind::LineRemoved; }
    Kind operator()(const MemberBound &) const { return Kind::MemberBound; }
    Kind operator()(const BillCleared &) const { return Kind::Cleared; }
    Kind operator()(const TopUp &) const { return Kind::TopUp; }
    Kind operator()(const LineEdited &) const { return Kind::LineEdited; }
    Kind operator()(const CheckoutOpened &) const { return Kind::Checkout; }
    Kind operator()(const MemberCleared &) const { return Kind::MemberCleared; }
    Kind operator()(const PayStarted &) const { return Kind::Pay; }
    Kind operator()(const PayPicture &) const { return Kind::PayPicture; }
    Kind operator()(const PayClosed &) const { return Kind::PayClosed; }
    Kind operator()(const BillDiscountChanged &) const { return Kind::BillChanged; }
    Kind operator()(const AmountDueChanged &) const { return Kind::BillChanged; }
    Kind operator()(const CheckoutLeft &) const { return Kind::CheckoutLeft; }
    Kind operator()(const AdvertChanged &) const { return Kind::Advert; }
    // Holding and taking back share a kind; the summary sent along shows which lines stand
    // afterwards.
    Kind operator()(const BillHeld &) const { return Kind::Held; }
    Kind operator()(const BillRetrieved &) const { return Kind::Held; }
};

// Fills in everything but the type. A plain overload wins over the template when both match, so an
// event added to the variant gets the bill's summary unless an overload is written for it.
struct Build
{
    const BillScreen &screen;

    // Every change of the bill itself: the bill as it now stands.
    template <typename E> Message operator()(const E &) const
    {
        return billSummary(screen, QString());
    }
    Message operator()(const AmountDueChanged &) const
    {
        return billSummary(screen, QStringLiteral("结算金额改变"));
    }
    Message operator()(const SaleSaved &) const
    {
        // The bill stays unset, so the feed is not asked and its pending changes wait for the next
        // summary.
        Message message;
        message.mark = QStringLiteral("checkout quit");
        return message;
    }
    Message operator()(const MemberBound &e) const
    {
        // The member is bound before the panel shows it: the display gets the bill as it
        // stands with the member's own name and card, not an empty bill.
        Message message = billSummary(screen, QString());
        // billSummary() has emplaced the bill by now, so it can be dereferenced.
        message.bill->clientName = e.name;
        message.bill->clientCode = e.code;
        message.discountRate = e.rate;
        return message;
    }
    Message operator()(const BillCleared &e) const
    {
        Message message;
        message.force = e.force;
        return message;
    }
    Message operator()(const TopUp &e) const
    {
        Message message;
        message.hasTopUp = true;
        message.save = e.save;
        message.gift = e.gift;
        message.state = e.state;
        // An open form leaves `ps` unset, which tells it from the two named cases. Name and card
        // are copied for a new member only, even if the event carries them in another form.
        switch (e.form) {
        case TopUp::Form::Open:
            break;
        case TopUp::Form::Closed:
            message.ps = QStringLiteral("close");
            break;
        case TopUp::Form::NewMember:
            message.ps = QStringLiteral("newclient");
            message.clientName = e.clientName;
            message.clientCode = e.clientCode;
            break;
        }
        return message;
    }
    Message operator()(const PayStarted &e) const
    {
        Message message;
        message.payway = e.payWay;
        message.paytype = e.payType;
        message.amt = e.amount;
        // A top-up paid online also shows what is saved and given.
        if (e.save > Money()) {
            // The saved amount alone decides: save 0.00 with gift 20.00 does not get here.
            message.hasTopUp = true;
            message.save = e.save;
            message.gift = e.gift;
        }
        return message;
    }
    Message operator()(const PayPicture &e) const
    {
        Message message;
        message.path = e.path;
        return message;
    }
    // These four send their kind and nothing else. Without the overloads the template would attach
    // a summary and use up the feed's pending changes.
    Message operator()(const CheckoutOpened &) const { return Message(); }
    Message operator()(const CheckoutLeft &) const { return Message(); }
    Message operator()(const PayClosed &) const { return Message(); }
    Message operator()(const AdvertChanged &) const { return Message(); }
};

} // namespace

Message billSummary(const BillScreen &screen, const QString &mark)
{
    Message message;
    message.mark = mark;
    Summary &summary = message.bill.emplace();
    summary.rows = screen.rowCount;
    summary.clientName = screen.clientName;
    summary.clientCode = screen.clientCode;
    summary.totalAmt = screen.amountDue;
    summary.totalCount = screen.itemCount;
    // The smaller count keeps the reads inside the bill: 5 rows on the screen and 4 in the bill
    // read 4 lines, while `summary.rows` still says 5.
    const int rows = screen.bill ? qMin(screen.rowCount, screen.bill->rows()) : 0;
    if (screen.bill && screen.feed) {
        screen.feed->take(*screen.bill, rows, summary);
        return message;
    }
    // Without a feed the lines go out whole and `changesOnly` keeps its default of false. qMax
    // stops a negative row count from turning into a huge size_t.
    summary.lines.reserve(size_t(qMax(rows, 0)));
    for (int row = 0; row < rows; ++row)
        summary.lines.push_back(lineOf(*screen.bill, row));
    return message;
}

Kind typeOf(const DisplayEvent::Event &event)
{
    return std::visit(TypeOf(), event);
}

Message build(const DisplayEvent::Event &event, const BillScreen &screen)
{
    Message message = std::visit(Build{screen}, event);
    // Set last, because the contents come with the default type, Kind::Bill.
    message.type = typeOf(event);
    return message;
}

bool atRest(const BoundMember &member, const BillDiscount &discount, UnitPrice amountDue)
{
    // The member button reads "来宾" for a guest, and for a member of that name too; the
    // display takes such a member for a guest as well.
    const bool guest = !member.isBound() || member.name == QStringLiteral("来宾");
    // Rounding comes before the test, so a remainder of 0.004 counts as nothing due.
    return guest && discount.figure() == 0 && amountDue.rounded().isZero();
}

bool opensBillView(const DisplayEvent::Event &event)
{
    if (std::holds_alternative<DisplayEvent::AmountDueChanged>(event))
        return false;
    if (const auto *discount = std::get_if<DisplayEvent::BillDiscountChanged>(&event))
        return discount->figure != 0;
    // The remaining events open the view even when their message has no bill, as with PayStarted.
    return true;
}

} // namespace DisplayMessage
