#include "Print/receiptengine.h"

#include "Print/receiptfillers.h"
#include "api/printrecords.h"

#include "AccountData.h"
#include "ActionURL.h"
#include "AppProperty.h"
#include "Common.h"
#include "HttpClient.h"
#include "Session.h"
#include "UserLoginInfo.h"
#include "api/PrintApi.h"
#include "clock.h"
#include "settings/shopsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QMutex>
#include <QTextCodec>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <atomic>
#include <mutex>

namespace {

// Stand-ins for '<' and '#' inside field values while the markup passes run, so that a
// value can neither open a tag nor name a placeholder. Unicode noncharacters: no
// template or printer text holds them.
const QChar kLt(0xFDD0);
const QChar kHash(0xFDD1);

const QString kTemplateDir = QStringLiteral(":/printTemplate/resource/printTemplate/t_");

QString printerCommand(const char (&bytes)[7])
{
    return QString::fromLatin1(bytes, 6);
}

const QString &boldOn()
{
    static const QString s = printerCommand("\x1c\x21\x08\x1b\x21\x10");
    return s;
}

const QString &bolderOn()
{
    static const QString s = printerCommand("\x1c\x21\x0c\x1b\x21\x30");
    return s;
}

// Back to the style of the template's text: the first font, neither tall nor wide.
const QString &styleOff()
{
    static const QString s = printerCommand("\x1c\x21\x00\x1b\x21\x00");
    return s;
}

QTextCodec *gbk()
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

// The printer columns (GBK bytes) of one character of the basic plane, asked of the codec
// once per character and kept: the codec makes a converter of its own for every call,
// which on a receipt of a hundred lines cost more than all the rest. Entries are 0 until
// known; two threads that find the same one unknown both write the same value.
int cellsOf(QChar c)
{
    static std::atomic<quint8> known[0x10000];
    std::atomic<quint8> &entry = known[c.unicode()];
    int cells = entry.load(std::memory_order_relaxed);
    if (cells == 0) {
        QTextCodec *codec = gbk();
        cells = codec ? codec->fromUnicode(QString(c)).size() : 2;
        entry.store(static_cast<quint8>(cells), std::memory_order_relaxed);
    }
    return cells;
}

// The columns of every character of the basic plane asked of the codec (tens of
// milliseconds): a receipt then finds each one known, and the table's pages are in memory.
void learnAllCells()
{
    for (int u = 0x80; u <= 0xFFFF; ++u) {
        const QChar c(static_cast<ushort>(u));
        if (!c.isSurrogate())
            cellsOf(c);
    }
}

// The built-in template files, read once: they are part of the program.
QString builtInTemplate(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, QString> texts;
    const QMutexLocker lock(&mutex);
    auto it = texts.constFind(path);
    if (it != texts.constEnd())
        return *it;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "cannot open the receipt template" << path;
        return QString();
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return *texts.insert(path, text);
}

QString unescaped(QString text)
{
    text.replace(kLt, QLatin1Char('<'));
    text.replace(kHash, QLatin1Char('#'));
    return text;
}

bool isControl(ushort u)
{
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f);
}

// A picture file of its own for every barcode: two print threads drawing in the same
// second never share one. The start-up clean-up finds them by "barcode_" and ".bmp".
QString barcodePath(const QString &homeDir)
{
    static std::atomic<quint64> serial{0};
    return homeDir + QStringLiteral("/temp/barcode_") +
           Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral("_%1_%2.bmp").arg(QCoreApplication::applicationPid()).arg(++serial);
}

