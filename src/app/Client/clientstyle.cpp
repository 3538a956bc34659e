/*
 * Builds the shared parts of the member forms and picks the style that fits the shop's edition. A
 * form calls FormPage::build, adds its rows to the returned layout, then calls finish to add the
 * save button and place the box, and fit to take its parent's size. formRow takes over fields made
 * beforehand by formInput or Birthday::make. The structs hold plain pointers to widgets owned by
 * their Qt parents, so a copy is good only while the form lives.
 */
#include "Client/clientstyle.h"

#include "Theme.h"
#include "settings/shopsettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace ClientStyle {

QString sheetOverride;

namespace {

// Names no text colour, so that formInput can set its colours through the palette. It has to stand
// before kInputStyle, which is built from it when the program starts.
const QString kInputBox =
    QStringLiteral("font:18px \"微软雅黑\",\"宋体\";border:1px solid rgba(0,0,0,0.2);"
                   "border-radius:6px;padding-left:8px;");

} // namespace

// The placeholder must be filled with arg before use: "0.5" gives half-faded text. Since this
// sheet names a colour, it overrides the palette colours formInput has set.
const QString kInputStyle = kInputBox + QStringLiteral("color:rgba(0,0,0,%1);");

QLineEdit *formInput(QWidget *parent, const char *name, int width)
{
    auto *e = make<QLineEdit>(parent, name);
    e->setFixedSize(width, 40);
    e->setStyleSheet(kInputBox);
    // The colours go by the palette: a colour in the sheet would paint the placeholder as
    // dark as typed text, and it would read as a value already entered.
    QPalette colours = e->palette();
    // Alpha runs from 0 to 255: 204 is 80 % black for typed text, 77 about 30 % for the
    // placeholder.
    colours.setColor(QPalette::Text, QColor(0, 0, 0, 204));
    colours.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 77));
    e->setPalette(colours);
    return e;
}

QWidget *formRow(QWidget *parent, const char *name, const QString &caption, bool required,
                 std::initializer_list<QWidget *> fields, const char *captionName)
{
    auto *row = make<QWidget>(parent, name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The label is made for optional rows too, with no text, so its fixed 10 pixels keep all
    // captions in one line.
    auto *star = new QLabel(required ? QStringLiteral("*") : QString(), row);
    star->setFixedWidth(10);
    star->setStyleSheet(QStringLiteral("color:#f1495b;font-size:16px;"));
    auto *text = formparts::named(row, captionName, caption);
    text->setFixedWidth(100);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("color:#434350;font-size:16px;"));
    layout->addWidget(star);
    layout->addWidget(text);
    for (QWidget *f : fields) {
        // The fields become children of the row, whatever parent they were made with. Hiding the
        // row therefore hides its inputs as well, which the editor uses for the balance.
        f->setParent(row);
        layout->addWidget(f);
    }
    // The stretch takes the spare width, so the fields stay beside the caption.
    layout->addStretch(1);
    return row;
}

FormPage FormPage::build(QWidget *form, const QString &title)
{
    FormPage f;
    // A starting size only; fit replaces it with the size of the parent.
    form->resize(1024, 768);
    f.panel = make<QWidget>(form, "panel");
    f.panel->setAttribute(Qt::WA_StyledBackground, true);
    f.panel->setStyleSheet(QStringLiteral("#panel{background:#eeeeee;}"));
    f.page = new QVBoxLayout(f.panel);
    f.page->setObjectName(QStringLiteral("main_layout"));
    f.page->setContentsMargins(0, 0, 0, 0);
    f.page->setSpacing(0);

    f.top = make<QWidget>(f.panel, "widget_2");
    f.top->setAttribute(Qt::WA_StyledBackground, true);
    f.top->setFixedHeight(60);
    auto *topLayout = new QHBoxLayout(f.top);
    topLayout->setContentsMargins(12, 0, 12, 0);
    auto *back = make<QPushButton>(f.top, "btnback");
    back->setFixedSize(48, 48);
    // Without focus of its own, the button leaves the keyboard in the input being typed in when it
    // is clicked.
    back->setFocusPolicy(Qt::NoFocus);
    back->setCursor(Qt::PointingHandCursor);
    topLayout->addWidget(back);
    f.back = back;
    topLayout->addWidget(formparts::named(f.top, "title", title));
    topLayout->addStretch(1);
    f.page->addWidget(f.top);

    f.box = make<QWidget>(f.panel, "widget_3");
    f.box->setAttribute(Qt::WA_StyledBackground, true);
    f.box->setStyleSheet(QStringLiteral("#widget_3{background:#fff;border-radius:8px;}"));
    f.box->setFixedWidth(600);
    // The box has its row layout but no place in the page yet; finish puts it there.
    f.rows = new QVBoxLayout(f.box);
    f.rows->setContentsMargins(40, 24, 40, 24);
    f.rows->setSpacing(14);
    return f;
}

