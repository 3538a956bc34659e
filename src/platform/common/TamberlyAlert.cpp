#include "TamberlyAlert.h"

#include "AppProperty.h"
#include "ScanGuard.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int DialogWidth = 360;
// A message a little longer than the usual width widens the dialog up to this.
constexpr int DialogMaxWidth = 480;
// The message's share of the dialog's width: the border and the body's margins take the rest.
constexpr int MessageInset = 2 + 24 + 24;
constexpr int DialogMinHeight = 200;
constexpr int TitleHeight = 36;

QString styleSheetFor(const QColor &edition)
{
    const QString c = edition.name();
    const QString hover = edition.lighter(115).name();
    // Scoped by object name so that a window's own sheet cannot restyle the buttons and
    // ours cannot leak into the window.
    return QStringLiteral(
               "QLabel#titleLabel{color:#ffffff;font-family:'微软雅黑';font-size:14px;"
               "font-weight:bold;background:transparent;}"
               "QLabel#msgLabel{color:#333333;font-family:'微软雅黑';font-size:14px;"
               "background:transparent;}"
               "QPushButton#closeBtn{color:#ffffff;background:transparent;border:none;"
               "font-family:'微软雅黑';font-size:20px;}"
               "QPushButton#closeBtn:hover{background:rgba(255,255,255,40);}"
               "QPushButton#okBtn,QPushButton#confirm_btn{color:#ffffff;background:%1;border:1px "
               "solid %1;"
               "border-radius:3px;font-family:'微软雅黑';font-size:14px;}"
               "QPushButton#okBtn:hover,QPushButton#confirm_btn:hover{background:%2;}"
               "QPushButton#cancelBtn{color:#333333;background:#ffffff;border:1px solid #d7d7d7;"
               "border-radius:3px;font-family:'微软雅黑';font-size:14px;}"
               "QPushButton#cancelBtn:hover{border-color:%1;color:%1;}")
        .arg(c, hover);
}

} // namespace

QColor TamberlyDialog::editionColour()
{
    return Theme::current().primaryColour();
}

TamberlyDialog::TamberlyDialog(const QString &objectName, const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(styleSheetFor(editionColour()));

    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    setFont(font);

    // Whoever emits (our buttons or a test script), the dialog counts as answered and a
    // later close no longer adds close_sig().
    connect(this, &TamberlyDialog::ok_sig, this, [this] { m_answered = true; });
    connect(this, &TamberlyDialog::cancel_sig, this, [this] { m_answered = true; });
    connect(this, &TamberlyDialog::close_sig, this, [this] { m_answered = true; });

    new ScanGuard(this);

    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(1, 1, 1, 1); // inside the painted border
    m_root->setSpacing(0);

    m_titleBand = new QWidget(this);
    m_titleBand->setObjectName(QStringLiteral("titleBand"));
    m_titleBand->setFixedHeight(TitleHeight);
    m_titleBand->setAutoFillBackground(true);
    QPalette pal = m_titleBand->palette();
    pal.setColor(QPalette::Window, editionColour());
    m_titleBand->setPalette(pal);
    m_titleBand->installEventFilter(this);

    auto *band = new QHBoxLayout(m_titleBand);
    band->setContentsMargins(14, 0, 4, 0);
    m_titleLabel = new QLabel(QStringLiteral("提示"), m_titleBand);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    auto *closeBtn = new QPushButton(QStringLiteral("×"), m_titleBand);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setFixedSize(30, 30);
    closeBtn->setFocusPolicy(Qt::NoFocus);
    closeBtn->setCursor(Qt::PointingHandCursor);
    connect(closeBtn, &QPushButton::clicked, this, &TamberlyDialog::answerClose);
    band->addWidget(m_titleLabel, 1);
    band->addWidget(closeBtn);
    m_root->addWidget(m_titleBand);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 20);
    body->setSpacing(16);
    m_msgLabel = new QLabel(text, this);
    m_msgLabel->setObjectName(QStringLiteral("msgLabel"));
    m_msgLabel->setWordWrap(true);
    m_msgLabel->setAlignment(Qt::AlignCenter);
    m_msgLabel->setTextFormat(Qt::PlainText);
    body->addWidget(m_msgLabel, 1);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(20);
    m_buttonRow->addStretch(1);
    m_buttonRow->addStretch(1);
    body->addLayout(m_buttonRow);
    m_root->addLayout(body, 1);

    fitHeight();
}

