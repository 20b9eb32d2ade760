// A link object talking to an in-memory device on which only COM1 is present.
#pragma once

#include <gtest/gtest.h>

#include "platform/serial/fake/fake_device.h"
#include "protocol/instrument_link.h"

class LinkTest : public ::testing::Test {
 protected:
  using Call = serial::FakeDevice::Call;
  using Presence = serial::FakeDevice::Presence;

  LinkTest() {
    device_.SetPresence(1, Presence::kPresent);
    link_.m_portNumber = 1;
  }

  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
  CInstrumentLink link_;
};
