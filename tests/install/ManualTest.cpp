// The built manual: a real A4 PDF with pages, holding what a technician looks up.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kPdf = QString(BUILD_DIR) + "/5183.pdf";

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Runs a poppler tool; empty when it is missing or fails.
QString RunTool(const QString& program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Manual, IsAPdfWithPages) {
    const QByteArray pdf = ReadAll(kPdf);
    ASSERT_FALSE(pdf.isEmpty()) << "no manual at " << kPdf.toStdString();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // Page objects in the file itself ("/Type /Page", not the "/Type /Pages" tree).
    const QString text = QString::fromLatin1(pdf);
    const qsizetype pageObjects = text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])"));
    EXPECT_GE(pageObjects, 10) << "a manual of a few pages only";

    const QString info = RunTool("pdfinfo", {kPdf});
    if (info.isEmpty()) GTEST_SKIP() << "pdfinfo not available";
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), pageObjects);
    // A4 is 595 x 842 points.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842")))
        << info.toStdString();
}

TEST(Manual, HoldsWhatATechnicianLooksUp) {
    QString text = RunTool("pdftotext", {kPdf, "-"});
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext not available";
    text = text.simplified();  // lines wrapped in table cells read as one
    const char* needed[] = {
        "470815",                    // the password
        "ln -s /dev/ttyUSB0",        // giving an adapter a port number
        "sudo usermod -aG dialout",  // the permission fix
        "CommPort =3",               // settings.ini
        "SWITCH OFFLINE",
        "COMM PORT PROBLEM",
        "EDITING VALUES TIMED OUT",
        "INVALID PASSWORD ENTERED",
        "SENT TO SWITCH (NOT SAVED!!!)",
        "SAVED TO SWITCH",
        "DOWNLOAD RETRY LIMIT REACHED",
        "SOFTWARE DOWNLOAD FAILED (CANNOT COMMUNICATE)",
        "CANNOT SHOW HELP ERROR=FILE NOT FOUND",
        "Has Errors",
        "Page 2 of",  // page numbers
        "Contents",
    };
    for (const char* s : needed)
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << "missing: " << s;
    // Nothing of the Markdown source leaks through as raw markup.
    EXPECT_FALSE(text.contains("**"));
    EXPECT_FALSE(text.contains("](")) << "an unconverted link";
}

}  // namespace
