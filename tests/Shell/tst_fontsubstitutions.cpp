// The font names the style sheets use stand for the installed CJK font: which families are
// chosen from what is installed, and the start's road (the fonts listed on a worker
// thread, the substitutions put in place on the window thread) ends as the direct one does.

#include "Shell/AppResources.h"

#include <QFont>
#include <QFontDatabase>
#include <QtTest>

class TestFontSubstitutions : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheInstalledCjkFamilies_data();
    void choosesTheInstalledCjkFamilies();
    void listingOnAWorkerEndsAsListingHere();
};

void TestFontSubstitutions::choosesTheInstalledCjkFamilies_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("chosen");

    const QString sc = QStringLiteral("Noto Sans CJK SC");
    const QString scShort = QStringLiteral("Noto Sans SC");
    const QString cjk = QStringLiteral("Noto Sans CJK");
    const QString sans = QStringLiteral("Noto Sans");
    const QString dejavu = QStringLiteral("DejaVu Sans");

    QTest::newRow("all four, in the order of preference, whatever the list's order")
        << QStringList{sans, dejavu, cjk, scShort, sc} << QStringList{sc, scShort, cjk, sans};
    QTest::newRow("the CJK font and the Latin one")
        << QStringList{dejavu, sans, sc} << QStringList{sc, sans};
    QTest::newRow("only the short name") << QStringList{scShort} << QStringList{scShort};
    QTest::newRow("none of them: the CJK font by name, the font system falls back")
        << QStringList{dejavu} << QStringList{sc};
    QTest::newRow("nothing installed") << QStringList() << QStringList{sc};
    // A family is chosen by its whole name only.
    QTest::newRow("a longer name is another family")
        << QStringList{QStringLiteral("Noto Sans CJK SC Black"), QStringLiteral("Noto Sans Mono")}
        << QStringList{sc};
}

void TestFontSubstitutions::choosesTheInstalledCjkFamilies()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, chosen);
    QCOMPARE(FontSubstitutions::cjkFamilies(installed), chosen);
}

void TestFontSubstitutions::listingOnAWorkerEndsAsListingHere()
{
    const QStringList names{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                            QStringLiteral("宋体"), QStringLiteral("SimSun"),
                            QStringLiteral("Arial")};
    for (const QString &name : names)
        QFont::removeSubstitutions(name);

    FontSubstitutions fonts;
    fonts.prepare();
    fonts.install();
    // Qt keeps the substitutes in lower case.
    QStringList expected;
    for (const QString &family : FontSubstitutions::cjkFamilies(QFontDatabase().families()))
        expected << family.toLower();
    QVERIFY(!expected.isEmpty());
    for (const QString &name : names)
        QCOMPARE(QFont::substitutes(name), expected);

    // The direct road gives the same substitutions, not added a second time.
    installFontSubstitutions();
    for (const QString &name : names)
        QCOMPARE(QFont::substitutes(name), expected);
}

QTEST_MAIN(TestFontSubstitutions)
#include "tst_fontsubstitutions.moc"
