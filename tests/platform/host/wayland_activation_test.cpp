// xdg-activation against the tests' compositor: the token is made with what the host knows
// (the latest serial, the focused surface) or without, and the surface is asked for with it.
#include "platform/host/wayland_activation.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/host/wayland_test_client.h"
#include "tests/support/mock_compositor.h"

namespace {

using platform::host::wayland::WaylandActivation;
using testing_support::MockCompositor;
using testing_support::WaylandTestClient;

// Runs a Wayland client against the mock compositor and compares what the compositor recorded with
// what the client asked for. Each test calls activate(), lets settle() carry the token there and
// back, and then reads mock_.activations(). The members are built in the order they are declared:
// the client connects to mock_, and activation_ takes its globals from the client.
class WaylandActivationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(client_.activation, nullptr); }

    // Surfaces are compared by protocol object id, which the compositor's record holds in place of
    // the client's pointers.
    uint32_t id(wl_surface* surface) { return wl_proxy_get_id(reinterpret_cast<wl_proxy*>(surface)); }
    // The token's request, its token handed back, and the activate it let us send.
    void settle() {
        // One roundtrip brings the token, and the activate goes out while it is dispatched; the
        // second makes sure the compositor has handled that activate.
        client_.roundtrip();
        client_.roundtrip();
    }

    MockCompositor mock_;
    WaylandTestClient client_{mock_};
    wl_surface* clock_ = client_.create_surface();
    wl_surface* alarm_box_ = client_.create_surface();
    WaylandActivation activation_{client_.activation, client_.seat};
};

TEST_F(WaylandActivationTest, ASurfaceIsAskedForWithTheLatestSerialAndTheFocusedSurface) {
    mock_.keyboard_enter(client_.display, clock_);
    mock_.key_press();
    client_.roundtrip();
    activation_.activate(alarm_box_, client_.keyboard.serial, client_.keyboard.focus);
    settle();
    const std::vector<MockCompositor::Activation> asked = mock_.activations();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].known_token);
    EXPECT_EQ(asked[0].surface, id(alarm_box_));
    EXPECT_TRUE(asked[0].token_serial);
    EXPECT_TRUE(asked[0].serial_current);
    EXPECT_EQ(asked[0].token_surface, id(clock_));
}

TEST_F(WaylandActivationTest, WithoutInputOrFocusTheTokenCarriesNeither) {
    activation_.activate(alarm_box_, 0, nullptr);
    settle();
    const std::vector<MockCompositor::Activation> asked = mock_.activations();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].known_token);
    EXPECT_EQ(asked[0].surface, id(alarm_box_));
    EXPECT_FALSE(asked[0].token_serial);
    EXPECT_EQ(asked[0].token_surface, 0u);
}

TEST_F(WaylandActivationTest, ASurfaceForgottenBeforeItsTokenCameIsNotAskedFor) {
    // Both tokens are still outstanding when one surface is forgotten, so the single activation
    // left must be the other's.
    activation_.activate(alarm_box_, 0, nullptr);
    activation_.activate(clock_, 0, nullptr);
    activation_.forget_surface(alarm_box_);
    settle();
    const std::vector<MockCompositor::Activation> asked = mock_.activations();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].surface, id(clock_));
}

}  // namespace
