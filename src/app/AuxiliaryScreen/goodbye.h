#pragma once

// The farewell of the customer display: "支付成功" after a paid sale, "充值成功" after a
// successful top-up, with a wish under the headline.

#include <QWidget>

class goodbye : public QWidget
{
    Q_OBJECT

public:
    // After a sale. Covers `parent` (which must be given).
    explicit goodbye(QWidget *parent);
    // After a top-up, whatever `mode` says.
    goodbye(QWidget *parent, const QString &mode);

private:
    void build();
};
