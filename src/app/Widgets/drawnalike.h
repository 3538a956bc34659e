#pragma once

#include <functional>

class QBrush;
class QPainter;
class QSize;

// Whether `one` and `other`, each drawing into an area of `size` from its top left, leave
// the same pixels: on a ground that shows through and on an opaque ground of its own, so
// that what either leaves of the ground beneath counts too. A drawing seen to match once
// for a kind of cell stands in for the other wherever such a cell is drawn, as long as
// neither depends on where it stands (one colour fills, text at the cell's own origin).
bool drawnAlike(const QSize &size, const std::function<void(QPainter *)> &one,
                const std::function<void(QPainter *)> &other);

// Filled in a single colour wherever it is drawn: a brush that is no pattern, gradient or
// picture. Only such a fill draws a cell alike wherever the cell stands.
bool oneColour(const QBrush &brush);
