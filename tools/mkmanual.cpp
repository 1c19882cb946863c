// Turns the user manual (Markdown) into the PDF that the Help menu opens.
//
//   mkmanual <manual.md> <output.pdf> [picture folder]...
//
// A picture is looked up in the picture folders in their order, then beside the manual.
// A4 pages with 20 mm margins, a running head, page numbers ("Page n of N"), each top-level
// heading on a new page and a table of contents after the title page. Needs only a GUI
// application object, so it runs on the offscreen platform.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Artwork.h"

namespace {

constexpr int kDpi = 300;
constexpr qreal kMarginMm = 20;
const char* kRunningHead = "5183-ET Managed Switch \u2013 User Manual";

struct Heading {
    int level;
    QString text;
    int page;  // 0-based page of the body
};

QFont BodyFont() {
    QFont f("DejaVu Sans");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(10);
    return f;
}

QFont SmallFont() {
    QFont f = BodyFont();
    f.setPointSizeF(8);
    return f;
}

// Puts the document on the writer's pages, `pageHeight` device pixels per page.
void Prepare(QTextDocument& doc, QPdfWriter& writer, const QSizeF& page) {
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(BodyFont());
    doc.setPageSize(page);
    doc.setDocumentMargin(0);
}

// Marks the description below a picture.
constexpr int kCaptionProperty = QTextFormat::UserProperty + 1;

bool IsCode(const QTextBlock& b) {
    const QTextBlockFormat f = b.blockFormat();
    return b.isValid() && (f.hasProperty(QTextFormat::BlockCodeFence) || f.nonBreakableLines());
}

// Readable spacing: room above headings and between paragraphs, a new page for every
// top-level heading after the first, and framed tables.
void Style(QTextDocument& doc) {
    QTextCursor c(&doc);
    bool firstTop = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const int level = f.headingLevel();
        if (level == 1) {
            if (!firstTop) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            firstTop = false;
            f.setBottomMargin(18);
        } else if (level > 1) {
            f.setTopMargin(level == 2 ? 22 : 14);
            f.setBottomMargin(6);
        } else if (IsCode(b)) {
            // The lines of a code block sit together on a light grey ground.
            f.setTopMargin(IsCode(b.previous()) ? 0 : 2);
            f.setBottomMargin(IsCode(b.next()) ? 0 : 8);
            f.setLeftMargin(6);
            f.setBackground(QColor(242, 242, 242));
        } else {
            f.setBottomMargin(f.bottomMargin() < 6 ? 6 : f.bottomMargin());
        }
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat tf = table->format();
            tf.setBorder(0.5);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setBorderBrush(QColor(120, 120, 120));
            tf.setBorderCollapse(true);
            tf.setCellPadding(4);
            tf.setCellSpacing(0);
            tf.setTopMargin(4);
            tf.setBottomMargin(8);
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            tf.setHeaderRowCount(1);  // repeated when a table runs onto the next page
            table->setFormat(tf);
            // Header row shaded.
            for (int col = 0; col < table->columns(); ++col) {
                QTextTableCell cell = table->cellAt(0, col);
                QTextCharFormat cf = cell.format();
                cf.setBackground(QColor(225, 230, 238));
                cell.setFormat(cf);
            }
        }
    }
}

// The switch logo above the title.
void AddLogo(QTextDocument& doc) {
    const int size = 600;  // drawn at 160 x 160 (about 42 mm)
    doc.addResource(QTextDocument::ImageResource, QUrl("logo:switch"),
                    sw::SwitchLogo(size).toImage());
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    QTextImageFormat image;
    image.setName("logo:switch");
    image.setWidth(160);
    image.setHeight(160);
    c.insertImage(image);
    c.insertBlock();
    QTextBlockFormat f;
    f.setHeadingLevel(0);
    c.movePosition(QTextCursor::Start);
    c.setBlockFormat(f);
}

int PageOf(qreal y, qreal pageHeight) { return static_cast<int>(y / pageHeight); }

