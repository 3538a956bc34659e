#pragma once

// The keys of an on-screen keypad, found by name under their window. Each key's press and
// release reach the window through a mapper that carries the key itself, so one slot
// serves every key.

#include <QPushButton>
#include <QSignalMapper>

#include <initializer_list>

inline QList<QPushButton *> bindKeypadKeys(QWidget *owner,
                                           std::initializer_list<const char *> names,
                                           QSignalMapper &pressed, QSignalMapper &released)
{
    QList<QPushButton *> keys;
    for (const char *name : names)
        keys.append(owner->findChild<QPushButton *>(QLatin1String(name)));
    for (QPushButton *key : qAsConst(keys)) {
        pressed.setMapping(key, key);
        released.setMapping(key, key);
        QObject::connect(key, &QPushButton::pressed, &pressed,
                         qOverload<>(&QSignalMapper::map));
        QObject::connect(key, &QPushButton::released, &released,
                         qOverload<>(&QSignalMapper::map));
    }
    return keys;
}
