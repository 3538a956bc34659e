#pragma once

// Barcode-scale labels on the sale and return screens: the static reader of a label
// (the rules themselves live in elescale_rules.h) and the chooser that opens when a
// scanned label names both a plain product and a weighed one. The chooser covers its
// opener, lists the products and hands back the record it was opened with, its "Data"
// holding only the product the cashier picked.

#include "scale/scalelabels.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class EleScale : public QWidget
{
    Q_OBJECT

public:
    // The label `code` is under the shop's scale rule (ScaleLabels::parse); a code that is
    // no label reads isScaleProduct false, an empty product code and 0.
    static ScaleLabel getWEN(const QString &code);

    // `products`: the products to choose from (ProductName, BarCode, ProductSalePrice,
    // UnitName, isScaleProduct), as a product query found them.
    EleScale(const QJsonArray &products, QWidget *parent = nullptr);

    // When a scanned code found products both as a whole (`whole`, what the product query
    // found) and as a label (`weighed`, narrowed to its one product), the chooser over
    // `parent` with the whole code's products followed by the weighed one. A choice goes
    // to `onChoice` and the chooser goes; either way the focus returns to `scanInput`,
    // which a close also empties. Null, and nothing shown, unless both found something.
    static EleScale *choose(const QJsonArray &whole, const QJsonArray &weighed,
                            QLineEdit *scanInput, QWidget *parent,
                            const std::function<void(const QJsonObject &)> &onChoice);

    // The row chosen so far; -1 until the cashier clicks one.
    int chosenRow() const { return m_chosenRow; }

signals:
    // The product chosen.
    void signal_fromEleScale(const QJsonObject &product);
    // Closed without a choice.
    void signal_close();

public slots:
    void slot_rowClick(int row, int column);
    void slot_confirm();
    void slot_close();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void addRow(const QJsonObject &product);
    void showMark(int row, bool chosen);

    // the widgets, by their object names
    QWidget *m_bg = nullptr;          // "BG"
    QWidget *m_panel = nullptr;       // "window"
    QLabel *m_title = nullptr;        // "label"
    QPushButton *m_close = nullptr;   // "close"
    QTableWidget *m_table = nullptr;  // "tableWidget"
    QPushButton *m_confirm = nullptr; // "confirm"

    QVector<QLabel *> m_rowMarks;
    QMap<int, QJsonObject> m_rowProducts;
    int m_rowTotal = 0;
    int m_chosenRow = -1;
};
