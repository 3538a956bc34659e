// The typed server calls: each one posts its action with exactly the body the till has
// always sent (keys, values and their JSON types; the back office and the recorded-request
// suites read them), and reads the reply by the envelope rule.

#include "ActionURL.h"
#include "AppProperty.h"
#include "HttpClient.h"
#include "OfficeFixture.h"
#include "Session.h"
#include "api/CommonApi.h"
#include "api/GoodsNoticeApi.h"
#include "api/MemberApi.h"
#include "api/PrintApi.h"
#include "api/ProductApi.h"
#include "api/SaleApi.h"
#include "api/ShiftApi.h"
#include "api/productrecords.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One call under test. rows() holds a table of these; bodies_data() hands QtTest just the index of
// each, and bodies() looks the row up again, makes the call and compares what was posted.
struct Row
{
    const char *name;
    const char *action;
    // Kept as a function because the table is built while bodies_data() runs, before init() has
    // made the office and set the session ids; nothing may be sent until bodies() calls it. A call
    // with a richer result, such as MemberApi::query() with its Members, is cut down to a
    // ServerReply here, so its records need a test of their own.
    std::function<ServerReply()> call;
    // Compared as raw UTF-8 bytes, so spacing and key order count. QJsonObject writes its keys
    // sorted, capitals before small letters: "arrearsRemainPreAmt" comes after "Type", and "rp"
    // after "UserId". A new key must be written in at its sorted place.
    const char *body;
};

// Makes a body with a single key. The sale, return and hold rows expect it posted just as it is,
// with no session ids added. Both arguments are read as Latin-1, so Chinese text must not be
// passed through here.
QJsonObject own(const char *key, const char *value)
{
    return QJsonObject{{QLatin1String(key), QLatin1String(value)}};
}

// The query carries its own ids; they equal those init() puts in the session, so the expected
// bodies read like the others. A busiType of 2 is expected as the number 2, while 0 leaves the
// BusiType key out.
PrintApi::TemplateQuery templateQuery(int busiType)
{
    PrintApi::TemplateQuery q;
    // Read inside the row's call, not while the table is built, so it is the host in force once
    // the fixture stands.
    q.apiHost = ActionURL::URL_API_HOST;
    q.contactId = QStringLiteral("c1");
    q.userId = QStringLiteral("u1");
    q.sobId = QStringLiteral("s1");
    q.widthType = 1;
    q.busiType = busiType;
    return q;
}

// Discount and points are text here and are expected in quotes, "95.5" and "10", unlike the
// numbers of memberEdit(). An empty birth leaves ClientBirth out of a new member's body
// altogether.
MemberApi::NewMember newMember(const QString &birth, int birthType)
{
    MemberApi::NewMember m;
    m.code = QStringLiteral("9001");
    m.name = QStringLiteral("李");
    m.tel = QStringLiteral("137");
    m.birthType = birthType;
    m.birth = birth;
    m.rankId = QStringLiteral("R1");
    m.discount = QStringLiteral("95.5");
    m.points = QStringLiteral("10");
    return m;
}

// Rate and points are doubles and go out as JSON numbers: 92.555 keeps its third decimal, and 1280
// has no decimal point. An empty birth is still sent, as "ClientBirth":"", where newMember()
// expects the key to be missing.
MemberApi::MemberEdit memberEdit(const QString &birth, int birthType, double rate, double points)
{
    MemberApi::MemberEdit m;
    m.clientId = QStringLiteral("C0003");
    m.name = QStringLiteral("Li");
    m.code = QStringLiteral("8003");
    m.birth = birth;
    m.birthType = birthType;
    m.tel = QStringLiteral("137");
    m.rankId = QStringLiteral("R1");
    m.rate = rate;
    m.initPoints = points;
    return m;
}

