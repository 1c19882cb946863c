// Settings files: any bytes as a CSV file, through CSVParse and the settings file reader.
//
// The first input byte chooses how the rest is used (modulo 3), and whether it goes through a
// real file (one input in eight) or straight to the reader as text (the same line splitting):
//   0: the CSV reader alone, with a separator taken from the input, on the rest as a file;
//   1: the rest is a settings file opened with "Open and Send" or "Open and Save";
//   2: a settings file written from a state image taken from the input, then damaged in one
//      place chosen by the input (a line cut off or replaced, the file cut short), then opened.
//
// What must hold: the reader returns every line of the file, once, and nothing after its end;
// a field never carries blanks at its ends nor the separator, and fields out of range are empty.
// A file that is not taken leaves the request table, its counters and the requested step
// exactly as they were (a request being sent goes on untouched). A file that is taken queues the
// four rows with their fixed modes, starts and counts, and only values 0..65535. A settings file
// written from an image whose values all fit is taken, and its rows carry exactly the image.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "support/CommaLocale.h"
#include "files/CSVParse.h"
#include "files/SettingsFile.h"
#include "state/SwitchState.h"

using namespace sw;

namespace {

// The lines of a text as a line reader gives them: LF ends a line, a CR before it is not part
// of it, a last line without a line break counts, and nothing follows the last line break.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

// The length of every line SplitLines would give, without making the lines (`lengths` keeps
// its room from input to input).
void LineLengths(const std::string& text, std::vector<size_t>& lengths) {
    lengths.clear();
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const bool cr = end > from && text[end - 1] == '\r';
        lengths.push_back(end - from - (cr ? 1 : 0));
        from = end + 1;
    }
}

