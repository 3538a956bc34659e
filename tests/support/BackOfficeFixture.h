#pragma once

#include "PrinterSandbox.h"
#include "backoffice.h"

#include <QJsonObject>
#include <QTemporaryDir>

// A running back office on a free port with the till pointed at it, a fresh home folder
// and one USB receipt printer (a file, see PrinterSandbox). One per test case or per
// suite; the destructor stops the server and puts the layer's globals back.
class BackOfficeFixture
{
public:
    BackOfficeFixture();
    ~BackOfficeFixture();

    backoffice::BackOffice &office() { return m_office; }
    backoffice::BackOffice *operator->() { return &m_office; }
    QString home() const { return m_home.path(); }
    PrinterSandbox &printers() { return m_printers; }

    // Logs the layer in as the demo shop's merchant session without a request: the
    // session keys every action needs.
    static void useDemoSession(bool demoUser = false);

private:
    backoffice::BackOffice m_office;
    QTemporaryDir m_home;
    PrinterSandbox m_printers;
};