// 100 paid and 10 given to a member who owed 30: 80 left.
MemberApi::TopUp debtTopUp()
{
    // payOrderId stays unset, and the expected body then has no PayOrderId key; the row paid
    // online sets one and expects it.
    MemberApi::TopUp t;
    t.clientId = QStringLiteral("C0003");
    t.clientCode = QStringLiteral("8003");
    // Amounts are set in fen and posted in yuan: 10000 here is AmtCurReceive 100.
    t.amount = Money::fromFen(10000);
    t.gift = Money::fromFen(1000);
    t.arrears = Money::fromFen(3000);
    // The balance before the debt is taken off, 100 + 10 = 110. The next field is the balance
    // after it, 110 - 30 = 80. Both are sent, under RemainPreAmt and arrearsRemainPreAmt, and
    // neither is worked out from the other here.
    t.remainPreAmt = Money::fromFen(11000);
    t.arrearsRemainPreAmt = Money::fromFen(8000);
    t.payWay = 2;
    t.tillBillId = QStringLiteral("t9");
    return t;
}

// The session of every row: short ids, so that each body below is written out by hand.
const std::vector<Row> &rows()
{
    // Built once, on the first call, and never changed, so an index given out by bodies_data()
    // still means the same row in bodies(). The pieces of a long body are adjacent literals that
    // the compiler joins, so a break between them adds no byte to the text.
    static const std::vector<Row> table{
        {"member query", "ClientInfo/QueryClientInfo",
         [] { return MemberApi::query(QStringLiteral("8001"), QString()); },
         R"({"APPid":"a1","ClientId":"","ClientKey":"8001","ContactId":"c1","SOBId":"s1"})"},
        {"member search", "ClientInfo/QueryClientInfo",
         [] { return MemberApi::search(QStringLiteral("8001")); },
         R"({"APPid":"a1","ClientKey":"8001","ContactId":"c1","SOBId":"s1"})"},
        {"member by id", "ClientInfo/QueryClientInfo",
         [] { return MemberApi::byId(QStringLiteral("C0003")); },
         R"({"APPid":"a1","ClientId":"C0003","ContactId":"c1","SOBId":"s1","Sobstate":"1"})"},
        {"member in use", "ClientInfo/IsUseOfClientId",
         [] { return MemberApi::isInUse(QStringLiteral("C0003")); },
         R"({"ClientId":"C0003","ContactId":"c1","SOBId":"s1"})"},
        {"member levels", "ClientInfo/GetRankList", [] { return MemberApi::ranks(); },
         R"({"APPid":"a1","ContactId":"c1","SOBId":"s1"})"},
        {"default level", "ClientInfo/QueryDefaultRank", [] { return MemberApi::defaultRank(); },
         R"({"APPid":"a1","ContactId":"c1","SOBId":"s1"})"},
        {"new member", "ClientInfo/AddClientInfo",
         [] { return MemberApi::add(newMember(QStringLiteral("3-05"), 1)); },
         R"({"APPid":"a1","BirthType":1,"ClientBirth":"3-05","ClientCode":"9001",)"
         R"("ClientName":"李","ClientTel":"137","ClientType":"2","ContactId":"c1",)"
         R"("CreateUserId":"u1","DiscountRate":"95.5","InitPoints":"10","RankId":"R1",)"
         R"("SOBId":"s1","Type":"2"})"},
        {"new member without a birthday", "ClientInfo/AddClientInfo",
         [] { return MemberApi::add(newMember(QString(), 0)); },
         R"({"APPid":"a1","BirthType":0,"ClientCode":"9001","ClientName":"李",)"
         R"("ClientTel":"137","ClientType":"2","ContactId":"c1","CreateUserId":"u1",)"
         R"("DiscountRate":"95.5","InitPoints":"10","RankId":"R1","SOBId":"s1","Type":"2"})"},
        {"member edit", "ClientInfo/EditClientInfo",
         [] { return MemberApi::edit(memberEdit(QStringLiteral("3-5"), 1, 92.5, 1280)); },
         R"({"APPid":"a1","BirthType":1,"ClientBirth":"3-5","ClientCode":"8003",)"
         R"("ClientId":"C0003","ClientName":"Li","ClientTel":"137","ClientType":"2",)"
         R"("ContactId":"c1","InitPoints":1280,"RankId":"R1","Rate":92.5,"SOBId":"s1"})"},
        {"member edit, a fine rate and no birthday", "ClientInfo/EditClientInfo",
         [] { return MemberApi::edit(memberEdit(QString(), 0, 92.555, 0)); },
         R"({"APPid":"a1","BirthType":0,"ClientBirth":"","ClientCode":"8003",)"
         R"("ClientId":"C0003","ClientName":"Li","ClientTel":"137","ClientType":"2",)"
         R"("ContactId":"c1","InitPoints":0,"RankId":"R1","Rate":92.555,"SOBId":"s1"})"},
        {"top-up clearing a debt", "ClientInfo/AddClientReceive",
         [] { return MemberApi::topUp(debtTopUp()); },
         R"({"AmtCurReceive":100,"Arrears":30,"ClientCode":"8003","ClientId":"C0003",)"
         R"("ClientType":"2","ContactId":"c1","CreateUserId":"u1","DeviceId":"d1",)"
         R"("FavAmt":10,"RemainPreAmt":110,"SOBId":"s1","TillBillId":"t9","TopUpType":2,)"
         R"("Type":"2","arrearsRemainPreAmt":80})"},
        {"top-up paid online", "ClientInfo/AddClientReceive",
         [] {
             // No gift or arrears are set, and the body still names them: FavAmt, Arrears and
             // arrearsRemainPreAmt are expected as 0, not left out. 1234 and 6234 fen check that
             // cents survive as 12.34 and 62.34.
             MemberApi::TopUp t;
             t.clientId = QStringLiteral("C0003");
             t.clientCode = QStringLiteral("8003");
             t.amount = Money::fromFen(1234);
             t.remainPreAmt = Money::fromFen(6234);
             t.payWay = 4;
             t.tillBillId = QStringLiteral("t10");
             t.payOrderId = QStringLiteral("P7");
             return MemberApi::topUp(t);
         },
         R"({"AmtCurReceive":12.34,"Arrears":0,"ClientCode":"8003","ClientId":"C0003",)"
         R"("ClientType":"2","ContactId":"c1","CreateUserId":"u1","DeviceId":"d1",)"
         R"("FavAmt":0,"PayOrderId":"P7","RemainPreAmt":62.34,"SOBId":"s1","TillBillId":"t10",)"
         R"("TopUpType":4,"Type":"2","arrearsRemainPreAmt":0})"},

        {"sale", "Sale/AddSale", [] { return SaleApi::add(own("TillBillId", "t1")); },
         R"({"TillBillId":"t1"})"},
        {"return", "Sale/AddSaleReturn", [] { return SaleApi::addReturn(own("TillBillId", "t2")); },
         R"({"TillBillId":"t2"})"},
        {"hold", "Sale/AddSaleHangUp", [] { return SaleApi::hold(own("Remark", "r")); },
         R"({"Remark":"r"})"},
        {"held bill", "Sale/QuerySaleHangUpDetail",
         [] { return SaleApi::heldDetail(QStringLiteral("H1")); },
         R"({"ContactId":"c1","SOBId":"s1","SaleId":"H1"})"},
        {"sale detail", "Sale/QuerySaleDetail",
         [] { return SaleApi::detail(QStringLiteral("S1")); },
         R"({"ContactId":"c1","SOBId":"s1","SaleId":"S1"})"},
        {"return detail", "Sale/QuerySaleReturnDetail",
         [] { return SaleApi::returnDetail(QStringLiteral("R1")); },
         R"({"ContactId":"c1","ReturnId":"R1","SOBId":"s1"})"},
        {"last sale", "Sale/QueryLastSaleDetail", [] { return SaleApi::lastDetail(); },
         R"({"ContactId":"c1","DeviceId":"d1","SOBId":"s1","UserId":"u1"})"},
        {"sales to return", "Sale/QuerySaleListForMobileReturn",
         [] { return SaleApi::forReturn(QStringLiteral("XS1")); },
         R"({"ContactId":"c1","DeviceId":"d1","SOBId":"s1","SearchKey":"XS1","UserId":"u1"})"},
        {"report total of today", "Sale/QueryTotalSaleAmt", [] { return SaleApi::totalAmount(1); },
         R"({"ContactId":"c1","DeviceId":"d1","SOBId":"s1","Type":1,"UserId":"u1"})"},
        {"report total of the shift", "Sale/QueryTotalSaleAmt",
         [] { return SaleApi::totalAmount(2); },
         R"({"ContactId":"c1","DeviceId":"d1","SOBId":"s1","Type":2,"UserId":"u1"})"},
        {"report bills", "Sale/QueryBillList",
         [] {
             // Filled by position, so the three numbers differ to show up a swap: 2 is the Type, 3
             // the page and 6 the page size. The page goes out under both NowPage and Page, the
             // size under both PageSize and rp.
             return SaleApi::bills(SaleApi::BillPage{2, 3, 6});
         },
         R"({"ContactId":"c1","DeviceId":"d1","NowPage":3,"Page":3,"PageSize":6,"SOBId":"s1",)"
         R"("Type":2,"UserId":"u1","rp":6})"},

        {"shift start", "Sale/StartUserShiftInfo", [] { return ShiftApi::start()(); },
         R"({"ClientType":2,"ContactId":"c1","DeviceId":"d1","SOBId":"s1","Type":2,"UserId":"u1"})"},
        {"shift totals", "Sale/QueryTotalSaleDetail",
         [] { return ShiftApi::totals(QStringLiteral("2")); },
         R"({"ContactId":"c1","DeviceId":"d1","SOBId":"s1","Type":"2","UserId":"u1"})"},
        {"statistic totals", "Sale/QueryTotalSaleDetail", [] { return ShiftApi::totals(1); },
         R"({"ContactId":"c1","DeviceId":"d1","SOBId":"s1","Type":1,"UserId":"u1"})"},
        {"hand-over", "Sale/UserShift",
         [] {
             // Also filled by position: the first amount is expected as TotalCashAmt 220, the
             // second as RechargeAmt 300. Swapping the two would still compile, as both are Money.
             return ShiftApi::handOver(
                 ShiftApi::HandOver{Money::fromFen(22000), Money::fromFen(30000)});
         },
         R"({"ClientType":"2","DeviceId":"d1","RechargeAmt":300,"SOBId":"s1",)"
         R"("TotalCashAmt":220,"Type":"2","UserId":"u1"})"},
        {"hand-over of cents", "Sale/UserShift",
         [] {
             // Each part becomes Money before the addition, 10 + 20 = 30 fen, so the body says
             // 0.3. Added as doubles, 0.1 + 0.2 would be written 0.30000000000000004. The empty
             // Money() goes out as 0.
             return ShiftApi::handOver(
                 ShiftApi::HandOver{Money::fromYuan(0.1) + Money::fromYuan(0.2), Money()});
         },
         R"({"ClientType":"2","DeviceId":"d1","RechargeAmt":0,"SOBId":"s1",)"
         R"("TotalCashAmt":0.3,"Type":"2","UserId":"u1"})"},

        {"scan", "Product/QueryProductByBarCode",
         [] {
             // The caller's keys are kept with their JSON types, PageSize as the number 30, and
             // ContactId and SOBId are added to them.
             return ProductApi::byBarcode(
                 QJsonObject{{QStringLiteral("BarCode"), "690"}, {QStringLiteral("PageSize"), 30}});
         },
         R"({"BarCode":"690","ContactId":"c1","PageSize":30,"SOBId":"s1"})"},
        {"earns points", "Product/QueryProductCanPointMain",
         [] { return ProductApi::canPoint(QStringLiteral("P1"), QStringLiteral("U1")); },
         R"({"ContactId":"c1","ProductId":"P1","SOBId":"s1","UnitId":"U1"})"},
        {"may be discounted", "Product/QueryProductDiscount",
         [] {
             // Three strings in a row, product, client and bar code, which the compiler can't tell
             // apart; the expected body pins which one lands under which key.
             return ProductApi::allowsDiscount(QStringLiteral("P1"), QStringLiteral("C1"),
                                               QStringLiteral("690"));
         },
         R"({"BarCode":"690","ClientId":"C1","ContactId":"c1","ProductId":"P1","SOBId":"s1"})"},
        {"promotion", "Product/QueryProductListDiscount",
         [] {
             // The number 7 passes through lineRecord() and comes out as the text "7", both at the
             // top and inside ProductList. ProductName is given so that the body can show it is
             // not sent. This body has a Type and no SOBId.
             return ProductApi::promotion(
                 ProductRecords::lineRecord(QJsonObject{{QStringLiteral("ProductId"), 7},
                                                        {QStringLiteral("BarCode"), "690"},
                                                        {QStringLiteral("UnitId"), "U1"},
                                                        {QStringLiteral("ProductName"), "x"}}),
                 QStringLiteral("C1"));
         },
         R"({"BarCode":"690","ClientId":"C1","ContactId":"c1","ProductId":"7",)"
         R"("ProductList":[{"BarCode":"690","ProductId":"7","UnitId":"U1"}],"Type":"1","UnitId":"U1"})"},
        {"promotion of a return", "Product/QueryProductListDiscount",
         [] {
             // Here the plain JSON object is handed over without lineRecord(), so ProductId stays
             // the number 7. The other difference from the sale's promotion is that SOBId is sent
             // and Type is not.
             return ProductApi::promotionForReturn(QJsonObject{{QStringLiteral("ProductId"), 7},
                                                               {QStringLiteral("BarCode"), "690"},
                                                               {QStringLiteral("UnitId"), "U1"}},
                                                   QStringLiteral("C1"));
         },
         R"({"BarCode":"690","ClientId":"C1","ContactId":"c1","ProductId":7,)"
         R"("ProductList":[{"BarCode":"690","ProductId":7,"UnitId":"U1"}],"SOBId":"s1","UnitId":"U1"})"},
        {"points and discount", "Product/QueryProductCanPointAndDiscount",
         [] { return ProductApi::pointAndDiscount(QStringLiteral("P1"), QStringLiteral("U1")); },
         R"({"ContactId":"c1","ProductId":"P1","SOBId":"s1","UnitId":"U1"})"},
        {"classes", "Product/QueryProductClassList", [] { return ProductApi::classes(); },
         R"({"APPid":"a1","ContactId":"c1","SOBId":"s1"})"},
        {"class location", "Product/GetClassLocation",
         [] { return ProductApi::classLocation(QStringLiteral("K1")); },
         R"({"ClassId":"K1","ContactId":"c1","SOBId":"s1"})"},
        {"product page", "Product/QueryProductList",
         [] {
             // As with the report bills, page and size are each sent under two names: 2 as NowPage
             // and Page, 12 as PageSize and rp. ProductState is text and keeps its quotes.
             ProductApi::ListQuery q;
             q.searchKey = QStringLiteral("690");
             q.classId = QStringLiteral("K1");
             q.page = 2;
             q.pageSize = 12;
             q.productState = QStringLiteral("0");
             return ProductApi::list(q);
         },
         R"({"ClassId":"K1","ContactId":"c1","NowPage":2,"Page":2,"PageSize":12,)"
         R"("ProductState":"0","SOBId":"s1","SearchKey":"690","rp":12})"},

        {"notice tips", "GoodsNotice/GetGoodsNoticeForTip",
         [] { return GoodsNoticeApi::tips(QStringLiteral("2026-12-15 08:00:00"))(); },
         R"({"ContactId":"c1","LastDateTime":"2026-12-15 08:00:00","SOBId":"s1"})"},
        {"notices seen", "GoodsNotice/EditNoticeState", [] { return GoodsNoticeApi::markSeen()(); },
         R"({"APPid":"a1","ContactId":"c1","SOBId":"s1"})"},
        {"notice page", "GoodsNotice/QueryGoodsNoticeList",
         [] { return GoodsNoticeApi::list(2, 10); },
         R"({"ContactId":"c1","Page":2,"SOBId":"s1","rp":10})"},
        {"notice detail", "GoodsNotice/QueryGoodsNoticeDetail",
         [] { return GoodsNoticeApi::detail(QStringLiteral("B1"), QStringLiteral("3")); },
         R"({"BusiId":"B1","BusiType":"3","ContactId":"c1","SOBId":"s1"})"},
        {"notice confirmed", "GoodsNotice/ConfirmGoods",
         [] { return GoodsNoticeApi::confirm(QStringLiteral("B1"), QStringLiteral("3")); },
         R"({"BusiId":"B1","BusiType":"3","ContactId":"c1"})"},

        {"account state", "Common/GetSobState", [] { return CommonApi::sobState()(); },
         R"({"APPid":"a1","ContactId":"c1","SOBId":"s1"})"},
        {"print settings", "Print/GetSettingByUserIdAndType", [] { return PrintApi::settings(); },
         R"({"ClientType":"1","ContactId":"c1","SOBId":"s1","UserId":"u1"})"},
        {"print settings saved", "Print/SavePrintSetting",
         [] {
             // widthType and nowPrint are set as numbers but expected as text, "2" in quotes. The
             // receipt template's WidthType, by contrast, goes out as a bare number.
             PrintApi::SavedSettings s;
             s.printName = QStringLiteral("XP-58");
             s.widthType = 2;
             s.topTitle = QStringLiteral("T");
             s.bottomTitle = QStringLiteral("B");
             s.nowPrint = 2;
             s.printIp = QStringLiteral("ip1");
             return PrintApi::saveSettings(s);
         },
         R"({"BottomTitle":"B","ClientType":"1","ContactId":"c1","NowPrint":"2",)"
         R"("PrintIP":"ip1","PrintName":"XP-58","SOBId":"s1","TopTitle":"T","UserId":"u1",)"
         R"("WidthType":"2"})"},
        {"first print settings saved", "Print/SavePrintSetting",
         [] {
             // printName and widthType are left at their defaults, and the body still carries
             // them, as "" and "1".
             PrintApi::SavedSettings s;
             s.topTitle = QStringLiteral("Shop");
             s.bottomTitle = QStringLiteral("B");
             // With this off, the body is expected without NowPrint and PrintIP, the two keys that
             // the row before it does send.
             s.withSwitch = false;
             return PrintApi::saveSettings(s);
         },
         R"({"BottomTitle":"B","ClientType":"1","ContactId":"c1","PrintName":"",)"
         R"("SOBId":"s1","TopTitle":"Shop","UserId":"u1","WidthType":"1"})"},
        {"receipt template", "Print/GetPrintTemplate",
         [] { return PrintApi::receiptTemplate(templateQuery(2)); },
         R"({"BusiType":2,"ContactId":"c1","SOBId":"s1","UserId":"u1","WidthType":1})"},
        {"receipt template of no kind", "Print/GetPrintTemplate",
         [] { return PrintApi::receiptTemplate(templateQuery(0)); },
         R"({"ContactId":"c1","SOBId":"s1","UserId":"u1","WidthType":1})"},
    };
    return table;
}

