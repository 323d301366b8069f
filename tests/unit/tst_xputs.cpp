// The X transport's two puts on a real X server, on a connection and a pixmap
// of the test's own (a put takes any drawable of depth 24): every pixel lands
// as a block of the scale, through shared memory and plain requests alike,
// also when a put is split into many requests or ring sections. The ring of
// shared memory waits for the server before it writes a section again, so
// what the server has still to read is never overwritten, however far ahead
// the program runs; it wraps around many times; and its segment goes with it.

#include "SharedSegments.h"
#include "TXcbPlainPut.h"
#include "TXcbShmPut.h"
#include "TestImages.h"

#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

constexpr QRgb Background = 0xff203040;

// Every comparison starts from the pixmap read back: with no answer, there is
// nothing to compare, and the comparison of two empty images would pass.
constexpr const char* NoAnswer = "the X server did not answer on the test's connection";

// Every pixel its own colour, from `seed` on.
QImage Numbered(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xff000000u | ((seed + quint32(y) * 7919u + quint32(x) * 104729u) & 0xffffffu);
    }
    return image;
}

// A connection of its own and a pixmap on it, filled with the background.
class TXTarget
{
public:
    explicit TXTarget(QSize size)
        : FConnection(xcb_connect(nullptr, nullptr))
        , FSize(size)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        FPixmap = xcb_generate_id(FConnection);
        xcb_create_pixmap(FConnection, 24, FPixmap, screen->root, std::uint16_t(size.width()),
                          std::uint16_t(size.height()));
        FGC = xcb_generate_id(FConnection);
        const std::uint32_t values[] = {Background & 0xffffffu, 0};
        xcb_create_gc(FConnection, FGC, FPixmap, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                      values);
        const xcb_rectangle_t all{0, 0, std::uint16_t(size.width()), std::uint16_t(size.height())};
        xcb_poly_fill_rectangle(FConnection, FPixmap, FGC, 1, &all);
    }
    ~TXTarget() { xcb_disconnect(FConnection); }
    TXTarget(const TXTarget&) = delete;
    TXTarget& operator=(const TXTarget&) = delete;

    xcb_connection_t* Connection() const { return FConnection; }

    void Put(TXcbPut& put, const QImage& pixels, const QRect& source, QPoint target,
             int scale = 1) const
    {
        put.Put(FPixmap, FGC, pixels, source, target, scale);
    }

    // The pixmap as the server holds it, after every request sent before on
    // this connection, or on `via`; none if the server did not answer.
    QImage Pixels(xcb_connection_t* via = nullptr) const
    {
        xcb_connection_t* const connection = via ? via : FConnection;
        QImage pixels(FSize, QImage::Format_RGB32);
        // In bands, each within the largest reply.
        const int bandRows = std::max(1, (1 << 20) / FSize.width());
        for (int top = 0; top < FSize.height(); top += bandRows) {
            const int rows = std::min(bandRows, FSize.height() - top);
            const xcb_get_image_cookie_t asked =
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, FPixmap, 0, std::int16_t(top),
                              std::uint16_t(FSize.width()), std::uint16_t(rows), ~0u);
            const TReply<xcb_get_image_reply_t> reply(
                xcb_get_image_reply(connection, asked, nullptr), &std::free);
            if (!reply)
                return {};
            const auto* data = reinterpret_cast<const quint32*>(xcb_get_image_data(reply.get()));
            for (int y = 0; y < rows; ++y) {
                auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(top + y));
                for (int x = 0; x < FSize.width(); ++x)
                    row[x] = 0xff000000u | data[std::size_t(y) * std::size_t(FSize.width()) + x];
            }
        }
        return pixels;
    }

private:
    xcb_connection_t* FConnection;
    QSize FSize;
    xcb_pixmap_t FPixmap;
    xcb_gcontext_t FGC;
};