int busiTypeOf(int billType)
{
    switch (billType) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 5:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------- session

ReceiptSession ReceiptSession::current()
{
    const UserLoginInfo &u = Session::current().login();
    ReceiptSession s;
    s.userName = u.getUserName();
    s.loginName = u.UserLoginName;
    s.contactName = u.getContactName();
    s.contactId = u.getContactId();
    s.userId = u.getUserId();
    s.sobId = u.getSobId();
    s.chainEdition = ShopSettings::current().isChain();
    s.priceDigits = ShopSettings::current().priceDigits();
    s.apiHost = ActionURL::URL_API_HOST;
    s.homeDir = AppProperty::HomeDir;
    return s;
}

QString ReceiptSession::employeeNumber() const
{
    const QStringList parts = loginName.split(QLatin1Char(':'));
    return parts.size() >= 2 ? parts.at(1) : QString();
}

// ---------------------------------------------------------------- engine

ReceiptEngine::ReceiptEngine(const ReceiptSession &session) : m_session(session) {}

int ReceiptEngine::paperWidth(const QJsonObject &printSet)
{
    return AccountData::paperWidthOf(printSet);
}

ServerTemplate ReceiptEngine::requestPrintTemplate(const ReceiptSession &session, int billType,
                                                   int paper)
{
    ServerTemplate t;
    if (billType == 4 || session.apiHost.isEmpty())
        return t;

    PrintApi::TemplateQuery q;
    q.apiHost = session.apiHost;
    q.contactId = session.contactId;
    q.userId = session.userId;
    q.sobId = session.sobId;
    q.widthType = paper == 80 ? 1 : 2;
    q.busiType = busiTypeOf(billType);
    const PrintApi::TemplateReply reply = PrintApi::receiptTemplate(q);
    if (!reply.ok) {
        qWarning().noquote() << "获取自定义的模板失败" << reply.message;
        return t;
    }
    if (!reply.hasData)
        return t;
    // A saved template that holds nothing would print a blank slip: the built-in one
    // serves instead.
    if (reply.content.trimmed().isEmpty()) {
        qDebug().noquote() << "no saved template text for BillType" << billType;
        return t;
    }
    t.found = true;
    t.content = reply.content;
    t.topTitle = reply.topTitle;
    t.bottomTitle = reply.bottomTitle;
    return t;
}

void ReceiptEngine::render(const QJsonObject &job)
{
    printJob = job;
    billType = job.value(QStringLiteral("BillType")).toInt();
    printContent.clear();
    imageLines.clear();
    ifNotNullList.clear();
    centerList.clear();
    fillPrintContent();
    formatStyleTags();
    formatCenterTags();
    formatLines();
}

RenderedReceipt ReceiptEngine::renderJob(const ReceiptSession &session, const QJsonObject &job)
{
    ReceiptEngine engine(session);
    engine.render(job);
    RenderedReceipt r;
    r.billType = engine.billType;
    r.text = engine.printContent;
    r.imageLines = engine.imageLines;
    return r;
}

void ReceiptEngine::prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gbk();
        learnAllCells();
        for (const char *kind : {"sale", "saleReturn", "clientpay", "coupon", "shift"}) {
            for (const char *paper : {"_58.txt", "_80.txt"})
                builtInTemplate(kTemplateDir + QLatin1String(kind) + QLatin1String(paper));
        }
        // No server and no home: the built-in template, and nothing is written. The test
        // page's sale, and the same sale lengthened to 300 lines: the memory a long
        // receipt takes (with room to spare: names are longer in a shop) is then in the
        // heap, one for every thread (Startup::shareOneHeap), before the first sale's
        // receipt asks for it.
        const ReceiptSession none;
        for (const char *width : {"1", "2"}) {
            PrintRecords::TestPage page;
            page.widthText = QLatin1String(width);
            QJsonObject job = PrintRecords::testPageJob(page, UserLoginInfo(), false, 0);
            renderJob(none, job).bytes();
            const QJsonArray sample = job.value(QStringLiteral("ProductList")).toArray();
            QJsonArray lines;
            for (int i = 0; i < 300; ++i)
                lines.append(sample.at(i % sample.size()));
            job.insert(QStringLiteral("ProductList"), lines);
            job.insert(QStringLiteral("ProductCount"), lines.size());
            renderJob(none, job).bytes();
        }
    });
}

void ReceiptEngine::prepareInBackground()
{
    static std::once_flag once;
    std::call_once(once, [] { QtConcurrent::run(&ReceiptEngine::prepare); });
}

void ReceiptEngine::fillPrintContent()
{
    setPrintSet(printJob.value(QStringLiteral("PrintSet")).toObject());
    getPrintTemplateContent();
    switch (billType) {
    case 1:
        SaleReceipt(*this).orgSaleData();
        break;
    case 2:
        SaleReturnReceipt(*this).orgSaleReturnData();
        break;
    case 3:
        PreReceipt(*this).orgPreData();
        break;
    case 4:
        CouponReceipt(*this).orgCouponData();
        break;
    case 5:
        ShiftReceipt(*this).orgShiftData();
        break;
    default:
        break;
    }
}

