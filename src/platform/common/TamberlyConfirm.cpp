/*
 * Builds a two-button question on the shared dialog frame and ties the clicks to the base's ok and
 * cancel answers.
 */
#include "TamberlyConfirm.h"

#include <QPushButton>

TamberlyConfirm::TamberlyConfirm(const QString &text, const QString &okText,
                                 const QString &cancelText, QWidget *parent)
    : TamberlyDialog(QStringLiteral("TamberlyConfirm"), text, parent)
{
    auto *ok = m_ok = addButton(QStringLiteral("confirm_btn"),
                                okText.isEmpty() ? QStringLiteral("确定") : okText, true);
    // addButton() looks for the name "cancelBtn"; it makes Escape answer cancel_sig() instead of
    // close_sig().
    auto *cancel = m_cancel =
        addButton(QStringLiteral("cancelBtn"),
                  cancelText.isEmpty() ? QStringLiteral("取消") : cancelText, false);
    connect(ok, &QPushButton::clicked, this, &TamberlyConfirm::answerOk);
    connect(cancel, &QPushButton::clicked, this, &TamberlyConfirm::answerCancel);
}

void TamberlyConfirm::focusConfirm()
{
    m_ok->setFocus(Qt::OtherFocusReason);
}

void TamberlyConfirm::makeCancelDefault()
{
    // Return may reach the focused button or the dialog's keyPressEvent(), which goes by the
    // default answer, so buttons and answer must change together.
    m_ok->setDefault(false);
    m_cancel->setDefault(true);
    setDefaultAnswer(Answer::Cancel);
    m_cancel->setFocus(Qt::OtherFocusReason);
}
