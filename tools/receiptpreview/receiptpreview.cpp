// Draws printer text as it comes out of a receipt printer: 58 mm paper is 384 dots wide,
// 80 mm 576; text in 12 x 24-dot cells (a Chinese character takes two), the second
// font of 9 x 17 dots, double height and width and emphasis as the ESC ! and FS !
// commands set them, tabs every eight cells, pictures centred. A line the printer would
// wrap is wrapped and marked red in the margin.
//
//   receiptpreview [--out DIR] [--paper 58|80] [--server API-BASE] [job.json ...]
//
// Without job files it draws the sample receipts of every kind on both papers. A job
// file holds one print job or an array of them; --paper overrides their paper. Run it
// with QT_QPA_PLATFORM=offscreen on a machine without a screen.

#include "AppResources.h"
#include "Print/receiptengine.h"
#include "receiptsamples.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

#include <vector>

namespace {

constexpr int kMargin = 24;

struct Glyph
{
    QString text;
    int width = 12;
    int height = 24;
    bool wide = false; // drawn twice as wide
    bool tall = false; // drawn twice as tall
    bool bold = false;
    bool small = false; // the second font
};

class PaperPrinter
{
public:
    explicit PaperPrinter(int paper)
        : m_dots(paper == 80 ? 576 : 384),
          m_image(m_dots + 2 * kMargin, 12000, QImage::Format_RGB32)
    {
        m_image.fill(QColor(0xd8, 0xd8, 0xd8));
        QPainter p(&m_image);
        p.fillRect(kMargin, 0, m_dots, m_image.height(), Qt::white);
        m_y = 16;
        reset();
    }

    // What one text action writes: the printer starts it with ESC @.
    void text(const QByteArray &bytes)
    {
        reset();
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        for (int i = 0; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes.at(i));
            if ((c == 0x1b || c == 0x1c) && i + 2 < bytes.size() && bytes.at(i + 1) == '!') {
                (c == 0x1b ? m_esc : m_fs) = uchar(bytes.at(i + 2));
                i += 2;
            } else if (c == '\n') {
                feed();
            } else if (c == '\r') {
                // Carriage return alone moves no paper.
            } else if (c == '\t') {
                const int stop = (m_x / 96 + 1) * 96;
                m_x = qMin(stop, m_dots);
            } else if (c >= 0x81 && c <= 0xfe && i + 1 < bytes.size()) {
                Glyph g;
                g.text = gbk->toUnicode(bytes.mid(i, 2));
                g.wide = m_fs & 0x04;
                g.tall = m_fs & 0x08;
                g.width = g.wide ? 48 : 24;
                g.height = g.tall ? 48 : 24;
                g.bold = m_esc & 0x08;
                put(g);
                ++i;
            } else if (c >= 0x20) {
                Glyph g;
                g.text = QString(QChar(c));
                g.small = m_esc & 0x01;
                g.wide = m_esc & 0x20;
                g.tall = m_esc & 0x10;
                g.bold = m_esc & 0x08;
                g.width = (g.small ? 9 : 12) * (g.wide ? 2 : 1);
                g.height = (g.small ? 17 : 24) * (g.tall ? 2 : 1);
                put(g);
            } else {
                m_unknown.append(QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')));
            }
        }
        if (!m_line.empty())
            feed();
    }

    void picture(const QString &path)
    {
        const QImage img(path);
        QPainter p(&m_image);
        if (img.isNull()) {
            p.setPen(Qt::red);
            p.drawText(kMargin + 4, m_y + 16, QStringLiteral("[missing picture]"));
            m_y += 24;
            m_faults << QStringLiteral("missing picture ") + path;
            return;
        }
        const int w = qMin(img.width(), m_dots);
        p.drawImage(QRect(kMargin + (m_dots - w) / 2, m_y, w, img.height()), img);
        m_y += (img.height() / 24 + 1) * 24;
    }

    void cut()
    {
        QPainter p(&m_image);
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        m_y += 12;
        p.drawLine(0, m_y, m_image.width(), m_y);
        m_y += 12;
    }

    QImage result() const { return m_image.copy(0, 0, m_image.width(), m_y + 16); }
    QStringList faults() const
    {
        QStringList f = m_faults;
        if (!m_unknown.isEmpty())
            f << QStringLiteral("control bytes sent as text: ") + m_unknown.join(QLatin1Char(' '));
        return f;
    }

private:
    void reset()
    {
        m_esc = 0;
        m_fs = 0;
        m_x = 0;
    }

    void put(const Glyph &g)
    {
        if (m_x + g.width > m_dots) {
            m_overflow = true;
            feed();
        }
        m_line.push_back({m_x, g});
        m_x += g.width;
    }

