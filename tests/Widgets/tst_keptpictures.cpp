// A kept picture stands in for a drawing only over the ground it was taken on, and only
// on a painter that paints pixel for pixel: wherever it is copied, the pixels must be
// those the drawing itself would leave.

#include "Widgets/keptpictures.h"

#include "ImageDifference.h"

#include <QtTest>

namespace {

// A drawing that leaves pixels of its own over the ground, half covering some: a ring
// drawn with antialiasing and a translucent bar.
void ring(QPainter *p, const QRect &rect)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(QColor(20, 60, 200), 2.5));
    p->drawEllipse(QRectF(rect).adjusted(3.5, 3.5, -3.5, -3.5));
    p->fillRect(rect.adjusted(6, rect.height() / 2, -6, -rect.height() / 2 + 3),
                QColor(200, 0, 0, 120));
    p->restore();
}

} // namespace

class TestKeptPictures : public QObject
{
    Q_OBJECT

private slots:
    void copiedOnlyWhereItDrawsTheSame_data();
    void copiedOnlyWhereItDrawsTheSame();
};

void TestKeptPictures::copiedOnlyWhereItDrawsTheSame_data()
{
    QTest::addColumn<QImage::Format>("format");
    // The ground of the last drawing; what the painter does to it.
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QPoint>("speck"); // a pixel of another colour in the ground, if any
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("opacity");
    // Of the two drawings made over the ground (the speck beneath the first only).
    QTest::addColumn<int>("copies");

    const QPoint none(-1, -1);
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QByteArray f = format == QImage::Format_RGB32 ? "rgb32: " : "argb32pm: ";
        QTest::newRow(f + "the same ground")
            << format << QColor(Qt::white) << none << 1.0 << 1.0 << 2;
        // Taken there by the first, copied by the second.
        QTest::newRow(f + "another ground")
            << format << QColor(238, 238, 238) << none << 1.0 << 1.0 << 1;
        QTest::newRow(f + "a speck inside the ground")
            << format << QColor(Qt::white) << QPoint(17, 11) << 1.0 << 1.0 << 1;
        QTest::newRow(f + "a speck in the ground's last corner")
            << format << QColor(Qt::white) << QPoint(39, 23) << 1.0 << 1.0 << 1;
        QTest::newRow(f + "a scaled painter")
            << format << QColor(Qt::white) << none << 2.0 << 1.0 << 0;
        QTest::newRow(f + "a painter seen through")
            << format << QColor(Qt::white) << none << 1.0 << 0.5 << 0;
    }
    QTest::newRow("argb32pm: a ground seen through")
        << QImage::Format_ARGB32_Premultiplied << QColor(255, 255, 255, 128) << none << 1.0 << 1.0
        << 0;
}

void TestKeptPictures::copiedOnlyWhereItDrawsTheSame()
{
    QFETCH(QImage::Format, format);
    QFETCH(QColor, ground);
    QFETCH(QPoint, speck);
    QFETCH(qreal, scale);
    QFETCH(qreal, opacity);
    QFETCH(int, copies);

    const QSize cell(40, 24);
    KeptPictures<int> kept(1 << 20);
    QImage device(300, 120, format);
    device.fill(Qt::white);
    {
        // Seen twice on white (taken the second time), at other places.
        QPainter p(&device);
        for (const QPoint at : {QPoint(0, 0), QPoint(50, 0)})
            kept.draw(&p, QRect(at, cell), 7, [&](QPainter *q) { ring(q, QRect(at, cell)); });
    }
    QCOMPARE(kept.kept(), 1);

    // Drawn again, twice, where the ground is another row's, by the painter of that row.
    const QList<QRect> places{QRect(QPoint(113, 61), cell), QRect(QPoint(201, 31), cell)};
    const auto prepare = [&](QImage &image) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect &place : places)
            p.fillRect(QRect(place.topLeft() / scale, cell), ground);
        if (speck.x() >= 0)
            p.fillRect(QRect(places.first().topLeft() / scale + speck, QSize(1, 1)), Qt::black);
    };
    QImage expected(device.size(), format);
    prepare(expected);
    prepare(device);
    const auto drawOn = [&](QImage &image, bool byPicture) {
        QPainter p(&image);
        p.scale(scale, scale);
        p.setOpacity(opacity);
        for (const QRect &place : places) {
            const QRect at(place.topLeft() / scale, cell);
            if (byPicture)
                kept.draw(&p, at, 7, [&](QPainter *q) { ring(q, at); });
            else
                ring(&p, at);
        }
    };
    drawOn(expected, false);
    drawOn(device, true);

    QCOMPARE(firstDifference(device, expected), QPoint(-1, -1));
    QCOMPARE(kept.copies(), copies);
}

QTEST_MAIN(TestKeptPictures)
#include "tst_keptpictures.moc"
