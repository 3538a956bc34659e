/*
 * Checks the shared interface helpers: text validation, input rules, display texts, pictures, date
 * and JSON parsing, and the dialogs, banners, tips and loading cover. Many tests run once per row
 * of a table that their _data method fills and QFETCH reads. What they share is
 * ShopSettings::current(), which is reset before each run. Message tests either keep a
 * ScriptedPrompter alive, which takes the calls and records them, or have none, so that real
 * widgets appear. Tests that depend on timing create a Clock::Timers first and advance it by hand
 * instead of waiting.
 */
#include "AppProperty.h"
#include "BannerWidget.h"
#include "Common.h"
#include "LoadingForm.h"
#include "PrintCommon.h"
#include "ScanGuard.h"
#include "ScriptedPrompter.h"
#include "StringUtil.h"
#include "TamberlyAlert.h"
#include "TamberlyConfirm.h"
#include "Validator.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValidator>
#include <QtTest>

namespace {

// How many pixels of `img` are exactly `colour`.
int countColour(const QImage &img, const QColor &colour)
{
    // The conversion gives one 32-bit value per pixel, so a scan line can be read as an array of
    // QRgb whatever format the picture came in. The comparison masks off the top byte, which holds
    // no colour here. The match is exact: blended pixels at the edge of a shape or letter do not
    // count.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    const QRgb want = colour.rgb();
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += (line[x] & 0xffffff) == (want & 0xffffff);
    }
    return n;
}

// Samples every second pixel of every second row, about a quarter of the picture, and collects the
// values in a set. The result is a lower bound: enough to show that more than a few colours are
// present, not an exact count.
int distinctColours(const QImage &img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < rgb.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += 2)
            seen.insert(line[x]);
    }
    return seen.size();
}

} // namespace

// QtTest pairs a test with its table by the suffix _data, so both have to be declared as private
// slots under matching names; otherwise the test runs without rows and its QFETCH fails.
class TestCommonUi : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and again before each data row. inputRules()
    // changes the count places and dialogRendersInEditionColour() the edition; without this reset
    // their last row would leak into the tests that follow.
    void init()
    {
        ShopSettings::current().setEdition(QStringLiteral("0"));
        ShopSettings::current().setCountPlaces(2);
    }

    void pictureDecodedOnceAndShared();
    void textChecks_data();
    void textChecks();
    void validating_data();
    void validating();
    void inputRules_data();
    void inputRules();
    void clearedRuleAcceptsAnything();
    void highLightWord_data();
    void highLightWord();
    void unitMod_data();
    void unitMod();
    void barcodeWritesBars();
    void barcodeRefuses_data();
    void barcodeRefuses();
    void grayImage();
    void str2DateTime_data();
    void str2DateTime();
    void jsonText();

    void messagesReachPrompter();
    void nonModalAnswer_data();
    void nonModalAnswer();
    void dialogKeys_data();
    void dialogKeys();
    void scannersReturnAnswersNothing_data();
    void scannersReturnAnswersNothing();
    void confirmCaptions();
    void dialogRendersInEditionColour_data();
    void dialogRendersInEditionColour();
    void messageLinesOfEvenLength_data();
    void messageLinesOfEvenLength();
    void bannerRendersSeverity_data();
    void bannerRendersSeverity();
    void bannerOverWindowGoesAway();
    void tipBesideInput();
    void loadingCoversParentAndTurns();
};

// ---------------------------------------------------------------- text checks

void TestCommonUi::textChecks_data()
{
    // The check column names the function to run, and textChecks() looks that name up in its own
    // table. A new name here needs an entry there too, since a lookup that finds nothing gives a
    // null function pointer.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    QTest::newRow("money integer") << "money"
                                   << "12" << true;
    QTest::newRow("money two decimals") << "money"
                                        << "12.34" << true;
    QTest::newRow("money zero") << "money"
                                << "0" << true;
    // This row and the next hold the upper bound from both sides: nine whole digits with two
    // decimals still pass, one thousand million is refused.
    QTest::newRow("money just below 10亿") << "money"
                                           << "999999999.99" << true;
    QTest::newRow("money 10亿") << "money"
                                << "1000000000" << false;
    QTest::newRow("money three decimals") << "money"
                                          << "1.234" << false;
    QTest::newRow("money negative") << "money"
                                    << "-1" << false;
    QTest::newRow("money trailing point") << "money"
                                          << "12." << false;
    QTest::newRow("money empty") << "money"
                                 << "" << false;
    QTest::newRow("money blank") << "money"
                                 << " 12" << false;
    // num takes digits alone, so a leading zero is fine and a point is not; num1 below also takes
    // a single point. Both leave out the sign.
    QTest::newRow("num digits") << "num"
                                << "0123" << true;
    QTest::newRow("num letter") << "num"
                                << "12a" << false;
    QTest::newRow("num empty") << "num"
                               << "" << false;
    QTest::newRow("num decimal") << "num"
                                 << "1.5" << false;
    // Unicode classes these characters as decimal digits, so QChar::isDigit() would accept them.
    // The row demands a check limited to the plain digits 0 to 9.
    QTest::newRow("num full-width digit") << "num"
                                          << "１２" << false;
    QTest::newRow("num1 decimal") << "num1"
                                  << "1.5" << true;
    QTest::newRow("num1 integer") << "num1"
                                  << "15" << true;
    QTest::newRow("num1 negative") << "num1"
                                   << "-1.5" << false;
    QTest::newRow("num1 two points") << "num1"
                                     << "1.2.3" << false;
    QTest::newRow("letters and digits") << "numOrLetter"
                                        << "Ab12" << true;
    QTest::newRow("letters with blank") << "numOrLetter"
                                        << "Ab 12" << false;
    QTest::newRow("letters with Chinese") << "numOrLetter"
                                          << "Ab中" << false;
    QTest::newRow("letters empty") << "numOrLetter"
                                   << "" << false;
    // One Chinese character anywhere in the text is enough, whatever surrounds it. Chinese
    // punctuation is not counted as such a character, as the last row shows.
    QTest::newRow("chinese inside") << "chinese"
                                    << "abc中文" << true;
    QTest::newRow("chinese none") << "chinese"
                                  << "abc123" << false;
    QTest::newRow("chinese punctuation only") << "chinese"
                                              << "，。" << false;
}

