#include "platform/QtSerialPort.h"

#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace sw {

std::string SerialPortPath(int number, const std::string& folder) {
    if (number < 1 || number > 99) return {};
#ifdef Q_OS_WIN
    (void)folder;
    return "COM" + std::to_string(number);
#else
    if (!folder.empty()) {
        const std::string own = folder + "/com" + std::to_string(number);
        // A link counts even when its target is missing (an unplugged adapter): falling back to
        // another device would talk to the wrong line.
        const QFileInfo info(QString::fromStdString(own));
        if (info.exists() || info.isSymLink()) return own;
    }
    return "/dev/ttyS" + std::to_string(number - 1);
#endif
}

bool ParseLineSettings(const std::string& text, LineSettings& out) {
    const QStringList parts = QString::fromStdString(text).split(',');
    if (parts.size() != 4) return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0) return false;
    LineSettings s;
    s.baud = baud;
    const QString parity = parts[1].trimmed().toUpper();
    if (parity == "N")
        s.parity = QSerialPort::NoParity;
    else if (parity == "E")
        s.parity = QSerialPort::EvenParity;
    else if (parity == "O")
        s.parity = QSerialPort::OddParity;
    else if (parity == "M")
        s.parity = QSerialPort::MarkParity;
    else if (parity == "S")
        s.parity = QSerialPort::SpaceParity;
    else
        return false;
    const QString data = parts[2].trimmed();
    if (data == "5")
        s.dataBits = QSerialPort::Data5;
    else if (data == "6")
        s.dataBits = QSerialPort::Data6;
    else if (data == "7")
        s.dataBits = QSerialPort::Data7;
    else if (data == "8")
        s.dataBits = QSerialPort::Data8;
    else
        return false;
    const QString stop = parts[3].trimmed();
    if (stop == "1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == "1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == "2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return false;
    out = s;
    return true;
}

int PortErrorCode(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
            return PortError::None;
        case QSerialPort::DeviceNotFoundError:
            return PortError::InvalidPort;
        case QSerialPort::PermissionError:
            return PortError::Unavailable;
        case QSerialPort::OpenError:
            return PortError::AlreadyOpen;
        case QSerialPort::NotOpenError:
            return PortError::Unavailable;
        case QSerialPort::ReadError:
            return PortError::ReadError;
        default:
            return PortError::Other;
    }
}

