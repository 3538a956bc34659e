/*
 * Builds the about box once, in its constructor: texts, a picture and a button at fixed pixel
 * positions, all children of the form and deleted with it. Nothing is refreshed later; the only
 * action is the button, which closes the form.
 */
#include "aboutform.h"

#include "APPConstants.h"
#include "AppProperty.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

AboutForm::AboutForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    resize(512, 250);
    setFixedSize(512, 250);
    // The Window colour shows only because autoFillBackground is switched on below; a plain child
    // widget does not paint its own background otherwise.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, QColor(252, 252, 252));
    setPalette(pal);
    setAutoFillBackground(true);
    // Children without a font of their own inherit this one; label and label_2 set theirs.
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    label = new QLabel(QStringLiteral("合衡商道"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(50, 30, 181, 31);
    label->setStyleSheet(
        QStringLiteral("font: 75 20pt \"微软雅黑\",\"宋体\";\ncolor: rgb(62, 49, 255);"));

    label_2 = new QLabel(QStringLiteral("手机电脑澄柜通"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setGeometry(50, 61, 141, 30);
    label_2->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    label_2->setStyleSheet(QStringLiteral("color: rgb(62, 49, 255);"));

    lblVersion = new QLabel(QStringLiteral("主程序版本:") + APPConstants::Version, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(53, 120, 111, 16);

    lblCopyright =
        new QLabel(QStringLiteral("版权所有 © %1 保留一切权利").arg(AppProperty::AppTitle), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setGeometry(52, 160, 271, 21);

    label_5 = new QLabel(this);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setGeometry(350, 50, 111, 111);
    label_5->setStyleSheet(QStringLiteral("background: url(:/skin/login/default.png) no-repeat;"));

    btn = new QPushButton(QStringLiteral("确 定"), this);
    btn->setObjectName(QStringLiteral("btn"));
    btn->setGeometry(370, 200, 75, 23);
    connect(btn, &QPushButton::clicked, this, &QWidget::close);

    setWindowIcon(QIcon(AppProperty::AppIcon));
    setWindowTitle(AppProperty::AppTitle);
    // Replaces the whole flag set and names no window type: without a parent the form is a window
    // of its own, with one it stays a child inside it.
    setWindowFlags(Qt::WindowCloseButtonHint);
}