QPushButton *FormPage::finish(const QString &saveText) const
{
    // Call this once, after the last row has been added, since the button goes to the end of the
    // rows.
    auto *save = make<QPushButton>(box, "save_btn");
    save->setText(saveText);
    save->setFixedSize(200, 44);
    save->setCursor(Qt::PointingHandCursor);
    save->setFocusPolicy(Qt::NoFocus);
    rows->addSpacing(8);
    rows->addWidget(save, 0, Qt::AlignHCenter);

    // The stretches share the spare height 1 to 2: with 300 pixels left, 100 go above the box and
    // 200 below it.
    page->addStretch(1);
    page->addWidget(box, 0, Qt::AlignHCenter);
    page->addStretch(2);
    return save;
}

void FormPage::fit(QWidget *form) const
{
    // The parent is measured once, at the call; a later change of its size needs another call.
    const QSize area = form->parentWidget() ? form->parentWidget()->size() : QSize(1024, 768);
    form->setFixedSize(area);
    panel->setFixedSize(area);
    // Only the width is set, because build has already fixed the bar's height at 60.
    top->setFixedWidth(area.width());
}

Birthday Birthday::make(QWidget *box)
{
    Birthday b;
    b.month = formInput(box, "month", 64);
    // Two characters are enough for any month or day; the value itself is checked on saving.
    b.month->setMaxLength(2);
    b.day = formInput(box, "day", 64);
    b.day->setMaxLength(2);
    // The namespace is written out because inside this struct a bare make means Birthday::make.
    b.type = formparts::make<QPushButton>(box, "birthType");
    b.type->setFixedSize(32, 32);
    b.type->setFocusPolicy(Qt::NoFocus);
    b.type->setCursor(Qt::PointingHandCursor);
    return b;
}

QWidget *Birthday::row(QWidget *box, const char *name) const
{
    // The unit labels start as children of the box and move into the row with the inputs, in the
    // order listed below.
    const auto unit = [box](const char *unitName, const QString &shown) {
        QLabel *l = formparts::named(box, unitName, shown);
        l->setStyleSheet(QStringLiteral("color:#434350;font-size:16px;"));
        return l;
    };
    return formRow(box, name, QStringLiteral("会员生日"), false,
                   {month, unit("label_month", QStringLiteral("月")), day,
                    unit("label_day", QStringLiteral("日")), type});
}

QPushButton *selectRankButton(QWidget *box)
{
    auto *selectRank = make<QPushButton>(box, "selectRank");
    selectRank->setText(QStringLiteral("选择等级"));
    selectRank->setFixedSize(92, 36);
    selectRank->setFocusPolicy(Qt::NoFocus);
    selectRank->setCursor(Qt::PointingHandCursor);
    return selectRank;
}

bool isChain()
{
    return ShopSettings::current().isChain();
}

QString birthTypeLook(int birthType)
{
    const bool chain = isChain();
    // Only 1 means lunar; every other value gets the solar picture.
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
    return Theme::current().bar;
}

QString read(Sheet sheet)
{
    // A set override wins for both kinds of sheet, because each branch below asks for an empty
    // path first.
    QString path = sheetOverride;
    if (path.isEmpty() && sheet == Sheet::Popup)
        path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_popup.qss")
                         : QStringLiteral(":/free/resource/freeres/F_popup.qss");
    else if (path.isEmpty())
        path = isChain() ? QStringLiteral(":/chainres/resource/chainres/C_addClient.qss")
                         : QStringLiteral(":/free/resource/freeres/F_addClient.qss");
    bool ok = false;
    // The path is logged on failure, so the log names the very sheet that was missing, override
    // included.
    const QString text = Theme::readStyleSheet(path, &ok);
    if (!ok)
        qWarning().noquote() << "打开样式表失败:" << path;
    return text;
}

} // namespace ClientStyle
