// Printing: a panel as its picture, or a CP1252 text, on the default printer. When
// ZEPHIRAK_PRINT_PDF names a file, every job goes into that PDF instead (the file is replaced
// by each job that comes through, saved whole as every file is; a job that fails leaves it as
// it was). The print attributes hold from one job to the next.
#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "cp1252.h"
#include "graph_control.h"
#include "ui_internal.h"
#include "../userint.h"
#include "../utility.h"

using namespace zui;

namespace {

// The whole paper for an area, centred for an offset: the only sizes the program asks for.
const int WHOLE_OR_CENTRED = -1;

const int TEXT_POINT_SIZE = 10;
// Printers clip what lies closer to the paper's edge.
const double LEAST_MARGIN_MM = 15.0;

struct PrintSettings {
    int orientation = VAL_PORTRAIT;
    bool blackAndWhite = false;
};

PrintSettings &settings() {
    static PrintSettings s;
    return s;
}

// One print job: the default printer, or the PDF file that ZEPHIRAK_PRINT_PDF names. The PDF is
// drawn into memory, where no write can be cut short unseen (a file-size limit or a full disk
// would cut a file and the painter would not tell), and only once complete is it saved whole as
// every file is (links followed only where the kernel would, a temporary, then the rename).
class Job {
public:
    Job() = default;
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;
    // false when there is nothing to print on.
    bool open();
    QPagedPaintDevice &device() { return pdf_ ? static_cast<QPagedPaintDevice &>(*pdf_) : *printer_; }
    int resolution() const { return pdf_ ? pdf_->resolution() : printer_->resolution(); }
    // The printable area in device pixels; the painter's origin is its top-left corner.
    QRectF printArea() const;
    // Ends the drawing. true when everything was drawn (`drawn`) and the job reached its printer,
    // or its file; a job that failed on the way saves nothing.
    bool finish(QPainter &painter, bool drawn);

private:
    bool savePdf();

