#include "Client/clientstyle.h"

#include "AppProperty.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtDebug>

namespace ClientStyle {

QString sheetOverride;

const QString kInputStyle =
    QStringLiteral("font:18px \"微软雅黑\",\"宋体\";border:1px solid rgba(0,0,0,0.2);"
                   "border-radius:6px;padding-left:8px;color:rgba(0,0,0,%1);");

QLabel *label(QWidget *parent, const char *name, const QString &shown)
{
    auto *l = named<QLabel>(parent, name);
    l->setText(shown);
    return l;
}

QLineEdit *formInput(QWidget *parent, const char *name, int width)
{
    auto *e = named<QLineEdit>(parent, name);
    e->setFixedSize(width, 40);
    e->setStyleSheet(kInputStyle.arg(QStringLiteral("0.8")));
    return e;
}

QWidget *formRow(QWidget *parent, const char *name, const QString &caption, bool required,
                 std::initializer_list<QWidget *> fields, const char *captionName)
{
    auto *row = named<QWidget>(parent, name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *star = new QLabel(required ? QStringLiteral("*") : QString(), row);
    star->setFixedWidth(10);
    star->setStyleSheet(QStringLiteral("color:#f1495b;font-size:16px;"));
    auto *text = label(row, captionName, caption);
    text->setFixedWidth(100);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("color:#434350;font-size:16px;"));
    layout->addWidget(star);
    layout->addWidget(text);
    for (QWidget *f : fields) {
        f->setParent(row);
        layout->addWidget(f);
    }
    layout->addStretch(1);
    return row;
}

bool isChain()
{
    return AppProperty::IsManyStores == QLatin1String("1");
}

QString birthTypeLook(int birthType)
{
    const bool chain = isChain();
    if (birthType == 1)
        return chain ? QStringLiteral("border:0px;background:url(:/images/resource/images/chain/"
                                      "CLunarCalendar.png) center no-repeat;")
                     : QStringLiteral("border:0px;background: url(:/images/resource/images/"
                                      "lunarCalendar.png) no-repeat;");
    return chain ? QStringLiteral("border:0px;background: url(:/images/resource/images/chain/"
                                  "CGregorianCalendar.png) center no-repeat;")
                 : QStringLiteral("border:0px;background: url(:/images/resource/images/"
                                  "solarCalendar.png) no-repeat;");
}

QString barColour()
{
    return isChain() ? QStringLiteral("#23c499") : QStringLiteral("#0087ef");
}

QString read(Sheet sheet)
{
    QString path = sheetOverride;
    if (path.isEmpty() && sheet == Sheet::Popup)
        path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_popup.qss")
                         : QStringLiteral(":/free/resource/freeres/F_popup.qss");
    else if (path.isEmpty())
        path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_addClient.qss")
                         : QStringLiteral(":/free/resource/freeres/F_addClient.qss");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "打开样式表失败:" << path;
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace ClientStyle
