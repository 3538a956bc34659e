// The receipt markup: the built-in template files, the three passes, fields as plain
// text, number forms, paper widths and barcode pictures.

#include "Shell/AppResources.h"
#include "Print/receiptengine.h"
#include "receiptsamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <thread>

namespace {

QJsonObject widthSet(const QJsonValue &widthType)
{
    return QJsonObject{{QStringLiteral("WidthType"), widthType}};
}

// An engine on a paper with `text` as its filled template, after the three passes.
ReceiptEngine passes(const QString &text, int widthType, const QString &home = QString())
{
    ReceiptSession s = ReceiptSamples::session();
    s.homeDir = home;
    ReceiptEngine e(s);
    e.setPrintSet(widthSet(widthType));
    e.printContent = text;
    e.formatStyleTags();
    e.formatCenterTags();
    e.formatLines();
    return e;
}

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

class TestReceiptMarkup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInFiles_data();
    void builtInFiles();
    void paper_data();
    void paper();
    void centring_data();
    void centring();
    void overWideLines_data();
    void overWideLines();
    void emptyAndBreakLines();
    void optionalSpans();
    void spansOfATag_data();
    void spansOfATag();
    void valuesArePlainText_data();
    void valuesArePlainText();
    void numberForms();
    void columnsOfCharacters_data();
    void columnsOfCharacters();
    void columnsOnTwoThreads();
    void barcodesGetPicturesOfTheirOwn();
    void nameColumns_data();
    void nameColumns();

private:
    QTemporaryDir home;
};

void TestReceiptMarkup::initTestCase()
{
    initAppResources();
    QVERIFY(home.isValid());
}

void TestReceiptMarkup::builtInFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lines");
    // The 58 mm item lines hold no tab; the 80 mm item lines keep their blanks with a
    // "<&nbsp>" and stand under their headings.
    QTest::newRow("sale 58") << "sale_58" << 1321 << 33;
    QTest::newRow("sale 80") << "sale_80" << 1345 << 31;
    QTest::newRow("saleReturn 58") << "saleReturn_58" << 1128 << 29;
    QTest::newRow("saleReturn 80") << "saleReturn_80" << 1150 << 27;
    QTest::newRow("clientpay 58") << "clientpay_58" << 596 << 15;
    QTest::newRow("clientpay 80") << "clientpay_80" << 590 << 15;
    // The shift's times on a line of their own; the saves still waiting on the till have
    // a line of their own too ("#{待保存单据}", 18 bytes and its CR LF).
    QTest::newRow("shift 58") << "shift_58" << 938 << 23;
    QTest::newRow("shift 80") << "shift_80" << 1120 << 17;
    QTest::newRow("coupon 58") << "coupon_58" << 341 << 16;
    QTest::newRow("coupon 80") << "coupon_80" << 348 << 12;
}

void TestReceiptMarkup::builtInFiles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, lines);
    QFile f(QStringLiteral(":/printTemplate/resource/printTemplate/t_%1.txt").arg(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    QCOMPARE(data.size(), size);
    QVERIFY(data.startsWith("\xEF\xBB\xBF"));
    // CR LF between lines; only the 58 mm coupon ends with one.
    QCOMPARE(data.count('\n'), data.count("\r\n"));
    const bool trailing = name == QLatin1String("coupon_58");
    QCOMPARE(data.endsWith("\r\n"), trailing);
    QCOMPARE(data.count("\r\n") + (trailing ? 0 : 1), lines);
}

void TestReceiptMarkup::paper_data()
{
    QTest::addColumn<QJsonValue>("widthType");
    QTest::addColumn<int>("paper");
    QTest::newRow("1") << QJsonValue(1) << 58;
    QTest::newRow("2") << QJsonValue(2) << 80;
    QTest::newRow("text 2") << QJsonValue(QStringLiteral("2")) << 80;
    QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << 58;
    QTest::newRow("text 2 with blanks") << QJsonValue(QStringLiteral(" 2 ")) << 80;
    QTest::newRow("0") << QJsonValue(0) << 58;
    QTest::newRow("3") << QJsonValue(3) << 58;
    QTest::newRow("missing") << QJsonValue() << 58;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("80mm")) << 58;
}

