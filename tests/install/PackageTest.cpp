// The Debian package, built from this tree and started from its unpacked files
// (packaging/check-deb.sh does the work and says what failed).
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(Package, BuildsDependsOnQtAndStartsFromItsFiles) {
    for (const char* tool : {"cpack", "dpkg-deb", "objdump"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " not available";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", {QString(SOURCE_DIR) + "/packaging/check-deb.sh", QString(BUILD_DIR)});
    ASSERT_TRUE(p.waitForFinished(240000)) << "check-deb.sh did not finish in 4 minutes";
    const std::string out = p.readAll().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out;
    EXPECT_EQ(p.exitCode(), 0) << out;
    EXPECT_NE(out.find("PASS"), std::string::npos) << out;
    EXPECT_NE(out.find("libqt6serialport6"), std::string::npos) << out;
}

}  // namespace
