/*
 * Builds a chooser with two clickable tiles and turns the first answer into one choosePayOver
 * signal. The constructor creates the widgets, fits the frame and then connects the tile buttons,
 * which it finds by object name. Both tiles and the close button end in choose(), which holds the
 * one-answer rule, schedules deletion and, for a real choice, also emits the customer display
 * event. The payment type changes the wording and the display event, not the layout or the flow.
 */
#include "choosepaytypeform.h"

#include "onlinepayrules.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The order matters: initConnect looks up buttons by name and initStyle uses bottom_widget, so
// both need buildForm to have run.
ChoosePayTypeForm::ChoosePayTypeForm(int payType_, Money money_, QWidget *parent)
    : QWidget(parent), payType(payType_), money(money_)
{
    buildForm();
    frame.fitTo(this);
    initConnect();
    initStyle();
}

void ChoosePayTypeForm::buildForm()
{
    setObjectName(QStringLiteral("ChoosePayTypeForm"));
    // Lets the form itself take keyboard focus, so that key presses arrive in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    frame.build(this, QSize(684, 461));

    const bool weChat = payType == OnlinePay::WeChatPay;
    label_712111 = new QLabel(weChat ? QStringLiteral("请选择微信支付方式")
                                     : QStringLiteral("请选择支付宝支付方式"),
                              frame.top_widget);
    label_712111->setObjectName(QStringLiteral("label_712111"));
    label_712111->setGeometry(20, 0, 400, 45);
    label_712111->setStyleSheet(QStringLiteral(
        "color:#ffffff;font-size:18px;font-family:\"微软雅黑\",\"宋体\";background:transparent;"));

    bottom_widget = new QWidget(frame.content_area);
    bottom_widget->setObjectName(QStringLiteral("bottom_widget"));
    bottom_widget->setGeometry(0, 45, 684, 416);

    // The pay-code tile on the left, the QR-code tile on the right.
    wid_barcode = buildTile(
        "wid_barcode", "pb_barcodepay",
        QStringLiteral(":/images/resource/images/pay_barcodeicon.png"), QStringLiteral("条码支付"),
        weChat ? QStringLiteral("用户打开微信钱包的刷卡界面\n商户扫码后提交完成支付")
               : QStringLiteral("用户打开支付宝钱包的付款码界面\n商户扫码后提交完成支付"));
    widget_3 = buildTile(
        "widget_3", "pb_qrcodepay", QStringLiteral(":/images/resource/images/pay_scanbarcode.png"),
        QStringLiteral("扫码支付"),
        weChat ? QStringLiteral("用户打开微信的扫一扫\n扫描商户的二维码后完成支付")
               : QStringLiteral("用户打开支付宝钱包的扫一扫\n扫描商户的二维码后完成支付"));
    // The two 250 px tiles and the gap are centred as one block: left is (684 - 500 - 60) / 2 =
    // 62, top is (416 - 250) / 2 = 83, and the second tile starts at x = 372.
    const int gap = 60;
    const int left = (684 - 2 * 250 - gap) / 2;
    const int top = (416 - 250) / 2;
    wid_barcode->move(left, top);
    widget_3->move(left + 250 + gap, top);
}