void TestCommonUi::textChecks()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // The validators share one signature, so a table of plain function pointers and a single
    // comparison serve all the rows. Taking the address this way works for static or free
    // functions, not for ones that need an object.
    const QHash<QString, bool (*)(const QString &)> checks{
        {QStringLiteral("money"), &Common::validatorMoney},
        {QStringLiteral("num"), &Common::validatorNum},
        {QStringLiteral("num1"), &Common::validatorNum1},
        {QStringLiteral("numOrLetter"), &Common::validatorNumOrLetter},
        {QStringLiteral("chinese"), &Common::validatorChinese},
    };
    QCOMPARE(checks.value(check)(text), ok);
}

void TestCommonUi::validating_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("ok");

    // The dot stands for any character, so this pattern limits the length alone: 5 is too short, 6
    // and 20 pass, 21 is too long. The row with twenty Chinese characters shows that characters
    // are counted and not bytes; in UTF-8 the same text would take 60.
    const QString pwd = QStringLiteral("^.{6,20}$");
    QTest::newRow("password 5") << "12345" << pwd << false;
    QTest::newRow("password 6") << "123456" << pwd << true;
    QTest::newRow("password 20 Chinese") << QString(20, QChar(0x4e2d)) << pwd << true;
    QTest::newRow("password 21") << QString(21, QLatin1Char('a')) << pwd << false;
    // Unanchored patterns still have to cover the whole text.
    QTest::newRow("whole text") << "12ab"
                                << "[0-9]+" << false;
    // An unclosed group is no valid expression. Such a pattern has to refuse the text rather than
    // let it through.
    QTest::newRow("broken pattern") << "abc"
                                    << "(" << false;
}

void TestCommonUi::validating()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, ok);
    // ignoreMessage() does more than silence the warning: the test fails if the warning does not
    // arrive. It is therefore set up just for the row with the broken pattern.
    if (pattern == QLatin1String("("))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid pattern")));
    QCOMPARE(Validator::Validating(text, pattern), ok);
}

// ---------------------------------------------------------------- input rules

void TestCommonUi::inputRules_data()
{
    // The typed text goes in key by key, and kept is what remains when a refused key is dropped
    // and typing carries on. So 1.2.3 ends as 1.23: the second point is refused, the 3 after it is
    // not.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("countPlace");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("amount whole digits capped") << "amount" << 0 << "1234567"
                                                << "123456";
    // countPlace is 0 here and two decimals are still kept, so that setting must not govern
    // amounts.
    QTest::newRow("amount two decimals") << "amount" << 0 << "12.345"
                                         << "12.34";
    QTest::newRow("amount one point") << "amount" << 0 << "1.2.3"
                                      << "1.23";
    QTest::newRow("amount no sign or letters") << "amount" << 0 << "-a5"
                                               << "5";
    QTest::newRow("amount no leading point") << "amount" << 0 << ".5"
                                             << "5";
    QTest::newRow("rate 100") << "rate" << 0 << "100"
                              << "100";
    // Typing 10 is fine, and the last 1 is refused because it would make 101.
    QTest::newRow("rate above 100") << "rate" << 0 << "101"
                                    << "10";
    // The point after 100 is still taken, but any 5 behind it would pass the limit, so the field
    // is left holding 100 with a bare point.
    QTest::newRow("rate 100 has no fraction") << "rate" << 0 << "100.5"
                                              << "100.";
    QTest::newRow("rate two decimals") << "rate" << 0 << "99.999"
                                       << "99.99";
    // With 0 count places the point is refused and the 5 after it accepted, which turns 12.5 into
    // 125. The next row sets 3 places, and there the point and three decimals stay.
    QTest::newRow("count integers only") << "count" << 0 << "12.5"
                                         << "125";
    QTest::newRow("count three decimals") << "count" << 3 << "12.3456"
                                          << "12.345";
    QTest::newRow("count whole digits capped") << "count" << 3 << "12345678"
                                               << "123456";
}

void TestCommonUi::inputRules()
{
    QFETCH(QString, rule);
    QFETCH(int, countPlace);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    // Set before the rule is installed, so the row's value applies whether the rule reads the
    // setting at once or while typing.
    ShopSettings::current().setCountPlaces(countPlace);
    QLineEdit edit;
    // The 6 is the number of whole digits the amount and count rules allow: 1234567 is cut to
    // 123456. The rate rule takes no such number, as its limit is the value 100.
    if (rule == QLatin1String("amount"))
        Common::setLineEditInputNumber(&edit, 6);
    else if (rule == QLatin1String("rate"))
        Common::setLineEditInputNumber2(&edit);
    else
        Common::setCountLineEditNumber(&edit, 6);
    // Simulated key presses make the validator judge each character against the text so far.
    // setText() would not do, since QLineEdit does not apply its validator to text set by the
    // program.
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), kept);
}

void TestCommonUi::clearedRuleAcceptsAnything()
{
    QLineEdit edit;
    Common::setLineEditInputNumber(&edit, 6);
    // QPointer turns null when its object is destroyed, which is how the test sees that a replaced
    // rule is really gone. No event loop runs before the checks, so the rule has to be deleted at
    // once and not through deleteLater(). The cast is needed because validator() returns a const
    // pointer; nothing is changed through it.
    QPointer<QValidator> rule(const_cast<QValidator *>(edit.validator()));
    // Setting a rule twice must not leave the first one behind.
    Common::setCountLineEditNumber(&edit, 6);
    QVERIFY(rule.isNull());
    rule = const_cast<QValidator *>(edit.validator());
    // Clearing has to detach the rule and delete it as well. The text typed afterwards has
    // letters, a sign and three decimals, so an amount or count rule still in force would have
    // altered it.
    Common::clearLineEditValidator(&edit);
    QVERIFY(!edit.validator());
    QVERIFY(rule.isNull());
    QTest::keyClicks(&edit, QStringLiteral("ab-1.234"));
    QCOMPARE(edit.text(), QStringLiteral("ab-1.234"));
}

// ---------------------------------------------------------------- display texts

