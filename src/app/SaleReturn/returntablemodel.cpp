/*
 * Turns the typed lines of a return bill into table cells, formatted when a view reads them. The
 * bill calls the observer methods around adding, removing and clearing: the first call of a pair
 * may open a row insertion, removal or reset, and its partner must follow to close it. The row
 * count is the greater of the line count and the filler rows, so a change either moves real rows
 * or rewrites cells in a grid that keeps its size. Flags carry that decision from the first call
 * to the second.
 */
#include "SaleReturn/returntablemodel.h"

#include "AppProperty.h"
#include "SaleReturn/returnrules.h"
#include "settings/shopsettings.h"

#include <QIcon>
#include <QStandardItemModel>

using Returns::ReturnLine;

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The decimal places come from the shop settings at each call, so a cell follows a changed setting
// the next time it is read.
QString countText(Quantity q)
{
    return q.text(ShopSettings::current().countPlaces());
}

QString priceText(UnitPrice price)
{
    return price.text(ShopSettings::current().priceDigits());
}

} // namespace

ReturnTableModel::ReturnTableModel(const Returns::ReturnBill &bill, QObject *parent)
    : QAbstractTableModel(parent), m_bill(bill)
{
    // The header texts are the layout's, as the factory gives them to every return table.
    TableModelFactory factory;
    // This is a stack object that goes with the constructor, so the header texts are copied into
    // m_headers below.
    QStandardItemModel headers;
    QStandardItemModel *layout = factory.createSaleReturnModel(0, Col::ColumnCount, &headers);
    for (int c = 0; c < Col::ColumnCount; ++c)
        m_headers << layout->headerData(c, Qt::Horizontal).toString();
    // Registered last, so the headers stand before the first change can arrive.
    m_bill.setObserver(this);
}

ReturnTableModel::~ReturnTableModel()
{
    // After billGone() the reference m_bill points at a dead object and must not be called.
    if (!m_billGone)
        m_bill.setObserver(nullptr);
}

QString ReturnTableModel::checkBoxIcon(bool ticked)
{
    return ticked ? QStringLiteral(":/images/resource/images/duigou.png")
                  : QStringLiteral(":/images/resource/images/checkBoxNormal.png");
}

QString ReturnTableModel::cellText(const ReturnLine &l, int row, int column)
{
    switch (column) {
    case Col::Ordinal:
        // A line of the sale leaves its number blank because data() puts the check box icon in
        // this column; a free line at row 0 shows "1".
        return l.ofSale ? QString() : QString::number(row + 1);
    case Col::BarCode:
        return l.barCode;
    case Col::ProductName:
        return l.productName;
    case Col::Unit:
        return l.unit;
    case Col::ReturnQuantity:
        return countText(l.count);
    case Col::Price:
        return priceText(l.price);
    case Col::DiscountRate:
        return l.discountRate.text();
    case Col::AfterDiscountPrice:
        return l.afterDiscountPrice.text();
    case Col::Amount:
        return l.amount.text();
    case Col::Remark:
        return l.remark;
    case Col::ProductId:
        return l.productId;
    case Col::UnitId:
        return l.unitId;
    case Col::SaleDetailId:
        return l.saleDetailId;
    case Col::PointRule:
        return ReturnRules::numberText(l.pointRule);
    case Col::OriginalSalePrice:
        return l.originalSalePrice.text();
    case Col::IsSelect:
        return flagText(l.ticked);
    case Col::NoReturnCount:
        return countText(l.left);
    case Col::IsAllowDiscount:
        return flagText(l.allowDiscount);
    case Col::CanPoint:
        // A sold line earns by its rule; only a free line says whether it earns.
        return l.ofSale ? QString() : flagText(l.canPoint);
    case Col::AfterPrice:
        return l.ofSale ? priceText(l.afterPrice) : QString();
    case Col::DiscountAmt:
        return l.ofSale ? l.discountAmt.text() : QStringLiteral("0");
    case Col::SaleCount:
        return countText(l.sold);
    case Col::DistCountRate:
        return QString();
    case Col::FavType:
        return l.ofSale ? QString::number(l.favType) : QString();
    case Col::UnitRatio:
        // A free product without a second unit has no ratio at all.
        return l.ofSale || l.unitRatio > 0 ? ReturnRules::numberText(l.unitRatio) : QString();
    case Col::MainUnitName:
        return l.mainUnitName;
    case Col::UnitName:
        return l.unitName;
    default:
        return QString();
    }
}

