#pragma once
// The platform contract: cases written once against platform::Platform and run against
// the simulated backend (native suite) and the Windows backend (Wine suite).
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace nimbrel::contract {

// The backend under test, installed. Call once per test: the simulated fixture gives a
// fresh platform on each call.
platform::Platform& ContractPlatform();
// An existing, empty folder of the backend's file system for this test (no trailing backslash).
std::string ContractTempFolder();
// The session-wide name held, for the rest of the test program, by a holder whose object
// this process may not open (as a program elevated by an installer holds it for an ordinary one).
void HoldInstanceNameUnopenable(const std::string& name);

class ContractTest : public ::testing::Test {
 protected:
  platform::Platform& p = ContractPlatform();
};

}  // namespace nimbrel::contract
