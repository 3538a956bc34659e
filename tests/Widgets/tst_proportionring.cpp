/*
 * Checks a ring chart that shares a full circle, or an upper half circle, among its segments in
 * proportion to their values. The static computeLayout is tested as plain numbers, with no widget
 * involved. The painting tests then build a ring over a parent widget, render it to an image and
 * read pixel colours at angles placed with the ring's own layout(). They rely on the figures that
 * the numeric tests pin down, so a geometry failure is best settled before a painting one. Spans
 * and starts count sixteenths of a degree, while probes and the sweep are in whole degrees.
 */
#include "Widgets/proportionring.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

using Values = std::array<double, ProportionRing::Segments>;
// Lets the array travel through QTest::addColumn and QFETCH. Probes needs no such line, as Qt
// registers QList and QPair of known types by itself.
Q_DECLARE_METATYPE(Values)
// Angle on the ring and the segment expected to be drawn there.
using Probes = QList<QPair<double, int>>;

namespace {

// Works on a ring that was never shown, because QWidget::render does not need a visible widget.
// The fill matters: a new QImage holds uninitialised pixels.
QImage paint(ProportionRing &ring)
{
    QImage img(ring.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    ring.render(&img);
    return img;
}

// The pixel on the middle of the stroke at `degrees` (0 at three o'clock, counter-clockwise).
QColor onStroke(const QImage &img, const ProportionRing::Layout &l, double degrees)
{
    // Worked example: the full ring in 300x200 has r = 80 and its centre at (150, 100), so 45
    // degrees reads pixel (207, 43). The sine is subtracted because image rows grow downwards.
    const double r = int(l.diameter) / 2.0;
    const double cx = l.left + r;
    const double cy = l.top + r;
    const double a = qDegreesToRadians(degrees);
    return img.pixelColor(int(std::lround(cx + r * std::cos(a))),
                          int(std::lround(cy - r * std::sin(a))));
}

// Counts exact matches only, so edge pixels blended with the background are left out. Each true
// comparison adds 1.
int countColour(const QImage &img, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

} // namespace

// Qt Test runs each slot that has a _data partner once per row of it; takesParentSize has none and
// runs once.
class TstProportionRing : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void segments_data();
    void segments();
    void colours_data();
    void colours();
    void takesParentSize();
    void paintsSegmentsInOrder_data();
    void paintsSegmentsInOrder();
    void paintsDashedRingWhenNothingToShare_data();
    void paintsDashedRingWhenNothingToShare();
};

void TstProportionRing::geometry_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");

    // In the full rows the pen is a tenth of the height, with one pen width kept free above and
    // below: 200 - 2 * 20 = 160, and left is (300 - 160) / 2 = 70.
    QTest::newRow("full 300x200") << 1 << 300 << 200 << 20.0 << 160.0 << 70 << 20;
    QTest::newRow("full 400x300") << 1 << 400 << 300 << 30.0 << 240.0 << 80 << 30;
    // A tenth of 205 is 20.5, yet the pen is a whole 20, which leaves a diameter of 165.
    QTest::newRow("full, odd margins truncate") << 1 << 301 << 205 << 20.0 << 165.0 << 68 << 20;
    // Narrow area: the width limits the half ring, its centre on the bottom edge.
    QTest::newRow("half 300x200") << 2 << 300 << 200 << 28.0 << 272.0 << 14 << 64;
    // Wide area: the height limits the half ring. Half the pen stays free above it, so the
    // diameter is 2 * (200 - 14) = 372 and left is (500 - 372) / 2 = 64.
    QTest::newRow("half 500x200") << 2 << 500 << 200 << 28.0 << 372.0 << 64 << 14;
    QTest::newRow("half 400x300") << 2 << 400 << 300 << 42.0 << 358.0 << 21 << 121;
    // The exact top would be 200 - 136.5 = 63.5; it is cut to 63. That half pixel is why the
    // bottom-edge check in geometry() allows a difference below 1.
    QTest::newRow("half, odd diameter truncates") << 2 << 301 << 200 << 28.0 << 273.0 << 14 << 63;
    QTest::newRow("zero area") << 1 << 0 << 0 << 0.0 << 0.0 << 0 << 0;
}

void TstProportionRing::geometry()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    const auto l = ProportionRing::computeLayout(width, height, type, {1, 2, 3, 4, 5});
    // QTEST compares with the named column of the current row, so these four columns need no
    // QFETCH.
    QTEST(l.penWidth, "penWidth");
    QTEST(l.diameter, "diameter");
    QTEST(l.left, "left");
    QTEST(l.top, "top");
    QCOMPARE(l.sweep, type == 2 ? 180.0 : 360.0);
    if (type == 2 && width > 0) // the half ring stands on the bottom edge
        QVERIFY(qAbs(l.top + l.diameter / 2 - height) < 1);
}