// The framed button is named by the prefix alone, the others by the prefix plus 2, 3 or 4.
// initConnect rebuilds these names, so a change here must be made there too.
QWidget *ChoosePayTypeForm::buildTile(const char *tileName, const char *prefix, const QString &icon,
                                      const QString &title, const QString &description)
{
    auto *tile = new QWidget(bottom_widget);
    tile->setObjectName(QLatin1String(tileName));
    tile->setFixedSize(250, 250);
    const QString name = QLatin1String(prefix);

    // The framed button under the whole tile; the icon, the title and the description
    // stand on it, each a borderless button of its own, so a click anywhere chooses.
    auto *framed = new QPushButton(tile);
    framed->setObjectName(name);
    framed->setGeometry(0, 0, 250, 250);
    // A click leaves the keyboard focus where it was, and Space cannot press a tile.
    framed->setFocusPolicy(Qt::NoFocus);
    framed->setCursor(Qt::PointingHandCursor);
    framed->setStyleSheet(
        QStringLiteral("QPushButton{background:#ffffff;border:1px solid #d7d7d7;border-radius:6px;}"
                       "QPushButton:hover{border:1px solid #0087ef;background:#f5faff;}"));

    // The %1 takes the rules that differ per button. For the icon, its path is filled into the
    // inner string first and the result is then put in here.
    const QString bare = QStringLiteral(
        "QPushButton{border:none;background:transparent;font-family:\"微软雅黑\",\"宋体\";%1}");
    auto *iconButton = new QPushButton(tile);
    iconButton->setObjectName(name + QStringLiteral("2"));
    iconButton->setGeometry(1, 22, 248, 115);
    iconButton->setMinimumHeight(115);
    iconButton->setStyleSheet(
        bare.arg(QStringLiteral("image:url(%1);image-position:center;").arg(icon)));

    auto *titleButton = new QPushButton(title, tile);
    titleButton->setObjectName(name + QStringLiteral("3"));
    titleButton->setGeometry(1, 142, 248, 30);
    titleButton->setMinimumHeight(30);
    titleButton->setStyleSheet(bare.arg(QStringLiteral("font-size:20px;color:#42434e;")));

    auto *text = new QPushButton(description, tile);
    text->setObjectName(name + QStringLiteral("4"));
    text->setGeometry(1, 178, 248, 48);
    text->setMinimumHeight(40);
    text->setStyleSheet(bare.arg(QStringLiteral("font-size:14px;color:#7d7d7d;")));

    for (QPushButton *b : {iconButton, titleButton, text}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
    }
    return tile;
}

void ChoosePayTypeForm::initConnect()
{
    // The empty suffix matches the framed button under the tile. A name that is not found is
    // skipped without a message, so a misspelt one shows up only as a dead click.
    for (const char *suffix : {"", "2", "3", "4"}) {
        const QString s = QLatin1String(suffix);
        if (auto *b = findChild<QPushButton *>(QStringLiteral("pb_barcodepay") + s))
            connect(b, &QPushButton::clicked, this, &ChoosePayTypeForm::slot_chooseScanBarCode);
        if (auto *b = findChild<QPushButton *>(QStringLiteral("pb_qrcodepay") + s))
            connect(b, &QPushButton::clicked, this, &ChoosePayTypeForm::slot_chooseScanQrCode);
    }
    connect(frame.pb_close, &QPushButton::clicked, this, &ChoosePayTypeForm::on_pb_close_clicked);
}

void ChoosePayTypeForm::initStyle()
{
    // The edition's title bar and close button come with the frame; the panel is white
    // with rounded corners.
    bottom_widget->setStyleSheet(QStringLiteral("#bottom_widget{background:transparent;}"));
}

// The single exit for way 0, 1 or 2. The flag makes a second click or Escape before the deletion
// do nothing.
void ChoosePayTypeForm::choose(int way)
{
    if (answered)
        return;
    answered = true;
    // Deletion waits until control is back in the event loop, so the object is still alive for
    // both signals below.
    deleteLater();
    emit choosePayOver(way);
    // Closing starts no payment, so way 0 sends nothing to the customer display.
    if (way != 0)
        emit signal_send(OnlinePay::payStarted(payType, way, money));
}

void ChoosePayTypeForm::slot_chooseScanBarCode()
{
    choose(OnlinePay::PayCode);
}

void ChoosePayTypeForm::slot_chooseScanQrCode()
{
    choose(OnlinePay::QrCode);
}

void ChoosePayTypeForm::on_pb_close_clicked()
{
    choose(0);
}

void ChoosePayTypeForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        on_pb_close_clicked();
    // Every key ends here: nothing reaches the checkout behind the chooser.
    event->accept();
}
