#pragma once

// The small panel in the sale screen's lower right corner that announces new goods-flow
// notices. Its button opens the goods-notice window; it goes by that button, its close
// button or Escape, and each of them tells the server that the notices were seen.

#include "api/ApiCall.h"

#include <QString>
#include <QWidget>

class GoodsNoticeTip : public QWidget
{
    Q_OBJECT

public:
    GoodsNoticeTip(int count, const QString &billNo, const QString &auditTime, int busiType,
                   QWidget *parent = nullptr);
    // A tip that goes with its window, undismissed, takes the shared flag along.
    ~GoodsNoticeTip() override;

    // Back to the lower right corner after the main window was maximised or restored.
    void resetPosition();

signals:
    // The cashier asked for the goods-notice window: the sale screen opens it unless it
    // is open already.
    void createGoodsNoticesWig();
    // The tip has left the screen: the window beneath takes the keys back.
    void closed();

public slots:
    void on_pbclose_clicked();
    void on_tip_btn_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Tells the server in the background (the cashier waits for nothing), clears the
    // shared flag and goes.
    void dismiss();
    static bool sendNoticeState(const ApiCall &markSeen);

    bool dismissed = false;
};
