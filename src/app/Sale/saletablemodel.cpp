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

SaleTableModel::SaleTableModel(const QStringList &headers, int rows, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers)
{
    m_bill.insertBlank(0, qMax(0, rows));
}

int SaleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_bill.rows();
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

bool SaleTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_bill.rows() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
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
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

bool SaleTableModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row > m_bill.rows())
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_bill.insertBlank(row, count);
    endInsertRows();
    return true;
}

bool SaleTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_bill.rows())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_bill.remove(row, count);
    endRemoveRows();
    return true;
}

void SaleTableModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || column < 0 || column >= BillField::Count)
        return;
    if (row >= m_bill.rows())
        insertRows(m_bill.rows(), row + 1 - m_bill.rows());
    if (m_bill.set(row, column, text)) {
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
    }
}

void SaleTableModel::keepExactPrice(int row, double price)
{
    m_bill.keepExactPrice(row, price);
}

void SaleTableModel::placeLine(int row, const BillLine &line)
{
    if (row < 0)
        return;
    if (row < m_bill.rows()) {
        if (!m_bill.line(row).isBlank()) {
            for (int c = 0; c < BillField::Count; ++c)
                setCell(row, c, line.text(c));
            if (line.hasExactPrice)
                m_bill.keepExactPrice(row, line.exactPrice);
            return;
        }
        removeRows(row, 1);
    } else if (row > m_bill.rows()) {
        insertRows(m_bill.rows(), row - m_bill.rows());
    }
    beginInsertRows(QModelIndex(), row, row);
    m_bill.insertLine(row, line);
    endInsertRows();
}
