// The shop's own receipt templates from the back office ("Print/GetPrintTemplate"), the
// fall-back to the built-in files, and the print thread rendering every job it is given.

#include "AppProperty.h"
#include "BackOfficeFixture.h"
#include "HttpClient.h"
#include "Print/print.h"
#include "Print/receiptengine.h"
#include "PrinterSandbox.h"
#include "Session.h"
#include "receiptsamples.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <memory>

// Renders sample receipts and checks what the engine asks the back office for, which template ends
// up in the text, and what bytes reach the printer. The tests go through ReceiptEngine directly or
// through Print, which does the same work on its own thread. The back office is a fixture whose
// replies a test can replace and whose request log it can read. A test that changes a reply does
// so before rendering, and the log is read afterwards.
class TestPrintTemplate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shopTemplateWithItsTitles();
    void requestCodes_data();
    void requestCodes();
    void fallsBackToTheBuiltInFile_data();
    void fallsBackToTheBuiltInFile();
    void askedFromAnotherThread();
    void printThreadRendersEveryJob();
    void bigPictureScaledToThePaper_data();
    void bigPictureScaledToThePaper();
    void shopTemplates80StandValuesUnderHeadings_data();
    void shopTemplates80StandValuesUnderHeadings();

private:
    ReceiptSession session() const;
    QByteArray golden58() const;

    // Qt Test calls init() and cleanup() around every test function and every data row, so replies
    // set and requests logged in one row do not reach the next.
    std::unique_ptr<BackOfficeFixture> fx;
};

// The fixture must stand before the demo session is chosen, and both before session() is called,
// because that copies whatever session is current.
void TestPrintTemplate::init()
{
    fx = std::make_unique<BackOfficeFixture>();
    BackOfficeFixture::useDemoSession();
}

void TestPrintTemplate::cleanup()
{
    fx.reset();
}

// Returns a changed copy, so the current session stays as it was. The fixed cashier's name gives
// the tests a known text to look for, as bigPictureScaledToThePaper() does in the printed bytes.
ReceiptSession TestPrintTemplate::session() const
{
    ReceiptSession s = ReceiptSession::current();
    s.userName = QStringLiteral("张三");
    return s;
}