void TestReceiptMarkup::paper()
{
    QFETCH(QJsonValue, widthType);
    QFETCH(int, paper);
    QJsonObject set;
    if (!widthType.isUndefined())
        set.insert(QStringLiteral("WidthType"), widthType);
    QCOMPARE(ReceiptEngine::paperWidth(set), paper);

    // One width for the whole job: file, centring and line width.
    ReceiptEngine e(ReceiptSamples::session());
    e.setPrintSet(set);
    e.billType = 1;
    QCOMPARE(e.getDefaultTemplatePath(),
             QStringLiteral(":/printTemplate/resource/printTemplate/t_sale_%1.txt").arg(paper));
    e.printContent = QStringLiteral("<center>AB</center>\n") + QString(40, QLatin1Char('x')) +
                     QStringLiteral("  y  z");
    e.formatCenterTags();
    e.formatLines();
    const QStringList lines = e.printContent.split(QLatin1Char('\n'));
    // "AB" centred: 23 blanks each side on 80 mm, 13 on 58 mm.
    QCOMPARE(lines.first().size(), paper == 80 ? 48 : 28);
    // 46 columns: too wide only for 58 mm, which squeezes both double blanks.
    QCOMPARE(lines.at(1).size(), paper == 80 ? 46 : 44);
}

void TestReceiptMarkup::centring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthType");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("title 58") << QStringLiteral("<center>测试小店</center>") << 1
                              << (QByteArray(10, ' ') + bytes("B2E2CAD4D0A1B5EA") +
                                  QByteArray(10, ' ') + '\n');
    QTest::newRow("title 80") << QStringLiteral("<center>测试小店</center>") << 2
                              << (QByteArray(20, ' ') + bytes("B2E2CAD4D0A1B5EA") +
                                  QByteArray(20, ' ') + '\n');
    // The printer bytes of the tags take no room; the larger bold style prints twice as
    // wide: "活动券" takes 12 columns, 8 blanks on each side in 29, 18 in 48. After the
    // block the text is back in the first font (1C 21 00 1B 21 00).
    const QByteArray coupon = bytes("1C210C1B2130") + bytes("BBEEB6AFC8AF") + bytes("1C21001B2100");
    QTest::newRow("bolder 58") << QStringLiteral("<center><bolder>活动券</bolder></center>") << 1
                               << (QByteArray(8, ' ') + coupon + QByteArray(8, ' ') + '\n');
    QTest::newRow("bolder 80") << QStringLiteral("<center><bolder>活动券</bolder></center>") << 2
                               << (QByteArray(18, ' ') + coupon + QByteArray(18, ' ') + '\n');
    // Bold is taller, not wider: centred as the plain title.
    QTest::newRow("bold title 58")
        << QStringLiteral("<center><bold>测试小店</bold></center>") << 1
        << (QByteArray(10, ' ') + bytes("1C21081B2110") + bytes("B2E2CAD4D0A1B5EA") +
            bytes("1C21001B2100") + QByteArray(10, ' ') + '\n');
    QTest::newRow("bold") << QStringLiteral("<bold>A</bold>") << 1
                          << (bytes("1C21081B2110") + "A" + bytes("1C21001B2100") + '\n');
    QTest::newRow("blank-only centre keeps its blanks")
        << QStringLiteral("<center>   </center>x") << 1 << QByteArray("   x\n");
    QTest::newRow("one column short stays")
        << QStringLiteral("<center>") + QString(28, QLatin1Char('a')) + QStringLiteral("</center>")
        << 1 << QByteArray(28, 'a') + '\n';
    QTest::newRow("nbsp") << QStringLiteral("a<&nbsp><&nbsp>b") << 1 << QByteArray("a  b\n");
}

void TestReceiptMarkup::centring()
{
    QFETCH(QString, text);
    QFETCH(int, widthType);
    QFETCH(QByteArray, expected);
    const ReceiptEngine e = passes(text, widthType);
    QCOMPARE(e.printerBytes(), expected);
}

