#pragma once

// The view that tells the customer a top-up did not go through.

#include <QWidget>

class ClockTimer;

class topupfailed : public QWidget
{
    Q_OBJECT

public:
    // Covers `parent` (which must be given).
    explicit topupfailed(QWidget *parent);

signals:
    // Every 3 s from the view's making.
    void signal_timeout();

public slots:
    void slot_timeout();

private:
    ClockTimer *timer = nullptr;
};
