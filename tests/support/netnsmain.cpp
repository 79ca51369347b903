// main() of the programs that netns-run starts. Only inside the namespace it made
// do the tests run; anywhere else every test is skipped by name with the reason,
// so a broadcast never reaches the machine's own networks. A run in which every
// test skipped ends with NETNS_SKIP_CODE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

class SkipEveryTest : public testing::EmptyTestEventListener {
public:
    explicit SkipEveryTest(std::string why) : reason(std::move(why)) {}
    // A skip recorded as the test starts keeps its fixture and body from running.
    void OnTestStart(const testing::TestInfo&) override { GTEST_SKIP() << reason; }

private:
    std::string reason;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* inside = std::getenv("QUILLOMAT_TEST_NETNS");
    if (!inside || std::strcmp(inside, "1") != 0) {
        const char* why = std::getenv("QUILLOMAT_TEST_NETNS_SKIP");
        testing::UnitTest::GetInstance()->listeners().Append(new SkipEveryTest(
            why && *why ? why : "not inside a network namespace of its own: start it through tests/support/netns-run"));
    }
    const int result = RUN_ALL_TESTS();
    // CTest calls the program skipped on this code alone (SKIP_RETURN_CODE), so a
    // run where any test did run is reported on its own results.
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return NETNS_SKIP_CODE;
    return result;
}
