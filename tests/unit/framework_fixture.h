/*
 * Each FrameworkTest installs the headless backend before building its Application, as members
 * initialise in declaration order; Design returns a FormDesign whose caption equals its name, 200
 * by 100 unless given.
 */
#pragma once
// A fresh headless backend and application per test.
#include <gtest/gtest.h>

#include "framework/framework.h"
#include "framework/headless/headless_backend.h"

namespace nimbrel::fw::testing {

class FrameworkTest : public ::testing::Test {
 protected:
  HeadlessBackend& backend = InstallHeadlessBackend();
  Application app;
};

inline FormDesign Design(std::string_view name, int width = 200, int height = 100) {
  FormDesign d;
  d.name = name;
  d.caption = name;
  d.client_width = width;
  d.client_height = height;
  return d;
}

}  // namespace nimbrel::fw::testing
