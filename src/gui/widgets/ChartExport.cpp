#include "ChartExport.h"

#include "ChartPicture.h"
#include "Errors.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace borvel {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& reason) {
    throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason).toStdString());
}

QSize pictureSize(const ChartPicture& picture) {
    return QSize(static_cast<int>(picture.width()), static_cast<int>(picture.height()));
}

void paintOn(QPaintDevice& device, const ChartPicture& picture, const QString& path) {
    QPainter painter;
    if (!painter.begin(&device))
        cannotWrite(path, QStringLiteral("the picture could not be started"));
    picture.paint(painter);
    if (!painter.end())
        cannotWrite(path, QStringLiteral("the picture could not be finished"));
}

// The image is encoded in memory first: the PNG encoder does not recover cleanly from a device
// that fails under it, and the file's own write then reports the reason.
void writePng(QIODevice& device, const ChartPicture& picture, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!chartImage(picture).save(&buffer, "PNG"))
        cannotWrite(path, QStringLiteral("the image could not be encoded"));
    writeAll(device, bytes, path);
}

void writeSvg(QIODevice& device, const ChartPicture& picture, const QString& path) {
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(pictureSize(picture));
    svg.setViewBox(QRect(QPoint(0, 0), pictureSize(picture)));
    svg.setTitle(QStringLiteral("Borvel chart"));
    paintOn(svg, picture, path);
}

// One pixel of the picture is one point of the page, which is just the picture's size.
void writePdf(QIODevice& device, const ChartPicture& picture, const QString& path) {
    QPdfWriter pdf(&device);
    pdf.setTitle(QStringLiteral("Borvel chart"));
    pdf.setCreator(QStringLiteral("Borvel"));
    pdf.setResolution(72);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageSize(QPageSize(QSizeF(pictureSize(picture)), QPageSize::Point, QString(),
                              QPageSize::ExactMatch));
    paintOn(pdf, picture, path);
}

} // namespace

ImageFormat imageFormatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ImageFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ImageFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ImageFormat::Pdf;
    throw EFileError(QStringLiteral("Cannot write \"%1\": the name ends neither in .png, .svg "
                                    "nor .pdf")
                         .arg(path)
                         .toStdString());
}

bool fitsOneImage(const ChartPicture& picture) {
    return picture.width() <= MaxImageSide && picture.height() <= MaxImageSide;
}

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    // Only an explicit commit puts the temporary file in place; leaving this function by an
    // error discards it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    write(file);
    requireWritten(file, path);
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

// QSaveFile::commit() takes a write that fails as it flushes its buffer for a success (Qt 6.4),
// and the SVG and PDF writers ignore the results of their writes: both would put a short file in
// the old one's place. A failed write keeps the device's error; the flush gives the last bytes
// to the system, which says why it refuses them.
//
// A write that the system cuts short (the disk filled up in the middle of it) carries no reason;
// writing the rest meets the refusal itself, which names it.
void requireWritten(QFileDevice& file, const QString& path) {
    const bool failedBefore = file.error() != QFileDevice::NoError;
    const QString reasonBefore = file.errorString();
    if (!file.flush() && !file.flush())
        cannotWrite(path, file.errorString());
    if (failedBefore)
        cannotWrite(path, reasonBefore);
}

void writeAll(QIODevice& device, QByteArrayView bytes, const QString& path) {
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        if (written <= 0)
            cannotWrite(path, device.errorString());
        bytes = bytes.sliced(written);
    }
}

QImage chartImage(const ChartPicture& picture) {
    const QSize size = pictureSize(picture);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw EFileError(QStringLiteral("Not enough memory for an image of %1 x %2 pixels")
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
    paintOn(image, picture, QString());
    return image;
}

void writeChartImage(const QString& path, const ChartPicture& picture) {
    const ImageFormat format = imageFormatFor(path);
    writeFileAtomically(path, [&](QIODevice& device) {
        switch (format) {
        case ImageFormat::Png:
            writePng(device, picture, path);
            break;
        case ImageFormat::Svg:
            writeSvg(device, picture, path);
            break;
        case ImageFormat::Pdf:
            writePdf(device, picture, path);
            break;
        }
    });
}

} // namespace borvel
