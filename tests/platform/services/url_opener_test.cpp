// Which addresses the desktop's opener is started for: http and https with a host, nothing
// with spaces or control characters, no other scheme. Refusals are warnings that show the
// address with its control characters escaped. No real opener starts here.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/url_opener.h"

namespace herd {
namespace {

// Runs OpenUrl over a table of addresses while a fake launcher takes the place of the desktop's
// opener. The fixture installs the launcher, which records what it is handed, and captures the
// log. The parameterised test then expects either one launch and no warning, or no launch and one
// warning; a last test checks the full wording of a refusal.
struct UrlCase {
    const char* name;
    std::string url;
    bool opened;
};

// Failure output shows the name, not the address, whose control characters could garble it.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class UrlOpenerTest : public ::testing::TestWithParam<UrlCase> {
protected:
    UrlOpenerTest() {
        SetUrlLauncherForTesting([this](std::string_view url) {
            launched_.emplace_back(url);
            return true;
        });
    }
    // The launcher lambda holds this fixture's pointer, so it must be replaced before the fixture
    // is gone.
    ~UrlOpenerTest() override { SetUrlLauncherForTesting({}); }

    LogCapture log_;
    std::vector<std::string> launched_;
};

TEST_P(UrlOpenerTest, OpensOnlyWebAddresses) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(OpenUrl(c.url), c.opened);
    // Asked after OpenUrl, so the single warning counted below also shows that this query logs
    // nothing itself.
    EXPECT_EQ(IsOpenableUrl(c.url), c.opened);
    if (c.opened) {
        EXPECT_EQ(launched_, std::vector<std::string>{c.url});
        EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
    } else {
        EXPECT_TRUE(launched_.empty());
        ASSERT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
        EXPECT_THAT(log_.Texts(LogLevel::Warning)[0], ::testing::StartsWith("OpenUrl: refused to open \""));
    }
}

// The length 22 in the Nul case covers 20 characters of address, the zero byte and the x. Without
// it the string would end at the zero byte and leave nothing to refuse.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlOpenerTest,
    ::testing::Values(UrlCase{"Https", "https://www.instagram.com/herd.game/", true},
                      UrlCase{"HttpWithQuery", "http://example.org/a?b=c&d=e#f", true},
                      UrlCase{"NoHost", "https://", false}, UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"OptionLooking", "--help", false}, UrlCase{"Empty", "", false},
                      UrlCase{"UpperCaseScheme", "HTTPS://example.org", false},
                      UrlCase{"Space", "https://example.org/a b", false},
                      UrlCase{"Newline", "https://example.org/\n[error] forged", false},
                      UrlCase{"Tab", "https://example.org/\t", false},
                      UrlCase{"Delete", std::string("https://example.org/\x7f"), false},
                      UrlCase{"Nul", std::string("https://example.org/\0x", 22), false}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST_F(UrlOpenerTest, TheRefusalShowsControlCharactersEscaped) {
    // The newline must come out as the four characters \x0a, so that a refusal stays on one log
    // line.
    EXPECT_FALSE(OpenUrl("https://example.org/\n[error] forged"));
    EXPECT_THAT(log_.Texts(LogLevel::Warning),
                ::testing::ElementsAre("OpenUrl: refused to open \"https://example.org/\\x0a[error] forged\": only "
                                       "http and https addresses without spaces or control characters are opened"));
}

}  // namespace
}  // namespace herd
