#pragma once

// The shortcut-key help over the sale screen: the 22 actions with the keys they have
// now, in two tables side by side, and a tip with the key that opens it again. Any key
// or the close button closes it; it then tells the sale screen (formIsClose). While it
// is open the sale screen and the beginner wizard find it by its object name
// "ShortCutsForm".

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class ShortCutsForm : public QWidget
{
    Q_OBJECT

public:
    explicit ShortCutsForm(QWidget *parent = nullptr);
    ~ShortCutsForm() override;

    // "按任意键退出,按F1键重新打开" with the help key as it is set, empty without one.
    static QString tipText();

signals:
    void formIsClose();

public slots:
    void on_pbclose_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void setUpTable(QTableView *view, QStandardItemModel *model, int firstAction);
    void closeList();

    std::unique_ptr<QStandardItemModel> m_model1;
    std::unique_ptr<QStandardItemModel> m_model2;
    QWidget *verticalWidget = nullptr;
    QWidget *TitleWidget1 = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *pbclose = nullptr;
    QTableView *tbkey1 = nullptr;
    QTableView *tbkey2 = nullptr;
    QLabel *SCF_tips = nullptr;
    bool m_closing = false;
};