    void feed()
    {
        int height = 24;
        for (const auto &item : m_line)
            height = qMax(height, item.second.height);
        QPainter p(&m_image);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (const auto &item : m_line) {
            const Glyph &g = item.second;
            QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
            font.setPixelSize(g.small ? 16 : 22);
            font.setBold(g.bold);
            p.save();
            // Cells sit on a common base line; double sizes scale the glyph.
            const int cellTop = m_y + height - g.height;
            p.translate(kMargin + item.first, cellTop);
            p.scale(g.wide ? 2 : 1, g.tall ? 2 : 1);
            p.setFont(font);
            p.setPen(Qt::black);
            const int cellW = g.width / (g.wide ? 2 : 1);
            const int cellH = g.height / (g.tall ? 2 : 1);
            p.drawText(QRect(0, 0, cellW, cellH), Qt::AlignCenter, g.text);
            p.restore();
        }
        if (m_overflow) {
            p.fillRect(kMargin + m_dots, m_y, kMargin, height, Qt::red);
            m_faults << QStringLiteral("a line wider than the paper");
        }
        m_y += height + 6;
        m_line.clear();
        m_x = 0;
        m_overflow = false;
    }

    int m_dots;
    QImage m_image;
    int m_y = 0;
    int m_x = 0;
    uchar m_esc = 0;
    uchar m_fs = 0;
    bool m_overflow = false;
    std::vector<std::pair<int, Glyph>> m_line;
    QStringList m_faults;
    QStringList m_unknown;
};

// The receipt as the print thread sends it: text up to each picture line, the picture,
// the rest, two blank lines, the cut.
void printReceipt(PaperPrinter &printer, const RenderedReceipt &r)
{
    const QString text = r.text + QStringLiteral("\n\n");
    int pos = 0;
    for (const QString &line : r.imageLines) {
        const int at = text.indexOf(line, pos);
        if (at < 0)
            continue;
        printer.text(ReceiptEngine::toPrinterBytes(text.mid(pos, at - pos)));
        QString path = line;
        path.remove(QStringLiteral("<img>"));
        path.remove(QStringLiteral("</img>"));
        printer.picture(path.trimmed());
        pos = at + line.size();
    }
    printer.text(ReceiptEngine::toPrinterBytes(text.mid(pos)));
    printer.cut();
}

QList<QJsonObject> jobsOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    QList<QJsonObject> jobs;
    if (doc.isObject())
        jobs << doc.object();
    for (const QJsonValue &v : doc.array())
        jobs << v.toObject();
    return jobs;
}

QJsonObject onPaper(QJsonObject job, int paper)
{
    QJsonObject set = job.value(QStringLiteral("PrintSet")).toObject();
    set.insert(QStringLiteral("WidthType"), paper == 80 ? 2 : 1);
    job.insert(QStringLiteral("PrintSet"), set);
    return job;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    initAppResources();
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Draws receipts as a receipt printer prints them."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("out"), QStringLiteral("Folder of the PNG files."),
                   QStringLiteral("dir"), QStringLiteral(".")});
    cli.addOption(
        {QStringLiteral("paper"), QStringLiteral("58 or 80 (mm)."), QStringLiteral("mm")});
    cli.addOption({QStringLiteral("server"),
                   QStringLiteral("API base to ask for the shop's templates."),
                   QStringLiteral("url")});
    cli.addPositionalArgument(QStringLiteral("jobs"), QStringLiteral("JSON files of print jobs."));
    cli.process(app);

    QTemporaryDir home;
    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home.path();
    session.apiHost = cli.value(QStringLiteral("server"));
    const QDir out(cli.value(QStringLiteral("out")));
    out.mkpath(QStringLiteral("."));
    const int paper = cli.value(QStringLiteral("paper")).toInt();

    QList<QPair<QString, QJsonObject>> jobs;
    if (cli.positionalArguments().isEmpty()) {
        for (int width : {1, 2}) {
            const QString mm = width == 2 ? QStringLiteral("_80") : QStringLiteral("_58");
            jobs << qMakePair(QStringLiteral("sale") + mm, ReceiptSamples::sale(width))
                 << qMakePair(QStringLiteral("saleReturn") + mm, ReceiptSamples::saleReturn(width))
                 << qMakePair(QStringLiteral("clientpay") + mm, ReceiptSamples::topUp(width))
                 << qMakePair(QStringLiteral("coupon") + mm, ReceiptSamples::coupon(width))
                 << qMakePair(QStringLiteral("shift") + mm, ReceiptSamples::shift(width));
        }
    }
    for (const QString &file : cli.positionalArguments()) {
        int n = 0;
        for (const QJsonObject &job : jobsOf(file))
            jobs << qMakePair(QFileInfo(file).completeBaseName() + QStringLiteral("_%1").arg(++n),
                              job);
    }

    QTextStream err(stderr);
    int faults = 0;
    for (const auto &named : qAsConst(jobs)) {
        const QJsonObject job = paper ? onPaper(named.second, paper) : named.second;
        const RenderedReceipt r = ReceiptEngine::renderJob(session, job);
        PaperPrinter printer(
            ReceiptEngine::paperWidth(job.value(QStringLiteral("PrintSet")).toObject()));
        printReceipt(printer, r);
        const QString path = out.filePath(named.first + QStringLiteral(".png"));
        printer.result().save(path);
        err << path;
        for (const QString &f : printer.faults()) {
            err << "  " << f;
            ++faults;
        }
        QString plain = r.text;
        for (const QString &line : r.imageLines)
            plain.remove(line);
        if (plain.contains(QLatin1String("#{")) || plain.contains(QLatin1Char('<'))) {
            err << "  markup left in the text";
            ++faults;
        }
        err << "\n";
    }
    return faults ? 1 : 0;
}
