// Draws what a receipt printer makes of its byte stream: 58 mm paper is 384 dots wide,
// 80 mm 576; text in 12 x 24-dot cells (a Chinese character takes two), the second font
// of 9 x 17 dots, double height and width and emphasis as the ESC ! and FS ! commands set
// them, tabs every eight cells, raster bands (ESC *) as dots, centred under ESC a 1; a
// mark where the paper is cut and where the drawer is pulsed. A line the printer would
// wrap is wrapped and marked red in the margin.
//
//   receiptpreview [--out DIR] [--paper 58|80] [--server API-BASE] [job.json ...]
//   receiptpreview --stream [--out DIR] [--paper 58|80] stream.bin ...
//
// Without job files it draws the sample receipts of every kind on both papers. A job
// file holds one print job or an array of them; --paper overrides their paper. Jobs go
// through the print thread to a USB printer file of a folder of its own, and that byte
// stream is drawn (and kept beside the picture as NAME.bin). With --stream the files are
// byte streams as a printer received them (a USB printer file of the sandbox). Run it
// with QT_QPA_PLATFORM=offscreen on a machine without a screen.

#include "Shell/AppResources.h"
#include "Print/print.h"
#include "Print/receiptengine.h"
#include "receiptsamples.h"

#include <QCommandLineParser>
#include <QCoreApplication>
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
          m_image(m_dots + 2 * kMargin, 16000, QImage::Format_RGB32)
    {
        m_image.fill(QColor(0xd8, 0xd8, 0xd8));
        QPainter p(&m_image);
        p.fillRect(kMargin, 0, m_dots, m_image.height(), Qt::white);
        m_y = 16;
        reset();
    }

    // Everything the printer received, in order.
    void stream(const QByteArray &bytes)
    {
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        const int n = bytes.size();
        auto at = [&](int i) { return i < n ? uchar(bytes.at(i)) : 0; };
        for (int i = 0; i < n; ++i) {
            const uchar c = uchar(bytes.at(i));
            if (c == 0x1b && at(i + 1) == '@') {
                flush();
                reset();
                ++i;
            } else if ((c == 0x1b || c == 0x1c) && at(i + 1) == '!' && i + 2 < n) {
                (c == 0x1b ? m_esc : m_fs) = at(i + 2);
                i += 2;
            } else if (c == 0x1b && at(i + 1) == '3' && i + 2 < n) {
                m_spacing = at(i + 2);
                i += 2;
            } else if (c == 0x1b && at(i + 1) == 'a' && i + 2 < n) {
                m_centre = (at(i + 2) & 0x0f) == 1;
                i += 2;
            } else if (c == 0x1b && at(i + 1) == '*' && i + 4 < n) {
                const int width = at(i + 3) + 256 * at(i + 4);
                const int size = (at(i + 2) == 33 ? 3 : 1) * width;
                band(bytes.mid(i + 5, size), width, at(i + 2));
                i += 4 + size;
            } else if (c == 0x1d && at(i + 1) == 'V' && at(i + 2) == 'A' && i + 3 < n) {
                cut();
                i += 3;
            } else if (c == 0x1b && at(i + 1) == 'p' && i + 4 < n) {
                drawer();
                i += 4;
            } else if (c == '\n') {
                feed();
            } else if (c == '\r') {
                // Carriage return alone moves no paper.
            } else if (c == '\t') {
                const int stop = (m_x / 96 + 1) * 96;
                m_x = qMin(stop, m_dots);
            } else if (c >= 0x81 && c <= 0xfe && i + 1 < n) {
                Glyph g;
                g.text = gbk->toUnicode(bytes.mid(i, 2));
                g.wide = m_fs & 0x04;
                g.tall = m_fs & 0x08;
                g.width = g.wide ? 48 : 24;
                g.height = g.tall ? 48 : 24;
                g.bold = m_esc & 0x08;
                put(g);
                ++i;
            } else if (c >= 0x20 && c < 0x7f) {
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
        flush();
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
        m_spacing = -1;
        m_centre = false;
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

    // A band of 24 dots (3 bytes a column, top dot in the high bit), on the current line.
    void band(const QByteArray &columns, int width, int mode)
    {
        if (mode != 33) {
            m_faults << QStringLiteral("a bit image of mode %1").arg(mode);
            return;
        }
        if (width > m_dots)
            m_faults << QStringLiteral("a picture wider than the paper");
        const int left = kMargin + (m_centre ? qMax(0, (m_dots - width) / 2) : m_x);
        for (int x = 0; x < width && 3 * x + 2 < columns.size(); ++x) {
            for (int k = 0; k < 24; ++k) {
                if (uchar(columns.at(3 * x + k / 8)) & (0x80 >> (k % 8)))
                    m_image.setPixel(left + x, m_y + k, qRgb(0, 0, 0));
            }
        }
        m_bandOnLine = true;
    }

    void cut()
    {
        flush();
        QPainter p(&m_image);
        m_y += 12;
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.drawLine(0, m_y, m_image.width(), m_y);
        mark(p, QStringLiteral("cut"), Qt::red);
        m_y += 12;
    }

    void drawer()
    {
        flush();
        QPainter p(&m_image);
        m_y += 12;
        p.setPen(QPen(QColor(0x23, 0x94, 0x99), 1, Qt::DotLine));
        p.drawLine(kMargin, m_y, kMargin + m_dots, m_y);
        mark(p, QStringLiteral("drawer"), QColor(0x23, 0x94, 0x99));
        m_y += 12;
    }

    // A label on the line just drawn, at the right edge of the paper.
    void mark(QPainter &p, const QString &text, const QColor &colour)
    {
        QFont font(QStringLiteral("Noto Sans"));
        font.setPixelSize(12);
        p.setFont(font);
        const QRect box(kMargin + m_dots - 56, m_y - 8, 52, 16);
        p.fillRect(box, Qt::white);
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, text);
    }

    // The end of an action: what is left on the line is printed.
    void flush()
    {
        if (!m_line.empty())
            feed();
    }

    void feed()
    {
        if (m_bandOnLine && m_line.empty()) {
            // After a band, line spacing 0 puts the next band right below it.
            m_y += m_spacing == 0 ? 24 : 30;
            m_bandOnLine = false;
            m_x = 0;
            return;
        }
        m_bandOnLine = false;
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
    int m_spacing = -1; // ESC 3 n; -1 the printer's own
    bool m_centre = false;
    bool m_overflow = false;
    bool m_bandOnLine = false;
    std::vector<std::pair<int, Glyph>> m_line;
    QStringList m_faults;
    QStringList m_unknown;
};

// A job through the print thread to the USB printer file of a folder of its own: the
// byte stream a printer gets, with its cut and drawer pulse.
QByteArray printedStream(const ReceiptSession &session, const QJsonObject &job,
                         RenderedReceipt *receipt)
{
    QTemporaryDir devices;
    QDir(devices.path()).mkpath(QStringLiteral("usb"));
    const QString usb = devices.filePath(QStringLiteral("usb/lp0"));
    QFile(usb).open(QIODevice::WriteOnly);
    qputenv("CASHIER_DEVICE_ROOT", QFile::encodeName(devices.path()));

    Print print;
    print.useSession(session);
    print.setPrintMode(1);
    print.setPrintJobs(QJsonArray{job});
    print.start();
    print.wait();
    QCoreApplication::sendPostedEvents(&print);
    *receipt = print.runs().first().receipts.value(0);

    QFile f(usb);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    cli.addOption({QStringLiteral("stream"),
                   QStringLiteral("The files are printer byte streams, not print jobs.")});
    cli.addPositionalArgument(QStringLiteral("files"),
                              QStringLiteral("JSON files of print jobs, or byte streams."));
    cli.process(app);

    // Nothing of this machine's own printers is used.
    QTemporaryDir home;
    qputenv("CUPS_SERVER", QFile::encodeName(home.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("CASHIER_SERIAL_PRINTERS");
    Print::setImageWaitMs(0);

    ReceiptSession session = ReceiptSamples::session();
    session.homeDir = home.path();
    session.apiHost = cli.value(QStringLiteral("server"));
    const QDir out(cli.value(QStringLiteral("out")));
    out.mkpath(QStringLiteral("."));
    const int paper = cli.value(QStringLiteral("paper")).toInt();
    QTextStream err(stderr);
    int faults = 0;
    auto draw = [&](const QString &name, const QByteArray &bytes, int width) {
        PaperPrinter printer(width);
        printer.stream(bytes);
        const QString path = out.filePath(name + QStringLiteral(".png"));
        printer.result().save(path);
        err << path;
        for (const QString &f : printer.faults()) {
            err << "  " << f;
            ++faults;
        }
    };

    if (cli.isSet(QStringLiteral("stream"))) {
        for (const QString &file : cli.positionalArguments()) {
            draw(QFileInfo(file).completeBaseName(), fileBytes(file), paper == 80 ? 80 : 58);
            err << "\n";
        }
        return faults ? 1 : 0;
    }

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

    for (const auto &named : qAsConst(jobs)) {
        const QJsonObject job = paper ? onPaper(named.second, paper) : named.second;
        RenderedReceipt r;
        const QByteArray bytes = printedStream(session, job, &r);
        QFile kept(out.filePath(named.first + QStringLiteral(".bin")));
        if (kept.open(QIODevice::WriteOnly))
            kept.write(bytes);
        draw(named.first, bytes,
             ReceiptEngine::paperWidth(job.value(QStringLiteral("PrintSet")).toObject()));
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
