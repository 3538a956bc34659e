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

SaleTableModel::SaleTableModel(const QStringList &headers, Bill &bill, int rows, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers), m_bill(bill)
{
    if (rows > m_bill.rows())
        m_bill.insertBlank(m_bill.rows(), rows - m_bill.rows());
    m_bill.setObserver(this);
}

SaleTableModel::~SaleTableModel()
{
    m_bill.setObserver(nullptr);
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
    m_bill.set(index.row(), index.column(), value.toString());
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
    m_bill.insertBlank(row, count);
    return true;
}

bool SaleTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_bill.rows())
        return false;
    m_bill.remove(row, count);
    return true;
}

void SaleTableModel::fieldChanged(int row, int field)
{
    const QModelIndex cell = index(row, field);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void SaleTableModel::rowsAboutToBeInserted(int row, int count)
{
    beginInsertRows(QModelIndex(), row, row + count - 1);
}

void SaleTableModel::rowsInserted()
{
    endInsertRows();
}

void SaleTableModel::rowsAboutToBeRemoved(int row, int count)
{
    beginRemoveRows(QModelIndex(), row, row + count - 1);
}

void SaleTableModel::rowsRemoved()
{
    endRemoveRows();
}
