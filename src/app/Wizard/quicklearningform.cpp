/*
 * Runs a carousel of five help pages with arrows, dots and an automatic advance. Every trigger
 * goes through Carousel::pageChange, which works out the result without touching a widget, and
 * then through apply, which stores the page and target, handles the timers and refreshes the
 * looks. The slide timer then calls switchEffect, which moves the strip by nextX until it reaches
 * m_targetX. m_page therefore names the new page from the start of a slide, while the strip is
 * still on its way.
 */
#include "quicklearningform.h"

#include "clock.h"
#include "qldetialform.h"
#include "settings/shopsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <cstdlib>

namespace Carousel {

// From 0 to -570 the strip passes -285, -427, -498, -534 and -552. There 18 pixels are left and
// half of that is 9, so it takes all 18 and lands on -570 in the sixth step.
int nextX(int x, int target)
{
    const int distance = std::abs(x - target);
    int step = distance / 2;
    // Without this the integer half of the last pixel would be 0 and the strip would never arrive.
    if (step < 10)
        step = distance;
    return target < x ? x - step : x + step;
}

// The result starts out as "stay on this page", and a refused trigger returns it as it is, with
// `changed` still false.
PageChange pageChange(Trigger trigger, int page, int dot)
{
    PageChange change;
    change.page = page;
    change.targetX = targetXOf(page);
    switch (trigger) {
    case Trigger::Dot:
        if (dot < 1 || dot > PageCount)
            return change;
        // The dot of the current page counts as a change too: the target stays the same, but the
        // reader gets the full wait again.
        change.page = dot;
        change.restartAdvance = true;
        break;
    case Trigger::Left:
        // The arrows stop at the ends: left does nothing on page 1, and right does nothing on page
        // 5.
        if (page <= 1)
            return change;
        change.page = page - 1;
        change.restartAdvance = true;
        break;
    case Trigger::Right:
        if (page >= PageCount)
            return change;
        change.page = page + 1;
        change.restartAdvance = true;
        break;
    case Trigger::Advance:
        // Only the automatic advance wraps round. From page 5 the target goes from -2280 to 0, so
        // the strip slides back over all the pages. restartAdvance stays false here.
        change.page = page >= PageCount ? 1 : page + 1;
        break;
    }
    change.changed = true;
    change.targetX = targetXOf(change.page);
    return change;
}

} // namespace Carousel

