#pragma once

// The delegate of the sale and return tables: it draws a cell exactly as the style's
// own item delegate does, but keeps the laid-out text of each cell it has drawn instead
// of shaping the text again at every paint. On a long bill every scan repaints the rows
// in view, and shaping their texts was most of the paint.
//
// A laid-out text is found again by what it was laid out from (the text, the font, the
// cell's size, alignment, elision and direction), so that a cell whose text changed
// (dataChanged), a resized column or another font simply miss it and lay out anew; rows
// that only moved up or down find theirs. The colour is taken from the palette at every
// paint, so a palette change needs nothing. The store is bounded: when it holds more
// texts than a screen of cells many times over, it starts again empty.
//
// Beneath the text the style draws nothing for a cell that is not selected, has no
// background of its own and is not under the mouse: such a cell is drawn without asking
// the style, and a blank one not drawn at all. Beneath a selected cell, or one with a
// background of its own in one colour, the style usually fills the cell in that colour:
// the first cell of each kind (size, state, palette, ...) is drawn both ways apart, and
// where the two pictures are the same, the cells of that kind are filled without asking
// the style again.
//
// Where the text goes within its cell the style tells from the cell (and a style sheet's
// rules), measuring the text on the way: as dear as laying it out. The first cell of each
// kind is asked twice, with its text and a longer one; where the room is the same, the
// kind keeps it and the style is not asked again for cells of that kind.
//
// Cells the style would draw differently from the plain text cell (a check box, an
// icon, the focused cell, an open editor, text of more than one line, item rules of a style sheet)
// are left to the style's delegate as they are.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRect>
#include <QSharedPointer>
#include <QStyledItemDelegate>
#include <QTextLayout>

class QAbstractItemView;

class LaidOutTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Set on `view` as its delegate; the view owns it.
    static LaidOutTextDelegate *install(QAbstractItemView *view);

    explicit LaidOutTextDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // How many laid-out texts are kept; for the bench and the suite.
    int keptTexts() const { return m_texts.size(); }

    // How many kinds of cell the style was asked where their text goes, and for how many
    // of them that room stays whatever the text; for the suite.
    int roomKindsSeen() const { return m_rooms.size(); }
    int roomKindsSteady() const;

    // How many kinds of cell beneath their text have been drawn both ways, and for how
    // many of them the plain fill draws what the style draws; for the suite.
    int cellKindsTried() const { return m_plainFill.size(); }
    int cellKindsFilled() const;

    // The most laid-out texts kept before the store starts again.
    static constexpr int kMostTexts = 1024;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Key
    {
        QString text;
        QFont font;
        QSize size;
        int alignment = 0;
        int elide = 0;
        int direction = 0;
        bool operator==(const Key &o) const
        {
            return size == o.size && alignment == o.alignment && elide == o.elide &&
                   direction == o.direction && text == o.text && font == o.font;
        }
    };
    friend uint qHash(const Key &k, uint seed);

    // A cell's text as the style lays it out: where the text goes within the cell and the
    // laid-out lines, drawn at `origin` from the cell's top left.
    struct Laid
    {
        Laid(const QString &text, const QFont &font) : layout(text, font) {}
        QPointF origin;
        QTextLayout layout;
    };

    // What the style reads of any cell, beneath its text or around it.
    struct CellKind
    {
        QSize size;
        int state = 0;
        int features = 0;
        int position = 0;
        int direction = 0;
        int alignment = 0;
        QFont font;
        static CellKind of(const QStyleOptionViewItem &opt);
        bool operator==(const CellKind &o) const
        {
            return size == o.size && state == o.state && features == o.features &&
                   position == o.position && direction == o.direction && alignment == o.alignment &&
                   font == o.font;
        }
    };
    friend uint qHash(const CellKind &k, uint seed);

    // What the style draws beneath a cell's text, as far as a cell's looks go.
    struct BeneathKey
    {
        CellKind cell;
        bool decorationSelected = false;
        qint64 palette = 0;
        QRgb background = 0;
        int backgroundStyle = 0;
        bool operator==(const BeneathKey &o) const
        {
            return cell == o.cell && decorationSelected == o.decorationSelected &&
                   palette == o.palette && background == o.background &&
                   backgroundStyle == o.backgroundStyle;
        }
    };
    friend uint qHash(const BeneathKey &k, uint seed);

    // Where the style puts a cell's text, as far as a cell's kind goes.
    struct RoomKey
    {
        CellKind cell;
        int decorationPosition = 0;
        QSize decorationSize;
        bool operator==(const RoomKey &o) const
        {
            return cell == o.cell && decorationPosition == o.decorationPosition &&
                   decorationSize == o.decorationSize;
        }
    };
    friend uint qHash(const RoomKey &k, uint seed);
    // The room the style gives a cell's text, from the cell's top left, and whether it
    // stays where it is whatever the text.
    struct Room
    {
        QRect rect;
        bool steady = false;
    };

    const Laid *laidOut(const QStyleOptionViewItem &opt) const;
    // Where `style` puts the text of the cell `opt`: asked of the style for the first cell
    // of a kind and for any kind whose room moved with its text.
    QRect textRoom(const QStyleOptionViewItem &opt, const QStyle *style) const;
    // Whether filling `bare` (a cell without its text) in its colours draws what `style`
    // draws for it.
    bool fillsAsTheStyle(const QStyleOptionViewItem &bare, const QStyle *style) const;
    void lookAtStyleSheets();

    QAbstractItemView *m_view;
    // Item rules in a style sheet may colour or frame a cell on their own: such cells are
    // left to the style.
    bool m_itemRules = false;
    mutable QHash<Key, QSharedPointer<Laid>> m_texts;
    mutable QHash<BeneathKey, bool> m_plainFill;
    mutable QHash<RoomKey, Room> m_rooms;
};
