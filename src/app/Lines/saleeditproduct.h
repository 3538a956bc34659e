#pragma once

// The line editor: a panel over the sale screen (or the return screen) in which the
// cashier changes the discount, the after-discount price or the count of one line, or
// removes it. It takes the line typed (EditorLine) and answers with one of two signals;
// it never touches the bill itself.
//
// What the panel computes and whether it lets a confirm through is decided by
// SaleEditRules, a plain class that tests drive without a window; the panel only
// mirrors its texts into the fields and shows its messages.

#include "Lines/editorline.h"

#include <QList>
#include <QSignalMapper>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The panel's arithmetic and checks over the line it was opened with.
class SaleEditRules
{
public:
    enum Field
    {
        SalePrice,
        Discount,
        AfterDiscountPrice,
        Count,
        TotalAmt,
        NoField
    };

    explicit SaleEditRules(const EditorLine &line = EditorLine());

    const EditorLine &line() const { return m_line; }
    int billType() const { return m_billType; }
    bool isSaleMode() const { return m_billType == 1; }
    bool isRelate() const { return m_isRelate; }
    double unitRatio() const { return m_unitRatio; }
    // The product name, with the line's unit in parentheses when the line has units.
    QString caption() const { return m_caption; }
    QString title() const;
    // The field the panel selects first.
    Field firstField() const;

    QString text(Field f) const;
    // A text typed into (or written to) a field. A changed price, discount,
    // after-discount price or count recalculates the others as the panel does while
    // `focus` holds the keyboard focus; writes made by the recalculation recalculate
    // again, exactly as the fields' change signals would.
    void setText(Field f, const QString &text, Field focus);
    void calAmt(Field focus);

    // The count and the after-discount price stay below a million: the text a field
    // must show instead of `text`, or a null string when `text` may stay.
    static QString cappedText(Field f, const QString &text);

    // The outcome of a confirm.
    struct Verdict
    {
        bool accepted = false;
        QString message;       // refusal shown to the cashier
        bool onParent = false; // shown over the opener rather than over the panel
        Field focus = NoField; // the field to focus after a refusal
        QString countText;     // when not null: the count field's new text
        EditedLine answer;     // accepted: what the panel emits
    };
    Verdict confirm() const;

    // What is left of the product's stock for this line, in the line's unit, after the
    // bill's other lines of the product: never below 0, whole for a sub-unit line.
    QString stockLeftText() const;

    // The bill's quantity of the product in main units if this line's count became `n`.
    double billQuantityWith(double n) const;

    // A text read as a number; text that is not a number reads 0.
    static double number(const QString &text);

private:
    EditorLine m_line;
    // The list price the field stands for: the line's own (a scale label's unit price,
    // finer than the shop's price digits) while the field shows it, else what it shows.
    UnitPrice listPrice() const;

    // The list price as exact as the line holds it (three price digits, a scale label's
    // unit price): the price field shows it with the shop's price digits, the arithmetic
    // takes it as it is.
    UnitPrice m_listPrice;
    QString m_texts[5];
    QString m_caption;
    int m_billType = 0;
    bool m_isRelate = false;
    bool m_isSubUnit = false;
    double m_unitRatio = 1.0;
    int m_depth = 0; // nested recalculations started by the writes of one
};

namespace Ui {
class SaleEditProduct;
}

class SaleEditProduct : public QWidget
{
    Q_OBJECT

public:
    // Built over the whole of `parent` with the panel centred; the caller connects the
    // two signals and shows it.
    SaleEditProduct(const EditorLine &line, QWidget *parent = nullptr);
    ~SaleEditProduct() override;

    const SaleEditRules &rules() const { return m_rules; }

    // Where the panel's style sheet lives, by edition, unless a test pointed it
    // elsewhere with popupSheetOverride.
    static QString popupStyleSheetPath();
    static QString popupSheetOverride;

signals:
    void sendEditProductInfo(const EditedLine &edit);
    void removeProductRow(QString row);

public slots:
    void on_Number_confirm_clicked();
    void on_removeRow_clicked();
    void on_close_clicked();
    void calAmt(const QString &text);
    void buttonPressed(QWidget *key);
    void buttonReleased(QWidget *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadStyleSheets();
    SaleEditRules::Field fieldOf(const QObject *o) const;
    QLineEdit *fieldEdit(SaleEditRules::Field f) const;
    SaleEditRules::Field focusedField() const;
    // Copies the rules' texts into the fields without starting a recalculation.
    void showTexts();
    void focusField(SaleEditRules::Field f);

    Ui::SaleEditProduct *ui = nullptr;
    QSignalMapper pressMapper;
    QSignalMapper releaseMapper;
    QList<QPushButton *> keyButtons;

    SaleEditRules m_rules;
    int billType = 0;
    bool isCapping = false; // re-entry guard of the million cap
};