// `before` with `source` of `pixels` put at `target`, each pixel a block of `scale`.
QImage WithBlocks(const QImage& before, const QImage& pixels, const QRect& source, QPoint target,
                  int scale)
{
    QImage expected = before.copy();
    QPainter painter(&expected);
    painter.drawImage(target, Blocks(pixels.copy(source), scale));
    return expected;
}

std::unique_ptr<TXcbPut> MakePut(xcb_connection_t* connection, bool shared)
{
    if (shared)
        return TXcbShmPut::Make(connection);
    return std::make_unique<TXcbPlainPut>(connection);
}

// A band of whole rows that fills one section exactly.
const QSize SectionBand(512, int(TXcbShmPut::SectionBytes / (512 * 4)));

} // namespace

class tst_XPuts : public QObject
{
    Q_OBJECT

private slots:
    void blocksLandWhereTheyBelong_data();
    void blocksLandWhereTheyBelong();
    void ringWaitsForTheServer();
    void ringWrapsAround();
    void ringSegmentGoesWithIt();
};

void tst_XPuts::blocksLandWhereTheyBelong_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QPoint>("target");

    // An outline's side, one pixel wide; its top, one row; a block of both;
    // and a change larger than the ring and than one request.
    struct TShape
    {
        const char* Name;
        QSize Image;
        QRect Source;
        QPoint Target;
    };
    // clang-format off
    const TShape shapes[] = {
        {"column", {37, 23}, {5, 2, 1, 19}, {3, 4}},
        {"row", {37, 23}, {1, 7, 35, 1}, {0, 9}},
        {"block", {37, 23}, {4, 3, 29, 17}, {11, 5}},
        {"larger than the ring", {1100, 1000}, {0, 0, 1100, 1000}, {0, 0}},
    };
    // clang-format on
    for (const bool shared : {true, false}) {
        for (const int scale : {1, 2, 3}) {
            for (const TShape& shape : shapes) {
                QTest::addRow("%s, scale %d, %s", shared ? "shared memory" : "put-image", scale,
                              shape.Name)
                    << shared << scale << shape.Image << shape.Source << shape.Target * scale;
            }
        }
    }
}

void tst_XPuts::blocksLandWhereTheyBelong()
{
    QFETCH(bool, shared);
    QFETCH(int, scale);
    QFETCH(QSize, image);
    QFETCH(QRect, source);
    QFETCH(QPoint, target);
    // Room around the blocks on every side but the top and left.
    const TXTarget x(QSize(target.x(), target.y()) + source.size() * scale + QSize(5, 5));
    const QImage before = x.Pixels();
    QVERIFY2(!before.isNull(), NoAnswer);
    const std::unique_ptr<TXcbPut> put = MakePut(x.Connection(), shared);
    QVERIFY(put);
    const QImage pixels = Numbered(image, 0x123456);

    x.Put(*put, pixels, source, target, scale);

    QCOMPARE(FirstDifference(x.Pixels(), WithBlocks(before, pixels, source, target, scale)),
             QString());
}