void TestReceiptMarkup::overWideLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("widthType");
    QTest::addColumn<QString>("expected");
    // 35 columns with six inner double blanks: four go, down to 31.
    QTest::newRow("squeezed to 31") << QStringLiteral("aaaaaa  bbb  ccc  ddd  eee  ffff  g") << 1
                                    << QStringLiteral("aaaaaa bbb ccc ddd eee  ffff  g");
    // 35 columns with three double blanks: all go, and the line stays 32 wide.
    QTest::newRow("runs out of double blanks")
        << QStringLiteral("aaaaaaaaaa  bbbbbbbbbb  ccccccc  dd") << 1
        << QStringLiteral("aaaaaaaaaa bbbbbbbbbb ccccccc dd");
    QTest::newRow("no double blanks") << QStringLiteral("aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbb") << 1
                                      << QStringLiteral("aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbb");
    QTest::newRow("fits") << QStringLiteral("aaaaa  bbbbb  ccccc") << 1
                          << QStringLiteral("aaaaa  bbbbb  ccccc");
    // 80 mm lines may be 48 wide.
    QTest::newRow("80 mm keeps 35") << QStringLiteral("aaaaaa  bbb  ccc  ddd  eee  ffff  g") << 2
                                    << QStringLiteral("aaaaaa  bbb  ccc  ddd  eee  ffff  g");
    // The 58 mm item line as the printer prints it: eight blanks, then the tab goes on to
    // column 16, and 21 columns of values make 37. One double blank less and the tab
    // stops at 8: 29 columns.
    QTest::newRow("a tab goes to its stop")
        << QStringLiteral("        \t1999.00 100.00%  1   ") << 1
        << QStringLiteral("       \t1999.00 100.00%  1   ");
    // 28 columns of bold text: its 12 printer bytes take no room, nothing is squeezed.
    QTest::newRow("style bytes take no room")
        << QStringLiteral("<bold>aaaaaaaaaa  bbbbbbbbbb  cccc</bold>") << 1
        << QString::fromLatin1("\x1c!\x08\x1b!\x10", 6) +
               QStringLiteral("aaaaaaaaaa  bbbbbbbbbb  cccc") +
               QString::fromLatin1("\x1c!\0\x1b!\0", 6);
    // Leading blanks count and are squeezed first; the line stops at 33 columns when
    // its text holds no double blank any more.
    QTest::newRow("leading blanks")
        << QStringLiteral("    ") + QString(30, QLatin1Char('x')) + QStringLiteral("  y") << 1
        << QStringLiteral(" ") + QString(30, QLatin1Char('x')) + QStringLiteral(" y");
}

void TestReceiptMarkup::overWideLines()
{
    QFETCH(QString, line);
    QFETCH(int, widthType);
    QFETCH(QString, expected);
    const ReceiptEngine e = passes(line, widthType);
    QCOMPARE(e.printContent, expected + QLatin1Char('\n'));
}

void TestReceiptMarkup::emptyAndBreakLines()
{
    const ReceiptEngine e = passes(QStringLiteral("a\r\n\r\n  \r\n<br>\r\nb"), 1);
    QCOMPARE(e.printContent, QStringLiteral("a\r\n \r\nb\n"));
}

void TestReceiptMarkup::optionalSpans()
{
    ReceiptEngine e(ReceiptSamples::session());
    const QString tpl = QStringLiteral("A\r\n<ifnotnull>会员：#{会员姓名}</ifnotnull>\r\nB");
    e.printContent = tpl;
    e.ifNotNullList = ReceiptEngine::spansOf(tpl, QStringLiteral("ifnotnull"));
    e.replaceField(QStringLiteral("#{会员姓名}"), QString());
    QCOMPARE(e.printContent, QStringLiteral("A\r\n\r\nB"));

    e.printContent = tpl;
    e.replaceField(QStringLiteral("#{会员姓名}"), QStringLiteral("李四"));
    QCOMPARE(e.printContent, QStringLiteral("A\r\n会员：李四\r\nB"));

    // Two fields in one span: once the first has opened it, an empty second leaves no
    // placeholder on the paper.
    const QString two = QStringLiteral("<ifnotnull>#{甲}/#{乙}</ifnotnull>|#{乙}");
    e.printContent = two;
    e.ifNotNullList = ReceiptEngine::spansOf(two, QStringLiteral("ifnotnull"));
    e.replaceField(QStringLiteral("#{甲}"), QStringLiteral("1"));
    e.replaceField(QStringLiteral("#{乙}"), QString());
    QCOMPARE(e.printContent, QStringLiteral("1/|"));

    // Spans are matched shortest first and do not nest.
    QCOMPARE(ReceiptEngine::spansOf(QStringLiteral("<center>AB</center>x<center>CD</center>"),
                                    QStringLiteral("center")),
             QStringList(
                 {QStringLiteral("<center>AB</center>"), QStringLiteral("<center>CD</center>")}));

    // An unknown placeholder stays as written.
    e.printContent = QStringLiteral("#{未知}");
    e.replaceField(QStringLiteral("#{单号}"), QStringLiteral("X"));
    QCOMPARE(e.printContent, QStringLiteral("#{未知}"));
}

