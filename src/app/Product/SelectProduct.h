#pragma once

// The product picker: when a scan or a search text matches several products, the
// opener lays this over itself with the matches. The cashier may search again inside
// it and picks one row; the picker asks whether the product earns points, refuses in a
// sale a product out of stock (unless the shop sells below zero), hands the product to
// its opener with sendProductInfo and goes.

#include "Widgets/tablemodelfactory.h"
#include "Widgets/listpicker.h"

#include "api/ProductApi.h"
#include "api/pickerrecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QModelIndex>
#include <QString>

class QStandardItemModel;

class SelectProduct : public ListPicker
{
    Q_OBJECT

public:
    // `products`: the matches of the opener's product query; `clientId`: the member bound
    // to the opener's bill (empty for a guest); `searchText`: what was searched for;
    // `kind`: "sale" from the sale screen, "salereturn" from the return screen (which
    // takes products whatever their stock).
    SelectProduct(const QJsonArray &products, const QString &clientId, const QString &searchText,
                  const QString &kind, QWidget *parent = nullptr);
    ~SelectProduct() override;

    // Tests: a pop-up style sheet path to use instead of the edition's.
    static QString popupSheetOverride;

signals:
    // Once, with the chosen product; the picker deletes itself afterwards.
    void sendProductInfo(QJsonObject product);

public slots:
    void tableDoubleClick(QModelIndex index);
    void on_addProduct_clicked();
    void on_cancle_btn_clicked();
    void on_close_clicked();
    void on_pb_Search_clicked();
    void noProductTip();
    // Runs the product query of `request` and answers {IsSuccess: "true"/"false",
    // Message, Data} as JSON text.
    ProductApi::Products queryProductByObj(QJsonObject request);

public:
    // A search inside the picker for `key`.
    void queryProduct(const QString &key);

protected:
    void chooseCurrent() override { on_addProduct_clicked(); }
    void giveUp() override { on_cancle_btn_clicked(); }
    void searchAgain() override { on_pb_Search_clicked(); }

private:
    void buildForm();
    void loadStyleSheet();
    void setUpTable();
    void fill(const QVector<PickerRecords::Hit> &products);

    QVector<PickerRecords::Hit> m_hits;
    QString m_clientId;
    QString m_searchText;
    QString m_mode;
    int m_negativeAllowed = 0;
    bool m_done = false; // a product was handed over or the picker was closed
    TableModelFactory m_factory;
    QStandardItemModel *m_model = nullptr;
};
