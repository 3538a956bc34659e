#pragma once

// The member level picker: the shop's member levels with their discounts over the form
// that opened it, the chosen level marked; a click (or Return) hands a level back.

#include "api/MemberApi.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QTableWidget;

class ChooseClientRank : public QWidget
{
    Q_OBJECT
public:
    // `rankId`: the level chosen now, marked in the list; "" for none.
    ChooseClientRank(QWidget *parent, const QString &rankId);

    // The levels of the last successful query.
    const QVector<MemberApi::Rank> &levels() const { return m_levels; }
    // Once shown: the list takes the keys.
    void focusList();

signals:
    // The level's id, name and discount (as decimal text, "" when the level has none),
    // valid during the call only. The picker deletes itself afterwards.
    void chooseRank(QString *rankId, QString *rankName, QString *rate);

public slots:
    void chooseItem(int row, int column);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void setUpTable();
    void loadLevels();

    QString m_rankId;
    QVector<MemberApi::Rank> m_levels;
    bool m_done = false;
    QWidget *m_mainForm = nullptr;
    QWidget *m_content = nullptr;
    QTableWidget *m_table = nullptr;
};
