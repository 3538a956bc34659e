#include "Sale/saletablemodel.h"

namespace {

bool centred(int column)
{
    switch (column) {
    case BillField::Ordinal:
    case BillField::BarCode:
    case BillField::Unit:
    case BillField::Quantity:
    case BillField::Price:
    case BillField::DiscountRate:
    case BillField::AfterDiscountPrice:
    case BillField::Amount:
        return true;
    default:
        return false;
    }
}

} // namespace

SaleTableModel::SaleTableModel(const QStringList &headers, const Bill &bill, int rows,
                               QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers), m_bill(bill),
      m_rows(qMax(rows, m_bill.rows()))
{
    m_bill.setObserver(this);
}

SaleTableModel::~SaleTableModel()
{
    if (!m_billGone)
        m_bill.setObserver(nullptr);
}

int SaleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SaleTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : BillField::Count;
}

QVariant SaleTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_bill.rows())
        return QVariant();
    const BillLine &line = m_bill.line(index.row());
    if (!line.isWritten(index.column()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return line.text(index.column());
    case Qt::TextAlignmentRole:
        return centred(index.column()) ? QVariant(int(Qt::AlignCenter)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant SaleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers.at(section))
                                                          : QVariant();
    return section + 1;
}

Qt::ItemFlags SaleTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool SaleTableModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // An empty row among the lines would be a line of nothing in the bill.
    if (parent.isValid() || count < 1 || row < m_bill.rows() || row > m_rows)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_rows += count;
    endInsertRows();
    return true;
}

bool SaleTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A line is the bill's: the model only drops the empty rows it keeps below them.
    if (parent.isValid() || count < 1 || row < m_bill.rows() || row + count > m_rows)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows -= count;
    endRemoveRows();
    return true;
}

void SaleTableModel::fieldChanged(int row, int field)
{
    const QModelIndex cell = index(row, field);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void SaleTableModel::rowsAboutToBeInserted(int row, int count)
{
    const int lines = m_bill.rows();
    const int empty = m_rows - lines;
    m_pending = count;
    m_trim = 0;
    if (row >= lines) {
        // Lines after the last one take the places of the empty rows there.
        const int taken = qMin(count, empty);
        if (taken > 0) {
            beginRemoveRows(QModelIndex(), row, row + taken - 1);
            m_rows -= taken;
            endRemoveRows();
        }
    } else {
        // Lines among the lines push as many empty rows off the end as there are.
        m_trim = qMin(count, empty);
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
}

void SaleTableModel::rowsInserted()
{
    m_rows += m_pending;
    endInsertRows();
    if (m_trim > 0) {
        beginRemoveRows(QModelIndex(), m_rows - m_trim, m_rows - 1);
        m_rows -= m_trim;
        m_trim = 0;
        endRemoveRows();
    }
}

void SaleTableModel::rowsAboutToBeRemoved(int row, int count)
{
    m_pending = count;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
}

void SaleTableModel::rowsRemoved()
{
    m_rows -= m_pending;
    endRemoveRows();
    // The grid keeps its height: as many empty rows come at the end.
    beginInsertRows(QModelIndex(), m_rows, m_rows + m_pending - 1);
    m_rows += m_pending;
    endInsertRows();
}

void SaleTableModel::aboutToClear(int count)
{
    m_pending = count;
    beginRemoveRows(QModelIndex(), 0, count - 1);
}

void SaleTableModel::cleared()
{
    m_rows -= m_pending;
    endRemoveRows();
    // The lines give way to as many empty rows where they stood: the rows below keep
    // their places and their heights.
    beginInsertRows(QModelIndex(), 0, m_pending - 1);
    m_rows += m_pending;
    endInsertRows();
}