// Takes the success flag as any JSON value, not a bool, so that a test can send a malformed one
// such as the text "true". Data is present in every reply built here, as an empty object when no
// data is given.
QJsonObject envelope(const QJsonValue &isSuccess, const QString &message,
                     const QJsonObject &data = QJsonObject())
{
    return QJsonObject{{QStringLiteral("IsSuccess"), isSuccess},
                       {QStringLiteral("Message"), message},
                       {QStringLiteral("Data"), data}};
}

} // namespace

// Checks the typed calls against a local office that records requests and gives prepared replies.
// The data-driven bodies() covers what is sent; the other tests cover how replies are read:
// accepted, refused, malformed or too late.
class TestServerActions : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around every test and around every data row, so each row of
    // bodies() gets a new office and cannot find a request left by the row before.
    void init();
    void cleanup();

    // QtTest pairs this with bodies() by the _data suffix; renaming one without the other would
    // leave bodies() without its rows.
    void bodies_data();
    void bodies();

    void memberQueryReadsRecords();
    void refusalCarriesTheMessage();
    void textSuccessIsNoSuccess();
    void garbageIsNoSuccess();
    void unansweredIsTold();
    void scanReadsProducts();

private:
    // Lives from init() to cleanup(), so it is null while bodies_data() runs.
    std::unique_ptr<OfficeFixture> fx;
    UserLoginInfo savedUser;
    QString savedAppId;
};

