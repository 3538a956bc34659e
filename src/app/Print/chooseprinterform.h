#pragma once

// The printer chooser laid over the print settings page: the print system's queues, the
// one the page names marked, and a click hands the queue's name back to the page. It
// covers the whole page while open, so the page's own controls wait until it closes. The
// queues fill in when the print server has answered; the window never waits for it.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

class ChoosePrinterForm : public QWidget
{
    Q_OBJECT

public:
    // Takes the parent's size now; later resizes of the parent are not followed.
    // `current` is the printer chosen so far, marked in the list.
    ChoosePrinterForm(const QString &current, QWidget *parent);

    // Whether the print server's answer (or its silence) has come.
    bool isListed() const { return m_listed; }

signals:
    // The rows show the print server's answer: its queues in its order, or none.
    void printersListed();
    // Once, when a queue was clicked. The text lives only while the signal runs.
    void choosePrinter(QString *name);

public slots:
    void chooseItem(int row, int column);
    void on_pbclose_clicked();

protected:
    // Clicks beside the panel stay here instead of reaching the page below.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void initTable(const QString &current);
    void setRows(const QStringList &printers, const QString &current);

    QWidget *mainForm = nullptr;
    QWidget *content_area = nullptr;
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    QPushButton *pbclose = nullptr;
    QWidget *widget_2 = nullptr;
    QTableWidget *tbprinter = nullptr;
    bool m_listed = false;
};