void TestReceiptMarkup::spansOfATag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("spans");
    QTest::newRow("none") << QString() << QStringLiteral("item") << QStringList();
    QTest::newRow("another tag") << QStringLiteral("<centre>x</centre>") << QStringLiteral("center")
                                 << QStringList();
    QTest::newRow("empty span") << QStringLiteral("a<center></center>b") << QStringLiteral("center")
                                << QStringList{QStringLiteral("<center></center>")};
    QTest::newRow("over lines") << QStringLiteral("<item>甲\r\n乙</item>\r\n")
                                << QStringLiteral("item")
                                << QStringList{QStringLiteral("<item>甲\r\n乙</item>")};
    QTest::newRow("last one open")
        << QStringLiteral("<item>a</item><item>b") << QStringLiteral("item")
        << QStringList{QStringLiteral("<item>a</item>")};
    QTest::newRow("end before start")
        << QStringLiteral("</item>x<item>y</item>") << QStringLiteral("item")
        << QStringList{QStringLiteral("<item>y</item>")};
    // From the first start to the first end after it; the text after that end holds no
    // start, so nothing more.
    QTest::newRow("two starts")
        << QStringLiteral("<ifnotnull>a<ifnotnull>b</ifnotnull>c</ifnotnull>")
        << QStringLiteral("ifnotnull")
        << QStringList{QStringLiteral("<ifnotnull>a<ifnotnull>b</ifnotnull>")};
}

void TestReceiptMarkup::spansOfATag()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QStringList, spans);
    QCOMPARE(ReceiptEngine::spansOf(text, tag), spans);
}

void TestReceiptMarkup::valuesArePlainText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printed");
    QTest::newRow("picture tag") << QStringLiteral("<img>/etc/passwd</img>")
                                 << QStringLiteral("<img>/etc/passwd</img>");
    QTest::newRow("barcode tag") << QStringLiteral("<barcode>123</barcode>")
                                 << QStringLiteral("<barcode>123</barcode>");
    QTest::newRow("style tags") << QStringLiteral("<bold>王</bold><center>")
                                << QStringLiteral("<bold>王</bold><center>");
    QTest::newRow("placeholder") << QStringLiteral("#{单号}") << QStringLiteral("#{单号}");
    QTest::newRow("printer commands")
        << QStringLiteral("A") + QChar(0x1b) + QStringLiteral("p") + QChar(0) + QChar(0x1d) +
               QStringLiteral("V") + QChar(0x85) + QStringLiteral("<")
        << QStringLiteral("ApV<");
    QTest::newRow("line breaks and tabs")
        << QStringLiteral("甲\r\n乙\t丙") << QStringLiteral("甲乙丙");
    QTest::newRow("optional end") << QStringLiteral("x</ifnotnull>")
                                  << QStringLiteral("x</ifnotnull>");
}

void TestReceiptMarkup::valuesArePlainText()
{
    QFETCH(QString, value);
    QFETCH(QString, printed);
    ReceiptSession s = ReceiptSamples::session();
    s.homeDir = home.path();
    ReceiptEngine e(s);
    e.setPrintSet(widthSet(1));
    e.printContent = QStringLiteral("<ifnotnull>姓名：#{会员姓名}</ifnotnull>\r\n单号：#{单号}");
    e.ifNotNullList = ReceiptEngine::spansOf(e.printContent, QStringLiteral("ifnotnull"));
    e.replaceField(QStringLiteral("#{会员姓名}"), value);
    e.replaceField(QStringLiteral("#{单号}"), QStringLiteral("XSD1"));
    e.formatStyleTags();
    e.formatCenterTags();
    e.formatLines();
    QCOMPARE(e.printContent, QStringLiteral("姓名：%1\r\n单号：XSD1\n").arg(printed));
    QVERIFY(e.imageLines.isEmpty());
    QVERIFY(QDir(home.path() + QStringLiteral("/temp")).entryList(QDir::Files).isEmpty());
    // No printer command leaves a value.
    const QByteArray out = e.printerBytes();
    for (const char c : out)
        QVERIFY2(uchar(c) >= 0x20 || c == '\r' || c == '\n', out.toHex().constData());
}