void TestServerActions::init()
{
    fx = std::make_unique<OfficeFixture>();
    // A full copy, which has to be taken before the writes below: u refers to the session itself,
    // and those writes change it in place.
    savedUser = Session::current().login();
    savedAppId = AppProperty::APPid;
    UserLoginInfo &u = Session::current().login();
    u.ContactId = QStringLiteral("c1");
    u.SOBId = QStringLiteral("s1");
    u.UserId = QStringLiteral("u1");
    u.DeviceId = QStringLiteral("d1");
    // The value the "member by id" row expects under Sobstate.
    u.SOBState = QStringLiteral("1");
    // The app id is a global outside the login record, which is why it is saved and put back
    // separately.
    AppProperty::APPid = QStringLiteral("a1");
}

// Puts the session and app id back even after a failed check, since QtTest calls this whether the
// test passed or not. The process-wide login would otherwise carry these short ids into whatever
// runs next.
void TestServerActions::cleanup()
{
    Session::current().login() = savedUser;
    AppProperty::APPid = savedAppId;
    fx.reset();
}

void TestServerActions::bodies_data()
{
    // Just the index is passed as test data; a Row holding a std::function would first have to be
    // declared as a metatype.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(rows().size()); ++i)
        QTest::newRow(rows()[size_t(i)].name) << i;
}