QVariant ReturnTableModel::cellAlignment(const ReturnLine &l, int column)
{
    switch (column) {
    case Col::Ordinal:
        return int(Qt::AlignCenter);
    case Col::DiscountRate:
        // An invalid variant leaves the alignment to the view's default.
        return l.ofSale ? QVariant() : QVariant(int(Qt::AlignCenter));
    case Col::Price:
    case Col::Amount:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

// With 10 filler rows, a line at row 9 fills an empty row, while one at row 10 needs an insertion.
// The test takes the row as the number of lines before it, so it fits a line appended at the end.
void ReturnTableModel::lineAboutToBeAdded(int row)
{
    // A line past the filler rows comes as a row of its own; one in their place fills it.
    m_inserting = row >= shownRows(row);
    if (m_inserting)
        beginInsertRows(QModelIndex(), row, row);
}

void ReturnTableModel::lineAdded(int row)
{
    if (m_inserting) {
        m_inserting = false;
        endInsertRows();
    } else {
        emit dataChanged(index(row, 0), index(row, Col::ColumnCount - 1));
    }
}

void ReturnTableModel::lineReplaced(int row)
{
    emit dataChanged(index(row, 0), index(row, Col::ColumnCount - 1));
}

void ReturnTableModel::lineAboutToBeRemoved(int row)
{
    // Counted while the line is still in the bill, since lineRemoved() can no longer see the
    // former size. With 10 filler rows, 11 lines open a row removal; 10 lines leave the grid at 10
    // rows.
    m_removingFrom = shownRows(m_bill.size());
    if (m_removingFrom > m_fillerRows)
        beginRemoveRows(QModelIndex(), row, row);
}

void ReturnTableModel::lineRemoved(int row)
{
    const int before = m_removingFrom;
    if (before > m_fillerRows) {
        // A line's number is its row's: while the views are told of the row that went, the
        // lines below it keep the numbers they showed, and are numbered afresh after.
        m_numbersFrom = row;
        // If row 3 goes, the line that showed "5" now stands at row 3; with m_numbersFrom at 3,
        // data() still answers "5". Once the mark is back at -1 it reads "4", and the dataChanged
        // below makes the views fetch that.
        endRemoveRows();
        m_numbersFrom = -1;
        if (row < m_bill.size())
            emit dataChanged(index(row, Col::Ordinal), index(m_bill.size() - 1, Col::Ordinal));
    } else {
        // The grid keeps its rows: the lines below move up and the last one empties.
        emit dataChanged(index(row, 0), index(before - 1, Col::ColumnCount - 1));
    }
    // Numbering ends with the last line, so lines of a sale put into the emptied table show blank
    // numbers again.
    if (m_bill.isEmpty())
        m_numbered = false;
}

// The tick shows both as the icon of the ordinal column and as the IsSelect text, so one range
// spans the two.
void ReturnTableModel::tickSet(int row)
{
    emit dataChanged(index(row, Col::Ordinal), index(row, Col::IsSelect));
}

void ReturnTableModel::aboutToClear()
{
    beginResetModel();
}

void ReturnTableModel::cleared()
{
    // Cleared before the reset ends, because the views may read the model again from that moment.
    m_numbered = false;
    endResetModel();
}

void ReturnTableModel::setFillerRows(int rows)
{
    // With 3 lines, going from 10 to 15 filler rows inserts rows 10 to 14, and going from 10 to 5
    // removes rows 5 to 9. With 12 lines neither changes the grid. The member is set between the
    // begin and end calls because rowCount() depends on it.
    const int before = shownRows(m_bill.size());
    const int after = qMax(m_bill.size(), rows);
    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_fillerRows = rows;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_fillerRows = rows;
        endRemoveRows();
    } else {
        m_fillerRows = rows;
    }
}

void ReturnTableModel::numberLines()
{
    // An empty bill must not set the flag, or the next sale's lines would come up numbered; the
    // range below would also end at row -1.
    if (m_bill.isEmpty())
        return;
    m_numbered = true;
    emit dataChanged(index(0, Col::Ordinal), index(m_bill.size() - 1, Col::Ordinal));
}

int ReturnTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownRows(m_bill.size());
}

int ReturnTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Col::ColumnCount);
}

QVariant ReturnTableModel::data(const QModelIndex &index, int role) const
{
    // Filler rows have no line behind them, so they answer every role with nothing.
    if (!index.isValid() || index.row() >= m_bill.size())
        return QVariant();
    const ReturnLine &l = m_bill.line(index.row());
    // The row the line's number is of (the one it stood at, while a row above it goes).
    const int numbered =
        m_numbersFrom >= 0 && index.row() >= m_numbersFrom ? index.row() + 1 : index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // This overrides the blank that cellText() gives a line of the sale.
        if (m_numbered && index.column() == Col::Ordinal)
            return QString::number(numbered + 1);
        return cellText(l, numbered, index.column());
    case Qt::DecorationRole:
        if (l.ofSale && index.column() == Col::Ordinal)
            return QIcon(checkBoxIcon(l.ticked));
        return QVariant();
    case Qt::TextAlignmentRole:
        return cellAlignment(l, index.column());
    default:
        return QVariant();
    }
}

QVariant ReturnTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
