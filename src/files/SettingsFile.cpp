// The settings file: writer, save dialog flow, reader and open dialog flow.
#include "files/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "files/AtomicFile.h"
#include "files/CSVParse.h"
#include "state/Bits.h"
#include "state/Numbers.h"

namespace sw {

namespace {

constexpr int kUnitNameRegisters = 18;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void AppendLine(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

void AppendRegister(std::string& out, int reg, long long value) {
    AppendLine(out, std::to_string(reg) + "," + std::to_string(value));
}

// Field 2 of the line read last as a register value: a decimal number, halves to even,
// 0 to 65535.
bool RegisterValue(const CSVParse& csv, int32_t& value) {
    if (csv.FieldCount() < 2) return false;
    int64_t v = 0;
    if (!ParseWholeNumber(csv.GetField(2), 0, 65535, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Reads `count` value lines into data[0..count-1]; false when the file ends early or a value
// is bad.
bool ReadValues(CSVParse& csv, std::array<int32_t, 151>& data, int count) {
    for (int k = 0; k < count; ++k) {
        if (!csv.LoadNextLine() || !RegisterValue(csv, data[static_cast<size_t>(k)])) return false;
    }
    return true;
}

bool SkipLines(CSVParse& csv, int count) {
    for (int k = 0; k < count; ++k)
        if (!csv.LoadNextLine()) return false;
    return true;
}

}  // namespace

bool FileExists(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size != static_cast<std::uintmax_t>(-1);
}

std::string SettingsFileText(const SwitchState& st) {
    std::string out;
    out.reserve(4096);
    AppendLine(out, "General Data");
    AppendLine(out, "Offset,Value");
    for (int reg = 0; reg < 110; ++reg)
        AppendRegister(out, reg, st.SettingsImage[static_cast<size_t>(reg)]);
    for (int k = 0; k < kUnitNameRegisters; ++k) {
        int code = k < static_cast<int>(st.UnitName.size())
                       ? static_cast<unsigned char>(st.UnitName[static_cast<size_t>(k)])
                       : 32;
        AppendRegister(out, 110 + k, code);
    }
    AppendLine(out, "Static MAC Data");
    AppendLine(out, "Offset,Value");
    for (int i = 0; i < 32; ++i)
        AppendRegister(out, 160 + i, st.StaticMacImage[static_cast<size_t>(i)]);
    AppendLine(out, "VLAN Data");
    AppendLine(out, "Offset,Value");
    for (int i = 0; i < 32; ++i) AppendRegister(out, 256 + i, st.VlanImage[static_cast<size_t>(i)]);
    return out;
}

bool WriteSettingsFile(const SwitchState& st, const std::string& path) {
    return ReplaceFileContents(path, SettingsFileText(st)) == 0;
}

void SaveSettings(SwitchState& st, Dialogs& dialogs, const StatusFn& showStatus) {
    FileChoice choice = dialogs.SaveFile("Save Switch Settings as", "*.csv", st.AppPath + "/*.csv");
    if (!choice.chosen) return;
    std::string path = choice.path;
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

SettingsFileResult SendSettingsFile(SwitchState& st, int mode, const FileChoice& file,
                                    const StatusFn& showStatus) {
    CSVParse csv;
    csv.FieldSeperator(",");
    csv.FileName(file.path);
    if (!csv.Status()) {
        showStatus("CSV File(" + file.title + ") Invalid");
        return SettingsFileResult::Invalid;
    }
    csv.LoadNextLine();
    if (csv.GetField(1) != "General Data") {
        showStatus("CSV File(" + file.title + ") Invalid");
        return SettingsFileResult::Invalid;
    }

    // The rows are built aside and take the table's place only when the whole file is good, so
    // a faulty file never changes a request that is still being sent.
    std::array<RequestRow, 4> rows{};
    bool ok = SkipLines(csv, 1) && ReadValues(csv, rows[0].Data, 110) &&
              ReadValues(csv, rows[1].Data, kUnitNameRegisters) && SkipLines(csv, 2) &&
              ReadValues(csv, rows[2].Data, 32) && SkipLines(csv, 2) &&
              ReadValues(csv, rows[3].Data, 32);
    if (!ok) {
        showStatus("CSV File(" + file.title + ") Has Errors");
        return SettingsFileResult::HasErrors;
    }

    const int16_t m = static_cast<int16_t>(mode);
    const std::array<int16_t, 4> modes{m, 2, m, m};
    const std::array<int32_t, 4> starts{0, 110, 160, 256};
    const std::array<int32_t, 4> counts{96, 18, 32, 32};
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r].Mode = modes[r];
        rows[r].Start = starts[r];
        rows[r].Count = counts[r];
        st.RequestTable[r] = rows[r];
    }
    st.RequestFileName = Upper(file.path);
    st.RequestIndex = 0;
    st.RequestCount = 4;
    st.RequestedStep = 20;
    return SettingsFileResult::Queued;
}

void OpenSettingsFile(SwitchState& st, Dialogs& dialogs, int mode, const StatusFn& showStatus) {
    FileChoice choice = dialogs.OpenFile("Open Switch Settings", "*.csv", st.AppPath + "/*.csv");
    if (!choice.chosen) return;
    SendSettingsFile(st, mode, choice, showStatus);
}

}  // namespace sw
