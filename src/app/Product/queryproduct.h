#pragma once

// The product browser over the sale screen: the shop's categories, a search by barcode
// or name, twelve products a page, with or without the disabled ones. A product sold in
// a second unit offers a unit selector in its row; choosing the other unit rewrites the
// row's stock, barcode, price and marks for that unit. Nothing here touches the bill or
// changes anything on the server.

#include "SysDataDBHelper.h"
#include "api/ProductApi.h"

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class noproductdataform;

class queryproduct : public QWidget
{
    Q_OBJECT

public:
    explicit queryproduct(QWidget *parent = nullptr);
    ~queryproduct() override;

    // Columns of the product table.
    enum Column
    {
        SeqCol = 0, // "序号", or "停用" for a disabled product
        BarCodeCol,
        NameCol,
        UnitCol, // the unit, or the unit selector
        StockCol,
        PriceCol,
        DiscountCol,
        PointsCol,
        MainStockCol, // hidden: the stock in main units
        ProductIdCol, // hidden
        UnitIdCol,    // hidden: the main unit
        UnitId1Col,   // hidden: the second unit
        ColumnCount
    };

    // The value of the disabled-products switch: "1" lists them too, anything else
    // leaves them out.
    QString productState() const { return m_productState; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

public slots:
    void slotItemClicked(QTreeWidgetItem *item, int column);
    void slotExpanded(QModelIndex index);
    void slotBackBtnClick();
    void slotNextBtnClick();
    void on_ScanProduct_Key_clicked();
    void on_scanBarcode_returnPressed();
    void on_stop_btn_clicked();
    void on_btnback_clicked();
    void slot_mapChage(const QString &mapping);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void applyStyleSheets();
    void setUpTable();
    void loadCategories();
    void loadProductState();
    void queryProductData();
    void buildRow(int seq, const ProductApi::ListedProduct &product);
    void setUnitCell(int row, const ProductApi::ListedProduct &product, bool active);
    void blankRow();
    void showPage();
    void updatePageButtons();
    void updateSwitchLook();
    void placePlaceholder();

    QLineEdit *scanBarcode = nullptr;
    QTreeWidget *treeWidget = nullptr;
    QLabel *classLocation = nullptr;
    QWidget *productStateArea = nullptr;
    QPushButton *stopBtn = nullptr;
    QTableWidget *twproductList = nullptr;
    QPushButton *backBtn = nullptr;
    QPushButton *nextBtn = nullptr;
    QLabel *pageLabel = nullptr;
    QLabel *totalPageLabel = nullptr;
    noproductdataform *placeholder = nullptr;
    QPointer<QSignalMapper> mapper;

    int m_rowCursor = 0;
    int m_currentPage = 1;
    int m_shownPage = 1; // the page the table holds
    int m_pageSize = 12;
    int m_pageCount = 1;
    QString m_classId;
    QString m_productState = QStringLiteral("0");
    QString m_userId;
    SysDataDBHelper m_sysDb;
};