// The block that should start the page when `block` has to move: a heading or an introducing
// line ("... as follows:") goes along with what it introduces.
QTextBlock Anchor(QTextBlock block) {
    for (int i = 0; i < 2; ++i) {
        QTextBlock prev = block.previous();
        if (!prev.isValid() || QTextCursor(prev).currentTable()) break;
        const bool heading = prev.blockFormat().headingLevel() > 0;
        const bool intro = prev.text().trimmed().endsWith(':');
        if (!heading && !intro) break;
        block = prev;
    }
    return block;
}

void BreakBefore(QTextDocument& doc, QTextBlock block) {
    QTextCursor c(&doc);
    c.setPosition(block.position());
    if (QTextTable* table = c.currentTable()) {
        QTextTableFormat tf = table->format();
        tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(tf);
        return;
    }
    QTextBlockFormat f = block.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
}

bool BreaksBefore(QTextBlock block) {
    if (QTextTable* table = QTextCursor(block).currentTable())
        return table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

// The first split that should not be: a short table cut by a page break, or a heading left at
// the foot of a page without the first lines of its text. Returns the block to move.
QTextBlock FindBadSplit(QTextDocument& doc, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    layout->documentSize();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        if (QTextTable* table = c.currentTable()) {
            if (b.position() != table->firstPosition()) continue;  // judge each table once
            const QRectF r = layout->frameBoundingRect(table);
            if (r.height() < pageHeight * 0.6 &&
                PageOf(r.top(), pageHeight) != PageOf(r.bottom() - 1, pageHeight)) {
                // The table's introduction (a heading, a line ending in ':') moves with it.
                QTextBlock anchor = b;
                QTextBlock prev = doc.findBlock(table->firstPosition() - 1);
                for (int i = 0; i < 2 && prev.isValid() && !QTextCursor(prev).currentTable(); ++i) {
                    if (prev.blockFormat().headingLevel() == 0 &&
                        !prev.text().trimmed().endsWith(':'))
                        break;
                    anchor = prev;
                    prev = prev.previous();
                }
                if (!BreaksBefore(anchor)) return anchor;
            }
            continue;
        }
        if (IsCode(b) && !IsCode(b.previous())) {
            // A short code block stays on one page, with the line that introduces it.
            QTextBlock last = b;
            while (IsCode(last.next())) last = last.next();
            const qreal top = layout->blockBoundingRect(b).top();
            const qreal bottom = layout->blockBoundingRect(last).bottom();
            if (bottom - top < pageHeight * 0.4 &&
                PageOf(top, pageHeight) != PageOf(bottom - 1, pageHeight)) {
                const QTextBlock anchor = Anchor(b);
                if (!BreaksBefore(anchor)) return anchor;
            }
            continue;
        }
        if (b.blockFormat().boolProperty(kCaptionProperty)) {
            // A picture's description stays on the page of the picture.
            const QTextBlock picture = b.previous();
            const qreal top = layout->blockBoundingRect(picture).top();
            const qreal bottom = layout->blockBoundingRect(b).bottom();
            if (PageOf(top, pageHeight) != PageOf(bottom - 1, pageHeight)) {
                const QTextBlock anchor = Anchor(picture);
                if (!BreaksBefore(anchor)) return anchor;
            }
            continue;
        }
        if (b.blockFormat().headingLevel() < 2) continue;
        const QTextBlock next = b.next();
        if (!next.isValid()) continue;
        const QRectF h = layout->blockBoundingRect(b);
        const QRectF n = layout->blockBoundingRect(next);
        qreal lines = 0;
        if (next.layout() && next.layout()->lineCount() > 0) {
            const int count = std::min(2, next.layout()->lineCount());
            for (int i = 0; i < count; ++i) lines += next.layout()->lineAt(i).height();
        }
        const qreal bottom = n.top() + std::max<qreal>(lines, 1);
        if (PageOf(h.top(), pageHeight) != PageOf(bottom - 1, pageHeight)) {
            const QTextBlock anchor = Anchor(b);
            if (!BreaksBefore(anchor)) return anchor;
        }
    }
    return {};
}

// Moves what should not be split to the next page, one place at a time (each move shifts
// everything after it).
void KeepTogether(QTextDocument& doc, qreal pageHeight) {
    for (int pass = 0; pass < 200; ++pass) {
        const QTextBlock bad = FindBadSplit(doc, pageHeight);
        if (!bad.isValid()) return;
        BreakBefore(doc, bad);
    }
}

