// Draws the application icon at every size the program and its package use.
// Run from the source tree: build/dev/icons/make_icons icons
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

namespace {

// The artwork, described at 256 px and scaled to `size`.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Artwork coordinates are in a 256-unit square, so a 16 px icon scales every coordinate by
    // 16/256 = 0.0625.
    p.scale(size / 256.0, size / 256.0);

    const QRectF tile(11, 11, 234, 234);
    QLinearGradient shade(tile.topLeft(), tile.bottomRight());
    shade.setColorAt(0, QColor(0x1a, 0x1d, 0x28));
    shade.setColorAt(1, QColor(0x0e, 0x0f, 0x15));
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 52, 52);
    p.fillPath(rounded, shade);

    // A thick ring, open at twelve o'clock, with rounded ends.
    const qreal stroke = 26;
    const qreal outer = 148;
    // The pen straddles the path, so a path diameter of 148 − 26 = 122 puts the stroke's outer
    // edge on a 148-unit circle centred at 128.
    const qreal d = outer - stroke;
    const QRectF ring(128 - d / 2, 128 - d / 2, d, d);
    QPen pen(QColor(0x2f, 0xd3, 0x9a), stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const int gapDegrees = 50;
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock: starting
    // at 115° and sweeping 310° leaves a 50° gap centred on twelve o'clock.
    p.drawArc(ring, (90 + gapDegrees / 2) * 16, (360 - gapDegrees) * 16);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ICO file whose entries are PNG images (Windows Vista and later read them).
QByteArray ico(const QList<QImage> &images)
{
    QByteArray out;
    auto u16 = [&out](quint16 v) {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), 2);
    };
    auto u32 = [&out](quint32 v) {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), 4);
    };
    QList<QByteArray> blobs;
    for (const QImage &image : images)
        blobs << png(image);
    // ICO header: reserved 0, type 1 for icons, then the entry count.
    u16(0);
    u16(1);
    u16(quint16(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image; seven images put
    // the first PNG at 6 + 112 = 118.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        // A size byte holds at most 255, so 0 stands for 256; only the width is read, since every
        // icon drawn here is square.
        out.append(char(side >= 256 ? 0 : side));
        out.append(char(side >= 256 ? 0 : side));
        out.append(char(0));
        out.append(char(0));
        // One colour plane, 32 bits per pixel.
        u16(1);
        u16(32);
        u32(quint32(blobs[i].size()));
        // Offsets accumulate, so the PNGs are appended in the same order as their entries.
        u32(offset);
        offset += quint32(blobs[i].size());
    }
    for (const QByteArray &blob : blobs)
        out += blob;
    return out;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QList<QImage> sizes;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        sizes << drawIcon(side);
    // The chain stops at the first failed write, leaving later files unwritten.
    bool ok = write(dir.filePath("32x32.png"), png(drawIcon(32))) &&
              write(dir.filePath("128x128.png"), png(drawIcon(128))) &&
              write(dir.filePath("128x128@2x.png"), png(drawIcon(256))) &&
              write(dir.filePath("16x16.png"), png(drawIcon(16))) &&
              write(dir.filePath("icon.ico"), ico(sizes));
    return ok ? 0 : 1;
}
