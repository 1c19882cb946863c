// update: the desktop program's software update without its windows. The same name check, the
// same HEX loading and block map, the same exchange by the link; --yes stands for the
// confirmation.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Commands.h"
#include "CtlOptions.h"
#include "ExitCodes.h"
#include "UpdateProgress.h"
#include "link/Protocol.h"
#include "platform/Dialogs.h"
#include "update/HexLoader.h"
#include "update/UpdateRules.h"

namespace sw::ctl {

namespace {

// The HEX loader's message boxes, kept as the error line.
class MessageRecorder : public Dialogs {
public:
    // Only the first message's text is kept, and line breaks become spaces so it fits on one error
    // line.
    std::string text;
    // Every box is answered Ok, so the loader never waits for a person.
    Answer MessageBox(const std::string& t, const std::string&, Icon, Buttons) override {
        if (text.empty()) {
            text = t;
            std::replace(text.begin(), text.end(), '\r', ' ');
            std::replace(text.begin(), text.end(), '\n', ' ');
        }
        return Answer::Ok;
    }
    // No file is ever chosen, for saving or for opening.
    FileChoice SaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    FileChoice OpenFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
};

// A long download still gets at least this long, whatever --timeout says.
constexpr double kDownloadLimitSeconds = 1800;  // the link's own try limits end it long before

}  // namespace

int RunUpdate(const CommandContext& c) {
    const std::string& path = c.options.files.front();
    const std::string title = std::filesystem::path(path).filename().string();
    // The name is checked first, so a wrongly named file is refused before it is read.
    if (!IsSwitchSoftwareFile(title))
        return Fail(c, kExitBadFile,
                    path +
                        ": This file does not appear to be valid (the name of the switch's "
                        "software files starts with " +
                        kSoftwareFilePrefix + ")");
    // Without --yes nothing is loaded or sent.
    if (!c.options.yes)
        return Fail(c, kExitUsage,
                    "update needs --yes: the controller restarts, and settings sent to the "
                    "switch but not saved are lost");
    // A file that cannot be read gets the system's reason here, rather than the loader's less
    // specific one.
    if (access(path.c_str(), R_OK) != 0)
        return Fail(c, kExitBadFile, path + ": " + ReadFailureReason(path));

    CtlSession session(c.workFolder);
    SwitchState& st = session.State();
    MessageRecorder messages;
    // The loader fills the session's state, and BlocksToSend counts what it put there.
    HexLoader loader(st, messages);
    if (!loader.LoadHexFile(path))
        return Fail(c, kExitBadFile,
                    path + ": " + (messages.text.empty() ? "cannot be loaded" : messages.text));

    std::string error;
    // The port is opened only after the file has loaded, so a faulty file never reaches the
    // switch.
    if (!session.Open(c.options, error)) return Fail(c, kExitPort, error);

    UpdateProgress progress(c.out, isatty(STDOUT_FILENO));
    std::string status, reason;
    // The first label's last text is kept as the reason added to a failure message.
    session.onLabel1 = [&](const std::string& t) { reason = t; };
    session.onLabel2 = [&](const std::string& t) { progress.Step(t); };
    session.onProgress = [&](int value, int maximum) { progress.Blocks(value, maximum); };
    session.onStatus = [&](const std::string& t) { status = t; };
    // The block count comes from the state the loader just filled.
    session.SetDownloadMaximum(BlocksToSend(st));
    progress.Line("Downloading " + title + " to the switch on " + session.DevicePath() + ", " +
                  std::to_string(BlocksToSend(st)) + " blocks");

    // The exchange starts with the controller's restart, whatever the switch is doing.
    st.RequestedStep = kNoRequestedStep;
    st.CommsStep = step::kRestart;
    session.Comms().SetTimer1Enabled(true);
    session.Comms().send_packet();
    // The larger of the two limits applies: with --timeout 5 the wait is 1800 s.
    const WaitResult r =
        session.RunUntil([&] { return session.DownloadFinished(); },
                         std::max(c.options.timeoutSeconds, kDownloadLimitSeconds));
    progress.Finish();
    if (r != WaitResult::Done) return WaitFailed(c, session, r, "the software download");
    // Only the exact completion status counts as success; any other status fails, with the reason
    // appended when one was shown.
    if (status != kDownloadCompletedStatus)
        return Fail(c, kExitUpdateFailed, status + (reason.empty() ? "" : ": " + reason));
    c.out << status << std::endl;
    return kExitOk;
}

}  // namespace sw::ctl
