// Every built-in receipt on both papers, measured as the printer prints its byte stream:
// GBK text in 12-dot cells (a Chinese character takes two), tabs to the next stop of 8
// cells, style commands taking no room but making text wide or small, pictures in dots.
// No line may be wider than the paper: 384 dots (32 cells) on 58 mm, 576 (48) on 80 mm.

#include "Shell/AppResources.h"
#include "Print/print.h"
#include "PrinterSandbox.h"
#include "printerstreams.h"
#include "receiptsamples.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <functional>

using namespace PrinterStreams;

namespace {

// One printed line: where each character begins (in dots) and the line's width.
struct PrintedLine
{
    QString text;
    QList<int> x; // x.at(i): the dot where text.at(i) begins
    int dots = 0;
    int font = 12; // the cell width of the last ASCII character (9: the small font)
    bool picture = false;

    // The cell where `part` begins, or -1.
    int cellOf(const QString &part) const
    {
        const int at = text.indexOf(part);
        return at < 0 ? -1 : x.at(at) / 12;
    }
};

// Reads a USB printer's stream as the printer prints it. Fails the test on a control
// byte that would print as text.
QList<PrintedLine> printedLines(const QByteArray &stream)
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QList<PrintedLine> lines;
    PrintedLine line;
    int esc = 0; // ESC ! n
    int fs = 0;  // FS ! n
    const int n = stream.size();
    auto at = [&](int i) { return i < n ? uchar(stream.at(i)) : 0; };
    auto endLine = [&] {
        lines << line;
        line = PrintedLine();
    };
    for (int i = 0; i < n; ++i) {
        const uchar c = at(i);
        if (c == 0x1b && at(i + 1) == '@') {
            esc = fs = 0;
            i += 1;
        } else if ((c == 0x1b || c == 0x1c) && at(i + 1) == '!') {
            (c == 0x1b ? esc : fs) = at(i + 2);
            i += 2;
        } else if (c == 0x1b && (at(i + 1) == '3' || at(i + 1) == 'a')) {
            i += 2;
        } else if (c == 0x1b && at(i + 1) == '*') {
            const int width = at(i + 3) + 256 * at(i + 4);
            line.picture = true;
            line.dots = qMax(line.dots, width);
            i += 4 + (at(i + 2) == 33 ? 3 : 1) * width;
        } else if (c == 0x1d && at(i + 1) == 'V') {
            i += 3;
        } else if (c == 0x1b && at(i + 1) == 'p') {
            i += 4;
        } else if (c == '\n') {
            endLine();
        } else if (c == '\r') {
            // no paper, no room
        } else if (c == '\t') {
            line.dots = (line.dots / 96 + 1) * 96;
        } else if (c >= 0x81 && c <= 0xfe) {
            line.text += gbk->toUnicode(stream.mid(i, 2));
            line.x << line.dots;
            line.dots += (fs & 0x04) ? 48 : 24;
            ++i;
        } else if (c >= 0x20 && c < 0x7f) {
            line.font = (esc & 0x01) ? 9 : 12;
            line.text += QChar(c);
            line.x << line.dots;
            line.dots += line.font * ((esc & 0x20) ? 2 : 1);
        } else {
            qWarning("control byte %02x printed as text at %d", c, i);
            return {};
        }
    }
    if (!line.text.isEmpty() || line.dots)
        endLine();
    return lines;
}

QString shown(const QList<PrintedLine> &lines)
{
    QStringList out;
    for (const PrintedLine &l : lines)
        out << QStringLiteral("%1 cells |%2|").arg(l.dots / 12.0).arg(l.text);
    return out.join(QLatin1Char('\n'));
}

using Change = std::function<void(QJsonObject &)>;

// A count of 0.001 on the first bill line (key: SaleCount or ReturnCount).
Change smallCount(const char *key)
{
    return [key](QJsonObject &job) {
        QJsonArray list = job.value(QStringLiteral("ProductList")).toArray();
        QJsonObject first = list.first().toObject();
        first.insert(QLatin1String(key), 0.001);
        list.replace(0, first);
        job.insert(QStringLiteral("ProductList"), list);
    };
}

} // namespace