// Runs one row: prepares a reply for the action, makes the call, then checks the reply and the
// body posted.
void TestServerActions::bodies()
{
    QFETCH(int, row);
    const Row &r = rows()[size_t(row)];
    const QString action = QLatin1String(r.action);
    // Has to be set before the call, which returns only once it has its reply. The message is one
    // the test chose, so finding it in the result shows that this reply was the one read.
    fx->office().setReply(action, envelope(true, QStringLiteral("好")));
    const ServerReply reply = r.call();
    // Checked first, so that a call that failed reports its own message instead of a puzzling
    // difference between bodies.
    QVERIFY2(reply.ok, qPrintable(reply.message));
    QCOMPARE(reply.message, QStringLiteral("好"));
    // The request is looked up by the row's action, so this checks where the call went as well as
    // what it carried.
    QCOMPARE(fx->office().lastRequest(action).body, QByteArray(r.body));
}

// The server's small-letter keys come back in the till's spelling, clientcode as ClientCode, and a
// key the till does not know is dropped. preamt is read into two fields: -50 appears as both
// BalanceAmt and PreAmt, with its sign kept.
void TestServerActions::memberQueryReadsRecords()
{
    const QJsonArray list{QJsonObject{{QStringLiteral("clientcode"), QStringLiteral("8003")},
                                      {QStringLiteral("clientid"), QStringLiteral("C0003")},
                                      {QStringLiteral("preamt"), -50},
                                      {QStringLiteral("clientstate"), 1},
                                      {QStringLiteral("unknown"), QStringLiteral("x")}},
                          QJsonObject{{QStringLiteral("clientcode"), QStringLiteral("8004")}}};
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          envelope(true, QString(), {{QStringLiteral("ClientInfoList"), list}}));
    const MemberApi::Members found = MemberApi::query(QStringLiteral("80"), QString());
    QVERIFY(found.ok);
    QCOMPARE(found.records.size(), 2);
    // The parentheses round the expected object are needed: the preprocessor does not treat braces
    // as grouping, so its commas would split the macro's arguments.
    QCOMPARE(found.records.at(0).toObject(),
             (QJsonObject{{QStringLiteral("BalanceAmt"), -50},
                          {QStringLiteral("ClientCode"), QStringLiteral("8003")},
                          {QStringLiteral("ClientId"), QStringLiteral("C0003")},
                          {QStringLiteral("ClientState"), 1},
                          {QStringLiteral("PreAmt"), -50}}));
    // A record with nothing but a code gains no other key; in particular, a missing preamt does
    // not turn into a balance of 0.
    QCOMPARE(found.records.at(1).toObject(),
             (QJsonObject{{QStringLiteral("ClientCode"), QStringLiteral("8004")}}));
}