namespace {

// The time one character takes on a line of these settings.
std::chrono::nanoseconds CharacterTime(const LineSettings& s) {
    // A start bit, the data bits, a parity bit unless there is none, the stop bits (1.5 counted
    // as 1: the shorter time is the safe side).
    const int bits = 1 + static_cast<int>(s.dataBits) +
                     (s.parity == QSerialPort::NoParity ? 0 : 1) +
                     (s.stopBits == QSerialPort::TwoStop ? 2 : 1);
    return std::chrono::nanoseconds(1'000'000'000LL * bits / s.baud);
}

}  // namespace

QtSerialPort::QtSerialPort(std::string startFolder, QObject* parent)
    : QObject(parent), folder_(std::move(startFolder)) {
    ApplySettings();
    connect(&serial_, &QSerialPort::readyRead, this, [this] {
        if (awaitingAnswer_) AnswerBegan();
        if (onReceive_) onReceive_();
    });
    connect(&serial_, &QSerialPort::errorOccurred, this, &QtSerialPort::OnError);
    connect(&holdTimer_, &OneShotTimer::timeout, this, &QtSerialPort::HoldOver);
}

QtSerialPort::~QtSerialPort() {
    onReceive_ = nullptr;
    if (serial_.isOpen()) serial_.close();
}

int QtSerialPort::SetCommPort(int port) {
    if (serial_.isOpen()) return PortError::AlreadyOpen;
    number_ = port;
    return PortError::None;
}

int QtSerialPort::CommPort() const { return number_; }

int QtSerialPort::SetSettings(const std::string& settings) {
    LineSettings parsed;
    if (!ParseLineSettings(settings, parsed)) return PortError::Other;
    EndHold();  // timed at the old rate
    ForgetAnswers();
    settings_ = settings;
    ApplySettings();
    return PortError::None;
}

std::string QtSerialPort::Settings() const { return settings_; }

int QtSerialPort::SetRTSEnable(bool on) {
    rts_ = on;
    ApplyRts();
    return PortError::None;
}

void QtSerialPort::ApplySettings() {
    LineSettings s;
    ParseLineSettings(settings_, s);
    characterTime_ = CharacterTime(s);
    quiet_ = true;
    serial_.setBaudRate(s.baud);
    serial_.setParity(s.parity);
    serial_.setDataBits(s.dataBits);
    serial_.setStopBits(s.stopBits);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    quiet_ = false;
    serial_.clearError();
    minimum_.Forget();
    ApplyReceiveThreshold();
}

// A pseudo-terminal has no modem lines: refusing RTS there is not a port failure.
void QtSerialPort::ApplyRts() {
    if (!serial_.isOpen()) return;
    quiet_ = true;
    serial_.setRequestToSend(rts_);
    quiet_ = false;
    serial_.clearError();
}

std::string QtSerialPort::TargetPath() const {
    return fixedPath_.empty() ? SerialPortPath(number_, folder_) : fixedPath_;
}

int QtSerialPort::Open() {
    if (serial_.isOpen()) return PortError::AlreadyOpen;
    path_ = TargetPath();
    if (path_.empty()) return PortError::InvalidPort;
#ifndef Q_OS_WIN
    const QFileInfo info(QString::fromStdString(path_));
    if (!info.exists() && !info.isSymLink()) return PortError::InvalidPort;
#endif
    serial_.setPortName(QString::fromStdString(path_));
    ApplySettings();
    quiet_ = true;  // the failure is returned, not signalled
    const bool opened = serial_.open(QIODevice::ReadWrite);
    quiet_ = false;
    if (!opened) {
        const int code = PortErrorCode(serial_.error());
        serial_.clearError();
        return code == PortError::None ? PortError::Other : code;
    }
    ApplySettings();
    ApplyRts();
    serial_.clear();  // nothing left over from before the port was ours
    FindReadNotifier();
    return PortError::None;
}

void QtSerialPort::Close() {
    EndHold();
    heldInput_.clear();
    minimum_.Forget();
    ForgetAnswers();
    if (serial_.isOpen()) serial_.close();
    serial_.clearError();
}

bool QtSerialPort::IsOpen() const { return serial_.isOpen(); }

void QtSerialPort::Write(const std::string& bytes) {
    if (!serial_.isOpen() || bytes.empty()) return;
    wroteAt_ = std::chrono::steady_clock::now();
    awaitingAnswer_ = true;
    size_t done = 0;
#ifdef Q_OS_UNIX
    // Straight to the device when nothing written earlier still waits in the port's buffer: a
    // message of the link fits in the device's buffer, and the port's own route would watch the
    // device for room and stop watching it again, two extra turns of the event loop a message.
    if (serial_.bytesToWrite() == 0) {
        const int fd = static_cast<int>(serial_.handle());
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (!(n < 0 && errno == EINTR))
                break;
        }
        if (done == bytes.size()) return;
    }
#endif
    // The rest (or all of it) through the port, which reports a failing device.
    serial_.write(bytes.data() + done, static_cast<qint64>(bytes.size() - done));
    // Onto the line now, not at the event loop's next turn: the link times its messages.
    serial_.flush();
}

