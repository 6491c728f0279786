#include "FtdiSpec.h"
#include "PortKinds.h"

#include <gtest/gtest.h>

#include <optional>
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
// kind must refuse what it cannot hand libftdi.
TEST_P(FtdiSpecTest, IsCheckedBeforeAnythingIsOpened)
{
    const std::string problem = checkPortSpec(GetParam().spec);
    if (GetParam().wellFormed) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_EQ(problem, "\"" + std::string(GetParam().spec)
                      + "\" is not an FTDI device; write it as ftdi (the one board attached) or ftdi:DESC with DESC "
                        "one of d:BUS/DEV, i:VID:PID, i:VID:PID:INDEX or s:VID:PID:SERIAL (VID and PID in hex, "
                        "as lsusb shows them), for example ftdi:i:0403:6001");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Specs, FtdiSpecTest,
    testing::Values(SpecCase{"ftdi", true}, SpecCase{"ftdi:d:001/005", true}, SpecCase{"ftdi:d:1/5", true},
                    SpecCase{"ftdi:i:0403:6014", true}, SpecCase{"ftdi:i:0x0403:0x6001", true},
                    SpecCase{"ftdi:i:403:6014", true}, SpecCase{"ftdi:i:0X0403:0XFFFF", true},
                    SpecCase{"ftdi:i:0403:6010:1", true}, SpecCase{"ftdi:i:0x0403:0x6010:255", true},
                    SpecCase{"ftdi:s:0403:6014:SERIALB", true}, SpecCase{"ftdi:s:0x0403:0x6001:A:B", true},
                    SpecCase{"ftdix", false}, SpecCase{"ftdi:", false}, SpecCase{"ftdi:x:1/2", false},
                    SpecCase{"ftdi:d:1", false}, SpecCase{"ftdi:d:1/2/3", false}, SpecCase{"ftdi:d:a/b", false},
                    SpecCase{"ftdi:d:0001/5", false}, SpecCase{"ftdi:i:0403", false},
                    SpecCase{"ftdi:i:1027:24577", false}, SpecCase{"ftdi:i:0403:10000", false},
                    SpecCase{"ftdi:i:0x0403:0x", false}, SpecCase{"ftdi:i:0403:6g14", false},
                    SpecCase{"ftdi:i:0403:+601", false}, SpecCase{"ftdi:i:0403:6010:256", false},
                    SpecCase{"ftdi:i:0403:6010:0x1", false}, SpecCase{"ftdi:i:0403:6001:1:2", false},
                    SpecCase{"ftdi:i:0403:-1", false}, SpecCase{"ftdi:s:0403:6001", false},
                    SpecCase{"ftdi:s:0403:6001:", false}, SpecCase{"ftdi:0403:6001", false}));

struct LibftdiFormCase {
    const char* description;
    const char* libftdiForm;
};

void PrintTo(const LibftdiFormCase& formCase, std::ostream* out)
{
    *out << formCase.description;
}

class FtdiLibftdiFormTest : public testing::TestWithParam<LibftdiFormCase> {};

// ftdi_usb_open_string reads numbers as C does: 0403 as octal, 6014 as decimal.
TEST_P(FtdiLibftdiFormTest, GivesLibftdiNumbersItReadsAsMeant)
{
    const std::optional<ftdispec::Description> read = ftdispec::parse(GetParam().description);
    ASSERT_TRUE(read);
    EXPECT_EQ(ftdispec::libftdiForm(*read), GetParam().libftdiForm);
}

INSTANTIATE_TEST_SUITE_P(
    Descs, FtdiLibftdiFormTest,
    testing::Values(LibftdiFormCase{"i:0403:6014", "i:0x0403:0x6014"}, LibftdiFormCase{"i:403:6014", "i:0x0403:0x6014"},
                    LibftdiFormCase{"i:0x0403:0x6014", "i:0x0403:0x6014"},
                    LibftdiFormCase{"i:0X0403:0XABCD", "i:0x0403:0xabcd"},
                    LibftdiFormCase{"i:0403:6010:010", "i:0x0403:0x6010:10"},
                    LibftdiFormCase{"i:0403:6010:0", "i:0x0403:0x6010"},
                    LibftdiFormCase{"s:0403:6014:SERIALB", "s:0x0403:0x6014:SERIALB"},
                    LibftdiFormCase{"s:0403:6001:A:0x1", "s:0x0403:0x6001:A:0x1"},
                    LibftdiFormCase{"d:1/5", "d:001/005"}, LibftdiFormCase{"d:001/010", "d:001/010"}));

TEST(FtdiKind, OtherKindsKeepTheirSpecs)
{
    EXPECT_STREQ(kindOf("ftdi:d:001/005")->prefix, "ftdi");
    EXPECT_STREQ(kindOf("/dev/parport0")->prefix, "/dev/parport");
    EXPECT_STREQ(kindOf("io:0x378")->prefix, "io:");
    EXPECT_EQ(specForms(), "/dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3");
}

} // namespace