void TestCommonUi::highLightWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("html");

    // The opening tag expected before each hit. Within it the text keeps its own spelling:
    // searching for APPLE marks Apple and apple as they stand, not as they were searched.
    const QString on = QStringLiteral("<span style=\"color:#f39800;\">");
    QTest::newRow("every occurrence, any case") << "Apple apple"
                                                << "APPLE"
                                                << "" << on + "Apple</span> " + on + "apple</span>";
    // Angle brackets in the text must come out as entities, or a rich-text label would take them
    // for tags. The only real tags in the result are the ones added around the hit.
    QTest::newRow("markup is escaped") << "<b>6901</b>"
                                       << "690"
                                       << ""
                                       << "&lt;b&gt;" + on + "690</span>1&lt;/b&gt;";
    // Escaping turns the ampersand into an entity that contains the letters amp. A search run over
    // the escaped text would mark those letters and break the entity, so hits must be sought in
    // the text as it was given.
    QTest::newRow("word never matches inside an entity") << "a&b"
                                                         << "amp"
                                                         << ""
                                                         << "a&amp;b";
    QTest::newRow("no word") << "x<y"
                             << ""
                             << ""
                             << "x&lt;y";
    // A colour puts an outer span around the whole result, and the hit inside keeps its own
    // highlight colour. In the rows with an empty colour there is no outer span.
    QTest::newRow("greyed row") << "可乐"
                                << "可"
                                << "#b2b2b2"
                                << "<span style=\"color:#b2b2b2\">" + on + "可</span>乐</span>";
}

void TestCommonUi::highLightWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, colour);
    QFETCH(QString, html);
    QCOMPARE(Common::HighLightWord(text, word, colour), html);
}

void TestCommonUi::unitMod_data()
{
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("mainUnit");
    QTest::addColumn<QString>("shown");

    // The count is divided into main units and a rest: 25 at 12 to the main unit is 2, and 25 - 2
    // * 12 = 1 is left over. The rows after this one drop the part that is zero, except that a
    // count of 0 still shows as 0 of the small unit.
    QTest::newRow("mains and rest") << 25.0 << 12.0 << "个"
                                    << "箱"
                                    << "2箱1个";
    QTest::newRow("whole mains") << 24.0 << 12.0 << "个"
                                 << "箱"
                                 << "2箱";
    QTest::newRow("below one main") << 5.0 << 12.0 << "个"
                                    << "箱"
                                    << "5个";
    QTest::newRow("zero") << 0.0 << 12.0 << "个"
                          << "箱"
                          << "0个";
    // The minus sign stands once, in front of the whole text, and the rest is shown without one:
    // -25 is 2 main units and 1, both below zero.
    QTest::newRow("negative") << -25.0 << 12.0 << "个"
                              << "箱"
                              << "-2箱1个";
    QTest::newRow("fractional rest") << 25.5 << 12.0 << "个"
                                     << "箱"
                                     << "2箱1.5个";
    // At a ratio of 1 a main unit is no bigger than a piece, so nothing is split and the small
    // unit is shown.
    QTest::newRow("ratio one") << 25.0 << 1.0 << "个"
                               << "箱"
                               << "25个";
    QTest::newRow("no main unit") << 12.5 << 12.0 << "个"
                                  << ""
                                  << "12.5个";
    // Without a main unit the ratio must not matter, not even a 0 that could not be divided by.
    // The number appears in its short form, 12.05, with no padding zeros.
    QTest::newRow("no main unit, decimals trimmed") << 12.05 << 0.0 << "kg"
                                                    << ""
                                                    << "12.05kg";
}

void TestCommonUi::unitMod()
{
    QFETCH(double, count);
    QFETCH(double, ratio);
    QFETCH(QString, unit);
    QFETCH(QString, mainUnit);
    QFETCH(QString, shown);
    QCOMPARE(Common::UnitMod(count, ratio, unit, mainUnit), shown);
}

// ---------------------------------------------------------------- pictures

void TestCommonUi::barcodeWritesBars()
{
    // The folder and its contents are removed when dir goes out of scope, so the bitmap does not
    // outlast the test.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The receipt path lies in a folder that may not exist yet.
    const QString path = dir.filePath(QStringLiteral("temp/barcode_2015061110320642.bmp"));
    QVERIFY(Common::BarCodeBMP(QStringLiteral("XS201506110001"), path, QStringLiteral("128")));

    // Loading the file again tests what was written, not just the value returned.
    QImage img(path);
    QVERIFY(!img.isNull());
    QVERIFY(img.width() > img.height());
    QVERIFY(img.width() <= 576); // fits an 80 mm printer line

    // A row through the bars alternates between dark and light many times, as the
    // printer reads it (red 200 or less is dark).
    const int y = img.height() / 3;
    // Counts the places where darkness differs from the pixel to the left. Starting with dark as
    // false treats the left margin as paper. A bar adds two changes, one at each edge, so more
    // than 20 means more than ten bars.
    int changes = 0;
    bool dark = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool d = qRed(img.pixel(x, y)) <= 200;
        changes += d != dark;
        dark = d;
    }
    QVERIFY2(changes > 20, qPrintable(QString::number(changes)));
}

void TestCommonUi::barcodeRefuses_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("path");

    QTest::newRow("empty content") << ""
                                   << "code.bmp";
    // On Linux no folder can be created under /proc, even by an administrator, so this path fails
    // whatever rights the test runs with.
    QTest::newRow("unwritable path") << "123456"
                                     << "/proc/no-such/code.bmp";
}

void TestCommonUi::barcodeRefuses()
{
    QFETCH(QString, content);
    QFETCH(QString, path);
    QTemporaryDir dir;
    // Relative names go into the temporary folder, so that a picture written by mistake would not
    // stay in the working directory. Absolute paths are used as they stand.
    const QString target = path.startsWith(QLatin1Char('/')) ? path : dir.filePath(path);
    // Each refusal must also log a warning beginning with BarCodeBMP; if none arrives, the row
    // fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^BarCodeBMP")));
    QVERIFY(!Common::BarCodeBMP(content, target));
    // A refusal may not leave a file behind, not even an empty one.
    QVERIFY(!QFile::exists(target));
}

void TestCommonUi::grayImage()
{
    // Three pure colours and one fully transparent pixel. The colour bits of that last one are
    // black, so a conversion that ignored transparency would give 0 for it and not the 255 of
    // paper.
    QImage img(4, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 255, 0, 255));
    img.setPixel(2, 0, qRgba(0, 0, 255, 255));
    img.setPixel(3, 0, qRgba(0, 0, 0, 0));
    // Makes sure the source is not grey to begin with; otherwise the same question about the
    // result would prove nothing.
    QVERIFY(!img.allGray());

    const QImage grey = PrintCommon::ToGrayImage(img);
    QCOMPARE(grey.size(), img.size());
    QVERIFY(grey.allGray());
    // Red, green and blue are equal in a grey pixel, so reading red alone gives its level.
    const auto level = [&](int x) { return qRed(grey.pixel(x, 0)); };
    // Luminance: green reads lightest, blue darkest; transparency is paper.
    QVERIFY(level(1) > level(0));
    QVERIFY(level(0) > level(2));
    QCOMPARE(level(3), 255);
}