// A full ring shares 360 * 16 = 5760 units and a half ring 2880. Each start is the sum of the
// spans before it, so a segment of zero width still gets a start. Values{} stands for all zeros,
// the result wanted for every empty row.
void TstProportionRing::segments_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Values>("values");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<Values>("spans");
    QTest::addColumn<Values>("starts");

    QTest::newRow("four quarters")
        << 1 << Values{1, 1, 1, 1, 0} << false << Values{1440, 1440, 1440, 1440, 0}
        << Values{0, 1440, 2880, 4320, 5760};
    QTest::newRow("half ring shares 180 degrees")
        << 2 << Values{1, 1, 1, 1, 0} << false << Values{720, 720, 720, 720, 0}
        << Values{0, 720, 1440, 2160, 2880};
    QTest::newRow("all in the last segment")
        << 1 << Values{0, 0, 0, 0, 7} << false << Values{0, 0, 0, 0, 5760} << Values{0, 0, 0, 0, 0};
    QTest::newRow("cash only") << 2 << Values{120.5, 0, 0, 0, 0} << false
                               << Values{2880, 0, 0, 0, 0} << Values{0, 2880, 2880, 2880, 2880};
    QTest::newRow("all zero") << 1 << Values{0, 0, 0, 0, 0} << true << Values{} << Values{};
    QTest::newRow("one negative") << 1 << Values{10, -1, 0, 0, 0} << true << Values{} << Values{};
    // The sum is zero here, but so it is in the row above that is all zeros; what sets this one
    // apart is that positive and negative values cancel.
    QTest::newRow("negative that balances")
        << 2 << Values{5, 0, -5, 0, 0} << true << Values{} << Values{};
    QTest::newRow("not a number") << 1
                                  << Values{std::numeric_limits<double>::quiet_NaN(), 1, 0, 0, 0}
                                  << true << Values{} << Values{};
    // Each value is finite, but 2e308 is beyond the range of a double, so the sum becomes
    // infinite.
    QTest::newRow("sum overflows")
        << 1 << Values{1e308, 1e308, 0, 0, 0} << true << Values{} << Values{};
}

void TstProportionRing::segments()
{
    QFETCH(int, type);
    QFETCH(Values, values);
    QFETCH(bool, empty);
    QFETCH(Values, spans);
    QFETCH(Values, starts);

    const auto l = ProportionRing::computeLayout(300, 200, type, values);
    QCOMPARE(l.empty, empty);
    for (int k = 0; k < ProportionRing::Segments; ++k) {
        // The not-a-number and overflow rows must not carry NaN or infinity into the angles.
        QVERIFY(std::isfinite(l.spans[k]) && std::isfinite(l.starts[k]));
        QCOMPARE(l.spans[k], spans[k]);
        QCOMPARE(l.starts[k], starts[k]);
    }
}

void TstProportionRing::colours_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("hex");
    QTest::newRow("cash") << 1 << "#50a4ec";
    QTest::newRow("bank card") << 2 << "#f5e0a7";
    QTest::newRow("stored value") << 3 << "#ff6666";
    QTest::newRow("alipay") << 4 << "#ec9950";
    QTest::newRow("wechat") << 5 << "#5acaa4";
    QTest::newRow("empty ring") << 0 << "#6495ed";
}

void TstProportionRing::colours()
{
    QFETCH(int, segment);
    QFETCH(QString, hex);
    // Segments are numbered from 1 here, while the arrays of the layout start at 0; row value 0
    // selects the empty colour.
    const QColor c = segment ? ProportionRing::segmentColor(segment) : ProportionRing::emptyColor();
    QCOMPARE(c.name(), hex);
    // An opaque colour reaches the image unblended, which the exact pixel comparisons of the
    // painting tests depend on.
    QCOMPARE(c.alpha(), 255);
}

void TstProportionRing::takesParentSize()
{
    QWidget placeholder;
    placeholder.resize(300, 200);
    // The placeholder owns this ring and deletes it, hence no delete here.
    auto *ring = new ProportionRing(&placeholder, 1, 1, 1, 1, 1, 0);
    QCOMPARE(ring->parentWidget(), &placeholder);
    QCOMPARE(ring->size(), QSize(300, 200));
    QCOMPARE(ring->layout().left, 70);

    // Built over a placeholder already on screen, the chart shows with it.
    placeholder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&placeholder));
    // Qt leaves a child hidden when it is created under a parent already on screen, so the ring
    // has to show itself.
    auto *late = new ProportionRing(&placeholder, 2, 1, 0, 0, 0, 0);
    QVERIFY(late->isVisible());

    // Without a parent there is no size to take, so the ring falls back to 400x300 and stays
    // hidden.
    ProportionRing alone(nullptr, 2, 1, 0, 0, 0, 0);
    QCOMPARE(alone.size(), QSize(400, 300));
    QVERIFY(!alone.isVisible());
}