QString TamberlyDialog::message() const
{
    return m_msgLabel->text();
}

QPushButton *TamberlyDialog::addButton(const QString &objectName, const QString &caption,
                                       bool primary)
{
    auto *btn = new QPushButton(caption, this);
    btn->setObjectName(objectName);
    btn->setMinimumSize(90, 32);
    btn->setCursor(Qt::PointingHandCursor);
    btn->setAutoDefault(false);
    if (primary)
        btn->setDefault(true);
    // Keep the closing stretch last so the buttons stay centred.
    m_buttonRow->insertWidget(m_buttonRow->count() - 1, btn);
    if (objectName == QLatin1String("cancelBtn"))
        m_cancelBtn = btn;
    fitHeight();
    return btn;
}

void TamberlyDialog::answerOk()
{
    emit ok_sig();
    done(QDialog::Accepted);
}

void TamberlyDialog::answerCancel()
{
    emit cancel_sig();
    done(QDialog::Rejected);
}

void TamberlyDialog::answerClose()
{
    emit close_sig();
    done(QDialog::Rejected);
}

void TamberlyDialog::reject()
{
    if (!m_answered)
        emit close_sig();
    QDialog::reject();
}

void TamberlyDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_defaultAnswer == Answer::Cancel && m_cancelBtn)
            answerCancel();
        else
            answerOk();
        return;
    case Qt::Key_Escape:
        if (m_cancelBtn)
            answerCancel();
        else
            answerClose();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TamberlyDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xd7, 0xd7, 0xd7));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TamberlyDialog::showEvent(QShowEvent *event)
{
    m_answered = false;
    fitHeight();
    QDialog::showEvent(event);
}

bool TamberlyDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleBand) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragOffset = me->globalPos() - frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging)
                move(static_cast<QMouseEvent *>(event)->globalPos() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TamberlyDialog::fittingWidth() const
{
    // Chinese wraps after any character, so a message just too long for the usual width
    // would leave its last word alone on a line ("元？"). The dialog takes the narrowest
    // width up to its widest that still needs no more lines than the widest does: the
    // message stays on one line when it can, and its lines come out of even length.
    m_msgLabel->ensurePolished();
    const QFontMetrics fm(m_msgLabel->font());
    const QString text = m_msgLabel->text();
    const auto heightAt = [&fm, &text](int dialogWidth) {
        return fm
            .boundingRect(QRect(0, 0, dialogWidth - MessageInset, 1 << 20),
                          Qt::TextWordWrap | Qt::AlignCenter, text)
            .height();
    };
    const int fewest = heightAt(DialogMaxWidth);
    if (heightAt(DialogWidth) <= fewest)
        return DialogWidth;
    int narrow = DialogWidth;  // needs more lines
    int wide = DialogMaxWidth; // needs the fewest
    while (wide - narrow > 1) {
        const int mid = (narrow + wide) / 2;
        if (heightAt(mid) <= fewest)
            wide = mid;
        else
            narrow = mid;
    }
    return wide;
}

void TamberlyDialog::fitHeight()
{
    // A long message grows the dialog downwards instead of being cut.
    const int width = fittingWidth();
    const int wanted = m_root->hasHeightForWidth() ? m_root->totalHeightForWidth(width)
                                                   : m_root->totalSizeHint().height();
    setFixedSize(width, qMax(DialogMinHeight, wanted));
}

TamberlyAlert::TamberlyAlert(const QString &text, QWidget *parent)
    : TamberlyDialog(QStringLiteral("TamberlyAlert"), text, parent)
{
    auto *ok = addButton(QStringLiteral("okBtn"), QStringLiteral("确定"), true);
    connect(ok, &QPushButton::clicked, this, &TamberlyAlert::answerOk);
}
