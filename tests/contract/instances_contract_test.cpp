// The session-wide name of one program, and a request with nobody to take it.
#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

using InstancesContract = ContractTest;

// The first Claim of a name returns First; a later Claim of the same name in the same test returns
// Running.
TEST_F(InstancesContract, NameIsHeldByTheFirstClaimOnly) {
  const std::string name = "NimbrelContractInstance";
  EXPECT_EQ(p.instances.Claim(name), InstanceClaim::First);
  EXPECT_EQ(p.instances.Claim(name), InstanceClaim::Running);
}

TEST_F(InstancesContract, ANameHeldByAnObjectThisProcessMayNotOpenIsARunningProgram) {
  const std::string name = "NimbrelContractUnopenable";
  // The fixture's holder keeps this name for the rest of the test program, so no other test can
  // use it as a fresh name.
  HoldInstanceNameUnopenable(name);
  EXPECT_EQ(p.instances.Claim(name), InstanceClaim::Running);
}

TEST_F(InstancesContract, RequestWithoutAWindowOfTheClassIsNotDelivered) {
  // reply starts at 7 so the test can see that a request that is not delivered leaves it
  // unchanged.
  uint32_t reply = 7;
  EXPECT_FALSE(p.instances.SendRequest("NimbrelNoSuchWindowClass", "show", 1000, reply));
  EXPECT_EQ(reply, 7u);
}

}  // namespace
}  // namespace nimbrel::contract
