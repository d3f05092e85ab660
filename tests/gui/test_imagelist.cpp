// The two image lists: 18 motifs in the agreed order, drawn at 16 and 32 px.
#include "imagelist.h"

#include <QApplication>
#include <QImage>
#include <QSvgRenderer>
#include <QTest>

namespace {

// Share of the visible pixels in the colour family a motif is known by.
enum class Family { Green, Red, Blue, Orange, Grey, Brown };

// Sorts a colour into a family by HSL hue, saturation and lightness. For example, pure red
// (255,0,0) has hue 0, saturation 255 and lightness 127, so it counts as Red. Grey needs low
// saturation and a lightness above 80, so dark greys count in no family.
bool inFamily(const QColor& c, Family f)
{
    const int h = c.hslHue(); // -1 for greys
    const int s = c.hslSaturation();
    const int l = c.lightness();
    switch (f) {
    case Family::Green:
        return s > 60 && h >= 90 && h <= 160;
    case Family::Red:
        return s > 80 && (h <= 12 || h >= 345) && l > 60;
    case Family::Blue:
        return s > 60 && h >= 200 && h <= 230;
    case Family::Orange:
        return s > 80 && h >= 25 && h <= 45;
    case Family::Grey:
        return s < 60 && l > 80;
    case Family::Brown:
        return s > 40 && h >= 15 && h <= 35 && l < 150;
    }
    return false;
}

// The fraction of pixels with alpha of at least 200 that fall in the family; fainter pixels are
// ignored. For example, 60 matching pixels out of 100 visible ones give 0.6. An image with no
// visible pixels gives 0 rather than dividing by zero.
double share(const QImage& image, Family f)
{
    int visible = 0, matching = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            ++visible;
            matching += inFamily(c, f) ? 1 : 0;
        }
    return visible ? double(matching) / visible : 0.0;
}

QImage picture(int index, int size)
{
    // Rendered at a device pixel ratio of 1.0, so the image is exactly size by size pixels.
    const QPixmap pixmap = ImageList::render(ImageList::resourcePath(index), size, 1.0);
    // ARGB32 gives every picture one format, so pixel reads and the image comparisons below match
    // like with like.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestImageList : public QObject {
    Q_OBJECT
private slots:
    void everyMotifIsAValidPicture_data();
    void everyMotifIsAValidPicture();
    void motifsAreDrawnInTheirColours_data();
    void motifsAreDrawnInTheirColours();
    void noTwoMotifsAreAlike();
    void listsGiveTheirSizeAndNothingOutOfRange();
    void iconsCarryDrawnSmallAndLargeSizes();
};

void TestImageList::everyMotifIsAValidPicture_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    // 18 motifs at two sizes give 36 rows.
    for (int i = 0; i < 18; ++i)
        for (int size : {16, 32})
            QTest::addRow("%d at %d", i, size) << i << size;
}

void TestImageList::everyMotifIsAValidPicture()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QSvgRenderer renderer(ImageList::resourcePath(index));
    QVERIFY(renderer.isValid());
    const QImage image = picture(index, size);
    QCOMPARE(image.size(), QSize(size, size));
    // Visible, but not a filled square: a motif on a transparent ground.
    int opaque = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            opaque += image.pixelColor(x, y).alpha() > 200 ? 1 : 0;
    // Between a tenth and nine tenths of the pixels must be opaque: at 16 px, more than 25 and
    // fewer than 230 of the 256.
    QVERIFY2(opaque > size * size / 10, qPrintable(QString::number(opaque)));
    QVERIFY2(opaque < size * size * 9 / 10, qPrintable(QString::number(opaque)));
}

void TestImageList::motifsAreDrawnInTheirColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("family");
    QTest::addColumn<double>("minimum");
    // A motif can have several rows, one for each colour it must show, each with its own minimum
    // share.
    QTest::newRow("0 exit: red arrow") << 0 << int(Family::Red) << 0.15;
    QTest::newRow("0 exit: door") << 0 << int(Family::Brown) << 0.25;
    QTest::newRow("1 OK: green check") << 1 << int(Family::Green) << 0.5;
    QTest::newRow("2 cancel: red cross") << 2 << int(Family::Red) << 0.5;
    QTest::newRow("4 database add: green plus") << 4 << int(Family::Green) << 0.05;
    QTest::newRow("4 database add: grey disks") << 4 << int(Family::Grey) << 0.5;
    QTest::newRow("5 database remove: red minus") << 5 << int(Family::Red) << 0.04;
    QTest::newRow("6 database: grey disks") << 6 << int(Family::Grey) << 0.8;
    QTest::newRow("7 database query: orange mark") << 7 << int(Family::Orange) << 0.05;
    QTest::newRow("8 person add: green plus") << 8 << int(Family::Green) << 0.05;
    QTest::newRow("10 person delete: red cross") << 10 << int(Family::Red) << 0.05;
    QTest::newRow("12 document delete: red circle") << 12 << int(Family::Red) << 0.1;
    QTest::newRow("14 document new: green circle") << 14 << int(Family::Green) << 0.1;
    QTest::newRow("15 add: blue plus") << 15 << int(Family::Blue) << 0.6;
    QTest::newRow("16 remove: red minus") << 16 << int(Family::Red) << 0.6;
}

void TestImageList::motifsAreDrawnInTheirColours()
{
    QFETCH(int, index);
    QFETCH(int, family);
    QFETCH(double, minimum);
    // The minimum share must hold at both sizes.
    for (int size : {16, 32}) {
        const double s = share(picture(index, size), Family(family));
        QVERIFY2(s >= minimum, qPrintable(QStringLiteral("%1 px: %2").arg(size).arg(s)));
    }
}

void TestImageList::noTwoMotifsAreAlike()
{
    // A motif listed twice, or two indexes on one file, would show the wrong picture.
    QSet<QString> files;
    for (int i = 0; i < 18; ++i)
        files << ImageList::resourcePath(i);
    // The 18 indexes must give 18 distinct paths.
    QCOMPARE(files.size(), 18);
    // Every pair of the 18 motifs is compared at 16 px, which is 153 comparisons.
    for (int a = 0; a < 18; ++a)
        for (int b = a + 1; b < 18; ++b)
            QVERIFY2(picture(a, 16) != picture(b, 16), qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
}

void TestImageList::listsGiveTheirSizeAndNothingOutOfRange()
{
    for (int size : {16, 32}) {
        const ImageList list(size);
        QCOMPARE(list.count(), 18);
        QCOMPARE(list.size(), size);
        const QPixmap p = list.pixmap(3);
        // The device-independent size is checked, so a pixmap with a higher device pixel ratio
        // still reports the list's size.
        QCOMPARE(p.deviceIndependentSize().toSize(), QSize(size, size));
        // Indexes 18 and -1 are out of range and give null results; 17 is the last valid index.
        QVERIFY(list.pixmap(18).isNull());
        QVERIFY(list.pixmap(-1).isNull());
        QVERIFY(list.icon(18).isNull());
        QVERIFY(!list.icon(17).isNull());
    }
}

void TestImageList::iconsCarryDrawnSmallAndLargeSizes()
{
    // Even an icon taken from the 16 px list carries a 32 px picture as well.
    const QIcon icon = ImageList(16).icon(11);
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    // The 16 px picture is drawn for 16 px, not the 32 px one shrunk.
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32), picture(11, 16));
}

QTEST_MAIN(TestImageList)
#include "test_imagelist.moc"
