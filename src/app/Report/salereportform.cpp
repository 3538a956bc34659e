#include "Report/salereportform.h"

SaleReportForm::SaleReportForm(QWidget *parent)
    : PendingPopup(QStringLiteral("SaleReportForm"), QStringLiteral("销售查询"), parent)
{
}
