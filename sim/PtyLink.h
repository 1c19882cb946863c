// The simulator's end of the line: a pseudo-terminal in raw mode, with a link named comN in a
// chosen folder pointing to the terminal the tool opens. The simulator keeps the terminal side
// open itself, so a client may close and reopen the port at will.
#pragma once

#include <string>

namespace sw::sim {

class PtyLink {
public:
    PtyLink() = default;
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;
    ~PtyLink() { Close(); }

    // Creates the terminal and the link dir/comN (replacing an old link, never a file).
    bool Open(const std::string& dir, int port, std::string& error);
    // Drops the terminal (its clients see the line go away) and makes a new one under the
    // same link name.
    bool Reopen(std::string& error);
    // Closes the terminal and removes the link if it still points to it.
    void Close();

    int MasterFd() const { return master_; }
    const std::string& Device() const { return device_; }
    const std::string& Link() const { return link_; }
    // The line speed the client has set, in bits per second (0 when unknown).
    long Baud() const;
    // Lifts a client's exclusive claim on the terminal. Serial libraries claim it when they open
    // a port and give it up when they close it; a client that dies in between would otherwise
    // lock every later one out, because the simulator keeps the terminal alive.
    void ReleaseClaim() const;

private:
    bool MakeTerminal(std::string& error);
    bool MakeLink(std::string& error);
    void CloseTerminal();

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::string link_;
};

}  // namespace sw::sim
