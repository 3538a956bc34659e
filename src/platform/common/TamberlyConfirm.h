#pragma once

#include "TamberlyAlert.h"

// A question with a confirm and a cancel button ("确定" and "取消" unless given).
class TamberlyConfirm : public TamberlyDialog
{
    Q_OBJECT
public:
    explicit TamberlyConfirm(const QString &text = QString(), const QString &okText = QString(),
                             const QString &cancelText = QString(), QWidget *parent = nullptr);
    // Convenience for the usual two captions.
    TamberlyConfirm(const QString &text, QWidget *parent)
        : TamberlyConfirm(text, QString(), QString(), parent)
    {
    }

    // Once shown: the confirm button takes the keys, so that Return confirms.
    void focusConfirm();
    // Before it is shown, for a question whose confirm moves money, ends a shift or acts
    // for another employee: the cancel button is the default and takes the keys, so that
    // Return cancels.
    void makeCancelDefault();

private:
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
