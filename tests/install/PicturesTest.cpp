// The manual's pictures of the program: taken by the build against switchsim, every one placed
// in the manual, and a run that cannot take them fails with a message and leaves nothing behind.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPictures = QString(BUILD_DIR) + "/pictures";

struct PictureRun {
    int exitCode = -1;
    QString errors;
};

PictureRun TakePictures(const QString& switchsim, const QString& folder, const QStringList& simArgs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(MKPICTURES_PATH, QStringList{switchsim, folder} + simArgs);
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// Every picture the build took is placed in the manual, and the manual's PDF holds them.
TEST(Pictures, EveryPictureIsInTheManual) {
    const QStringList taken = QDir(kPictures).entryList({"*.png"}, QDir::Files);
    ASSERT_GE(taken.size(), 9) << "the seven pages and the Tools windows";
    QFile manual(QString(SOURCE_DIR) + "/docs/manual.md");
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(manual.readAll());
    QSet<QString> placed;
    for (const auto& m : QRegularExpression(R"(!\[[^\]]*\]\(([^)]+)\))").globalMatch(text))
        placed << m.captured(1);
    for (const QString& name : taken)
        EXPECT_TRUE(placed.contains(name)) << name.toStdString() << " is not in the manual";

    if (QStandardPaths::findExecutable("pdfimages").isEmpty()) GTEST_SKIP() << "no pdfimages";
    QProcess list;
    list.start("pdfimages", {"-list", QString(BUILD_DIR) + "/5183.pdf"});
    ASSERT_TRUE(list.waitForFinished(60000));
    // The listing has two heading lines, then one line per image; the logo is one more.
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_GE(lines.size() - 2, placed.size() + 1);
}

// A simulator that does not start or a switch that does not answer ends the run with a message
// that says which; pictures of an earlier run stay as they were and nothing else is left.
TEST(Pictures, FailClearlyAndLeaveNothingBehind) {
    const struct {
        QString switchsim;
        QStringList simArgs;
        const char* message;
    } cases[] = {
        {"/nonexistent/switchsim", {}, "switchsim (/nonexistent/switchsim) did not start"},
        {SWITCHSIM_PATH, {"--silent"}, "the program did not find the simulated switch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile old(folder.filePath("page-overview.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier picture");
        old.close();

        const PictureRun run = TakePictures(c.switchsim, folder.path(), c.simArgs);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString("mkpictures: no pictures: ") + c.message))
            << run.errors.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                  QStringList{"page-overview.png"});
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "an earlier picture");
    }
}

}  // namespace
