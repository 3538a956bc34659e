#include "laidouttextdelegate.h"

#include "drawnalike.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>

namespace {

// Whether `sheet` has a rule for the items of `view`: "::item" after a selector that names
// no type or one the view is ("QTableView", "QAbstractItemView", "*"), and no name or the
// view's ("#selectedProduct"). Item rules of menus, lists or trees are not the view's.
bool hasItemRules(const QString &sheet, const QWidget *view)
{
    const QLatin1String item("::item");
    for (int at = sheet.indexOf(item, 0, Qt::CaseInsensitive); at >= 0;
         at = sheet.indexOf(item, at + item.size(), Qt::CaseInsensitive)) {
        int from = at;
        while (from > 0 && !sheet.at(from - 1).isSpace() &&
               !QStringLiteral("{},>+~").contains(sheet.at(from - 1)))
            --from;
        const QString selector = sheet.mid(from, at - from);
        const int hash = selector.indexOf(QLatin1Char('#'));
        QString type = hash < 0 ? selector : selector.left(hash);
        const QString name = hash < 0 ? QString() : selector.mid(hash + 1);
        if (type.startsWith(QLatin1Char('.')))
            type.remove(0, 1);
        bool typeFits = type.isEmpty() || type == QLatin1String("*");
        for (const QMetaObject *m = view->metaObject(); m && !typeFits; m = m->superClass())
            typeFits = type == QLatin1String(m->className());
        if (typeFits && (name.isEmpty() || name == view->objectName()))
            return true;
    }
    return false;
}

// Lays `layout` out in lines of `width` as the style does for an item's text; false when
// the text took more than one line (wrapped), which is left to the style.
bool layOutOneLine(QTextLayout &layout, int width)
{
    // A layout lets its shaped glyphs go once laid out, and shapes the text again at every
    // draw: kept, a cell drawn again is only drawn.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool one = line.isValid();
    if (one) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        one = !layout.createLine().isValid();
    }
    layout.endLayout();
    return one;
}

// The colour group the style draws a cell of `opt` in.
QPalette::ColorGroup cellGroup(const QStyleOptionViewItem &opt)
{
    QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return group;
}

// Fills the cell `opt` in its own background, then, selected, in the selection's colour:
// what the common styles draw beneath a plain text cell.
void fillBeneath(QPainter *painter, const QStyleOptionViewItem &opt)
{
    if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(opt.rect, opt.palette.brush(cellGroup(opt), QPalette::Highlight));
}

} // namespace

LaidOutTextDelegate::CellKind LaidOutTextDelegate::CellKind::of(const QStyleOptionViewItem &opt)
{
    return {opt.rect.size(),
            int(opt.state),
            int(opt.features),
            int(opt.viewItemPosition),
            int(opt.direction),
            int(opt.displayAlignment),
            opt.font};
}

uint qHash(const LaidOutTextDelegate::CellKind &k, uint seed)
{
    return qHash(k.font, seed) ^ uint(k.size.width() * 31 + k.size.height()) ^ uint(k.state << 4) ^
           uint(k.features << 16) ^ uint(k.alignment << 20) ^ uint(k.position << 26);
}

uint qHash(const LaidOutTextDelegate::BeneathKey &k, uint seed)
{
    return qHash(k.cell, seed) ^ uint(k.palette) ^ k.background;
}

uint qHash(const LaidOutTextDelegate::RoomKey &k, uint seed)
{
    return qHash(k.cell, seed) ^ uint(k.decorationPosition << 29);
}

uint qHash(const LaidOutTextDelegate::Key &k, uint seed)
{
    return qHash(k.text, seed) ^ qHash(k.font, seed) ^ uint(k.size.width() * 31 + k.size.height()) ^
           uint(k.alignment << 8) ^ uint(k.elide << 20) ^ uint(k.direction << 24);
}

LaidOutTextDelegate *LaidOutTextDelegate::install(QAbstractItemView *view)
{
    auto *delegate = new LaidOutTextDelegate(view);
    view->setItemDelegate(delegate);
    return delegate;
}

LaidOutTextDelegate::LaidOutTextDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), m_view(view)
{
    view->installEventFilter(this);
    lookAtStyleSheets();
}

