#include "Client/addclient.h"

AddClient::AddClient(QWidget *parent)
    : PendingPopup(QStringLiteral("AddClient"), QStringLiteral("新增会员"), parent)
{
}