void TestReceiptMarkup::numberForms()
{
    QCOMPARE(ReceiptEngine::formatPlain(3), QStringLiteral("3"));
    QCOMPARE(ReceiptEngine::formatPlain(2.5), QStringLiteral("2.5"));
    QCOMPARE(ReceiptEngine::formatPlain(1234567), QStringLiteral("1234567"));
    QCOMPARE(ReceiptEngine::formatPlain(0.1 + 0.2), QStringLiteral("0.3"));
    QCOMPARE(ReceiptEngine::formatRate(85), QStringLiteral("85.00%"));
    QCOMPARE(ReceiptEngine::formatRate(87.125), QStringLiteral("87.13%"));

    ReceiptSession s = ReceiptSamples::session();
    ReceiptEngine two(s);
    QCOMPARE(two.formatPrice(UnitPrice::fromYuan(1.005)), QStringLiteral("1.01"));
    QCOMPARE(two.formatPrice(UnitPrice::fromYuan(2.675)), QStringLiteral("2.68"));
    QCOMPARE(two.formatPrice(UnitPrice::fromYuan(1234567.5)), QStringLiteral("1234567.50"));
    QCOMPARE(two.formatPrice(UnitPrice::fromYuan(-0.004)), QStringLiteral("0.00"));
    s.priceDigits = 0;
    QCOMPARE(ReceiptEngine(s).formatPrice(UnitPrice::fromYuan(2.5)), QStringLiteral("3"));
    // Three price digits: a unit price keeps its thousandths, an amount shows 0 there.
    s.priceDigits = 3;
    QCOMPARE(ReceiptEngine(s).formatPrice(UnitPrice::fromYuan(12.345)), QStringLiteral("12.345"));
    QCOMPARE(ReceiptEngine(s).formatPrice(UnitPrice::fromYuan(12.3455)), QStringLiteral("12.346"));
    QCOMPARE(ReceiptEngine(s).formatPrice(Money::fromFen(1235)), QStringLiteral("12.350"));

    QCOMPARE(ReceiptEngine::columns(QStringLiteral("小米a")), 5);
    QCOMPARE(ReceiptEngine::padColumn8(QStringLiteral("1999.00")), QStringLiteral("1999.00 "));
    QCOMPARE(ReceiptEngine::padColumn8(QStringLiteral("12345.00")), QStringLiteral("12345.00 "));
    QCOMPARE(ReceiptEngine::padColumn(QStringLiteral("小米"), 10), QStringLiteral("小米      "));
    QCOMPARE(ReceiptEngine::centerText(QStringLiteral("ab"), 5), QStringLiteral(" ab "));
    QCOMPARE(ReceiptEngine::centerText(QStringLiteral("abcd"), 5), QStringLiteral("abcd"));
}

void TestReceiptMarkup::columnsOfCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    // A Chinese character takes two columns however often it comes back, in one text
    // or in the next; a tab goes on to the next stop of 8.
    QTest::newRow("one character") << QStringLiteral("面") << 2;
    QTest::newRow("the same again") << QStringLiteral("面面面") << 6;
    QTest::newRow("between letters") << QStringLiteral("a面b面") << 6;
    QTest::newRow("tab after one") << QStringLiteral("面\t") << 8;
    QTest::newRow("one after a tab") << QStringLiteral("\t面") << 10;
    QTest::newRow("full-width brackets") << QStringLiteral("（1）") << 5;
    QTest::newRow("middle dot") << QStringLiteral("A·B") << 4;
    QTest::newRow("control character") << QStringLiteral("面\x01面") << 4;
}

void TestReceiptMarkup::columnsOfCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QCOMPARE(ReceiptEngine::columns(text), columns);
    QCOMPARE(ReceiptEngine::columns(text), columns);
}

void TestReceiptMarkup::columnsOnTwoThreads()
{
    // Two print threads measure characters neither has measured before at the same
    // time: 300 characters of two columns each, from U+5000 on, in both.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QChar(0x5000 + i);
    int first = 0;
    int second = 0;
    std::thread a([&] { first = ReceiptEngine::columns(text); });
    std::thread b([&] { second = ReceiptEngine::columns(text); });
    a.join();
    b.join();
    QCOMPARE(first, 600);
    QCOMPARE(second, 600);
}