void TstProportionRing::paintsSegmentsInOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Probes>("probes");

    // Probes sit well inside their segments, away from the joins: four quarters span 90 degrees
    // each, so 45 is the middle of the first.
    QTest::newRow("full, four quarters")
        << 1 << Values{1, 1, 1, 1, 0} << Probes{{45, 1}, {135, 2}, {225, 3}, {315, 4}};
    QTest::newRow("full, five parts")
        << 1 << Values{1, 1, 1, 1, 1} << Probes{{36, 1}, {108, 2}, {180, 3}, {252, 4}, {324, 5}};
    QTest::newRow("half, upper half right to left")
        << 2 << Values{1, 1, 1, 1, 0} << Probes{{22.5, 1}, {67.5, 2}, {112.5, 3}, {157.5, 4}};
    // Cash takes 3/4 of 180 degrees, from 0 to 135, and segment 5 the rest, so 60 and 160 fall
    // inside them.
    QTest::newRow("half, cash and wechat")
        << 2 << Values{3, 0, 0, 0, 1} << Probes{{60, 1}, {160, 5}};
}

void TstProportionRing::paintsSegmentsInOrder()
{
    QFETCH(int, type);
    QFETCH(Values, values);
    QFETCH(Probes, probes);

    // For the half ring the width sets the diameter in the first area and the height in the
    // second.
    for (const QSize area : {QSize(300, 200), QSize(500, 200)}) {
        QWidget placeholder;
        placeholder.resize(area);
        // Declared after its parent so that it is destroyed first and detaches itself; the other
        // order would have the parent delete a stack object.
        ProportionRing ring(&placeholder, type, values[0], values[1], values[2], values[3],
                            values[4]);
        const QImage img = paint(ring);
        for (const auto &probe : probes) {
            const QColor want = ProportionRing::segmentColor(probe.second);
            const QColor got = onStroke(img, ring.layout(), probe.first);
            QVERIFY2(got.rgb() == want.rgb(),
                     qPrintable(QStringLiteral("%1x%2 at %3 degrees: %4, want %5")
                                    .arg(area.width())
                                    .arg(area.height())
                                    .arg(probe.first)
                                    .arg(got.name(), want.name())));
        }
        QCOMPARE(countColour(img, ProportionRing::emptyColor()), 0);
    }
}

void TstProportionRing::paintsDashedRingWhenNothingToShare_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Values>("values");
    QTest::newRow("full, all zero") << 1 << Values{0, 0, 0, 0, 0};
    QTest::newRow("full, a negative") << 1 << Values{10, -1, 0, 0, 0};
    QTest::newRow("half, all zero") << 2 << Values{0, 0, 0, 0, 0};
    // A tiny negative in the last place is enough to empty the whole ring.
    QTest::newRow("half, a negative") << 2 << Values{0, 0, 0, 0, -0.01};
}

void TstProportionRing::paintsDashedRingWhenNothingToShare()
{
    QFETCH(int, type);
    QFETCH(Values, values);

    QWidget placeholder;
    placeholder.resize(300, 200);
    ProportionRing ring(&placeholder, type, values[0], values[1], values[2], values[3], values[4]);
    QVERIFY(ring.layout().empty);
    const QImage img = paint(ring);
    const auto &l = ring.layout();

    // A dashed stroke over the whole sweep: the empty colour along the ring, with gaps
    // between the dashes.
    int dash = 0;
    int gap = 0;
    // The half degree keeps the probe inside the image: in the half ring, 0 degrees would land on
    // row 200 of an image whose last row is 199, while 0.5 gives row 199.
    for (int deg = 0; deg < int(l.sweep); ++deg) {
        const bool on = onStroke(img, l, deg + 0.5).rgb() == ProportionRing::emptyColor().rgb();
        (on ? dash : gap) += 1;
    }
    // A solid stroke would leave no gaps and a missing ring no dashes; either fails here.
    QVERIFY2(dash > 20 && gap > 20, qPrintable(QStringLiteral("%1 on, %2 off").arg(dash).arg(gap)));
    QVERIFY2(dash > gap, qPrintable(QStringLiteral("%1 on, %2 off").arg(dash).arg(gap)));
    // No segment may appear, not even the positive 10 that stands beside a negative value.
    for (int k = 1; k <= ProportionRing::Segments; ++k)
        QCOMPARE(countColour(img, ProportionRing::segmentColor(k)), 0);
}

QTEST_MAIN(TstProportionRing)
#include "tst_proportionring.moc"
