// The return screen's mode bar on its own: the captions of each mode, with the F1
// shortcut on the other mode's button, and the clicks it passes on without switching by
// itself.

#include "SaleReturn/returnmodebar.h"

#include "settings/shopsettings.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestReturnModeBar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ShopSettings::current().setEdition(QStringLiteral("0")); }
    void captionsOfEachMode_data();
    void captionsOfEachMode();
    void clicksArePassedOn();
};

void TestReturnModeBar::captionsOfEachMode_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("relate");
    QTest::addColumn<QString>("relateText");
    QTest::addColumn<QString>("noRelateText");
    for (const char *edition : {"0", "1"}) {
        QTest::addRow("against a sale, edition %s", edition) << edition << true << "关联单据"
                                                             << "不关联单据 F1";
        QTest::addRow("without a sale, edition %s", edition) << edition << false << "关联单据 F1"
                                                             << "不关联单据";
    }
}

void TestReturnModeBar::captionsOfEachMode()
{
    QFETCH(QString, edition);
    QFETCH(bool, relate);
    QFETCH(QString, relateText);
    QFETCH(QString, noRelateText);
    ShopSettings::current().setEdition(edition);
    ReturnModeBar bar;
    QCOMPARE(bar.objectName(), QStringLiteral("modeBar"));
    auto *relateButton = bar.findChild<QPushButton *>(QStringLiteral("relateBill"));
    auto *noRelateButton = bar.findChild<QPushButton *>(QStringLiteral("noRelateBill"));
    QVERIFY(relateButton && noRelateButton);
    // A new bar shows the mode a return starts in.
    QCOMPARE(relateButton->text(), QStringLiteral("关联单据"));
    bar.showMode(relate);
    QCOMPARE(relateButton->text(), relateText);
    QCOMPARE(noRelateButton->text(), noRelateText);
    // The buttons never take the keys from the scan input.
    QCOMPARE(relateButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(noRelateButton->focusPolicy(), Qt::NoFocus);
    QCOMPARE(relateButton->size(), QSize(150, 32));
}

void TestReturnModeBar::clicksArePassedOn()
{
    ReturnModeBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy relate(&bar, &ReturnModeBar::relateClicked);
    QSignalSpy noRelate(&bar, &ReturnModeBar::noRelateClicked);
    auto *noRelateButton = bar.findChild<QPushButton *>(QStringLiteral("noRelateBill"));
    const QString sheet = noRelateButton->styleSheet();
    QTest::mouseClick(noRelateButton, Qt::LeftButton);
    QCOMPARE(noRelate.count(), 1);
    QCOMPARE(relate.count(), 0);
    // The screen decides whether the mode changes: the bar shows what it is told.
    QCOMPARE(noRelateButton->text(), QStringLiteral("不关联单据 F1"));
    QCOMPARE(noRelateButton->styleSheet(), sheet);
    QTest::mouseClick(bar.findChild<QPushButton *>(QStringLiteral("relateBill")), Qt::LeftButton);
    QCOMPARE(relate.count(), 1);
    QCOMPARE(noRelate.count(), 1);
}

QTEST_MAIN(TestReturnModeBar)
#include "tst_returnmodebar.moc"