void TestReceiptMarkup::barcodesGetPicturesOfTheirOwn()
{
    // Two print threads draw coupons in the same second: every coupon gets its own file.
    QTemporaryDir drawn;
    ReceiptSession s = ReceiptSamples::session();
    s.homeDir = drawn.path();
    auto draw = [s](int from) {
        QStringList lines;
        for (int i = from; i < from + 15; ++i) {
            const RenderedReceipt r = ReceiptEngine::renderJob(
                s, ReceiptSamples::coupon(1, QStringLiteral("CP%1").arg(i)));
            lines += r.imageLines;
        }
        return lines;
    };
    QFuture<QStringList> a = QtConcurrent::run(draw, 0);
    QFuture<QStringList> b = QtConcurrent::run(draw, 100);
    const QStringList lines = a.result() + b.result();
    QCOMPARE(lines.size(), 30);

    QSet<QString> paths;
    for (const QString &line : lines) {
        QString path = line;
        path.remove(QStringLiteral("<img>"));
        path.remove(QStringLiteral("</img>"));
        path = path.trimmed();
        const QFileInfo info(path);
        QVERIFY2(info.fileName().startsWith(QLatin1String("barcode_")), qPrintable(path));
        QVERIFY(info.fileName().endsWith(QLatin1String(".bmp")));
        QCOMPARE(info.absolutePath(), QDir(drawn.path()).absoluteFilePath(QStringLiteral("temp")));
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        paths.insert(path);
    }
    QCOMPARE(paths.size(), 30);
}

void TestReceiptMarkup::nameColumns_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<int>("widthType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printed");
    const QString ten = QStringLiteral("康师傅面饼");           // 10 columns
    const QString twelve = QStringLiteral("康师傅红烧面");      // 12 columns
    const QString sixteen = QStringLiteral("康师傅红烧牛肉面"); // 16 columns
    // The 58 mm sale puts values on the next template line: the break adds a blank line.
    QTest::newRow("sale 58 short")
        << 1 << 1 << QStringLiteral("面") << QStringLiteral("面        ");
    QTest::newRow("sale 58 ten") << 1 << 1 << ten << ten + QStringLiteral(" ");
    QTest::newRow("sale 80 twelve") << 1 << 2 << twelve << twelve + QStringLiteral("    ");
    QTest::newRow("sale 80 sixteen") << 1 << 2 << sixteen << sixteen + QStringLiteral(" ");
    // The 80 mm return keeps name and values on one line up to 15 columns, the price at
    // column 16 under its heading.
    QTest::newRow("return 80 twelve")
        << 2 << 2 << twelve << twelve + QStringLiteral("    2.50    ");
    QTest::newRow("return 80 sixteen") << 2 << 2 << sixteen << sixteen + QStringLiteral(" ");
}

void TestReceiptMarkup::nameColumns()
{
    QFETCH(int, billType);
    QFETCH(int, widthType);
    QFETCH(QString, name);
    QFETCH(QString, printed);
    QJsonObject job =
        billType == 1 ? ReceiptSamples::sale(widthType) : ReceiptSamples::saleReturn(widthType);
    QJsonArray list = job.value(QStringLiteral("ProductList")).toArray();
    QJsonObject line = list.first().toObject();
    line.insert(QStringLiteral("ProductName"), name);
    line.remove(QStringLiteral("UnitName1"));
    job.insert(QStringLiteral("ProductList"), QJsonArray{line});
    const RenderedReceipt r = ReceiptEngine::renderJob(ReceiptSamples::session(), job);
    QStringList lines = r.text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l.remove(QLatin1Char('\r'));
    int at = 0;
    while (at < lines.size() && !lines.at(at).startsWith(name))
        ++at;
    QVERIFY2(at < lines.size(), qPrintable(r.text));
    QVERIFY2(lines.at(at).startsWith(printed), qPrintable(lines.at(at)));
    if (billType == 2 && widthType == 2 && ReceiptEngine::columns(name) >= 16) {
        // The values follow on a line of their own after 16 blanks.
        QCOMPARE(lines.at(at), printed);
        QVERIFY(
            lines.at(at + 1).startsWith(QString(16, QLatin1Char(' ')) + QStringLiteral("2.50")));
    }
}

QTEST_GUILESS_MAIN(TestReceiptMarkup)
#include "tst_receiptmarkup.moc"