// ---------------------------------------------------------------- strings

void TestCommonUi::str2DateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("when");

    // Built without a time zone, so it is local time. Texts that name no zone are expected to be
    // read as local too.
    const QDateTime sale(QDate(2015, 6, 11), QTime(10, 32, 6));
    QTest::newRow("server") << "2015-06-11 10:32:06" << sale;
    QTest::newRow("top-up, no leading zeros")
        << "2015-6-1 09:05:07" << QDateTime(QDate(2015, 6, 1), QTime(9, 5, 7));
    QTest::newRow("ISO") << "2015-06-11T10:32:06" << sale;
    QTest::newRow("ISO with fraction") << "2015-06-11T10:32:06.250" << sale.addMSecs(250);
    // This text and the one with the +08:00 offset name the same instant: 18:32:06 less eight
    // hours is 10:32:06 in UTC. QDateTime compares instants, so the result may be held in either
    // zone and still match.
    QTest::newRow("ISO in UTC") << "2015-06-11T10:32:06Z"
                                << QDateTime(QDate(2015, 6, 11), QTime(10, 32, 6), Qt::UTC);
    QTest::newRow("ISO with offset")
        << "2015-06-11T18:32:06+08:00" << QDateTime(QDate(2015, 6, 11), QTime(10, 32, 6), Qt::UTC);
    QTest::newRow("slashes") << "2015/06/11 10:32:06" << sale;
    QTest::newRow("minutes") << "2015-06-11 10:32" << QDateTime(QDate(2015, 6, 11), QTime(10, 32));
    QTest::newRow("date only") << "2015-06-11" << QDateTime(QDate(2015, 6, 11), QTime(0, 0));
    QTest::newRow("blanks around") << "  2015-06-11 10:32:06 " << sale;
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("garbage") << "yesterday" << QDateTime();
    // The text has the right shape but the day does not exist. It must give an invalid value and
    // not roll over into March. The next row likewise refuses extra text after a good time instead
    // of cutting it off.
    QTest::newRow("no such day") << "2015-02-30 10:00:00" << QDateTime();
    QTest::newRow("trailing text") << "2015-06-11 10:32:06 abc" << QDateTime();
}

void TestCommonUi::str2DateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, when);
    const QDateTime got = StringUtil::str2DateTime(text);
    // Validity is compared first, because an invalid QDateTime is the sign for text that could not
    // be read. The values are compared only when one is expected.
    QCOMPARE(got.isValid(), when.isValid());
    if (when.isValid())
        QCOMPARE(got, when);
}

void TestCommonUi::jsonText()
{
    // A round trip from text to object and back. It needs compact output, the keys in sorted
    // order, IsSuccess before Message, and Chinese characters written as themselves and not as
    // escapes.
    const QJsonObject o =
        StringUtil::QStringToQJson(QStringLiteral("{\"IsSuccess\":true,\"Message\":\"成功\"}"));
    QCOMPARE(o.value(QStringLiteral("Message")).toString(), QStringLiteral("成功"));
    QCOMPARE(StringUtil::QJsonToQString(o),
             QStringLiteral("{\"IsSuccess\":true,\"Message\":\"成功\"}"));
    // A top-level array and text that is not JSON both end as an empty object, so a caller cannot
    // tell either from a genuinely empty one.
    QVERIFY(StringUtil::QStringToQJson(QStringLiteral("[1,2]")).isEmpty());
    QVERIFY(StringUtil::QStringToQJson(QStringLiteral("<html>")).isEmpty());
}

// ---------------------------------------------------------------- messages

void TestCommonUi::messagesReachPrompter()
{
    // While this object lives, the message calls return scripted answers. A real modal dialog
    // would hold up the test, as nobody is there to press a button.
    ScriptedPrompter prompter;
    // Queues one answer, used up by the first question. The second finds the queue empty and gets
    // the default, 1, until setDefaultConfirm(0) changes it for the third. The alert after that
    // still returns 1, so the default for questions does not touch it.
    prompter.answer(0);
    QCOMPARE(Common::confirm(QStringLiteral("确定删除吗？")), 0);
    QCOMPARE(Common::confirm(QStringLiteral("是否保存？"), QStringLiteral("保存"),
                             QStringLiteral("不保存")),
             1);
    prompter.setDefaultConfirm(0);
    QCOMPARE(Common::confirm(QStringLiteral("再次确认")), 0);
    QCOMPARE(Common::alert(QStringLiteral("网络异常")), 1);
    Common::banner(3, QStringLiteral("保存失败"));
    Common::banner(1, QStringLiteral("保存成功"));

    // These calls return a dialog instead of waiting for an answer. Neither is shown here, so the
    // test deletes them itself. Their texts are nevertheless expected in the records below:
    // creating them is what counts.
    TamberlyAlert *a = Common::alert4class(QStringLiteral("已过期"));
    TamberlyConfirm *c = Common::confirm4class(QStringLiteral("余额不足"));
    QVERIFY(a && c);
    QCOMPARE(a->message(), QStringLiteral("已过期"));
    delete a;
    delete c;
    delete Common::loadding(QStringLiteral("正在撤销支付订单"));

    // Records are read back by kind and in the order of the calls. The modal alert and the
    // non-modal one are separate kinds, so neither text turns up in the other's list.
    QCOMPARE(prompter.texts(Prompter::Confirm),
             QStringList({QStringLiteral("确定删除吗？"), QStringLiteral("是否保存？"),
                          QStringLiteral("再次确认")}));
    QCOMPARE(prompter.texts(Prompter::Alert), QStringList{QStringLiteral("网络异常")});
    QCOMPARE(prompter.texts(Prompter::Alert4Class), QStringList{QStringLiteral("已过期")});
    QCOMPARE(prompter.texts(Prompter::Confirm4Class), QStringList{QStringLiteral("余额不足")});
    QCOMPARE(prompter.texts(Prompter::Loading), QStringList{QStringLiteral("正在撤销支付订单")});
    QList<int> severities;
    for (const auto &r : prompter.records()) {
        if (r.kind == Prompter::Banner)
            severities << r.severity;
    }
    QCOMPARE(severities, QList<int>({3, 1}));
    QVERIFY(prompter.saw(QStringLiteral("保存失败")));
}

