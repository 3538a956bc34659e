// What the customer display reads of the shop's settings (its rounding rule) and the
// greeting of the payment overlay (the texts themselves: tests/core/tst_displaytext.cpp).

#include "AuxiliaryScreen/code2d.h"
#include "AuxiliaryScreen/displaysettings.h"

#include "Shell/AppResources.h"
#include "Common.h"

#include <QtTest>

// Runs the rounding rule and the payment greeting over rows of sample values. A rounding row
// stores its Fraction text through Common and then asks DisplayText::roundingMode, so the answer
// must follow the value stored last. The greeting rows hand a number straight to
// Code2D::greetingFor: 1 names Alipay, while 0, 2 and an unknown 7 all fall to WeChat Pay.
class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void roundingMode_data();
    void roundingMode();
    void greeting_data();
    void greeting();
};

void TestDisplayText::cleanup()
{
    // Qt Test calls this after each data row, so a stored "-1" or "4" cannot reach the next one.
    Common::setSysConfigValue(QStringLiteral("Fraction"), QString());
}

void TestDisplayText::roundingMode_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("mode");
    QTest::newRow("never set") << "" << 0;
    QTest::newRow("-1 is 1") << "-1" << 1;
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("not a number") << "abc" << 0;
}

void TestDisplayText::roundingMode()
{
    QFETCH(QString, setting);
    QFETCH(int, mode);
    Common::setSysConfigValue(QStringLiteral("Fraction"), setting);
    QCOMPARE(DisplayText::roundingMode(), mode);
}

void TestDisplayText::greeting_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("Alipay") << 1 << "您好，请使用支付宝扫描";
    QTest::newRow("0") << 0 << "您好，请使用微信扫描";
    QTest::newRow("WeChat Pay") << 2 << "您好，请使用微信扫描";
    QTest::newRow("any other") << 7 << "您好，请使用微信扫描";
}

void TestDisplayText::greeting()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCOMPARE(Code2D::greetingFor(kind), text);
}

void TestDisplayText::initTestCase()
{
    initAppResources();
    installFontSubstitutions();
}

QTEST_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
