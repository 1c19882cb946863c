// The settings file: writer, save dialog flow, reader and open dialog flow.
#include "files/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "files/AtomicFile.h"
#include "files/CSVParse.h"
#include "link/Requests.h"
#include "state/Bits.h"
#include "state/Numbers.h"
#include "state/RegisterMap.h"

namespace sw {

namespace {

constexpr int kUnitNameRegisters = reg::kUnitNameCount;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void AppendLine(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

// "reg,value" and the line end, written straight into the text.
void AppendRegister(std::string& out, int reg, long long value) {
    // The register number may use at most 20 characters, and the value is written only up to two
    // bytes short of the end, so CR LF always fits. For example, register 110 with value 65 gives
    // "110,65\r\n".
    char line[48];
    char* end = std::to_chars(line, line + 20, reg).ptr;
    *end++ = ',';
    end = std::to_chars(end, line + sizeof line - 2, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    out.append(line, static_cast<size_t>(end - line));
}

// Reads the file's lines in order, counting them, and says what is wrong where.
class LineReader {
public:
    explicit LineReader(CSVParse& csv) : csv_(csv) {}
    int line = 0;
    std::string reason;

    bool Next() {
        if (!csv_.LoadNextLine()) {
            reason = "the file ends after line " + std::to_string(line) + " of " +
                     std::to_string(kSettingsFileLines);
            ++line;
            return false;
        }
        ++line;
        return true;
    }
    bool Skip(int count) {
        for (int k = 0; k < count; ++k)
            if (!Next()) return false;
        return true;
    }
    // Reads `count` value lines into data[0..count-1]: field 2 of each, a decimal number
    // (halves to even), 0 to 65535.
    bool Values(std::array<int32_t, 151>& data, int count) {
        for (int k = 0; k < count; ++k) {
            if (!Next()) return false;
            if (csv_.FieldCount() < 2) {
                reason = "no value after the register number";
                return false;
            }
            int64_t v = 0;
            const std::string field = csv_.GetField(2);
            if (!ParseWholeNumber(field, 0, 65535, v)) {
                reason = "\"" + field + "\" is not a register value 0 to 65535";
                return false;
            }
            data[static_cast<size_t>(k)] = static_cast<int32_t>(v);
        }
        return true;
    }

private:
    CSVParse& csv_;
};

}  // namespace

// The error_code overload of file_size returns (uintmax_t)-1 on failure, so a missing or
// unreadable path gives false rather than throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size != static_cast<std::uintmax_t>(-1);
}

// The layout is a header pair, the main registers, then the unit name registers with no header
// between them, then a header pair and the static MAC table, and a header pair and the VLAN table.
// The reader expects exactly this order, and its line numbers follow from it.
std::string SettingsFileText(const SwitchState& st) {
    std::string out;
    out.reserve(4096);
    AppendLine(out, "General Data");
    AppendLine(out, "Offset,Value");
    for (int r = 0; r < reg::kSettingsFileCount; ++r)
        AppendRegister(out, r, st.SettingsImage[static_cast<size_t>(r)]);
    for (int k = 0; k < kUnitNameRegisters; ++k) {
        // Each character is written as its byte value, 0 to 255 through the unsigned char cast.
        // Characters beyond the unit name registers are dropped, and a shorter name is padded with
        // kUnitNamePad.
        int code = k < static_cast<int>(st.UnitName.size())
                       ? static_cast<unsigned char>(st.UnitName[static_cast<size_t>(k)])
                       : reg::kUnitNamePad;
        AppendRegister(out, reg::kUnitNameStart + k, code);
    }
    AppendLine(out, "Static MAC Data");
    AppendLine(out, "Offset,Value");
    for (int i = 0; i < reg::kStaticMacCount; ++i)
        AppendRegister(out, reg::kStaticMacStart + i, st.StaticMacImage[static_cast<size_t>(i)]);
    AppendLine(out, "VLAN Data");
    AppendLine(out, "Offset,Value");
    for (int i = 0; i < reg::kVlanCount; ++i)
        AppendRegister(out, reg::kVlanStart + i, st.VlanImage[static_cast<size_t>(i)]);
    return out;
}

bool WriteSettingsFile(const SwitchState& st, const std::string& path) {
    return ReplaceFileContents(path, SettingsFileText(st)) == 0;
}

void SaveSettings(SwitchState& st, Dialogs& dialogs, const StatusFn& showStatus) {
    FileChoice choice = dialogs.SaveFile("Save Switch Settings as", "*.csv", st.AppPath + "/*.csv");
    if (!choice.chosen) return;
    std::string path = choice.path;
    // Only a lowercase ".csv" ending is recognised, so "set.CSV" is saved as "set.CSV.csv". The
    // overwrite question is asked about this final path.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".csv") != 0) path += ".csv";
    if (FileExists(path)) {
        Answer a = dialogs.MessageBox(choice.title + " already exists, Overwrite?", "File Exists",
                                      Icon::Information, Buttons::YesNo);
        if (a != Answer::Yes) return;
    }
    if (WriteSettingsFile(st, path))
        showStatus(Upper(choice.title) + " HAS BEEN SAVED");
    else
        showStatus(Upper(choice.title) + " COULD NOT BE SAVED");
}

namespace {

// The checks of a settings file on a reader already opened on it.
SettingsFileRead ReadSettings(CSVParse& csv) {
    SettingsFileRead read;
    if (!csv.Status()) {
        read.reason = "cannot be opened";
        return read;
    }
    LineReader lines(csv);
    // Only field 1 is compared, after trimming, so " General Data ,x" is accepted. The result
    // stays Invalid here and for a file that cannot be opened. Only failures from the value lines
    // onward give HasErrors.
    if (!lines.Next() || csv.GetField(1) != "General Data") {
        read.line = 1;
        read.reason = "the first line is not \"General Data\"";
        return read;
    }
    // The "Offset,Value" and section-name lines are skipped without checking their text. The &&
    // chain stops at the first failure, so lines.line and lines.reason describe that failure.
    // Lines after the VLAN table are never read.
    const bool ok = lines.Skip(1) && lines.Values(read.rows[0].Data, reg::kSettingsFileCount) &&
                    lines.Values(read.rows[1].Data, kUnitNameRegisters) && lines.Skip(2) &&
                    lines.Values(read.rows[2].Data, reg::kStaticMacCount) && lines.Skip(2) &&
                    lines.Values(read.rows[3].Data, reg::kVlanCount);
    if (!ok) {
        read.result = SettingsFileResult::HasErrors;
        read.line = lines.line;
        read.reason = lines.reason;
        return read;
    }
    read.result = SettingsFileResult::Queued;
    return read;
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::string& path) {
    CSVParse csv;
    csv.FieldSeperator(",");
    csv.FileName(path);
    return ReadSettings(csv);
}

SettingsFileRead ReadSettingsText(std::string text) {
    CSVParse csv;
    csv.FieldSeperator(",");
    csv.Text(std::move(text));
    return ReadSettings(csv);
}

std::array<RequestRow, 4> SettingsFileRequest(const SettingsFileRead& read, int mode) {
    // The main settings go as the pages send them (registers 0 to 95 of the 110 kept), the unit
    // name is always saved, the two tables whole.
    const int16_t m = static_cast<int16_t>(mode);
    // The unit name row ignores mode and is always a save.
    const std::array<int16_t, 4> modes{m, kModeSave, m, m};
    const std::array<int32_t, 4> starts{reg::kSettingsStart, reg::kUnitNameStart,
                                        reg::kStaticMacStart, reg::kVlanStart};
    const std::array<int32_t, 4> counts{reg::kSettingsCount, reg::kUnitNameCount,
                                        reg::kStaticMacCount, reg::kVlanCount};
    // Only Data matters in the copy; Mode, Start and Count of every row are replaced below.
    std::array<RequestRow, 4> rows = read.rows;
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r].Mode = modes[r];
        rows[r].Start = starts[r];
        rows[r].Count = counts[r];
    }
    return rows;
}

std::string SettingsFileStatus(const SettingsFileRead& read, const std::string& title) {
    switch (read.result) {
        case SettingsFileResult::Invalid:
            return "CSV File(" + title + ") Invalid";
        case SettingsFileResult::HasErrors:
            return "CSV File(" + title + ") Has Errors";
        default:
            // A Queued result has no status text.
            return {};
    }
}

SettingsFileResult SendSettingsFile(SwitchState& st, int mode, const FileChoice& file,
                                    const StatusFn& showStatus) {
    return TakeSettingsFile(st, mode, ReadSettingsFile(file.path), file, showStatus);
}

SettingsFileResult TakeSettingsFile(SwitchState& st, int mode, const SettingsFileRead& read,
                                    const FileChoice& file, const StatusFn& showStatus) {
    // The rows are read aside and take the table's place only when the whole file is good, so
    // a faulty file never changes a request that is still being sent.
    if (read.result != SettingsFileResult::Queued) {
        // On success nothing is shown here; the request queue takes over from this point.
        showStatus(SettingsFileStatus(read, file.title));
        return read.result;
    }
    const std::array<RequestRow, 4> rows = SettingsFileRequest(read, mode);
    // The whole chosen path, not just its title, is stored in upper case.
    st.RequestFileName = Upper(file.path);
    QueueRequest(st, std::vector<RequestRow>(rows.begin(), rows.end()));
    return SettingsFileResult::Queued;
}

void OpenSettingsFile(SwitchState& st, Dialogs& dialogs, int mode, const StatusFn& showStatus) {
    FileChoice choice = dialogs.OpenFile("Open Switch Settings", "*.csv", st.AppPath + "/*.csv");
    if (!choice.chosen) return;
    SendSettingsFile(st, mode, choice, showStatus);
}

}  // namespace sw