namespace {

const QString imageDir = QStringLiteral(":/images/resource/images/");

bool isChain()
{
    return ShopSettings::current().isChain();
}

QString dotLook(bool chosen)
{
    if (!chosen)
        return QStringLiteral("background-image: url(:/images/resource/images/ql_nochose.png);"
                              "border:none;");
    return isChain() ? QStringLiteral("background-image: "
                                      "url(:/images/resource/images/chain/Cdot.png);border:none;")
                     : QStringLiteral("background-image: "
                                      "url(:/images/resource/images/ql_chose.png);border:none;");
}

// `side` is "left" or "right".
QString arrowLook(const QString &side, bool active)
{
    // For "left", the state ":hover" and the picture "hover" this gives a QPushButton:hover rule
    // with ql_left_hover.png.
    const auto rule = [&](const QString &state, const QString &picture) {
        return QStringLiteral("QPushButton%1{background-image: url(%2ql_%3_%4.png);border:none;}")
            .arg(state, imageDir, side, picture);
    };
    // An inactive arrow gets a single rule, so it does not react to the mouse. It is not disabled:
    // a click still arrives, and pageChange refuses it.
    if (!active)
        return rule(QString(), QStringLiteral("disabled"));
    return rule(QString(), QStringLiteral("active")) +
           rule(QStringLiteral(":hover"), QStringLiteral("hover")) +
           rule(QStringLiteral(":pressed"), QStringLiteral("chose"));
}

QPushButton *makeArrow(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(23, 56);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

QuickLearningForm::QuickLearningForm(QWidget *parent) : QWidget(parent)
{
    // wid_content, the strip's parent, and the buttons that choseRadio styles come from here.
    buildForm();

    m_page = 1;
    m_targetX = 0;

    // Qt clips a child to its parent, so only the 570 pixels of the strip that lie inside
    // wid_content are seen.
    m_strip = new QLDetialForm(wid_content);
    m_strip->move(0, 0);
    m_strip->show();

    m_advanceTimer = new ClockTimer(this);
    connect(m_advanceTimer, &ClockTimer::timeout, this, &QuickLearningForm::timingSwitch);
    m_advanceTimer->start(Carousel::AdvanceMs);
    m_slideTimer = new ClockTimer(this);
    // Only the interval is set here; the slide timer first starts with a page change in apply.
    m_slideTimer->setInterval(Carousel::SlideStepMs);
    connect(m_slideTimer, &ClockTimer::timeout, this, &QuickLearningForm::switchEffect);

    // The first page's looks, in the edition's colours.
    choseRadio();
}

void QuickLearningForm::buildForm()
{
    setObjectName(QStringLiteral("QuickLearningForm"));
    resize(680, 360);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#QuickLearningForm{background-color: rgb(255, 255, 255);}"));
    QFont f = font();
    f.setFamily(QStringLiteral("微软雅黑"));
    setFont(f);

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 0, 680, 320);

    horizontalLayoutWidget = new QWidget(widget);
    horizontalLayoutWidget->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    // Two arrows of 23, two gaps of 10 and the 570-pixel viewport add up to exactly 636.
    horizontalLayoutWidget->setGeometry(22, 16, 636, 292);
    auto *row = new QHBoxLayout(horizontalLayoutWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    pb_left = makeArrow(horizontalLayoutWidget, "pb_left");
    wid_content = new QWidget(horizontalLayoutWidget);
    wid_content->setObjectName(QStringLiteral("wid_content"));
    wid_content->setFixedSize(570, 292);
    pb_right = makeArrow(horizontalLayoutWidget, "pb_right");
    connect(pb_left, &QPushButton::clicked, this, &QuickLearningForm::on_pb_left_clicked);
    connect(pb_right, &QPushButton::clicked, this, &QuickLearningForm::on_pb_right_clicked);
    row->addWidget(pb_left, 0, Qt::AlignVCenter);
    row->addWidget(wid_content);
    row->addWidget(pb_right, 0, Qt::AlignVCenter);

    gridLayoutWidget = new QWidget(this);
    gridLayoutWidget->setObjectName(QStringLiteral("gridLayoutWidget"));
    // Five dots of 11 and four gaps of 10 make 95. Another dot would need a wider row.
    gridLayoutWidget->setGeometry((680 - 95) / 2, 326, 95, 11);
    auto *grid = new QGridLayout(gridLayoutWidget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    for (int i = 0; i < Carousel::PageCount; ++i) {
        auto *dot = new QPushButton(gridLayoutWidget);
        dot->setObjectName(QStringLiteral("lbl_radio%1").arg(i + 1));
        dot->setMaximumSize(11, 11);
        dot->setMinimumSize(11, 11);
        dot->setCursor(Qt::PointingHandCursor);
        dot->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(dot, 0, i);
        // The dot's page number is copied into the lambda, while m_page is read at the moment of
        // the click.
        connect(dot, &QPushButton::clicked, this, [this, page = i + 1] {
            apply(Carousel::pageChange(Carousel::Trigger::Dot, m_page, page));
        });
    }
}

// A change during a slide only moves the target: the strip goes on from where it is, without
// jumping back first.
void QuickLearningForm::apply(const Carousel::PageChange &change)
{
    if (!change.changed)
        return;
    m_targetX = change.targetX;
    m_slideTimer->start(Carousel::SlideStepMs);
    m_page = change.page;
    if (change.restartAdvance) {
        m_advanceTimer->stop();
        m_advanceTimer->start(Carousel::AdvanceMs);
    }
    // Must follow the assignment to m_page, from which choseRadio picks the dot and the arrows.
    choseRadio();
}

void QuickLearningForm::on_pb_left_clicked()
{
    apply(Carousel::pageChange(Carousel::Trigger::Left, m_page));
}

void QuickLearningForm::on_pb_right_clicked()
{
    apply(Carousel::pageChange(Carousel::Trigger::Right, m_page));
}

void QuickLearningForm::timingSwitch()
{
    apply(Carousel::pageChange(Carousel::Trigger::Advance, m_page));
}

// Runs on each tick of the slide timer. The step that lands on the target does not stop the timer;
// the next tick finds the strip in place and does.
void QuickLearningForm::switchEffect()
{
    if (!m_strip || m_strip->x() == m_targetX) {
        m_slideTimer->stop();
        return;
    }
    m_strip->setGeometry(Carousel::nextX(m_strip->x(), m_targetX), 0, m_strip->width(),
                         m_strip->height());
}

// Derives all the looks from m_page alone: every dot is reset, then the one named after the page
// is lit, so page 2 lights lbl_radio2.
void QuickLearningForm::choseRadio()
{
    const QList<QPushButton *> dots = gridLayoutWidget->findChildren<QPushButton *>();
    const QString chosenName = QStringLiteral("lbl_radio%1").arg(m_page);
    for (QPushButton *dot : dots)
        dot->setStyleSheet(dotLook(false));
    for (QPushButton *dot : dots) {
        if (dot->objectName() == chosenName)
            dot->setStyleSheet(dotLook(true));
    }
    // The limits match those in pageChange, so an arrow looks active exactly when a click on it
    // would turn the page.
    pb_left->setStyleSheet(arrowLook(QStringLiteral("left"), m_page > 1));
    pb_right->setStyleSheet(arrowLook(QStringLiteral("right"), m_page < Carousel::PageCount));
}
