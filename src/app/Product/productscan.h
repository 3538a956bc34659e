#pragma once

// The product scan of the sale screen and of the return screen: what a scanned code finds.
// The whole code is asked for, and with the shop's scale on (a single shop) the product a
// scale label names as well, each product found with whether it earns points. Once a
// question got no answer the scan asks nothing more and fails: the next question would
// only wait as long again, and goods whose points are not known are not rung up as earning
// none.
//
// The products stay as the server sent them, with what the scan completed on them (the
// label's weight and amount, CanPoint): the pickers list these rows and hand the chosen
// one back. Each screen reads the one product it adds into its own line record, once.

#include <QJsonArray>
#include <QString>

namespace ProductScan {

// Whose scan it is: each screen asks the server in its own words (ProductApi::lookup,
// ProductApi::lookupForReturn) and reads blanks around a code as it always did.
enum class Screen
{
    Sale,
    Return
};

// What a scanned code found.
struct Found
{
    enum Kind
    {
        Failed,       // the server refused or did not answer: `message` says why
        NotFound,     // no product has the code
        One,          // `products` holds the one product
        Several,      // `products` to choose from
        ChooseWeighed // a label that names a weighed product beside the whole code's
                      // products: `products`, then `weighed`, to choose from
    };
    Kind kind = NotFound;
    QString message;
    QJsonArray products;
    QJsonArray weighed;
    // The scale road asked for the label's product (the whole code was answered).
    bool labelAsked = false;
    // A question got no answer; nothing was asked after it.
    bool unanswered = false;
};

// Looks up `typed` as the cashier scanned it for the member `clientId` (empty: a guest).
Found find(const QString &typed, const QString &clientId, Screen screen);

} // namespace ProductScan