std::vector<Heading> Headings(QTextDocument& doc, qreal pageHeight) {
    std::vector<Heading> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level < 1 || level > 2) continue;
        const QRectF r = doc.documentLayout()->blockBoundingRect(b);
        out.push_back({level, b.text(), static_cast<int>(r.top() / pageHeight)});
    }
    return out;
}

// The contents pages: one line per first- and second-level heading after the title.
void BuildContents(QTextDocument& toc, const std::vector<Heading>& headings, int firstBodyNumber) {
    QTextCursor c(&toc);
    QTextBlockFormat hf;
    hf.setHeadingLevel(1);
    hf.setBottomMargin(18);
    QTextCharFormat hc;
    QFont big = BodyFont();
    big.setPointSizeF(20);
    big.setBold(true);
    hc.setFont(big);
    c.setBlockFormat(hf);
    c.insertText("Contents", hc);

    std::vector<const Heading*> rows;
    for (const Heading& h : headings)
        if (h.page > 0) rows.push_back(&h);  // the title page carries no entry
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(2);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                  QTextLength(QTextLength::PercentageLength, 10)});
    c.movePosition(QTextCursor::End);
    QTextTable* table = c.insertTable(static_cast<int>(rows.size()), 2, tf);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Heading& h = *rows[i];
        QTextCharFormat cf;
        QFont f = BodyFont();
        f.setBold(h.level == 1);
        cf.setFont(f);
        QTextCursor left = table->cellAt(i, 0).firstCursorPosition();
        QTextBlockFormat lf;
        lf.setLeftMargin(h.level == 1 ? 0 : 18);
        lf.setTopMargin(h.level == 1 ? 6 : 0);
        left.setBlockFormat(lf);
        left.insertText(h.text, cf);
        QTextCursor right = table->cellAt(i, 1).firstCursorPosition();
        QTextBlockFormat rf;
        rf.setAlignment(Qt::AlignRight);
        rf.setTopMargin(h.level == 1 ? 6 : 0);
        right.setBlockFormat(rf);
        right.insertText(QString::number(firstBodyNumber + h.page), cf);
    }
}

// Lays the whole document out (layout is otherwise done lazily) and returns its page count.
int PageCount(QTextDocument& doc) {
    doc.documentLayout()->documentSize();
    return doc.pageCount();
}

// Draws page `index` of `doc` and its head and foot.
void DrawPage(QPainter& p, QTextDocument& doc, int index, const QRectF& body, qreal headHeight,
              int number, int total, bool furniture) {
    p.save();
    p.translate(body.left(), body.top() - index * body.height());
    const QRectF clip(0, index * body.height(), body.width(), body.height());
    p.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
    if (!furniture) return;
    p.save();
    p.setFont(SmallFont());
    p.setPen(QColor(90, 90, 90));
    const QRectF head(body.left(), 0, body.width(), headHeight * 0.6);
    p.drawText(head, Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(kRunningHead));
    p.drawLine(QPointF(body.left(), headHeight * 0.7), QPointF(body.right(), headHeight * 0.7));
    const QRectF foot(body.left(), body.bottom() + headHeight * 0.3, body.width(),
                      headHeight * 0.7);
    p.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter,
               QString("Page %1 of %2").arg(number).arg(total));
    p.restore();
}

}  // namespace