// A refusal is still an answer. The transport worked, the server's own message is passed on, and
// the outcome is known, so a caller can tell this from a timeout.
void TestServerActions::refusalCarriesTheMessage()
{
    fx->office().setReply(QStringLiteral("ClientInfo/QueryClientInfo"),
                          envelope(false, QStringLiteral("账套已锁定")));
    const MemberApi::Members found = MemberApi::byId(QStringLiteral("C0003"));
    QVERIFY(!found.ok);
    QVERIFY(found.transport);
    QVERIFY(!found.unanswered);
    QVERIFY(!found.outcomeUnknown());
    QCOMPARE(found.message, QStringLiteral("账套已锁定"));
    QVERIFY(found.records.isEmpty());
}

// Only the flag is malformed; the list beside it is well formed, so the missing records can be put
// down to the flag alone.
void TestServerActions::textSuccessIsNoSuccess()
{
    // A success written as text is a malformed reply, not a success; the members it lists
    // are not read.
    const QJsonArray list{QJsonObject{{QStringLiteral("clientcode"), QStringLiteral("8003")}}};
    fx->office().setReply(
        QStringLiteral("ClientInfo/QueryClientInfo"),
        envelope(QStringLiteral("true"), QString(), {{QStringLiteral("ClientInfoList"), list}}));
    const MemberApi::Members found = MemberApi::search(QStringLiteral("8003"));
    QVERIFY(!found.ok);
    QVERIFY(found.records.isEmpty());
}

