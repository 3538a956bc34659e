#pragma once

#include <QWidget>

// Stands in for the goods-notice list when no notice waits; its owner places, shows and hides it.
class NoNoticeDataForm : public QWidget
{
    Q_OBJECT

public:
    explicit NoNoticeDataForm(QWidget *parent = nullptr);
};
