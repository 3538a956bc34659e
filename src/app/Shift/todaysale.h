#pragma once

#include "money.h"

#include <QWidget>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;

// "今日销售统计（本机）": this till's figures of today in a panel over a dark veil that
// covers its opener (the shift hand-over). Loaded once when it is made; "确认", the close
// button, Esc and Enter close it and tell the opener by closeChildEvent().
class TodaySale : public QWidget
{
    Q_OBJECT

public:
    explicit TodaySale(QWidget *parent);

    // Whether the panel wears the green look (chain edition or no stored value) rather
    // than the blue one.
    bool isGreen() const { return green; }

    // Fits each figure's font to the length of its text.
    void fontCheck();
    // Hides the Alipay, WeChat Pay and stored-value cells the shop does not use and closes
    // up the grid.
    void arrangeGrid(Money alipayAmt, Money weChatAmt);

signals:
    void closeChildEvent();

public slots:
    void on_ok_btn_clicked();
    void on_pbclose_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    QWidget *buildTitle();
    QWidget *buildHead();
    QWidget *buildGrid();
    void applyLook();
    bool load();
    void closePanel();

    bool green = false;
    bool closing = false;

    QWidget *BG = nullptr;
    QWidget *content_area = nullptr;
    QWidget *TitleWidget01 = nullptr;
    QWidget *TitleWidget02 = nullptr;
    QWidget *TitleWidget03 = nullptr;
    QPushButton *pbclose = nullptr;
    QLabel *userloginname = nullptr;
    QLabel *alltotalamt = nullptr;
    QLabel *totalSaleAmt = nullptr;
    QLabel *totalCount = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *cashAmt = nullptr;
    QLabel *bankAmt = nullptr;
    QLabel *valuecardamt = nullptr;
    QLabel *alipayAmt = nullptr;
    QLabel *wechatAmt = nullptr;
    QLabel *totalAmt = nullptr;
    QLabel *membertopupamt = nullptr;
    QLabel *membergivingamt = nullptr;
    QPushButton *ok_btn = nullptr;
};
