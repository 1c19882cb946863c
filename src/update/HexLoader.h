// Intel HEX loading into the download image: 64-byte block records of program memory 0 to
// 0xBFFF, the map of blocks that received data, the reset redirection to the loader and the
// block checksums.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "platform/Dialogs.h"
#include "state/SwitchState.h"

namespace sw {

inline constexpr int kHexLineOk = 0;
inline constexpr int kHexChecksumError = -1;  // also a line shorter than its byte count announces
inline constexpr int kHexBadRecord = -2;      // over-long record or unusable extended address
inline constexpr int kHexEndOfFile = 1;       // the end-of-file record: nothing after it is read

inline constexpr int kHexMaxDataBytes = 65;
// Larger files are refused unread (a software file for 48 KiB of program memory is far smaller).
inline constexpr std::uintmax_t kHexMaxFileBytes = 64u << 20;
inline constexpr int64_t kHexWindowEnd = 49152;  // first address that is not loaded (0xC000)
inline constexpr int kResetCopyAddress = 48952;  // 0xBF38: where the file's bytes 0 to 3 go

// Number of bits 0 to 15 set in mask.
int CountBits(int32_t mask);

class HexLoader {
public:
    HexLoader(SwitchState& st, Dialogs& dialogs) : st_(st), dialogs_(dialogs) {}

    // Builds SoftwareImage and BlockMap from the file. Lines may end with CR, LF or CR LF; blank
    // lines are skipped; reading stops at the end-of-file record, which the file must have (a
    // file without one is incomplete). False, with image and map cleared, when the file cannot
    // be read, a line is faulty or the end record is missing; the user has then been told with
    // the "File Error" box.
    bool LoadHexFile(const std::string& path);
    // The same for the text of a file named `name` (as messages name it).
    bool LoadHexText(const std::string& text, const std::string& name);

    // One record: kHexLineOk (also for lines that do not start with ":"), kHexEndOfFile,
    // kHexChecksumError or kHexBadRecord.
    int ParseHexLine(const std::string& line);

    void ClearImage();
    void RedirectResetVector();
    // Byte 68 of every block. Blocks this loader has not written since it cleared the image
    // take their known checksum; the others are summed.
    void ChecksumBlocks();

    int64_t HexUpperAddress() const { return hexUpperAddress_; }

private:
    void FileError(const std::string& text);
    // After ClearImage: puts the blocks written since back as cleared, so the image is as
    // ClearImage left it (a refused file leaves nothing of itself) without copying all of it.
    void UndoWrites();

    SwitchState& st_;
    Dialogs& dialogs_;
    int64_t hexUpperAddress_ = 0;
    // Blocks written since ClearImage; all of them until the image was first cleared here.
    std::bitset<kImageBlocks> written_;
    bool cleared_ = false;
};

}  // namespace sw
