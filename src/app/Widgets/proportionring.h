#pragma once

#include <QColor>
#include <QWidget>

#include <array>

// How five amounts share a whole, as coloured arcs of one ring: type 1 a full ring, type 2
// the upper half of a ring whose centre lies on the bottom edge. The tender boxes of the
// shift hand-over and the sales statistics use the same five colours as their legend.
class ProportionRing : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Segments = 5;

    // Everything the painting needs, worked out once from the area, the type and the
    // values. Angles are in sixteenths of a degree, 0 at three o'clock, counter-clockwise.
    struct Layout
    {
        int width = 0;
        int height = 0;
        int type = 1;
        double sweep = 360;
        double total = 0;
        double penWidth = 0;
        double diameter = 0;
        int left = 0;
        int top = 0;
        std::array<double, Segments> spans{};
        std::array<double, Segments> starts{};
        // All values 0, or any negative (or not a number): a dashed ring instead of arcs.
        bool empty = true;
    };

    static Layout computeLayout(int width, int height, int type,
                                const std::array<double, Segments> &values);
    // Colour of segment 1..5.
    static QColor segmentColor(int segment);
    static QColor emptyColor();

    ProportionRing(QWidget *parent, int type, double value1, double value2, double value3,
                   double value4, double value5);

    const Layout &layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Layout m_layout;
};