// The server grabbed by another client reads nothing of the ring while the
// puts fill all its sections; the next put, into the first section again,
// waits until the grab ends and the server has read that section.
void tst_XPuts::ringWaitsForTheServer()
{
    const QSize band = SectionBand;
    const int bands = TXcbShmPut::Sections + 1;
    const TXTarget x(QSize(band.width(), band.height() * bands));
    const QImage before = x.Pixels();
    QVERIFY2(!before.isNull(), NoAnswer);
    const std::unique_ptr<TXcbPut> put = TXcbShmPut::Make(x.Connection());
    QVERIFY(put);
    std::vector<QImage> pictures;
    for (int i = 0; i < bands; ++i)
        pictures.push_back(Numbered(band, quint32(i) * 0x10101));

    xcb_connection_t* grabber = xcb_connect(nullptr, nullptr);
    const auto disconnect = qScopeGuard([grabber] { xcb_disconnect(grabber); });
    xcb_grab_server(grabber);
    std::free(xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr));
    std::atomic<int> sent = 0;
    std::thread puts([&] {
        for (int i = 0; i < bands; ++i) {
            x.Put(*put, pictures[std::size_t(i)], QRect(QPoint(0, 0), band),
                  QPoint(0, i * band.height()));
            xcb_flush(x.Connection());
            ++sent;
        }
    });
    // The ring fills however late the thread runs; then the next put has time
    // to go out, and must not.
    const bool ringFilled = QTest::qWaitFor([&] { return sent >= TXcbShmPut::Sections; }, 10000);
    QTest::qWait(300);
    const int sentWhileGrabbed = sent;
    // The grabbing client alone is read: the pixmap is as it was, or the
    // server read puts while grabbed and the run shows nothing of the ring.
    const QString readWhileGrabbed = FirstDifference(x.Pixels(grabber), before);
    xcb_ungrab_server(grabber);
    xcb_flush(grabber);
    puts.join();
    QCOMPARE(readWhileGrabbed, QString());
    QVERIFY2(ringFilled, "the sections did not all go out while the server was grabbed");

    QCOMPARE(sentWhileGrabbed, TXcbShmPut::Sections);
    QImage expected = before;
    for (int i = 0; i < bands; ++i) {
        expected = WithBlocks(expected, pictures[std::size_t(i)], QRect(QPoint(0, 0), band),
                              QPoint(0, i * band.height()), 1);
    }
    QCOMPARE(FirstDifference(x.Pixels(), expected), QString());
}

// Puts of many sizes pass through the ring many times over, each to a place
// of its own, and every one lands as it was when it was put, though its
// picture changes right after.
void tst_XPuts::ringWrapsAround()
{
    const QSize size(1024, 1024);
    const TXTarget x(size);
    const std::unique_ptr<TXcbPut> put = TXcbShmPut::Make(x.Connection());
    QVERIFY(put);
    QImage expected = x.Pixels();
    QVERIFY2(!expected.isNull(), NoAnswer);
    const QList<QSize> shapes = {{1, 300}, {1024, 200}, {700, 3}, {333, 777}, {64, 64}};
    qsizetype bytes = 0;
    for (int i = 0; bytes < qsizetype(TXcbShmPut::SectionBytes) * TXcbShmPut::Sections * 5; ++i) {
        const QSize shape = shapes[i % shapes.size()];
        const QPoint at((i * 97) % (size.width() - shape.width() + 1),
                        (i * 131) % (size.height() - shape.height() + 1));
        const QRect rect(at, shape);
        QImage picture = Numbered(size, quint32(i) * 31);
        x.Put(*put, picture, rect, at);
        expected = WithBlocks(expected, picture, rect, at, 1);
        picture.fill(Qt::black);
        bytes += qsizetype(shape.width()) * shape.height() * 4;
    }
    QCOMPARE(FirstDifference(x.Pixels(), expected), QString());
}

// The segment is mapped by the process and by the server while the put
// lives, and by neither once it is gone.
void tst_XPuts::ringSegmentGoesWithIt()
{
    using SharedSegments::Mappings;
    using SharedSegments::PresentName;
    const QString server = SharedSegments::XServer();
    QVERIFY2(!server.isEmpty(), "the X server's process was not found");
    const TXTarget x(QSize(64, 64));
    std::unique_ptr<TXcbPut> put = TXcbShmPut::Make(x.Connection());
    QVERIFY(put);
    x.Put(*put, Numbered({64, 64}, 5), {0, 0, 64, 64}, {0, 0});
    QVERIFY2(!x.Pixels().isNull(), NoAnswer);
    QCOMPARE(Mappings(QStringLiteral("self"), PresentName), 1);
    QCOMPARE(Mappings(server, PresentName), 1);

    put.reset();
    QVERIFY2(!x.Pixels().isNull(), NoAnswer);
    QCOMPARE(Mappings(QStringLiteral("self"), PresentName), 0);
    QCOMPARE(Mappings(server, PresentName), 0);
}

QTEST_GUILESS_MAIN(tst_XPuts)
#include "tst_xputs.moc"