class TestReceiptWidths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyLineFitsThePaper_data();
    void everyLineFitsThePaper();
    void valuesStandUnderTheirHeadings_data();
    void valuesStandUnderTheirHeadings();
    void couponTitlesCentredAndTextInTheTemplatesFont_data();
    void couponTitlesCentredAndTextInTheTemplatesFont();

private:
    // The job through the print thread; what the USB printer printed.
    QList<PrintedLine> print(const QJsonObject &job);

    QTemporaryDir home;
    std::unique_ptr<PrinterSandbox> printers;
};

void TestReceiptWidths::initTestCase()
{
    initAppResources();
    QVERIFY(home.isValid());
}

void TestReceiptWidths::init()
{
    printers = std::make_unique<PrinterSandbox>();
}

void TestReceiptWidths::cleanup()
{
    printers.reset();
}

QList<PrintedLine> TestReceiptWidths::print(const QJsonObject &job)
{
    std::unique_ptr<Print> p = samplePrint(home.path());
    p->setPrintMode(1);
    p->setPrintJobs(QJsonArray{job});
    p->start();
    if (!QTest::qWaitFor([&] { return p->isFinished() && p->runs().last().rendered; }, 10000))
        return {};
    return printedLines(printers->usbBytes());
}

void TestReceiptWidths::everyLineFitsThePaper_data()
{
    QTest::addColumn<QJsonObject>("job");
    QTest::addColumn<int>("dots");
    const Change keep = [](QJsonObject &) {};
    const Change shiftOfTheEvening = [](QJsonObject &job) {
        job.insert(QStringLiteral("Begin"), QStringLiteral("2026-12-14 23:29:00"));
        job.insert(QStringLiteral("End"), QStringLiteral("2026-12-14 23:43:00"));
    };
    struct Kind
    {
        const char *name;
        QJsonObject (*make)(const QJsonValue &);
        Change change;
    };
    const Kind kinds[] = {
        {"sale", [](const QJsonValue &w) { return ReceiptSamples::sale(w); },
         smallCount("SaleCount")},
        {"return", ReceiptSamples::saleReturn, smallCount("ReturnCount")},
        {"top-up", ReceiptSamples::topUp, keep},
        {"coupon", [](const QJsonValue &w) { return ReceiptSamples::coupon(w); }, keep},
        {"shift", ReceiptSamples::shift, shiftOfTheEvening},
    };
    for (const Kind &k : kinds) {
        for (const int widthType : {1, 2}) {
            QJsonObject job = k.make(widthType);
            k.change(job);
            QTest::addRow("%s %s", k.name, widthType == 1 ? "58 mm" : "80 mm")
                << job << (widthType == 1 ? 384 : 576);
        }
    }
}

void TestReceiptWidths::everyLineFitsThePaper()
{
    QFETCH(QJsonObject, job);
    QFETCH(int, dots);
    const QList<PrintedLine> lines = print(job);
    QVERIFY2(lines.size() > 5, qPrintable(shown(lines)));
    for (const PrintedLine &line : lines)
        QVERIFY2(line.dots <= dots, qPrintable(QStringLiteral("too wide:\n") + shown(lines)));
}

void TestReceiptWidths::valuesStandUnderTheirHeadings_data()
{
    QTest::addColumn<QJsonObject>("job");
    QTest::addColumn<QString>("value"); // the first value of the first bill line
    QTest::addColumn<QList<int>>("headings");
    QTest::addColumn<QList<int>>("values");
    // " 商品   单价    折扣    数量" over eight blanks, "1999.00 ", "100.00%  ", "1".
    QTest::newRow("sale 58 mm") << ReceiptSamples::sale(1) << QStringLiteral("1999.00")
                                << QList<int>{8, 16, 24} << QList<int>{8, 16, 25};
    // "商品   单价     折扣     数量     小计" over seven blanks, the price, a blank, the
    // rate of 9, the count of 4, five blanks and the amount.
    QTest::newRow("sale 80 mm") << ReceiptSamples::sale(2) << QStringLiteral("1999.00")
                                << QList<int>{7, 16, 25, 34} << QList<int>{7, 16, 25, 34};
    QTest::newRow("return 58 mm") << ReceiptSamples::saleReturn(1) << QStringLiteral("2.50")
                                  << QList<int>{8, 16, 24} << QList<int>{8, 16, 25};
    // The name in 16 cells, then "2.50    ", "100.00%  ", "4   ", two blanks, "10.00".
    QTest::newRow("return 80 mm") << ReceiptSamples::saleReturn(2) << QStringLiteral("2.50")
                                  << QList<int>{16, 24, 33, 39} << QList<int>{16, 24, 33, 39};
}