void TestCommonUi::nonModalAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("confirmDialog");

    // The answer is the bare name of the signal the prompter is to bring about, and the test
    // compares it with the same names further on.
    QTest::newRow("confirm ok") << QByteArray("ok_sig") << true;
    QTest::newRow("confirm cancel") << QByteArray("cancel_sig") << true;
    QTest::newRow("confirm closed") << QByteArray("close_sig") << true;
    QTest::newRow("alert ok") << QByteArray("ok_sig") << false;
}

void TestCommonUi::nonModalAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, confirmDialog);

    ScriptedPrompter prompter;
    // The answer has to be given before the dialog is created, since the prompter deals with the
    // dialog as it is handed out.
    prompter.answerNonModal(answer.constData());
    // The two calls return different pointer types, so one branch is cast to QDialog and the other
    // converts to it. QDialog does not declare these signals, which is why the spies find them by
    // name through SIGNAL().
    QDialog *dlg = confirmDialog
                       ? static_cast<QDialog *>(Common::confirm4class(QStringLiteral("余额不足")))
                       : Common::alert4class(QStringLiteral("已过期"));
    QPointer<QDialog> guard(dlg);
    // The spies are attached after the dialog exists but before it is shown. An answer given
    // during creation would go unseen and the total below would stay at 0.
    QSignalSpy ok(dlg, SIGNAL(ok_sig()));
    QSignalSpy cancel(dlg, SIGNAL(cancel_sig()));
    QSignalSpy closed(dlg, SIGNAL(close_sig()));
    dlg->show();

    QTRY_COMPARE(ok.count() + cancel.count() + closed.count(), 1);
    QCOMPARE(ok.count(), answer == "ok_sig" ? 1 : 0);
    QCOMPARE(cancel.count(), answer == "cancel_sig" ? 1 : 0);
    QCOMPARE(closed.count(), answer == "close_sig" ? 1 : 0);
    // Answered dialogs go away by themselves, without a second signal.
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(ok.count() + cancel.count() + closed.count(), 1);
}

void TestCommonUi::dialogKeys_data()
{
    // signal is the one that must fire, and result is the number finished() carries: 1 for ok, 0
    // for the others. Cancelling and closing share the 0, so only the signal tells them apart.
    QTest::addColumn<bool>("confirmDialog");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("result");

    QTest::newRow("confirm Enter") << true << "Enter" << QByteArray("ok_sig") << 1;
    QTest::newRow("confirm Esc") << true << "Esc" << QByteArray("cancel_sig") << 0;
    QTest::newRow("confirm cancel button") << true << "cancelBtn" << QByteArray("cancel_sig") << 0;
    QTest::newRow("confirm cross") << true << "closeBtn" << QByteArray("close_sig") << 0;
    QTest::newRow("confirm window closed") << true << "close" << QByteArray("close_sig") << 0;
    QTest::newRow("alert Enter") << false << "Enter" << QByteArray("ok_sig") << 1;
    QTest::newRow("alert ok button") << false << "okBtn" << QByteArray("ok_sig") << 1;
    // Esc cancels a question, but on an alert it counts as closing.
    QTest::newRow("alert Esc") << false << "Esc" << QByteArray("close_sig") << 0;
}

void TestCommonUi::dialogKeys()
{
    QFETCH(bool, confirmDialog);
    QFETCH(QString, action);
    QFETCH(QByteArray, signal);
    QFETCH(int, result);

    // Created with new and never deleted here: the dialog must destroy itself once it is answered,
    // and guard checks that at the end. A dialog on the stack would be destroyed twice.
    TamberlyDialog *dlg =
        confirmDialog
            ? static_cast<TamberlyDialog *>(new TamberlyConfirm(QStringLiteral("删除吗？")))
            : new TamberlyAlert(QStringLiteral("已删除"));
    QPointer<TamberlyDialog> guard(dlg);
    QSignalSpy ok(dlg, SIGNAL(ok_sig()));
    QSignalSpy cancel(dlg, SIGNAL(cancel_sig()));
    QSignalSpy closed(dlg, SIGNAL(close_sig()));
    QSignalSpy finished(dlg, &QDialog::finished);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));

    // Enter, Esc and close are actions of their own. Any other value is the object name of a
    // button, which has to exist in the dialog, as findChild() gives null for an unknown name.
    if (action == QLatin1String("Enter"))
        QTest::keyClick(dlg, Qt::Key_Return);
    else if (action == QLatin1String("Esc"))
        QTest::keyClick(dlg, Qt::Key_Escape);
    else if (action == QLatin1String("close"))
        dlg->close();
    else
        QTest::mouseClick(dlg->findChild<QPushButton *>(action), Qt::LeftButton);

    QCOMPARE(ok.count(), signal == "ok_sig" ? 1 : 0);
    QCOMPARE(cancel.count(), signal == "cancel_sig" ? 1 : 0);
    QCOMPARE(closed.count(), signal == "close_sig" ? 1 : 0);
    // Closing is part of answering, so this guards against finished() firing a second time.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
    QTRY_VERIFY(guard.isNull());
}

void TestCommonUi::scannersReturnAnswersNothing_data()
{
    QTest::addColumn<QString>("dialog"); // "confirm", "safe" (confirm, cancel by default), "alert"
    QTest::addColumn<QString>("typed");  // the characters before Return
    QTest::addColumn<int>("pauseMs");    // between two of them, and before Return
    QTest::addColumn<QByteArray>("signal"); // the answer; empty: none, the dialog stays

    const QString code = QStringLiteral("6920907800012");
    for (const char *dialog : {"confirm", "safe", "alert"}) {
        const QString d = QLatin1String(dialog);
        // The signal a deliberate Return brings: cancel where that button is the default, ok in
        // the other two dialogs.
        const QByteArray own = d == QLatin1String("safe") ? "cancel_sig" : "ok_sig";
        QTest::newRow(qPrintable(d + QStringLiteral(", a scan"))) << d << code << 0 << QByteArray();
        // The edge of what counts as a scan. With a gap of exactly BurstGapMs the Return is still
        // ignored; the last row adds one millisecond and the same thirteen characters count as
        // typed by hand.
        QTest::newRow(qPrintable(d + QStringLiteral(", a scan at the slowest scanner's pace")))
            << d << code << ScanGuard::BurstGapMs << QByteArray();
        QTest::newRow(qPrintable(d + QStringLiteral(", the cashier's Return")))
            << d << "" << 0 << own;
        // Fixes only that two quick characters are too few for a code and that the thirteen above
        // are enough. The exact minimum in between is left open.
        QTest::newRow(qPrintable(d + QStringLiteral(", two keys and Return")))
            << d << "12" << 0 << own;
        QTest::newRow(qPrintable(d + QStringLiteral(", a code typed by hand")))
            << d << code << ScanGuard::BurstGapMs + 1 << own;
    }
}

