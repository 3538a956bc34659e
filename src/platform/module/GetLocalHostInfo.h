#pragma once

#include "BaseLogic.h"

// What the till knows of its host. getIpAdress() and getUserName() answer "ipResult()"
// once AppProperty::LocalHostIP, LocalHostIPAddress and localHostOperator are filled;
// the other getters answer at once.
class GetLocalHostInfo : public BaseLogic
{
    Q_OBJECT
public:
    explicit GetLocalHostInfo(QObject *parent = nullptr);

    void getIpAdress();
    void getUserName();
    QString userName() const { return m_userName; }

    static QString getMACAdress();
    static QString getResolution();
    static QString getSystemName();

signals:
    void ipResult();

private:
    void announce();
    QString m_userName;
    bool m_announcing = false;
};