// What the port has buffered came first; then the bytes the device holds below the receive
// threshold, which it will not signal. Bytes at or above the threshold are left to the port: it
// has been (or is about to be) told they are readable and reads them itself, and a read of its
// own that finds nothing would count as a failure of the device.
std::string QtSerialPort::TakeInput() {
    if (!serial_.isOpen()) return {};
    const QByteArray data = serial_.readAll();
    // Reading through the port turns its notifier back on: a hold stays in force.
    if (holding_ && readNotifier_) readNotifier_->setEnabled(false);
    std::string input(data.constData(), static_cast<size_t>(data.size()));
    input += heldInput_;
    heldInput_.clear();
    const int queued = QueuedBytes();
    if (queued > 0 && queued < receiveThreshold_) ReadQueued(queued, input);
    return input;
}

// Exactly what was counted: anything arriving meanwhile waits for the next look.
size_t QtSerialPort::ReadQueued(int count, std::string& into) {
    size_t got = 0;
#ifdef Q_OS_UNIX
    const size_t before = into.size();
    into.resize(before + static_cast<size_t>(count));
    while (got < static_cast<size_t>(count)) {
        const ssize_t n = ::read(static_cast<int>(serial_.handle()), into.data() + before + got,
                                 static_cast<size_t>(count) - got);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    into.resize(before + got);
#else
    (void)count;
    (void)into;
#endif
    return got;
}

int QtSerialPort::QueuedBytes() const {
#ifdef Q_OS_UNIX
    int queued = 0;
    if (::ioctl(static_cast<int>(serial_.handle()), FIONREAD, &queued) == 0) return queued;
#endif
    return 0;
}

// Counted, not polled: a device asked to wake at the receive threshold is not readable to poll()
// until that many bytes are there.
bool QtSerialPort::InputWaiting() const {
    if (!serial_.isOpen()) return false;
    return !heldInput_.empty() || serial_.bytesAvailable() > 0 || QueuedBytes() > 0;
}

void QtSerialPort::SetReceiveThreshold(int bytes) {
    bytes = std::clamp(bytes, 1, kMaxReceiveThreshold);
    if (bytes == receiveThreshold_) return;
    receiveThreshold_ = bytes;
    ApplyReceiveThreshold();
    HoldWakes(bytes);
}

// The device's read notifier belongs to QSerialPort, which makes it anew with every open. It is
// taken only when exactly one notifier of the port reads this device; otherwise wakes are not
// held and everything works as before.
void QtSerialPort::FindReadNotifier() {
    readNotifier_ = nullptr;
#ifdef Q_OS_UNIX
    const auto fd = static_cast<qintptr>(serial_.handle());
    QSocketNotifier* found = nullptr;
    for (QSocketNotifier* n : serial_.findChildren<QSocketNotifier*>()) {
        if (n->type() != QSocketNotifier::Read || n->socket() != fd) continue;
        if (found) return;
        found = n;
    }
    readNotifier_ = found;
#endif
}

// The terminal keeps a reader that waits below the receive threshold asleep in name only: every
// piece of a reply that comes in wakes the thread waiting in poll(), which finds the device not
// yet readable and goes back to sleep, a task switch each time. The bytes still to come cannot all
// be there before they have crossed the line, so until then the device is left out of the event
// loop's watch. It is watched again when that time has come, or at once when the threshold
// changes; the device then reports whatever has arrived meanwhile (on a line that kept pace, the
// whole reply, so the thread wakes once for it), and TakeInput returns everything received
// whether or not the device is watched. The time counts from now, when the bytes that are here
// have been seen; this look came a moment after they arrived, and by then the next character
// may be partly across: the hold ends that one character earlier. When the rest is not all
// there then, the device reports it as it comes, so a hold never delays a reply by more than
// the look came late.
void QtSerialPort::HoldWakes(int bytes) {
    EndHold();
    if (!readNotifier_ || !serial_.isOpen() || bytes <= 1) return;
    const int onTheLine =
        bytes - QueuedBytes() - static_cast<int>(serial_.bytesAvailable()) - kCrossingBytes;
    if (onTheLine <= 0) return;
    Hold(characterTime_ * onTheLine);
}

void QtSerialPort::Hold(std::chrono::nanoseconds time) {
    if (time < kShortestHold) return;
    holding_ = true;
    readNotifier_->setEnabled(false);
    holdTimer_.Start(time);
}

// An answer cannot be complete before it has begun and crossed the line. How soon after a message
// this far end begins to answer is learned from the answers seen (the least of the last few:
// each look comes a moment late); until then, nothing is held. The device is then left out of
// the event loop's watch until the expected reply can be complete, and handed over whole at the
// end of the hold (see HoldOver), instead of waking for its beginning and again for its end.
// A far end that begins sooner than before would have its replies handed over late by that much,
// so every so often a reply is left unheld and its beginning seen again.
void QtSerialPort::ExpectReply(int bytes) {
    EndHold();
    if (!readNotifier_ || !serial_.isOpen() || bytes <= 0 || answersCount_ < kAnswersSeen) return;
    if (++unlooked_ >= kLookEvery) {
        unlooked_ = 0;
        return;
    }
    const auto soonest = *std::min_element(answersSeen_.begin(), answersSeen_.end());
    const auto since = std::chrono::steady_clock::now() - wroteAt_;
    Hold(soonest - since + characterTime_ * (bytes - kCrossingBytes));
}

void QtSerialPort::AnswerBegan() {
    awaitingAnswer_ = false;
    const int seen = QueuedBytes() + static_cast<int>(serial_.bytesAvailable());
    const auto began = std::chrono::steady_clock::now() - wroteAt_ - characterTime_ * seen;
    answersSeen_[static_cast<size_t>(answersNext_)] = std::max(began, std::chrono::nanoseconds(0));
    answersNext_ = (answersNext_ + 1) % kAnswersSeen;
    answersCount_ = std::min(answersCount_ + 1, kAnswersSeen);
}

void QtSerialPort::ForgetAnswers() {
    awaitingAnswer_ = false;
    answersCount_ = 0;
    answersNext_ = 0;
    unlooked_ = 0;
}

// The hold's time is up. On a line that kept pace the awaited bytes are all there: they are read
// now, before the device is watched again (so the port's own notifier, off all this time, has
// nothing pending that could find them gone), and handed over at once, which spares the event
// loop a turn for the device. Otherwise the device is watched again and reports the rest as
// usual.
void QtSerialPort::HoldOver() {
    if (!holding_) return;
    awaitingAnswer_ = false;  // what arrived meanwhile tells nothing of when it began
    const int queued = QueuedBytes();
    const bool arrived =
        queued > 0 && queued + serial_.bytesAvailable() + static_cast<qint64>(heldInput_.size()) >=
                          receiveThreshold_;
    if (arrived) ReadQueued(queued, heldInput_);
    EndHold();
    if (arrived && !heldInput_.empty() && onReceive_) onReceive_();
}

void QtSerialPort::EndHold() {
    if (!holding_) return;
    holding_ = false;
    holdTimer_.Stop();
    if (readNotifier_ && serial_.isOpen()) readNotifier_->setEnabled(true);
}

// The terminal's own minimum: in non-canonical mode without a read timer the device is readable
// (and the port's notifier fires) once that many bytes are queued, while a non-blocking read
// still returns whatever is there. Only the control characters change, so a serial driver leaves
// the line itself alone. Opening the port or applying settings may reset it: applied again after.
void QtSerialPort::ApplyReceiveThreshold() {
#ifdef Q_OS_UNIX
    if (!serial_.isOpen()) return;
    minimum_.Set(static_cast<int>(serial_.handle()), receiveThreshold_);
#endif
}

void QtSerialPort::SetReceiveHandler(std::function<void()> handler) {
    onReceive_ = std::move(handler);
}

// A device that disappears (an adapter unplugged, the far end of a pseudo-terminal closed)
// reports resource or read errors again and again: close it quietly and let the link's silence
// handling reopen it.
void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
    if (quiet_) return;
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) Close();
}

}  // namespace sw
