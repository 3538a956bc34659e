/*
 * Turns Up, Down and Tab into moves of a view's current line or of the keyboard focus. handleKey
 * asks lineCount for the length at each key, takes the new row from rowAfter, and uses the widgets
 * setTabbing stored.
 */
#include "Widgets/linenavigator.h"

#include <QAbstractItemView>

LineNavigator::LineNavigator(QAbstractItemView *view, std::function<int()> lineCount,
                             UpFromNoLine up)
    : QObject(view), view(view), lineCount(std::move(lineCount)), up(up)
{
}

void LineNavigator::setTabbing(QWidget *beforeView, QWidget *scanInput, Qt::FocusReason why)
{
    // Kept in QPointers: a widget destroyed later reads as null, and Tab then returns false.
    before = beforeView;
    scan = scanInput;
    reason = why;
}

int LineNavigator::rowAfter(int key, int current, int lines, UpFromNoLine up)
{
    if (lines <= 0)
        return -1;
    // A row past the last line counts as no line: with 3 lines and current 5, Down gives 0, Up
    // gives 2 or -1.
    const bool onLine = current >= 0 && current < lines;
    if (key == Qt::Key_Up) {
        if (!onLine)
            return up == UpFromNoLine::LastLine ? lines - 1 : -1;
        return current == 0 ? lines - 1 : current - 1;
    }
    if (key == Qt::Key_Down)
        return !onLine || current == lines - 1 ? 0 : current + 1;
    return current;
}

bool LineNavigator::handleKey(int key)
{
    if (!view)
        return false;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int lines = lineCount ? lineCount() : 0;
        // The view moves its own current line while it has the keys.
        if (lines <= 0 || view->hasFocus() || !view->model())
            return false;
        const int row = rowAfter(key, view->currentIndex().row(), lines, up);
        // Row -1 becomes an invalid index, and the key still counts as handled.
        view->setCurrentIndex(row < 0 ? QModelIndex() : view->model()->index(row, 0));
        return true;
    }
    if (key != Qt::Key_Tab)
        return false;
    if (view->hasFocus()) {
        if (!scan)
            return false;
        scan->setFocus(reason);
        return true;
    }
    if (before && before->hasFocus()) {
        view->setFocus(reason);
        return true;
    }
    return false;
}
