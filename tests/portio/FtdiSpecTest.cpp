#include "FtdiSpec.h"
#include "PortKinds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct SpecCase {
    const char* spec;
    bool wellFormed;
};

void PrintTo(const SpecCase& specCase, std::ostream* out)
{
    *out << '"' << specCase.spec << '"';
}

class FtdiSpecTest : public testing::TestWithParam<SpecCase> {};

// The table of kinds sends every SPEC starting with "ftdi" here, so the FTDI
// kind must refuse what libftdi would not read.
TEST_P(FtdiSpecTest, IsCheckedAsLibftdiReadsIt)
{
    const std::string problem = checkPortSpec(GetParam().spec);
    if (GetParam().wellFormed) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_EQ(problem, "\"" + std::string(GetParam().spec)
                      + "\" is not an FTDI device; write it as ftdi (the one board attached) or ftdi:DESC with DESC "
                        "one of d:BUS/DEV, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL, for example "
                        "ftdi:i:0x0403:0x6001");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Specs, FtdiSpecTest,
    testing::Values(SpecCase{"ftdi", true}, SpecCase{"ftdi:d:001/005", true}, SpecCase{"ftdi:d:1/5", true},
                    SpecCase{"ftdi:i:0x0403:0x6001", true}, SpecCase{"ftdi:i:1027:24577", true},
                    SpecCase{"ftdi:i:0x0403:0x6010:1", true}, SpecCase{"ftdi:s:0x0403:0x6001:A5XK3RJT", true},
                    SpecCase{"ftdi:s:0x0403:0x6001:A:B", true}, SpecCase{"ftdix", false}, SpecCase{"ftdi:", false},
                    SpecCase{"ftdi:x:1/2", false}, SpecCase{"ftdi:d:1", false}, SpecCase{"ftdi:d:1/2/3", false},
                    SpecCase{"ftdi:d:a/b", false}, SpecCase{"ftdi:i:0x0403", false},
                    SpecCase{"ftdi:i:0x0403:0x10000", false}, SpecCase{"ftdi:i:0x0403:0x6001:1:2", false},
                    SpecCase{"ftdi:i:0x0403:-1", false}, SpecCase{"ftdi:s:0x0403:0x6001", false},
                    SpecCase{"ftdi:s:0x0403:0x6001:", false}, SpecCase{"ftdi:0x0403:0x6001", false}));

TEST(FtdiKind, OtherKindsKeepTheirSpecs)
{
    EXPECT_STREQ(kindOf("ftdi:d:001/005")->prefix, "ftdi");
    EXPECT_STREQ(kindOf("/dev/parport0")->prefix, "/dev/parport");
    EXPECT_STREQ(kindOf("io:0x378")->prefix, "io:");
    EXPECT_EQ(specForms(), "/dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3");
}

} // namespace
