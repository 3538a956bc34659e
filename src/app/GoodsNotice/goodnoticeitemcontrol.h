#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// One row of the goods-notice list: the kind, the supplier, the audit time and a badge
// with the count. Given the texts title, supplier, time and count, in that order.
class GoodNoticeItemControl : public QWidget
{
    Q_OBJECT

public:
    GoodNoticeItemControl(const QStringList &texts, QWidget *parent = nullptr);

private:
    QLabel *label(const char *name, const QRect &place, const QString &text);
};
