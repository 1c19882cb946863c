/*
 * Status texts are kept in order. Refreshes, going offline, page locks and download ends are
 * counted. Download labels and the progress value keep only the last value set. Setting visibility
 * and progress maximum answer from fields the test presets.
 */
#pragma once

#include <string>
#include <vector>

#include "link/LinkHost.h"

namespace sw::test {

// Records what the link asked of the user interface.
class RecordingHost : public LinkHost {
public:
    std::vector<std::string> statuses;
    int refreshes = 0, offlines = 0, locks = 0, downloadEnds = 0;
    bool commSettingVisible = false;
    std::string label1, label2, label3;
    int progressValue = 0, progressMaximum = 0;

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void RefreshDisplay() override { ++refreshes; }
    void GoOffline() override { ++offlines; }
    void LockCurrentPage() override { ++locks; }
    bool CommSettingVisible() const override { return commSettingVisible; }
    void SetDownloadLabel1(const std::string& t) override { label1 = t; }
    void SetDownloadLabel2(const std::string& t) override { label2 = t; }
    void SetDownloadLabel3(const std::string& t) override { label3 = t; }
    // The link both reads and sets the progress value, so a test can preset it and then check
    // where the link left it.
    int DownloadProgressValue() const override { return progressValue; }
    int DownloadProgressMaximum() const override { return progressMaximum; }
    void SetDownloadProgressValue(int v) override { progressValue = v; }
    void DownloadEnded() override { ++downloadEnds; }
    // Empty until a status has been shown.
    std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
};

}  // namespace sw::test
