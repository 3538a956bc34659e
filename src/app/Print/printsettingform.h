#pragma once

// The print page of the settings: printing after settlement on or off, the paper width,
// the printer (through the printer chooser), saved on the server, and a test page printed
// with what the page shows, saved or not. The page loads the shop's settings when it is
// made; an account without any gets 58 mm paper, the default queue and the default
// titles, saved at once. The receipt titles are edited in the web back office: the page
// only carries them.

#include "api/PrintApi.h"
#include "api/printrecords.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class Print;
class QLabel;
class QLineEdit;
class QPushButton;
struct ServerReply;

class PrintSettingForm : public QWidget
{
    Q_OBJECT

public:
    explicit PrintSettingForm(QWidget *parent = nullptr);

    // The logged-in user's print settings as the server keeps them, which the page shows;
    // once they come they are the session's too, so receipts print with what the page
    // shows. The reply as it came.
    static PrintApi::SettingsReply fetchSettings();

    // Loads the settings into the widgets. A failed load is logged and keeps the first
    // values; the page then refuses to save them over the shop's settings.
    void InitData();
    // Posts `settings`; the outcome is logged and returned.
    ServerReply SaveData(const PrintApi::SavedSettings &settings);
    // What the page would save now, as it keeps it.
    struct Values
    {
        QString nowPrint; // "2": no receipt after a sale
        QString printName;
        QString printIp;
        QString widthType; // "1" 58 mm, "2" 80 mm
    };
    Values values() const;
    // Whether a load has succeeded, so that a save keeps the shop's other settings.
    bool isLoaded() const { return m_loaded; }
    // The Print of the latest test page, until it has finished.
    Print *lastTestPrinter() const;

public slots:
    void saveIsprint();
    void savePaperForm1();
    void savePaperForm2();
    void showPrinter();
    void choosePrinterName(QString *name);
    void on_pbSave_clicked();
    void TestPrint();
    void slot_noprint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initConnect();
    PrintRecords::TestPage testPage() const;
    void setPaper(bool wide);
    void setMark(bool on);
    void setPrinter(const QString &name);
    // Where banners and the focus go: the page's host as far as it exists.
    QWidget *bannerParent() const;

    QString style58Checked;
    QString style58Unchecked;
    QString style80Checked;
    QString style80Unchecked;
    QPointer<Print> testPrinter;
    bool m_loaded = false;
    // An account without settings: the first ones wait for the default queue.
    bool m_firstSavePending = false;
    // The settings the page carries: "NowPrint" ("2": no receipt after a sale),
    // "WidthType" ("1" 58 mm, "2" 80 mm), "PrintIP" as loaded, and the printer, which
    // txPrintName shows.
    QString nowPrint = QStringLiteral("1");
    QString widthType = QStringLiteral("1");
    QString printIp = QStringLiteral("1");
    QString printName;

    QWidget *BG1 = nullptr;
    QPushButton *pbIsPrint = nullptr;
    QPushButton *radio58 = nullptr;
    QPushButton *radio80 = nullptr;
    QPushButton *chose58 = nullptr;
    QPushButton *chose80 = nullptr;
    QWidget *BG4 = nullptr;
    QLineEdit *txPrintName = nullptr;
    QPushButton *pbshowprinter = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *printTEST = nullptr;
    QWidget *constWidget01 = nullptr;
    QWidget *constWidget02 = nullptr;
    QLineEdit *letitle = nullptr;
    QLineEdit *lewelcomeword = nullptr;
};