// A scanner's code and Return typed into our own dialog answer nothing: the dialog stays
// and says the scan was ignored, and the cashier's own Return then answers it. Typed by
// hand (slower than any scanner), or a Return with too few characters before it to be a
// code, the Return answers as ever: ok, or cancel for a question that is safe by default.
void TestCommonUi::scannersReturnAnswersNothing()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(int, pauseMs);
    QFETCH(QByteArray, signal);

    // Created ahead of the dialog so that the pauses between keys come from this clock. A slow
    // machine then cannot stretch a scan into something typed by hand.
    Clock::Timers timers;
    TamberlyDialog *dlg = nullptr;
    if (dialog == QLatin1String("alert")) {
        dlg = new TamberlyAlert(QStringLiteral("已删除"));
    } else {
        auto *question =
            new TamberlyConfirm(QStringLiteral("收款金额超出总金额过多"),
                                QStringLiteral("直接收银"), QStringLiteral("我要检查"));
        if (dialog == QLatin1String("safe"))
            question->makeCancelDefault();
        dlg = question;
    }
    QPointer<TamberlyDialog> guard(dlg);
    QSignalSpy ok(dlg, SIGNAL(ok_sig()));
    QSignalSpy cancel(dlg, SIGNAL(cancel_sig()));
    QSignalSpy closed(dlg, SIGNAL(close_sig()));
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    // Keys go to the widget that has the focus, as they would from a real keyboard. The window has
    // to be active first, or there may be no focus widget. The check after this makes sure the
    // keys land in this dialog and not in another window.
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys && (keys == dlg || dlg->isAncestorOf(keys)));

    // The pause follows each character, the last one included, so Return also arrives pauseMs
    // after the character before it.
    for (const QChar c : typed) {
        QTest::keyClick(keys, c.toLatin1());
        timers.advance(pauseMs);
    }
    QTest::keyClick(keys, Qt::Key_Return);

    const int answers = ok.count() + cancel.count() + closed.count();
    // An answered dialog destroys itself, so this branch returns and nothing further down may
    // touch dlg.
    if (!signal.isEmpty()) {
        QCOMPARE(answers, 1);
        QCOMPARE(signal == "ok_sig" ? ok.count() : cancel.count(), 1);
        QTRY_VERIFY(guard.isNull());
        return;
    }
    QCOMPARE(answers, 0);
    QVERIFY(guard && dlg->isVisible());
    QCOMPARE(ScriptedPrompter::shownBanners(*dlg), QStringList{ScanGuard::ignoredText()});

    // The cashier's own Return, with nothing typed before it, answers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The clock has not moved since the scan's Return. The ignored scan must therefore have been
    // forgotten at once: its characters may not count towards this second Return, nor may a
    // waiting time have to pass first.
    QCOMPARE(ok.count() + cancel.count() + closed.count(), 1);
    QCOMPARE(dialog == QLatin1String("safe") ? cancel.count() : ok.count(), 1);
    QTRY_VERIFY(guard.isNull());
}

void TestCommonUi::confirmCaptions()
{
    auto *plain = new TamberlyConfirm(QStringLiteral("删除吗？"));
    auto *named = new TamberlyConfirm(QStringLiteral("是否保存？"), QStringLiteral("保存"),
                                      QStringLiteral("不保存"));
    // Finds the button by its object name. confirm_btn and cancelBtn are therefore names the
    // dialog has to keep, as are msgLabel and the button names listed in dialogKeys_data().
    const auto caption = [](QWidget *w, const char *name) {
        return w->findChild<QPushButton *>(QLatin1String(name))->text();
    };
    QCOMPARE(caption(plain, "confirm_btn"), QStringLiteral("确定"));
    QCOMPARE(caption(plain, "cancelBtn"), QStringLiteral("取消"));
    QCOMPARE(caption(named, "confirm_btn"), QStringLiteral("保存"));
    QCOMPARE(caption(named, "cancelBtn"), QStringLiteral("不保存"));
    QCOMPARE(named->findChild<QLabel *>(QStringLiteral("msgLabel"))->text(),
             QStringLiteral("是否保存？"));
    // Neither dialog was shown or answered, so nothing else would delete them.
    delete plain;
    delete named;
}

void TestCommonUi::dialogRendersInEditionColour_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QColor>("band");

    QTest::newRow("single store") << "0" << QColor(0x33, 0x7c, 0xc9);
    QTest::newRow("chain") << "1" << QColor(0x3e, 0x48, 0x52);
}

void TestCommonUi::dialogRendersInEditionColour()
{
    QFETCH(QString, edition);
    QFETCH(QColor, band);
    // Set before the dialog is built, so the colour is right whether it is read in the constructor
    // or while painting.
    ShopSettings::current().setEdition(edition);

    QScopedPointer<TamberlyConfirm> dlg(new TamberlyConfirm(
        QStringLiteral("会员余额不足，是否继续使用其他方式支付？这是一段很长的提示文字，"
                       "用来确认换行以后对话框会变高而不是把文字截掉。")));
    // grab() lays the widget out and renders it into a picture without showing it.
    const QImage shot = dlg->grab().toImage();
    // Ranges and not fixed sizes, because the installed font decides how the long message wraps.
    // The lower bounds rule out a collapsed layout.
    QVERIFY(shot.width() >= 300 && shot.width() <= 480);
    QVERIFY(shot.height() >= 180 && shot.height() <= 400);
    // The title band spans the width at the top, inside the border.
    QCOMPARE(shot.pixelColor(shot.width() / 3, 10), band);
    // The wrapped message fits: the label is as tall as its text needs.
    auto *label = dlg->findChild<QLabel *>(QStringLiteral("msgLabel"));
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    // Asks for more than twenty full rows' worth of pixels in exactly this colour, so the band
    // must be a filled bar and not just a line that happens to cross the sampled point.
    QVERIFY(countColour(shot, band) > shot.width() * 20);
}

