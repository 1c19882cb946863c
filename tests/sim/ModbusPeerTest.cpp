// switchsim on its pseudo-terminal against libmodbus as the RTU master: an implementation of the
// protocol that nobody here wrote checks our framing, CRC and exception replies.
#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "support/SimProcess.h"

namespace {

using sw::test::SimProcess;

// Deleter for the libmodbus context: closes the link and then frees the context, so a Modbus
// handle releases both when it is reset or goes out of scope, including the partly set-up context
// that Connect drops on failure.
struct ModbusCloser {
    void operator()(modbus_t* ctx) const {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};
using Modbus = std::unique_ptr<modbus_t, ModbusCloser>;

// Returns null when either the context cannot be made or the port cannot be opened, leaving errno
// as libmodbus set it for the caller's message. The line runs at 115200 baud, no parity, 8 data
// bits, 1 stop bit, and each request goes to the given slave address.
Modbus Connect(const std::string& path, int slave) {
    Modbus ctx(modbus_new_rtu(path.c_str(), 115200, 'N', 8, 1));
    if (!ctx) return nullptr;
    modbus_set_slave(ctx.get(), slave);
    modbus_set_response_timeout(ctx.get(), 3, 0);  // generous: the machine may be busy
    // modbus_connect returns 0 on success; on any other result the early return lets ModbusCloser
    // close and free the context.
    if (modbus_connect(ctx.get()) != 0) return nullptr;
    return ctx;
}

class ModbusPeer : public ::testing::Test {
protected:
    // A fatal assertion here stops the test before its body runs. The simulator is checked first
    // so no connection is tried against a process that failed to start.
    void SetUp() override {
        ASSERT_TRUE(sim.Ready()) << sim.Error();
        ctx = Connect(sim.linkPath(), 1);
        ASSERT_TRUE(ctx) << modbus_strerror(errno);
    }
    // Declared before ctx, so members are destroyed in reverse order: the connection closes while
    // the simulator is still alive.
    SimProcess sim;
    Modbus ctx;
};

TEST_F(ModbusPeer, ReadsTheMainSettingsAsThePollDoes) {
    std::vector<uint16_t> regs(125);
    // 125 registers is the most a single Modbus read may ask for; the simulator's dump of all 301
    // holding registers must match them one for one.
    ASSERT_EQ(modbus_read_registers(ctx.get(), 0, 125, regs.data()), 125) << modbus_strerror(errno);
    const std::vector<int> dumped = sim.Registers();
    ASSERT_EQ(dumped.size(), 301u);
    for (int r = 0; r < 125; ++r) EXPECT_EQ(regs[r], dumped[r]) << "register " << r;
    EXPECT_EQ(regs[0], 0x0107);
    EXPECT_EQ(regs[1] & 1, 1) << "running";
    EXPECT_EQ(regs[1] & 0xF0, 0) << "bits 4-7 clear";
    std::vector<uint16_t> tail(34);
    // A second read of 34 registers covers 125 to 158, so tail[3] is register 128, which holds
    // 0x0105, and tail[4] is register 129.
    ASSERT_EQ(modbus_read_registers(ctx.get(), 125, 34, tail.data()), 34) << modbus_strerror(errno);
    EXPECT_EQ(tail[128 - 125], 0x0105);
    EXPECT_EQ(tail[129 - 125] & 7, 7);
}

TEST_F(ModbusPeer, ReadsTheUnitNameAtAddressTwo) {
    // reset runs ModbusCloser, freeing the port before the second connection opens it.
    ctx.reset();  // one client on the line at a time
    Modbus two = Connect(sim.linkPath(), 2);
    ASSERT_TRUE(two);
    std::vector<uint16_t> name(18);
    ASSERT_EQ(modbus_read_registers(two.get(), 110, 18, name.data()), 18) << modbus_strerror(errno);
    std::string text;
    // Each register carries one character; the cast keeps its low byte, so 18 registers give an
    // 18-character name padded with spaces.
    for (uint16_t c : name) text += static_cast<char>(c);
    EXPECT_EQ(text, "WORKSHOP SWITCH   ");
}

TEST_F(ModbusPeer, WrittenVlanTableReadsBack) {
    std::vector<uint16_t> table(32);
    // Odd entries get 0x20 joined with the index, e.g. i = 3 gives 0x23; even entries get 100 + i,
    // e.g. i = 4 gives 104.
    for (int i = 0; i < 32; ++i)
        table[i] = static_cast<uint16_t>(i % 2 ? 0x20 | (i & 0x1F) : 100 + i);
    ASSERT_EQ(modbus_write_registers(ctx.get(), 256, 32, table.data()), 32)
        << modbus_strerror(errno);
    std::vector<uint16_t> back(34);
    // Reads back 34 registers, as the poll does, but only the 32 written are compared.
    ASSERT_EQ(modbus_read_registers(ctx.get(), 256, 34, back.data()), 34) << modbus_strerror(errno);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back[i], table[i]) << "register " << 256 + i;
}

TEST_F(ModbusPeer, ReadsTheDynamicTableByInputRegisters) {
    std::vector<uint16_t> first(125);
    ASSERT_EQ(modbus_read_input_registers(ctx.get(), 0, 125, first.data()), 125)
        << modbus_strerror(errno);
    const uint16_t status = first[0];
    ASSERT_EQ(status & 0x1000, 0) << "table not empty";
    // The low 12 bits of the status hold (count - 1) * 3; a status of 117 gives 117 / 3 + 1 = 40
    // entries. Bit 0x1000 marks an empty table.
    const int count = (status & 0x0FFF) / 3 + 1;
    EXPECT_GE(count, 35);
    EXPECT_LE(count, 45);
    // The second block starts with entry 31: the register after the 31 entries of the first.
    std::vector<uint16_t> second(125);
    ASSERT_EQ(modbus_read_input_registers(ctx.get(), 125, 125, second.data()), 125)
        << modbus_strerror(errno);
    int ports[8] = {};
    // Each entry is four registers; bits 4 to 6 of the fourth give the zero-based port, so
    // ports[4] is port 5 and ports[5] a sixth port.
    auto tally = [&](const uint16_t* e) { ++ports[(e[3] >> 4) & 7]; };
    // The first block holds 31 entries after the status register, from register 1 to 124.
    for (int i = 0; i < 31 && i < count; ++i) tally(&first[1 + 4 * i]);
    for (int i = 31; i < count; ++i) tally(&second[4 * (i - 31)]);
    EXPECT_GT(ports[0], 0);
    EXPECT_EQ(ports[4], 0) << "nothing is plugged into port 5";
    EXPECT_EQ(ports[5], 1) << "the controller's own address";
    // Past the learned entries everything reads zero.
    EXPECT_EQ(second[4 * (count - 31)], 0);
}

TEST_F(ModbusPeer, ReadOutsideTheMapIsAnIllegalAddress) {
    std::vector<uint16_t> regs(10);
    // libmodbus reports an exception reply with code 2, illegal data address, as EMBXILADD with a
    // return of -1.
    EXPECT_EQ(modbus_read_registers(ctx.get(), 700, 10, regs.data()), -1);
    EXPECT_EQ(errno, EMBXILADD);
    // 675 plus 10 reaches 684, while the counter totals end at 679.
    EXPECT_EQ(modbus_read_registers(ctx.get(), 675, 10, regs.data()), -1)
        << "runs past the last total";
    EXPECT_EQ(errno, EMBXILADD);
    const uint16_t value = 1;
    EXPECT_EQ(modbus_write_registers(ctx.get(), 128, 1, &value), -1)
        << "the version is not writable";
    EXPECT_EQ(errno, EMBXILADD);
}

TEST_F(ModbusPeer, RefusedWritesCarryTheChosenCode) {
    // The text command makes the simulator refuse writes with exception code 4, which libmodbus
    // reports as EMBXSFAIL.
    ASSERT_EQ(sim.Command("refuse-writes 4"), "OK refuse-writes 4");
    const uint16_t value = 1;
    EXPECT_EQ(modbus_write_registers(ctx.get(), 1, 1, &value), -1);
    EXPECT_EQ(errno, EMBXSFAIL);
    ASSERT_EQ(sim.Command("refuse-writes off"), "OK refuse-writes off");
    // Writes must work again after "off", so the refusal came from the command and not from
    // register 1.
    EXPECT_EQ(modbus_write_registers(ctx.get(), 1, 1, &value), 1) << modbus_strerror(errno);
}

TEST_F(ModbusPeer, MibCountersArriveWithTheValidFlag) {
    std::vector<uint16_t> mib(64);
    ASSERT_EQ(modbus_read_registers(ctx.get(), 350, 64, mib.data()), 64) << modbus_strerror(errno);
    // Registers 350 to 413 are the 32 counters of port 1 as low and high word pairs; bit 0x4000 of
    // each high word is the valid flag.
    for (int k = 0; k < 32; ++k) EXPECT_TRUE(mib[2 * k + 1] & 0x4000) << "counter " << k;
    std::vector<uint16_t> totals(10);
    ASSERT_EQ(modbus_read_registers(ctx.get(), 670, 10, totals.data()), 10)
        << modbus_strerror(errno);
}

}  // namespace
