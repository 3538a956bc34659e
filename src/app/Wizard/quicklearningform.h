#pragma once

#include <QWidget>

class QLDetialForm;
class QPushButton;
class ClockTimer;

// The carousel's rules, apart from the widget so that they can be checked on their own.
namespace Carousel {

constexpr int PageWidth = 570;
constexpr int PageCount = 5;
constexpr int AdvanceMs = 15000;
constexpr int SlideStepMs = 50;

// Where the strip's left edge ends for page 1 to 5: 0, -570, ..., -2280.
constexpr int targetXOf(int page)
{
    return -(page - 1) * PageWidth;
}

// The strip's x after one slide step from `x` towards `target`: half of the distance
// left, and the whole rest once that half is under 10 pixels, so that the slide eases
// out and still lands exactly.
int nextX(int x, int target);

enum class Trigger
{
    Dot,
    Left,
    Right,
    Advance
};

struct PageChange
{
    bool changed = false;        // false: nothing at all happens
    int page = 1;                // the page after the change
    int targetX = 0;             // where the strip must slide to
    bool restartAdvance = false; // a click gives the reader the full wait again
};

// What a dot (`dot` 1..5), an arrow or the advance timer does on `page`.
PageChange pageChange(Trigger trigger, int page, int dot = 0);

} // namespace Carousel

// The quick-learning tab of the beginner wizard: five help pages on a strip that slides
// behind a 570-pixel viewport, moved by the arrows, the dots or every 15 seconds.
class QuickLearningForm : public QWidget
{
    Q_OBJECT
public:
    explicit QuickLearningForm(QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    int targetX() const { return m_targetX; }
    QLDetialForm *strip() const { return m_strip; }
    ClockTimer *advanceTimer() const { return m_advanceTimer; }
    ClockTimer *slideTimer() const { return m_slideTimer; }

public slots:
    void on_pb_left_clicked();
    void on_pb_right_clicked();
    void timingSwitch();
    void switchEffect();
    void choseRadio();

private:
    void buildForm();
    void apply(const Carousel::PageChange &change);

    QWidget *widget = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QPushButton *pb_left = nullptr;
    QWidget *wid_content = nullptr;
    QPushButton *pb_right = nullptr;
    QWidget *gridLayoutWidget = nullptr;

    int m_page = 1;
    int m_targetX = 0;
    QLDetialForm *m_strip = nullptr;
    ClockTimer *m_advanceTimer = nullptr;
    ClockTimer *m_slideTimer = nullptr;
};