bool LaidOutTextDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A style sheet set on the view or above it reaches the view as a style change; the
    // margins of the new style may differ too.
    // The view is no editor: its keys are its own (the delegate's filter would take Tab).
    if (watched == m_view) {
        if (event->type() == QEvent::StyleChange) {
            m_texts.clear();
            m_plainFill.clear();
            m_rooms.clear();
            lookAtStyleSheets();
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void LaidOutTextDelegate::lookAtStyleSheets()
{
    bool rules = qApp && hasItemRules(qApp->styleSheet(), m_view);
    for (const QWidget *w = m_view; w && !rules; w = w->parentWidget())
        rules = hasItemRules(w->styleSheet(), m_view);
    m_itemRules = rules;
}

void LaidOutTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    const auto ownDrawing =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    const bool mayKeep = !m_itemRules && !(opt.features & ownDrawing) &&
                         !(opt.state & (QStyle::State_Editing | QStyle::State_HasFocus));
    // Beneath its text the style fills a selected cell, a cell with a background of its
    // own, and one under the mouse in some styles; any other cell it leaves as the table
    // painted it. Asked all the same, it costs as much as the text: a blank row of the sale
    // table was most of a repaint of a short bill.
    const bool nothingBeneath = mayKeep && opt.backgroundBrush.style() == Qt::NoBrush &&
                                !(opt.state & (QStyle::State_Selected | QStyle::State_MouseOver));
    if (nothingBeneath && opt.text.isEmpty())
        return;
    // A blank cell is what lies beneath its text.
    if (mayKeep && opt.text.isEmpty()) {
        if (fillsAsTheStyle(opt, style))
            fillBeneath(painter, opt);
        else
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const Laid *laid = nullptr;
    // The focus frame goes over the text: the one focused cell is the style's.
    if (mayKeep)
        laid = laidOut(opt);
    if (!laid) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    // The style draws the cell without its text (background, selection, focus), then the
    // kept text goes where and in the colour the style would have drawn it. Where filling
    // the cell draws the same, it is filled: asking the style cost as much as the text.
    if (!nothingBeneath) {
        QStyleOptionViewItem bare = opt;
        bare.text.clear();
        if (fillsAsTheStyle(bare, style))
            fillBeneath(painter, bare);
        else
            style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    }

    const QPalette::ColorGroup group = cellGroup(opt);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    laid->layout.draw(painter, QPointF(opt.rect.topLeft()) + laid->origin);
    painter->restore();
}

const LaidOutTextDelegate::Laid *LaidOutTextDelegate::laidOut(const QStyleOptionViewItem &opt) const
{
    Key key{opt.text,
            opt.font,
            opt.rect.size(),
            int(opt.displayAlignment),
            int(opt.textElideMode),
            int(opt.direction)};
    const auto kept = m_texts.constFind(key);
    if (kept != m_texts.constEnd())
        return kept->data();

    // Where the style puts the text of such a cell, less its margins.
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = textRoom(opt, style).adjusted(margin, 0, -margin, 0);

    QTextOption textOption;
    textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                         : QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));

    auto laid = QSharedPointer<Laid>::create(opt.text, opt.font);
    laid->layout.setTextOption(textOption);
    if (!layOutOneLine(laid->layout, textRect.width()))
        return nullptr;
    // Placed by its bounds within the text's room, from the room's left edge: the
    // alignment across is the layout's.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                             laid->layout.boundingRect().size().toSize(), textRect);
    const QTextLine line = laid->layout.lineAt(0);
    if (line.height() + placed.top() <= textRect.top())
        return nullptr;
    // A text wider than its room is cut as the style cuts it, and laid out again.
    if (line.naturalTextWidth() > textRect.width()) {
        const QString cut =
            QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width(), 0);
        laid = QSharedPointer<Laid>::create(cut, opt.font);
        laid->layout.setTextOption(textOption);
        if (!layOutOneLine(laid->layout, textRect.width()))
            return nullptr;
    }
    laid->origin = QPointF(textRect.x(), placed.top()) - QPointF(opt.rect.topLeft());

    if (m_texts.size() >= kMostTexts)
        m_texts.clear();
    return m_texts.insert(key, laid)->data();
}

QRect LaidOutTextDelegate::textRoom(const QStyleOptionViewItem &opt, const QStyle *style) const
{
    // Asking the style measures the text (a style sheet's style matches its rules too):
    // as much as laying the text out, for every text not seen before. Most styles give the
    // text the cell less what stands beside it, whatever the text: seen so for a kind of
    // cell, the room is kept for the kind.
    const RoomKey key{CellKind::of(opt), int(opt.decorationPosition), opt.decorationSize};
    const auto kept = m_rooms.constFind(key);
    if (kept != m_rooms.constEnd() && kept->steady)
        return kept->rect.translated(opt.rect.topLeft());
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    if (kept == m_rooms.constEnd()) {
        // The same cell with a text twice as long and more: a room that stays is the kind's.
        QStyleOptionViewItem longer = opt;
        longer.text = opt.text + opt.text + QStringLiteral("MW");
        const bool steady =
            style->subElementRect(QStyle::SE_ItemViewItemText, &longer, opt.widget) == room;
        if (m_rooms.size() >= kMostTexts)
            m_rooms.clear();
        m_rooms.insert(key, {room.translated(-opt.rect.topLeft()), steady});
    }
    return room;
}

int LaidOutTextDelegate::roomKindsSteady() const
{
    return int(std::count_if(m_rooms.cbegin(), m_rooms.cend(),
                             [](const Room &room) { return room.steady; }));
}

int LaidOutTextDelegate::cellKindsFilled() const
{
    return int(std::count(m_plainFill.cbegin(), m_plainFill.cend(), true));
}

bool LaidOutTextDelegate::fillsAsTheStyle(const QStyleOptionViewItem &bare,
                                          const QStyle *style) const
{
    if (!oneColour(bare.backgroundBrush) ||
        ((bare.state & QStyle::State_Selected) &&
         !oneColour(bare.palette.brush(cellGroup(bare), QPalette::Highlight))))
        return false;
    const BeneathKey key{CellKind::of(bare), bare.showDecorationSelected, bare.palette.cacheKey(),
                         bare.backgroundBrush.color().rgba(), int(bare.backgroundBrush.style())};
    const auto known = m_plainFill.constFind(key);
    if (known != m_plainFill.constEnd())
        return *known;

    // Both ways from the cell's top left: a fill in one colour draws the same wherever the
    // cell stands.
    QStyleOptionViewItem cell = bare;
    cell.rect.moveTopLeft(QPoint(0, 0));
    const bool same = drawnAlike(
        cell.rect.size(),
        [&](QPainter *p) { style->drawControl(QStyle::CE_ItemViewItem, &cell, p, cell.widget); },
        [&](QPainter *p) { fillBeneath(p, cell); });
    if (m_plainFill.size() >= kMostTexts)
        m_plainFill.clear();
    m_plainFill.insert(key, same);
    return same;
}
