// Holding the bill on the server and taking it back. The bodies come with the held-bill
// handling.

#include "Sale/sale.h"
#include "Sale/sale_form.h"

void Sale::on_guaDan_clicked() {}

void Sale::confirmGuaDan() {}

void Sale::on_quDan_clicked() {}

void Sale::directQuDan() {}

void Sale::swapQuDan() {}

QJsonObject Sale::quDanQueryData()
{
    return {};
}

void Sale::quDanFillData(const QJsonObject &) {}

void Sale::hangupTicketList() {}

void Sale::restoreTicketList() {}