void TestServerActions::garbageIsNoSuccess()
{
    fx->office().setGarbage(QStringLiteral("Sale/AddSale"));
    const ServerReply reply = SaleApi::add(own("TillBillId", "t1"));
    QVERIFY(!reply.ok);
    // There is no envelope to take a Message from, so the text is the till's own.
    QCOMPARE(reply.message, QStringLiteral("服务器应答无法识别"));
    // Something answered that is not the server: the sale may have been stored.
    QVERIFY(reply.outcomeUnknown());
}

// The office answers after 1500 ms and the client gives up after 300, so the request is sent but
// its reply comes too late. For a top-up that means the money may have been booked, hence
// outcomeUnknown().
void TestServerActions::unansweredIsTold()
{
    // The timeout is shared by all calls in the process, so the old value is kept to be put back.
    const int timeout = HttpClient::timeoutMs();
    HttpClient::setTimeoutMs(300);
    fx->office().setDelay(QStringLiteral("ClientInfo/AddClientReceive"), 1500);
    const ServerReply reply = MemberApi::topUp(debtTopUp());
    // Restored before the checks, because a failing QVERIFY returns from the function at once and
    // would leave 300 ms in force for the tests after it.
    HttpClient::setTimeoutMs(timeout);
    QVERIFY(!reply.ok);
    QVERIFY(reply.unanswered);
    QVERIFY(reply.outcomeUnknown());
    QVERIFY(!reply.message.isEmpty());
}

