#pragma once
// Writing pictures of the chart and other exports to files: each goes to a temporary file in the
// target's folder that takes the target's place only once it is complete, so that a failed or
// cancelled export leaves no half-written file and keeps the file it would have replaced.

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>

class QFileDevice;
class QIODevice;

namespace borvel {

class ChartPicture;

enum class ImageFormat { Png, Svg, Pdf };

// No image is made wider or higher than this many pixels.
inline constexpr qint64 MaxImageSide = 16384;

// The format that a file name asks for by its suffix (.png, .svg or .pdf, in any case); another
// suffix raises EFileError.
ImageFormat imageFormatFor(const QString& path);

// The picture fits one image: neither side exceeds MaxImageSide.
bool fitsOneImage(const ChartPicture& picture);

// Writes the file at path: write fills the temporary file and may raise an error, which leaves
// the target as it was and passes on. A file that cannot be created, written or put in place
// raises EFileError "Cannot write "<path>": <reason>".
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);

// The bytes written to file so far have reached the system: a write that failed, or the flush of
// those still buffered, raises EFileError "Cannot write "<path>": <the system's reason>".
void requireWritten(QFileDevice& file, const QString& path);

// Writes all of bytes to device; a write the device refuses raises EFileError as above.
void writeAll(QIODevice& device, QByteArrayView bytes, const QString& path);

// The picture as a raster image; it must fit one image. Raises EFileError when the memory for it
// cannot be had.
QImage chartImage(const ChartPicture& picture);

// Writes the picture into path in the format its suffix names; it must fit one image.
void writeChartImage(const QString& path, const ChartPicture& picture);

} // namespace borvel