void TestCommonUi::messageLinesOfEvenLength_data()
{
    // lines is how many lines the message may take, and widened says whether the dialog has to
    // grow beyond its usual width to achieve that.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("widened");
    QTest::newRow("short: the usual width") << QStringLiteral("删除吗？") << 1 << false;
    // The top-up's question with the form's first amounts, a little wider than the usual
    // width: the dialog widens rather than leave "元？" alone on a line.
    QTest::newRow("top-up confirmation")
        << QStringLiteral("确认为会员 张伟    现金充值100.00元，赠送0.00元？") << 1 << true;
    // Two lines at the usual width, the second well filled: as it is.
    QTest::newRow("debt offset question")
        << QStringLiteral(
               "会员 张伟   欠款150元，本次充值将做抵消，抵消后该会员剩余欠款为30元，是否确认？")
        << 2 << false;
    // Two full lines and a tail at the usual width: wider, in two halves.
    QTest::newRow("two lines and a tail")
        << QStringLiteral(
               "会员 张伟   欠款150元，本次充值将做抵消，抵消后该会员剩余欠款为30元，是否确认？"
               "确认后不能撤销。")
        << 2 << true;
}

void TestCommonUi::messageLinesOfEvenLength()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, widened);
    QScopedPointer<TamberlyConfirm> dlg(new TamberlyConfirm(text));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
    auto *label = dlg->findChild<QLabel *>(QStringLiteral("msgLabel"));
    const QFontMetrics fm(label->font());
    // The width of the message on one line. Set against the label's width it tells the number of
    // lines without asking the layout: up to one label width is one line, between one and two is
    // two.
    const int textWidth = fm.horizontalAdvance(text);
    const int glyph = fm.horizontalAdvance(QStringLiteral("欠"));
    // 360 is the usual width and 480 the greatest one. Only the rows marked as widened may go past
    // 360, and they must.
    QCOMPARE(dlg->width() > 360, widened);
    QVERIFY(dlg->width() <= 480);
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    if (lines == 1) {
        QVERIFY2(textWidth <= label->width(), qPrintable(QString::number(label->width())));
    } else {
        const QString widths = QStringLiteral("%1 of %2").arg(label->width()).arg(textWidth);
        // What exceeds the label's width falls on the second line. With a label of 300 and a text
        // of 420, 120 is left, which is at least 300 / 3 = 100 and passes the next check; a text
        // of 380 would leave 80 and fail it.
        QVERIFY2(textWidth > label->width() && textWidth <= 2 * label->width(), qPrintable(widths));
        // The second line at least a third of the first: never a word alone.
        QVERIFY2(textWidth - label->width() >= label->width() / 3, qPrintable(widths));
        // Two characters of slack, as a line break seldom falls exactly in the middle. For a text
        // 800 wide with characters of 14, the label may be at most 800 / 2 + 28 = 428.
        if (widened) // only to even the lines: each about half the text
            QVERIFY2(label->width() <= textWidth / 2 + 2 * glyph, qPrintable(widths));
    }
    // When CASHIER_SHOTS names a folder, each row saves its picture there under its tag, with
    // blanks made into underscores and colons dropped: the first row becomes
    // confirm_short_the_usual_width.png. When it is unset or empty, nothing is written.
    if (!qEnvironmentVariableIsEmpty("CASHIER_SHOTS"))
        dlg->grab().save(qEnvironmentVariable("CASHIER_SHOTS") + QStringLiteral("/confirm_") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('_'))
                             .remove(QLatin1Char(':')) +
                         QStringLiteral(".png"));
}

void TestCommonUi::bannerRendersSeverity_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<QColor>("mark");

    // The colours are written out here and not taken from BannerWidget::severityColour(), so a
    // change to that function makes the test fail.
    QTest::newRow("success") << 1 << QColor(0x3b, 0xb5, 0x4a);
    QTest::newRow("refusal") << 2 << QColor(0xf3, 0x98, 0x00);
    QTest::newRow("failure") << 3 << QColor(0xe2, 0x46, 0x3c);
}

void TestCommonUi::bannerRendersSeverity()
{
    QFETCH(int, severity);
    QFETCH(QColor, mark);

    QWidget window;
    window.resize(800, 600);
    // Declared after window, so it is destroyed first and the window has no child left to delete a
    // second time.
    QScopedPointer<BannerWidget> banner(
        new BannerWidget(severity, QStringLiteral("商品已下架，无法销售"), &window));
    const QImage shot = banner->grab().toImage();
    QVERIFY(shot.width() >= 150 && shot.width() <= 760);
    QVERIFY(shot.height() >= 30 && shot.height() <= 120);
    QVERIFY2(countColour(shot, mark) > 30, "severity mark missing");
    // A colour belonging to another severity may not occur even once. The row's own colour is
    // skipped by comparing it with mark, so severityColour() must return exactly that value too;
    // if it did not, mark missing from the list would go along with a failed count or a changed
    // palette.
    for (const QColor &other : {BannerWidget::severityColour(1), BannerWidget::severityColour(2),
                                BannerWidget::severityColour(3)}) {
        if (other != mark)
            QCOMPARE(countColour(shot, other), 0);
    }
    QVERIFY(distinctColours(shot) > 4); // text drawn, not a blank strip
    // Top centre of the window.
    QVERIFY(qAbs(banner->geometry().center().x() - window.width() / 2) <= 1);
    // Any place in the upper quarter will do, here above 150 of 600 pixels. The centre is allowed
    // to be one pixel off because halving whole numbers rounds.
    QVERIFY(banner->y() < window.height() / 4);
}

