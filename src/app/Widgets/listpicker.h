#pragma once

// What the member and product pickers share: a panel over the opener whose dark layer
// keeps the clicks, every key kept from the window below, Escape to give up, Return
// acting on what holds the focus, and Tab, Up and Down moving between the table and the
// two buttons "加入" and "取消".

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class ListPicker : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The parts of the form, built by the picker or for it.
    struct Parts
    {
        QWidget *mainForm = nullptr; // the dark layer
        QWidget *content = nullptr;  // the panel in its middle
        QLineEdit *search = nullptr;
        QPushButton *searchButton = nullptr;
        QTableView *table = nullptr;
        QLabel *count = nullptr;
        QPushButton *add = nullptr;
        QPushButton *cancel = nullptr;
    };

    // The list's look and behaviour: read-only, whole rows one at a time, alternating
    // rows, "微软雅黑" 9 points, rows `rowHeight` high, the last column taking the rest,
    // no horizontal bar and a slim vertical one.
    static void setUpTable(QTableView *table, int rowHeight);

protected:
    enum KeyRule
    {
        // Tab in the search line or on "加入" lands on "加入".
        TabStopsAtAdd = 0x1,
        // Down in the search line goes into the table.
        DownFromSearch = 0x2,
    };

    void takeParts(const Parts &parts);

    // Lays the dark layer over the whole opener (1024 x 768 without one) and the panel in
    // its middle; `fixed`: the picker keeps that size.
    void coverOpener(bool fixed);
    // The panel casts the drop shadow: cast by the dark layer over the whole opener, it
    // left a lighter band along the top and left edges.
    void castPanelShadow();

    // Once the form is built: the keys move between its parts.
    void watchKeys(int rules = 0);
    // "加入", "取消" and "搜索" call chooseCurrent, giveUp and searchAgain.
    void wireButtons();

    // Return on the table or "加入".
    virtual void chooseCurrent() = 0;
    // Escape, or Return on "取消".
    virtual void giveUp() = 0;
    // Return in the search line.
    virtual void searchAgain() = 0;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    QWidget *m_mainForm = nullptr;
    QWidget *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_searchButton = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_cancel = nullptr;

private:
    int m_keyRules = 0;
};
