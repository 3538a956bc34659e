#pragma once

// The product picker of the sale screen, kept minimal until the product windows are
// built: the products a search found, in a table "productTableView" over its parent. A
// double click, Enter or the confirm button emits the chosen product and closes the
// picker; Escape or the close button close it and give the opener's "scanBarcode" the
// focus.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>

class QStandardItemModel;
class QTableView;

class SelectProduct : public QWidget
{
    Q_OBJECT

public:
    // `products`: the product records of the query answer; `clientId`: the bound member
    // (empty for a guest); `searchText`: what the cashier typed; `kind`: the caller,
    // "sale" from the sale screen.
    SelectProduct(const QJsonArray &products, const QString &clientId, const QString &searchText,
                  const QString &kind, QWidget *parent = nullptr);

signals:
    // The chosen product, marked for its promotion to be looked up (QueryType 2): a list
    // of several hits carries its promotions as the server sent them.
    void sendProductInfo(QJsonObject product);

public slots:
    void confirmChoice();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int row);

    QJsonArray m_products;
    QString m_clientId;
    QString m_kind;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
};
