// A plain libmodbus RTU master reading the eleven blocks of the poll cycle (the same slave
// addresses, registers and counts as the link) over and over: the figure the link's poll cycle
// is compared with. link_bench runs it against the same simulated switch.
//
//   modbus_master DEVICE [--cycles N]
//
// Prints "cycle_ms <mean ms of one cycle of eleven reads>" and exits 0; on a failed read it says
// which one and exits 1.
#include <errno.h>
#include <modbus.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Slave address, first register and count of each read of the cycle, in order.
struct Read {
    int slave;
    int first;
    int count;
};
constexpr Read kCycle[] = {
    {1, 0, 125},  {1, 125, 34}, {2, 110, 18}, {1, 160, 34}, {1, 256, 34}, {1, 350, 64},
    {1, 414, 64}, {1, 478, 64}, {1, 542, 64}, {1, 606, 64}, {1, 670, 10},
};
constexpr int kWarmUpCycles = 5;
constexpr int kBaud = 115200;

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

bool OneCycle(modbus_t* ctx) {
    uint16_t values[125];
    for (const Read& r : kCycle) {
        modbus_set_slave(ctx, r.slave);
        if (modbus_read_registers(ctx, r.first, r.count, values) != r.count) {
            std::fprintf(stderr, "modbus_master: reading %d registers from %d at address %d: %s\n",
                         r.count, r.first, r.slave, modbus_strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: modbus_master DEVICE [--cycles N]\n");
        return 2;
    }
    int cycles = 100;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cycles" && i + 1 < argc) {
            cycles = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: modbus_master DEVICE [--cycles N]\n");
            return 2;
        }
    }
    if (cycles < 1) return 2;

    modbus_t* ctx = modbus_new_rtu(argv[1], kBaud, 'N', 8, 1);
    if (!ctx) return 1;
    modbus_set_response_timeout(ctx, 2, 0);
    if (modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "modbus_master: cannot open %s: %s\n", argv[1],
                     modbus_strerror(errno));
        modbus_free(ctx);
        return 1;
    }
    int result = 0;
    for (int i = 0; i < kWarmUpCycles && result == 0; ++i)
        if (!OneCycle(ctx)) result = 1;
    const double start = Now();
    for (int i = 0; i < cycles && result == 0; ++i)
        if (!OneCycle(ctx)) result = 1;
    if (result == 0) std::printf("cycle_ms %.3f\n", (Now() - start) * 1000.0 / cycles);
    modbus_close(ctx);
    modbus_free(ctx);
    return result;
}
