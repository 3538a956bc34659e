#include "payframe.h"

#include "AppProperty.h"
#include "Theme.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QWidget>

void PayFrame::build(QWidget *window, QSize panelSize)
{
    panel = panelSize;
    mainForm = new QWidget(window);
    mainForm->setObjectName(QStringLiteral("mainForm"));
    mainForm->setAttribute(Qt::WA_StyledBackground, true);
    mainForm->setStyleSheet(QStringLiteral("#mainForm{\nbackground:rgba(71, 71, 71, 0.8);\n}"));

    content_area = new QWidget(mainForm);
    content_area->setObjectName(QStringLiteral("content_area"));
    content_area->setAttribute(Qt::WA_StyledBackground, true);
    content_area->setFixedSize(panel);
    content_area->setStyleSheet(
        QStringLiteral("#content_area{background:#ffffff;border-radius:6px;}"));

    const QString barColour = Theme::current().bar;
    top_widget = new QWidget(content_area);
    top_widget->setObjectName(QStringLiteral("top_widget"));
    top_widget->setAttribute(Qt::WA_StyledBackground, true);
    top_widget->setGeometry(0, 0, panel.width(), 45);
    top_widget->setStyleSheet(QStringLiteral("#top_widget{background:%1;border-top-left-radius:6px;"
                                             "border-top-right-radius:6px;}")
                                  .arg(barColour));

    pb_close = new QPushButton(top_widget);
    pb_close->setObjectName(QStringLiteral("pb_close"));
    pb_close->setGeometry(panel.width() - 41, 7, 31, 31);
    pb_close->setFocusPolicy(Qt::NoFocus);
    pb_close->setCursor(Qt::PointingHandCursor);
    pb_close->setStyleSheet(Theme::current().closeButtonSheet(barColour));
}

void PayFrame::fitTo(QWidget *window, const QWidget *opener)
{
    const QSize size = opener ? opener->size() : QSize(1024, 768);
    window->resize(size);
    mainForm->setGeometry(0, 0, size.width(), size.height());
    content_area->move((size.width() - panel.width()) / 2, (size.height() - panel.height()) / 2);
}

QMovie *payLoadingMovie(QObject *parent)
{
    return new QMovie(QStringLiteral(":/images/resource/images/loading2.gif"), QByteArray(),
                      parent);
}

void showPayPicture(QLabel *label, const QString &path)
{
    label->setText(QString());
    label->setStyleSheet(path.isEmpty() ? QStringLiteral("background-color:#fff;")
                                        : QStringLiteral("border-image: url(") + path +
                                              QStringLiteral(");background-color:#fff;"));
}
