#pragma once

// Runs the switchctl program as a user does: in a folder, with arguments, and collects its
// exit status and what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#ifndef SWITCHCTL_PATH
#error "SWITCHCTL_PATH must name the switchctl program"
#endif

namespace sw::test {

struct CtlResult {
    int status = -1;  // exit status; -1 when it did not end normally in time
    std::string out, err;
};

inline CtlResult RunCtl(const std::vector<std::string>& args, const std::string& folder,
                        int timeoutMs = 60000) {
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder));
    p.start(SWITCHCTL_PATH, list);
    CtlResult r;
    if (!p.waitForStarted(10000)) return r;
    const bool ended = p.waitForFinished(timeoutMs);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    if (ended && p.exitStatus() == QProcess::NormalExit) r.status = p.exitCode();
    return r;
}

}  // namespace sw::test
