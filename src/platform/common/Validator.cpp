#include "Validator.h"

#include "Prompter.h"

#include <QRegularExpression>
#include <QtDebug>

bool Validator::Validating(const QString &text, const QString &pattern)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    if (!re.isValid()) {
        qWarning() << "Validator: invalid pattern" << pattern << re.errorString();
        return false;
    }
    return re.match(text).hasMatch();
}

void Validator::ShowTips(QWidget *widget, const QString &text)
{
    Prompter::instance()->tip(text, widget);
}