// Pictures (screenshots beside the manual) at the width of the text when they are wider. A
// picture that cannot be read stops the build: a manual without it would only look complete.
bool FitImages(QTextDocument& doc, qreal width, const QStringList& folders) {
    std::vector<std::pair<int, QTextImageFormat>> images;  // position and format
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(),
                                    it.fragment().charFormat().toImageFormat());
    for (auto& [position, image] : images) {
        QImage picture;
        for (const QString& folder : folders)
            if (picture.isNull() && QFileInfo::exists(folder + "/" + image.name()))
                picture.load(folder + "/" + image.name());
        if (picture.isNull()) {
            std::fprintf(stderr, "mkmanual: cannot read the picture %s\n",
                         qPrintable(image.name()));
            return false;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
        // The layout scales picture sizes from 96 dots an inch to the writer's resolution.
        const qreal w = std::min<qreal>(width * 96.0 / kDpi, picture.width());
        image.setWidth(w);
        image.setHeight(w * picture.height() / picture.width());
        QTextCursor c(&doc);
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(image);
    }
    // A picture alone in its paragraph gets its description (the Markdown alt text) below it.
    // From the last picture back, so that the positions still to come stay where they were.
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        const QTextBlock block = doc.findBlock(it->first);
        const QString text = it->second.property(QTextFormat::ImageAltText).toString().trimmed();
        if (text.isEmpty() || block.length() != 2) continue;  // the picture and the block's end
        QTextCursor c(&doc);
        c.setPosition(block.position() + 1);
        QTextBlockFormat f;
        f.setAlignment(Qt::AlignHCenter);
        f.setTopMargin(2);
        f.setBottomMargin(10);
        f.setProperty(kCaptionProperty, true);
        QTextCharFormat cf;
        QFont font = BodyFont();
        font.setPointSizeF(9);
        font.setItalic(true);
        cf.setFont(font);
        c.insertBlock(f, cf);
        c.insertText(text, cf);
    }
    return true;
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkmanual <manual.md> <output.pdf> [picture folder]...\n");
        return 2;
    }
    // Without a font the text would be missing from the pages, a manual that only looks made.
    if (QFontDatabase::families().isEmpty()) {
        std::fprintf(stderr, "mkmanual: no fonts are installed (Debian: fonts-dejavu-core)\n");
        return 1;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkmanual: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());

    const QString outPath = QString::fromLocal8Bit(argv[2]);
    const QString tmpPath = outPath + ".part";
    QFile::remove(tmpPath);
    {
        QPdfWriter writer(tmpPath);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                              QPageLayout::Millimeter);
        writer.setTitle("5183-ET Managed Switch User Manual");
        writer.setCreator("switchconfig");

        // The area inside the margins holds the running head, the text and the page number.
        const QRectF paint = writer.pageLayout().paintRectPixels(kDpi);
        const qreal headHeight = kDpi * 0.35;  // about 9 mm
        const QRectF body(0, headHeight, paint.width(), paint.height() - 2 * headHeight);

        QTextDocument doc;
        Prepare(doc, writer, body.size());
        doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        QStringList folders;
        for (int i = 3; i < argc; ++i) folders << QString::fromLocal8Bit(argv[i]);
        folders << QFileInfo(in.fileName()).absolutePath();
        if (!FitImages(doc, body.width(), folders)) return 1;
        Style(doc);
        AddLogo(doc);
        KeepTogether(doc, body.height());
        const int bodyPages = PageCount(doc);
        const std::vector<Heading> headings = Headings(doc, body.height());

        // The contents follow the title page; count their pages first to number the body.
        QTextDocument toc;
        Prepare(toc, writer, body.size());
        BuildContents(toc, headings, 0);
        const int tocPages = PageCount(toc);
        toc.clear();
        Prepare(toc, writer, body.size());
        BuildContents(toc, headings, tocPages + 1);
        if (PageCount(toc) != tocPages) {
            std::fprintf(stderr, "mkmanual: the contents changed length while being numbered\n");
            return 1;
        }
        const int total = bodyPages + tocPages;

        QPainter p(&writer);
        if (!p.isActive()) {
            std::fprintf(stderr, "mkmanual: cannot write %s\n", qPrintable(tmpPath));
            return 1;
        }
        int number = 1;
        DrawPage(p, doc, 0, body, headHeight, number++, total, false);  // title page
        for (int i = 0; i < tocPages; ++i) {
            writer.newPage();
            DrawPage(p, toc, i, body, headHeight, number++, total, true);
        }
        for (int i = 1; i < bodyPages; ++i) {
            writer.newPage();
            DrawPage(p, doc, i, body, headHeight, number++, total, true);
        }
        p.end();
    }
    QFile::remove(outPath);
    if (!QFile::rename(tmpPath, outPath)) {
        std::fprintf(stderr, "mkmanual: cannot create %s\n", argv[2]);
        return 1;
    }
    return 0;
}