void TestCommonUi::bannerOverWindowGoesAway()
{
    // Banners age by this clock, so however long the test really takes, they grow older only when
    // advance() is called.
    Clock::Timers timers;
    QWidget window;
    window.resize(800, 600);
    auto *input = new QLineEdit(&window);
    window.show();

    Common::banner(2, QStringLiteral("请输入数量"), input);
    Common::banner(3, QStringLiteral("保存失败"), input);
    // Shown over the anchor's window at once. One right after another (a failure and its
    // reason) goes beneath it, so that both can be read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ScriptedPrompter::shownBanners(window),
             (QStringList{QStringLiteral("请输入数量"), QStringLiteral("保存失败")}));
    const auto top = window.findChild<BannerWidget *>();
    // Kept as the reference for the rest of the test: whichever banner is uppermost later has to
    // sit at this height.
    const int topY = top->y();
    // A third one right after: the second stays, on top, the first goes; never a pile.
    Common::banner(1, QStringLiteral("已保存"), input);
    // Carries out pending deleteLater() calls without running the event loop. A banner that has
    // been replaced would otherwise still be found among the window's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ScriptedPrompter::shownBanners(window),
             (QStringList{QStringLiteral("保存失败"), QStringLiteral("已保存")}));
    const auto banners = window.findChildren<BannerWidget *>();
    QCOMPARE(banners.size(), 2);
    QCOMPARE(banners.first()->y(), topY);
    QVERIFY(banners.last()->y() > banners.first()->geometry().bottom());
    // The lower banner knows the one it hangs beneath. That link has to point to the banner that
    // moved up and not to the one just removed.
    QCOMPARE(banners.last()->above(), banners.first());
    // Once the latest has been up long enough to be read, a newer banner replaces it.
    timers.advance(BannerWidget::PairMs);
    // The clock was advanced by exactly PairMs, so this is the first moment at which a new banner
    // takes the old ones' place instead of joining them.
    QVERIFY(banners.last()->shownForMs() >= BannerWidget::PairMs);
    Common::banner(3, QStringLiteral("保存失败"), input);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto alone = window.findChildren<BannerWidget *>();
    QCOMPARE(alone.size(), 1);
    QCOMPARE(alone.first()->text(), QStringLiteral("保存失败"));
    QCOMPARE(alone.first()->severity(), 3);
    // The new banner goes back to the top place and not to the lower one its predecessor held.
    QCOMPARE(alone.first()->y(), topY);
    QVERIFY(alone.first()->isVisible());
    // Mouse clicks pass through, so a banner does not block the controls it covers.
    QVERIFY(alone.first()->testAttribute(Qt::WA_TransparentForMouseEvents));

    QPointer<BannerWidget> guard(alone.first());
    // Lifetime is counted from the showing of this banner. It is still visible 400 ms before the
    // end and gone once LifetimeMs is reached; the wait at the end leaves room for a deletion that
    // needs the event loop.
    timers.advance(BannerWidget::LifetimeMs - 400);
    QVERIFY(guard && guard->isVisible());
    timers.advance(400);
    QTRY_VERIFY(guard.isNull());
}

void TestCommonUi::tipBesideInput()
{
    Clock::Timers timers;
    QWidget window;
    window.resize(600, 300);
    auto *input = new QLineEdit(&window);
    // The prompter records a tip under the object name of its widget, so the field needs one.
    input->setObjectName(QStringLiteral("password"));
    input->setGeometry(20, 20, 200, 30);
    window.show();

    {
        // Within this block the tip is only recorded and no label is created. The prompter is
        // destroyed at the closing brace, and the same call after it shows a real label.
        ScriptedPrompter prompter;
        Validator::ShowTips(input, QStringLiteral("密码必须为6-20位字符！"));
        QCOMPARE(prompter.tips().size(), 1);
        QCOMPARE(prompter.tips().first().widgetName, QStringLiteral("password"));
        QVERIFY(window.findChildren<QLabel *>().isEmpty());
    }

    Validator::ShowTips(input, QStringLiteral("密码不允许为空！"));
    auto *tip = window.findChild<QLabel *>(QStringLiteral("TipLabel"));
    QVERIFY(tip);
    QCOMPARE(tip->text(), QStringLiteral("密码不允许为空！"));
    QVERIFY(tip->isVisible());
    // The tip must stay clear of the field it speaks about, or it would hide what is being typed.
    QVERIFY(!tip->geometry().intersects(input->geometry()));
    QPointer<QLabel> guard(tip);
    // The tip lasts 2000 ms: still there after 1900, gone after 100 more. Pending deletions are
    // carried out before the first check, so a tip already due to be deleted cannot pass for a
    // living one.
    timers.advance(1900);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    timers.advance(100);
    QTRY_VERIFY(guard.isNull());
}

void TestCommonUi::loadingCoversParentAndTurns()
{
    // Created before the form so that the spinner's steps follow this clock; the real time spent
    // waiting for the window does not turn it.
    Clock::Timers timers;
    QWidget window;
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QScopedPointer<LoadingForm> form(new LoadingForm(QStringLiteral("正在同步数据"), &window));
    form->show();
    // A child's geometry is relative to its parent, so being equal to rect() means that the form
    // covers the window completely, from the corner at 0,0.
    QCOMPARE(form->geometry(), window.rect());
    window.resize(800, 600);
    // The form follows the window's new size through events, which may need the event loop, hence
    // a comparison that retries.
    QTRY_COMPARE(form->geometry(), window.rect());

    const QImage first = form->grab().toImage();
    QVERIFY(distinctColours(first) > 4);
    // Still until its step is due (every 80 ms), then a step further round.
    timers.advance(79);
    QCOMPARE(form->grab().toImage(), first);
    // 79 + 1 = 80 ms, the exact moment the step is due. Comparing whole pictures is enough, since
    // nothing else in the form changes in between.
    timers.advance(1);
    QVERIFY2(form->grab().toImage() != first, "the spinner does not turn");

    form->setText(QStringLiteral("正在清空缓存"));
    QCOMPARE(form->text(), QStringLiteral("正在清空缓存"));
}

// A second ask must not read the file again: the picture is still there, the same one,
// after the file is gone; a missing file is a null picture and is not remembered.
void TestCommonUi::pictureDecodedOnceAndShared()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));

    const QPixmap first = Common::picture(path);
    QCOMPARE(first.size(), QSize(8, 4));
    // With the file gone, the next call can only succeed from what was kept in memory.
    QVERIFY(QFile::remove(path));
    const QPixmap second = Common::picture(path);
    // Copies of a pixmap share one cacheKey(), while a picture decoded afresh gets a new one.
    // Equal keys therefore prove sharing, which equal sizes or pixels would not.
    QCOMPARE(second.cacheKey(), first.cacheKey());

    const QString missing = dir.filePath(QStringLiteral("later.png"));
    QVERIFY(Common::picture(missing).isNull());
    // The file now appears under the very path that has just failed. If the failure had been
    // remembered, the next call would still return a null picture.
    QVERIFY(image.save(missing));
    QCOMPARE(Common::picture(missing).size(), QSize(8, 4));
}

// Creates the application object that the widgets, pixmaps and focus checks here depend on.
QTEST_MAIN(TestCommonUi)
#include "tst_common_ui.moc"