void TestReceiptWidths::valuesStandUnderTheirHeadings()
{
    QFETCH(QJsonObject, job);
    QFETCH(QString, value);
    QFETCH(QList<int>, headings);
    QFETCH(QList<int>, values);
    const QList<PrintedLine> lines = print(job);
    int heading = 0;
    while (heading < lines.size() && lines.at(heading).cellOf(QStringLiteral("单价")) < 0)
        ++heading;
    QVERIFY2(heading < lines.size(), qPrintable(shown(lines)));
    int item = heading;
    while (item < lines.size() && lines.at(item).cellOf(value) < 0)
        ++item;
    QVERIFY2(item < lines.size(), qPrintable(shown(lines)));

    const PrintedLine &h = lines.at(heading);
    QList<int> headingCells;
    for (const char *title : {"单价", "折扣", "数量", "小计"}) {
        const int cell = h.cellOf(QString::fromUtf8(title));
        if (cell >= 0)
            headingCells << cell;
    }
    QCOMPARE(headingCells, headings);

    // The values: where each run of non-blanks begins, from the first value on.
    const PrintedLine &v = lines.at(item);
    QList<int> valueCells;
    for (int i = v.text.indexOf(value); i < v.text.size(); ++i) {
        if (v.text.at(i) != QLatin1Char(' ') && (i == 0 || v.text.at(i - 1) == QLatin1Char(' ')))
            valueCells << v.x.at(i) / 12;
    }
    QCOMPARE(valueCells, values);
}

void TestReceiptWidths::couponTitlesCentredAndTextInTheTemplatesFont_data()
{
    QTest::addColumn<int>("widthType");
    QTest::addColumn<int>("shopCell");
    QTest::addColumn<int>("couponCell");
    QTest::addColumn<int>("ruleDots");
    // "演示店铺" (8 cells) centred in 29 cells: 10 blanks before it, in 48: 20. "活动券"
    // in the larger bold style is 12 cells wide: 8 blanks, and 18.
    QTest::newRow("58 mm") << 1 << 10 << 8 << 31 * 12;
    QTest::newRow("80 mm") << 2 << 20 << 18 << 48 * 12;
}

void TestReceiptWidths::couponTitlesCentredAndTextInTheTemplatesFont()
{
    QFETCH(int, widthType);
    QFETCH(int, shopCell);
    QFETCH(int, couponCell);
    QFETCH(int, ruleDots);
    const QList<PrintedLine> lines = print(ReceiptSamples::coupon(widthType));
    auto lineWith = [&](const QString &part) {
        for (const PrintedLine &l : lines) {
            if (l.text.contains(part))
                return l;
        }
        return PrintedLine();
    };
    QCOMPARE(lineWith(QStringLiteral("演示店铺")).cellOf(QStringLiteral("演示店铺")), shopCell);
    QCOMPARE(lineWith(QStringLiteral("活动券")).cellOf(QStringLiteral("活动券")), couponCell);
    // After the bold blocks the rule and the dates are in the first font, 12 dots a
    // character: "有效期：" 96 dots, each date 120, "至" 24.
    const PrintedLine rule = lineWith(QStringLiteral("====="));
    QCOMPARE(rule.font, 12);
    QCOMPARE(rule.dots, ruleDots);
    const PrintedLine dates = lineWith(QStringLiteral("有效期"));
    QCOMPARE(dates.font, 12);
    QCOMPARE(dates.dots, 96 + 120 + 24 + 120);
}

QTEST_MAIN(TestReceiptWidths)
#include "tst_receiptwidths.moc"