void ReceiptEngine::setPrintSet(const QJsonObject &set)
{
    printSet = set;
    m_paper = paperWidth(set);
}

void ReceiptEngine::getPrintTemplateContent()
{
    if (billType != 4) {
        const ServerTemplate t = requestPrintTemplate(m_session, billType, m_paper);
        if (t.found) {
            printContent = t.content;
            printSet.insert(QStringLiteral("TopTitle"), t.topTitle);
            printSet.insert(QStringLiteral("BottomTitle"), t.bottomTitle);
            return;
        }
    }
    printContent.clear();
    const QString path = getDefaultTemplatePath();
    if (!path.isEmpty())
        printContent = builtInTemplate(path);
}

QString ReceiptEngine::getDefaultTemplatePath() const
{
    QString kind;
    switch (billType) {
    case 1:
        kind = QStringLiteral("sale");
        break;
    case 2:
        kind = QStringLiteral("saleReturn");
        break;
    case 3:
        kind = QStringLiteral("clientpay");
        break;
    case 4:
        kind = QStringLiteral("coupon");
        break;
    case 5:
        kind = QStringLiteral("shift");
        break;
    default:
        return QString();
    }
    return kTemplateDir + kind + (wide() ? QStringLiteral("_80.txt") : QStringLiteral("_58.txt"));
}

// ---------------------------------------------------------------- fields

QString ReceiptEngine::fieldText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (isControl(c.unicode()))
            continue;
        if (c == QLatin1Char('<'))
            out += kLt;
        else if (c == QLatin1Char('#'))
            out += kHash;
        else
            out += c;
    }
    return out;
}

void ReceiptEngine::replaceField(const QString &placeholder, const QString &value)
{
    if (!printContent.contains(placeholder))
        return;
    const QString text = fieldText(value);
    ifNotNullCheck(placeholder, text);
    // An empty value also clears the placeholder where it stands outside a span, or in a
    // span an earlier field has already opened: no placeholder reaches the paper.
    printContent.replace(placeholder, text);
}

void ReceiptEngine::ifNotNullCheck(const QString &placeholder, const QString &value)
{
    static const QString open = QStringLiteral("<ifnotnull>");
    static const QString close = QStringLiteral("</ifnotnull>");
    for (const QString &span : qAsConst(ifNotNullList)) {
        if (!span.contains(placeholder))
            continue;
        if (value.isEmpty()) {
            printContent.remove(span);
            continue;
        }
        QString inner = span;
        inner.remove(open);
        inner.remove(close);
        printContent.replace(open + inner + close, inner);
    }
}

QStringList ReceiptEngine::spansOf(const QString &text, const QString &tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    QStringList out;
    int from = 0;
    for (;;) {
        const int start = text.indexOf(open, from);
        if (start < 0)
            break;
        const int end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        from = end + close.size();
        out.append(text.mid(start, from - start));
    }
    return out;
}

// ---------------------------------------------------------------- columns and numbers

int ReceiptEngine::columns(const QString &text)
{
    // What the printer prints from the line's start: a tab moves to the next stop of 8,
    // the style commands and other control characters take no room, and text in the
    // larger bold style is twice as wide.
    int column = 0;
    bool wide = false;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        QChar c = text.at(i);
        if (c == QChar(0x1c)) {
            const QStringRef rest = text.midRef(i);
            if (rest.startsWith(bolderOn()) || rest.startsWith(boldOn()) ||
                rest.startsWith(styleOff())) {
                wide = rest.startsWith(bolderOn());
                i += boldOn().size() - 1;
                continue;
            }
        }
        if (c == kLt)
            c = QLatin1Char('<');
        else if (c == kHash)
            c = QLatin1Char('#');
        const ushort u = c.unicode();
        if (u == '\t') {
            column = (column / 8 + 1) * 8;
            continue;
        }
        if (isControl(u))
            continue;
        int cells = 1;
        if (u >= 0x80) {
            if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                QTextCodec *codec = gbk();
                cells = codec ? codec->fromUnicode(text.mid(i, 2)).size() : 2;
                ++i;
            } else {
                cells = cellsOf(c);
            }
        }
        column += wide ? 2 * cells : cells;
    }
    return column;
}

