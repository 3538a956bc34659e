#pragma once

#include <QWidget>

// The strip of the quick-learning carousel: five help pages of 570 pixels side by side
// (selling, quantity and discount, checkout, shift hand-over, common questions).
class QLDetialForm : public QWidget
{
    Q_OBJECT
public:
    explicit QLDetialForm(QWidget *parent = nullptr);

public slots:
    void on_pb_toWeb_clicked();

private:
    void buildForm();
};
