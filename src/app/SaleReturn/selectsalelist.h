#pragma once

// The bill picker of the return screen: when a search finds several sales that can still
// be returned, it lists them over the screen (with the member they were found for) and
// lets the cashier choose one or cancel. A sale returned in full cannot be chosen.

#include <QJsonArray>
#include <QJsonObject>
#include <QModelIndex>
#include <QWidget>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TableModelFactory;

class SelectSaleList : public QWidget
{
    Q_OBJECT

public:
    // `sales`: ReturnableSale records; `member`: the member they were found for, or null.
    SelectSaleList(const QJsonArray &sales, QJsonObject *member, QWidget *parent = nullptr);
    ~SelectSaleList() override;

    QStandardItemModel *saleModel() const { return m_model; }

signals:
    void sendSaleBillInfo(QString saleId);
    void cancelChooseClient();

public slots:
    void tableDoubleClick(const QModelIndex &index);
    void on_addSaleBill_clicked();
    void on_cancle_btn_clicked();
    void on_close_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void fill(const QJsonArray &sales);
    void cancel();

    QWidget *mainForm = nullptr;
    QWidget *content_area = nullptr;
    QWidget *widget = nullptr; // title bar
    QLabel *label_7 = nullptr;
    QPushButton *close = nullptr;
    QWidget *widget_3 = nullptr; // member panel
    QLabel *lbl_memberanme = nullptr;
    QLabel *lbl_cardnum = nullptr;
    QLabel *lbl_tel = nullptr;
    QTableView *saleListTableView = nullptr;
    QLabel *saleListNumber = nullptr;
    QPushButton *addSaleBill = nullptr;
    QPushButton *cancle_btn = nullptr;

    TableModelFactory *m_factory = nullptr;
    QStandardItemModel *m_model = nullptr;
};
