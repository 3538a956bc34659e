#pragma once

// Turns one print job into printer-ready text: the receipt template (the shop's own
// from the server, else the built-in file), the filler of the job's kind, and the three
// passes that turn the markup into printer bytes and image lines. A plain class: the
// print thread owns one per run and tests call it directly.
//
// Everything the engine prints of the session comes in a ReceiptSession copied in the
// GUI thread, so rendering may happen on any thread.

#include "money.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct ReceiptSession
{
    QString userName;    // the cashier's name
    QString loginName;   // "<merchant account>:<employee number>"
    QString contactName; // the merchant's name
    QString contactId;
    QString userId;
    QString sobId;
    bool chainEdition = false;
    int priceDigits = 2;
    // Base of the server actions; empty: no server, the built-in templates only.
    QString apiHost;
    // Barcode pictures are drawn under <homeDir>/temp.
    QString homeDir;

    // The logged-in session as it is now. GUI thread only.
    static ReceiptSession current();
    // The part of the login name after the colon; empty when there is none.
    QString employeeNumber() const;
};

// The shop's own template of one receipt kind and paper, as the server keeps it.
struct ServerTemplate
{
    bool found = false;
    QString content;
    QString topTitle;
    QString bottomTitle;
};

// One job as the printer will take it.
struct RenderedReceipt
{
    int billType = 0;
    QString text;           // lines ending in "\n"
    QStringList imageLines; // the lines of `text` that carry a picture
    QByteArray bytes() const;
};

class ReceiptEngine
{
public:
    explicit ReceiptEngine(const ReceiptSession &session = ReceiptSession());

    // Paper of a job: 80 (mm) when WidthType reads 2, as a number or a numeric text;
    // 58 for anything else. One value decides the request, the file, the centring, the
    // line width and the name column.
    static int paperWidth(const QJsonObject &printSet);
    // Asks the shop's saved template (PrintApi::receiptTemplate) for a receipt kind (BillType) on a
    // paper. Blocking; safe from any thread. Not found on any failure (logged); coupons are never
    // asked.
    static ServerTemplate requestPrintTemplate(const ReceiptSession &session, int billType,
                                               int paper);

    // The whole job: template, filler, passes. Afterwards printContent holds the receipt
    // lines, each ending in "\n", and imageLines the lines that carry a picture.
    void render(const QJsonObject &job);
    // A job rendered by an engine of its own.
    static RenderedReceipt renderJob(const ReceiptSession &session, const QJsonObject &job);
    // What the first receipt of the process would pay for, done once: the GBK codec
    // looked up, the printer columns of every character learnt, the built-in templates read, and
    // the test page's sale, as it is and lengthened to 300 lines, rendered on both papers and
    // thrown away (the code and data a receipt touches loaded, the memory a long one takes in the
    // heap). Blocking; a second call returns at once, or when the first one is done.
    static void prepare();
    // prepare() on a worker thread, once per process; returns at once. The till calls
    // it when the sale screen starts, long before its first receipt.
    static void prepareInBackground();
    // Template and filler for printJob.
    void fillPrintContent();
    // The job's print settings, and with them the paper.
    void setPrintSet(const QJsonObject &set);

    // ---- template
    void getPrintTemplateContent();
    QString getDefaultTemplatePath() const;

    // ---- fields. A value is text: tags, placeholders and control characters in it are
    // neither interpreted nor sent to the printer.
    void replaceField(const QString &placeholder, const QString &value);
    // The spans of a tag: from a "<tag>" to the first "</tag>" after it, scanning on
    // after each span. Found by plain search: no pattern to compile.
    static QStringList spansOf(const QString &text, const QString &tag);
    // A job's text as field text (see replaceField): for values the fillers place
    // themselves.
    static QString fieldText(const QString &value);

    // ---- columns, counted as the printer prints them from a line's start (GBK bytes: a
    // Chinese character is two; a tab goes on to the next stop of 8; style bytes take none)
    static int columns(const QString &text);
    static QString padColumn8(const QString &text);
    static QString padColumn(const QString &text, int width);
    static QString centerText(const QString &text, int width);

    // ---- numbers
    // A price with the shop's price decimals, rounded as the sale screen rounds: a unit
    // price of a record may run below the fen (three price digits).
    QString formatPrice(UnitPrice price) const;
    QString formatPrice(Money amount) const { return formatPrice(UnitPrice::of(amount)); }
    // Counts and points: shortest form, 15 significant digits (3, 2.5, 1234567).
    static QString formatPlain(double value);
    // A rate in percent: "85.00%".
    static QString formatRate(double value);

    // ---- the passes, in this order
    void formatStyleTags();
    void formatCenterTags();
    void formatLines();

    // printContent as the printer takes it.
    QByteArray printerBytes() const;
    static QByteArray toPrinterBytes(const QString &text);

    const ReceiptSession &session() const { return m_session; }
    int paper() const { return m_paper; }
    bool wide() const { return m_paper == 80; }

    QJsonObject printJob;
    int billType = 0;
    QString printContent;
    QStringList imageLines;
    QStringList ifNotNullList;
    QStringList centerList;
    QJsonObject printSet;

private:
    // Removes the optional spans holding the placeholder when the value is empty, else
    // their tags.
    void ifNotNullCheck(const QString &placeholder, const QString &value);

    ReceiptSession m_session;
    int m_paper = 58;
};