    std::unique_ptr<QPrinter> printer_;
    QByteArray path_;  // the PDF's path, the file system's bytes
    QBuffer memory_;   // what the PDF is drawn into
    std::unique_ptr<QPdfWriter> pdf_;
};

bool Job::open() {
    path_ = qgetenv("ZEPHIRAK_PRINT_PDF");
    if (!path_.isEmpty()) {
        // Only the layout and resolution of a PDF printer, so that the file looks as a print-out.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return false;
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    QPrinter *printer = printer_.get();
    printer->setDocName("ZEPHIRAK");
    printer->setPageOrientation(settings().orientation == VAL_LANDSCAPE ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    printer->setColorMode(settings().blackAndWhite ? QPrinter::GrayScale : QPrinter::Color);
    QPageLayout layout = printer->pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    auto side = [](double printerLeast) { return std::max(printerLeast, LEAST_MARGIN_MM); };
    layout.setMargins(QMarginsF(side(least.left()), side(least.top()), side(least.right()), side(least.bottom())));
    printer->setPageLayout(layout);
    if (path_.isEmpty()) return true;

    if (!memory_.open(QIODevice::WriteOnly)) return false;
    pdf_ = std::make_unique<QPdfWriter>(&memory_);
    pdf_->setTitle(printer->docName());
    pdf_->setCreator(printer->creator());
    pdf_->setResolution(printer->resolution());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (settings().blackAndWhite) pdf_->setColorModel(QPdfWriter::ColorModel::Grayscale);
#endif
    return pdf_->setPageLayout(printer->pageLayout());
}

QRectF Job::printArea() const {
    const QPagedPaintDevice &d = pdf_ ? static_cast<const QPagedPaintDevice &>(*pdf_) : *printer_;
    return QRectF(QPointF(0, 0), QSizeF(d.pageLayout().paintRectPixels(resolution()).size()));
}

bool Job::finish(QPainter &painter, bool drawn) {
    bool ok = painter.end() && drawn;
    if (pdf_) return ok && savePdf();
    return ok && printer_->printerState() != QPrinter::Error && printer_->printerState() != QPrinter::Aborted;
}

bool Job::savePdf() {
    memory_.close();
    const QByteArray &bytes = memory_.data();
    if (bytes.isEmpty()) return false;
    ReplaceFile file;
    FILE *out = BeginReplaceFile(path_.constData(), &file);
    if (!out) return false;
    // A short write leaves the stream in error, and EndReplaceFile then keeps the old file.
    const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    (void)written;
    // The PDF is printed only once it has taken the file's place.
    return EndReplaceFile(&file) == 0;
}

// The colours of a black-and-white print-out, put on a panel for the time of its picture: every
// background white, everything drawn on it dark (a grey of at most a quarter of the colour's
// lightness), the graticule light behind the curves. Curves, alarm lines and cursors are then
// told apart by their line styles. The screen colours come back when the object goes.
class PaperColours {
public:
    explicit PaperColours(Panel *p) {
        setPanel(p, ATTR_BACKCOLOR, PAPER);
        setPanel(p, ATTR_TITLEBAR_COLOR, PAPER);
        setPanel(p, ATTR_TITLE_COLOR, 0x000000);
        for (const auto &[id, c] : p->controls()) {
            Control *control = c.get();
            inkAttribute(control, ATTR_TEXT_COLOR);
            inkAttribute(control, ATTR_FRAME_COLOR);
            AttrValue back;
            if (control->getAttribute(ATTR_TEXT_BGCOLOR, back) == 0 && asInt(back) >= 0)
                setControl(control, ATTR_TEXT_BGCOLOR, PAPER);
            if (auto *graph = dynamic_cast<GraphControl *>(control)) graphColours(graph);
        }
    }
    ~PaperColours() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    }
    PaperColours(const PaperColours &) = delete;
    PaperColours &operator=(const PaperColours &) = delete;

private:
    static const int PAPER = 0xFFFFFF;
    static const int GRATICULE = 0xB0B0B0;

    static int ink(int colour) {
        const double lightness =
            0.299 * ((colour >> 16) & 0xFF) + 0.587 * ((colour >> 8) & 0xFF) + 0.114 * (colour & 0xFF);
        const int grey = int(std::lround(0.25 * lightness));
        return (grey << 16) | (grey << 8) | grey;
    }

    void setPanel(Panel *p, int attribute, int colour) {
        AttrValue was;
        if (p->getAttribute(attribute, was) != 0) return;
        p->setAttribute(attribute, colour);
        undo_.push_back([p, attribute, was] { p->setAttribute(attribute, was); });
    }
    void setControl(Control *c, int attribute, int colour) {
        AttrValue was;
        if (c->getAttribute(attribute, was) != 0) return;
        c->setAttribute(attribute, colour);
        undo_.push_back([c, attribute, was] { c->setAttribute(attribute, was); });
    }
    void inkAttribute(Control *c, int attribute) {
        AttrValue was;
        if (c->getAttribute(attribute, was) == 0) setControl(c, attribute, ink(asInt(was)));
    }

    void graphColours(GraphControl *g) {
        setControl(g, ATTR_PLOT_BGCOLOR, PAPER);
        setControl(g, ATTR_GRID_COLOR, GRATICULE);
        const int frame = g->frameColour();
        g->setFrameColour(PAPER);
        undo_.push_back([g, frame] { g->setFrameColour(frame); });
        for (const auto &[handle, plot] : g->plots()) {
            const int h = handle, was = plot.colour;
            g->plot(h)->colour = ink(was);
            undo_.push_back([g, h, was] {
                if (GraphPlot *p = g->plot(h)) p->colour = was;
            });
        }
        for (int n = 1; n <= 3; ++n) {
            const int was = g->cursor(n).colour;
            g->cursor(n).colour = ink(was);
            undo_.push_back([g, n, was] { g->cursor(n).colour = was; });
        }
        g->changed();
        undo_.push_back([g] { g->changed(); });
    }

    std::vector<std::function<void()>> undo_;
};

}  // namespace

int SetPrintAttributeEx(int attribute, int value) {
    switch (attribute) {
    case ATTR_ORIENTATION:
        if (value != VAL_PORTRAIT && value != VAL_LANDSCAPE) return UIE_BAD_VALUE;
        settings().orientation = value;
        return 0;
    case ATTR_COLOR_MODE:
        if (value != VAL_BW) return UIE_BAD_VALUE;
        settings().blackAndWhite = true;
        return 0;
    case ATTR_PRINT_AREA_HEIGHT:
    case ATTR_PRINT_AREA_WIDTH:
    case ATTR_XOFFSET:
    case ATTR_YOFFSET:
        // Jobs always fill the printable area and centre the picture in it.
        return value == WHOLE_OR_CENTRED ? 0 : UIE_BAD_VALUE;
    default: return UIE_BAD_ATTRIBUTE;
    }
}

// The picture of the panel (scope 1: the whole window with its title bar, else its client area)
// scaled to the printable area, aspect kept, and centred. scaling 0 prints it at its size on
// the screen, shrunk only when it does not fit. The job goes straight to the printer.
int PrintPanel(int panel, const char *fileName, int scaling, int scope, int printDialog) {
    (void)printDialog;
    Panel *p = panelOf(panel);
    if (!p || !p->frame()) return UIE_BAD_PANEL;
    if (fileName && *fileName) return UIE_BAD_VALUE;
    QWidget *source = scope == VAL_FULL_PANEL ? p->frame() : p->client();
    QImage picture;
    if (settings().blackAndWhite) {
        PaperColours paper(p);
        picture = source->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    } else {
        picture = source->grab().toImage();
    }
    if (picture.isNull()) return UIE_GENERAL;

    Job job;
    if (!job.open()) return UIE_GENERAL;
    QPainter painter;
    if (!painter.begin(&job.device())) return UIE_GENERAL;
    const QRectF area = job.printArea();
    QSizeF size = picture.size();
    if (scaling == 0) {
        const double dpi = source->logicalDpiX() > 0 ? source->logicalDpiX() : 96.0;
        size *= job.resolution() / dpi;
    }
    if (scaling != 0 || size.width() > area.width() || size.height() > area.height())
        size = size.scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Into a PDF, the picture's own pixels rather than a JPEG of them.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(target, picture);
    return job.finish(painter, true) ? 0 : UIE_GENERAL;
}

// The text, one line per line feed, in a fixed-pitch font; a line wider than the page goes on
// in the next line, and the pages follow one another.
int PrintTextBuffer(const char *buffer, const char *fileName) {
    if (!buffer) return UIE_BAD_VALUE;
    if (fileName && *fileName) return UIE_BAD_VALUE;
    QStringList lines = fromCp(buffer).split(QLatin1Char('\n'));
    // The line feed that ends the last line opens no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    Job job;
    if (!job.open()) return UIE_GENERAL;
    QPagedPaintDevice &device = job.device();
    QPainter painter;
    if (!painter.begin(&device)) return UIE_GENERAL;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(TEXT_POINT_SIZE);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &device);
    const QRectF area = job.printArea();
    const double lineHeight = metrics.lineSpacing();
    const int linesPerPage = std::max(1, (int)std::floor(area.height() / lineHeight));
    const int columns = std::max(1, (int)std::floor(area.width() / metrics.horizontalAdvance(QLatin1Char('M'))));

    int onPage = 0;
    bool ok = true;
    for (QString line : lines) {
        if (!ok) break;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        int from = 0;
        do {
            if (onPage == linesPerPage) {
                ok = device.newPage();
                if (!ok) break;
                onPage = 0;
            }
            painter.drawText(QPointF(area.left(), area.top() + onPage * lineHeight + metrics.ascent()),
                             line.mid(from, columns));
            ++onPage;
            from += columns;
        } while (from < line.size());
    }
    // A print-out that lost a page is no print-out: nothing of it is saved.
    return job.finish(painter, ok) ? 0 : UIE_GENERAL;
}
