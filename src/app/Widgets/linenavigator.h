#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QWidget;

// Up, Down and Tab between a bill's lines and the screen's inputs. While the view
// itself does not have the keys, Up and Down move its current line round the bill's
// lines (the blank rows below them are never current); Tab goes from the view to the
// screen's scan input, and from the input before the view into the view.
class LineNavigator : public QObject
{
    Q_OBJECT

public:
    // Where Up goes from no line (or a blank row): nowhere, or to the last line.
    enum class UpFromNoLine
    {
        NoLine,
        LastLine
    };

    // `lineCount` is asked at each key: the bill's lines, the blank rows not counted.
    LineNavigator(QAbstractItemView *view, std::function<int()> lineCount, UpFromNoLine up);

    // Tab from the view gives `scan` the keys; Tab from `before` gives them to the view.
    void setTabbing(QWidget *before, QWidget *scan, Qt::FocusReason reason);

    // Acts on Up, Down or Tab; any other key does nothing. True when it moved the current
    // line or the keys.
    bool handleKey(int key);

    // The line current after `key` (Up or Down) from `current` over `lines` lines; -1 is
    // no line.
    static int rowAfter(int key, int current, int lines, UpFromNoLine up);

private:
    QPointer<QAbstractItemView> view;
    std::function<int()> lineCount;
    UpFromNoLine up;
    QPointer<QWidget> before;
    QPointer<QWidget> scan;
    Qt::FocusReason reason = Qt::TabFocusReason;
};
