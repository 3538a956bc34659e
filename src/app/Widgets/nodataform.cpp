#include "nodataform.h"

#include "settings/tillpreferences.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace nodataform {

void build(QWidget *form, const Look &look)
{
    form->resize(look.size);
    form->setWindowTitle(QStringLiteral("Form"));
    form->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    // A QWidget subclass paints no style-sheet ground of its own: without this the strip
    // beside the content, and the gaps between its rows once it spans a maximised window,
    // would show whatever lies behind the panel.
    form->setAttribute(Qt::WA_StyledBackground, true);

    auto *box = new QWidget(form);
    box->setObjectName(QStringLiteral("verticalLayoutWidget"));
    box->setGeometry(look.layoutGeometry);

    auto *layout = new QVBoxLayout(box);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    if (look.tight)
        layout->setSpacing(0);

    auto *top = new QWidget(box);
    top->setObjectName(QStringLiteral("widget_2"));
    top->setMaximumHeight(107);
    if (look.topMinimumWidth > 0)
        top->setMinimumWidth(look.topMinimumWidth);

    auto *picture = new QLabel(box);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedHeight(230);
    picture->setStyleSheet(look.pictureStyle);

    auto *message = new QLabel(look.message, box);
    message->setObjectName(QStringLiteral("label_2"));
    message->setMaximumHeight(32);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(
        QStringLiteral("font-size: 26px; font-family: \"微软雅黑\", \"宋体\"; color: #7d7d7d;"));

    auto *rest = new QWidget(box);
    rest->setObjectName(QStringLiteral("widget"));

    layout->addWidget(top);
    layout->addWidget(picture);
    layout->addWidget(message);
    layout->addWidget(rest);

    if (!TillPreferences::current().mainWindowMaximised())
        return;
    // The owners sit inside the main window; a panel without a grandparent keeps its
    // default size rather than guessing one.
    QWidget *owner = form->parentWidget();
    QWidget *area = owner ? owner->parentWidget() : nullptr;
    if (!area)
        return;
    form->resize(area->geometry().size());
    // Taking the layout over moves its widgets onto the panel itself.
    form->setLayout(layout);
}

} // namespace nodataform