// A file that cannot be opened gives an empty array, which shows up in the caller as a failed
// comparison and not as a missing file.
QByteArray TestPrintTemplate::golden58() const
{
    QFile f(QFINDTESTDATA("golden/sale_58.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestPrintTemplate::shopTemplateWithItsTitles()
{
    // The demo shop keeps a 58 mm sale template; its titles are the shop's settings.
    const RenderedReceipt r = ReceiptEngine::renderJob(session(), ReceiptSamples::sale(1));
    QVERIFY2(r.text.contains(QStringLiteral("购物小票")), qPrintable(r.text));
    QVERIFY(r.text.contains(QStringLiteral("1    x 1999.00  = 1999.00 \r\n")));
    // The text is cut at the line feed alone, so the carriage return stays on the line and belongs
    // to the expected value. Ten blanks, four characters of two cells each and ten blanks make 28
    // cells.
    const QString first = r.text.section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(first, QString(10, QLatin1Char(' ')) + QStringLiteral("云杉数码") +
                        QString(10, QLatin1Char(' ')) + QLatin1Char('\r'));
    QVERIFY(!r.text.contains(QStringLiteral("测试店")));

    const QJsonObject asked =
        fx->office().lastRequest(QStringLiteral("Print/GetPrintTemplate")).json;
    QCOMPARE(asked.value(QStringLiteral("ContactId")).toString(),
             Session::current().login().getContactId());
    QCOMPARE(asked.value(QStringLiteral("UserId")).toString(),
             Session::current().login().getUserId());
    QCOMPARE(asked.value(QStringLiteral("SOBId")).toString(),
             Session::current().login().getSobId());
}

// The width in a job and the WidthType sent run opposite ways: a job's 1 (58 mm) goes out as 2,
// and its 2 (80 mm) as 1. A width saved as text counts like the number, and an unset one counts as
// 58 mm.
void TestPrintTemplate::requestCodes_data()
{
    QTest::addColumn<QJsonObject>("job");
    QTest::addColumn<int>("busiType"); // 0: no request at all
    QTest::addColumn<int>("widthType");
    QTest::newRow("sale 58") << ReceiptSamples::sale(1) << 1 << 2;
    QTest::newRow("sale 80") << ReceiptSamples::sale(2) << 1 << 1;
    QTest::newRow("sale 80 saved as text") << ReceiptSamples::sale(QStringLiteral("2")) << 1 << 1;
    QTest::newRow("sale, width unset") << ReceiptSamples::sale(QJsonValue()) << 1 << 2;
    QTest::newRow("return") << ReceiptSamples::saleReturn(1) << 2 << 2;
    QTest::newRow("top-up") << ReceiptSamples::topUp(2) << 4 << 1;
    QTest::newRow("shift") << ReceiptSamples::shift(1) << 3 << 2;
    QTest::newRow("coupon") << ReceiptSamples::coupon(2) << 0 << 0;
}

void TestPrintTemplate::requestCodes()
{
    QFETCH(QJsonObject, job);
    QFETCH(int, busiType);
    QFETCH(int, widthType);
    // The count below must cover this one rendering, so anything logged earlier is dropped first.
    fx->office().clearLog();
    const RenderedReceipt r = ReceiptEngine::renderJob(session(), job);
    QVERIFY(!r.text.isEmpty());
    const auto asked = fx->office().requests(QStringLiteral("Print/GetPrintTemplate"));
    // A coupon is rendered without asking for a template. Its row ends here, so its widthType of 0
    // is not compared with anything.
    if (!busiType) {
        QVERIFY(asked.isEmpty());
        return;
    }
    // This also guards the first() calls below: a failed QCOMPARE leaves the function, so an empty
    // list is not read.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().json.value(QStringLiteral("BusiType")), QJsonValue(busiType));
    QCOMPARE(asked.first().json.value(QStringLiteral("WidthType")), QJsonValue(widthType));
    // The shop keeps sale and return templates for both papers: they are used.
    if (busiType == 1)
        QVERIFY2(r.text.contains(QStringLiteral("购物小票")), qPrintable(r.text));
    if (busiType == 2)
        QVERIFY2(r.text.contains(QStringLiteral("退货小票")), qPrintable(r.text));
}

// Each row is another way of getting no usable template, and all must end in the same built-in 58
// mm receipt.
void TestPrintTemplate::fallsBackToTheBuiltInFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("no template, titles kept") << 0;
    QTest::newRow("template without text") << 1;
    QTest::newRow("refused") << 2;
    QTest::newRow("not JSON") << 3;
    QTest::newRow("server error") << 4;
    QTest::newRow("no server") << 5;
}

void TestPrintTemplate::fallsBackToTheBuiltInFile()
{
    QFETCH(int, kind);
    const QString action = QStringLiteral("Print/GetPrintTemplate");
    // Wraps a setting in a successful reply with HasData true, so that in the first two rows only
    // the setting itself can cause the fall-back.
    auto reply = [](const QJsonObject &setting) {
        return QJsonObject{
            {QStringLiteral("IsSuccess"), true},
            {QStringLiteral("Message"), QString()},
            {QStringLiteral("Data"), QJsonObject{{QStringLiteral("HasData"), true},
                                                 {QStringLiteral("SettingData"), setting}}}};
    };
    ReceiptSession s = session();
    switch (kind) {
    case 0:
        fx->office().setReply(action,
                              reply({{QStringLiteral("toptitle"), QStringLiteral("别家")},
                                     {QStringLiteral("bottomtitle"), QStringLiteral("再见")}}));
        break;
    // The template text is two blanks, not an empty string: text made of blanks alone must count
    // as no template.
    case 1:
        fx->office().setReply(action,
                              reply({{QStringLiteral("tempcontent"), QStringLiteral("  ")},
                                     {QStringLiteral("toptitle"), QStringLiteral("别家")}}));
        break;
    case 2:
        fx->office().setReply(action,
                              QJsonObject{{QStringLiteral("IsSuccess"), false},
                                          {QStringLiteral("Message"), QStringLiteral("无权限")}});
        break;
    case 3:
        fx->office().setGarbage(action);
        break;
    case 4:
        fx->office().setRefusal(action, 500);
        break;
    case 5:
        // Only the local copy loses its host. With no host the engine must not send a request,
        // hence the expected count of 0 at the end.
        s.apiHost.clear();
        break;
    }
    const RenderedReceipt r = ReceiptEngine::renderJob(s, ReceiptSamples::sale(1));
    // The same bytes are expected with and without a reply, so titles that arrive without a
    // template must leave the receipt unchanged.
    QCOMPARE(r.bytes(), golden58());
    // One request in the other rows also means that a refusal, garbage or a server error is not
    // followed by a second try.
    QCOMPARE(fx->office().requests(action).size(), kind == 5 ? 0 : 1);
}

// The request runs on a pool thread with its own copy of the session. result() blocks this thread
// without running its event loop, so the answer must come without any help from that loop. The
// arguments 2 and 80 ask for the return template on 80 mm paper.
void TestPrintTemplate::askedFromAnotherThread()
{
    const ReceiptSession s = session();
    QFuture<ServerTemplate> f = QtConcurrent::run(&ReceiptEngine::requestPrintTemplate, s, 2, 80);
    const ServerTemplate t = f.result();
    QVERIFY(t.found);
    QVERIFY(t.content.contains(QStringLiteral("退货小票")));
    QCOMPARE(t.topTitle, QStringLiteral("云杉数码"));
    QCOMPARE(t.bottomTitle, QStringLiteral("多谢惠顾  欢迎下次再次光临"));
}

void TestPrintTemplate::printThreadRendersEveryJob()
{
    // A sale receipt followed by its coupon, as the sale screen hands them over.
    Print print;
    // The spy is connected before start(), or a quick rendering could emit its signal unseen.
    QSignalSpy rendered(&print, &Print::rendered);
    print.setPrintMode(1);
    print.setPrintJobs(QJsonArray{ReceiptSamples::sale(1), ReceiptSamples::coupon(1)});
    print.start();
    // The run has to be listed as soon as start() returns; its receipts are read only after the
    // signal has arrived.
    QCOMPARE(print.runs().size(), 1);
    QTRY_COMPARE(rendered.size(), 1);
    const Print::Run &run = print.runs().first();
    QVERIFY(run.rendered);
    QCOMPARE(run.receipts.size(), 2);
    QVERIFY2(run.receipts.at(0).text.contains(QStringLiteral("购物小票")),
             qPrintable(run.receipts.at(0).text));
    // This 4 marks a coupon among the rendered receipts. It is not the BusiType of the request,
    // where 4 stands for a top-up.
    QCOMPARE(run.receipts.at(1).billType, 4);
    QVERIFY(run.receipts.at(1).text.contains(QStringLiteral("凭此券到店消费可参与促销活动")));
    QCOMPARE(run.receipts.at(1).imageLines.size(), 1);
    QVERIFY(run.receipts.at(1).imageLines.first().contains(AppProperty::HomeDir));
    // Two jobs but one request: the sale asks for its template, the coupon does not.
    QCOMPARE(fx->office().requests(QStringLiteral("Print/GetPrintTemplate")).size(), 1);

    // The drawer alone renders nothing and asks nothing.
    print.setPrintMode(2);
    // The two jobs are still set from the first start, so it is the mode that must keep them from
    // being rendered. The log is not cleared either, so the count stays at 1.
    print.start();
    QCOMPARE(print.runs().size(), 2);
    QTRY_VERIFY(print.runs().last().rendered);
    QVERIFY(print.runs().last().receipts.isEmpty());
    QCOMPARE(fx->office().requests(QStringLiteral("Print/GetPrintTemplate")).size(), 1);
}

void TestPrintTemplate::bigPictureScaledToThePaper_data()
{
    QTest::addColumn<int>("widthType");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("bands");
    // 3000 x 2400 dots scaled to 384: 307 dots high, 307 / 24 + 1 = 13 bands of 24; to
    // 576: 461 high, 20 bands.
    QTest::newRow("58 mm") << 1 << 384 << 13;
    // 2400 * 576 / 3000 is 460.8, rounded to 461; 461 / 24 gives 19 whole bands, and one more
    // makes 20.
    QTest::newRow("80 mm") << 2 << 576 << 20;
}

void TestPrintTemplate::bigPictureScaledToThePaper()
{
    QFETCH(int, widthType);
    QFETCH(int, dots);
    QFETCH(int, bands);
    QTemporaryDir dir;
    QImage picture(3000, 2400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the picture is saved.
    QPainter(&picture).fillRect(0, 0, 3000, 600, Qt::black);
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(picture.save(path));
    // The shop's sale template prints its logo above the cashier's name.
    const QJsonObject setting{
        {QStringLiteral("tempcontent"),
         QStringLiteral("<img>") + path + QStringLiteral("</img>\r\n收银员：#{收银员姓名}")}};
    fx->office().setReply(QStringLiteral("Print/GetPrintTemplate"),
                          QJsonObject{{QStringLiteral("IsSuccess"), true},
                                      {QStringLiteral("Data"),
                                       QJsonObject{{QStringLiteral("HasData"), true},
                                                   {QStringLiteral("SettingData"), setting}}}});

    // Declared before the Print object and therefore destroyed after it, so the sandbox is there
    // for as long as the object that prints into it.
    PrinterSandbox printers;
    Print print;
    print.useSession(session());
    print.setPrintMode(1);
    print.setPrintJobs(QJsonArray{ReceiptSamples::sale(widthType)});
    print.start();
    // Rendering alone is not enough here: the thread must have finished too, or the stream could
    // be read while bytes are still being written.
    QTRY_VERIFY_WITH_TIMEOUT(print.isFinished() && print.runs().last().rendered, 10000);

    // The bands of the picture: 1B 2A 21 nL nH, 3 bytes a column, 0A.
    const QByteArray stream = printers.usbBytes();
    // Two ESC/POS commands of three bytes each come right before the picture: line spacing 0, so
    // that the bands join without gaps, and centring. The 6 added below steps over them to the
    // first band.
    int at = stream.indexOf(QByteArray::fromHex("1b33001b6131"));
    QVERIFY(at >= 0);
    at += 6;
    int found = 0;
    // Near the end of the stream mid() returns fewer bytes or none, so the comparison fails and
    // the loop ends.
    while (stream.mid(at, 3) == QByteArray::fromHex("1b2a21")) {
        // The low byte comes first: 384 is 80 01 in hex, 128 + 256 * 1. Without uchar, 80 would
        // count as -128 where char is signed.
        const int width = uchar(stream.at(at + 3)) + 256 * uchar(stream.at(at + 4));
        QCOMPARE(width, dots);
        // Five bytes of header, three a column and the line feed: 1158 bytes for a band 384 dots
        // wide, 1734 for one of 576.
        at += 5 + 3 * width + 1;
        ++found;
    }
    QCOMPARE(found, bands);
    QVERIFY(stream.mid(at).contains(
        QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("收银员：张三"))));
}

void TestPrintTemplate::shopTemplates80StandValuesUnderHeadings_data()
{
    QTest::addColumn<QJsonObject>("job");
    QTest::addColumn<QString>("name"); // the first line's product, above its values
    QTest::addColumn<QStringList>("values");
    QTest::newRow("sale") << ReceiptSamples::sale(2) << QStringLiteral("小米")
                          << QStringList{QStringLiteral("1"), QStringLiteral("1999.00"),
                                         QStringLiteral("1999.00")};
    QTest::newRow("return") << ReceiptSamples::saleReturn(2) << QStringLiteral("矿泉水550ml(瓶)")
                            << QStringList{QStringLiteral("4"), QStringLiteral("2.50"),
                                           QStringLiteral("10.00")};
}

void TestPrintTemplate::shopTemplates80StandValuesUnderHeadings()
{
    // The demo shop's own 80 mm templates: "商品            数量    折后价    小计", so the
    // count, the price after discount and the amount begin in cells 16, 24 and 34.
    QFETCH(QJsonObject, job);
    QFETCH(QString, name);
    QFETCH(QStringList, values);
    const RenderedReceipt r = ReceiptEngine::renderJob(session(), job);
    const QStringList lines = r.text.split(QLatin1Char('\n'));
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // Cells as the printer counts them: a byte of GBK each.
    auto cell = [gbk](const QString &line, int at) {
        // The place in the string is not the cell, as a Chinese character takes two bytes of GBK.
        // The count's heading stands at index 14, after 2 characters and 12 blanks, which is cell
        // 2 * 2 + 12 = 16.
        return gbk->fromUnicode(line.left(at)).size();
    };

    int heading = 0;
    while (heading < lines.size() && !lines.at(heading).contains(QStringLiteral("折后价")))
        ++heading;
    // The search stops at the end of the list when no line has the heading, and this check keeps
    // at() below within range.
    QVERIFY2(heading < lines.size(), qPrintable(r.text));
    QList<int> headings;
    for (const char *title : {"数量", "折后价", "小计"})
        headings << cell(lines.at(heading), lines.at(heading).indexOf(QString::fromUtf8(title)));
    QCOMPARE(headings, (QList<int>{16, 24, 34}));

    int item = heading;
    while (item < lines.size() && lines.at(item).trimmed() != name)
        ++item;
    // Covers both a name that was not found and a name on the last line, since the values are read
    // from the line after it.
    QVERIFY2(item + 1 < lines.size(), qPrintable(r.text));
    const QString line = lines.at(item + 1);
    QList<int> cells;
    QStringList texts;
    for (int i = 0; i < line.size(); ++i) {
        // Skips blanks and any character that follows a non-blank, so the rest of the loop runs
        // once for each value, at its first character.
        if (line.at(i).isSpace() || (i > 0 && !line.at(i - 1).isSpace()))
            continue;
        cells << cell(line, i);
        int end = i;
        // The carriage return left at the end of the line counts as space, so it does not become
        // part of the last value.
        while (end < line.size() && !line.at(end).isSpace())
            ++end;
        texts << line.mid(i, end - i);
    }
    QCOMPARE(texts, values);
    // The values must begin in the very cells where their headings begin, so they are set flush
    // left and not right.
    QCOMPARE(cells, (QList<int>{16, 24, 34}));
}

QTEST_MAIN(TestPrintTemplate)
#include "tst_printtemplate.moc"
