// Which addresses that a server names are followed.

#include "network/addresses.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr char16_t house[] = u"http://box:8420";

TEST(ProgramAddress, IsTheMakersOwnServer) {
    EXPECT_TRUE(mayFetchProgram(house, u"http://box:8420/program"));
    EXPECT_TRUE(mayFetchProgram(house, u"HTTP://BOX:8420/program"));
    EXPECT_TRUE(mayFetchProgram(u"http://box", u"http://box:80/program"));
    EXPECT_TRUE(mayFetchProgram(u"http://[::1]:8420", u"http://[::1]:8420/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://box:8421/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://box/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://bax:8420/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://box:8420@bad/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://user@box:8420/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://bad\\@box:8420/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://[::1/program"));
    EXPECT_FALSE(mayFetchProgram(u"http://[::1]", u"http://[::1/program"));
    EXPECT_FALSE(mayFetchProgram(house, u"file:///program"));
    EXPECT_FALSE(mayFetchProgram(house, u"http://"));
    EXPECT_FALSE(mayFetchProgram(u"", u"http://box:8420/program"));
}

TEST(ProgramAddress, StaysEncryptedWhereTheMakerIs) {
    EXPECT_TRUE(mayFetchProgram(u"https://maker.example", u"https://maker.example/p"));
    EXPECT_TRUE(mayFetchProgram(u"https://maker.example", u"https://files.example/p"));
    EXPECT_FALSE(mayFetchProgram(u"https://maker.example", u"http://maker.example/p"));
    EXPECT_FALSE(mayFetchProgram(u"https://box", u"http://box/p"));
    EXPECT_TRUE(mayFetchProgram(u"http://maker.example", u"https://maker.example/p"));
    EXPECT_FALSE(mayFetchProgram(u"http://maker.example", u"https://other.example/p"));
    EXPECT_FALSE(mayFetchProgram(u"https://maker.example", u"https://maker.example@other/p"));
    EXPECT_FALSE(mayFetchProgram(u"https://maker.example", u"https:///p"));
}

TEST(ProgramAddress, InTheClearIsNear) {
    for (const char16_t *host :
         {u"localhost", u"a.localhost", u"box", u"box.local", u"127.0.0.1", u"10.1.2.3",
          u"172.16.0.1", u"172.31.255.255", u"192.168.1.1", u"169.254.1.1", u"[::1]", u"[fe80::1]",
          u"[fe90::1]", u"[fea0::1]", u"[FEBF::1]", u"[fc00::1]", u"[fd00::1]"}) {
        const std::u16string maker = std::u16string(u"http://") + host;
        EXPECT_TRUE(mayFetchProgram(maker, maker + u"/p")) << maker.size();
    }
    for (const char16_t *host :
         {u"maker.example", u"8.8.8.8", u"11.0.0.1", u"172.15.0.1", u"172.32.0.1", u"192.167.1.1",
          u"193.168.1.1", u"10.0.0.1.example", u"local", u"box.local.example", u"[2001:db8::1]",
          u"[fec0::1]", u"1.2.3.4.5", u"10.0.0.256", u"10.0.0.-1", u"10.0.0.x", u"169.253.1.1",
          u"8.254.1.1"}) {
        const std::u16string maker = std::u16string(u"http://") + host;
        const bool near = std::u16string_view(host) == u"local"; // a name without a point
        EXPECT_EQ(mayFetchProgram(maker, maker + u"/p"), near) << maker.size();
    }
}

TEST(DesktopAddress, IsOfTheWebOrALetterWithoutAFile) {
    for (const char16_t *text :
         {u"http://a", u"HTTPS://a/b?c", u"mailto:a@b", u"MailTo:a?subject=b"})
        EXPECT_TRUE(isAddressForTheDesktop(text));
    for (const char16_t *text : {u"", u"0", u"a", u"/a", u"file:///a", u"http:/a", u"ftp://a",
                                 u"mailto:a?attach=/b", u"mailto:a?ATTACHMENT=/b", u" http://a"})
        EXPECT_FALSE(isAddressForTheDesktop(text));
}

} // namespace
} // namespace velmora