// How many lines SplitLines would give, without making them.
size_t CountLines(const std::string& text) {
    const size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

void CheckReader(FuzzedDataProvider& in, bool viaFile) {
    const std::string separator = in.ConsumeRandomLengthString(4);
    const std::string text = in.ConsumeRemainingBytesAsString();

    CSVParse csv;
    csv.FieldSeperator(separator);
    const std::string sep = csv.FieldSeperator();
    FUZZ_CHECK(sep.empty() || (sep.front() != ' ' && sep.back() != ' '),
               "separator kept its blanks");
    if (viaFile)
        csv.FileName(fuzz::WriteScratch("reader.csv", text));
    else
        csv.Text(text);
    FUZZ_CHECK(csv.Status(), "an existing file did not open: %s", csv.GetErrorMessage().c_str());
    FUZZ_CHECK(csv.GetErrorMessage().empty(), "error text after a good open");

    static std::vector<size_t>* const lines = new std::vector<size_t>;
    LineLengths(text, *lines);
    size_t read = 0;
    while (csv.LoadNextLine()) {
        FUZZ_CHECK(read < lines->size(), "line %zu read past the end of a %zu-line file", read + 1,
                   lines->size());
        const size_t length = (*lines)[read++];
        const int n = csv.FieldCount();
        FUZZ_CHECK((n == 0) == (length == 0), "line %zu: %d fields", read, n);
        size_t total = 0;
        for (int f = 1; f <= n; ++f) {
            const std::string field = csv.GetField(f);
            total += field.size();
            if (!field.empty())
                FUZZ_CHECK(field.front() != ' ' && field.back() != ' ',
                           "line %zu field %d not trimmed", read, f);
            if (!sep.empty())
                FUZZ_CHECK(field.find(sep) == std::string::npos, "field holds the separator");
        }
        FUZZ_CHECK(total <= length, "fields longer than their line");
        FUZZ_CHECK(
            csv.GetField(0).empty() && csv.GetField(-1).empty() && csv.GetField(n + 1).empty(),
            "a field out of range is not empty");
    }
    FUZZ_CHECK(read == lines->size(), "read %zu of %zu lines", read, lines->size());
    const int lastCount = csv.FieldCount();
    FUZZ_CHECK(!csv.LoadNextLine() && csv.FieldCount() == lastCount,
               "reading on after the end changed something");
}

// A request that may be in progress when the file is opened.
void PriorRequest(FuzzedDataProvider& in, SwitchState& st) {
    st.RequestCount = static_cast<int16_t>(in.ConsumeIntegralInRange(0, 4));
    st.RequestIndex = static_cast<int16_t>(in.ConsumeIntegralInRange(0, 3));
    st.RequestedStep = static_cast<int16_t>(in.ConsumeBool() ? kNoRequestedStep : 20);
    st.RequestFileName = "EARLIER.CSV";
    for (auto& row : st.RequestTable) {
        row.Mode = 1;
        row.Start = in.ConsumeIntegralInRange(0, 300);
        row.Count = in.ConsumeIntegralInRange(1, 127);
        row.Data[0] = in.ConsumeIntegralInRange(0, 65535);
        row.Data[150] = 4242;
    }
}

bool SameRows(const decltype(SwitchState::RequestTable)& a,
              const decltype(SwitchState::RequestTable)& b) {
    for (size_t r = 0; r < a.size(); ++r) {
        const RequestRow &x = a[r], &y = b[r];
        if (x.Mode != y.Mode || x.Start != y.Start || x.Count != y.Count || x.Data != y.Data)
            return false;
    }
    return true;
}

// Opens `text` as a settings file and checks the outcome; returns it.
SettingsFileResult OpenAndCheck(FuzzedDataProvider& in, const std::string& text, int mode,
                                SwitchState& st, bool viaFile) {
    PriorRequest(in, st);
    struct Request {
        decltype(SwitchState::RequestTable) table;
        int16_t count, index, requested;
        std::string fileName;
    };
    const Request before{st.RequestTable, st.RequestCount, st.RequestIndex, st.RequestedStep,
                         st.RequestFileName};

    std::vector<std::string> statuses;
    const StatusFn status = [&](const std::string& s) { statuses.push_back(s); };
    SettingsFileResult result;
    if (viaFile) {
        const FileChoice file{true, fuzz::WriteScratch("settings.csv", text), "settings.csv"};
        result = SendSettingsFile(st, mode, file, status);
    } else {
        const FileChoice file{true, "settings.csv", "settings.csv"};
        result = TakeSettingsFile(st, mode, ReadSettingsText(text), file, status);
    }

    if (result != SettingsFileResult::Queued) {
        FUZZ_CHECK(SameRows(st.RequestTable, before.table) && st.RequestCount == before.count &&
                       st.RequestIndex == before.index && st.RequestedStep == before.requested &&
                       st.RequestFileName == before.fileName,
                   "a file that was not taken changed the request");
        FUZZ_CHECK(statuses.size() == 1, "%zu status texts for a refused file", statuses.size());
        const std::string expected = result == SettingsFileResult::Invalid
                                         ? "CSV File(settings.csv) Invalid"
                                         : "CSV File(settings.csv) Has Errors";
        FUZZ_CHECK(statuses[0] == expected, "status '%s'", statuses[0].c_str());
        return result;
    }
    FUZZ_CHECK(statuses.empty(), "a queued file showed a status text");
    FUZZ_CHECK(st.RequestCount == 4 && st.RequestIndex == 0 && st.RequestedStep == 20,
               "request counters");
    const int modes[] = {mode, 2, mode, mode}, starts[] = {0, 110, 160, 256},
              counts[] = {96, 18, 32, 32};
    for (int r = 0; r < 4; ++r) {
        const RequestRow& row = st.RequestTable[r];
        FUZZ_CHECK(row.Mode == modes[r] && row.Start == starts[r] && row.Count == counts[r],
                   "row %d header", r);
        for (int i = 0; i < 151; ++i)
            FUZZ_CHECK(row.Data[i] >= 0 && row.Data[i] <= 65535, "row %d value %d = %d", r, i,
                       row.Data[i]);
    }
    FUZZ_CHECK(CountLines(text) >= static_cast<size_t>(kSettingsFileLines),
               "a short file was taken");
    return result;
}

int32_t ImageValue(FuzzedDataProvider& in, bool inRange) {
    if (!inRange && in.ConsumeIntegralInRange(0, 63) == 0) return in.ConsumeIntegral<int32_t>();
    return in.ConsumeIntegralInRange(0, 65535);
}

void RoundTrip(FuzzedDataProvider& in, bool viaFile) {
    SwitchState* st = &fuzz::State();
    fuzz::ResetState(*st);
    const bool allInRange = in.ConsumeBool();
    for (int r = 0; r < 110; ++r) st->SettingsImage[r] = ImageValue(in, allInRange);
    for (int i = 0; i < 32; ++i) st->StaticMacImage[i] = ImageValue(in, allInRange);
    for (int i = 0; i < 32; ++i) st->VlanImage[i] = ImageValue(in, allInRange);
    st->UnitName = in.ConsumeRandomLengthString(24);
    const int mode = in.ConsumeIntegralInRange(1, 2);

    std::string text = SettingsFileText(*st);
    const int damage = in.ConsumeIntegralInRange(0, 3);
    if (damage > 0) {
        std::vector<std::string> lines = SplitLines(text);
        const size_t at = in.ConsumeIntegralInRange<size_t>(0, lines.size() - 1);
        if (damage == 1) lines[at] = in.ConsumeRandomLengthString(24);
        if (damage == 2) lines.resize(at);
        if (damage == 3)
            lines[at] = lines[at].substr(0, in.ConsumeIntegralInRange<size_t>(0, lines[at].size()));
        text.clear();
        for (const auto& l : lines) text += l + "\r\n";
    }
    bool fits = true;
    for (int r = 0; r < 110; ++r)
        fits = fits && st->SettingsImage[r] >= 0 && st->SettingsImage[r] <= 65535;
    for (int i = 0; i < 32; ++i)
        fits = fits && st->StaticMacImage[i] >= 0 && st->StaticMacImage[i] <= 65535;
    for (int i = 0; i < 32; ++i) fits = fits && st->VlanImage[i] >= 0 && st->VlanImage[i] <= 65535;

    const SettingsFileResult result = OpenAndCheck(in, text, mode, *st, viaFile);
    if (damage == 0 && !fits)
        FUZZ_CHECK(result == SettingsFileResult::HasErrors, "a value no register holds was taken");
    if (damage == 0 && fits) {
        FUZZ_CHECK(result == SettingsFileResult::Queued,
                   "a file written by the program was refused");
        for (int r = 0; r < 110; ++r)
            FUZZ_CHECK(st->RequestTable[0].Data[r] == st->SettingsImage[r], "register %d", r);
        for (int k = 0; k < 18; ++k) {
            const int code = k < static_cast<int>(st->UnitName.size())
                                 ? static_cast<uint8_t>(st->UnitName[k])
                                 : 32;
            FUZZ_CHECK(st->RequestTable[1].Data[k] == code, "unit name register %d", 110 + k);
        }
        for (int i = 0; i < 32; ++i) {
            FUZZ_CHECK(st->RequestTable[2].Data[i] == st->StaticMacImage[i], "register %d",
                       160 + i);
            FUZZ_CHECK(st->RequestTable[3].Data[i] == st->VlanImage[i], "register %d", 256 + i);
        }
    }
    if (damage == 2) FUZZ_CHECK(result != SettingsFileResult::Queued, "a file cut short was taken");
}

}  // namespace

// The program reads these files in the user's locale (Qt takes it from the environment), and a
// comma as the decimal separator is where reading numbers can go wrong: fuzz under such a locale
// when the system has or can build one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static sw::test::CommaDecimalLocale comma;
    std::fprintf(stderr, "LC_NUMERIC with a decimal comma: %s\n",
                 comma.Active() ? "yes" : "not available");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[0] % 3;
    const bool viaFile = data[0] / 3 % 8 == 7;
    FuzzedDataProvider in(data + 1, size - 1);
    if (mode == 0) {
        CheckReader(in, viaFile);
    } else if (mode == 1) {
        const int openMode = in.ConsumeIntegralInRange(1, 2);
        SwitchState* st = &fuzz::State();
        fuzz::ResetState(*st);
        const std::string text = in.ConsumeRandomLengthString(in.remaining_bytes());
        OpenAndCheck(in, text, openMode, *st, viaFile);
    } else {
        RoundTrip(in, viaFile);
    }
    return 0;
}