QString ReceiptEngine::padColumn8(const QString &text)
{
    return padColumn(text, 8);
}

QString ReceiptEngine::padColumn(const QString &text, int width)
{
    const int used = columns(text);
    return text + QString(used >= width ? 1 : width - used, QLatin1Char(' '));
}

QString ReceiptEngine::centerText(const QString &text, int width)
{
    const int room = width - columns(text);
    if (room <= 1)
        return text;
    const QString side(room / 2, QLatin1Char(' '));
    return side + text + side;
}

QString ReceiptEngine::formatPrice(UnitPrice price) const
{
    return price.text(m_session.priceDigits);
}

QString ReceiptEngine::formatPlain(double value)
{
    return QString::number(value, 'g', 15);
}

QString ReceiptEngine::formatRate(double value)
{
    return Common::formatNumberByDigit(value, 2) + QLatin1Char('%');
}

// ---------------------------------------------------------------- passes

void ReceiptEngine::formatStyleTags()
{
    printContent.replace(QLatin1String("<bold>"), boldOn());
    printContent.replace(QLatin1String("</bold>"), styleOff());
    printContent.replace(QLatin1String("<bolder>"), bolderOn());
    printContent.replace(QLatin1String("</bolder>"), styleOff());

    if (printContent.contains(QLatin1String("<barcode>"))) {
        const QStringList spans = spansOf(printContent, QStringLiteral("barcode"));
        for (const QString &span : spans) {
            if (!printContent.contains(span))
                continue;
            QString content = span;
            content.remove(QStringLiteral("<barcode>"));
            content.remove(QStringLiteral("</barcode>"));
            const QString path = barcodePath(m_session.homeDir);
            if (!Common::BarCodeBMP(unescaped(content), path, QStringLiteral("128")))
                qWarning().noquote() << "barcode not drawn:" << path;
            printContent.replace(span, QStringLiteral("<img>") + path + QStringLiteral("</img>"));
        }
    }
    printContent.replace(QLatin1String("<&nbsp>"), QLatin1String(" "));
}

void ReceiptEngine::formatCenterTags()
{
    static const QString open = QStringLiteral("<center>");
    static const QString close = QStringLiteral("</center>");
    const int width = wide() ? 48 : 29;
    centerList = spansOf(printContent, QStringLiteral("center"));
    for (const QString &span : qAsConst(centerList)) {
        QString inner = span;
        inner.remove(open);
        inner.remove(close);
        if (inner.trimmed().isEmpty())
            printContent.replace(open + inner + close, inner);
        else
            printContent.replace(span, centerText(inner, width));
    }
    printContent.remove(open);
    printContent.remove(close);
    printContent.remove(QStringLiteral("<ifnotnull>"));
    printContent.remove(QStringLiteral("</ifnotnull>"));
}

void ReceiptEngine::formatLines()
{
    const int lineWidth = wide() ? 48 : 31;
    const QString doubleBlank = QStringLiteral("  ");
    const QStringList lines = printContent.split(QLatin1Char('\n'));
    QString out;
    out.reserve(printContent.size());
    for (QString line : lines) {
        // A line too wide for the paper gives up inner double blanks one at a time.
        while (columns(line) > lineWidth && line.trimmed().contains(doubleBlank))
            line.replace(line.indexOf(doubleBlank), 2, QLatin1Char(' '));
        if (line.trimmed().isEmpty())
            continue;
        if (line.contains(QLatin1String("<barcode")) || line.contains(QLatin1String("<img>")))
            imageLines.append(unescaped(line));
        out += line;
        out += QLatin1Char('\n');
    }
    out.replace(QLatin1String("<br>"), QLatin1String(" "));
    printContent = unescaped(out);
}

QByteArray RenderedReceipt::bytes() const
{
    return ReceiptEngine::toPrinterBytes(text);
}

QByteArray ReceiptEngine::printerBytes() const
{
    return toPrinterBytes(printContent);
}

QByteArray ReceiptEngine::toPrinterBytes(const QString &text)
{
    if (QTextCodec *codec = gbk())
        return codec->fromUnicode(text);
    return text.toLatin1();
}
