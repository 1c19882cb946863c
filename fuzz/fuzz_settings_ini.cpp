// settings.ini: any bytes as the file, through ParseSettingsIni and (one input in eight)
// ReadSettingsIni.
//
// The first input byte chooses how the rest is used:
//   0: the bytes are the file as they stand;
//   1: the bytes describe lines of fields (comments, "CommPort =" fields with numbers, blanks
//      and quotes, look-alikes in other letter case or spacing, other fields); the file is
//      built from them and the ports read must be exactly the ones described;
//   2: a port number from the input is written as WriteSettingsIni writes it (one input in
//      eight: by WriteSettingsIni into a file) and read back.
//
// Always: reading the file from disk gives the same ports as reading its text; every port is a
// whole number or infinite (never "not a number", which no range check could refuse), and
// there are never more ports than "CommPort =" fields in the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "support/CommaLocale.h"
#include "files/SettingsIni.h"

using namespace sw;

namespace {

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The ports the program reads from `text`: as the text of the file, and for one input in
// `fileEvery` also from a real file (which must give the same).
std::vector<double> ReadBack(const std::string& text, bool fromFile) {
    if (!fromFile) return ParseSettingsIni(text);
    fuzz::WriteScratch("settings.ini", text);
    const SettingsIniContent content = ReadSettingsIni(fuzz::ScratchDir());
    FUZZ_CHECK(content.opened, "settings.ini did not open (code %d)", content.errorCode);
    return content.ports;
}

void CheckPorts(const std::string& text, const std::vector<double>& ports) {
    FUZZ_CHECK(ports.size() <= Occurrences(text, "CommPort ="), "%zu ports from %zu port fields",
               ports.size(), Occurrences(text, "CommPort ="));
    for (double p : ports) {
        FUZZ_CHECK(!std::isnan(p), "a port that is not a number");
        FUZZ_CHECK(std::isinf(p) || std::nearbyint(p) == p, "port %f is not whole", p);
    }
}

std::string Blanks(FuzzedDataProvider& in) {
    return std::string(in.ConsumeIntegralInRange(0, 3), ' ');
}

// Lines of described fields; `expected` receives the ports they carry.
std::string DescribedFile(FuzzedDataProvider& in, std::vector<double>& expected) {
    std::string text;
    const int lines = in.ConsumeIntegralInRange(0, 12);
    for (int l = 0; l < lines && in.remaining_bytes() > 0; ++l) {
        const int fields = in.ConsumeIntegralInRange(1, 4);
        for (int f = 0; f < fields; ++f) {
            if (f > 0) text += ",";
            text += Blanks(in);
            switch (in.ConsumeIntegralInRange(0, 5)) {
                case 0:  // a comment (everything up to the next comma)
                    text += ";Comm Port" + std::string(in.ConsumeBool() ? " =5" : "");
                    break;
                case 1:
                case 2: {  // a port field, maybe quoted, whole or with a fraction
                    const int whole = in.ConsumeIntegralInRange(-40000, 40000);
                    const int tenths = in.ConsumeIntegralInRange(0, 9);
                    const bool fraction = in.ConsumeBool();
                    std::string number = std::to_string(whole < 0 ? -whole : whole);
                    if (fraction) number += "." + std::to_string(tenths);
                    const double magnitude =
                        (whole < 0 ? -whole : whole) + (fraction ? tenths / 10.0 : 0);
                    const double value = whole < 0 ? -magnitude : magnitude;
                    const std::string field = "CommPort =" + Blanks(in) + (whole < 0 ? "-" : "") +
                                              number + (in.ConsumeBool() ? "" : " x");
                    text += in.ConsumeBool() ? "\"" + field + "\"" : field;
                    expected.push_back(std::nearbyint(value));
                    break;
                }
                case 3: {  // look-alikes that are not port fields
                    static const char* const kNot[] = {"commport =3",  "CommPort=3",
                                                       "COMMPORT =3",  "CommPort  =3",
                                                       "Comm Port =3", "xCommPort =3"};
                    text += in.PickValueInArray(kNot);
                    break;
                }
                case 4:  // "CommPort =" with nothing readable after it: port 0
                    text += "CommPort =" + std::string(in.ConsumeBool() ? "" : " abc");
                    expected.push_back(0);
                    break;
                default: {
                    std::string other = in.ConsumeRandomLengthString(8);
                    for (char& c : other)
                        if (c == ',' || c == '\n' || c == '\r' || c == '"' || c == ' ' || c == '\t')
                            c = 'x';
                    if (other.rfind("CommPort =", 0) == 0) other[0] = 'x';
                    text += other;
                    break;
                }
            }
        }
        text += in.ConsumeBool() ? "\r\n" : "\n";
    }
    return text;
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
    // Reading and writing a real file costs system calls that the text does not: one input in
    // eight goes through a file.
    const bool fromFile = (data[0] / 3) % 8 == 0;
    FuzzedDataProvider in(data + 1, size - 1);
    if (mode == 0) {
        const std::string text = in.ConsumeRemainingBytesAsString();
        const std::vector<double> ports = ReadBack(text, fromFile);
        CheckPorts(text, ports);
        if (fromFile)
            FUZZ_CHECK(ports == ParseSettingsIni(text),
                       "the file and its text give different ports");
    } else if (mode == 1) {
        std::vector<double> expected;
        const std::string text = DescribedFile(in, expected);
        const std::vector<double> ports = ReadBack(text, fromFile);
        CheckPorts(text, ports);
        FUZZ_CHECK(ports == expected, "%zu ports read, %zu described", ports.size(),
                   expected.size());
    } else {
        const int port = in.ConsumeIntegralInRange(-32768, 32767);
        std::vector<double> ports;
        if (fromFile) {
            FUZZ_CHECK(WriteSettingsIni(fuzz::ScratchDir(), port) == 0, "settings.ini not written");
            const SettingsIniContent content = ReadSettingsIni(fuzz::ScratchDir());
            FUZZ_CHECK(content.opened, "settings.ini written but not read (code %d)",
                       content.errorCode);
            ports = content.ports;
        } else {
            ports = ParseSettingsIni(SettingsIniText(port));
        }
        FUZZ_CHECK(ports.size() == 1 && ports[0] == port, "port %d written, %zu read back", port,
                   ports.size());
    }
    return 0;
}
