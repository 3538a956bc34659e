// The inputs the cashier types into, in both editions: an empty one shows its placeholder
// lighter than the text typed into it, so that it never reads as filled in. Each input is
// drawn as the window draws it, empty and then with digits, and the ink is compared. With
// SHOTS_DIR set, the windows are saved there as they look.

#include "../SaleReturn/returnwindow.h"

#include "Client/selectclient.h"
#include "Client/selectclientcheckout.h"
#include "Product/SelectProduct.h"
#include "Product/queryproduct.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <algorithm>

using namespace returnwindow;

namespace {

// The grey of the ink of an input as drawn: the darkest grey that 15 of its pixels reach,
// the frame left out. Typed text and a placeholder both leave more dark pixels than that.
int inkGrey(QLineEdit *edit)
{
    const QImage image = edit->grab().toImage();
    QVector<int> greys;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x)
            greys.append(qGray(image.pixel(x, y)));
    }
    std::sort(greys.begin(), greys.end());
    return greys.size() > 15 ? greys.at(15) : 255;
}

} // namespace

class TestInputColours : public QObject, public ReturnWindow
{
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void placeholderLighterThanText_data();
    void placeholderLighterThanText();
};

void TestInputColours::placeholderLighterThanText_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("inputs");
    for (const QString &edition : {QStringLiteral("0"), QStringLiteral("1")}) {
        const QString e = edition == QLatin1String("0") ? QStringLiteral("single store, ")
                                                        : QStringLiteral("chain, ");
        QTest::newRow(qPrintable(e + QStringLiteral("sale screen")))
            << edition << QStringLiteral("sale")
            << QStringList{QStringLiteral("scanBarcode"), QStringLiteral("noCodeCash"),
                           QStringLiteral("discountRateOrAmt"), QStringLiteral("scanClient")};
        QTest::newRow(qPrintable(e + QStringLiteral("return screen")))
            << edition << QStringLiteral("return")
            << QStringList{QStringLiteral("scanBarcodeOrBillNo"), QStringLiteral("noCodeCash"),
                           QStringLiteral("discountRateOrAmt"), QStringLiteral("scanClient")};
        QTest::newRow(qPrintable(e + QStringLiteral("member picker")))
            << edition << QStringLiteral("members") << QStringList{QStringLiteral("tx_search")};
        QTest::newRow(qPrintable(e + QStringLiteral("member picker at checkout")))
            << edition << QStringLiteral("checkout members")
            << QStringList{QStringLiteral("tx_search")};
        QTest::newRow(qPrintable(e + QStringLiteral("product query")))
            << edition << QStringLiteral("products") << QStringList{QStringLiteral("scanBarcode")};
        QTest::newRow(qPrintable(e + QStringLiteral("product picker")))
            << edition << QStringLiteral("product picker")
            << QStringList{QStringLiteral("tx_search")};
    }
}

void TestInputColours::placeholderLighterThanText()
{
    QFETCH(QString, edition);
    QFETCH(QString, window);
    QFETCH(QStringList, inputs);
    ShopSettings::current().setEdition(edition);
    open();
    QWidget *shown = sale.get();
    if (window == QLatin1String("return")) {
        shown = openReturn();
    } else if (window == QLatin1String("members")) {
        shown = new SelectClient(QJsonArray(), QString(), sale.get());
    } else if (window == QLatin1String("checkout members")) {
        shown = new SelectClientCheckOut(sale.get());
    } else if (window == QLatin1String("products")) {
        shown = new queryproduct(sale.get());
    } else if (window == QLatin1String("product picker")) {
        shown = new SelectProduct(QJsonArray(), QString(), QString(), QStringLiteral("sale"),
                                  sale.get());
    }
    shown->show();
    shown->raise();
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));

    const QString shots = qEnvironmentVariable("SHOTS_DIR");
    if (!shots.isEmpty() && QDir(shots).exists())
        shown->grab().save(shots + QStringLiteral("/inputs_") +
                           QString(window).replace(QLatin1Char(' '), QLatin1Char('_')) +
                           QStringLiteral("_") + edition + QStringLiteral(".png"));

    for (const QString &name : qAsConst(inputs)) {
        auto *edit = shown->findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        // No cursor in the way: only the text or the placeholder is drawn.
        if (edit->hasFocus())
            edit->clearFocus();
        edit->clear();
        QVERIFY(!edit->placeholderText().isEmpty());
        const int placeholder = inkGrey(edit);
        // A rate above 100 is no reduction and the sale screen's input would not keep it.
        edit->setText(name == QLatin1String("discountRateOrAmt") ? QStringLiteral("88.88")
                                                                 : QStringLiteral("8888888888"));
        const int typed = inkGrey(edit);
        edit->clear();
        // The typed text is the window's dark grey; the placeholder stands well apart.
        QVERIFY2(typed < 100,
                 qPrintable(name + QStringLiteral(" typed ") + QString::number(typed)));
        QVERIFY2(placeholder > typed + 40,
                 qPrintable(name + QStringLiteral(": placeholder ") + QString::number(placeholder) +
                            QStringLiteral(", typed ") + QString::number(typed)));
    }
}

QTEST_MAIN(TestInputColours)
#include "tst_inputcolours.moc"