// Sends the same two products twice, first with a success and then with a refusal. The first time
// they come back unchanged; the second time the list must be empty although Data still holds them.
void TestServerActions::scanReadsProducts()
{
    const QJsonArray products{QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P1")}},
                              QJsonObject{{QStringLiteral("ProductId"), QStringLiteral("P2")}}};
    fx->office().setReply(QStringLiteral("Product/QueryProductByBarCode"),
                          envelope(true, QString(), {{QStringLiteral("ProductList"), products}}));
    const ProductApi::Products found = ProductApi::byBarcode(own("BarCode", "690"));
    QVERIFY(found.ok);
    QCOMPARE(found.products, products);

    // Replaces the reply set above for the same action, so the next scan is refused.
    fx->office().setReply(
        QStringLiteral("Product/QueryProductByBarCode"),
        envelope(false, QStringLiteral("无此商品"), {{QStringLiteral("ProductList"), products}}));
    const ProductApi::Products refused = ProductApi::byBarcode(own("BarCode", "690"));
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QStringLiteral("无此商品"));
    QVERIFY(refused.products.isEmpty());
}

// Creates an application object, which Qt needs for its event loop and networking; the calls here
// go out through HttpClient and wait for replies.
QTEST_MAIN(TestServerActions)
#include "tst_serveractions.moc"
