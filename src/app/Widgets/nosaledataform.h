#pragma once

#include <QWidget>

// Stands in for the sales list when a query finds no sale; its owner places, shows and hides it.
class nosaledataform : public QWidget
{
    Q_OBJECT

public:
    explicit nosaledataform(QWidget *parent = nullptr);
};
