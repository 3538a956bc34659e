#pragma once

#include <QWidget>

// Stands in for the product list when a query finds nothing; its owner places, shows and hides it.
class noproductdataform : public QWidget
{
    Q_OBJECT

public:
    explicit noproductdataform(QWidget *parent = nullptr);
};
